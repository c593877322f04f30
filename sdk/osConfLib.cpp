// The entry points of the stand-in audio chip library; the chip itself is
// ChipState.
#include "osConfLib.h"

#include "ChipState.h"

#define OSCONF_EXPORT __attribute__((visibility("default")))

using ostrel::sdk::ChipState;

extern "C" {

OSCONF_EXPORT int32_t ConfLibInit(void) { return ChipState::Instance().Init(); }

OSCONF_EXPORT int32_t ConfLibUnInit(void) { return ChipState::Instance().UnInit(); }

OSCONF_EXPORT int32_t CreateDeviceList(void) { return ChipState::Instance().CreateList(); }

OSCONF_EXPORT int32_t GetDeviceCount(int32_t flow, int32_t* count) {
  return ChipState::Instance().Count(flow, count);
}

OSCONF_EXPORT int32_t GetDeviceById(int32_t flow, int32_t index, OsConfEndpoint* endpoint) {
  return ChipState::Instance().ById(flow, index, endpoint);
}

OSCONF_EXPORT int32_t PropertyControl(OsConfEndpoint endpoint, const char16_t* name, void** value,
                                      void** parameter, int32_t direction) {
  return ChipState::Instance().Property(endpoint, name, value, parameter, direction);
}

// The simulated chip raises no events, has no ASIO panel and no test tone:
// these answer as a chip without those features does.
OSCONF_EXPORT int32_t RegisterCallbackFunction(OsConfCallback, void*) { return 0; }
OSCONF_EXPORT int32_t ShowAsioPanel(void) { return ChipState::kRefused; }
OSCONF_EXPORT int32_t PlayTestSound(OsConfEndpoint) { return ChipState::kRefused; }
OSCONF_EXPORT int32_t StopTestSound(OsConfEndpoint) { return ChipState::kRefused; }
OSCONF_EXPORT int32_t CloseTestSound(OsConfEndpoint) { return ChipState::kRefused; }
}
