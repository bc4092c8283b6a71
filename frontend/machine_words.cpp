#include "frontend/machine_words.h"

#include "core/machine.h"
#include "frontend/auto_machine.h"
#include "host/host.h"

namespace pw {

void ShowNotice(Machine& m) {
  // "Ended by 00FD." as short as the key wait's words, to fit the label.
  static constexpr const char* kWords[] = {"", kWaitingForKey, "Ended by 00FD."};
  m.host.SetLabel1(kWords[std::size_t(m.notice)]);
}

void AfterFault(Machine& m) {
  if (!TryNextPlatform(m)) ShowFault(m);
}

void ShowFault(Machine& m) { m.host.MessageBox(m.faultMessage, "Pixelwren"); }

}  // namespace pw
