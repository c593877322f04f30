// The keyboard page in the program's main window, end to end against the
// simulated keyboard: the built skin, the page host's scanner and timers,
// the window's notification routes, the profile files on disk and the
// frames the device receives.
#include <cairo.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "controls/CDeviceKeyButtonUI.h"
#include "devices/CKeySetControlUI.h"
#include "devices/CZantroveKeyboardDevice.h"
#include "devices/FactoryKeyTable.h"
#include "devices/KeyboardProfileRecord.h"
#include "devices/KeyboardSettingControls.h"
#include "devsim/Simulator.h"
#include "lighting/CLightControlUI.h"
#include "lighting/LightEffectCodes.h"
#include "lighting/LightFrame.h"
#include "platform/os/DebugLog.h"
#include "platform/os/KnownFolders.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/CHeadlessBackend.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CRenderEngine.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/CSliderUI.h"
#include "platform/ui/CTabLayoutUI.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/WindowApi.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/JsonFileUtil.h"
#include "shell/CMainWnd.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"
#include "support/WindowStage.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

using namespace std::chrono_literals;
using Frame = devsim::Frame;

// Frames whose byte 3 holds this value are dropped by Commands(), so the checks of command
// sequences are not disturbed by preview frames that keep arriving.
constexpr int kStreamLedFrame = 18;

class KeyboardPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The trailing slash is part of the folder string; TearDown puts an empty override back.
    SetProgramFolderOverride(std::string(OSTREL_KEYBOARD_APP_DIR) + "/");
    ASSERT_TRUE(stage.Begin(std::string(OSTREL_KEYBOARD_APP_DIR) + "/skin", false));
    headless = &stage.Headless();
    // Every debug line is kept for CountLines; the lock guards against lines written from the
    // page's worker while the test reads them.
    SetDebugSink([this](std::string_view line) {
      std::lock_guard<std::mutex> lock(linesMutex);
      lines.emplace_back(line);
    });
  }

  void TearDown() override {
    // The stage is ended with the window's handle while the window still exists, and the sink is
    // cleared because its callback captures this fixture.
    stage.End(window ? window->GetHWND() : nullptr);
    window.reset();
    SetDebugSink({});
    SetProgramFolderOverride("");
  }

  // Keeps pumping the window thread's messages until done() holds or limit passes; callers treat
  // false as a time-out.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    return test::PumpMessagesUntil(done, limit, 2ms);
  }

  // Plugs the keyboard, opens the main window and waits until the page has
  // read the device and loaded its profile. `prepare` may change the
  // device's memory before the page reads it.
  void Connect(const std::function<void()>& prepare = {}) {
    devsim::DeviceOptions options;
    options.usbInterval = 0us;
    // Plugged before the window is created, so prepare can rewrite the device's memory before the
    // page first reads it.
    device = simulator.Plug("keyboard", options);
    ASSERT_NE(device, nullptr);
    if (prepare) prepare();
    window = std::make_unique<CMainWnd>();
    ASSERT_NE(window->Create(nullptr, "Kestrane", 0x96CA0000, 0, 0, 0, 1000, 640), nullptr);
    // Done only when the current page is the keyboard page, its profile is loaded and key 0 has a
    // slot, which needs the key map read from the device.
    ASSERT_TRUE(PumpUntil([&] {
      page = dynamic_cast<CZantroveKeyboardDevice*>(window->CurrentPage());
      return page && page->IsProfileLoaded() && page->Slots().HasSlot(0);
    })) << "the keyboard page did not read the device";
    // The read of the device is followed by the read of its profile record.
    Settle();
  }

  // The page's device work runs on its worker: waits until everything given
  // to it so far has run and its results came back to the window thread.
  void Settle() {
    // Without a page there is no worker to wait for.
    if (!page) return;
    bool done = false;
    // An empty job whose completion sets done: once it has come back through the pump, every job
    // posted before it has come back too.
    page->DeviceWorker().PostJob({}, [&done] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; })) << "the page's device work did not come back";
  }

  // The search is limited to controls under the page.
  CControlUI* Find(const char* name) { return window->GetPaintManager()->FindSubControlByName(page, name); }
  template <class T>
  T* FindAs(const char* name, const char* interfaceName) {
    // nullptr when the control is missing or lacks the interface, so callers can ASSERT on the
    // result.
    CControlUI* control = Find(name);
    return control ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
  }
  // After the notification, posted messages are pumped and the worker is settled, so the profile
  // file and the device already show the change when the caller checks.
  void Notify(CControlUI* control, const char* type, WPARAM wParam = 0) {
    ASSERT_NE(control, nullptr);
    window->GetPaintManager()->SendNotify(control, type, wParam, 0);
    CMessageLoop::Instance().PumpPending();
    Settle();
  }
  void Select(const char* name, bool on) {
    auto* option = FindAs<COptionUI>(name, "Option");
    ASSERT_NE(option, nullptr) << name;
    // Posted messages are pumped and the worker settled right after, as in Notify.
    option->Selected(on, true);
    CMessageLoop::Instance().PumpPending();
    Settle();
  }

  // Through the key panel as a user does it: the key on the key tab, the
  // media category, its third function. The function the key then has.
  KeyAction AssignMediaFunction(int key) {
    // The click opens the key editor only while the key tab is shown.
    Select("key_Op_tab", true);
    Notify(page->KeyButtons()[static_cast<std::size_t>(key)], DUI_MSGTYPE_CLICK);
    CKeySetControlUI* panel = page->KeySetPanel();
    EXPECT_TRUE(panel && panel->IsEditorVisible());
    auto* function = FindAs<CComboUI>(CKeySetControlUI::kFunctionComboName, "Combo");
    auto* media = FindAs<CComboUI>("keyset_media_combo", "Combo");
    if (!function || !media) {
      ADD_FAILURE() << "the key panel's combos are missing";
      return {};
    }
    // The function entry whose user data is "7" is the media category; the matching item is
    // selected with notification.
    for (int i = 0; i < function->GetCount(); ++i)
      if (function->GetItemAt(i)->GetUserData() == "7") function->SelectItem(i, false, true);
    CMessageLoop::Instance().PumpPending();
    media->SelectItem(2, false, true);
    CMessageLoop::Instance().PumpPending();
    Settle();
    // Read from the page's key list after the worker settled, so it is the function the page
    // stored.
    return page->Keys().Entries()[static_cast<std::size_t>(key)].current;
  }

  // Commands the device received since the log was last cleared, without
  // the lighting preview's stream.
  std::vector<Frame> Commands() {
    // Byte 3 of a frame is its command code; the log holds only what came since the last Clear().
    auto frames = device->Log().CommandFrames();
    std::erase_if(frames, [](const Frame& f) { return f[3] == kStreamLedFrame; });
    return frames;
  }
  // Read from disk, so the checks see what was saved, not what the page holds in memory.
  Json::Value Section() { return JsonFileUtil::ReadJson(page->Profile().GetProfilePath())["Device"][0]; }
  std::vector<std::uint8_t> OnboardRecord() {
    const auto memory = device->State().Contents(devsim::MemoryArea::kMemory);
    // The first 46 bytes of device memory, the span that one onboard-record write covers.
    return {memory.begin(), memory.begin() + 46};
  }
  int CountLines(const std::string& text) {
    std::lock_guard<std::mutex> lock(linesMutex);
    int n = 0;
    // Counts whole-line matches only, so a line that merely contains text is not counted.
    for (const std::string& line : lines) n += line == text ? 1 : 0;
    return n;
  }

  devsim::Simulator simulator;
  devsim::SimulatedDevice* device = nullptr;
  test::WindowStage stage;
  CHeadlessBackend* headless = nullptr;
  std::unique_ptr<CMainWnd> window;
  CZantroveKeyboardDevice* page = nullptr;
  std::mutex linesMutex;
  std::vector<std::string> lines;
};

