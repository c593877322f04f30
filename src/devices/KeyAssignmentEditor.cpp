/*
 * Applies key-panel edits to the key list. A key is selected and shown on the panel. An entry
 * built from the panel's controls or from a key capture is compared with the stored one and handed
 * to KeyList::storeKey. A refused left-button change puts the stored entry back on the panel.
 */
#include "devices/KeyAssignmentEditor.h"

namespace ostrel {

std::optional<KeyPanelView> KeyAssignmentEditor::ShowKey(int index) {
  const std::optional<KeyEntry> entry = keys_.Select(index);
  if (!entry) return std::nullopt;
  return panel_.setAssignment(*entry);
}

// An entry equal to the selected key's stored entry returns kUnchanged without calling storeKey,
// so neither the list nor the profile is written.
KeyStoreOutcome KeyAssignmentEditor::StoreEntry(const KeyEntry& entry) {
  KeyStoreOutcome outcome;
  const int selected = keys_.Selected();
  if (selected >= 0 && static_cast<std::size_t>(selected) < keys_.Entries().size() &&
      keys_.Entries()[static_cast<std::size_t>(selected)] == entry) {
    // Browsing the categories builds the stored action again: no change.
    outcome.result = KeyStoreResult::kUnchanged;
    return outcome;
  }
  // The profile is passed so that storeKey copies the whole list into it after a change.
  outcome.result = keys_.storeKey(entry, profile_);
  if (outcome.result == KeyStoreResult::kNoLeftButton) {
    outcome.messageKey = KeyList::kNoLeftButtonMessage;
    // The panel already holds the refused action: back to the stored one.
    const int selected = keys_.Selected();
    outcome.view = panel_.setAssignment(keys_.Entries()[static_cast<std::size_t>(selected)]);
  }
  return outcome;
}

KeyStoreOutcome KeyAssignmentEditor::Store(const KeyPanelControls& controls) {
  return StoreEntry(panel_.buildAssignment(controls));
}

KeyStoreOutcome KeyAssignmentEditor::StoreCaptured(const KeyCaptureResult& capture) {
  // An unhandled capture gives a default-built outcome and stores nothing.
  if (!capture.handled) return {};
  return StoreEntry(capture.entry);
}

KeyStoreOutcome KeyAssignmentEditor::RevertSelectedToDefault() {
  // The panel shows the default before the store. Only a stored or unchanged result refreshes the
  // view with showCurrent.
  panel_.showDefault();
  // Category 0 builds the default action.
  KeyPanelControls controls;
  controls.category = static_cast<int>(FunctionCategory::kDefault);
  KeyStoreOutcome outcome = Store(controls);
  if (outcome.stored() || outcome.result == KeyStoreResult::kUnchanged) outcome.view = panel_.showCurrent();
  return outcome;
}

}  // namespace ostrel
