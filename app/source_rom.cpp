#include "app/source_rom.h"

#include "tools/asm/diagnostic_text.h"
#include "tools/asm/forms.h"
#include "tools/asm/octo/octo.h"

namespace pw {

unsigned ChosenMachineBits(const std::string& machine, bool given) {
  const auto rules = FindMachine(machine);
  return given && rules ? asm_::MachinesOf(rules->instructions) : 0u;
}

unsigned ChosenMachineBits(const Machine& m) {
  return m.romFacts.automatic || m.romFacts.sourceChoosesMachine ? 0u : asm_::MachinesOf(m.rules.instructions);
}

Host::SourceAssembler OctoSourceAssembler(std::function<unsigned()> target, std::shared_ptr<AssembledSource> last) {
  return [target = std::move(target), last = std::move(last)](const std::string& path, const FileRead& source) {
    const std::string_view text(reinterpret_cast<const char*>(source.bytes.data()), source.bytes.size());
    FileRead rom;
    try {
      asm_::Program program = asm_::AssembleOcto(text, target ? target() : 0);
      rom.ok = true;
      rom.bytes = program.bytes;
      rom.size = program.bytes.size();
      rom.assembled = true;
      if (last) {
        last->path = path;
        last->text = std::string(text);
        last->program = std::move(program);
        ++last->generation;
      }
    } catch (const asm_::AssemblyError& e) {
      rom.error = "it does not assemble:\n" + asm_::DiagnosticText(path, text, e.errors().front());
    }
    return rom;
  };
}

}  // namespace pw
