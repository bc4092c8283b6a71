/*
 * Passes the options on as user events; without a speed option, no Speed event is sent.
 */
#include "app/start_settings.h"

#include "app/options.h"
#include "frontend/form1.h"

namespace pw {

void ApplyStartSettings(Form1& form, const Options& options) {
  if (options.speed) form.Handle({UserEvent::Kind::Speed, *options.speed, {}});
  if (!options.debug) form.Handle({UserEvent::Kind::Debug, 0, {}});
}

}  // namespace pw