// For every key with a slot, the device's 3-byte key-map entry at slot*3 must equal the factory
// function and its LED must be attributes[slot], logged exactly once as "key,led"; a key without a
// slot maps to LED 0xFF.
TEST_F(KeyboardPageTest, ConnectingReadsTheKeyMapAndAttributesAndFindsTheSlots) {
  Connect();
  const auto keyMap = device->State().Contents(devsim::MemoryArea::kKeyMap);
  const auto attributes = device->State().Contents(devsim::MemoryArea::kKeyAttributes);
  int withSlot = 0;
  for (int key = 0; key < kKeyboardKeyCount; ++key) {
    SCOPED_TRACE("key " + std::to_string(key));
    // at() throws when the page has no entry for a key, which fails the test.
    const int led = page->KeyLedMap().at(static_cast<int>(key));
    if (!page->Slots().HasSlot(key)) {
      EXPECT_EQ(led, 0xFF);
      continue;
    }
    ++withSlot;
    const auto slot = static_cast<std::size_t>(page->Slots().Slot(key));
    const KeyAction factory = KeyboardFactoryKeyTable[key];
    EXPECT_EQ(keyMap[slot * 3], factory.type);
    EXPECT_EQ(keyMap[slot * 3 + 1], factory.p1);
    EXPECT_EQ(keyMap[slot * 3 + 2], factory.p2);
    EXPECT_EQ(led, attributes[slot]);
    EXPECT_EQ(CountLines(std::to_string(key) + "," + std::to_string(led)), 1);
  }
  // The simulated keyboard carries every factory function (the two empty
  // keys in slots of their own).
  EXPECT_EQ(withSlot, static_cast<int>(kKeyboardKeyCount));
  // Keys 16 and 104 must each get a slot of their own.
  EXPECT_NE(page->Slots().Slot(16), page->Slots().Slot(104));

  // The key buttons are the layout's, named by their factory function.
  ASSERT_EQ(page->KeyButtons().size(), static_cast<std::size_t>(kKeyboardKeyCount));
  for (int key = 0; key < kKeyboardKeyCount; ++key) ASSERT_NE(page->KeyButtons()[key], nullptr) << key;
  // Key 0 is named after the text keyboard_key_Esc.
  EXPECT_EQ(page->KeyButtons()[0]->GetUserToolTipTitle().str(),
            CResourceManager::GetInstance()->GetText("keyboard_key_Esc").str());
  // The key-set image stays hidden while the key keeps its factory function; a changed key shows
  // it.
  EXPECT_TRUE(page->KeyButtons()[0]->IsKeySetImageHidden());
  EXPECT_EQ(page->Keys().Size(), static_cast<std::size_t>(kKeyboardKeyCount));
}

// The picture: every key the model has lies on the keyboard's plate, none
// covers another, and a click on a key's middle selects that key. With
// OSTREL_KEYBOARD_PICTURE set to a folder the page is saved there as PNG,
// once per function tab.
// The device reports key presses by its own key slots: the reactive effect
// lights the key the page learnt for that slot, not the key of the same
// number.
TEST_F(KeyboardPageTest, AKeyPressReportedByItsSlotLightsTheKeyOfThatSlot) {
  // The firmware keeps keys 1 and 2 in each other's slots.
  constexpr int key = 1;
  constexpr int slot = 2;
  Connect([&] {
    std::vector<std::uint8_t> keyMap = device->State().Contents(devsim::MemoryArea::kKeyMap);
    std::vector<std::uint8_t> attributes = device->State().Contents(devsim::MemoryArea::kKeyAttributes);
    // Exchanges the 3-byte key-map entries and the attributes of slots 1 and 2, so key 1's factory
    // function lies in slot 2.
    std::swap_ranges(keyMap.begin() + key * 3, keyMap.begin() + key * 3 + 3, keyMap.begin() + slot * 3);
    std::swap(attributes[key], attributes[slot]);
    ASSERT_TRUE(device->State().Write(devsim::MemoryArea::kKeyMap, 0, keyMap));
    ASSERT_TRUE(device->State().Write(devsim::MemoryArea::kKeyAttributes, 0, attributes));
  });
  ASSERT_TRUE(page->Slots().HasSlot(key));
  ASSERT_EQ(page->Slots().Slot(key), slot);

  LightSetting reactive = page->MainLightSetting();
  // Effect 7, the reactive effect named in the comment above.
  reactive.selectItem = 7;
  page->CommitLightSetting(LightZone::kMain, reactive);
  Settle();
  // The thread would fade the reaction; the effect state is read as it is.
  page->StopLightingThreads();
  KeyboardLightAnimator* animator = page->KeyboardAnimator();
  ASSERT_NE(animator, nullptr);
  // The usage carries the slot in its low byte, 0x0500 + 2 = 0x0502; the page must turn slot 2
  // back into key 1.
  page->OnNotificationUsage(static_cast<std::uint16_t>(0x0500 + slot));
  EXPECT_NE(animator->Effects().reactive[static_cast<std::size_t>(key)], 0) << "key " << key << " slot " << slot;
  EXPECT_EQ(animator->Effects().reactive[static_cast<std::size_t>(slot)], 0) << "key " << slot;
}

