// pixelwren-asm IN.asm OUT.ch8: assembles a program for Pixelwren into a ROM file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/asm/assembler.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pixelwren-asm IN.asm OUT.ch8\n";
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
