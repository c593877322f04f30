/*
 * Converts between a key's action record (type, p1, p2) and the key panel's controls.
 * setAssignment stores the current and default action; buildAssignment reads the controls into
 * current_, Show maps an action back to the controls' values, and CaptureKey turns a hooked key
 * press into a keyboard action. buildAssignment and CaptureKey both overwrite current_ and return
 * entry(), and ShowKeyboardKey can rewrite current_ as well. Macro actions refer to macroNames_ by
 * index, so the add, remove and rename calls decide which macro numbers build and show as known.
 */
#include "devices/KeyAssignment.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <span>

#include "devicelink/DeviceTypeTraits.h"
#include "devices/KeyTables.h"

namespace ostrel {

namespace {

// In the p2 byte of a scroll action the top bit holds the direction and the low seven bits the
// count.
constexpr std::uint8_t kDirectionBit = 0x80;
constexpr std::uint8_t kCountMask = 0x7F;
constexpr int kMaxScrollCount = 0x7F;

// Keeps only the low eight bits: 300 becomes 44.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Delay in the high nibble, speed in the low one.
std::uint8_t ScrollTiming(const std::string& delay, const std::string& speed) {
  // Example: delay "3" and speed "20" give (3 << 4) | (20 & 15) = 0x34; each part keeps only its
  // low four bits.
  return Byte(((KeyAssignment::ParseDecimal(delay) & 15) << 4) | (KeyAssignment::ParseDecimal(speed) & 15));
}

// A count above 127 would run into the direction bit and come back as
// another count in the other direction; the edit's largest useful value
// is 127.
int ScrollCount(const std::string& text) {
  // Text that parses negative, or has no digits, gives 0.
  return std::clamp(KeyAssignment::ParseDecimal(text), 0, kMaxScrollCount);
}

// The action of row `item` of a combo's table; nothing when no row is
// selected (the current action then stays).
template <typename Rows, typename Get>
std::optional<KeyAction> RowAction(const Rows& rows, int item, Get get) {
  // A negative item (no selection) or one past the table gives no action.
  if (item < 0 || static_cast<std::size_t>(item) >= rows.size()) return std::nullopt;
  return get(rows[static_cast<std::size_t>(item)]);
}

std::optional<KeyAction> TableRow(std::span<const KeyTableRow> rows, int item) {
  return RowAction(rows, item, [](const KeyTableRow& row) { return row.action; });
}

int RowOf(std::span<const KeyTableRow> rows, const KeyAction& action) { return FindRow(rows, action); }

}  // namespace

// Skips leading whitespace, takes one optional sign, then reads digits up to the first non-digit:
// "  12abc" gives 12, and text without digits gives 0. The running value is held at INT_MAX + 1,
// so long digit strings cannot overflow and "-2147483648" negates to exactly INT_MIN, while larger
// values clamp to INT_MAX.
int KeyAssignment::ParseDecimal(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// DPI and gun-preset functions need the device type's dpiKeyFunctions trait; every other category
// except kNone is offered.
bool KeyAssignment::IsCategoryAvailable(FunctionCategory category) const {
  if (category == FunctionCategory::kNone) return false;
  if (!TraitsOf(deviceType_).dpiKeyFunctions &&
      (category == FunctionCategory::kDpi || category == FunctionCategory::kGunPreset)) {
    return false;
  }
  return true;
}

// Empty names are ignored; removing a name shifts the index of every later macro, and those
// indices are the p1 of macro actions.
void KeyAssignment::addMacroName(const std::string& name) {
  if (!name.empty()) macroNames_.push_back(name);
}

void KeyAssignment::removeMacroName(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= macroNames_.size()) return;
  macroNames_.erase(macroNames_.begin() + index);
}

void KeyAssignment::renameMacro(int index, const std::string& name) {
  if (index < 0 || static_cast<std::size_t>(index) >= macroNames_.size() || name.empty()) return;
  macroNames_[static_cast<std::size_t>(index)] = name;
}

// Both actions are kept so that Show can tell the default apart and the default category can
// restore it.
KeyPanelView KeyAssignment::setAssignment(const KeyEntry& entry) {
  current_ = entry.current;
  default_ = entry.defaultAction;
  return Show(current_);
}

KeyPanelView KeyAssignment::showDefault() { return Show(default_); }

KeyPanelView KeyAssignment::showCurrent() { return Show(current_); }

KeyAction KeyAssignment::BuildKeyboardKey(int modifierOption, bool keyFieldEmpty) const {
  // Nothing chosen yet (no key, no modifier): the key keeps what it has, as
  // the macro category does while no macro is picked.
  const bool modifierChosen = modifierOption >= 1 && modifierOption < kModifierOptionCount;
  if (keyFieldEmpty && !modifierChosen) return current_;
  // Starting from current_ keeps the key usage in p2. An option from 1 up to the count sets one
  // modifier bit (option 1 gives 0x01, option 3 gives 0x04); any other option clears p1.
  KeyAction action = current_;
  action.type = key_type::kKeyboardKey;
  // The options stand for the left-hand modifiers.
  action.p1 =
      modifierOption >= 1 && modifierOption < kModifierOptionCount ? Byte(1 << (modifierOption - 1)) : 0;
  // An empty key field with a modifier chosen leaves a modifier-only action.
  if (keyFieldEmpty) action.p2 = 0;
  return action;
}

// Table categories without a selected row, a macro or gun preset out of range, and the keyboard
// key with nothing chosen keep current_; the default, none and unknown categories take default_.
KeyEntry KeyAssignment::buildAssignment(const KeyPanelControls& c) {
  std::optional<KeyAction> built;
  switch (static_cast<FunctionCategory>(c.category)) {
    case FunctionCategory::kMouseButton:
      built = TableRow(MouseButtonTable, c.mouseKeyItem);
      if (!built) built = current_;
      break;
    case FunctionCategory::kDpi:
      built = TableRow(DpiActionTable, c.dpiItem);
      if (!built) built = current_;
      break;
    case FunctionCategory::kMedia:
      built = TableRow(ConsumerTable, c.mediaItem);
      if (!built) built = current_;
      break;
    case FunctionCategory::kSystemPower:
      built = TableRow(SystemPowerTable, c.systemItem);
      if (!built) built = current_;
      break;
    case FunctionCategory::kShortcut:
      built = RowAction(ShortcutTable, c.shortcutItem, [](const KeyAction& a) { return a; });
      if (!built) built = current_;
      break;
    case FunctionCategory::kHorizontalScroll: {
      const int count = ScrollCount(c.swingCount);
      const std::uint8_t p2 =
          c.swingDirectionItem == 1 ? Byte(count | kDirectionBit) : Byte(count & kCountMask);
      built = MakeAction(key_type::kHorizontalScroll, ScrollTiming(c.swingDelay, c.swingSpeed), p2);
      break;
    }
    case FunctionCategory::kVerticalScroll: {
      // Down is the negated count as a signed byte.
      const int count = ScrollCount(c.wheelCount);
      const std::uint8_t p2 =
          c.wheelDirectionItem == 1 ? Byte((128 - count) | kDirectionBit) : Byte(count & kCountMask);
      built = MakeAction(key_type::kVerticalScroll, ScrollTiming(c.wheelDelay, c.wheelSpeed), p2);
      break;
    }
    case FunctionCategory::kRapidFire:
      // Interval and count are cut to their low byte without clamping, so "300" is stored as 44.
      built = MakeAction(key_type::kRapidFire, Byte(ParseDecimal(c.fireInterval)),
                         Byte(ParseDecimal(c.fireCount)));
      break;
    case FunctionCategory::kKeyboardKey:
      built = BuildKeyboardKey(c.modifierOption, c.keyText.empty());
      break;
    case FunctionCategory::kMacro: {
      const int count = static_cast<int>(macroNames_.size());
      if (c.macroItem < 0 || c.macroItem >= count) {
        built = current_;
      } else if (c.macroModeItem == kMacroRepeatItem) {
        // In repeat mode p1 is the macro's index and p2 the repeat count.
        built = MakeAction(key_type::kMacroRepeated, Byte(c.macroItem), Byte(ParseDecimal(c.macroRepeat)));
      } else {
        // A mode outside the play modes is stored as 0xFF, which Show turns back into no selected
        // mode.
        const int mode =
            c.macroModeItem >= 0 && c.macroModeItem < kMacroPlayModeCount ? c.macroModeItem : 0xFF;
        built = MakeAction(key_type::kMacro, Byte(c.macroItem), Byte(mode));
      }
      break;
    }
    case FunctionCategory::kGunPreset:
      if (c.gunItem >= 0 && c.gunItem < kGunPresetCount) {
        built = MakeAction(key_type::kGunPreset, Byte(c.gunItem), 0);
      } else {
        built = current_;
      }
      break;
    case FunctionCategory::kDefault:
    case FunctionCategory::kNone:
    default:
      built = default_;
      break;
  }
  current_ = *built;
  return entry();
}

// A p1 of 0 is a plain key, a p1 above 0x80 is shown as a shortcut, and any other p1 is read as
// modifier bits.
void KeyAssignment::ShowKeyboardKey(const KeyAction& a, KeyPanelView& view) {
  view.category = FunctionCategory::kKeyboardKey;
  if (a.p1 == 0) {
    const int row = FindKeyboardUsageRow(a.p2);
    if (row >= 0) {
      view.modifierOption = kModifierOptionNone;
      view.keyNameKey = KeyTable[static_cast<std::size_t>(row)].nameKey;
    } else {
      // A usage no key names: nothing to show, and the action becomes
      // the empty keyboard key.
      view.modifierOption = kNoModifierOption;
      view.keyNameKey = std::string_view{};
      // Showing has a side effect here: the next entry() or build starts from the emptied key, not
      // the unknown usage.
      current_ = a;
      current_.p1 = 0;
      current_.p2 = 0;
    }
    return;
  }
  if (a.p1 > 0x80) {
    view.category = FunctionCategory::kShortcut;
    view.shortcutItem = -1;
    for (std::size_t i = 0; i < ShortcutTable.size(); ++i) {
      // There is no break, so the last matching row wins; with no match the item stays -1.
      if (ShortcutTable[i] == a) view.shortcutItem = static_cast<int>(i);
    }
    return;
  }
  // One modifier shows as its option; several show as no modifier.
  view.modifierOption = kModifierOptionNone;
  // Only single-modifier rows can match, so a p1 with several bits set keeps kModifierOptionNone.
  for (std::size_t r = 0; r < kKeyTableModifierRows; ++r) {
    if (KeyTable[r].action == MakeAction(key_type::kKeyboardKey, a.p1, 0)) {
      view.modifierOption = ModifierOptionOfRow(static_cast<int>(r));
      break;
    }
  }
  const int row = FindKeyboardUsageRow(a.p2, kKeyTableModifierRows);
  view.keyNameKey = row >= 0 ? KeyTable[static_cast<std::size_t>(row)].nameKey : std::string_view{};
}

void KeyAssignment::ShowMacro(const KeyAction& a, KeyPanelView& view) const {
  view.category = FunctionCategory::kMacro;
  // A macro number at or past the end of the list names no macro.
  const bool known = a.p1 < macroNames_.size();
  if (a.type == key_type::kMacro) {
    view.macroCycleVisible = false;
    view.macroItem = known ? a.p1 : -1;
    // The mode shows only for a known macro with p2 below kMacroPlayModeCount; 0xFF shows as -1.
    view.macroModeItem = known && a.p2 < kMacroPlayModeCount ? a.p2 : -1;
    return;
  }
  if (!known) {
    view.macroItem = -1;
    view.macroModeItem = -1;
    view.macroCycleVisible = false;
    return;
  }
  view.macroItem = a.p1;
  view.macroCycleVisible = true;
  view.macroRepeat = a.p2;
  view.macroModeItem = kMacroRepeatItem;
}

KeyPanelView KeyAssignment::Show(const KeyAction& a) {
  KeyPanelView view;
  // An action equal to the default shows as the default category whatever its type, which keeps a
  // default key out of its type's editor.
  if (a == default_ || a.type == key_type::kNone) {
    view.category = FunctionCategory::kDefault;
  } else {
    switch (a.type) {
      case key_type::kMouseButton:
        view.category = FunctionCategory::kMouseButton;
        view.mouseKeyItem = RowOf(MouseButtonTable, a);
        break;
      case key_type::kHorizontalScroll:
        view.category = FunctionCategory::kHorizontalScroll;
        view.swingDelay = a.p1 >> 4;
        view.swingSpeed = a.p1 & 15;
        view.swingDirectionItem = (a.p2 & kDirectionBit) ? 1 : 0;
        view.swingCount = a.p2 & kCountMask;
        break;
      case key_type::kVerticalScroll:
        view.category = FunctionCategory::kVerticalScroll;
        view.wheelDelay = a.p1 >> 4;
        view.wheelSpeed = a.p1 & 15;
        if (a.p2 & kDirectionBit) {
          view.wheelDirectionItem = 1;
          view.wheelCount = 128 - (a.p2 & kCountMask);
        } else {
          view.wheelDirectionItem = 0;
          view.wheelCount = a.p2;
        }
        break;
      case key_type::kDpi:
        view.category = FunctionCategory::kDpi;
        view.dpiItem = RowOf(DpiActionTable, a);
        break;
      case key_type::kRapidFire:
        view.category = FunctionCategory::kRapidFire;
        view.fireInterval = a.p1;
        view.fireCount = a.p2;
        break;
      case key_type::kKeyboardKey:
        ShowKeyboardKey(a, view);
        break;
      case key_type::kConsumer:
        view.category = FunctionCategory::kMedia;
        view.mediaItem = RowOf(ConsumerTable, a);
        break;
      case key_type::kSystemPower:
        view.category = FunctionCategory::kSystemPower;
        view.systemItem = RowOf(SystemPowerTable, a);
        break;
      case key_type::kMacro:
      case key_type::kMacroRepeated:
        ShowMacro(a, view);
        break;
      case key_type::kGunPreset:
        view.category = FunctionCategory::kGunPreset;
        view.gunItem = a.p1 < kGunPresetCount ? a.p1 : -1;
        break;
      case key_type::kShortcut:
        view.category = FunctionCategory::kShortcut;
        view.shortcutItem = -1;
        break;
      default:
        view.category = FunctionCategory::kNone;
        break;
    }
  }
  // A type without an editor (or one this device does not offer) hides the
  // editor rather than showing a wrong one.
  view.editorVisible = IsCategoryAvailable(view.category);
  // Example: a DPI action on a device type without dpiKeyFunctions shows kNone with the editor
  // hidden.
  if (!view.editorVisible) view.category = FunctionCategory::kNone;
  return view;
}

// Gives an empty view of the new category and does not touch current_; the action changes only
// when buildAssignment runs.
KeyPanelView KeyAssignment::ChangeCategory(int category) const {
  KeyPanelView view;
  view.category = static_cast<FunctionCategory>(category);
  view.editorVisible = true;
  if (view.category == FunctionCategory::kKeyboardKey) {
    view.keyNameKey = std::string_view{};
    view.modifierOption = kNoModifierOption;
  }
  return view;
}

KeyCaptureResult KeyAssignment::CaptureKey(const KeyHookEvent& event, int selectedModifier) {
  KeyCaptureResult result;
  // A release, or a scan code with no row in the key table, returns the default result unhandled
  // and leaves current_ as it was.
  if (!event.IsPress()) return result;
  const int row = FindScanCodeRow(event.record.scanCode, event.IsExtended());
  if (row < 0) return result;
  const KeyTableRow& key = KeyTable[static_cast<std::size_t>(row)];

  std::uint8_t p1 = key.action.p1;
  // The first kKeyTableModifierRows rows of the key table are the modifiers.
  if (row < static_cast<int>(kKeyTableModifierRows)) {
    // A modifier alone: its option shows, the key field empties, and the
    // action keeps the very modifier pressed (right Ctrl stays right Ctrl
    // until the next build makes it the left-hand one).
    result.modifierOption = ModifierOptionOfRow(row);
    result.keyNameKey = {};
  } else {
    if (selectedModifier == kNoModifierOption) {
      result.modifierOption = kModifierOptionNone;
    } else {
      result.modifierOption = selectedModifier;
      // A chosen modifier replaces the key row's own p1; this call computes p1 from the option
      // alone, so current_ does not affect it.
      p1 = BuildKeyboardKey(selectedModifier, false).p1;
    }
    result.keyNameKey = key.nameKey;
  }
  // The usage in p2 and the key id always come from the pressed key's row.
  current_ = MakeAction(key_type::kKeyboardKey, p1, key.action.p2, key.action.keyId);
  result.handled = true;
  result.entry = entry();
  return result;
}

}  // namespace ostrel