TEST_F(KeyboardPageTest, TheKeysLieOnThePlateAndAClickSelectsTheKeyUnderThePointer) {
  Connect();
  // Rendering lays the page out, so the positions read below are valid.
  ASSERT_NE(window->GetPaintManager()->RenderToImage(), nullptr);
  CControlUI* plate = Find("keyboard_device_key_light_0");
  ASSERT_NE(plate, nullptr);
  // Every visible key must lie within this plate's rectangle.
  const RECT board = plate->GetPos();
  std::vector<RECT> shown;
  for (CDeviceKeyButtonUI* key : page->KeyButtons()) {
    if (!key->IsVisible()) continue;
    const RECT r = key->GetPos();
    SCOPED_TRACE(key->GetName().str());
    EXPECT_TRUE(r.left >= board.left && r.right <= board.right && r.top >= board.top &&
                r.bottom <= board.bottom);
    EXPECT_GT(r.right - r.left, 0);
    // Strict comparisons, so keys whose edges touch do not count as overlapping.
    for (const RECT& other : shown)
      EXPECT_FALSE(r.left < other.right && other.left < r.right && r.top < other.bottom &&
                   other.top < r.bottom);
    shown.push_back(r);
  }
  // 104 keys, the media and the macro keys.
  EXPECT_EQ(shown.size(), 113u);

  Select("key_Op_tab", true);
  const RECT a = page->KeyButtons()[64]->GetPos();
  // A click at the centre of key 64's rectangle.
  headless->Click(window->GetHWND(), (a.left + a.right) / 2, (a.top + a.bottom) / 2);
  ASSERT_TRUE(PumpUntil([&] { return page->GetSelectedKey() == 64; }, 2s));
  EXPECT_TRUE(page->KeySetPanel()->IsEditorVisible());

  // Optional export: for each of three languages the texts are reloaded, and each function tab is
  // saved as folder/tab_language.png.
  if (const char* folder = std::getenv("OSTREL_KEYBOARD_PICTURE")) {
    for (const char* language : {"cn", "en", "th"}) {
      CResourceManager::GetInstance()->LoadLanguage((std::string("lan_") + language + ".xml").c_str());
      CResourceManager::GetInstance()->ReloadText();
      for (const char* tab : {"deng_Op_tab", "key_Op_tab", "system_Op_tab"}) {
        Select(tab, true);
        window->GetPaintManager()->RenderToImage();
        const std::string path = std::string(folder) + "/" + tab + "_" + language + ".png";
        EXPECT_TRUE(window->GetPaintManager()->SaveImage(path.c_str()));
      }
    }
  }
}

TEST_F(KeyboardPageTest, AKeyChangedInThePanelIsStoredInTheProfileAndWrittenToTheDevice) {
  Connect();
  constexpr int kKey = 43;  // Q
  const KeyAction chosen = AssignMediaFunction(kKey);
  // 0x30 is the type the media function is expected to get.
  ASSERT_EQ(chosen.type, 0x30) << "the media function was not stored";
  EXPECT_FALSE(page->KeyButtons()[kKey]->IsKeySetImageHidden());

  device->Log().Clear();
  const auto before = device->State().Contents(devsim::MemoryArea::kKeyMap);
  // The log was cleared first, so Commands() below holds only the save's frames.
  Notify(Find(CKeySetControlUI::kSaveToDeviceButtonName), DUI_MSGTYPE_CLICK);

  // The profile file holds the key.
  const Json::Value keyList = Section()["KeyList"];
  // The file stores the action as one packed integer.
  EXPECT_EQ(keyList[kKey]["Assignment"].asInt(), static_cast<int>(chosen.Packed()));
  // A fresh profile object reading the same file must give the same action back.
  CKeyboardProfiledata reread;
  reread.SetDefaultPath(page->DefaultProfilePath());
  reread.LoadProfile(page->Profile().GetProfilePath());
  EXPECT_EQ(reread.ReadKeyList()[kKey].current, chosen);

  // ReadDeviceInfo, BeginConfig, the key table in 56-byte frames, EndConfig.
  auto expected = before;
  const auto slot = static_cast<std::size_t>(page->Slots().Slot(kKey));
  // Only the three bytes of Q's slot may change in the device's table.
  expected[slot * 3] = chosen.type, expected[slot * 3 + 1] = chosen.p1, expected[slot * 3 + 2] = chosen.p2;
  EXPECT_EQ(device->State().Contents(devsim::MemoryArea::kKeyMap), expected);
  const auto frames = Commands();
  // Ceiling division into 56-byte frames: a 57-byte table takes (57 + 55) / 56 = 2 frames.
  const std::size_t writes = (expected.size() + 55) / 56;
  ASSERT_EQ(frames.size(), 3 + writes);
  // Codes 3, 1, 9 and 2 are, in order, ReadDeviceInfo, BeginConfig, each table write and
  // EndConfig.
  EXPECT_EQ(frames[0][3], 3);
  EXPECT_EQ(frames[1][3], 1);
  std::vector<std::uint8_t> written;
  for (std::size_t i = 0; i < writes; ++i) {
    const Frame& f = frames[2 + i];
    EXPECT_EQ(f[3], 9);
    // Bytes 5 and 6 hold the write offset, low byte first; byte 4 is the payload length and the
    // payload starts at byte 8.
    EXPECT_EQ(f[5] | (f[6] << 8), static_cast<int>(i * 56));
    // Joining the payloads must rebuild the whole table, so the last frame carries only the
    // remainder.
    written.insert(written.end(), f.begin() + 8, f.begin() + 8 + f[4]);
  }
  EXPECT_EQ(written, expected);
  EXPECT_EQ(frames.back()[3], 2);
}

// Q's factory function is overwritten before the page reads the table, so the page finds no slot
// for key 43 and a save must change the profile only.
TEST_F(KeyboardPageTest, AKeyTheDeviceTableLacksHasNoSlotAndKeepsItsFunctionInTheProfileOnly) {
  // Before the page reads it, the device's table loses Q's factory function.
  devsim::DeviceOptions options;
  options.usbInterval = 0us;
  device = simulator.Plug("keyboard", options);
  ASSERT_NE(device, nullptr);
  const auto factoryTable = device->State().Contents(devsim::MemoryArea::kKeyMap);
  std::size_t qSlot = 0;
  // Finds the first slot whose entry has type 0x20 and third byte 0x14, Q's factory function; the
  // loop stops at the end of the table if there is none.
  while (qSlot * 3 + 2 < factoryTable.size() &&
         !(factoryTable[qSlot * 3] == 0x20 && factoryTable[qSlot * 3 + 2] == 0x14))
    ++qSlot;
  // A function of the same type but another code, so no slot keeps Q's entry.
  const std::uint8_t foreign[] = {0x20, 0x00, 0x99};
  ASSERT_TRUE(device->State().Write(devsim::MemoryArea::kKeyMap, qSlot * 3, foreign));
  window = std::make_unique<CMainWnd>();
  ASSERT_NE(window->Create(nullptr, "Kestrane", 0x96CA0000, 0, 0, 0, 1000, 640), nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    page = dynamic_cast<CZantroveKeyboardDevice*>(window->CurrentPage());
    return page && page->IsProfileLoaded() && page->Slots().HasSlot(0);
  }));
  EXPECT_FALSE(page->Slots().HasSlot(43));
  EXPECT_EQ(page->KeyLedMap().at(43), 0xFF);

  const KeyAction chosen = AssignMediaFunction(43);
  ASSERT_EQ(chosen.type, 0x30);
  const auto before = device->State().Contents(devsim::MemoryArea::kKeyMap);
  Notify(Find(CKeySetControlUI::kSaveToDeviceButtonName), DUI_MSGTYPE_CLICK);
  EXPECT_EQ(Section()["KeyList"][43]["Assignment"].asInt(), static_cast<int>(chosen.Packed()));
  // The device's table is left exactly as it was.
  EXPECT_EQ(device->State().Contents(devsim::MemoryArea::kKeyMap), before);
}

