/*
 * Connects a key-set panel to a mouse key list. Bind wires the panel, its model and a fresh
 * KeyAssignmentEditor together, and the destructor unhooks the editor again. CompleteKeyList pads
 * a loaded list with factory keys. RefreshKeyTexts writes each key's title and function text into
 * the button tooltips and into a rebuilt info list. Macro names are kept here so that a later Bind
 * can hand them to a new panel.
 */
#include "devices/KeyPanelBinding.h"

#include "controls/CDeviceKeyButtonUI.h"
#include "devices/CKeySetControlUI.h"
#include "devices/FactoryKeyTable.h"
#include "devices/KeyAssignmentEditor.h"
#include "devices/KeyFunction.h"
#include "devices/KeyTextRefresh.h"
#include "platform/ui/CLabelUI.h"
#include "platform/ui/CListContainerElementUI.h"
#include "platform/ui/CListUI.h"
#include "platform/ui/UIDefs.h"

namespace ostrel {

namespace {

constexpr int kNameWidth = 200;
constexpr int kFunctionWidth = 180;
constexpr DWORD kNameColour = 0xFFFFFFFF;
constexpr DWORD kFunctionColour = 0xFF0099FF;

// Row labels have a fixed width and end with an ellipsis when their text is too long.
CLabelUI* MakeRowLabel(int width, DWORD colour) {
  auto* label = new CLabelUI;
  label->SetFixedWidth(width);
  label->SetTextColor(colour);
  label->SetTextStyle(label->GetTextStyle() | DT_END_ELLIPSIS);
  // A click anywhere on the row reaches the row, which opens its key.
  label->SetMouseEnabled(false);
  return label;
}

}  // namespace

KeyPanelBinding::KeyPanelBinding() : slots_(kMouseKeyCount, kMouseNoSlot) {}

// The panel's model holds a pointer to editor_, so that pointer is cleared before editor_ is
// destroyed.
KeyPanelBinding::~KeyPanelBinding() {
  if (panel_) panel_->Model().SetEditor(nullptr);
}

void KeyPanelBinding::Bind(CKeySetControlUI* panel, CBasicProfiledata* profile, int deviceType) {
  // The old panel is unhooked first because the editor it points at is reset below. A null panel
  // leaves no editor.
  if (panel_) panel_->Model().SetEditor(nullptr);
  panel_ = panel;
  editor_.reset();
  if (!panel_) return;
  panel_->bindControls();
  panel_->setDeviceType(deviceType);
  panel_->setMacroNames(macroNames_);
  // The editor works on the panel model's assignment, on this binding's keys_ and on the given
  // profile. It is created after the panel is set up and is then registered with the model.
  editor_ = std::make_unique<KeyAssignmentEditor>(panel_->Model().Assignment(), keys_, profile);
  panel_->Model().SetEditor(editor_.get());
  panel_->setEditorVisible(false);
}

std::vector<KeyEntry> KeyPanelBinding::CompleteKeyList(std::vector<KeyEntry> keys) {
  // Longer lists are cut to kMouseKeyCount, and shorter ones are padded with factory entries whose
  // keyId is their index. For example, a list of 3 keys gets factory keys 3 up to
  // kMouseKeyCount-1, each holding its factory action in both fields.
  if (keys.size() > kMouseKeyCount) keys.resize(kMouseKeyCount);
  for (std::size_t i = keys.size(); i < kMouseKeyCount; ++i) {
    KeyAction factory = MouseFactoryKeyTable[i];
    factory.keyId = static_cast<std::uint16_t>(i);
    keys.push_back({factory, factory});
  }
  return keys;
}

void KeyPanelBinding::SetMacroNames(const std::vector<std::string>& names) {
  macroNames_ = names;
  if (panel_) panel_->setMacroNames(names);
}

void KeyPanelBinding::ShowKey(int index) {
  if (panel_) {
    panel_->showKey(index);
  } else {
    // Without a panel, only the list's selection changes.
    keys_.Select(index);
  }
}

void KeyPanelBinding::RefreshKeyTexts(const std::vector<CDeviceKeyButtonUI*>& buttons,
                                      CControlUI* keyInfoList, bool enabled,
                                      const KeyFunctionText::Translator& translate) const {
  const std::vector<KeyButtonText> texts = KeyTextRefresh::Mouse(keys_.Entries(), macroNames_, translate);
  // The info list is cleared and rebuilt with one row per key text. Null buttons, and buttons past
  // the number of texts, are skipped. Without a list, only the tooltips are set.
  auto* list = keyInfoList ? static_cast<CListUI*>(keyInfoList->GetInterface("List")) : nullptr;
  if (list) list->RemoveAll();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i < buttons.size() && buttons[i]) {
      buttons[i]->SetUserToolTipTitle(texts[i].toolTitle.c_str());
      buttons[i]->SetUserToolTipText(texts[i].toolText.c_str());
    }
    if (!list) continue;
    auto* row = new CListContainerElementUI;
    row->SetFixedHeight(kKeyInfoRowHeight);
    CLabelUI* name = MakeRowLabel(kNameWidth, kNameColour);
    CLabelUI* function = MakeRowLabel(kFunctionWidth, kFunctionColour);
    name->SetText(texts[i].toolTitle.c_str());
    function->SetText(texts[i].toolText.c_str());
    row->Add(name);
    row->Add(function);
    row->SetEnabled(enabled);
    list->Add(row);
  }
  // The info control is made visible whenever one is given, even when it is not a list.
  if (keyInfoList) keyInfoList->SetVisible(true);
}

}  // namespace ostrel
