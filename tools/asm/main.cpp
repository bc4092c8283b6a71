// pixelwren-asm IN.asm OUT.ch8: assembles a program for Pixelwren into a ROM file.
// pixelwren-asm --disassemble ROM: prints a listing of the ROM that assembles to it again.
//
// It writes as the runner does: the source is read whole before anything is written, an output
// that is the source (by identity: a hard link, a symbolic link, /dev/stdout) is refused, and the
// ROM goes to a temporary file renamed over OUT only once it is complete, so that a failed run
// leaves OUT as it was.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "common/file_identity.h"
#include "common/replace_file.h"
#include "tools/asm/assembler.h"
#include "tools/asm/disassembler.h"
#include "tools/asm/source_file.h"
#include "tools/asm/text.h"

namespace {

constexpr std::size_t kMaxProgram = pw::asm_::kLastAddress + 1 - pw::asm_::kOrigin;

void Say(const std::string& message) { std::fprintf(stderr, "pixelwren-asm: %s\n", message.c_str()); }

int DisassembleFile(const std::string& path, unsigned machines) {
  const pw::asm_::ReadResult rom = pw::asm_::ReadWholeFile(path, kMaxProgram, "that fit from 0x200 to 0x2000");
  if (!rom.ok) {
    Say(rom.error);
    return 1;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(rom.bytes.data());
  // The name stays one comment line, whatever it holds.
  std::string listing = "; " + pw::asm_::Printable(path, 4096) + "\n";
  listing += pw::asm_::Disassemble({data, rom.bytes.size()}, machines);
  const bool written = std::fwrite(listing.data(), 1, listing.size(), stdout) == listing.size();
  if (std::fflush(stdout) != 0 || !written) {
    Say("cannot write the listing");
    return 1;
  }
  return 0;
}

// The output names the source's own file, which the ROM would replace.
bool IsTheSource(const std::string& source, const std::string& output) {
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const pw::FileIdentity in = pw::IdentityOf(source, false);
  return in.known && in == pw::IdentityOf(output, false);
}

int AssembleFile(const std::string& sourcePath, const std::string& outputPath) {
  using pw::asm_::Quote;
  if (IsTheSource(sourcePath, outputPath)) {
    Say(pw::asm_::Cat("the output ", Quote(outputPath, 1000), " is the source ", Quote(sourcePath, 1000),
                      ", which the ROM would replace"));
    return 2;
  }
  const pw::asm_::ReadResult source = pw::asm_::ReadWholeFile(sourcePath, pw::asm_::kMaxSourceBytes, "that a source may hold");
  if (!source.ok) {
    Say(source.error);
    return 1;
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes = pw::asm_::Assemble(source.bytes);
  } catch (const pw::asm_::AssemblyError& e) {
    const std::string name = pw::asm_::Printable(sourcePath, 1000);
    for (const auto& d : e.errors()) std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), d.line, d.message.c_str());
    if (e.count() > e.errors().size()) {
      std::fprintf(stderr, "%s: ... and %zu more errors\n", name.c_str(), e.count() - e.errors().size());
    }
    return 1;
  }
  std::string error;
  if (!pw::ReplaceFile(outputPath, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, error)) {
    Say(error);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --disassemble ROM, or --machine M --disassemble ROM: the listing of that machine's instructions
  // (on chip8 the SUPER-CHIP instructions are bytes, on schip EXIT, LD HF, LD R join them).
  if (argc == 5 && std::string_view(argv[1]) == "--machine" && std::string_view(argv[3]) == "--disassemble") {
    const unsigned machines = pw::asm_::MachineNamed(argv[2]);
    if (machines == 0) {
      Say(std::string("--machine needs pixelwren, chip8 or schip, not '") + pw::asm_::Printable(argv[2], 64) + "'");
      return 2;
    }
    return DisassembleFile(argv[4], machines);
  }
  if (argc == 3 && std::string_view(argv[1]) == "--disassemble") return DisassembleFile(argv[2], 1);
  if (argc != 3 || std::string_view(argv[1]).rfind("--", 0) == 0) {
    std::fprintf(stderr,
                 "usage: pixelwren-asm IN.asm OUT.ch8\n"
                 "       pixelwren-asm [--machine pixelwren|chip8|schip] --disassemble ROM\n");
    return 2;
  }
  return AssembleFile(argv[1], argv[2]);
}