// A default profile that cannot be read must leave the user's profile and settings untouched; once
// it can be read, the polling rate returns to option 0.
TEST_F(KeyboardPageTest, RestoringTheDefaultsRewritesTheProfileButNeverWithNothing) {
  Connect();
  Select("polling_rate_option_2", true);
  ASSERT_EQ(Section()["SystemStages"]["PollingRate"].asInt(), 2);

  // Without a readable default profile the user's profile stays as it is.
  const std::string before = test::ReadFileBytes(page->Profile().GetProfilePath());
  // A program folder that does not exist, so no default profile can be read.
  SetProgramFolderOverride((test::TestRoot() / "no-program").string() + "/");
  page->LoadDefaultProfile();
  EXPECT_EQ(test::ReadFileBytes(page->Profile().GetProfilePath()), before);
  EXPECT_EQ(page->getKeyboardSettings().pollingRate, 2);

  SetProgramFolderOverride(std::string(OSTREL_KEYBOARD_APP_DIR) + "/");
  page->LoadDefaultProfile();
  EXPECT_EQ(Section()["SystemStages"]["PollingRate"].asInt(), 0);
  EXPECT_TRUE(FindAs<COptionUI>("polling_rate_option_0", "Option")->IsSelected());
  EXPECT_EQ(page->Keys().Size(), static_cast<std::size_t>(kKeyboardKeyCount));
}

// One option control: whether it ends selected, the SystemStages key and value expected in the
// profile, and the byte of the onboard record that must then hold that value.
struct OptionCase {
  const char* name;
  const char* control;
  bool selected;
  const char* profileKey;  // of "SystemStages"
  int profileValue;
  int recordOffset;  // -1: the onboard record is not written
  // Names the case in failure messages.
  friend void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }
};

class KeyboardOptions : public KeyboardPageTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(KeyboardOptions, ReachTheDeviceAndTheProfileFile) {
  Connect();
  const OptionCase& c = GetParam();
  // A case that clears an option first selects it, so the clearing below is a change.
  if (!c.selected) Select(c.control, true);
  device->Log().Clear();
  const auto recordBefore = OnboardRecord();
  Select(c.control, c.selected);

  EXPECT_EQ(Section()["SystemStages"][c.profileKey].asInt(), c.profileValue);
  // The page's settings and the profile's system settings must agree after the change.
  EXPECT_EQ(page->getKeyboardSettings(), page->Profile().GetSystemSettings());
  const auto frames = Commands();
  // An option with no record byte must send no command and leave the onboard record alone.
  if (c.recordOffset < 0) {
    EXPECT_TRUE(frames.empty()) << "the repeat settings stay in the profile";
    EXPECT_EQ(OnboardRecord(), recordBefore);
    return;
  }
  // BeginConfig, WriteMemory of 46 bytes at 0, EndConfig.
  ASSERT_EQ(frames.size(), 3u);
  // Codes 1, 6 and 2 are BeginConfig, WriteMemory and EndConfig; byte 4 is the length and bytes 5
  // and 6 the offset.
  EXPECT_EQ(frames[0][3], 1);
  EXPECT_EQ(frames[1][3], 6);
  EXPECT_EQ(frames[1][4], 46);
  EXPECT_EQ(frames[1][5] | (frames[1][6] << 8), 0);
  EXPECT_EQ(frames[2][3], 2);
  EXPECT_EQ(OnboardRecord()[static_cast<std::size_t>(c.recordOffset)], c.profileValue);
}

