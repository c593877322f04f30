/* The C interface of the audio chip's configuration library as Ostrel calls
 * it. This folder builds our own stand-in with these entry points; the
 * program only loads it with dlopen and looks the names up, so any library
 * keeping this contract can take its place.
 *
 * Text crossing the interface is UTF-16 (char16_t), NUL-terminated. */
#ifndef OSTREL_OSCONFLIB_H
#define OSTREL_OSCONFLIB_H

#include <stdint.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One endpoint as GetDeviceById fills it: id, kind, a value callers pass back
 * untouched, state. */
typedef struct OsConfEndpoint {
  int32_t id;
  int32_t kind;
  int32_t opaque;
  int32_t state;
} OsConfEndpoint;

/* Flows of GetDeviceCount and GetDeviceById. */
#define OSCONF_FLOW_PLAYBACK 0
#define OSCONF_FLOW_CAPTURE 1
/* Directions of PropertyControl. */
#define OSCONF_READ 0
#define OSCONF_WRITE 1

typedef void (*OsConfCallback)(int32_t event, void* context);

int32_t ConfLibInit(void);
int32_t ConfLibUnInit(void);
int32_t CreateDeviceList(void);
int32_t GetDeviceCount(int32_t flow, int32_t* count);
int32_t GetDeviceById(int32_t flow, int32_t index, OsConfEndpoint* endpoint);
/* value and parameter are addresses of variables holding buffer pointers
 * (parameter may be null). A write takes a 32-bit integer or float at the
 * start of *value; a read leaves the value as UTF-16 text in *value (1024
 * bytes; 2048 for "GetSupportFeature"). 0 = success. */
int32_t PropertyControl(OsConfEndpoint endpoint, const char16_t* name, void** value, void** parameter,
                        int32_t direction);
int32_t RegisterCallbackFunction(OsConfCallback callback, void* context);
int32_t ShowAsioPanel(void);
int32_t PlayTestSound(OsConfEndpoint endpoint);
int32_t StopTestSound(OsConfEndpoint endpoint);
int32_t CloseTestSound(OsConfEndpoint endpoint);

#ifdef __cplusplus
}
#endif

#endif
