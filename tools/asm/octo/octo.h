// Octo's assembly language, the language today's CHIP-8, SUPER-CHIP and XO-CHIP programs are
// written in (.8o sources): labels, constants, aliases, macros, string modes, structured
// conditions and loops, and every instruction of the three machines, placed anywhere in 64 KB.
//
//   :alias px v1
//   : main
//     px := 5
//     loop
//       i := hex px  sprite px px 5
//       px += 1
//       if px != 20 then
//     again
//
// The program starts at 0x200. When `main` is not the first thing placed, 0x200 holds a jump to
// it. The result holds the bytes from 0x200 up to the last one placed at or above it; bytes placed
// below 0x200 (with :org) are scratch space that :calc's '@' can read but the ROM does not hold.
#pragma once
#include <string_view>

#include "tools/asm/assembler.h"

namespace pw::asm_ {

// The program, with its labels, constants, breakpoints, monitors and source lines. `machines`
// is the machine it is for (MachineBits of forms.h), or 0 for none named: an instruction that
// machine does not have is then an error, and otherwise a warning naming the machines that have
// it. Throws AssemblyError with the first mistake (line, column, message).
Program AssembleOcto(std::string_view source, unsigned machines = 0);

// Whether the file at this path is an Octo source, by its name: it ends in ".8o".
bool IsOctoSourceName(std::string_view path);

}  // namespace pw::asm_
