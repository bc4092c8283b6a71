// The words the window shows of the machine's state: Label1's notice (a key wait, the end by
// 00FD) and the box of a fault. The machine keeps the state; Form1 installs these to show it.
#pragma once

namespace pw {

struct Machine;

// Label1 as the machine's notice says (Machine::showNotice).
void ShowNotice(Machine& m);
// A run stopped on a fault (Machine::afterFault): under auto the next platform the database
// names, else the fault in the box "Pixelwren".
void AfterFault(Machine& m);
// The fault's message in the box "Pixelwren".
void ShowFault(Machine& m);
// What Label1 says while a wait for a key runs (FX0A, or a key rebinding).
inline constexpr const char* kWaitingForKey = "Waiting for key...";

}  // namespace pw
