// "macro.config" and "tavix_macro.config" as they may be on disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "macros/MacroListFile.h"
#include "platform/json/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Parsed with comments kept, as these files may be read from disk.
  const Json::Value document =
      ostrel::JsonText::Parse(std::string_view(reinterpret_cast<const char*>(data), size), ostrel::JsonText::Comments::kKeep);
  const auto entries = ostrel::MacroListFile::Entries(document);
  if (entries.size() > ostrel::MacroListFile::kMaxEntries) std::abort();
  // Names and entries come from the same document, so name and entry counts that differ abort.
  if (ostrel::MacroListFile::Names(document).size() != entries.size()) std::abort();
  return 0;
}
