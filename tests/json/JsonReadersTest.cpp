// The readers of the program's small outside files take hostile documents:
// nothing throws, a wrong value reads as absent, and entries keep their
// places (their positions are effect codes, macro numbers, language indexes).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lighting/LightNameList.h"
#include "macros/MacroListFile.h"
#include "platform/json/JsonText.h"
#include "shell/LanguageConfig.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// 1000 unclosed brackets, a text JsonText::Parse is expected to reject, used below as a hostile
// file.
const std::string kNested(1000, '[');

// Writes the text to a file under the test root, replacing any earlier one; the temporary stream
// closes at the end of the statement, so the file is complete before the path is returned.
fs::path WriteFile(const std::string& name, const std::string& text) {
  const fs::path path = test::TestRoot() / name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Without an object holding a MacroInfo array there are no names; inside the array every element
// keeps its place, with "" where it is not an object or its MacroName is not a string.
TEST(JsonReaders, MacroListKeepsMacroNumbers) {
  struct Case {
    const char* document;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"[1]", {}},
      {"\"x\"", {}},
      {"{\"MacroInfo\":\"x\"}", {}},
      {"{\"MacroInfo\":{\"MacroName\":\"a\"}}", {}},
      {R"({"MacroInfo":[1,{"MacroName":7},{"MacroName":"b","Guid":3},null,{"MacroName":"c"}]})",
       {"", "", "b", "", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(MacroListFile::Names(JsonText::Parse(c.document)), c.names);
  }
  // A Guid that is not a string reads as "", yet its entry keeps its place.
  const auto entries = MacroListFile::Entries(
      JsonText::Parse(R"({"MacroInfo":[{"MacroName":"a","Guid":"2020_01_01_00_00_00_001"},{"Guid":[]}]})"));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].guid, "2020_01_01_00_00_00_001");
  EXPECT_EQ(entries[1].guid, "");
  // A list longer than any device holds is cut, not built whole.
  std::string many = R"({"MacroInfo":[)";
  // 5000 entries, more than kMaxEntries, so the list must come back cut to kMaxEntries.
  for (int i = 0; i < 5000; ++i) many += (i ? "," : "") + std::string(R"({"MacroName":"m"})");
  EXPECT_EQ(MacroListFile::Names(JsonText::Parse(many + "]}")).size(), MacroListFile::kMaxEntries);
}

// A visible flag that cannot be read as bool (3000000000, "no" or missing) counts as visible, a
// name that is not a string reads as "", and an element that is not an object still keeps its
// place.
TEST(JsonReaders, LightNamesTakeOnlyFlagsAndNames) {
  const fs::path folder = test::TestRoot();
  WriteFile(LightNameList::kDefaultFileName,
            R"({"DefaultLightName":[[{"LightName":"a","visible":3000000000},{"LightName":"b","visible":0},
                                    {"LightName":5,"visible":"no"},7,{"LightName":"e","visible":false}]],
                "LightTab1LightName":"x","LightTab2LightName":[{"LightName":"x"}],"AreaLightName":[[1]]})");
  LightNameList lists;
  // Index 0 selects the first inner list of DefaultLightName.
  ASSERT_TRUE(lists.LoadDefaults(folder.string(), 0));
  const auto& names = lists.Effects(LightZone::kMain);
  ASSERT_EQ(names.size(), 5u);
  const std::vector<std::pair<std::string, bool>> expected = {
      {"a", true}, {"b", false}, {"", true}, {"", true}, {"e", false}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(names[i].name, expected[i].first) << i;
    EXPECT_EQ(names[i].visible, expected[i].second) << i;
  }
  // The Logo and St entries have the wrong shape, so those lists stay empty.
  EXPECT_TRUE(lists.Effects(LightZone::kLogo).empty());
  EXPECT_TRUE(lists.Effects(LightZone::kSt).empty());
  ASSERT_EQ(lists.AreaNames().size(), 1u);
  // The file has a single inner list, so model index 1 finds none and the main list comes back
  // empty.
  ASSERT_TRUE(lists.LoadDefaults(folder.string(), 1));  // a model the file has no list for
  EXPECT_TRUE(lists.Effects(LightZone::kMain).empty());

  // Each hostile user file is loaded in turn; whatever UserNames then holds must be visible, the
  // 1e300 flag included, since no bool can be read from it.
  for (const std::string& user : {std::string("[1]"), std::string("\"x\""), kNested,
                                  std::string(R"({"LightInfo":[[{"LightName":"u","visible":1e300}]]})")}) {
    SCOPED_TRACE(user.substr(0, 40));
    WriteFile(LightNameList::kUserFileName, user);
    lists.LoadUserNames(folder.string(), 0);
    for (const LightName& name : lists.UserNames()) EXPECT_TRUE(name.visible);
  }
}

// Every element keeps its index: the string "x" becomes an entry with id 0, an id past int32 reads
// as 0, the real 1033.0 as 1033, and a name that is an array as "".
TEST(JsonReaders, LanguageEntriesKeepTheirIndexes) {
  const fs::path path = WriteFile(
      "Language.config",
      R"({"Language":[{"Language_ID":3000000000,"Language_name":"cn"},"x",
                      {"Language_ID":1033.0,"Language_name":["en"],"Language_file":"lan_en.xml"},
                      {"Language_ID":-5,"Language_text":"t"}]})");
  const std::vector<LanguageEntry> entries = LanguageConfig::Read(path.string());
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].id, 0);
  EXPECT_EQ(entries[0].name, "cn");
  EXPECT_EQ(entries[1].id, 0);
  EXPECT_EQ(entries[2].id, 1033);
  EXPECT_EQ(entries[2].name, "");
  EXPECT_EQ(entries[2].file, "lan_en.xml");
  EXPECT_EQ(entries[3].id, -5);
  EXPECT_EQ(entries[3].text, "t");
  // Documents without a Language array, or nested too deeply to parse, give no entries at all.
  for (const std::string& bad : {std::string("[1]"), kNested, std::string(R"({"Language":{"a":1}})")}) {
    WriteFile("Language.config", bad);
    EXPECT_TRUE(LanguageConfig::Read(path.string()).empty());
  }
}

}  // namespace
}  // namespace ostrel
