/*
 * Talks to the running program over the user's session bus. Connect opens the connection once;
 * until it has, Call, InstanceRunning and Monitor answer "no instance" or false. Call sends one
 * method of the control interface to the shell's service name, with JSON arguments converted by
 * BusJson, waits up to kCallTimeoutUsec, and sorts the outcome into done, refused or no instance.
 * Monitor runs the bus loop on the calling thread and hands each interface signal to the sink
 * until the service name loses its owner.
 */
#include "ctl/ControlClient.h"

#include <systemd/sd-bus.h>

#include <cstring>

#include "platform/os/BusJson.h"
#include "shell/ControlInterface.h"
#include "shell/ShellBus.h"

namespace ostrel {
namespace {

// Errors that mean nobody is there to answer.
bool MeansNoInstance(const char* name) {
  // A null error name never counts as no instance.
  if (!name) return false;
  static constexpr const char* kNames[] = {
      SD_BUS_ERROR_SERVICE_UNKNOWN, SD_BUS_ERROR_NAME_HAS_NO_OWNER, SD_BUS_ERROR_DISCONNECTED,
      SD_BUS_ERROR_NO_REPLY,        SD_BUS_ERROR_UNKNOWN_OBJECT,    SD_BUS_ERROR_UNKNOWN_INTERFACE,
  };
  for (const char* n : kNames)
    if (std::strcmp(n, name) == 0) return true;
  return false;
}

// Shared by both match callbacks through their userdata. It lives on Monitor's stack, and the
// slots that point to it are released before Monitor returns.
struct MonitorState {
  const ControlClient::SignalSink* sink = nullptr;
  bool ownerGone = false;
  bool failed = false;
};

int OnSignal(sd_bus_message* m, void* userdata, sd_bus_error*) {
  auto* state = static_cast<MonitorState*>(userdata);
  Json::Value arguments;
  // A signal whose arguments cannot be read is skipped without reaching the sink.
  if (BusJson::ReadArguments(m, &arguments) < 0) return 0;
  const char* member = sd_bus_message_get_member(m);
  (*state->sink)(member ? member : "", arguments);
  return 0;
}

int OnOwnerChanged(sd_bus_message* m, void* userdata, sd_bus_error*) {
  auto* state = static_cast<MonitorState*>(userdata);
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  // An empty new owner means the program has released the name. Changes to other names, and a name
  // that gains an owner, are ignored.
  if (name && std::strcmp(name, ShellBus::kServiceName) == 0 && (!newOwner || !*newOwner)) state->ownerGone = true;
  return 0;
}

}  // namespace

ControlClient::~ControlClient() {
  if (bus_) sd_bus_flush_close_unref(bus_);
}

bool ControlClient::Connect(std::string* why) {
  // A second Connect keeps the connection that is already open.
  if (bus_) return true;
  int r = sd_bus_open_user(&bus_);
  if (r < 0) {
    bus_ = nullptr;
    if (why) *why = std::string("no session bus (") + std::strerror(-r) + ")";
    return false;
  }
  return true;
}

bool ControlClient::InstanceRunning() {
  if (!bus_) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  // The bus daemon is asked, not the program itself, so a program that is busy still counts as
  // running.
  int r = sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "NameHasOwner", &error, &reply, "s", ShellBus::kServiceName);
  int has = 0;
  if (r >= 0) r = sd_bus_message_read(reply, "b", &has);
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  // A failed call or an unreadable reply counts as not running.
  return r >= 0 && has;
}

ControlClient::Result ControlClient::Call(const std::string& member, const std::string& signature,
                                          const Json::Value& arguments) {
  // The status starts as kNoInstance, so the path without a bus reports no instance.
  Result result;
  if (!bus_) {
    result.message = "no session bus";
    return result;
  }
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  int r = sd_bus_message_new_method_call(bus_, &call, ShellBus::kServiceName, ShellBus::kObjectPath,
                                         ControlInterface::kName, member.c_str());
  // Never start a program just to ask it something.
  if (r >= 0) r = sd_bus_message_set_auto_start(call, 0);
  if (r >= 0) r = BusJson::AppendArguments(call, signature, arguments);
  if (r < 0) {
    // Our own call could not be made: not the program's answer.
    result.status = Status::kRefused;
    result.message = std::string("the call could not be made (") + std::strerror(-r) + ")";
    sd_bus_message_unref(call);
    return result;
  }
  r = sd_bus_call(bus_, call, kCallTimeoutUsec, &error, &reply);
  if (r >= 0) {
    Json::Value values;
    if (BusJson::ReadArguments(reply, &values) >= 0) {
      result.status = Status::kDone;
      // Only the first result argument is kept; a reply without arguments leaves `value` null.
      if (!values.empty()) result.value = values[0];
    } else {
      result.status = Status::kRefused;
      result.message = "the answer could not be read";
    }
  } else if (sd_bus_error_is_set(&error) && !MeansNoInstance(error.name)) {
    result.status = Status::kRefused;
    result.errorName = error.name;
    result.message = error.message ? error.message : error.name;
  } else {
    result.status = Status::kNoInstance;
    result.message = error.message ? error.message : std::strerror(-r);
  }
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  return result;
}

bool ControlClient::Monitor(const SignalSink& sink) {
  if (!bus_) return false;
  MonitorState state;
  state.sink = &sink;
  sd_bus_slot* signals = nullptr;
  sd_bus_slot* owner = nullptr;
  // Matches any member of the control interface on the program's object path, from any sender.
  int r = sd_bus_match_signal(bus_, &signals, nullptr, ShellBus::kObjectPath,
                              ControlInterface::kName, nullptr, OnSignal, &state);
  if (r >= 0)
    r = sd_bus_match_signal(bus_, &owner, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                            "NameOwnerChanged", OnOwnerChanged, &state);
  // The matches are in place before the check: nothing falls between them.
  if (r >= 0 && !InstanceRunning()) state.ownerGone = true;
  while (r >= 0 && !state.ownerGone) {
    r = sd_bus_process(bus_, nullptr);
    if (r < 0) break;
    // A positive result means a message was handled and more may be waiting, so processing runs
    // again before any wait. Zero means nothing is pending, so the loop waits without a time
    // limit.
    if (r > 0) continue;
    r = sd_bus_wait(bus_, UINT64_MAX);
  }
  sd_bus_slot_unref(owner);
  sd_bus_slot_unref(signals);
  // True when the loop ended because the owner went away; false when the bus failed.
  return r >= 0;
}

}  // namespace ostrel
