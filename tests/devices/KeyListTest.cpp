// The page's key list: storing with the mouse's left-button rule, macro
// checks, the device slots of the keys, the 3-byte key table and the save
// to the device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devicelink/DeviceProtocol.h"
#include "devices/FactoryKeyTable.h"
#include "devices/KeyList.h"
#include "devices/KeySaveToDevice.h"
#include "devices/KeySlotMap.h"
#include "devices/KeyTableWriter.h"
#include "devices/LearnedKeySlots.h"
#include "devsim/FactoryKeyTables.h"
#include "profiles/CMouseProfiledata.h"
#include "support/TestEnvironment.h"

namespace ostrel {
namespace {

// Same three-byte shorthand for MakeAction as the other tests use.
KeyAction A(std::uint8_t type, std::uint8_t p1, std::uint8_t p2) { return MakeAction(type, p1, p2); }

// The left click is type 0x10 with p1 0x01 and p2 exactly 0. A mouse list must keep at least one
// key with this action.
const KeyAction kLeft = A(0x10, 0x01, 0x00);
const KeyAction kRight = A(0x10, 0x02, 0x00);
// An action that is not a button, used to take away the last left click.
const KeyAction kDpiUp = A(0x13, 0x01, 0x00);

// Builds a factory list in which every key's current action equals its default.
std::vector<KeyEntry> Factory(std::span<const KeyAction> table) {
  std::vector<KeyEntry> keys;
  for (const KeyAction& a : table) keys.push_back({a, a});
  return keys;
}

// Flattens device triples into the raw table the slot search reads: three bytes per slot, in slot
// order.
template <std::size_t N>
std::vector<std::uint8_t> DeviceTable(const std::array<devsim::KeyTriple, N>& keys) {
  std::vector<std::uint8_t> bytes;
  for (const auto& k : keys) bytes.insert(bytes.end(), {k.type, k.p1, k.p2});
  return bytes;
}

// --- storing -------------------------------------------------------------

TEST(KeyListStore, MouseKeepsALeftButton) {
  // The steps run in order on one list, so each expectation depends on what earlier steps stored.
  struct Step {
    int key;
    KeyAction action;
    KeyStoreResult expected;
  };
  const Step steps[] = {
      {0, kRight, KeyStoreResult::kNoLeftButton},               // the only left button
      {0, A(0x10, 0x01, 0x01), KeyStoreResult::kNoLeftButton},  // p2 must be 0 as well
      {0, kLeft, KeyStoreResult::kStored},
      {5, kLeft, KeyStoreResult::kStored},   // a second left button
      {0, kRight, KeyStoreResult::kStored},  // key 5 still clicks
      {5, kDpiUp, KeyStoreResult::kNoLeftButton},
      {10, kLeft, KeyStoreResult::kNoKeySelected},
      {-1, kLeft, KeyStoreResult::kNoKeySelected},
  };
  KeyList list(KeyPage::kMouse);
  list.SetEntries(Factory(MouseFactoryKeyTable));
  // The expected list follows the steps but changes only when a store succeeds, so a refused or
  // unselected store must leave every entry as it was.
  std::vector<KeyEntry> expected = list.Entries();
  for (const Step& step : steps) {
    SCOPED_TRACE("key " + std::to_string(step.key));
    list.Select(step.key);
    // Every stored entry carries key 0's factory action as its default.
    const KeyEntry entry{step.action, MouseFactoryKeyTable[0]};
    EXPECT_EQ(list.storeKey(entry), step.expected);
    if (step.expected == KeyStoreResult::kStored) expected[static_cast<std::size_t>(step.key)] = entry;
    EXPECT_EQ(list.Entries(), expected);
  }
}

// The keyboard page has no left-click rule, so replacing key 0's action with a right button is
// stored.
TEST(KeyListStore, KeyboardHasNoLeftButtonRule) {
  KeyList list(KeyPage::kKeyboard);
  list.SetEntries(Factory(KeyboardFactoryKeyTable));
  list.Select(0);
  EXPECT_EQ(list.storeKey({kRight, KeyboardFactoryKeyTable[0]}), KeyStoreResult::kStored);
}

// When a profile is given, a successful store writes the whole list of ten keys into it. A refused
// store writes nothing, so key 0 stays the left click.
TEST(KeyListStore, StoredListReachesTheProfileRefusedOneDoesNot) {
  CMouseProfiledata profile;
  KeyList list(KeyPage::kMouse);
  list.SetEntries(Factory(MouseFactoryKeyTable));
  ASSERT_TRUE(list.Select(1).has_value());
  ASSERT_EQ(list.storeKey({A(0x20, 0x01, 0x06), kRight}, &profile), KeyStoreResult::kStored);
  ASSERT_EQ(profile.ReadKeyList().size(), 10u);
  EXPECT_EQ(profile.ReadKeyList()[1].current, A(0x20, 0x01, 0x06));

  list.Select(0);
  EXPECT_EQ(list.storeKey({kRight, kLeft}, &profile), KeyStoreResult::kNoLeftButton);
  EXPECT_EQ(profile.ReadKeyList()[0].current, kLeft);
  EXPECT_EQ(KeyList::kNoLeftButtonMessage, "message_text_6");
}

// Select records the index even when it is outside the list, and then returns no entry.
TEST(KeyListStore, SelectGivesTheEntryOnlyForKeysInTheList) {
  KeyList list(KeyPage::kMouse);
  list.SetEntries(Factory(MouseFactoryKeyTable));
  EXPECT_EQ(list.Select(2)->current, A(0x10, 0x04, 0x00));
  EXPECT_FALSE(list.Select(10).has_value());
  EXPECT_EQ(list.Selected(), 10);
}

// Macro keys of type 0x70 or 0x71 whose index is not below the given macro count are reset to
// their default, and true is returned when one was reset. With 3 macros, indexes 1 and 2 pass;
// with 2, index 2 is reset. Type 0x72 is not checked.
TEST(KeyListMacros, MacrosPastTheListGetTheirDefault) {
  KeyList list(KeyPage::kMouse);
  auto keys = Factory(MouseFactoryKeyTable);
  keys[1].current = A(0x70, 1, 0);
  keys[2].current = A(0x71, 2, 5);
  keys[3].current = A(0x72, 7, 0);  // a gun preset is no macro
  list.SetEntries(keys);
  EXPECT_FALSE(list.ValidateMacroKeys(3));
  EXPECT_TRUE(list.ValidateMacroKeys(2));
  EXPECT_EQ(list.Entries()[1].current, A(0x70, 1, 0));
  EXPECT_EQ(list.Entries()[2].current, list.Entries()[2].defaultAction);
  EXPECT_EQ(list.Entries()[3].current, A(0x72, 7, 0));
  EXPECT_TRUE(KeyList(KeyPage::kKeyboard).ValidateMacroKeys(0) == false);
}

// --- slots ---------------------------------------------------------------

TEST(KeySlots, FactoryDevicesMapEveryKeyToItsSlot) {
  // Builds a map for ten keys in which unfound keys read kMouseNoSlot; the keyboard map covers 126
  // keys with its own no-slot value.
  KeySlotMap mouse(10, kMouseNoSlot);
  mouse.FindSlots(DeviceTable(devsim::kMouseFactoryKeyTable), MouseFactoryKeyTable);
  KeySlotMap keyboard(126, kKeyboardNoSlot);
  keyboard.FindSlots(DeviceTable(devsim::kKeyboardFactoryKeyTable), KeyboardFactoryKeyTable);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(mouse.Slot(i), static_cast<int>(i));
  // The two empty keys (16 and 104) get a slot each: the same slot would
  // make one key's function overwrite the other's on the device.
  for (std::size_t i = 0; i < 126; ++i) EXPECT_EQ(keyboard.Slot(i), static_cast<int>(i)) << i;
}

// In LowestMatchingSlot, key 0's left click is in slots 1 and 2, and key 0 takes slot 1. Key 1's
// right button is in slot 0, and key 2 finds nothing, so it reads 0x7E. A trailing slot of only
// two bytes is not read, so key 0 finds no left click there.
TEST(KeySlots, SearchCases) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> table;
    std::vector<int> expected;  // keys 0-2 of the mouse
  };
  const Case cases[] = {
      {"LowestMatchingSlot", {0x10, 0x02, 0, 0x10, 0x01, 0, 0x10, 0x01, 0}, {1, 0, 0x7E}},
      {"NoMatch", {0x20, 0, 4, 0x20, 0, 5}, {0x7E, 0x7E, 0x7E}},
      {"PartialLastSlotIgnored", {0x10, 0x04, 0, 0x10, 0x01}, {0x7E, 0x7E, 0}},
      {"Empty", {}, {0x7E, 0x7E, 0x7E}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeySlotMap slots(10, kMouseNoSlot);
    slots.FindSlots(c.table, MouseFactoryKeyTable);
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(slots.Slot(i), c.expected[i]) << i;
    // Key 3's factory action appears in none of these tables.
    EXPECT_FALSE(slots.HasSlot(3));
  }
}

// A table of 171 slots gives key 0 no slot, even though slot 0 holds the left click.
TEST(KeySlots, TablesPastOneBlockAndTheNoSlotValueGiveNoSlot) {
  KeySlotMap slots(10, kMouseNoSlot);
  std::vector<std::uint8_t> big(171 * 3, 0);
  big[0] = 0x10, big[1] = 0x01;
  slots.FindSlots(big, MouseFactoryKeyTable);
  EXPECT_FALSE(slots.HasSlot(0));
  // Slot 0x7E of a long table would read as "no slot": it is never used.
  std::vector<std::uint8_t> table(130 * 3, 0);
  // Slots 0x7E and 0x7F both hold the left click. Key 0 takes 0x7F, skipping the slot whose number
  // equals kMouseNoSlot.
  table[0x7E * 3] = 0x10, table[0x7E * 3 + 1] = 0x01;
  table[0x7F * 3] = 0x10, table[0x7F * 3 + 1] = 0x01;
  slots.FindSlots(table, MouseFactoryKeyTable);
  EXPECT_EQ(slots.Slot(0), 0x7F);
  // A key index past the map also reads the no-slot value.
  EXPECT_EQ(slots.Slot(99), kMouseNoSlot);
}

// The right button is in slot 0, the left click in slot 1 and key 2's action in slot 2. Key 0 sits
// in slot 1 and gets attribute 9; key 1 sits in slot 0 and gets 7.
TEST(KeySlots, LedOfEachKeyIsTheAttributeOfItsSlot) {
  const std::vector<std::uint8_t> table = {0x10, 0x02, 0, 0x10, 0x01, 0, 0x10, 0x04, 0};
  KeySlotMap slots(10, kMouseNoSlot);
  slots.FindSlots(table, MouseFactoryKeyTable);
  // Slot 2 has no attribute byte: the key has no LED.
  const std::vector<std::uint8_t> attributes = {7, 9};
  // The result has one entry per key, ten in all, including keys without a slot.
  const auto leds = slots.SlotAttributes(attributes);
  ASSERT_EQ(leds.size(), 10u);
  EXPECT_EQ(leds[0], 9);
  EXPECT_EQ(leds[1], 7);
  EXPECT_EQ(leds[2], KeySlotMap::kNoLed);
  EXPECT_EQ(leds[3], KeySlotMap::kNoLed);
}

// --- the device table -----------------------------------------------------

TEST(KeyDeviceTable, CurrentFunctionsGoToTheirSlots) {
  // Slots in another order than the keys, and a key without a slot.
  const std::vector<std::uint8_t> device = {0x10, 0x02, 0, 0x55, 0x66, 0x77, 0x10, 0x01, 0};
  // Device slot 0 holds key 1's factory action, slot 2 holds key 0's, and slot 1 holds bytes that
  // match no key.
  KeySlotMap slots(10, kMouseNoSlot);
  slots.FindSlots(device, MouseFactoryKeyTable);
  auto keys = Factory(MouseFactoryKeyTable);
  keys[0].current = A(0x12, 0x21, 0xFD);
  keys[1].current = A(0x30, 0xE9, 0x00);
  keys[2].current = A(0x20, 0x01, 0x06);  // no slot: stays in the profile only
  // The writer starts from the device bytes and overwrites only slots that have a key. Slot 0 gets
  // key 1's current action, slot 2 gets key 0's, slot 1 keeps its unknown bytes, and key 2's
  // action is written nowhere.
  EXPECT_EQ(KeyTableWriter::BuildDeviceKeyTable(device, keys, slots),
            (std::vector<std::uint8_t>{0x30, 0xE9, 0x00, 0x55, 0x66, 0x77, 0x12, 0x21, 0xFD}));
}

// --- the learnt slot order ---------------------------------------------------

TEST(LearnedKeySlots, AFileThatDoesNotFitTheDeviceIsNotTaken) {
  test::TempDir dir;
  const std::string path = (dir.path() / "KeySlots_0105.json").string();
  // The file name carries the device id as four hex digits, so 0x105 gives 0105.
  EXPECT_EQ(LearnedKeySlots::PathFor(dir.path().string() + "/", 0x105), path);
  struct Case {
    const char* name;
    const char* text;
    bool taken;
  };
  // A file is taken only when it lists one distinct integer slot from 0 to 9 for each of the ten
  // keys. A missing file, bad JSON, a short list, or a repeated, too large, negative or non-number
  // slot is refused.
  const Case cases[] = {
      {"Fits", R"({"Slots":[9,8,7,6,5,4,3,2,1,0]})", true},
      {"Missing", nullptr, false},
      {"NotJson", "{", false},
      {"FewerKeys", R"({"Slots":[0,1,2,3,4,5,6,7,8]})", false},
      {"SlotTwice", R"({"Slots":[0,1,2,3,4,5,6,7,8,8]})", false},
      {"PastTheTable", R"({"Slots":[0,1,2,3,4,5,6,7,8,10]})", false},
      {"Negative", R"({"Slots":[0,1,2,3,4,5,6,7,8,-1]})", false},
      {"NotANumber", R"({"Slots":[0,1,2,3,4,5,6,7,8,"9"]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a file, so the Missing case leaves none.
    std::filesystem::remove(path);
    if (c.text) std::ofstream(path) << c.text;
    const auto slots = LearnedKeySlots::Load(path, 10, 10, kMouseNoSlot);
    EXPECT_EQ(slots.has_value(), c.taken);
    if (slots) EXPECT_EQ(*slots, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  }
}

TEST(LearnedKeySlots, TheLearntOrderWinsOverWhatTheTableCarriesNow) {
  test::TempDir dir;
  const std::string path = LearnedKeySlots::PathFor(dir.path().string() + "/", 0x105);
  std::vector<std::uint8_t> table = DeviceTable(devsim::kMouseFactoryKeyTable);
  // A first read of a factory table: the search, learnt.
  KeySlotMap slots(10, kMouseNoSlot);
  // When the search finds a slot for every key, Resolve writes the found order to the file.
  LearnedKeySlots::Resolve(slots, table, MouseFactoryKeyTable, path);
  ASSERT_TRUE(slots.IsComplete());
  ASSERT_TRUE(std::filesystem::exists(path));
  // Keys 3 and 4 swapped on the device: the next read keeps their slots.
  std::swap_ranges(table.begin() + 9, table.begin() + 12, table.begin() + 12);
  KeySlotMap again(10, kMouseNoSlot);
  LearnedKeySlots::Resolve(again, table, MouseFactoryKeyTable, path);
  // The learnt order is used instead of the search, so keys 3 and 4 keep slots 3 and 4 even though
  // their actions moved.
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(again.Slot(i), static_cast<int>(i)) << i;
  // Without a learnt order the search is all there is; an incomplete search
  // is not learnt.
  std::filesystem::remove(path);
  table[0] = 0x20;  // the left button is gone
  KeySlotMap partial(10, kMouseNoSlot);
  LearnedKeySlots::Resolve(partial, table, MouseFactoryKeyTable, path);
  // After the swap, key 3's factory action sits in slot 4.
  EXPECT_EQ(partial.Slot(3), 4);
  EXPECT_FALSE(partial.HasSlot(0));
  EXPECT_FALSE(std::filesystem::exists(path));
  // Writing the factory functions with a complete map teaches the order.
  std::vector<KeyAction> factory(MouseFactoryKeyTable.begin(), MouseFactoryKeyTable.end());
  std::vector<KeyAction> user = factory;
  user[5] = A(0x10, 0x01, 0);
  // Only a write of the full factory functions teaches the order. Because key 5 holds a changed
  // action, the slots are not confirmed and nothing is saved.
  LearnedKeySlots::LearnAfterFactoryWrite(again, user, MouseFactoryKeyTable, path);
  EXPECT_FALSE(std::filesystem::exists(path));
  LearnedKeySlots::LearnAfterFactoryWrite(again, factory, MouseFactoryKeyTable, path);
  EXPECT_TRUE(std::filesystem::exists(path));
}

// --- save to the device -----------------------------------------------------

TEST(KeySaveToDevice, MacroResultDecidesWhatFollows) {
  struct Case {
    int macroResult;
    std::string_view message;
    int argument;
    bool reverted;
    bool keysWritten;
  };
  // A macro download result of 0 goes on to write the keys and save the profile, and any negative
  // result ends with message_text_7. A positive n ends with message_text_16 and argument n,
  // reverting the selected key first and writing no keys.
  const Case cases[] = {
      {0, "", 0, false, true},
      {-1, "message_text_7", 0, false, false},
      {-5, "message_text_7", 0, false, false},
      {12, "message_text_16", 12, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macroResult);
    // Each step records its name, so the order of calls can be checked.
    std::vector<std::string> calls;
    KeySaveToDevice::Steps steps;
    steps.downloadMacros = [&] {
      calls.push_back("macros");
      return c.macroResult;
    };
    steps.downloadKeys = [&] {
      calls.push_back("keys");
      return 1;
    };
    steps.saveProfile = [&] {
      calls.push_back("profile");
      return true;
    };
    steps.revertSelectedKey = [&] { calls.push_back("revert"); };
    const KeySaveOutcome outcome = KeySaveToDevice::Run(steps);
    EXPECT_EQ(outcome.messageKey, c.message);
    EXPECT_EQ(outcome.messageArgument, c.argument);
    EXPECT_EQ(outcome.selectedKeyReverted, c.reverted);
    EXPECT_EQ(outcome.keysWritten, c.keysWritten);
    // In these cases the profile is saved exactly when the keys were written.
    EXPECT_EQ(outcome.profileSaved, c.keysWritten);
    // The expected order is macros first, then either the revert alone or keys followed by
    // profile.
    std::vector<std::string> expected = {"macros"};
    if (c.reverted) expected.push_back("revert");
    if (c.keysWritten) expected.insert(expected.end(), {"keys", "profile"});
    EXPECT_EQ(calls, expected);
  }
}

}  // namespace
}  // namespace ostrel
