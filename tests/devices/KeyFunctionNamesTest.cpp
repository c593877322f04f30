// Naming a key's function from a script: the texts the window shows (and
// their language keys) lead to the actions the key panel builds.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "devices/KeyFunction.h"
#include "devices/KeyFunctionNames.h"
#include "devices/KeyFunctionText.h"

namespace ostrel {
namespace {

// A few texts as the English language file has them; others read as their key.
std::string English(std::string_view key) {
  static const std::map<std::string, std::string, std::less<>> texts = {
      {"mouse_key_middle", "Middle Button"}, {"keyboard_key_LCtrl", "Left Ctrl"},
      {"keyboard_key_RCtrl", "Right Ctrl"},  {"keyboard_key_C", "C"},
      {"keyboard_key_Num +", "+"},             {"media_play", "Play/Pause"},
      {"close_text", "Disabled"},            {"gun_1_txt", "M416"},
  };
  const auto found = texts.find(key);
  return found != texts.end() ? found->second : std::string(key);
}

constexpr int kMouse = 2;
constexpr int kKeyboard = 1;

TEST(KeyFunctionNames, TextsLeadToTheActionsThePanelBuilds) {
  const std::vector<std::string> macros = {"reload", "combo", "2"};
  struct Case {
    std::string text;
    int deviceType;
    KeyPage page;
    std::optional<KeyAction> action;
  };
  const Case cases[] = {
      {"Middle Button", kMouse, KeyPage::kMouse, MakeAction(0x10, 0x04, 0)},
      {"middle button", kMouse, KeyPage::kMouse, MakeAction(0x10, 0x04, 0)},
      {"mouse_key_middle", kMouse, KeyPage::kMouse, MakeAction(0x10, 0x04, 0)},
      {"Play/Pause", kKeyboard, KeyPage::kKeyboard, MakeAction(0x30, 0xCD, 0)},
      {"Left Ctrl+C", kKeyboard, KeyPage::kKeyboard, MakeAction(0x20, 0x01, 0x06)},
      {"keyboard_key_LCtrl+keyboard_key_C", kMouse, KeyPage::kMouse, MakeAction(0x20, 0x01, 0x06)},
      {"C", kKeyboard, KeyPage::kKeyboard, MakeAction(0x20, 0x00, 0x06)},
      {"Left Ctrl", kKeyboard, KeyPage::kKeyboard, MakeAction(0x20, 0x01, 0x00)},
      {"disabled", kMouse, KeyPage::kMouse, MakeAction(0x20, 0, 0)},
      {"Disabled", kKeyboard, KeyPage::kKeyboard, MakeAction(0x20, 0, 0)},
      {"combo", kMouse, KeyPage::kMouse, MakeAction(0x70, 1, 0)},
      // A macro named like a key is the macro; the key has its language key.
      {"2", kKeyboard, KeyPage::kKeyboard, MakeAction(0x70, 2, 0)},
      {"keyboard_key_2", kKeyboard, KeyPage::kKeyboard, MakeAction(0x20, 0, 0x1F)},
      {"M416", kMouse, KeyPage::kMouse, MakeAction(0x72, 0, 0)},
      // The keyboard has no gun presets and no DPI keys.
      {"M416", kKeyboard, KeyPage::kKeyboard, std::nullopt},
      {"mouse_key_DPI_add", kKeyboard, KeyPage::kKeyboard, std::nullopt},
      // The panel's modifier options are the left-hand ones only.
      {"Right Ctrl+C", kKeyboard, KeyPage::kKeyboard, std::nullopt},
      {"Left Ctrl+", kKeyboard, KeyPage::kKeyboard, std::nullopt},
      {"Left Ctrl++", kKeyboard, KeyPage::kKeyboard, MakeAction(0x20, 0x01, 0x57)},
      {"Teleport", kMouse, KeyPage::kMouse, std::nullopt},
      {"", kMouse, KeyPage::kMouse, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<KeyAction> found = KeyFunctionNames::Find(c.text, c.deviceType, c.page, macros, &English);
    ASSERT_EQ(found.has_value(), c.action.has_value());
    if (found) EXPECT_EQ(*found, *c.action);
  }
}

TEST(KeyFunctionNames, EveryOfferedTextNamesItsOwnFunctionAndShowsAsIt) {
  const std::vector<std::string> macros = {"reload"};
  for (const auto& [deviceType, page] : {std::pair{kMouse, KeyPage::kMouse}, std::pair{kKeyboard, KeyPage::kKeyboard}}) {
    for (const KeyFunctionNames::Named& named : KeyFunctionNames::Offered(deviceType, page, macros, &English)) {
      SCOPED_TRACE(named.text);
      const std::optional<KeyAction> found = KeyFunctionNames::Find(named.text, deviceType, page, macros, &English);
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(*found, named.action) << "another function has the same text";
      // What the window shows for the function set is the text used.
      if (named.text != KeyFunctionNames::kDisabled)
        EXPECT_EQ(KeyFunctionText::Text(named.action, page, macros, &English), named.text);
    }
  }
}

}  // namespace
}  // namespace ostrel
