#pragma once
// The update check of the settings window's update list, shared with the
// scripting interface: each item asked in turn (off the window thread: it
// waits on the network), and each answer turned into the row the list shows.

#include "online/UpdateInfo.h"
#include "online/UpdateService.h"
#include "online/UpdateTable.h"

namespace ostrel {

class UpdateCheck {
 public:
  // The service's answer for one item ("NO_LINK_SERVER" as its name when
  // the service could not be reached).
  static UpdateInfo Ask(const UpdateItem& item, const UpdateService& service);
  // What the list shows for an answer: an answer that cannot be used (none,
  // or no status) shows the installed version as current; the name and, for
  // the program itself, the installed text are the item's. `unreachable`
  // (may be null) tells whether the service was not reached.
  static UpdateInfo Row(const UpdateItem& item, UpdateInfo answer, bool* unreachable);
};

}  // namespace ostrel
