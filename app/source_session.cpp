#include "app/source_session.h"

#include <algorithm>
#include <map>

#include "core/machine.h"
#include "frontend/debugger.h"
#include "host/host.h"

namespace pw {
namespace {

// A breakpoint as its place in the program: the label at or before it and how far past.
struct ByLabel {
  std::string label;
  std::int32_t offset = 0;
  std::int32_t address = 0;  // where it was, for one before every label
};

ByLabel PlaceOf(const AddressLabels& labels, std::int32_t address) {
  const auto& by = labels.byAddress();
  auto it = by.upper_bound(address);
  if (it == by.begin()) return {"", 0, address};
  --it;
  return {it->second, address - it->first, address};
}

}  // namespace

SourceSession::SourceSession(Form1& form, AddressLabels& labels, std::function<void(const UserEvent&)> deliver)
    : form_(form), labels_(labels), deliver_(std::move(deliver)) {}

Host::SourceAssembler SourceSession::Assembler() {
  Machine& m = form_.machine();
  return OctoSourceAssembler([&m] { return ChosenMachineBits(m); }, source_);
}

bool SourceSession::RomLoaded(const std::string& path) {
  if (source_->path != path || source_->generation == 0) {
    running_.clear();
    form_.debugger().SetBreakpointNames({});
    if (onWatch) onWatch("");
    return false;
  }
  const bool again = running_ == path;
  Debugger& debugger = form_.debugger();
  std::vector<ByLabel> kept;
  if (again) {
    for (const std::int32_t a : debugger.Breakpoints()) {
      // The source's own come from its :breakpoint lines again; the user's move with their labels.
      if (std::find(armed_.begin(), armed_.end(), a) == armed_.end()) kept.push_back(PlaceOf(labels_, a));
      debugger.SetBreakpoint(a, false);
    }
  }
  labels_.Clear();
  for (const asm_::Definition& d : source_->program.names) {
    if (d.label) labels_.Add(std::int32_t(d.value), d.name);
  }
  for (const ByLabel& b : kept) {
    const std::int32_t base = b.label.empty() ? 0 : labels_.AddressOf(b.label);
    if (base >= 0) debugger.SetBreakpoint(b.label.empty() ? b.address : base + b.offset, true);
  }
  armed_.clear();
  std::map<std::int32_t, std::string> names;
  for (const asm_::Breakpoint& b : source_->program.breakpoints) {
    if (armsBreakpoints_ && debugger.SetBreakpoint(std::int32_t(b.address), true)) armed_.push_back(std::int32_t(b.address));
    names.emplace(std::int32_t(b.address), b.name);
  }
  debugger.SetBreakpointNames(std::move(names));
  running_ = path;
  runningText_ = source_->text;
  lines_.clear();
  for (std::size_t start = 0; start <= runningText_.size();) {
    std::size_t end = runningText_.find('\n', start);
    if (end == std::string::npos) end = runningText_.size();
    std::string line = runningText_.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    start = end + 1;
  }
  if (onWatch) onWatch(path);
  if (onMessage) onMessage("");
  if (onProgram) onProgram();
  return true;
}

void SourceSession::SourceChanged() {
  if (!reloading_ || running_.empty()) return;
  Host& host = form_.machine().host;
  const FileRead source = host.ReadFile(running_, Host::kMaxSourceBytes + 1);
  if (!source.ok) return;  // gone or being written: the next change tells
  const std::string text(source.bytes.begin(), source.bytes.end());
  if (text == runningText_) {
    if (onMessage) onMessage("");  // back to what runs: nothing to say
    return;
  }
  const FileRead rom = host.AssembleSource(running_);
  if (!rom.ok) {
    // The assembler's own lines, without the loader's "it does not assemble:" before them.
    const std::string prefix = "it does not assemble:\n";
    if (onMessage) onMessage(rom.error.rfind(prefix, 0) == 0 ? rom.error.substr(prefix.size()) : rom.error);
    return;
  }
  deliver_({UserEvent::Kind::File, 0, running_});
}

std::string SourceSession::SourceLineAt(std::int32_t address) const {
  if (running_.empty()) return "";
  const auto& lines = source_->program.lines;
  auto it = std::upper_bound(lines.begin(), lines.end(), address,
                             [](std::int32_t a, const asm_::SourceLine& l) { return a < l.address; });
  if (it == lines.begin()) return "";
  --it;
  if (address >= 0x200 + std::int32_t(source_->program.bytes.size())) return "";
  const int n = it->line;
  if (n < 1 || std::size_t(n) > lines_.size()) return "";
  std::string text = lines_[std::size_t(n) - 1];
  const std::size_t first = text.find_first_not_of(" \t");
  text = first == std::string::npos ? "" : text.substr(first);
  return std::to_string(n) + ": " + text;
}

}  // namespace pw
