/*
 * Works out where a download lands and vets it once it has arrived. Fetch sets the CA file in the
 * process-wide HTTP settings, then downloads. It refuses and deletes a file that did not come over
 * verified HTTPS or whose SHA-256 differs from the announced one.
 */
#include "online/UpdateDownload.h"

#include <cctype>
#include <filesystem>

#include "online/FileDigest.h"
#include "platform/net/HttpSettings.h"
#include "platform/os/DebugLog.h"
#include "platform/os/KnownFolders.h"
#include "profiles/DataFolders.h"

namespace ostrel {

std::string UpdateDownload::Folder() {
  std::string folder = CacheHome() + DataFolders::kProductName + "/UpdateData/";
  std::error_code ec;
  // The error_code overload keeps a failed creation from throwing; the path is returned either
  // way.
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::string UpdateDownload::TargetPath(const std::string& displayName, const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  std::string name = path.substr(path.find_last_of('/') + 1);
  std::string extension;
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) {
    extension = name.substr(dot + 1);
    // An extension longer than 8 characters or holding anything but letters and digits is dropped,
    // so "pkg.ex-e" yields a target with no extension.
    bool plain = !extension.empty() && extension.size() <= 8;
    for (char c : extension) plain = plain && std::isalnum(static_cast<unsigned char>(c));
    if (!plain) extension.clear();
  }
  return Folder() + displayName + (extension.empty() ? "" : "." + extension);
}

int UpdateDownload::Fetch(const std::string& url, const std::string& target, const std::string& sha256,
                          const std::string& caFile, const DownloadProgress& progress, void* item) {
  // The CA file must be in place before DownloadFile, which uses the process-wide settings.
  ChangeHttpSettings([&](HttpSettings& s) { s.caFile = caFile; });
  DownloadResult result = DownloadFile(url, target, progress, item);
  // An incomplete download returns at once and leaves its partial file in place.
  if (!result.complete) return kUpdateFailed;
  const char* refused = nullptr;
  if (!result.verifiedHttps) {
    refused = "it did not come over HTTPS with a verified certificate";
  } else if (!sha256.empty() && FileDigest::Sha256(target) != sha256) {
    refused = "its SHA-256 does not match the service's";
  }
  if (refused) {
    DebugPrintf("update: %s is not handed on: %s", target.c_str(), refused);
    std::error_code ec;
    // A failed removal is ignored through the error_code.
    std::filesystem::remove(target, ec);
    return kUpdateFailed;
  }
  return kUpdateDownloaded;
}

}  // namespace ostrel
