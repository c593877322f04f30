/*
 * Writes, checks and removes the XDG autostart desktop entry of this program. Enable puts together
 * the entry text with the executable quoted for the Exec key, writes it to a temporary file next
 * to the entry, and renames it over the entry so the file appears whole. IsEnabled reads the file
 * back, and Disable deletes it.
 */
#include "shell/AutostartEntry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/KnownFolders.h"

namespace ostrel {

std::string AutostartEntry::Path() { return ConfigHome() + "autostart/" + kFileName; }

// A missing or unreadable file counts as off. Any other file counts as on unless one of the two
// hiding lines appears. Lines are compared exactly, so spaces around '=' or a trailing '\r' are
// not recognised.
bool AutostartEntry::IsEnabled() {
  std::ifstream in(Path());
  if (!in) return false;
  std::string line;
  // A user who hid the entry in the desktop's own settings turned it off.
  while (std::getline(in, line))
    if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
  return true;
}

std::string AutostartEntry::QuoteExec(const std::string& argument) {
  // Desktop entries: '%' is a field code unless doubled; an argument with
  // reserved characters is quoted, and inside quotes '"', '`', '$' and '\'
  // are escaped. The key's value then escapes '\' once more.
  bool plain = !argument.empty();
  std::string escaped;
  for (char c : argument) {
    if (std::strchr(" \t\n\"'\\><~|&;$*?#()`", c)) plain = false;
    if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
    escaped += c;
    if (c == '%') escaped += '%';
  }
  // A first example: /opt/a b contains a space, so it is quoted as "/opt/a b". A second example:
  // a\b gets its backslash escaped to a\\b inside quotes, and the loop below doubles each
  // backslash again, giving "a\\\\b".
  std::string quoted = plain ? escaped : "\"" + escaped + "\"";
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

std::string AutostartEntry::Text(const std::string& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Ostrel\n"
         "Comment=Keeps the Tavix devices' settings in the tray\n"
         "Exec=" +
         QuoteExec(executable) +
         " --background\n"
         "Icon=com.tavix.Ostrel\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntry::Enable(const std::string& executable, std::string* error) {
  const std::filesystem::path path = Path();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    if (error) *error = ec.message();
    return false;
  }
  // The temporary sits in the same folder, so the rename replaces the entry in one step.
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << Text(executable);
    // The stream is flushed and its state checked before the rename, so a failed write never
    // replaces the entry.
    out.flush();
    if (!out) {
      if (error) *error = std::strerror(errno);
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  // Rename replaces an existing entry; on failure the temporary is removed and the old entry
  // stays.
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    if (error) *error = ec.message();
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

bool AutostartEntry::Disable(std::string* error) {
  std::error_code ec;
  // With an error_code, removing a file that is absent is not an error.
  std::filesystem::remove(Path(), ec);
  if (ec) {
    if (error) *error = ec.message();
    return false;
  }
  return true;
}

}  // namespace ostrel
