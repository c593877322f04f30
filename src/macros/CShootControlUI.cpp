/*
 * Drives the shooting panel and keeps each gun's JSON file and the panel in step; when the panel
 * has no children it builds its layout from the XML file, and it looks up its child controls by
 * name on every use. Showing a bullet rereads the current gun's file and fills the checks, edits
 * and pattern from it. A user change to a check or an edit reads the file again, writes the shown
 * bullet into it and redraws that gun's pattern. HandleNotify turns the panel's option, check,
 * edit and button notifications into these operations. Until a bullet is selected m_currentBullet
 * is -1, and saving does nothing.
 */
#include "macros/CShootControlUI.h"

#include <algorithm>
#include <cstdio>

#include "macros/CShootPatternUI.h"
#include "macros/ShootPattern.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CCheckBoxUI.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CEditUI.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CTabLayoutUI.h"
#include "platform/ui/INotifyUI.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {

namespace {

// Carries the wanted name through FindControl's void* argument to FindByName; it holds a
// reference, so it must not outlive the string it names.
struct NameQuery {
  const std::string& name;
};

// Match callback for FindControl: it returns the control itself when the control's name equals the
// query's exactly, case included, and null otherwise.
CControlUI* FindByName(CControlUI* control, void* data) {
  return control->GetName().str() == static_cast<NameQuery*>(data)->name ? control : nullptr;
}

// "bullet_op_12" with prefix "bullet_op_" -> 12; -1 for anything else.
int NumberAfter(const std::string& name, const char* prefix) {
  const std::string p(prefix);
  // Needs at least one and at most three characters after the prefix, so the value is at most 999
  // and cannot overflow; "bullet_op_" and "bullet_op_1234" both give -1.
  if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0 || name.size() - p.size() > 3) return -1;
  int value = 0;
  for (std::size_t i = p.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    value = value * 10 + (name[i] - '0');
  }
  return value;
}

// A missing edit reads as an empty string rather than failing, which leaves EditNumber to decide
// what empty means.
std::string EditText(CEditUI* edit) { return edit ? edit->GetText().str() : std::string(); }

}  // namespace

CShootControlUI::CShootControlUI() {
  char id[32];
  // The object's address, printed with %p, makes the group names differ between panels that are
  // alive at the same time.
  std::snprintf(id, sizeof id, "%p", static_cast<void*>(this));
  m_gunGroup = std::string("shoot_gun_") + id;
  m_bulletGroup = std::string("shoot_bullet_") + id;
}

CShootControlUI::~CShootControlUI() = default;