// For example PollingRate selects option 2, so the profile holds 2 and record byte 22 holds 2; the
// test names are the case names.
INSTANTIATE_TEST_SUITE_P(
    Options, KeyboardOptions,
    ::testing::Values(OptionCase{"PollingRate", "polling_rate_option_2", true, "PollingRate", 2, 22},
                      OptionCase{"ScanDelay", "delay_rate_option_3", true, "ScanDelay", 3, 25},
                      OptionCase{"WinLockOn", "winlockflag_option", true, "WinFlag", 1, 21},
                      OptionCase{"WinLockOff", "winlockflag_option", false, "WinFlag", 0, 21},
                      OptionCase{"WFlag", "wflag_option", true, "WFlag", 1, 19},
                      OptionCase{"SixKey", "6flag_option", true, "Key6Flag", 1, 20},
                      OptionCase{"RepeatDelay", "repeat_delay_check_2", true, "RepeatDelay", 2, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A repeat-rate change reaches the profile but sends no command; the delay label shows its time;
// the reset button empties the test field.
TEST_F(KeyboardPageTest, RepeatRateAndDelayLabelAndTestField) {
  Connect();
  device->Log().Clear();
  auto* slider = FindAs<CSliderUI>(KeyboardSettingControls::kRepeatRateName, "Slider");
  ASSERT_NE(slider, nullptr);
  slider->SetValue(7);
  Notify(slider, DUI_MSGTYPE_VALUECHANGED);
  EXPECT_EQ(Section()["SystemStages"]["Repeat"].asInt(), 7);
  EXPECT_TRUE(Commands().empty());

  // Option 2 shows (2 + 1) * 250 = 750 ms, by the formula of the language-switch test.
  Select("repeat_delay_check_2", true);
  CControlUI* label = Find(KeyboardSettingControls::kRepeatDelayLabelName);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText().str(),
            CResourceManager::GetInstance()->GetText("Repeat_Delay_Time").str() + "750ms");

  CControlUI* field = Find(KeyboardSettingControls::kRepeatTestName);
  ASSERT_NE(field, nullptr);
  field->SetText("aaaa");
  Notify(Find(KeyboardSettingControls::kResetRepeatName), DUI_MSGTYPE_CLICK);
  EXPECT_TRUE(field->GetText().IsEmpty());
}

// Switching between languages 1 and 2 must rebuild the texts the page composed, the delay label
// and the key tooltips.
TEST_F(KeyboardPageTest, TextsThePageComposesFollowALanguageSwitch) {
  Connect();
  CControlUI* label = Find(KeyboardSettingControls::kRepeatDelayLabelName);
  ASSERT_NE(label, nullptr);
  const std::string before = label->GetText().str();
  const std::string title = page->KeyButtons()[0]->GetUserToolTipText().str();
  window->SetLanguage(window->LanguageIndex() == 1 ? 2 : 1);
  const std::string translated = CResourceManager::GetInstance()->GetText("Repeat_Delay_Time").str();
  // rfind at position 0 checks whether before starts with the new translation; it must not, or the
  // switch changed nothing.
  ASSERT_NE(before.rfind(translated, 0), 0u) << "the switch did not change the language";
  // Option 0 gives 250 ms; ClampOption keeps an out-of-range stored value inside the options.
  const int delay = (KeyboardSettingControls::ClampOption(page->getKeyboardSettings().repeatDelay) + 1) * 250;
  EXPECT_EQ(label->GetText().str(), translated + std::to_string(delay) + "ms");
  EXPECT_NE(page->KeyButtons()[0]->GetUserToolTipText().str(), title);
}

// Stored values outside their groups (polling 4, scan delay 300, repeat delay 9) select option 0
// and are written as 0 to the record, while winFlag 256, being nonzero, reads as locked and is
// written as 1.
TEST_F(KeyboardPageTest, OptionsFromTheProfileOutsideTheirGroupsShowOptionZero) {
  Connect();
  KeyboardSystemSettings settings = page->getKeyboardSettings();
  settings.pollingRate = 4;
  settings.scanDelay = 300;
  settings.repeatDelay = 9;
  settings.winFlag = 256;
  page->setKeyboardSettings(settings);
  for (const char* name : {"polling_rate_option_0", "delay_rate_option_0", "repeat_delay_check_0"})
    EXPECT_TRUE(FindAs<COptionUI>(name, "Option")->IsSelected()) << name;
  EXPECT_FALSE(FindAs<COptionUI>("polling_rate_option_1", "Option")->IsSelected());
  EXPECT_TRUE(page->winLock());
  device->Log().Clear();
  // 1 is the success result of writing record 0.
  ASSERT_EQ(page->WriteProfileRecord(0), 1);
  Settle();
  const auto record = OnboardRecord();
  EXPECT_EQ(record[22], 0);
  EXPECT_EQ(record[25], 0);
  EXPECT_EQ(record[21], 1);
}

// The lighting panel of the real page: each zone's change reaches its own
// record in the profile file and its own bytes of the onboard record.
// The logo's 15 and the St strip's 6 light buttons show their zones'
// preview; they lie outside the key panel, so a key selection never takes
// them.
TEST_F(KeyboardPageTest, TheLogoAndStLightsShowTheirZonesPreview) {
  // The logo and St zones are given static colours through the profile; their buttons must then
  // take exactly those colours.
  Connect();
  LightSetting logo = page->LightSettingOfZone(1);
  logo.logoSelectItem = 4;  // static
  logo.logoLight = 4;
  logo.logoMultiColor = 0;
  logo.logoRed = 10, logo.logoGreen = 20, logo.logoBlue = 30;
  logo.rgbDengOffOn = 0;
  LightSetting strip = page->LightSettingOfZone(2);
  strip.stSelectItem = 4;
  strip.stLight = 4;
  strip.stMultiColor = 0;
  strip.stRed = 40, strip.stGreen = 50, strip.stBlue = 60;
  page->Profile().WriteLogoLightSetting(logo);
  page->Profile().WriteStLightSetting(strip);
  page->ApplyProfileLighting();

  struct Zone {
    const char* prefix;
    int count;
    LedColour colour;
  } zones[] = {{"logo_light_", 15, {10, 20, 30, 0}}, {"st_light_", 6, {40, 50, 60, 0}}};
  for (const Zone& zone : zones) {
    SCOPED_TRACE(zone.prefix);
    std::vector<CDeviceKeyButtonUI*> lights;
    for (int i = 0; i < zone.count; ++i) {
      auto* light = FindAs<CDeviceKeyButtonUI>((zone.prefix + std::to_string(i)).c_str(), "DeviceKeyButton");
      ASSERT_NE(light, nullptr) << i;
      // The lights must not lie inside the key selection panel.
      EXPECT_NE(light->GetParent(), page->GetSelectPanel()) << i;
      lights.push_back(light);
    }
    // The colour is compared in the buttons' packed form.
    const DWORD expected = LightFrame::PackButtonColour(zone.colour);
    EXPECT_TRUE(PumpUntil([&] {
      return std::all_of(lights.begin(), lights.end(),
                         [&](CDeviceKeyButtonUI* light) { return light->GetLightColor() == expected; });
    })) << "the zone's lights did not take its colour";
  }
}

// The preview shows each LED's own colour: a green key is drawn green, a
// blue one blue, a yellow one yellow, on the keys as on the logo's lights.
TEST_F(KeyboardPageTest, ThePreviewDrawsEachLedInItsOwnColour) {
  Connect();
  Select("deng_Op_tab", true);
  struct Case {
    const char* name;
    std::uint8_t red, green, blue;
  } cases[] = {{"green", 0, 255, 0}, {"blue", 0, 0, 255}, {"yellow", 255, 255, 0}, {"red", 255, 0, 0}};
  // A pixel shows the colour when the colour's channels stand clearly above
  // the others and, for a mixed colour, near each other.
  auto shows = [](DWORD px, const Case& c) {
    const int channel[3] = {static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF),
                            static_cast<int>(px & 0xFF)};
    const bool on[3] = {c.red != 0, c.green != 0, c.blue != 0};
    // lowestOn starts at 255 and highestOff at 0, so the first channel seen sets each.
    int lowestOn = 255, highestOff = 0, highestOn = 0;
    for (int i = 0; i < 3; ++i) {
      if (on[i]) lowestOn = std::min(lowestOn, channel[i]), highestOn = std::max(highestOn, channel[i]);
      else highestOff = std::max(highestOff, channel[i]);
    }
    return lowestOn > highestOff + 60 && highestOn - lowestOn < 40;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LightSetting light = page->LightSettingOfZone(0);
    // The code for the common static effect, taken from LightEffectCodes with 1 as its first
    // argument.
    light.selectItem = static_cast<std::uint8_t>(LightEffectCodes::CodeForCommonEffect(1, CommonEffect::kStatic));
    light.light = 4;
    light.multiColor = 0;
    light.red = c.red, light.green = c.green, light.blue = c.blue;
    LightSetting logo = page->LightSettingOfZone(1);
    logo.logoSelectItem = 4;  // static
    logo.logoLight = 4;
    logo.logoMultiColor = 0;
    logo.logoRed = c.red, logo.logoGreen = c.green, logo.logoBlue = c.blue;
    logo.rgbDengOffOn = 0;
    page->Profile().WriteLightSetting(light);
    page->Profile().WriteLogoLightSetting(logo);
    page->ApplyProfileLighting();

    std::vector<CDeviceKeyButtonUI*> lights;
    for (CDeviceKeyButtonUI* key : page->KeyButtons())
      if (key && key->IsVisible()) lights.push_back(key);
    // The logo's 15 lights join the visible keys; a light that is missing stays null and fails the
    // all_of check below.
    for (int i = 0; i < 15; ++i)
      lights.push_back(FindAs<CDeviceKeyButtonUI>(("logo_light_" + std::to_string(i)).c_str(), "DeviceKeyButton"));
    ASSERT_TRUE(PumpUntil([&] {
      return std::all_of(lights.begin(), lights.end(), [&](CDeviceKeyButtonUI* b) {
        // A light must have its tint on and show the packed colour of the case.
        return b && b->IsLightTintOn() && b->GetLightColor() == LightFrame::PackButtonColour({c.red, c.green, c.blue, 0});
      });
    })) << "the lights did not take the colour";
    window->GetPaintManager()->RenderToImage();
    for (CDeviceKeyButtonUI* b : lights) {
      const RECT r = b->GetPos();
      int coloured = 0, total = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x, ++total) coloured += shows(window->GetPaintManager()->GetPixel(x, y), c);
      // More than one pixel in 25 must show the colour; a 40 by 40 key needs more than 64 of its
      // 1600 pixels.
      EXPECT_GT(coloured * 25, total) << b->GetName().str() << ": " << coloured << " of " << total;
    }
  }
}

