#pragma once
// What recording needs of the macro editor's action list. The editor's list
// is the authority: an action is an element built from its event object
// ({"Type", "Button", "Action", "Delay"}), with a delay field that shows
// the delay.

#include <json/value.h>

namespace ostrel {

class IMacroActionList {
 public:
  virtual ~IMacroActionList() = default;

  virtual int GetActionCount() const = 0;
  // -1 when no action is selected.
  virtual int GetSelectedAction() const = 0;
  virtual void SelectAction(int index) = 0;
  // A new action at `index` (0..count), named and labelled from the event,
  // its delay field showing the event's delay.
  virtual void InsertAction(int index, const Json::Value& event) = 0;
  virtual Json::Value GetActionEvent(int index) const = 0;
  // The action's delay field and its stored event.
  virtual void SetActionDelay(int index, unsigned delay) = 0;
  // The action at `index` shows and keeps this event instead.
  virtual void ReplaceAction(int index, const Json::Value& event) = 0;
  // Shortly after an action was added (timer MacroRecorder::kScrollTimer),
  // the list scrolls so that its last action is visible.
  virtual void ScrollToLastLater() = 0;
};

}  // namespace ostrel
