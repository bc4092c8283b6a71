#include "app/event_stream.h"

#include <algorithm>

namespace pw {
namespace {

bool Before(const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at || (a.at == b.at && a.pump < b.pump); }

}  // namespace

bool EventStream::Open(const Options& options, Order order, std::string& error) {
  order_ = order;
  sources_.clear();
  sources_.reserve(options.scripts.size() * 2 + 1);
  std::size_t taken = 0;
  const auto run = [&](std::size_t until) {
    Source& s = sources_.emplace_back();
    s.run.assign(options.events.begin() + std::ptrdiff_t(taken), options.events.begin() + std::ptrdiff_t(until));
    if (order == Order::ByClock) std::stable_sort(s.run.begin(), s.run.end(), Before);
    s.held = &s.run;
    taken = until;
  };
  for (const Options::ScriptFile& script : options.scripts) {
    run(script.before);
    Source& s = sources_.emplace_back();
    if (script.held && order == Order::ByClock) {
      s.held = &script.events;
      continue;
    }
    s.lines = std::make_unique<ScriptLines>();
    if (!s.lines->Open(script.path, error)) return false;
  }
  run(options.events.size());
  return true;
}

bool EventStream::Fill(Source& s, std::string& error) {
  if (s.hasAhead) return true;
  if (s.lines) {
    const ScriptLines::Got got = s.lines->Next(s.ahead, error);
    if (got == ScriptLines::Got::Failed) return false;
    s.hasAhead = got == ScriptLines::Got::Event;
    if (!s.hasAhead) s.lines.reset();  // spent: its file is closed
    return true;
  }
  if (s.held != nullptr && s.next < s.held->size()) {
    s.ahead = (*s.held)[s.next++];
    s.hasAhead = true;
  }
  return true;
}

bool EventStream::Next(ScriptEvent& e, std::string& error) {
  Source* best = nullptr;
  for (Source& s : sources_) {
    if (!Fill(s, error)) return false;
    if (!s.hasAhead) continue;
    if (order_ == Order::AsGiven) {
      best = &s;
      break;
    }
    if (best == nullptr || Before(s.ahead, best->ahead)) best = &s;  // ties: the source given first
  }
  if (best == nullptr) return false;
  e = std::move(best->ahead);
  best->hasAhead = false;
  return true;
}

}  // namespace pw
