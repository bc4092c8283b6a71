// pixelwren-asm IN.asm OUT.ch8: assembles a program for Pixelwren into a ROM file.
// pixelwren-asm --disassemble ROM: prints a listing of the ROM that assembles to it again.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "tools/asm/assembler.h"
#include "tools/asm/disassembler.h"

namespace {

constexpr std::size_t kMaxProgram = pw::asm_::kLastAddress + 1 - pw::asm_::kOrigin;

int DisassembleFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes;
  if (in) {
    // One byte more than fits, to tell a program that fits from one that does not.
    bytes.resize(kMaxProgram + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(in.gcount()));
  }
  if (!in && !in.eof()) {
    std::cerr << "pixelwren-asm: cannot read " << path << "\n";
    return 1;
  }
  if (bytes.size() > kMaxProgram) {
    std::cerr << "pixelwren-asm: " << path << " is larger than the " << kMaxProgram
              << " bytes that fit from 0x200 to 0x2000\n";
    return 1;
  }
  std::string listing = std::string("; ") + path + "\n";
  for (char& c : listing) c = c == '\n' || c == '\r' ? ' ' : c;  // a name with a line break stays one comment
  listing.back() = '\n';
  listing += pw::asm_::Disassemble(bytes);
  const bool written = std::fwrite(listing.data(), 1, listing.size(), stdout) == listing.size();
  if (std::fflush(stdout) != 0 || !written) {
    std::cerr << "pixelwren-asm: cannot write the listing\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--disassemble") return DisassembleFile(argv[2]);
  if (argc != 3 || std::string_view(argv[1]).rfind("--", 0) == 0) {
    std::cerr << "usage: pixelwren-asm IN.asm OUT.ch8\n"
                 "       pixelwren-asm --disassemble ROM\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "pixelwren-asm: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::uint8_t> bytes;
  try {
    bytes = pw::asm_::Assemble(text.str());
  } catch (const pw::asm_::AssemblyError& e) {
    for (const auto& d : e.errors()) std::cerr << argv[1] << ":" << d.line << ": " << d.message << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "pixelwren-asm: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
