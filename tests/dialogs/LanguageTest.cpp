/*
 * Checks how the program picks, applies and stores its display language.
 * LanguageStore::LoadLanguageIndex reads a LANGUAGE value from an INI-style registry file, matches
 * it against the entries of DefaultData/Language.config to get an index, and falls back on the
 * desktop locale when nothing is stored. LanguageSwitcher::SetLanguage applies an index to a
 * window's paint manager by reloading texts and the font table; it writes the identifier to the
 * registry file and tells the windows it is given through kLanguageMessage. The fixture opens a
 * small window whose label shows the translated msg_confirm_text in font 2, so each switch shows
 * in its text and font. The LanguageFiles tests check the lan_*.xml files under skin/ against each
 * other, against every layout and against keys the program passes itself.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <set>

#include "DialogTest.h"
#include "platform/ui/CControlUI.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/WindowImplBase.h"
#include "profiles/DataFolders.h"
#include "profiles/DeviceProfileList.h"
#include "shell/IniFile.h"
#include "shell/LanguageConfig.h"
#include "shell/LanguageStore.h"
#include "shell/LanguageSwitcher.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace ostrel::test {
namespace {

// Stands in for the main window. Its inline layout has one label flagged resourcetext, so the
// label's text follows the loaded language and its font is font 2.
class MainLikeWindow : public WindowImplBase {
 protected:
  CDuiString GetSkinFile() override {
    return CDuiString(R"(<Window size="200,80"><VerticalLayout name="root">
        <Label name="confirm" resourcetext="true" text="msg_confirm_text" font="2"/>
      </VerticalLayout></Window>)");
  }
  const char* GetWindowClassName() const override { return "MainWnd"; }
};

class Language : public DialogTest {
 protected:
  // Every test starts with that window created and shown and its messages pumped, so the label
  // exists before the first switch.
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_NE(window_.Create(nullptr, "main", WS_POPUP | WS_VISIBLE, 0), nullptr);
    Pump();
  }
  std::string Registry() const { return LanguageStore::RegistryPath(); }
  std::string Stored() const {
    return IniFile::ReadString(Registry(), LanguageStore::RegistryKey(), "LANGUAGE").value_or("<none>");
  }
  std::string ShownText() { return window_.GetPaintManager()->FindControl("confirm")->GetText().str(); }
  const TFontInfo* Font(int id) { return window_.GetPaintManager()->GetFontInfo(id); }
  MainLikeWindow window_;
};

TEST_F(Language, StartIndexComesFromTheRegistryAndFallsBackToTheFirstLanguage) {
  ::setenv("LANG", "en_US.UTF-8", 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  // The program folder's copy of Language.config, which some cases overwrite or delete.
  const fs::path config = programFolder_ / "DefaultData" / "Language.config";
  struct Case {
    const char* what;
    const char* registry;        // null: no registry.ini
    const char* languageConfig;  // null: the repository's file
    int index;
  } cases[] = {
      // Nothing stored yet: the desktop's language (English here).
      {"no registry file", nullptr, nullptr, 1},
      {"the key without value", "[SOFTWARE\\Kestrane]\n", nullptr, 1},
      {"an empty value", "[SOFTWARE\\Kestrane]\nLANGUAGE=\n", nullptr, 1},
      {"English stored", "[SOFTWARE\\Kestrane]\nLANGUAGE=1033\n", nullptr, 1},
      {"stored in hexadecimal", "[software\\kestrane]\r\nLANGUAGE = 0x409\r\n", nullptr, 1},
      {"an identifier no language has", "[SOFTWARE\\Kestrane]\nLANGUAGE=7\n", nullptr, 0},
      {"a garbled value", "[SOFTWARE\\Kestrane]\nLANGUAGE=10x33\n", nullptr, 0},
      {"a negative value", "[SOFTWARE\\Kestrane]\nLANGUAGE=-1033\n", nullptr, 0},
      {"binary junk", "\x01\x02[\xff\xfe]\n=\n", nullptr, 1},
      {"the value in another key", "[SOFTWARE\\Other]\nLANGUAGE=1033\n", nullptr, 1},
      {"Language.config garbled", "[SOFTWARE\\Kestrane]\nLANGUAGE=1033\n", "{ \"Language\" : [ {", 0},
      {"Language.config not a list", "[SOFTWARE\\Kestrane]\nLANGUAGE=1033\n", "{\"Language\": 5}", 0},
      {"Language.config missing", "[SOFTWARE\\Kestrane]\nLANGUAGE=1033\n", "", 0},
      {"Chinese stored on an English desktop", "[SOFTWARE\\Kestrane]\nLANGUAGE=2052\n", nullptr, 0},
  };
  // The original bytes are kept, and each case with a null languageConfig writes them back. The
  // last case is such a case, so later tests find the file as it was.
  const std::string original = ReadFileBytes(config);
  for (const Case& c : cases) {
    // Each case starts without registry.ini, so nothing carries over from the case before.
    fs::remove(Registry());
    if (c.registry) WriteFile(Registry(), c.registry);
    if (!c.languageConfig) {
      WriteFile(config, original);
    } else if (*c.languageConfig) {
      WriteFile(config, c.languageConfig);
    } else {
      fs::remove(config);
    }
    // A missing file, key or value, or bytes that are not an entry, follow the desktop and give 1.
    // A value that is present but garbled, negative or matching no entry gives 0. A
    // Language.config that cannot be read as a list gives 0 even with 1033 stored. A stored 2052
    // wins over the English desktop.
    EXPECT_EQ(LanguageStore::LoadLanguageIndex(), c.index) << c.what;
  }
}

// A first start (nothing stored) speaks the desktop's language: LC_ALL
// before LC_MESSAGES before LANG, the first that is set and not empty;
// Chinese and Thai are offered, everything else is English.
TEST_F(Language, FirstStartFollowsTheDesktopsLocale) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    int index;
  } cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", 1},
      {nullptr, nullptr, "zh_CN.UTF-8", 0},
      {nullptr, nullptr, "zh_TW", 0},
      {nullptr, nullptr, "th_TH.UTF-8", 2},
      {nullptr, nullptr, "de_DE.UTF-8", 1},
      {nullptr, nullptr, "C", 1},
      {nullptr, nullptr, nullptr, 1},
      {nullptr, "th_TH.UTF-8", "zh_CN.UTF-8", 2},
      {"zh_CN.UTF-8", "th_TH.UTF-8", "en_US.UTF-8", 0},
      {"", "", "th_TH.UTF-8", 2},
      {"en_GB.UTF-8", nullptr, "zh_CN.UTF-8", 1},
      {nullptr, nullptr, "ZH_cn", 0},
      {nullptr, nullptr, "thai", 1},
  };
  // Sets a variable, or removes it for null, so each case controls all three variables exactly.
  auto set = [](const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  };
  // An empty LC_ALL or LC_MESSAGES is passed over. "ZH_cn" still gives 0, "thai" is not taken for
  // Thai, and an unset LANG or "C" gives English.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LC_ALL=") + (c.lcAll ? c.lcAll : "-") + " LC_MESSAGES=" +
                 (c.lcMessages ? c.lcMessages : "-") + " LANG=" + (c.lang ? c.lang : "-"));
    set("LC_ALL", c.lcAll);
    set("LC_MESSAGES", c.lcMessages);
    set("LANG", c.lang);
    // The registry file is removed each time, so the locale decides and not an earlier store.
    fs::remove(Registry());
    EXPECT_EQ(LanguageStore::LoadLanguageIndex(), c.index);
  }
  // Once stored, the choice holds whatever the desktop says.
  ::setenv("LANG", "th_TH.UTF-8", 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  // 1033 is stored while the desktop says Thai, and the stored value still yields 1.
  ASSERT_TRUE(LanguageStore::StoreLanguageId(1033));
  EXPECT_EQ(LanguageStore::LoadLanguageIndex(), 1);
  ::setenv("LANG", "en_US.UTF-8", 1);
}

TEST_F(Language, SwitchingReloadsTextsFontsAndTheStoredChoice) {
  // Starts from the Chinese file, so the first step, to index 1, is a real change.
  CResourceManager::GetInstance()->LoadLanguage("lan_cn.xml");
  LanguageSwitcher switcher;
  EXPECT_EQ(switcher.CurrentIndex(), -1);
  // Each step names the index to switch to, the label text expected afterwards, the face every
  // font must use and the identifier expected in the registry file.
  struct Step {
    int index;
    const char* text;
    const char* face;
    const char* stored;
  } steps[] = {
      {1, "OK", "Helvetica", "1033"},
      {2, "ตกลง", "Helvetica", "1054"},
      {0, "确定", "宋体", "2052"},
  };
  for (const Step& s : steps) {
    // Cleared so that Logged sees only the lines this step writes.
    debugLines_.clear();
    EXPECT_TRUE(switcher.SetLanguage(s.index, window_.GetPaintManager()));
    Pump();
    EXPECT_EQ(switcher.CurrentIndex(), s.index);
    EXPECT_EQ(ShownText(), s.text);
    // Every font of the table, shared, in the language's face.
    EXPECT_EQ(Font(2)->sFontName, s.face);
    // Only the face changes between languages. The sizes 18, 30 and 12, font 1's underline and
    // font 50's bold survive each rebuild.
    EXPECT_EQ(Font(2)->iSize, 18);
    EXPECT_EQ(Font(3)->iSize, 30);
    EXPECT_TRUE(Font(1)->bUnderline);
    EXPECT_TRUE(Font(50)->bBold);
    EXPECT_EQ(window_.GetPaintManager()->GetDefaultFontInfo()->iSize, 12);
    EXPECT_EQ(window_.GetPaintManager()->GetDefaultFontInfo()->sFontName, s.face);
    // The identifier is written on every switch, and the success line is logged each time.
    EXPECT_EQ(Stored(), s.stored);
    EXPECT_TRUE(Logged("写成功！"));
  }
  // The next start finds the choice.
  EXPECT_EQ(LanguageStore::LoadLanguageIndex(), 0);
}

TEST_F(Language, SwitchingToTheCurrentLanguageDoesNothing) {
  LanguageSwitcher switcher;
  ASSERT_TRUE(switcher.SetLanguage(1, window_.GetPaintManager()));
  // Mark the state: a rebuild of the fonts or a write would undo this.
  window_.GetPaintManager()->AddFont(2, "Marker", 40, false, false, false, true);
  fs::remove(Registry());
  debugLines_.clear();
  // Switching again to the index already current returns false. The marker face remains, no
  // registry file appears and no success line is logged.
  EXPECT_FALSE(switcher.SetLanguage(1, window_.GetPaintManager()));
  EXPECT_EQ(Font(2)->sFontName, "Marker");
  EXPECT_FALSE(fs::exists(Registry()));
  EXPECT_FALSE(Logged("写成功！"));
}

TEST_F(Language, AnIndexWithoutEntryKeepsTextsAndStoresNothing) {
  LanguageSwitcher switcher;
  ASSERT_TRUE(switcher.SetLanguage(1, window_.GetPaintManager()));
  Pump();
  fs::remove(Registry());
  // Index 5: no face in the table (fonts stay), no entry in Language.config.
  EXPECT_TRUE(switcher.SetLanguage(5, window_.GetPaintManager()));
  Pump();
  EXPECT_EQ(switcher.CurrentIndex(), 5);
  EXPECT_EQ(Font(2)->sFontName, "Helvetica");
  EXPECT_EQ(ShownText(), "OK");
  EXPECT_FALSE(fs::exists(Registry()));
}

TEST_F(Language, OpenWindowsAreToldToRedraw) {
  // A second window that counts kLanguageMessage. Setting bHandled to FALSE leaves the message to
  // the window's usual handling.
  struct Listener : WindowImplBase {
    int told = 0;
    CDuiString GetSkinFile() override { return CDuiString("<Window size=\"10,10\"><Control/></Window>"); }
    const char* GetWindowClassName() const override { return "SetWnd"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) override {
      if (uMsg == LanguageSwitcher::kLanguageMessage) ++told;
      bHandled = FALSE;
      return 0;
    }
  } settings;
  ASSERT_NE(settings.Create(nullptr, "SetWnd", WS_POPUP, 0), nullptr);
  LanguageSwitcher switcher;
  // The handles go in as a list, and the listening window must be told exactly once.
  switcher.SetLanguage(0, window_.GetPaintManager(), {settings.GetHWND(), nullptr});
  EXPECT_EQ(settings.told, 1);
}

// Every language file has the same keys, every key a layout under skin/
// shows is among them, and so is every key the program passes itself.
TEST(LanguageFiles, CarryEveryKeyOfEveryLayoutInEveryLanguage) {
  const fs::path skin = RepoDir() / "skin";
  std::map<std::string, std::set<std::string>> files;
  // Only the top level of skin/ is searched for lan_*.xml. Each file's Text ids become its key
  // set, and an id seen twice in one file fails the test.
  for (const auto& e : fs::directory_iterator(skin)) {
    std::string name = e.path().filename().string();
    if (name.rfind("lan_", 0) != 0 || e.path().extension() != ".xml") continue;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(e.path().c_str())) << name;
    auto& keys = files[name];
    for (pugi::xml_node t : doc.child("Language").children("Text")) {
      std::string id = t.attribute("id").value();
      EXPECT_TRUE(keys.insert(id).second) << name << ": " << id << " twice";
    }
  }
  ASSERT_TRUE(files.count("lan_cn.xml"));
  ASSERT_TRUE(files.count("lan_en.xml"));
  const std::set<std::string>& reference = files["lan_cn.xml"];
  // lan_cn.xml is the reference. Every file must hold all of its keys and none it lacks, so all
  // files carry the same set.
  for (const auto& [name, keys] : files) {
    for (const auto& k : reference) EXPECT_TRUE(keys.count(k)) << name << " lacks " << k;
    for (const auto& k : keys) EXPECT_TRUE(reference.count(k)) << "lan_cn.xml lacks " << k << " of " << name;
  }

  // Every visible text of a layout is a key of the files, on an element
  // that shows it translated ("resourcetext"); texts without letters
  // ("%", "0") are not words.
  auto isWord = [](const std::string& v) {
    // Any ASCII letter, or any byte at or above 0x80, makes a word. UTF-8 text such as Chinese
    // therefore counts, while "%" or "0" does not.
    for (unsigned char ch : v)
      if (std::isalpha(ch) || ch >= 0x80) return true;
    return false;
  };
  std::map<std::string, std::string> used;  // key -> where
  // Every .xml under skin/, in any subfolder, counts as a layout, except the language files and
  // res.xml.
  for (const auto& e : fs::recursive_directory_iterator(skin)) {
    if (e.path().extension() != ".xml") continue;
    std::string name = e.path().filename().string();
    if (name.rfind("lan_", 0) == 0 || name == "res.xml") continue;
    const std::string where = fs::relative(e.path(), skin).string();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(e.path().c_str())) << where;
    // The flag may also come from the layout's Default (per element name)
    // or Style (per "style" attribute) lists.
    auto listSetsFlag = [](const char* list) {
      std::string v = list;
      return v.find("resourcetext=\"true\"") != std::string::npos ||
             v.find("resourcetext='true'") != std::string::npos;
    };
    std::set<std::string> flaggedElements, flaggedStyles;
    // Default lists flag element names and Style lists flag style names. Both are collected before
    // any element is checked.
    for (pugi::xpath_node d : doc.select_nodes("//Default"))
      if (listSetsFlag(d.node().attribute("value").value()))
        flaggedElements.insert(d.node().attribute("name").value());
    for (pugi::xpath_node d : doc.select_nodes("//Style"))
      if (listSetsFlag(d.node().attribute("value").value()))
        flaggedStyles.insert(d.node().attribute("name").value());
    for (pugi::xpath_node n : doc.select_nodes("//*[@text or @tooltip or @prompttext]")) {
      pugi::xml_attribute own = n.node().attribute("resourcetext");
      // An element's own resourcetext attribute wins, even when it is false. Only without it do
      // the Default and Style lists decide.
      const bool translated = own ? own.as_bool()
                                  : flaggedElements.count(n.node().name()) ||
                                        flaggedStyles.count(n.node().attribute("style").value());
      for (const char* attr : {"text", "tooltip", "prompttext"}) {
        std::string key = n.node().attribute(attr).value();
        if (!isWord(key)) continue;
        // A key used in several layouts keeps the last place found, which serves only in failure
        // messages.
        used[key] = where;
        EXPECT_TRUE(translated) << where << ": " << n.node().name() << " " << attr << "=\"" << key
                                << "\" shows untranslated; mark it resourcetext=\"true\"";
      }
    }
  }
  // The text of each Language.config entry must also be a key.
  for (const LanguageEntry& l :
       LanguageConfig::Read((RepoDir() / "DefaultData" / "Language.config").string()))
    used[l.text] = "Language.config";
  // Keys the program passes to the resource manager itself, which no layout shows.
  for (const char* key : {"message_text_2",
                          "message_text_4",
                          "message_text_5",
                          "message_text_6",
                          "message_text_7",
                          "message_text_16",
                          "message_text_22",
                          "message_text_25",
                          "filedlg_open_title",
                          "filedlg_save_title",
                          "filedlg_open_text",
                          "filedlg_save_text",
                          "filedlg_path_not_found",
                          "filedlg_file_not_found",
                          "filedlg_folder_unreadable",
                          "filedlg_overwrite_text",
                          "filedlg_all_files_text",
                          "filter_profile_text",
                          "filter_macro_text",
                          "filter_shoot_text",
                          "filter_png_text",
                          "filter_all_text",
                          "software_rev_text",
                          "close_text",
                          "Key_Set"})
    used[key] = "the program";
  // Every collected key must be in lan_cn.xml, and through the two-way comparison above, in every
  // language file.
  for (const auto& [key, where] : used) EXPECT_TRUE(reference.count(key)) << key << " (" << where << ")";
}

// A refused profile name tells the user why: a blank name and a name in
// use get their own texts, in every language, and the English ones say
// which it is.
TEST_F(Language, ARefusedNameSaysWhetherItWasBlankOrTaken) {
  // Each file is loaded in turn, so each pair of texts comes from the file just loaded.
  for (const char* file : {"lan_cn.xml", "lan_en.xml", "lan_th.xml"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(file));
    const std::string blank = CResourceManager::GetInstance()->GetText(DeviceProfileList::kNameBlankMessage).str();
    const std::string taken = CResourceManager::GetInstance()->GetText(DeviceProfileList::kNameTakenMessage).str();
    EXPECT_FALSE(blank.empty());
    EXPECT_NE(blank, taken);
    // Only the English texts are checked by wording: "empty" for the blank name, "in use" for the
    // taken one, and not the other way round.
    if (std::string(file) == "lan_en.xml") {
      EXPECT_NE(blank.find("empty"), std::string::npos) << blank;
      EXPECT_EQ(blank.find("in use"), std::string::npos) << blank;
      EXPECT_NE(taken.find("in use"), std::string::npos) << taken;
    }
  }
}

TEST(LanguageFiles, TheConfigOffersChineseAndEnglishWithTheirFiles) {
  std::vector<LanguageEntry> entries =
      LanguageConfig::Read((RepoDir() / "DefaultData" / "Language.config").string());
  ASSERT_GE(entries.size(), 2u);
  std::set<int> ids;
  for (const LanguageEntry& e : entries) {
    // Identifiers must be unique, each entry's file must exist under skin/, and each entry must
    // have a name.
    EXPECT_TRUE(ids.insert(e.id).second) << e.id;
    EXPECT_TRUE(fs::exists(RepoDir() / "skin" / e.file)) << e.file;
    EXPECT_FALSE(e.name.empty());
  }
  EXPECT_EQ(entries[0].file, "lan_cn.xml");  // index 0 has the Chinese face
  EXPECT_EQ(entries[1].file, "lan_en.xml");
  // The identifier of an unset value matches no language.
  EXPECT_FALSE(LanguageConfig::IndexOfId(entries, LanguageStore::kUnsetLanguageId).has_value());
}

}  // namespace
}  // namespace ostrel::test
