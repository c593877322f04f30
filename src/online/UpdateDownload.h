#pragma once
// Fetching one offered file and deciding whether it may be handed on: it
// must have come whole over HTTPS with a verified certificate and, when the
// service announced a SHA-256, match it. Nothing downloaded is executed by
// this program; a file that passes goes to the desktop's handler for its
// type.

#include <string>

#include "online/UpdateInfo.h"
#include "platform/net/HttpClient.h"

namespace ostrel {

class UpdateDownload {
 public:
  // $XDG_CACHE_HOME/Kestrane/UpdateData/ (created when missing).
  static std::string Folder();
  // Folder + display name + the extension of the URL's file name (letters
  // and digits only; none when the URL has none).
  static std::string TargetPath(const std::string& displayName, const std::string& url);

  // Downloads `url` to `target` with the process-wide HTTP settings plus
  // `caFile`, reporting progress. kUpdateDownloaded when the file may be
  // handed on, else kUpdateFailed (a file that fails the checks is removed;
  // a download that broke off leaves its partial file).
  static int Fetch(const std::string& url, const std::string& target, const std::string& sha256,
                   const std::string& caFile, const DownloadProgress& progress, void* item);
};

}  // namespace ostrel