// The paint caches change no pixel: the whole window at DPI 96 and 144,
// and the window after animated frames painted only where they changed, are
// the same as the whole window painted without the caches.
TEST_F(KeyboardPageTest, ThePaintCachesChangeNoPixel) {
  Connect();
  Select("deng_Op_tab", true);
  CPaintManagerUI* pm = window->GetPaintManager();
  // Copies the frame row by row through the stride into a tight buffer of 4-byte pixels; the flush
  // comes before the data is read.
  auto pixels = [&] {
    cairo_surface_t* frame = pm->GetFrame();
    cairo_surface_flush(frame);
    const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    const unsigned char* data = cairo_image_surface_get_data(frame);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) std::memcpy(&out[static_cast<std::size_t>(y) * w], data + y * stride, w * 4u);
    return out;
  };
  auto differing = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // -1 when the sizes differ, so a frame of another size can never count as matching.
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  };
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    // Each DPI is checked with the caches on, then off.
    CPaintManagerUI::SetAllDPI(dpi);
    CRenderEngine::SetPaintCaches(true);
    pm->RenderToImage();
    const std::vector<std::uint32_t> cached = pixels();
    CRenderEngine::SetPaintCaches(false);
    pm->RenderToImage();
    EXPECT_EQ(differing(cached, pixels()), 0) << "a whole frame";

    CRenderEngine::SetPaintCaches(true);
    pm->RenderToImage();
    // Six frames 60 ms apart; each must mark some region as dirty, and Paint() draws over the
    // cached frame before the result is compared with a full render without caches.
    for (int frame = 0; frame < 6; ++frame) {
      std::this_thread::sleep_for(60ms);
      page->PushLightFrame();
      page->PushLightFrameZone2();
      page->PushLightFrameZone3();
      ASSERT_FALSE(pm->GetDirtyRects().empty()) << "the wave changed no key";
      pm->Paint();
    }
    const std::vector<std::uint32_t> painted = pixels();
    CRenderEngine::SetPaintCaches(false);
    pm->RenderToImage();
    EXPECT_EQ(differing(painted, pixels()), 0) << "animated frames painted where they changed";
  }
  // The caches are turned back on, so the tests that follow in this process run with them on.
  CRenderEngine::SetPaintCaches(true);
}

// The lighting tab shows the three zones side by side: every column, and
// every row inside it, lies within the panel, none cut at its right edge
// nor at its bottom, "Sync all devices" included.
TEST_F(KeyboardPageTest, TheLightingPanelsThreeZonesFitSideBySide) {
  Connect();
  // Sync is allowed, so the "Sync all devices" control is laid out too.
  page->LightPanel()->SetSyncAllowed(true);
  page->LightPanel()->SelectEffect(LightZone::kMain, 4);
  Select("deng_Op_tab", true);
  window->GetPaintManager()->RenderToImage();
  ASSERT_TRUE(Find("deng_same_mode")->IsVisible());
  CControlUI* panel = Find("LightControlItem");
  ASSERT_NE(panel, nullptr);
  const RECT area = panel->GetPos();
  // Each visible control must lie inside its parent's rectangle; hidden controls are skipped
  // together with their children.
  std::function<void(CControlUI*, const RECT&)> inside = [&](CControlUI* control, const RECT& bounds) {
    if (!control->IsVisible()) return;
    const RECT r = control->GetPos();
    SCOPED_TRACE(control->GetName().str());
    EXPECT_GE(r.left, bounds.left);
    EXPECT_LE(r.right, bounds.right);
    EXPECT_GE(r.top, bounds.top);
    EXPECT_LE(r.bottom, bounds.bottom);
    // A combo's rows live in its drop-down, not in the panel.
    if (control->GetInterface("Combo")) return;
    if (auto* container = static_cast<CContainerUI*>(control->GetInterface("Container")))
      for (int i = 0; i < container->GetCount(); ++i) inside(container->GetItemAt(i), r);
  };
  int columns = 0;
  for (const char* zone : {"light_zone_layout", "LightTab1_light_zone_layout", "LightTab2_light_zone_layout"}) {
    CControlUI* column = Find(zone);
    ASSERT_NE(column, nullptr) << zone;
    EXPECT_TRUE(column->IsVisible()) << zone;
    inside(column, area);
    // A column counts only when it has a positive width.
    columns += column->GetPos().right > column->GetPos().left;
  }
  EXPECT_EQ(columns, 3);
}

