#pragma once
// The shooting panel of the mouse page, built from
// "XML\CustomControlXML\ShootControl.xml" (element "ShootKeySetControlUI"):
// the four gun options, the chosen gun's pattern, the thirty bullet
// options with the bullet number and previous / next, the direction checks
// and the three edits of the chosen bullet, and import, export, reset and
// send. Every gun is its file in the mouse's app-data folder
// (ShootDataFile); the panel reads the file whenever it shows a bullet and
// rewrites it whenever the user changes one.
//
// Who does what:
// - The mouse page sets it up once: SetFolder, SetDefaultFolder,
//   InitShootPanel, SelectGun(0), SelectBullet(0).
// - The main window routes the panel's notifications to the page, which
//   hands them to HandleNotify. Sending the guns needs the page's device:
//   "shootdate_save_btn" is left to the page (HandleNotify says false).
// - Import and export ask the file chooser the page was given (the window's
//   file dialogs); without one they do nothing.

#include <functional>
#include <string>

#include "macros/ShootBullet.h"
#include "macros/ShootDataFile.h"
#include "platform/ui/CHorizontalLayoutUI.h"

namespace ostrel {

class CCheckBoxUI;
class CEditUI;
class COptionUI;
class CShootPatternUI;
struct TNotifyUI;

class CShootControlUI : public CHorizontalLayoutUI {
 public:
  static constexpr const char* kClassName = "CShootControlUI";
  static constexpr const char* kElementName = "ShootControl";
  static constexpr const char* kLayoutElementName = "ShootKeySetControlUI";
  static constexpr const char* kLayoutFile = "XML\\CustomControlXML\\ShootControl.xml";

  static constexpr const char* kGunOptionPrefix = "shoot_gun_op_";
  static constexpr const char* kGunSwitchName = "shoot_image_display_switch";
  static constexpr const char* kPatternPrefix = "shoot_pattern_";
  static constexpr const char* kBulletOptionPrefix = "bullet_op_";
  static constexpr const char* kBulletIndexName = "bullet_select_index";
  static constexpr const char* kPreviousName = "bullet_selected_prev";
  static constexpr const char* kNextName = "bullet_selected_next";
  static constexpr const char* kXCheckName = "bullet_x_check";
  static constexpr const char* kYCheckName = "bullet_y_check";
  static constexpr const char* kXEditName = "bullet_x_eidt";
  static constexpr const char* kYEditName = "bullet_y_eidt";
  static constexpr const char* kDelayEditName = "bullet_delay_eidt";
  static constexpr const char* kImportName = "shootdate_import_btn";
  static constexpr const char* kExportName = "shootdate_export_btn";
  static constexpr const char* kSendName = "shootdate_save_btn";
  static constexpr const char* kResetName = "shootdate_reset_btn";

  static constexpr const char* kLeftText = "mouse_move_to_left_text";
  static constexpr const char* kRightText = "mouse_move_to_right_text";
  static constexpr const char* kUpText = "mouse_move_to_up_text";
  static constexpr const char* kDownText = "mouse_move_to_down_text";

  enum class Axis { kX, kY };

  CShootControlUI();
  ~CShootControlUI() override;

  const char* GetClass() const override { return kElementName; }
  void* GetInterface(const char* pstrName) override;
  // Builds the panel's layout into the control when the page's layout gave
  // it no children.
  void DoInit() override;

  static CControlUI* CreateControl();
  static CControlUI* CreateLayout();

  // ---- Operations ----
  void SetFolder(const std::string& folder) { m_folder = folder; }
  void SetDefaultFolder(const std::string& folder) { m_defaultFolder = folder; }
  // Finds the controls; a gun whose file does not read as JSON becomes a
  // copy of its default.
  void InitShootPanel();
  void SelectGun(int gun);
  void SelectBullet(int bullet);
  // Shows the current bullet of the current gun from its file, and the
  // gun's pattern.
  void LoadBullet();
  // Writes the current bullet from the checks and edits into the gun's file.
  void SaveBullet();
  void UpdateDirectionText(Axis axis);
  // Copies the gun's default over it (a missing default changes nothing).
  // Each of these three is false when its file could not be copied.
  bool ResetGun(int gun);
  bool ImportShootData(const std::string& path);
  bool ExportShootData(const std::string& path) const;

  // The panel's own notifications: true when it took the message.
  bool HandleNotify(TNotifyUI& msg);

  // Asks the user for a file: true with the chosen path, false when
  // cancelled. `save` asks for a file to write.
  using FileChooser = std::function<bool(bool save, std::string& path)>;
  void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

  int CurrentGun() const { return m_currentGun; }
  int CurrentBullet() const { return m_currentBullet; }
  const std::string& Folder() const { return m_folder; }
  std::string GunPath(int gun) const { return ShootDataFile::PathFor(m_folder, gun); }
  // The bullet the checks and edits show now.
  ShootBullet ShownBullet() const;

 private:
  CControlUI* FindInPanel(const std::string& name) const;
  COptionUI* GunOption(int gun) const;
  COptionUI* BulletOption(int bullet) const;
  CShootPatternUI* Pattern(int gun) const;
  CCheckBoxUI* Check(Axis axis) const;
  void ShowPattern(int gun, const Json::Value& document);
  void RefreshPattern(int gun);
  void ChooseAndCopy(bool save);

  int m_currentGun = 0;
  int m_currentBullet = -1;
  int m_gunCount = ShootDataFile::kGunCount;
  int m_bulletCount = ShootDataFile::kBulletCount;
  std::string m_folder;
  std::string m_defaultFolder;
  // Two mouse pages in one window must not share option groups.
  std::string m_gunGroup;
  std::string m_bulletGroup;
  // Showing a bullet sets the checks: that is no user change to save.
  bool m_loading = false;
  FileChooser m_chooseFile;
};

void RegisterShootControl();

}  // namespace ostrel
