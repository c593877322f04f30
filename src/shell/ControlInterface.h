#pragma once
// The names of the scripting interface on the program's session bus object
// (docs/scripting.md): shared by the program, which serves it, and by
// `ostrelctl`, which calls it. The methods and signals themselves are the
// vtable in ShellBus.cpp; a new method goes there, into ControlService and
// into the documentation.

namespace ostrel {

struct ControlInterface {
  // Versioned: a change that breaks a caller gets a new interface name.
  static constexpr const char* kName = "org.kestrane.Kestrane.Control1";

  // Errors every refusal carries (the message says what was wrong).
  static constexpr const char* kErrorUnknownDevice = "org.kestrane.Kestrane.Control1.Error.UnknownDevice";
  static constexpr const char* kErrorNotConnected = "org.kestrane.Kestrane.Control1.Error.NotConnected";
  static constexpr const char* kErrorNotSupported = "org.kestrane.Kestrane.Control1.Error.NotSupported";
  static constexpr const char* kErrorInvalidArgument = "org.kestrane.Kestrane.Control1.Error.InvalidArgument";
  static constexpr const char* kErrorUnknownProfile = "org.kestrane.Kestrane.Control1.Error.UnknownProfile";
  static constexpr const char* kErrorUnknownKey = "org.kestrane.Kestrane.Control1.Error.UnknownKey";
  static constexpr const char* kErrorFailed = "org.kestrane.Kestrane.Control1.Error.Failed";
  static constexpr const char* kErrorNoWindow = "org.kestrane.Kestrane.Control1.Error.NoWindow";

  // Signals.
  static constexpr const char* kDeviceAdded = "DeviceAdded";                    // (s model)
  static constexpr const char* kDeviceRemoved = "DeviceRemoved";                // (s model)
  static constexpr const char* kActiveProfileChanged = "ActiveProfileChanged";  // (s model, s profile)
};

}  // namespace ostrel
