/*
 * Keeps an ordered list of device profiles. Each profile has a name and a numeric id, and its
 * settings sit in a JSON file of its own in the app-data folder; a separate list file stores the
 * entries and the selected index. SetPaths must run first. LoadProfileList then rebuilds the
 * entries from the list file, drops invalid or repeated ids, and makes one profile from the
 * defaults when nothing usable remains. Add, copy, import, delete, rename and reset touch the
 * entries, the profile files and the list file in a fixed order, and put the in-memory state back
 * when the list cannot be written. current_ and currentUuid_ follow the selection, while
 * storedSelect_ is the index the next list write stores.
 */
#include "profiles/DeviceProfileList.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/os/DebugLog.h"
#include "profiles/AtomicFile.h"
#include "platform/json/JsonFields.h"
#include "profiles/JsonFileUtil.h"
#include "profiles/ProfileNames.h"

namespace ostrel {
namespace {

using Status = ProfileOpResult::Status;

// Index -1 and an empty name are the defaults for outcomes that point at no profile, such as
// kRefused and kFailed.
ProfileOpResult Result(Status status, int index = -1, std::string name = {}) {
  ProfileOpResult result;
  result.status = status;
  result.index = index;
  result.name = std::move(name);
  return result;
}

// Uses the error_code overload, so a path that cannot be examined counts as absent instead of
// throwing.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

// Appends '/' so that file names can simply be added to the folder: "/home/u/data" becomes
// "/home/u/data/". An empty folder stays empty, and LoadProfileList treats that as failure.
void DeviceProfileList::SetPaths(const std::string& appDataFolder, const std::string& defaultProfilePath) {
  folder_ = appDataFolder;
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  defaultProfilePath_ = defaultProfilePath;
}

// Copied in list order; the ProfileNames helpers take this list to pick names that are not already
// in use.
std::vector<std::string> DeviceProfileList::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const ProfileEntry& entry : entries_) names.push_back(entry.name);
  return names;
}

// Empty while no profile is selected, that is before a load has selected one.
std::string DeviceProfileList::CurrentProfilePath() const {
  return currentUuid_.empty() ? std::string() : ProfilePath(currentUuid_);
}

// Clears all selection state before anything else, so an early return leaves no stale current
// profile behind.
ProfileOpResult DeviceProfileList::LoadProfileList() {
  entries_.clear();
  current_ = -1;
  currentUuid_.clear();
  // Without a folder no path can be formed. The result is kFailed with index -1, and current_
  // stays -1.
  if (folder_.empty()) return Result(Status::kFailed);
  std::error_code ec;
  // The creation error is not checked here; a folder that could not be made shows up in the reads
  // and writes that follow.
  std::filesystem::create_directories(folder_, ec);
  // Stale temporaries from AtomicFile writes in the folder are cleared before any profile file is
  // read.
  AtomicFile::RemoveStaleTemporaries(folder_);
  const Json::Value list = JsonFileUtil::ReadJson(ListPath());
  const Json::Value& stored = JsonFields::Member(list, "profilelist");
  // storedIndex is a position in the stored array. It can differ from the position in entries_
  // once entries are skipped below.
  const int storedIndex = JsonFields::ReadMember<int>(list, "profileselect");
  int select = 0;
  std::set<std::string> seen;
  // A missing or non-array "profilelist" yields no entries and leads to the first-start branch
  // below.
  if (stored.isArray()) {
    for (Json::ArrayIndex i = 0; i < stored.size(); ++i) {
      ProfileEntry entry{JsonFields::ReadMember<std::string>(stored[i], "profilename"),
                         JsonFields::ReadMember<std::string>(stored[i], "profileUUID")};
      // An entry is dropped when its id fails IsValidId (empty, too long, or not only digits and
      // '_') or repeats an id already kept; the first occurrence wins.
      if (!JsonFileUtil::IsValidId(entry.uuid) || !seen.insert(entry.uuid).second) {
        DebugPrintf("ProfileList: entry %u ignored (id \"%s\")", i, entry.uuid.c_str());
        continue;
      }
      // Maps the stored index onto the kept position. With stored entries [A, bad, C] and
      // profileselect 2, C is kept at index 1, so select becomes 1. If the stored index named a
      // dropped entry, select stays 0.
      if (static_cast<std::int64_t>(i) == storedIndex) select = static_cast<int>(entries_.size());
      entries_.push_back(std::move(entry));
    }
  }
  ProfileOpResult result = Result(Status::kDone);
  if (entries_.empty()) {
    // First start (or a list that cannot be used): one profile from the defaults.
    const ProfileEntry first{"profile1", NewUniqueId()};
    entries_.push_back(first);
    // Set before WriteList so the new list file selects the fresh profile.
    storedSelect_ = 0;
    // The profile file is written first, and the list only if that succeeded (&& stops early). On
    // either failure the entry stays in memory, so the program goes on with it while the result
    // reports kFailed.
    const bool written = WriteProfileFile(JsonFileUtil::ReadJson(defaultProfilePath_), first) && WriteList();
    if (!written) result.status = Status::kFailed;
    select = 0;
  }
  // select indexes an existing entry here. SelectProfile also rewrites the list file, so a stored
  // index that named a dropped entry is replaced on disk.
  SelectProfile(select);
  result.index = current_;
  result.name = entries_[current_].name;
  result.reloadProfile = true;
  return result;
}

