/*
 * Describe builds JSON by string appends: for every paint manager whose window the message loop
 * records as visible, the window's record fields, then a Walk over its control tree that lists
 * only visible named controls. InstallFromEnvironment gives the loop an idle hook holding one
 * shared MapFile. On each idle the hook rate-limits itself, rebuilds the description, and when it
 * changed writes it to a ".tmp" file beside the target and renames it over the target. The hook's
 * return value limits the loop's wait, so a pending rewrite is not delayed past the interval.
 */
#include "platform/ui/ControlMap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "platform/os/DebugLog.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/CControlUI.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CProgressUI.h"
#include "platform/ui/IContainerUI.h"

namespace ostrel {

namespace {

// The file is rewritten at most this often; a change is written at the
// latest this long after it happened.
constexpr auto kMinInterval = std::chrono::milliseconds(100);

void AppendEscaped(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// With prefix "shown_" and {10,20,110,50} this appends
// "shown_x":10,"shown_y":20,"shown_w":100,"shown_h":30.
void AppendRect(std::string& out, const char* prefix, const RECT& r) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "\"%sx\":%ld,\"%sy\":%ld,\"%sw\":%ld,\"%sh\":%ld", prefix,
                static_cast<long>(r.left), prefix, static_cast<long>(r.top), prefix,
                static_cast<long>(r.right - r.left), prefix, static_cast<long>(r.bottom - r.top));
  out += buf;
}

// Disjoint rectangles give zero size, not a negative one: {0,0,50,50} and {80,0,100,50} give right
// 50 raised to left 80, width 0.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Shares the output, the focused control and the comma flag across the whole recursion over one
// window.
struct Walk {
  std::string& out;
  const CControlUI* focus;
  bool first = true;

  void Control(CControlUI* control, const std::string& path, const RECT& clip) {
    // An invisible control hides its whole subtree, named or not.
    if (!control || !control->IsVisible()) return;
    const RECT& pos = control->GetPos();
    // Each level clips to what its ancestors show, and the children are clipped to this result in
    // turn.
    RECT shown = Intersect(pos, clip);
    std::string name = control->GetName().str();
    if (!name.empty()) Describe(control, name, path, pos, shown);
    // A combo shows its choice, not its rows; the rows appear in the list
    // window while it is open.
    if (control->GetInterface("Combo")) return;
    auto* container = static_cast<IContainerUI*>(control->GetInterface("IContainer"));
    if (!container) return;
    // Path "main" and name "toolbar" give "main/toolbar" for the children; an unnamed container
    // passes its own path on, so its children still appear.
    std::string inner = name.empty() ? path : (path.empty() ? name : path + "/" + name);
    for (int i = 0; i < container->GetCount(); ++i) Control(container->GetItemAt(i), inner, shown);
  }

  void Describe(CControlUI* control, const std::string& name, const std::string& path, const RECT& pos,
                const RECT& shown) {
    if (!first) out += ',';
    first = false;
    out += "{\"name\":";
    AppendEscaped(out, name);
    out += ",\"class\":";
    AppendEscaped(out, control->GetClass());
    out += ",\"path\":";
    AppendEscaped(out, path);
    out += ',';
    AppendRect(out, "", pos);
    out += ',';
    AppendRect(out, "shown_", shown);
    out += ",\"enabled\":";
    out += control->IsEnabled() ? "true" : "false";
    // The focused control is matched by pointer against the paint manager's focus.
    if (control == focus) out += ",\"focused\":true";
    if (auto* option = static_cast<COptionUI*>(control->GetInterface("Option")))
      out += option->IsSelected() ? ",\"selected\":true" : ",\"selected\":false";
    if (auto* progress = static_cast<CProgressUI*>(control->GetInterface("Progress")))
      out += ",\"value\":" + std::to_string(progress->GetValue());
    if (auto* combo = static_cast<CComboUI*>(control->GetInterface("Combo")))
      out += ",\"selection\":" + std::to_string(combo->GetCurSel());
    out += ",\"text\":";
    AppendEscaped(out, control->GetText().str());
    out += '}';
  }
};

struct MapFile {
  std::filesystem::path path;
  std::string written;
  std::chrono::steady_clock::time_point last{};

  // Called whenever the loop is about to wait; the result caps the wait.
  int OnIdle() {
    auto now = std::chrono::steady_clock::now();
    // Within the interval it returns the time left plus one, so the loop wakes just after the
    // interval ends: 30 ms since the last check returns 71.
    if (now - last < kMinInterval)
      return static_cast<int>(
                 std::chrono::duration_cast<std::chrono::milliseconds>(kMinInterval - (now - last)).count()) +
             1;
    // The time is taken before comparing, so even an unchanged description waits a full interval
    // before the next check.
    last = now;
    std::string text = ControlMap::Describe();
    if (text == written) return -1;
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
      std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
      file << text;
      // Checked after writing, so a failed open and a failed write both end here; written stays as
      // it was, so a later idle tries again.
      if (!file) {
        DebugPrintf("control map: %s cannot be written", temporary.c_str());
        return -1;
      }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    // Only a successful rename records the text; otherwise it still differs from written and is
    // written again after the next interval.
    if (!error) written = std::move(text);
    return -1;
  }
};

}  // namespace

std::string ControlMap::Describe() {
  CMessageLoop& loop = CMessageLoop::Instance();
  std::string out = "{\"windows\":[";
  bool firstWindow = true;
  for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers()) {
    HWND hwnd = pm->GetPaintWindow();
    const WindowRecord* record = loop.Find(hwnd);
    if (!record || !record->visible) continue;
    if (!firstWindow) out += ',';
    firstWindow = false;
    char head[64];
    std::snprintf(head, sizeof head, "{\"native\":%llu,",
                  static_cast<unsigned long long>(loop.Backend()->NativeId(hwnd)));
    out += head;
    out += "\"class\":";
    AppendEscaped(out, record->class_name);
    out += ",\"title\":";
    AppendEscaped(out, record->title);
    out += ',';
    AppendRect(out, "", record->rect);
    out += ",\"minimized\":";
    out += record->minimized ? "true" : "false";
    out += ",\"maximized\":";
    out += record->maximized ? "true" : "false";
    out += ",\"enabled\":";
    out += record->enabled ? "true" : "false";
    out += ",\"active\":";
    out += loop.ActiveWindow() == hwnd ? "true" : "false";
    out += ",\"dpi\":" + std::to_string(pm->GetDPIObj()->GetDPI());
    out += ",\"controls\":[";
    // Controls use window coordinates, so the root is clipped to the window's size at the origin:
    // rect {100,50,900,650} gives client {0,0,800,600}.
    RECT client{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
    // A fresh Walk per window restarts the comma flag for each controls array.
    Walk walk{out, pm->GetFocus()};
    walk.Control(pm->GetRoot(), "", client);
    out += "]}";
  }
  out += "]}\n";
  return out;
}

bool ControlMap::InstallFromEnvironment() {
  const char* path = std::getenv("OSTREL_CONTROL_MAP");
  if (!path || !*path) return false;
  // Held by shared pointer so the hook's lambda stays copyable while every copy uses the same
  // path, last written text and time.
  auto file = std::make_shared<MapFile>();
  file->path = path;
  CMessageLoop::Instance().SetIdleHook([file] { return file->OnIdle(); });
  DebugPrintf("control map: %s", path);
  return true;
}

}  // namespace ostrel
