// The lighting panel as a user handles it with the wheel: scrolling the
// keyboard's panel never corrupts it, and the wheel over an open effect
// list scrolls the list without changing the effect behind it.

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;

using LightingPanel = Journey;

constexpr Rgb kPanel = 0x1C1F24;
constexpr Rgb kWindow = 0x14161A;

// The rows whose pixels must show what they hold whenever they are shown;
// the first four are in view before any scrolling.
const char* const kRows[] = {"lighteffect_layout", "deng_light_layout", "deng_speed_layout", "deng_fx_layout",
                             "deng_color_layout", "deng_7colorselect_layout"};
constexpr std::size_t kRowsInView = 4;

struct Swatch {
  const char* name;
  Rgb colour;
};
const Swatch kSwatches[] = {{"color_option_1", 0xFF0000}, {"color_option_3", 0xFFFF00},
                            {"color_option_5", 0x00FFFF}, {"color_option_8", 0xFFFFFF}};

TEST_F(LightingPanel, ScrollingTheKeyboardsPanelKeepsEveryRowAndSwatch) {
  Start({.devices = {"keyboard"}});
  Click("keyboard_page/deng_Op_tab");
  WaitForControl("keyboard_page/lighteffect_layout");
  const std::string zone = "keyboard_page/light_zone_layout";
  std::vector<ScreenRect> start;
  std::vector<Image> startPixels;
  for (std::size_t i = 0; i < kRowsInView; ++i) {
    start.push_back(OnScreen(kRows[i]));
    startPixels.push_back(Pixels(kRows[i]));
  }

  // Every row and swatch shown (in full) shows its content: a row is never
  // a blank strip of the panel's colour, a swatch shows its colour. One
  // description of the window for all of them.
  auto everythingShownIsDrawn = [&](std::string* what) {
    std::optional<ShownWindow> main = MainWindow();
    if (!main) return false;
    auto shownInFull = [&](const char* name) -> const ShownControl* {
      const ShownControl* control = main->First(name);
      return control && control->shown.h > 0 && control->shown.h == control->rect.h ? control : nullptr;
    };
    for (const char* row : kRows) {
      if (const ShownControl* control = shownInFull(row);
          control && !Pixels(*main, *control).HasDetailBeyond({kPanel, kWindow})) {
        *what = std::string(row) + " is blank";
        return false;
      }
    }
    for (const Swatch& swatch : kSwatches) {
      if (const ShownControl* control = shownInFull(swatch.name);
          control && Pixels(*main, *control).Share(swatch.colour, 24) < 0.4) {
        *what = std::string(swatch.name) + " does not show its colour";
        return false;
      }
    }
    return true;
  };

  std::string what;
  ASSERT_TRUE(everythingShownIsDrawn(&what)) << what;
  // Each notch scrolls the panel by one step (30 pixels at 96 DPI); once
  // the rows have moved, everything shown is drawn.
  auto effectRowTop = [&] {
    std::optional<ShownWindow> main = MainWindow();
    const ShownControl* row = main ? main->First(kRows[0]) : nullptr;
    return row ? std::optional<int>(row->rect.y) : std::nullopt;
  };
  const std::optional<int> startTop = effectRowTop();
  for (int notches : {-2, -2, 1, -3}) {
    SCOPED_TRACE("after " + std::to_string(notches) + " notches");
    const std::optional<int> top = effectRowTop();
    ASSERT_TRUE(top.has_value());
    WheelAt(zone, 0.01, 0.5, notches);
    EXPECT_TRUE(Eventually([&] { return effectRowTop() == *top + notches * 30; }))
        << "the rows moved to " << effectRowTop().value_or(-1) << ", not by " << notches * 30;
    EXPECT_TRUE(Eventually([&] { return everythingShownIsDrawn(&what); }, 5000ms)) << what;
  }
  // Back at the top everything is where and what it was. (The wheel goes
  // over the zone column's own margin: nothing there takes the wheel for
  // itself.)
  WheelAt(zone, 0.01, 0.5, 12);
  EXPECT_TRUE(Eventually([&] { return effectRowTop() == startTop; }))
      << "the rows did not come back to the top: " << effectRowTop().value_or(-1);
  for (std::size_t i = 0; i < kRowsInView; ++i) {
    ScreenRect now = OnScreen(kRows[i]);
    EXPECT_EQ(now.y, start[i].y) << kRows[i];
    EXPECT_EQ(now.x, start[i].x) << kRows[i];
  }
  for (std::size_t i = 0; i < kRowsInView; ++i)
    EXPECT_TRUE(Eventually([&] { return Pixels(kRows[i]).DifferingPixels(startPixels[i], 8) < 20; }, 5000ms))
        << kRows[i] << " looks different";
}