// An index outside the list changes nothing and returns false. The selection changes in memory
// whatever WriteList returns.
bool DeviceProfileList::SelectProfile(int index) {
  if (!HasEntry(index)) return false;
  current_ = index;
  currentUuid_ = entries_[index].uuid;
  storedSelect_ = index;
  WriteList();
  return true;
}

// Rebuilds only "profilelist" and "profileselect" on top of the document now in the file, so other
// top-level members survive. A file that cannot be read or is not an object is replaced by a fresh
// object.
bool DeviceProfileList::WriteList() {
  // Keep what other versions may have stored beside the list.
  Json::Value document = JsonFileUtil::ReadJson(ListPath());
  if (!document.isObject()) document = Json::Value(Json::objectValue);
  Json::Value list(Json::arrayValue);
  for (const ProfileEntry& entry : entries_) {
    Json::Value element(Json::objectValue);
    element["profilename"] = entry.name;
    element["profileUUID"] = entry.uuid;
    // Every element is written with the same fixed link values, whatever the file held before.
    element["profileislink"] = 0;
    element["profilelinkmame"] = "";
    list.append(std::move(element));
  }
  document["profilelist"] = std::move(list);
  document["profileselect"] = storedSelect_;
  return JsonFileUtil::WriteJson(ListPath(), document);
}

// Draws ids until one is used neither by a profile file on disk nor by any entry in memory.
// Checking the disk keeps a new profile from taking over a file that the list does not name.
std::string DeviceProfileList::NewUniqueId() const {
  for (;;) {
    std::string id = JsonFileUtil::NewProfileId();
    bool used = FileExists(ProfilePath(id));
    for (const ProfileEntry& entry : entries_) used = used || entry.uuid == id;
    if (!used) return id;
  }
}

// The document is taken by value, so the caller's copy is untouched. A non-object source becomes
// an empty object, and the written file then holds only the name and id.
bool DeviceProfileList::WriteProfileFile(Json::Value document, const ProfileEntry& entry) {
  if (!document.isObject()) document = Json::Value(Json::objectValue);
  // The name and id always overwrite what the source carried, so a copied or imported file takes
  // the new entry's identity.
  document["profilename"] = entry.name;
  document["profileUUID"] = entry.uuid;
  return JsonFileUtil::WriteJson(ProfilePath(entry.uuid), document);
}

