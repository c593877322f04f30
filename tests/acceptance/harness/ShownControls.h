#pragma once
// What the program says it shows: its windows and their visible named
// controls, read from the file the program keeps when OSTREL_CONTROL_MAP is
// set (docs/acceptance.md). The journeys take positions from here and check
// the screen's pixels and the devices for the rest.
//
// A selector names a control: "name", or "ancestor/name" where each part
// before the last is a named ancestor (at any depth, in order), optionally
// followed by "#n" for the n-th match (from 0) in layout order:
//   "deng_light_slider"   "keyboard_page/deng_Op_tab"   "device_select#1"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "harness/Desktop.h"

namespace ostrel::acceptance {

struct ShownControl {
  std::string name;
  std::string className;
  std::string path;  // named ancestors, "/"-separated
  ScreenRect rect;   // window coordinates
  ScreenRect shown;  // the part not clipped by its containers
  bool enabled = true;
  bool focused = false;
  std::optional<bool> selected;  // options and check boxes
  std::optional<int> value;      // sliders and progress bars
  std::optional<int> selection;  // combos: the chosen row
  std::string text;
};

struct ShownWindow {
  unsigned long long native = 0;  // X window id
  std::string className;
  std::string title;
  ScreenRect rect;  // where the program thinks the window is
  bool minimized = false;
  bool maximized = false;
  bool enabled = true;
  bool active = false;
  int dpi = 96;
  std::vector<ShownControl> controls;

  // Controls matching a selector, in layout order.
  std::vector<const ShownControl*> Find(const std::string& selector) const;
  const ShownControl* First(const std::string& selector) const;
};

class ShownControls {
 public:
  // Reads the file; false while it is missing or incomplete.
  bool Load(const std::filesystem::path& file);
  const std::vector<ShownWindow>& Windows() const { return windows_; }
  // The first visible window of this toolkit class ("MainWnd", "MsgWnd"...).
  const ShownWindow* WindowOfClass(const std::string& className) const;
  // The window holding the first control matching the selector, and the control.
  std::pair<const ShownWindow*, const ShownControl*> Find(const std::string& selector) const;
  const std::string& Raw() const { return raw_; }

 private:
  std::vector<ShownWindow> windows_;
  std::string raw_;
};

}  // namespace ostrel::acceptance
