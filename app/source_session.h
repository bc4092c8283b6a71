// The window's life with an Octo source opened as its ROM: the debugger gets the source's labels,
// its :breakpoint breakpoints armed, its :monitor regions and the source line of each address;
// and when the file changes on disk (the window's file watch tells), the source is assembled
// again and restarted, the user's breakpoints kept by label, or, when it no longer assembles,
// the message shown and the last good program left running.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/source_rom.h"
#include "common/address_labels.h"
#include "frontend/form1.h"

namespace pw {

class SourceSession {
 public:
  // `deliver` queues a user's action (File > Open ROM of the source again) as the window does.
  SourceSession(Form1& form, AddressLabels& labels, std::function<void(const UserEvent&)> deliver);

  // The host's assembler of sources, for Host::SetSourceAssembler.
  Host::SourceAssembler Assembler();
  // Told of every ROM loaded (the host's ROM listener). True for the source assembled last: its
  // labels replace the labels, its breakpoints are armed (and, for the same source again, the
  // breakpoints set before move with their labels). False for any other file (the caller reads
  // its symbol file), and the source is no longer watched.
  bool RomLoaded(const std::string& path);
  // The file watched changed: assembled again and, when it assembles and differs from what
  // runs, opened again (a restart); else the message shown. Nothing while reloading is off.
  void SourceChanged();
  void SetReloading(bool on) { reloading_ = on; }
  // Whether a source's :breakpoint lines are armed: with the debugger only, which shows the stop
  // (without it a stop would look like a window that hangs).
  void SetArmsBreakpoints(bool on) { armsBreakpoints_ = on; }
  bool reloading() const { return reloading_; }

  // The source that runs ("" for none) and what it assembled to.
  const std::string& sourcePath() const { return running_; }
  const asm_::Program* program() const { return running_.empty() ? nullptr : &source_->program; }
  // The source line of an address of the program that runs ("12: v0 := 5"), or "".
  std::string SourceLineAt(std::int32_t address) const;

  // Told of the file to watch ("" for none), of a message to show ("" takes it away) and of
  // new labels, monitors and lines for the debugger.
  std::function<void(const std::string& path)> onWatch;
  std::function<void(const std::string& message)> onMessage;
  std::function<void()> onProgram;

 private:
  Form1& form_;
  AddressLabels& labels_;
  std::function<void(const UserEvent&)> deliver_;
  std::shared_ptr<AssembledSource> source_ = std::make_shared<AssembledSource>();
  std::string running_;      // the path of the source that runs
  std::string runningText_;  // its text, as assembled
  std::vector<std::string> lines_;  // its lines
  std::vector<std::int32_t> armed_;  // the breakpoints its :breakpoint lines set
  bool reloading_ = true;
  bool armsBreakpoints_ = false;
};

}  // namespace pw