ProfileOpResult DeviceProfileList::Appended(const ProfileEntry& entry, const Json::Value& source) {
  // The file first: the list never names a profile whose file was not written.
  if (!WriteProfileFile(source, entry)) return Result(Status::kFailed);
  entries_.push_back(entry);
  // If the list cannot be written, the entry is taken back and its new file removed. Memory and
  // the list file are then as they were before the call.
  if (!WriteList()) {
    entries_.pop_back();
    std::remove(ProfilePath(entry.uuid).c_str());
    return Result(Status::kFailed);
  }
  // The new entry is the last one, so its index is size - 1.
  return Result(Status::kDone, static_cast<int>(entries_.size()) - 1, entry.name);
}

ProfileOpResult DeviceProfileList::AddProfile() {
  // Refused once the list holds kMaxAddedProfiles entries.
  if (static_cast<int>(entries_.size()) >= kMaxAddedProfiles) return Result(Status::kRefused);
  const ProfileEntry entry{ProfileNames::NewProfileName(Names()), NewUniqueId()};
  const int previousSelect = storedSelect_;
  // The new last index is stored before Appended so its list write selects the new profile; the
  // old value comes back on failure. current_ is not changed here.
  storedSelect_ = static_cast<int>(entries_.size());
  ProfileOpResult result = Appended(entry, JsonFileUtil::ReadJson(defaultProfilePath_));
  if (!result.done()) storedSelect_ = previousSelect;
  return result;
}

ProfileOpResult DeviceProfileList::DeleteProfile() {
  // Refused when nothing is selected or only one profile remains, so the list never becomes empty.
  if (!HasEntry(current_) || entries_.size() < 2) return Result(Status::kRefused);
  const int deleted = current_;
  // The previous entry is selected next, or index 0 when the first was deleted. Deleting index 2
  // of 4 selects 1; deleting 0 selects the entry that moves into 0.
  const int next = deleted > 0 ? deleted - 1 : 0;
  // The full copy serves two purposes: it restores the list after a failed write, and it still
  // holds the deleted id after the erase.
  const std::vector<ProfileEntry> before = entries_;
  const int previousSelect = storedSelect_;
  entries_.erase(entries_.begin() + deleted);
  storedSelect_ = next;
  // The list first: should it fail, the profile is still there with its file.
  if (!WriteList()) {
    entries_ = before;
    storedSelect_ = previousSelect;
    return Result(Status::kFailed);
  }
  // The removal result is not checked; the list no longer names the file in any case.
  std::remove(ProfilePath(before[deleted].uuid).c_str());
  current_ = next;
  currentUuid_ = entries_[next].uuid;
  ProfileOpResult result = Result(Status::kDone, next, entries_[next].name);
  result.reloadProfile = true;
  return result;
}

ProfileOpResult DeviceProfileList::CopyProfile() {
  if (!HasEntry(current_)) return Result(Status::kRefused);
  // The copy's content is the current profile's file as it is on disk now. The copy is not
  // selected and storedSelect_ is unchanged.
  const ProfileEntry entry{ProfileNames::CopyName(Names(), entries_[current_].name), NewUniqueId()};
  return Appended(entry, JsonFileUtil::ReadJson(ProfilePath(entries_[current_].uuid)));
}

ProfileOpResult DeviceProfileList::ImportProfile(const std::string& sourcePath) {
  // An empty path is refused.
  if (sourcePath.empty()) return Result(Status::kRefused);
  const Json::Value source = JsonFileUtil::ReadJson(sourcePath);
  // A file that is not a JSON object holding both "profilename" and "profileUUID" gives kIgnored
  // rather than kFailed.
  if (!source.isObject() || !source.isMember("profilename") || !source.isMember("profileUUID"))
    return Result(Status::kIgnored);
  // The name comes from the file's title (its name without directory or extension), not from its
  // "profilename". Its stored id is replaced by a fresh one.
  const ProfileEntry entry{ProfileNames::ImportName(Names(), JsonFileUtil::FileTitle(sourcePath)),
                           NewUniqueId()};
  return Appended(entry, source);
}

