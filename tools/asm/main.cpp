// pixelwren-asm IN.asm OUT.ch8 [--symbols FILE]: assembles a program for Pixelwren into a ROM
// file, and its labels and constants into a symbol file (tools/asm/symbols.h). A source whose
// name ends in .8o is in Octo's language (tools/asm/octo/octo.h); --machine then names the
// machine it is for, whose instructions alone it may use.
// pixelwren-asm --disassemble ROM [--symbols FILE]: prints a listing of the ROM that assembles to
// it again, following the code from 0x200 (tools/asm/code_walk.h), with the symbol file's labels.
//
// It writes as the runner does: the source is read whole before anything is written, an output
// that is the source (by identity: a hard link, a symbolic link, /dev/stdout) is refused, and the
// ROM goes to a temporary file renamed over OUT only once it is complete, so that a failed run
// leaves OUT as it was; Ctrl+C, kill, logout, Ctrl+\ or a broken pipe remove that file first.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_identity.h"
#include "common/replace_file.h"
#include "common/temporary_files.h"
#include "tools/asm/assembler.h"
#include "tools/asm/code_walk.h"
#include "tools/asm/diagnostic_text.h"
#include "tools/asm/forms.h"
#include "tools/asm/octo/octo.h"
#include "tools/asm/source_file.h"
#include "tools/asm/symbols.h"
#include "tools/asm/text.h"

namespace {

constexpr std::size_t kMaxProgram = 0x2000 + 1 - pw::asm_::kOrigin;  // Pixelwren's own machine and the classic ones
constexpr std::size_t kMaxXoChipProgram = 0x10000 - pw::asm_::kOrigin;

void Say(const std::string& message) { std::fprintf(stderr, "pixelwren-asm: %s\n", message.c_str()); }

void SayErrors(const std::string& path, const std::vector<pw::asm_::Diagnostic>& errors, std::size_t count) {
  const std::string name = pw::asm_::Printable(path, 1000);
  for (const auto& d : errors) std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), d.line, d.message.c_str());
  if (count > errors.size()) std::fprintf(stderr, "%s: ... and %zu more errors\n", name.c_str(), count - errors.size());
}

