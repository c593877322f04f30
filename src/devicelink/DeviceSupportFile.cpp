/*
 * Turns the user's device-support JSON into at most one vendor and product pair per known model,
 * then writes those pairs into the catalogue rows whose ids are still zero. Read caps the file
 * size and passes the text to Parse. Parse keeps only well-formed entries that do not repeat a
 * model. ApplyTo is run on the slot list, under its lock, before scanning starts.
 */
#include "devicelink/DeviceSupportFile.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/json/JsonFields.h"
#include "platform/json/JsonText.h"
#include "platform/os/DebugLog.h"
#include "platform/os/KnownFolders.h"

namespace ostrel {

namespace {

constexpr std::uint16_t kMousePadType = 3;
constexpr std::uint16_t kHeadsetType = 7;
// A device-support file is a few lines; anything much larger is not one.
constexpr std::streamsize kMaxFileBytes = 64 * 1024;

}  // namespace

std::string DeviceSupportFile::Path() { return ConfigHome() + "Kestrane/devices.json"; }

std::uint16_t DeviceSupportFile::DeviceTypeOfModel(std::string_view model) {
  if (model == "mousepad") return kMousePadType;
  if (model == "headset") return kHeadsetType;
  return 0;
}

std::vector<DeviceSupportEntry> DeviceSupportFile::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // One byte more than the limit is read so that an oversized file can be told apart from one
  // exactly at the limit: a 65,537-byte file gives a gcount of 65,537 and is refused, while a
  // 65,536-byte file is kept.
  std::string text(static_cast<std::size_t>(kMaxFileBytes) + 1, '\0');
  in.read(text.data(), kMaxFileBytes + 1);
  const std::streamsize got = in.gcount();
  if (got > kMaxFileBytes) {
    DebugPrintf("devices.json: %s is too large, ignored", path.c_str());
    return {};
  }
  text.resize(static_cast<std::size_t>(got));
  return Parse(text);
}

std::vector<DeviceSupportEntry> DeviceSupportFile::Parse(std::string_view text) {
  std::vector<DeviceSupportEntry> entries;
  const Json::Value document = JsonText::Parse(text);
  const Json::Value& list = JsonFields::Member(document, "devices");
  if (!list.isArray()) {
    OutputDebugString("devices.json: not an object with a \"devices\" array, ignored");
    return entries;
  }
  // Entries past kMaxEntries are never looked at, whatever they hold.
  const Json::ArrayIndex count = JsonFields::Count(list, kMaxEntries);
  for (Json::ArrayIndex i = 0; i < count; ++i) {
    const Json::Value& item = list[i];
    const std::uint16_t type = DeviceTypeOfModel(JsonFields::ReadMember<std::string>(item, "model"));
    const std::optional<std::uint16_t> vendor = JsonFields::GetMember<std::uint16_t>(item, "vendor_id");
    const std::optional<std::uint16_t> product = JsonFields::GetMember<std::uint16_t>(item, "product_id");
    // Vendor id 0 is no device's; such an entry would match nothing.
    if (type == 0 || !vendor || !product || *vendor == 0) {
      DebugPrintf(
          "devices.json: entry %u is not {\"model\": \"mousepad\" or \"headset\", \"vendor_id\": "
          "1-65535, \"product_id\": 0-65535}, ignored",
          i);
      continue;
    }
    bool seen = false;
    // A later entry for the same model is dropped, so the first one given wins: with two headset
    // entries, the first pair is kept.
    for (const DeviceSupportEntry& entry : entries) seen = seen || entry.deviceType == type;
    if (seen) {
      DebugPrintf("devices.json: entry %u names a model already given, ignored", i);
      continue;
    }
    entries.push_back({type, *vendor, *product});
  }
  return entries;
}

void DeviceSupportFile::ApplyTo(std::vector<DeviceCatalogueRow>& rows,
                                const std::vector<DeviceSupportEntry>& entries) {
  for (DeviceCatalogueRow& row : rows) {
    // A row with any non-zero id keeps the catalogue's ids; only a row with both ids at zero is
    // filled.
    if (row.vendorId != 0 || row.productId != 0) continue;
    for (const DeviceSupportEntry& entry : entries) {
      // Each model appears at most once in entries, so each row is written at most once.
      if (entry.deviceType != row.deviceType) continue;
      row.vendorId = entry.vendorId;
      row.productId = entry.productId;
    }
  }
}

}  // namespace ostrel
