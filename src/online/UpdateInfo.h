#pragma once
// The decoded answer of the update query for one product.

#include <string>

namespace ostrel {

struct UpdateInfo {
  int status = 0;  // 0 unset, 1 a newer version is offered, 7 the installed one is current
  int deviceId = 0;
  std::string name;  // "NO_LINK_SERVER" when the service could not be reached
  std::string installedText;
  std::string versionName;
  std::string offeredText;
  std::string downloadPath;
  std::string spareText;  // the settings window keeps the local file's path here
  // The answer's "sha256" (lower-case hexadecimal), empty when it has none.
  std::string sha256;
};

// Row status values of the update list.
enum UpdateStatus : int {
  kUpdateUnset = 0,
  kUpdateOffered = 1,
  kUpdateOffered2 = 2,
  kUpdateChosen = 3,
  kUpdateDownloading = 4,
  kUpdateDownloaded = 5,
  kUpdateInstalling = 6,
  kUpdateCurrent = 7,
  kUpdateFailed = 8,
};

}  // namespace ostrel