int DisassembleFile(const std::string& path, const std::string& symbolPath, unsigned machines) {
  // XO-CHIP's ROMs fill its 64 KB from 0x200.
  const bool xo = (machines & pw::asm_::kOnXoChip) != 0;
  const pw::asm_::ReadResult rom = pw::asm_::ReadWholeFile(path, xo ? kMaxXoChipProgram : kMaxProgram,
                                                           xo ? "that fit from 0x200 to 0xFFFF" : "that fit from 0x200 to 0x2000");
  if (!rom.ok) {
    Say(rom.error);
    return 1;
  }
  pw::asm_::AddressNames names;
  if (!symbolPath.empty()) {
    const pw::asm_::ReadResult text =
        pw::asm_::ReadWholeFile(symbolPath, pw::asm_::kMaxSourceBytes, "that a symbol file may hold");
    if (!text.ok) {
      Say(text.error);
      return 1;
    }
    const pw::asm_::SymbolFile symbols = pw::asm_::ReadSymbolFile(text.bytes);
    if (!symbols.errors.empty()) {
      SayErrors(symbolPath, symbols.errors, symbols.errors.size());
      return 1;
    }
    // The first label of each address names it.
    for (const auto& d : symbols.names) {
      // A name of Octo's ("draw-player") is no name of the listing's syntax: its address keeps the
      // listing's own label, so that the listing still assembles.
      if (d.label && pw::asm_::IsAsmName(d.name)) names.emplace(int(d.value), d.name);
    }
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(rom.bytes.data());
  // The name stays one comment line, whatever it holds.
  std::string listing = "; " + pw::asm_::Printable(path, 4096) + "\n";
  listing += pw::asm_::DisassembleProgram({data, rom.bytes.size()}, names, machines);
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

int AssembleFile(const std::string& sourcePath, const std::string& outputPath, const std::string& symbolPath,
                 unsigned machines) {
  using pw::asm_::Quote;
  for (const std::string* output : {&outputPath, &symbolPath}) {
    if (!output->empty() && IsTheSource(sourcePath, *output)) {
      Say(pw::asm_::Cat("the output ", Quote(*output, 1000), " is the source ", Quote(sourcePath, 1000),
                        ", which it would replace"));
      return 2;
    }
  }
  if (!symbolPath.empty()) {
    const pw::FileIdentity rom = pw::IdentityOf(outputPath, false);
    if (rom.known && !pw::IsNullDevice(rom) && rom == pw::IdentityOf(symbolPath, false)) {
      Say(pw::asm_::Cat("the symbol file ", Quote(symbolPath, 1000), " is the ROM ", Quote(outputPath, 1000)));
      return 2;
    }
  }
  const pw::asm_::ReadResult source = pw::asm_::ReadWholeFile(sourcePath, pw::asm_::kMaxSourceBytes, "that a source may hold");
  if (!source.ok) {
    Say(source.error);
    return 1;
  }
  pw::asm_::Program program;
  const bool octo = pw::asm_::IsOctoSourceName(sourcePath);
  try {
    program = octo ? pw::asm_::AssembleOcto(source.bytes, machines) : pw::asm_::AssembleProgram(source.bytes);
  } catch (const pw::asm_::AssemblyError& e) {
    if (!octo) {
      SayErrors(sourcePath, e.errors(), e.count());
    } else {
      for (const auto& d : e.errors()) std::fputs(pw::asm_::DiagnosticText(sourcePath, source.bytes, d).c_str(), stderr);
    }
    return 1;
  }
  for (const auto& d : program.warnings) {
    std::fputs(pw::asm_::DiagnosticText(sourcePath, source.bytes, d, "warning").c_str(), stderr);
  }
  // Both are written before either is put in place: a failed run leaves both as they were.
  std::string error;
  pw::PendingFile rom, symbols;
  const bool ok =
      rom.Write(outputPath, {reinterpret_cast<const char*>(program.bytes.data()), program.bytes.size()}, error) &&
      (symbolPath.empty() || symbols.Write(symbolPath, pw::asm_::SymbolFileText(program), error)) &&
      rom.Commit(error) && symbols.Commit(error);
  if (!ok) {
    Say(error);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool disassemble = false;
  std::string symbols;
  unsigned machines = 0;  // --machine M: the listing of that machine's instructions
  std::vector<std::string> files;
  bool usable = true;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      help = true;
    } else if (arg == "--disassemble") {
      usable = usable && !disassemble;
      disassemble = true;
    } else if (arg == "--machine" && i + 1 < argc && machines == 0) {
      machines = pw::asm_::MachineNamed(argv[++i]);
      usable = usable && machines != 0;
    } else if (arg == "--symbols" && i + 1 < argc && symbols.empty() && argv[i + 1][0] != '\0') {
      symbols = argv[++i];
    } else if (arg.rfind("--", 0) == 0 || arg.empty()) {
      usable = false;
    } else {
      files.emplace_back(arg);
    }
  }
  if (help || !usable || files.size() != (disassemble ? 1u : 2u) ||
      (machines != 0 && !disassemble && !pw::asm_::IsOctoSourceName(files[0]))) {
    std::fprintf(help ? stdout : stderr,
                 "usage: pixelwren-asm IN.asm OUT.ch8 [--symbols FILE]\n"
                 "       pixelwren-asm IN.8o OUT.ch8 [--symbols FILE] [--machine pixelwren|chip8|schip|xochip]\n"
                 "       pixelwren-asm --disassemble ROM [--symbols FILE] [--machine pixelwren|chip8|schip|xochip]\n"
                 "Two languages: a source ending in .8o is in Octo's assembly language (labels ': name',\n"
                 "v0 := 5, if ... then, loop ... again, :macro, :calc, the SUPER-CHIP and XO-CHIP words); any\n"
                 "other is in Pixelwren's own (LD V0, 5). With --machine, an Octo source may use only that\n"
                 "machine's instructions; without it, an instruction CHIP-8 lacks is a warning.\n");
    return help ? 0 : 2;
  }
  pw::RemoveTemporariesOnSignals();
  return disassemble ? DisassembleFile(files[0], symbols, machines == 0 ? unsigned(pw::asm_::kOnPixelwren) : machines)
                     : AssembleFile(files[0], files[1], symbols, machines);
}
