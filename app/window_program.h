// The window lives in a program of its own beside this one, so that the headless runner, the
// help and the version start without loading Qt or SDL: a run that asks for the window becomes
// that program, with the same arguments and the same process.
#pragma once

namespace pw {

// Replaces this process with `name` from this program's own folder; returns only when that
// fails (status 1, after saying why).
int StartWindowProgram(char** argv, const char* name);

}  // namespace pw
