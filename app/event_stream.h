// A run's events as the runner delivers them: by clock and pump call, those at the same one in
// the order the command line gives them (or, for a look at the command line, as given). The
// --event options stand in runs between the scripts; each script is read as it goes (or taken
// from where it is held, when its lines were not in clock order), so that a script of any length
// costs the same memory.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"

namespace pw {

class EventStream {
 public:
  enum class Order { ByClock, AsGiven };
  // False with why when a script cannot be opened again.
  bool Open(const Options& options, Order order, std::string& error);
  // The next event: false at the end, or with `error` set when a script could not be read on
  // (it has changed since it was looked through).
  bool Next(ScriptEvent& e, std::string& error);

 private:
  struct Source {
    const std::vector<ScriptEvent>* held = nullptr;  // the --event run's or a held script's
    std::vector<ScriptEvent> run;                    // an --event run, sorted
    std::size_t next = 0;
    std::unique_ptr<ScriptLines> lines;              // a script read as it goes
    ScriptEvent ahead;
    bool hasAhead = false;
  };
  // Reads the source's next event into `ahead` if it has none; false on a failure.
  bool Fill(Source& s, std::string& error);

  std::vector<Source> sources_;
  Order order_ = Order::ByClock;
};

}  // namespace pw