TEST_F(LightingPanel, TheWheelOverAnOpenEffectListScrollsItAndKeepsTheEffect) {
  Start({.devices = {"mouse"}});
  Click("deng_Op_tab");
  devsim::SimulatedDevice& mouse = Device("mouse");
  const std::optional<int> chosen = WaitForControl("light_combo_modeSelect").selection;
  ASSERT_TRUE(chosen.has_value());
  const std::vector<std::uint8_t> record = mouse.State().Contents(devsim::MemoryArea::kMemory);

  Click("light_combo_modeSelect");
  ScreenRect list;
  ASSERT_TRUE(Eventually([&] {
    ShownControls shown = Shown();
    const ShownWindow* drop = shown.WindowOfClass("ComboWnd");
    if (!drop) return false;
    int x = 0;
    int y = 0;
    if (!Screen().Origin(drop->native, &x, &y)) return false;
    list = {x, y, drop->rect.w, drop->rect.h};
    return Screen().WindowState(drop->native).viewable;
  })) << "the effect list did not open";
  Image before = Screen().Grab(list);
  MovePointerTo(list.CentreX(), list.CentreY());
  Screen().Wheel(list.CentreX(), list.CentreY(), -3);
  EXPECT_TRUE(Eventually([&] { return Screen().Grab(list).DifferingPixels(before, 8) > 100; }))
      << "the list did not scroll";
  EXPECT_TRUE(Throughout(
      [&] {
        std::optional<ShownControl> combo = Control("light_combo_modeSelect");
        return combo && combo->selection == chosen &&
               mouse.State().Contents(devsim::MemoryArea::kMemory) == record;
      },
      1500ms))
      << "the wheel changed the effect";
  Press("Escape");
  EXPECT_EQ(Control("light_combo_modeSelect")->selection, chosen);
}

// An effect without speed (the keyboard's static light) disables the speed
// slider, and the slider looks it: no accent fill, the disabled grey.
TEST_F(LightingPanel, ASliderTheEffectDoesNotUseLooksDisabled) {
  Start({.devices = {"keyboard"}});
  Click("keyboard_page/deng_Op_tab");
  const char* const kSpeed = "keyboard_page/deng_speed_slider";
  // The slider is enabled once the page has applied the keyboard's wave.
  WaitForControl(kSpeed);
  ASSERT_TRUE(Eventually([&] {
    const std::optional<ShownControl> speed = Control(kSpeed);
    return speed && speed->enabled;
  }));
  EXPECT_TRUE(Eventually([&] { return Pixels(kSpeed).Count(0x0099FF, 24) > 20; }));
  constexpr int kStatic = 6;
  Click("keyboard_page/light_combo_modeSelect");
  for (int i = 0; i < 8 && Control("keyboard_page/light_combo_modeSelect")->selection < kStatic; ++i) {
    const std::optional<int> at = Control("keyboard_page/light_combo_modeSelect")->selection;
    Press("Down");
    Eventually([&] { return Control("keyboard_page/light_combo_modeSelect")->selection != at; }, 5000ms);
  }
  Press("Return");
  ASSERT_EQ(Control("keyboard_page/light_combo_modeSelect")->selection, kStatic);
  EXPECT_TRUE(Eventually([&] { return !Control(kSpeed)->enabled; }));
  EXPECT_TRUE(Eventually([&] {
    Image speed = Pixels(kSpeed);
    return speed.Count(0x0099FF, 24) == 0 && speed.Count(0x666666, 8) > 20;
  })) << "the disabled speed slider still shows the accent";
}

// With two devices the mouse's panel offers "Sync all devices"; the panel
// scrolls to it and it shows in full, its text drawn.
TEST_F(LightingPanel, SyncAllDevicesShowsInFull) {
  Start({.devices = {"mouse", "keyboard"}});
  Click("device_select_layout/device_select#0");
  Click("mouse_page/deng_Op_tab");
  const char* const kSync = "mouse_page/deng_same_mode";
  ASSERT_TRUE(ScrollIntoView("mouse_page/light_zone_layout", 0.01, 0.5, kSync, -1)) << "\"Sync all devices\" is cut";
  EXPECT_TRUE(Pixels(kSync).HasDetailBeyond({0x262A31, 0x30353D}));
}

}  // namespace
}  // namespace ostrel::acceptance
