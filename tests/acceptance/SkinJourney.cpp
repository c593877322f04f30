// The user picks the window's background in the skin picker: a colour and
// a picture both show around the device page's panels, and restoring the
// default brings the window back as it was.

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using SkinPicker = Journey;

constexpr Rgb kAccentPressed = 0x0078C8;  // the picker's last colour
constexpr Rgb kWindow = 0x14161A;         // the default background

TEST_F(SkinPicker, AColourAndAPictureShowAroundThePanels) {
  Start({.devices = {"mouse"}});
  const double defaultShare = Pixels("mouse_page").Share(kWindow, 2);
  ASSERT_GT(defaultShare, 0.05);
  ASSERT_LT(Pixels("mouse_page").Share(kAccentPressed, 8), 0.01);
  // The picker closes when the user clicks elsewhere (on a hint text).
  auto closePicker = [&] {
    Click("device_tishi_info");
    EXPECT_TRUE(Eventually([&] { return !Shown().WindowOfClass("UISkinFrame"); }));
  };

  Click("skinbtn");
  Click("skin_color");
  Click("skin_color_btn#5");
  closePicker();
  EXPECT_TRUE(Eventually([&] { return Pixels("mouse_page").Share(kAccentPressed, 8) > 0.05; }))
      << "the colour does not show";

  Click("skinbtn");
  Click("skin_image");
  Click("skin_image_btn#1");
  closePicker();
  EXPECT_TRUE(Eventually([&] {
    Image now = Pixels("mouse_page");
    return now.Share(kAccentPressed, 8) < 0.01 && now.Share(kWindow, 2) < defaultShare / 2;
  })) << "the picture does not show";

  Click("skinbtn");
  Click("skin_reset");
  closePicker();
  EXPECT_TRUE(Eventually([&] { return Pixels("mouse_page").Share(kWindow, 2) > defaultShare - 0.01; }))
      << "restoring the default did not bring the window's background back";
}

}  // namespace
}  // namespace ostrel::acceptance
