#pragma once
// A row of the cloud share list: framed in the list's hot colour while the
// pointer is over it and it is not selected (CHotListRowUI).

#include "platform/ui/CHotListRowUI.h"

namespace ostrel {

class CCloudShareListItemUI : public CHotListRowUI {
 public:
  CCloudShareListItemUI() = default;
  ~CCloudShareListItemUI() override = default;

  const char* GetClass() const override { return "CloudShareListItemUI"; }
};

}  // namespace ostrel
