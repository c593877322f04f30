#pragma once
// Starting with the session: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/com.tavix.Ostrel.desktop, that starts this
// program (by its real path) in the background. The tray menu's
// "autostart_menu" item writes or removes it.

#include <string>

namespace ostrel {

class AutostartEntry {
 public:
  static constexpr const char* kFileName = "com.tavix.Ostrel.desktop";

  // $XDG_CONFIG_HOME/autostart/com.tavix.Ostrel.desktop
  static std::string Path();
  // The entry is there and not hidden by the user.
  static bool IsEnabled();
  // Writes the entry (whole, through a temporary file) for `executable`;
  // false with the reason when it cannot be written.
  static bool Enable(const std::string& executable, std::string* error);
  // Removes it; a missing entry is no error.
  static bool Disable(std::string* error);
  // The entry's text; the executable quoted as desktop entries want it.
  static std::string Text(const std::string& executable);
  static std::string QuoteExec(const std::string& argument);
};

}  // namespace ostrel
