/*
 * Implements the voice effect panel as a layout control that builds its children from an XML
 * layout on first init, then reads and sets them by name. Lookups go through Find, which caches
 * each control it finds so later calls skip the search. Every setter does nothing when its control
 * is absent. The panel keeps the chosen voice and whether the voices area is shown, and
 * RegisterMagicControl lets layouts create it under either of its names.
 */
#include "audio/CMagicControlUI.h"

#include "platform/os/DebugLog.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/COptionUI.h"

namespace ostrel {
namespace {

// Match callback for FindControl: the name arrives as a void pointer to a std::string.
CControlUI* FindByName(CControlUI* control, void* name) {
  return control->GetName() == static_cast<const std::string*>(name)->c_str() ? control : nullptr;
}

}  // namespace

CMagicControlUI::~CMagicControlUI() = default;

void* CMagicControlUI::GetInterface(const char* pstrName) {
  const CDuiString name(pstrName);
  // Matches either name without regard to case, so a caller asking for the element or the class
  // name gets this panel.
  if (name.CompareNoCase(kElementName) == 0 || name.CompareNoCase(kClassName) == 0) return this;
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

CControlUI* CMagicControlUI::CreateControl() { return new CMagicControlUI(); }

void CMagicControlUI::DoInit() {
  // Existing children mean the layout was already built; building it again would duplicate them.
  if (GetCount() != 0) return;
  CDialogBuilder builder;
  if (!builder.Create(kLayoutFile, nullptr, nullptr, m_pManager, this))
    DebugPrintf("MagicControl: layout %s could not be built", kLayoutFile);
}

CControlUI* CMagicControlUI::Find(const std::string& name) {
  auto kept = found_.find(name);
  if (kept != found_.end()) return kept->second;
  CControlUI* control = FindControl(FindByName, const_cast<std::string*>(&name), UIFIND_ALL);
  // Only hits are cached; a name that was not found is searched again on the next call.
  if (control) found_.emplace(name, control);
  return control;
}

COptionUI* CMagicControlUI::Option(const std::string& name) { return As<COptionUI>(Find(name), "Option"); }

void CMagicControlUI::ShowVoicesArea(bool on) {
  CControlUI* area = Find(kVoicesArea);
  if (!area) return;
  area->SetVisible(on);
  // The flag changes only when the area exists.
  voicesAreaShown_ = on;
}

void CMagicControlUI::ShowEnabled(bool on) {
  if (COptionUI* option = Option(kEnableOption)) option->Selected(on, false);
  ShowVoicesArea(on);
}

bool CMagicControlUI::IsEnabled() {
  COptionUI* option = Option(kEnableOption);
  return option && option->IsSelected();
}

void CMagicControlUI::ShowVoice(int voice) {
  for (int i = 1; i <= kVoiceCount; ++i)
    if (COptionUI* option = Option(kVoiceOption + std::to_string(i))) option->Selected(false, false);
  if (COptionUI* option = Option(kVoiceOption + std::to_string(voice))) option->Selected(true, false);
  // Example: ShowVoice(5) clears all four options and finds no fifth one, so the kept voice
  // becomes 0.
  voice_ = voice >= 1 && voice <= kVoiceCount ? voice : 0;
}

void RegisterMagicControl() {
  CControlFactory* factory = CControlFactory::GetInstance();
  // Both names map to the same factory function.
  factory->RegistControl(CMagicControlUI::kClassName, &CMagicControlUI::CreateControl);
  factory->RegistControl(CMagicControlUI::kElementName, &CMagicControlUI::CreateControl);
}

}  // namespace ostrel