void* CShootControlUI::GetInterface(const char* pstrName) {
  const CDuiString name(pstrName);
  // Answers to both names regardless of case; any other name is asked of the horizontal layout.
  if (name.CompareNoCase(kElementName) == 0 || name.CompareNoCase(kClassName) == 0) return this;
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

CControlUI* CShootControlUI::CreateControl() { return new CShootControlUI(); }

CControlUI* CShootControlUI::CreateLayout() {
  CDialogBuilder builder;
  // Unlike CreateControl, this returns whatever root the builder makes from the layout file, not a
  // CShootControlUI, and null when the file cannot be built.
  CControlUI* built = builder.Create(kLayoutFile);
  if (!built) DebugPrintf("ShootControl: layout %s could not be built", kLayoutFile);
  return built;
}

void CShootControlUI::DoInit() {
  // Only an empty control is filled, so a page layout that already gave it children keeps them;
  // building with this as parent puts the file's controls inside the panel.
  if (GetCount() == 0) {
    CDialogBuilder builder;
    if (!builder.Create(kLayoutFile, nullptr, nullptr, m_pManager, this))
      DebugPrintf("ShootControl: layout %s could not be built", kLayoutFile);
  }
}

// ---- Controls ----

CControlUI* CShootControlUI::FindInPanel(const std::string& name) const {
  NameQuery query{name};
  // FindControl is not const, hence the cast; nothing is cached, so every accessor searches the
  // tree again.
  return const_cast<CShootControlUI*>(this)->FindControl(FindByName, &query, UIFIND_ALL);
}

COptionUI* CShootControlUI::GunOption(int gun) const {
  // Options are named by prefix plus zero-based index: gun 2 is "shoot_gun_op_2".
  return As<COptionUI>(FindInPanel(kGunOptionPrefix + std::to_string(gun)), "Option");
}

COptionUI* CShootControlUI::BulletOption(int bullet) const {
  return As<COptionUI>(FindInPanel(kBulletOptionPrefix + std::to_string(bullet)), "Option");
}

CShootPatternUI* CShootControlUI::Pattern(int gun) const {
  return As<CShootPatternUI>(FindInPanel(kPatternPrefix + std::to_string(gun)), CShootPatternUI::kElementName);
}

CCheckBoxUI* CShootControlUI::Check(Axis axis) const {
  return As<CCheckBoxUI>(FindInPanel(axis == Axis::kX ? kXCheckName : kYCheckName), "CheckBox");
}

ShootBullet CShootControlUI::ShownBullet() const {
  ShootBullet bullet;
  const CCheckBoxUI* x = Check(Axis::kX);
  const CCheckBoxUI* y = Check(Axis::kY);
  // A missing checkbox counts as unticked, meaning not left for X and not up for Y.
  bullet.xLeft = x && x->GetCheck();
  bullet.yUp = y && y->GetCheck();
  bullet.xDistance = ShootDataFile::EditNumber(EditText(As<CEditUI>(FindInPanel(kXEditName), "Edit")));
  bullet.yDistance = ShootDataFile::EditNumber(EditText(As<CEditUI>(FindInPanel(kYEditName), "Edit")));
  bullet.delay = ShootDataFile::EditNumber(EditText(As<CEditUI>(FindInPanel(kDelayEditName), "Edit")));
  return bullet;
}

// ---- Operations ----

void CShootControlUI::InitShootPanel() {
  // The page may set the panel up before the panel joins the window.
  if (GetCount() == 0) DoInit();
  // Giving each set of options its own group, named per panel, makes choosing one option clear
  // only the others of that set.
  for (int gun = 0; gun < m_gunCount; ++gun) {
    if (COptionUI* option = GunOption(gun)) option->SetGroup(m_gunGroup.c_str());
  }
  for (int bullet = 0; bullet < m_bulletCount; ++bullet) {
    if (COptionUI* option = BulletOption(bullet)) option->SetGroup(m_bulletGroup.c_str());
  }
  for (int gun = 0; gun < m_gunCount; ++gun) {
    // Every gun is checked at start, not only the current one, so that every pattern can be drawn.
    Json::Value document = JsonFileUtil::ReadJson(GunPath(gun));
    if (document.isNull()) {
      // Missing, empty or not JSON: the gun starts again from its default.
      ShootDataFile::CopyFile(ShootDataFile::PathFor(m_defaultFolder, gun), GunPath(gun));
      // Read again after the copy; if the default is missing too, the document stays null and the
      // pattern is drawn from that.
      document = JsonFileUtil::ReadJson(GunPath(gun));
    }
    ShowPattern(gun, document);
  }
}

void CShootControlUI::SelectGun(int gun) {
  // All gun options are cleared by hand before the chosen one is set, so the view is right even
  // when an option lacks its group.
  for (int g = 0; g < m_gunCount; ++g)
    if (COptionUI* option = GunOption(g)) option->Selected(false, false);
  // Out-of-range guns are clamped: with four guns, 7 gives 3 and -1 gives 0. The tab page index
  // equals the gun index.
  m_currentGun = std::clamp(gun, 0, m_gunCount - 1);
  if (COptionUI* option = GunOption(m_currentGun)) option->Selected(true, false);
  if (auto* pages = As<CTabLayoutUI>(FindInPanel(kGunSwitchName), "TabLayout"))
    pages->SelectItem(m_currentGun, false);
}

void CShootControlUI::SelectBullet(int bullet) {
  for (int b = 0; b < m_bulletCount; ++b)
    if (COptionUI* option = BulletOption(b)) option->Selected(false, false);
  // Clamping holds previous and next at the ends: with 30 bullets, previous at 0 asks for -1 and
  // stays at 0, and next at 29 asks for 30 and stays at 29.
  m_currentBullet = std::clamp(bullet, 0, m_bulletCount - 1);
  if (COptionUI* option = BulletOption(m_currentBullet)) option->Selected(true, false);
  // The label is one-based: bullet 0 shows "1".
  if (CControlUI* index = FindInPanel(kBulletIndexName)) index->SetText(std::to_string(m_currentBullet + 1).c_str());
  LoadBullet();
}

void CShootControlUI::LoadBullet() {
  // The file is read anew each time, so import, reset and saves show up; the pattern is drawn even
  // before a bullet is chosen.
  const Json::Value document = JsonFileUtil::ReadJson(GunPath(m_currentGun));
  ShowPattern(m_currentGun, document);
  if (m_currentBullet < 0) return;
  const ShootBullet bullet = ShootDataFile::ReadBullet(document, m_currentBullet);
  // Setting the checks can raise selection notifications; m_loading makes HandleNotify ignore
  // them, so loading never writes the file back. The direction texts are set below because that
  // notification path was skipped.
  m_loading = true;
  if (CCheckBoxUI* x = Check(Axis::kX)) x->SetCheck(bullet.xLeft, false);
  if (CCheckBoxUI* y = Check(Axis::kY)) y->SetCheck(bullet.yUp, false);
  m_loading = false;
  UpdateDirectionText(Axis::kX);
  UpdateDirectionText(Axis::kY);
  // The edits get the numbers as plain decimal text.
  if (CControlUI* edit = FindInPanel(kXEditName)) edit->SetText(std::to_string(bullet.xDistance).c_str());
  if (CControlUI* edit = FindInPanel(kYEditName)) edit->SetText(std::to_string(bullet.yDistance).c_str());
  if (CControlUI* edit = FindInPanel(kDelayEditName)) edit->SetText(std::to_string(bullet.delay).c_str());
}

void CShootControlUI::SaveBullet() {
  // Nothing is saved before a bullet is chosen or while no folder is set.
  if (m_currentBullet < 0 || m_folder.empty()) return;
  // Read, change one bullet, write back: the file's other bullets stay as they are.
  Json::Value document = JsonFileUtil::ReadJson(GunPath(m_currentGun));
  ShootDataFile::WriteBullet(document, m_currentBullet, ShownBullet());
  // A failed write is only logged; the pattern below still shows the changed document, so the
  // picture can then differ from the file.
  if (!JsonFileUtil::WriteJson(GunPath(m_currentGun), document))
    DebugPrintf("shoot: %s could not be written", GunPath(m_currentGun).c_str());
  ShowPattern(m_currentGun, document);
}

void CShootControlUI::UpdateDirectionText(Axis axis) {
  CCheckBoxUI* check = Check(axis);
  if (!check) return;
  const bool ticked = check->GetCheck();
  if (axis == Axis::kX) {
    // The texts are resource names: a ticked X means left and an unticked one right; a ticked Y
    // means up and an unticked one down.
    check->SetText(ticked ? kLeftText : kRightText);
  } else {
    check->SetText(ticked ? kUpText : kDownText);
  }
}

bool CShootControlUI::ResetGun(int gun) {
  // A gun out of range changes nothing and reports false.
  if (gun < 0 || gun >= m_gunCount) return false;
  const bool copied = ShootDataFile::CopyFile(ShootDataFile::PathFor(m_defaultFolder, gun), GunPath(gun));
  // The current gun also needs its checks and edits refilled; any other gun only needs its
  // picture.
  if (gun == m_currentGun) {
    LoadBullet();
  } else {
    RefreshPattern(gun);
  }
  // The view is refreshed whether or not the copy worked; the result only informs the caller.
  return copied;
}

bool CShootControlUI::ImportShootData(const std::string& path) {
  if (path.empty()) return false;
  // The chosen file replaces the current gun's file; the gun is reloaded even after a failed copy,
  // which then shows the file as it was.
  const bool copied = ShootDataFile::CopyFile(path, GunPath(m_currentGun));
  LoadBullet();
  return copied;
}

bool CShootControlUI::ExportShootData(const std::string& path) const {
  if (path.empty()) return false;
  // Copies the current gun's file out unchanged; nothing on the panel changes.
  return ShootDataFile::CopyFile(GunPath(m_currentGun), path);
}

void CShootControlUI::ShowPattern(int gun, const Json::Value& document) {
  // A gun whose pattern control is missing is skipped.
  CShootPatternUI* pattern = Pattern(gun);
  if (!pattern) return;
  pattern->SetPath(ShootPattern::FromDocument(document));
  // Every gun's picture is marked with the same current bullet index.
  pattern->SetSelectedBullet(m_currentBullet);
}

void CShootControlUI::RefreshPattern(int gun) { ShowPattern(gun, JsonFileUtil::ReadJson(GunPath(gun))); }

void CShootControlUI::ChooseAndCopy(bool save) {
  if (!m_chooseFile) return;
  std::string path;
  // No chooser, a cancel or an empty path ends the call here; the copy's result is not passed on.
  if (!m_chooseFile(save, path) || path.empty()) return;
  if (save) {
    ExportShootData(path);
  } else {
    ImportShootData(path);
  }
}

// ---- Notifications ----

bool CShootControlUI::HandleNotify(TNotifyUI& msg) {
  // Messages without a sender are left to the caller.
  if (!msg.pSender) return false;
  const std::string name = msg.pSender->GetName().str();
  const std::string& type = msg.sType.str();
  if (type == DUI_MSGTYPE_SELECTCHANGED) {
    auto* option = As<COptionUI>(msg.pSender, "Option");
    if (!option) return false;
    // "shoot_gun_op_3" gives 3; a name that is not a gun option gives -1 and falls through to the
    // bullet test.
    if (const int gun = NumberAfter(name, kGunOptionPrefix); gun >= 0) {
      // Selection changes also arrive for options being cleared; only the newly selected option
      // acts, but both messages count as taken.
      if (option->IsSelected()) {
        SelectGun(gun);
        // SelectGun switches the page but does not load; LoadBullet then fills the checks, edits
        // and pattern from the new gun's file.
        LoadBullet();
      }
      return true;
    }
    if (const int bullet = NumberAfter(name, kBulletOptionPrefix); bullet >= 0) {
      if (option->IsSelected()) SelectBullet(bullet);
      return true;
    }
    if (name == kXCheckName || name == kYCheckName) {
      // Changes made by LoadBullet itself are not saved.
      if (m_loading) return true;
      UpdateDirectionText(name == kXCheckName ? Axis::kX : Axis::kY);
      // A new direction is the user's change like a new distance: kept at
      // once, not lost when another bullet is chosen before an edit.
      SaveBullet();
      return true;
    }
    return false;
  }
  // An edit is saved when it loses focus or when Enter is pressed, not on every keystroke.
  if (type == DUI_MSGTYPE_KILLFOCUS || type == DUI_MSGTYPE_RETURN) {
    if (name == kXEditName || name == kYEditName || name == kDelayEditName) {
      SaveBullet();
      return true;
    }
    return false;
  }
  if (type == DUI_MSGTYPE_CLICK) {
    if (name == kPreviousName) {
      // Previous and next rely on SelectBullet's clamping at the ends.
      SelectBullet(m_currentBullet - 1);
    } else if (name == kNextName) {
      SelectBullet(m_currentBullet + 1);
    } else if (name == kResetName) {
      ResetGun(m_currentGun);
    } else if (name == kImportName) {
      ChooseAndCopy(false);
    } else if (name == kExportName) {
      ChooseAndCopy(true);
    } else {
      // Any other click, the send button included, is left to the page.
      return false;
    }
    return true;
  }
  return false;
}

void RegisterShootControl() {
  CControlFactory* factory = CControlFactory::GetInstance();
  // There are three element names: the first two make an empty panel that DoInit fills, and the
  // third builds the whole layout file in its place.
  factory->RegistControl(CShootControlUI::kClassName, &CShootControlUI::CreateControl);
  factory->RegistControl(CShootControlUI::kElementName, &CShootControlUI::CreateControl);
  factory->RegistControl(CShootControlUI::kLayoutElementName, &CShootControlUI::CreateLayout);
  // The pattern control is registered here as well, so layouts that hold this panel can create its
  // ShootPattern elements.
  RegisterShootPatternControl();
}

}  // namespace ostrel
