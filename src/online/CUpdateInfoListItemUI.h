#pragma once
// One row of the settings window's update list: the product's option (its
// name; checked = take part in the update), the installed and offered
// versions, the status text, a busy mark with the percentage and a done
// mark. The row's look follows its status (UpdateStatus); the table of
// looks is data (StatusLook).

#include <cstdint>
#include <string>

#include "platform/ui/CHotListRowUI.h"

namespace ostrel {

class COptionUI;

class CUpdateInfoListItemUI : public CHotListRowUI {
 public:
  static constexpr const char* kClassName = "CUpdateInfoListItemUI";
  static constexpr const char* kLayoutFile = "XML\\CustomControlXML\\device_Update_list_item.xml";

  struct StatusLook {
    const char* textKey;
    bool busy;      // "update_status_ing" and the percentage shown
    bool done;      // "update_status_ok" shown
    bool optionEnabled;
    std::uint32_t textColor;      // normal and selected
    std::uint32_t disabledColor;
  };
  // The look of status 0 to 8.
  static const StatusLook& LookOf(int status);

  CUpdateInfoListItemUI() = default;
  ~CUpdateInfoListItemUI() override = default;

  const char* GetClass() const override { return "UpdateInfoListItemUI"; }
  void* GetInterface(const char* pstrName) override;

  void SetStatus(int status);
  int GetStatus() const { return m_status; }
  void SetItemName(const char* name);
  void SetInstalledText(const char* text);
  void SetOfferedText(const char* text);
  void SetPercent(int percent);
  int GetPercent() const { return m_percent; }
  bool IsChecked();
  void SetChecked(bool checked);
  void EnableOption(bool enable);
  bool IsOptionEnabled();

  static CControlUI* CreateControl() { return new CUpdateInfoListItemUI; }

 protected:
  bool IsMarked() override;

 private:
  CControlUI* Sub(CControlUI*& cache, const char* name);
  COptionUI* Option();

  int m_status = -1;
  int m_percent = 0;
  CControlUI* m_pOption = nullptr;
  CControlUI* m_pOldRev = nullptr;
  CControlUI* m_pUpdateRev = nullptr;
  CControlUI* m_pStatusText = nullptr;
  CControlUI* m_pBusy = nullptr;
  CControlUI* m_pPercent = nullptr;
  CControlUI* m_pDone = nullptr;
};

}  // namespace ostrel
