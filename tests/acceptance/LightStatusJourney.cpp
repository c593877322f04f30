// The user switches the program's control of the lighting with the button
// beside the device strip, and a companion program asks for it too: the
// button's text always names what its next click does.

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using LightStatus = Journey;

TEST_F(LightStatus, TheLightingButtonNamesWhatItsNextClickDoes) {
  Start({.devices = {"keyboard"}, .bus = SessionBus::Private});
  // The program controls the lighting at start: a click gives it up.
  WaitForText("control_light_status", "Release lighting");
  Click("control_light_status");
  WaitForText("control_light_status", "Control lighting");
  Click("control_light_status");
  WaitForText("control_light_status", "Release lighting");
  // A companion program asks it to give the lighting up, then to take it.
  CompanionCalls("LightControlRequest", 1, 0);
  WaitForText("control_light_status", "Control lighting");
  CompanionCalls("LightControlRequest", 1, 1);
  WaitForText("control_light_status", "Release lighting");
  // And after a companion's request the button still does what it says.
  CompanionCalls("LightControlRequest", 1, 0);
  WaitForText("control_light_status", "Control lighting");
  Click("control_light_status");
  WaitForText("control_light_status", "Release lighting");
}

}  // namespace
}  // namespace ostrel::acceptance
