#pragma once
// Builds the default profile of each model, the template of every new
// profile and of "reset", installed as DefaultData/<model>.Json. The tool
// ostrel_make_default_data writes them; a test keeps the installed files
// equal to what this class builds.

#include <json/json.h>

#include <array>
#include <string>

#include "audio/EqPresetTable.h"
#include "profiles/KeyAction.h"

namespace ostrel {

class DefaultProfileBuilder {
 public:
  // The device data folder names of the models (also the names of their
  // default profiles and their folders below the app-data folder).
  static constexpr const char* kKeyboardName = "keyboard";
  static constexpr const char* kMouseName = "mouse";
  static constexpr const char* kMousePadName = "MousePad";
  static constexpr const char* kHeadsetName = "HD";

  // LEDs of each model (the length of its "LightList").
  static constexpr int kKeyboardLedCount = 126;
  static constexpr int kMouseLedCount = 6;
  static constexpr int kMousePadLedCount = 15;
  static constexpr int kHeadsetLedCount = 13;

  static constexpr int kCustomColorGroups = 5;
  // Keyboard keys are numbered row by row, 21 positions to a row.
  static constexpr int kKeyboardColumns = 21;

  // The factory functions of the keys: "DefaultAssignment" of each key.
  static const std::array<KeyAction, 126> kKeyboardFactoryKeys;
  static const std::array<KeyAction, 10> kMouseFactoryKeys;

  // Band gains 1-10 of the fixed equaliser curves, EQ types 1-12.
  static constexpr const auto& kEqPresets = kEqPresetTable;

  static Json::Value Keyboard();
  static Json::Value Mouse();
  static Json::Value MousePad();
  static Json::Value Headset();
  // The document for a model name above; null for an unknown name.
  static Json::Value ForModel(const std::string& name);
};

}  // namespace ostrel