TEST_F(KeyboardPageTest, LightingPanelChangesOfEachZoneAreSavedAndWrittenToTheKeyboard) {
  Connect();
  CLightControlUI* panel = page->LightPanel();
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* combo;
    int effect;
    const char* profileKey;
    std::size_t recordByte;
  } cases[] = {
      {"light_combo_modeSelect", 3, "LightInfo", KeyboardProfileRecord::kMainZone},
      {"LightTab1_light_combo_modeSelect", 2, "LogoLightInfo", KeyboardProfileRecord::kLogoZone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo);
    CControlUI* control = window->GetPaintManager()->FindSubControlByName(panel, c.combo);
    ASSERT_NE(control, nullptr);
    auto* combo = static_cast<CComboUI*>(control->GetInterface("Combo"));
    ASSERT_GT(combo->GetCount(), c.effect);
    // The notification is sent separately through Notify, so the page's work is settled before the
    // checks.
    combo->SelectItem(c.effect, false, false);
    Notify(combo, "itemselect");
    // Each zone writes its own profile record and its own byte of the onboard record.
    EXPECT_EQ(Section()[c.profileKey]["SelectItem"].asInt(), c.effect);
    EXPECT_EQ(OnboardRecord()[c.recordByte], c.effect);
  }
  // The logo change left the main zone as it was.
  EXPECT_EQ(Section()["LightInfo"]["SelectItem"].asInt(), 3);
  EXPECT_EQ(OnboardRecord()[KeyboardProfileRecord::kMainZone], 3);
}

