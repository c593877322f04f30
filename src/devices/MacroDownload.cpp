/*
 * Builds one macro image from a device folder's macro list and writes it to the device in two
 * stages. Prepare reads the list file and each macro's events, sizes the image from the event
 * counts and builds it only when it fits the given area. Send checks the link, reads the device
 * information again to recheck the fit, and wraps WriteMacroData in BeginConfig and EndConfig. The
 * two stages share only the image bytes and the class's int results: 0, kUnreachable, or an
 * events-over count.
 */
#include "devices/MacroDownload.h"

#include <json/value.h>

#include "devicelink/DeviceProtocol.h"
#include "macros/MacroFile.h"
#include "macros/MacroImage.h"
#include "macros/MacroListFile.h"
#include "platform/os/DebugLog.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {

MacroDownload::Prepared MacroDownload::Prepare(const std::string& folder, std::size_t areaBytes) {
  std::string base = folder;
  // Appends a slash so that base plus a file name lands inside the folder; an empty folder is left
  // as it is.
  if (!base.empty() && base.back() != '/') base += '/';
  const std::vector<MacroListEntry> entries =
      MacroListFile::Entries(JsonFileUtil::ReadJson(base + MacroListFile::kFileName));
  if (entries.empty()) return {};

  std::vector<Json::Value> records;
  std::vector<std::size_t> counts;
  records.reserve(entries.size());
  for (const MacroListEntry& entry : entries) {
    records.push_back(MacroFile::ReadEvents(MacroFile::PathFor(base, entry.guid)));
    // Counts stay index-aligned with records, so MacroImage::Size can give the byte size before
    // any image is built.
    counts.push_back(records.back().size());
  }
  const std::size_t size = MacroImage::Size(counts);
  if (size > areaBytes) {
    const int over = MacroImage::EventsOver(size, areaBytes);
    DebugPrintf("DownloadMacros: %zu bytes do not fit the %zu-byte area (%d events over)", size, areaBytes,
                over);
    return {over, {}};
  }
  Prepared prepared;
  prepared.image = MacroImage::Build(records);
  // An empty image from a non-empty list is reported as -1, not as the 0 that means nothing to
  // write.
  if (prepared.image.empty()) prepared.result = kUnreachable;
  return prepared;
}

int MacroDownload::Send(DeviceChannel& channel, const DeviceInfo& lastInfo,
                        std::span<const std::uint8_t> image) {
  if (image.empty() || !channel.IsConnected()) return 0;
  const bool receiver = channel.HasLongTimeout();
  if (receiver && !channel.QueryLink()) return 0;

  DeviceInfo info;
  if (channel.ReadDeviceInfo(info.Bytes().data()) != kResultOk) info = lastInfo;
  const auto area = static_cast<std::size_t>(info.MacroAreaBytes());
  if (image.size() > area) return MacroImage::EventsOver(image.size(), area);

  bool failed = false;
  // For a direct channel linkUp is always true; for a receiver it asks the link again before each
  // command.
  const auto linkUp = [&] { return !receiver || (channel.IsConnected() && channel.QueryLink()); };
  if (!linkUp()) return kUnreachable;
  failed |= channel.BeginConfig() != kResultOk;
  if (!linkUp()) return kUnreachable;
  const int written = channel.WriteMacroData(image.data(), image.size());
  failed |= written != kResultOk;
  if (!linkUp()) return kUnreachable;
  // EndConfig also after a failed write: the device must leave its
  // configuration state.
  failed |= channel.EndConfig() != kResultOk;
  if (failed) DebugPrintf("DownloadMacros: the device did not take the macros (%d)", written);
  return failed ? kUnreachable : 0;
}

}  // namespace ostrel
