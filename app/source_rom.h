// A ROM opened as its source: an Octo .8o file given to the window or the runner (the command
// line, File > Open ROM, a drop, a scripted open) is assembled, and runs as the ROM it makes.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/machine.h"
#include "host/host.h"
#include "tools/asm/assembler.h"

namespace pw {

// The source assembled last, for the debugger: its labels, breakpoints, monitors and lines.
struct AssembledSource {
  std::string path;
  std::string text;  // the source as assembled
  asm_::Program program;
  std::uint64_t generation = 0;  // counts the sources assembled
};

// The MachineBits of the machine the user chose (--machine M, a CPU > Machine row), or 0 when
// none was (auto, or no --machine): what `target` below gives.
unsigned ChosenMachineBits(const std::string& machine, bool given);
unsigned ChosenMachineBits(const Machine& m);

// The host's assembler of sources. `target` gives the MachineBits of the machine the user chose,
// or 0 when the program's instructions choose it; an instruction the chosen machine lacks is
// then the assembler's error. Each source assembled well is kept in `last`.
Host::SourceAssembler OctoSourceAssembler(std::function<unsigned()> target, std::shared_ptr<AssembledSource> last);

}  // namespace pw