TEST_F(KeyboardPageTest, AZoneSpeedOfOneIsStoredAsThreeAndReadBackAsOne) {
  Connect();
  // Speed in byte 2 of the record (the third of the first word).
  page->SetLightSetting(0x00010206u, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(page->Profile().GetLightSetting().speed, 1);
  ASSERT_EQ(page->WriteProfileRecord(0), 1);
  Settle();
  EXPECT_EQ(OnboardRecord()[1], 6);
  EXPECT_EQ(OnboardRecord()[3], 3);

  // The device's own record replaces the page's zones.
  const std::uint8_t record[] = {0, 5, 2, 1};
  ASSERT_TRUE(device->State().Write(devsim::MemoryArea::kMemory, 0, record));
  page->ReadCurrentProfile();
  Settle();
  EXPECT_EQ(page->MainLightSetting().selectItem, 5);
  EXPECT_EQ(page->MainLightSetting().light, 2);
  EXPECT_EQ(page->MainLightSetting().speed, 3);
}

// Fn is disabled on the key tab and left so on the system tab, and enabled on the lighting tab,
// while another key (110) stays enabled on the key tab.
TEST_F(KeyboardPageTest, FnCanBeChosenOnTheLightingTabButNotOnTheKeyTab) {
  Connect();
  CDeviceKeyButtonUI* fn = page->KeyButtons()[CZantroveKeyboardDevice::kFnKey];
  auto* keyTabs = FindAs<CTabLayoutUI>("device_key_function_switch", "TabLayout");
  ASSERT_NE(keyTabs, nullptr);

  Select("key_Op_tab", true);
  EXPECT_EQ(page->GetFunctionTab(), 2);
  EXPECT_EQ(keyTabs->GetCurSel(), 1);
  EXPECT_FALSE(fn->IsEnabled());
  EXPECT_TRUE(page->KeyButtons()[110]->IsEnabled());

  Select("system_Op_tab", true);
  EXPECT_FALSE(fn->IsEnabled()) << "other tabs leave the key as it was";
  EXPECT_EQ(FindAs<CTabLayoutUI>("device_function_switch", "TabLayout")->GetCurSel(), 3);

  Select("deng_Op_tab", true);
  EXPECT_EQ(page->GetFunctionTab(), 1);
  EXPECT_EQ(keyTabs->GetCurSel(), 0);
  EXPECT_TRUE(fn->IsEnabled());
}

TEST_F(KeyboardPageTest, TheReloadFlagMakesTheNextProfileReadLoadTheFileAgain) {
  Connect();
  const std::string path = page->Profile().GetProfilePath();
  // Writes a polling rate straight into the profile file, past the page.
  auto changeFile = [&](int polling) {
    Json::Value file = JsonFileUtil::ReadJson(path);
    file["Device"][0]["SystemStages"]["PollingRate"] = polling;
    ASSERT_TRUE(JsonFileUtil::WriteJson(path, file));
  };
  const int shown = page->getKeyboardSettings().pollingRate;

  // Without the flag a profile read takes only the device's record.
  changeFile(shown == 3 ? 1 : 3);
  page->ReadCurrentProfile();
  Settle();
  EXPECT_EQ(page->getKeyboardSettings().pollingRate, shown);

  // The device asks for the reload; the re-read follows on its timer.
  changeFile(2);
  // The notification only sets the flag; the re-read of the file follows on the page's timer.
  page->OnNotificationUsage(0x0402);
  EXPECT_TRUE(page->IsProfileReloadPending());
  ASSERT_TRUE(PumpUntil([&] { return !page->IsProfileReloadPending(); }, 3s));
  EXPECT_EQ(page->getKeyboardSettings().pollingRate, 2);
  EXPECT_TRUE(FindAs<COptionUI>("polling_rate_option_2", "Option")->IsSelected());
}

// A refused read or write of the onboard record is logged with the
// device's answer, the read as the write.
TEST_F(KeyboardPageTest, FailedRecordReadsAndWritesAreLogged) {
  // The device answers command 5 (the record read) and then command 6 (the record write) with
  // status 0xFF; each failure must be logged once with -102.
  Connect();
  struct Case {
    std::uint8_t command;
    std::function<void()> act;
    const char* line;
  };
  const Case cases[] = {
      {5, [&] { page->ReadCurrentProfile(); }, "keyboard: reading the current profile failed (-102)"},
      {6, [&] { page->WriteProfileRecord(0); }, "keyboard: profile record 0 not written (-102)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    devsim::FaultSettings faults;
    faults.statusError = 0xFF;
    faults.statusErrorCommand = c.command;
    device->SetFaults(faults);
    c.act();
    Settle();
    // Cleared after each case, so the next case starts with a healthy device.
    device->ClearFaults();
    EXPECT_EQ(CountLines(c.line), 1);
  }
}

TEST_F(KeyboardPageTest, AnotherProfileChosenInTheProfilePanelShowsAndReachesTheDevice) {
  Connect();
  Select("polling_rate_option_2", true);
  const std::string first = page->Profile().GetProfilePath();
  device->Log().Clear();
  // A new profile is made from the defaults and becomes the page's.
  Notify(Find("device_add_btn"), DUI_MSGTYPE_CLICK);
  ASSERT_NE(page->Profile().GetProfilePath(), first);
  EXPECT_EQ(page->getKeyboardSettings().pollingRate, 0);
  EXPECT_TRUE(FindAs<COptionUI>("polling_rate_option_0", "Option")->IsSelected());
  EXPECT_FALSE(FindAs<COptionUI>("polling_rate_option_2", "Option")->IsSelected());
  EXPECT_EQ(OnboardRecord()[22], 0);
  // The first profile kept its own value.
  EXPECT_EQ(JsonFileUtil::ReadJson(first)["Device"][0]["SystemStages"]["PollingRate"].asInt(), 2);
}

// 126 colours are stored in group 3 and saved; a fresh read of the file and a reload of the page
// must give them back, while out-of-range groups must be refused without touching the file.
TEST_F(KeyboardPageTest, CustomColourGroupsStoredThroughThePageAreInTheFileAndComeBack) {
  Connect();
  std::vector<CustomColor> colours(126);
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7, 255};
  ASSERT_TRUE(page->StoreCustomColours(3, colours));
  page->SetProfileCustomGroup(3);
  page->SaveActiveProfile();

  CKeyboardProfiledata reread;
  reread.LoadProfile(page->Profile().GetProfilePath());
  EXPECT_EQ(reread.ReadCustomColors(3, 126), colours);
  EXPECT_EQ(reread.ReadCustomGroupIndex(), 3);

  // 1 is the success result of loading the active profile.
  ASSERT_EQ(page->LoadActiveProfile(), 1);
  EXPECT_EQ(page->ReadCustomColours(3, 126), colours);

  // Groups outside the profile's range are refused and leave the file alone.
  const std::string before = test::ReadFileBytes(page->Profile().GetProfilePath());
  EXPECT_FALSE(page->StoreCustomColours(-1, colours));
  EXPECT_FALSE(page->StoreCustomColours(CKeyboardProfiledata::kMaxCustomGroups, colours));
  EXPECT_TRUE(page->ReadCustomColours(CKeyboardProfiledata::kMaxCustomGroups, 126).empty());
  // A negative group index must leave the saved file byte for byte the same.
  page->SetProfileCustomGroup(-5);
  page->SaveActiveProfile();
  EXPECT_EQ(test::ReadFileBytes(page->Profile().GetProfilePath()), before);
}

// Effect 20 shows the custom groups; filling, clearing and a rubber-band selection must write each
// key's red into the group stored in the profile file.
TEST_F(KeyboardPageTest, PerKeyColoursWorkWithTheShippedFiles) {
  Connect();
  Select("deng_Op_tab", true);
  CLightControlUI* panel = page->LightPanel();
  ASSERT_NE(panel, nullptr);
  const auto inPanel = [&](const char* name) {
    return window->GetPaintManager()->FindSubControlByName(panel, name);
  };
  // Effect 20: the group combo has the shipped groups, the fill buttons show.
  auto* effect = static_cast<CComboUI*>(inPanel("light_combo_modeSelect")->GetInterface("Combo"));
  ASSERT_GT(effect->GetCount(), 20);
  effect->SelectItem(20, false, false);
  Notify(effect, "itemselect");
  window->GetPaintManager()->RenderToImage();
  auto* groups = static_cast<CComboUI*>(inPanel("light_combo_custommodeSelect")->GetInterface("Combo"));
  ASSERT_TRUE(groups->IsVisible());
  // The shipped files provide five groups.
  EXPECT_EQ(groups->GetCount(), 5);
  const RECT area = panel->GetPos();
  for (const char* name : {"custom_bright_color_btn", "custom_off_color_btn"}) {
    CControlUI* button = inPanel(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->IsVisible()) << name;
    const RECT r = button->GetPos();
    // A row of its own, as high as the group combo above it.
    const RECT combo = groups->GetPos();
    EXPECT_EQ(r.bottom - r.top, combo.bottom - combo.top) << name;
    EXPECT_GE(r.right - r.left, combo.bottom - combo.top) << name;
    EXPECT_GE(r.top, combo.bottom) << name;
    EXPECT_GE(r.left, area.left) << name;
    EXPECT_LE(r.right, area.right) << name;
  }
  groups->SelectItem(1, false, false);
  Notify(groups, "itemselect");
  const auto keyRed = [&](int key) {
    return Section()["CustomLightMode"]["LightColorInfo"][1][key]["Red"].asInt();
  };
  // The zone's own red, which the fill copies into the keys; it must be nonzero to tell filled
  // keys from cleared ones.
  const int red = Section()["LightInfo"]["Red"].asInt();
  ASSERT_GT(red, 0);

  // Fill and clear the group.
  Notify(inPanel("custom_bright_color_btn"), "click");
  for (int key : {0, 60, 125}) EXPECT_EQ(keyRed(key), red) << key;
  Notify(inPanel("custom_off_color_btn"), "click");
  for (int key : {0, 60, 125}) EXPECT_EQ(keyRed(key), 0) << key;

  // A rubber band over keys 5 to 7 colours all three.
  for (int key : {5, 6, 7}) page->KeyButtons()[static_cast<std::size_t>(key)]->SetSelected(true);
  // Keys 5 to 7 are selected, then the end of a selection drag is reported; only those keys take
  // the colour, while keys 4 and 8 keep the 0 left by the clear.
  Notify(page->GetSelectPanel(), "click_select_end");
  for (int key : {5, 6, 7}) EXPECT_EQ(keyRed(key), red) << key;
  EXPECT_EQ(keyRed(4), 0);
  EXPECT_EQ(keyRed(8), 0);
}

// A page that has no profile loaded must refuse to store colours and must not overwrite the
// profile file; after LoadActiveProfile it stores and saves normally.
TEST(KeyboardPageWithoutProfile, StoresAndSavesNothingBeforeAProfileIsLoaded) {
  const fs::path folder = test::TestRoot() / "data";
  CZantroveKeyboardDevice page;
  page.SetDataFolder(folder.string().c_str());
  page.SetModelName("keyboard");
  page.SetProfileId("2020_01_01_00_00_00_000");
  // The profile file lies at data folder / model name / profile id with the .Json extension.
  const fs::path file = folder / "keyboard" / "2020_01_01_00_00_00_000.Json";
  fs::create_directories(file.parent_path());
  {
    std::ofstream out(file);
    out << "{\"profilename\":\"mine\",\"Device\":[{\"SystemStages\":{\"PollingRate\":2}}]}";
  }
  const std::string before = test::ReadFileBytes(file);

  EXPECT_FALSE(page.StoreCustomColours(0, {CustomColor{1, 2, 3, 4}}));
  EXPECT_TRUE(page.ReadCustomColours(0, 4).empty());
  page.SetProfilePaths();
  page.SaveActiveProfile();
  // Saving before a load must leave the file byte for byte as it was.
  EXPECT_EQ(test::ReadFileBytes(file), before) << "an empty profile object was saved over the file";

  ASSERT_EQ(page.LoadActiveProfile(), 1);
  EXPECT_EQ(page.getKeyboardSettings().pollingRate, 2);
  EXPECT_TRUE(page.StoreCustomColours(0, {CustomColor{1, 2, 3, 4}}));
  page.SaveActiveProfile();
  // The save after the load keeps the file's other fields, such as profilename.
  EXPECT_EQ(JsonFileUtil::ReadJson(file.string())["profilename"].asString(), "mine");
}

}  // namespace
}  // namespace ostrel
