/*
 * Names key functions for scripts. Offered lists every function the device type's key panel
 * offers, each with its shown text. Find matches a text against that list: first by shown text,
 * then by language key, then as a left-hand modifier plus a keyboard key. All matching goes
 * through KeyTextRefresh::SameText, and the first listed entry with a matching text wins, so the
 * list order decides between equal names.
 */
#include "devices/KeyFunctionNames.h"

#include "devicelink/DeviceTypeTraits.h"
#include "devices/KeyFunction.h"
#include "devices/KeyTables.h"
#include "devices/KeyTextRefresh.h"

namespace ostrel {
namespace {

// The left-hand modifiers: the panel's modifier options build only these.
constexpr std::size_t kLeftModifierRows = 4;

void AddRows(std::vector<KeyFunctionNames::Named>& out, std::span<const KeyTableRow> rows,
             const KeyFunctionText::Translator& translate) {
  for (const KeyTableRow& row : rows) out.push_back({row.action, translate(row.nameKey)});
}

bool Names(const std::string& text, const std::string& shown, std::string_view key) {
  return KeyTextRefresh::SameText(text, shown) || KeyTextRefresh::SameText(text, std::string(key));
}

}  // namespace

std::vector<KeyFunctionNames::Named> KeyFunctionNames::Offered(int deviceType, KeyPage page,
                                                                std::span<const std::string> macroNames,
                                                                const KeyFunctionText::Translator& translate) {
  std::vector<Named> out;
  // The keyboard action with both parameters zero is the "disabled" entry, and it is always listed
  // first.
  out.push_back({MakeAction(key_type::kKeyboardKey, 0, 0), kDisabled});
  // The user's own names first: a macro named like a key ("2", as a second
  // import of a file names it) is the macro; the key keeps its language key.
  for (std::size_t m = 0; m < macroNames.size(); ++m)
    out.push_back({MakeAction(key_type::kMacro, static_cast<std::uint8_t>(m), 0), macroNames[m]});
  AddRows(out, MouseButtonTable, translate);
  // DPI rows are added only for device types whose traits set dpiKeyFunctions. Gun presets need
  // that trait and the mouse page as well.
  const bool dpi = TraitsOf(deviceType).dpiKeyFunctions;
  if (dpi) AddRows(out, DpiActionTable, translate);
  AddRows(out, ConsumerTable, translate);
  AddRows(out, SystemPowerTable, translate);
  if (dpi && page == KeyPage::kMouse)
    for (std::size_t g = 0; g < GunPresetNames.size(); ++g)
      out.push_back({MakeAction(key_type::kGunPreset, static_cast<std::uint8_t>(g), 0), translate(GunPresetNames[g])});
  // Only the first kLeftModifierRows rows of KeyTable are offered, then the keyboard rows from
  // kKeyTableModifierRows up to kKeyTableKeyboardRows, so modifier rows past the left-hand ones
  // are left out.
  AddRows(out, std::span(KeyTable).first(kLeftModifierRows), translate);
  AddRows(out, std::span(KeyTable).subspan(kKeyTableModifierRows, kKeyTableKeyboardRows - kKeyTableModifierRows),
          translate);
  return out;
}

std::optional<KeyAction> KeyFunctionNames::Find(const std::string& text, int deviceType, KeyPage page,
                                                std::span<const std::string> macroNames,
                                                const KeyFunctionText::Translator& translate) {
  if (text.empty()) return std::nullopt;
  // Both kDisabled and the translated close text give the disabled action.
  if (KeyTextRefresh::SameText(text, kDisabled) || KeyTextRefresh::SameText(text, translate(kCloseTextName)))
    return MakeAction(key_type::kKeyboardKey, 0, 0);
  for (const Named& named : Offered(deviceType, page, macroNames, translate)) {
    if (KeyTextRefresh::SameText(text, named.text)) return named.action;
  }
  // Or their language keys.
  for (const Named& named : Offered(deviceType, page, {}, [](std::string_view key) { return std::string(key); })) {
    // The disabled entry is skipped here because its text was already checked above.
    if (named.action.type == key_type::kKeyboardKey && named.action.p1 == 0 && named.action.p2 == 0) continue;
    if (KeyTextRefresh::SameText(text, named.text)) return named.action;
  }
  // "MODIFIER+KEY": a left-hand modifier with a keyboard key (the key itself
  // may be "+", so the cut is the first "+" that leaves a key behind).
  const std::size_t cut = text.find('+', 1);
  if (cut == std::string::npos || cut + 1 >= text.size()) return std::nullopt;
  const std::string modifier = text.substr(0, cut);
  const std::string key = text.substr(cut + 1);
  // The modifier's bit is the p1 of its matching row. The loop does not stop early, so the last
  // matching row supplies the bit.
  std::optional<std::uint8_t> bit;
  for (std::size_t r = 0; r < kLeftModifierRows; ++r)
    if (Names(modifier, translate(KeyTable[r].nameKey), KeyTable[r].nameKey)) bit = KeyTable[r].action.p1;
  if (!bit) return std::nullopt;
  // The key is searched only in the keyboard rows. For example, "Ctrl+C" gives a keyboard action
  // whose p1 is the Ctrl row's p1 and whose p2 is the C row's p2.
  for (std::size_t r = kKeyTableModifierRows; r < kKeyTableKeyboardRows; ++r)
    if (Names(key, translate(KeyTable[r].nameKey), KeyTable[r].nameKey))
      return MakeAction(key_type::kKeyboardKey, *bit, KeyTable[r].action.p2);
  return std::nullopt;
}

}  // namespace ostrel
