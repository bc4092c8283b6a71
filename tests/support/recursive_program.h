// The program the debugger's tests step through: a subroutine that calls itself until V0
// reaches 0, so that its return address 0x20E is reached once per level, the outermost last;
// the main program then loops at 0x206.
#pragma once

namespace pw::test {

inline constexpr const char* kRecursiveProgram =
    "        LD V0, 3        ; 200\n"
    "        CALL sub        ; 202\n"
    "        LD V2, 2        ; 204\n"
    "end:    JP end          ; 206\n"
    "sub:    ADD V0, -1      ; 208\n"
    "        SE V0, 0        ; 20A\n"
    "        CALL sub        ; 20C\n"
    "        RET             ; 20E\n";

}  // namespace pw::test
