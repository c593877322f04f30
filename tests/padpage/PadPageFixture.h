#pragma once
// A mouse pad or headset page built from the rendered skin's layout in a
// headless window, connected to the simulated device over the test's private
// vhid directory, with the stand-in audio chip library of the runnable tree.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/CZantroveHS6533Device.h"
#include "devices/CZantroveMousePadDevice.h"
#include "devsim/Simulator.h"
#include "platform/ui/WindowImplBase.h"

namespace ostrel::test {

class PadPageWindow : public WindowImplBase {
 public:
  HWND CreateShown();
  CControlUI* CreateControl(const char* pstrClass) override;

 protected:
  CDuiString GetSkinFile() override;
  const char* GetWindowClassName() const override { return "PadPageWindow"; }
};

class PadPageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the page of `model` ("mousepad" or "headset") without a device.
  void BuildPage(const std::string& model);
  // Plugs the model in, builds its page, connects its command channel and
  // reads the device as timer 1001 does; the lighting thread is stopped
  // and the simulator's log cleared.
  void Connect(const std::string& model);
  void Pump();
  // The command frames the device received since the last ClearLog.
  std::vector<devsim::Frame> Commands() const;
  void ClearLog();

  devsim::Simulator simulator;
  devsim::SimulatedDevice* device = nullptr;
  PadPageWindow window;
  CZantroveMousePadDevice* page = nullptr;     // the pad page, or the headset page's pad half
  CZantroveHS6533Device* headset = nullptr;    // set for the headset
  std::vector<std::string> messages;
};

}  // namespace ostrel::test