ProfileOpResult DeviceProfileList::ExportProfile(const std::string& destinationPath) {
  if (destinationPath.empty() || !HasEntry(current_)) return Result(Status::kRefused);
  // Exports what is on disk for the current profile; a document that reads back as null is
  // kFailed.
  const Json::Value profile = JsonFileUtil::ReadJson(ProfilePath(entries_[current_].uuid));
  if (profile.isNull()) return Result(Status::kFailed);
  if (!JsonFileUtil::WriteJson(destinationPath, profile)) return Result(Status::kFailed);
  return Result(Status::kDone, current_, entries_[current_].name);
}

ProfileOpResult DeviceProfileList::ResetProfile() {
  if (!HasEntry(current_)) return Result(Status::kRefused);
  const ProfileEntry& entry = entries_[current_];
  Json::Value defaults = JsonFileUtil::ReadJson(defaultProfilePath_);
  // Without the default profile a reset would only destroy the user's settings.
  if (!JsonFields::Element(JsonFields::Member(defaults, "Device"), 0).isObject())
    return Result(Status::kFailed);
  // On a headset, the user's custom EQ names and frequencies in Device[0] of the current file are
  // carried into the defaults; everything else is reset. A key that the current file lacks keeps
  // the default value.
  if (deviceType_ == kHeadsetDeviceType) {
    const Json::Value current = JsonFileUtil::ReadJson(ProfilePath(entry.uuid));
    const Json::Value& section = JsonFields::Element(JsonFields::Member(current, "Device"), 0);
    // Device[0] is known to be an object from the check above.
    Json::Value& target = defaults["Device"][0];
    for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"}) {
      const Json::Value& kept = JsonFields::Member(section, key);
      if (!kept.isNull()) target[key] = kept;
    }
  }
  // The reset file keeps the entry's name and id.
  if (!WriteProfileFile(defaults, entry)) return Result(Status::kFailed);
  ProfileOpResult result = Result(Status::kDone, current_, entry.name);
  result.reloadProfile = true;
  return result;
}

int DeviceProfileList::RenameProfile(const std::string& name) {
  // Checks run in order: blank name, then selection, then a case-insensitive clash with another
  // entry. Renaming a profile to its own name in other case passes, because i == current_ is
  // skipped.
  if (ProfileNames::IsBlank(name)) return kRenameBlank;
  if (!HasEntry(current_)) return kRenameFailed;
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
    if (i != current_ && ProfileNames::EqualsIgnoreCase(entries_[i].name, name)) return kRenameTaken;
  const std::string previous = entries_[current_].name;
  entries_[current_].name = name;
  // If the list cannot be written, the old name comes back in memory.
  if (!WriteList()) {
    entries_[current_].name = previous;
    return kRenameFailed;
  }
  // The name inside the profile file is informative; an unreadable file is
  // left alone rather than replaced by a name-only document.
  const std::string path = ProfilePath(entries_[current_].uuid);
  Json::Value profile = JsonFileUtil::ReadJson(path);
  if (profile.isObject()) {
    profile["profilename"] = name;
    // The write result is not checked; the list already carries the new name, so the result is
    // kRenameDone.
    JsonFileUtil::WriteJson(path, profile);
  }
  return kRenameDone;
}

const char* DeviceProfileList::RenameMessage(int result) {
  // Only the taken and blank results have a message; done, failed and anything else give "".
  switch (result) {
    case kRenameTaken:
      return kNameTakenMessage;
    case kRenameBlank:
      return kNameBlankMessage;
    default:
      return "";
  }
}

const char* DeviceProfileList::MacroDownloadMessage(int downloadResult) {
  // -1 and any positive download result map to message resource keys; 0 and other negatives give
  // "".
  if (downloadResult == -1) return "message_text_7";
  if (downloadResult > 0) return "message_text_16";
  return "";
}

}  // namespace ostrel
