// Everything a user can do to the window, as one kind of value. Each host turns its controls
// into these (the Qt window its widgets, the headless host its script); the window's logic
// (Form1::Handle) maps each kind to the program's procedure in one place.
#pragma once
#include <cstdint>
#include <string>

namespace pw {

struct UserEvent {
  enum class Kind : std::uint8_t {
    Load,     // the window is loaded: start-up
    Unload,   // the window is closed
    KeyDown,  // value: the virtual-key code
    KeyUp,    // value: the virtual-key code (any key-up releases the machine's key)
    OpenROM,  // File > Open ROM; path: the file the dialog gives, when the host scripts it
    Exit,     // File > Exit
    Reset,    // CPU > Reset
    Pause,    // CPU > Pause
    About,    // the About menu
    Button,   // a click on key-map button `value` (Command1, 0..15)
    Debug,    // the Debug box (Check1) clicked; value: 1 when it is now ticked, else 0
    Speed,    // the Speed bar (HScroll1) moved to `value`
    Tick,     // the 17 ms timer Timer1
    File,     // path: a file dropped on the window or named on the command line
    // The debugger's buttons and its breakpoint marks.
    Break,             // Break: pause, as CPU > Pause does
    Continue,          // Continue: end the pause
    Step,              // Step: one instruction, then pause
    StepOver,          // Step over: a call runs until it returns
    StepOut,           // Step out: until the subroutine at the top of the stack returns
    RunToCursor,       // value: the address to run to
    ToggleBreakpoint,  // value: the address
    Machine,           // CPU > Machine; value: the row of kMachines (common/machine_rules.h)
    AddWatch,          // path: the watch as typed ("V3", "I", "300", "300:4"; hexadecimal)
    EnableStop,        // value: the id of a breakpoint or watchpoint in the list (StopEntry)
    DisableStop,       // value: the id
    RemoveStop,        // value: the id
    Edit,              // path: TARGET=VALUE, an edit of the paused machine (Debugger::Edit)
    SaveState,         // path: the file to write the whole machine to
    LoadState,         // path: the state file to load
    StepBack,          // Step back: the machine as it was before the last instruction
    RunBack,           // Run back: the machine as it was at the last stop before this one
  };
  Kind kind = Kind::Tick;
  int value = 0;
  std::string path;
};

}  // namespace pw
