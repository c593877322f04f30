/*
 * Reads the control map the program writes as JSON into windows and their controls, and resolves
 * selectors against them. Load swaps in the new windows and raw text only after the whole file has
 * parsed, so a missing or half-written file leaves the previous description in place.
 * ShownControls::Find tries the windows in file order and takes the first match that
 * ShownWindow::First reports, and First takes the front of ShownWindow::Find's matches.
 */
#include "harness/ShownControls.h"

#include <json/json.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace ostrel::acceptance {

namespace {

// With prefix "" this reads x, y, w and h; with "shown_" it reads shown_x and so on. jsoncpp reads
// a missing member as 0.
ScreenRect RectOf(const Json::Value& v, const std::string& prefix) {
  return {v[prefix + "x"].asInt(), v[prefix + "y"].asInt(), v[prefix + "w"].asInt(), v[prefix + "h"].asInt()};
}

// Empty parts are kept: "a//b" gives {"a", "", "b"}, and a text without the separator gives itself
// alone, so a bare name leaves no ancestors once the name is popped.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : text) {
    if (c == separator) {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  return parts;
}

// The named ancestors of `path` contain `wanted` in order.
bool PathHas(const std::string& path, const std::vector<std::string>& wanted) {
  // Greedy in-order matching: path "page/tab/box" with wanted {"page", "box"} holds, while {"box",
  // "page"} does not; an empty list always holds.
  std::vector<std::string> names = Split(path, '/');
  std::size_t at = 0;
  for (const std::string& name : names)
    if (at < wanted.size() && name == wanted[at]) ++at;
  return at == wanted.size();
}

}  // namespace

std::vector<const ShownControl*> ShownWindow::Find(const std::string& selector) const {
  std::string body = selector;
  int index = -1;
  // "device_select#1" gives index 1 and body "device_select"; without "#" every match is returned.
  if (auto hash = body.rfind('#'); hash != std::string::npos) {
    index = std::stoi(body.substr(hash + 1));
    body.resize(hash);
  }
  std::vector<std::string> parts = Split(body, '/');
  std::string name = parts.back();
  parts.pop_back();
  std::vector<const ShownControl*> found;
  for (const ShownControl& control : controls)
    if (control.name == name && PathHas(control.path, parts)) found.push_back(&control);
  if (index < 0) return found;
  // An index past the last match gives no control at all rather than the last one.
  if (index >= static_cast<int>(found.size())) return {};
  return {found[static_cast<std::size_t>(index)]};
}

const ShownControl* ShownWindow::First(const std::string& selector) const {
  std::vector<const ShownControl*> found = Find(selector);
  return found.empty() ? nullptr : found.front();
}

bool ShownControls::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  // A file caught mid-write fails to parse, so callers can poll until Load succeeds.
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root["windows"].isArray())
    return false;
  std::vector<ShownWindow> windows;
  for (const Json::Value& w : root["windows"]) {
    ShownWindow window;
    window.native = w["native"].asUInt64();
    window.className = w["class"].asString();
    window.title = w["title"].asString();
    window.rect = RectOf(w, "");
    window.minimized = w["minimized"].asBool();
    window.maximized = w["maximized"].asBool();
    window.enabled = w["enabled"].asBool();
    window.active = w["active"].asBool();
    window.dpi = w["dpi"].asInt();
    for (const Json::Value& c : w["controls"]) {
      ShownControl control;
      control.name = c["name"].asString();
      control.className = c["class"].asString();
      control.path = c["path"].asString();
      control.rect = RectOf(c, "");
      control.shown = RectOf(c, "shown_");
      control.enabled = c["enabled"].asBool();
      control.focused = c["focused"].asBool();
      // These three stay nullopt when the key is absent, so a check can tell a control without
      // them from a false or 0.
      if (c.isMember("selected")) control.selected = c["selected"].asBool();
      if (c.isMember("value")) control.value = c["value"].asInt();
      if (c.isMember("selection")) control.selection = c["selection"].asInt();
      control.text = c["text"].asString();
      window.controls.push_back(std::move(control));
    }
    windows.push_back(std::move(window));
  }
  windows_ = std::move(windows);
  raw_ = std::move(text);
  return true;
}

const ShownWindow* ShownControls::WindowOfClass(const std::string& className) const {
  for (const ShownWindow& window : windows_)
    if (window.className == className) return &window;
  return nullptr;
}

std::pair<const ShownWindow*, const ShownControl*> ShownControls::Find(const std::string& selector) const {
  for (const ShownWindow& window : windows_)
    if (const ShownControl* control = window.First(selector)) return {&window, control};
  return {nullptr, nullptr};
}

}  // namespace ostrel::acceptance
