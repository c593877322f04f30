/*
 * Connects the program to the session bus and serves one object path under two interfaces. The
 * first has four small methods whose two integers are forwarded as posted window messages; the
 * second is the scripting interface, whose calls wait for the window's answer. Open must come
 * first, and its Claim tells whether this process owns the service name. Start then runs a serving
 * thread that alternates between processing the bus under mutex_ and waiting outside it; other
 * threads that send on the bus take the same lock and write the eventfd so that thread wakes and
 * processes again. Scripting calls stay in pending_ by ticket from their arrival until
 * AnswerControlCall or Close.
 */
#include "shell/ShellBus.h"

#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstring>

#include "platform/os/BusJson.h"
#include "platform/os/BusWait.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/WindowApi.h"
#include "shell/ControlInterface.h"
#include "shell/RegisteredMessages.h"

namespace ostrel {
namespace {

// Two seconds, used both by the blocking Activate call and by the asynchronous device-table call.
constexpr std::uint64_t kCallTimeoutUsec = 2'000'000;

}  // namespace

struct ShellBusCallbacks {
  // The four handlers differ only in the registered message the two integers are posted as.
  static int OnActivate(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return Forward(m, userdata, error, RegisteredMessages::InstanceMessage());
  }
  static int OnLightControlRequest(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return Forward(m, userdata, error, RegisteredMessages::LightControlRequestMessage());
  }
  static int OnUpdateProgress(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return Forward(m, userdata, error, RegisteredMessages::UpdateProgressMessage());
  }
  static int OnDeviceTableRequest(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    return Forward(m, userdata, error, RegisteredMessages::DeviceTableRequestMessage());
  }
  // A body that is not two int32 values makes the read fail, and the negative result goes back to
  // sd-bus, which answers the caller with an error. Otherwise the caller gets an empty reply as
  // soon as the message is posted, not when the window has handled it.
  static int Forward(sd_bus_message* m, void* userdata, sd_bus_error*, UINT message) {
    std::int32_t w = 0;
    std::int32_t l = 0;
    int r = sd_bus_message_read(m, "ii", &w, &l);
    if (r < 0) return r;
    auto* self = static_cast<ShellBus*>(userdata);
    self->PostToTarget(message, static_cast<WPARAM>(w), static_cast<LPARAM>(l));
    return sd_bus_reply_method_return(m, "");
  }
  // Never replies here: the call is queued and answered later through AnswerControlCall.
  static int OnControlCall(sd_bus_message* m, void* userdata, sd_bus_error*) {
    return static_cast<ShellBus*>(userdata)->QueueControlCall(m);
  }
  // Runs on the serving thread for the asynchronous CopyData call. An error reply, including a
  // timeout or an absent companion, is only logged, and returning 0 ends the matter.
  static int OnCopyDataReply(sd_bus_message* m, void*, sd_bus_error*) {
    const sd_bus_error* e = sd_bus_message_get_error(m);
    if (e) DebugPrintf("ipc: DodoVeru did not take the device table: %s", e->name ? e->name : "?");
    return 0;
  }
};

namespace {

// The interface under kInterface: every method takes "ii" and returns nothing, and LightState
// carries the same pair back out as a signal.
const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Activate", "ii", "", ShellBusCallbacks::OnActivate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("LightControlRequest", "ii", "", ShellBusCallbacks::OnLightControlRequest,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("DeviceTableRequest", "ii", "", ShellBusCallbacks::OnDeviceTableRequest,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("UpdateProgress", "ii", "", ShellBusCallbacks::OnUpdateProgress, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("LightState", "ii", 0),
    SD_BUS_VTABLE_END,
};

// The scripting interface: every method goes to the window through one
// handler; docs/scripting.md describes each.
#define OSTREL_CONTROL_METHOD(name, in, out) \
  SD_BUS_METHOD(name, in, out, ShellBusCallbacks::OnControlCall, SD_BUS_VTABLE_UNPRIVILEGED)
// sd-bus checks incoming calls against these in signatures, and ResultSignature looks up the out
// signature again when the window's answer is built.
const sd_bus_vtable kControlVtable[] = {
    SD_BUS_VTABLE_START(0),
    OSTREL_CONTROL_METHOD("ListDevices", "", "aa{sv}"),
    OSTREL_CONTROL_METHOD("ListProfiles", "s", "aa{sv}"),
    OSTREL_CONTROL_METHOD("SwitchProfile", "ss", ""),
    OSTREL_CONTROL_METHOD("AddProfile", "ss", "s"),
    OSTREL_CONTROL_METHOD("CopyProfile", "s", "s"),
    OSTREL_CONTROL_METHOD("RenameProfile", "sss", ""),
    OSTREL_CONTROL_METHOD("DeleteProfile", "ss", ""),
    OSTREL_CONTROL_METHOD("ImportProfile", "ss", "s"),
    OSTREL_CONTROL_METHOD("ExportProfile", "sss", ""),
    OSTREL_CONTROL_METHOD("ResetProfile", "s", ""),
    OSTREL_CONTROL_METHOD("GetDpi", "s", "aa{sv}"),
    OSTREL_CONTROL_METHOD("SetDpiStage", "suuu", ""),
    OSTREL_CONTROL_METHOD("EnableDpiStage", "sub", ""),
    OSTREL_CONTROL_METHOD("GetPollingRate", "s", "u"),
    OSTREL_CONTROL_METHOD("SetPollingRate", "su", ""),
    OSTREL_CONTROL_METHOD("GetLighting", "s", "aa{sv}"),
    OSTREL_CONTROL_METHOD("SetLighting", "ssa{sv}", ""),
    OSTREL_CONTROL_METHOD("ListKeys", "s", "aa{sv}"),
    OSTREL_CONTROL_METHOD("ListKeyFunctions", "s", "as"),
    OSTREL_CONTROL_METHOD("SetKey", "sss", ""),
    OSTREL_CONTROL_METHOD("DefaultKey", "ss", ""),
    OSTREL_CONTROL_METHOD("ListMacros", "s", "aa{sv}"),
    OSTREL_CONTROL_METHOD("ImportMacro", "ss", "s"),
    OSTREL_CONTROL_METHOD("ExportMacro", "sss", ""),
    OSTREL_CONTROL_METHOD("DeleteMacro", "ss", ""),
    OSTREL_CONTROL_METHOD("DownloadMacros", "s", ""),
    OSTREL_CONTROL_METHOD("ListGuns", "s", "aa{sv}"),
    OSTREL_CONTROL_METHOD("ImportShootData", "sss", ""),
    OSTREL_CONTROL_METHOD("ExportShootData", "sss", ""),
    OSTREL_CONTROL_METHOD("ResetShootData", "ss", ""),
    OSTREL_CONTROL_METHOD("DownloadShootData", "s", ""),
    OSTREL_CONTROL_METHOD("CheckUpdates", "", "aa{sv}"),
    OSTREL_CONTROL_METHOD("GetSound", "s", "a{sv}"),
    OSTREL_CONTROL_METHOD("SetSound", "sa{sv}", ""),
    OSTREL_CONTROL_METHOD("SetEqBand", "sui", ""),
    OSTREL_CONTROL_METHOD("SaveCustomEq", "ss", ""),
    OSTREL_CONTROL_METHOD("DeleteCustomEq", "ss", ""),
    OSTREL_CONTROL_METHOD("Show", "", ""),
    OSTREL_CONTROL_METHOD("Hide", "", ""),
    OSTREL_CONTROL_METHOD("Quit", "", ""),
    SD_BUS_SIGNAL("DeviceAdded", "s", 0),
    SD_BUS_SIGNAL("DeviceRemoved", "s", 0),
    SD_BUS_SIGNAL("ActiveProfileChanged", "ss", 0),
    SD_BUS_VTABLE_END,
};
#undef OSTREL_CONTROL_METHOD

// The result signature the vtable gives a method.
std::string ResultSignature(const char* member) {
  // Walks the entries up to the end marker, matching only method entries by member name. For
  // example, "GetPollingRate" yields "u" and "Show" yields "". An unknown member also yields an
  // empty string, which makes AnswerControlCall send a reply with no body.
  for (const sd_bus_vtable* v = kControlVtable; v->type != _SD_BUS_VTABLE_END; ++v)
    if (v->type == _SD_BUS_VTABLE_METHOD && member && std::strcmp(v->x.method.member, member) == 0)
      return v->x.method.result ? v->x.method.result : "";
  return {};
}

}  // namespace

ShellBus::ShellBus() = default;

// Closing here joins the serving thread before the members it uses are destroyed.
ShellBus::~ShellBus() { Close(); }

ShellBus::Claim ShellBus::Open() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A second Open on a connected object reports First without asking the bus again.
  if (bus_) return Claim::First;
  sd_bus* bus = nullptr;
  // sd-bus returns negative errno values, hence strerror(-r) in the log lines of this file.
  int r = sd_bus_open_user(&bus);
  if (r < 0) {
    DebugPrintf("ipc: no session bus (%s)", std::strerror(-r));
    return Claim::NoBus;
  }
  bus_ = bus;
  // A failed export is only logged: the name is still requested below, so the single-instance
  // decision does not depend on the export.
  r = sd_bus_add_object_vtable(bus_, &objectSlot_, kObjectPath, kInterface, kVtable, this);
  if (r < 0) {
    DebugPrintf("ipc: cannot export %s (%s)", kObjectPath, std::strerror(-r));
  }
  r = sd_bus_add_object_vtable(bus_, &controlSlot_, kObjectPath, ControlInterface::kName, kControlVtable, this);
  if (r < 0) DebugPrintf("ipc: cannot export %s (%s)", ControlInterface::kName, std::strerror(-r));
  // Flags 0 mean no queueing and no replacement, so a name another connection owns fails at once
  // with -EEXIST.
  r = sd_bus_request_name(bus_, kServiceName, 0);
  // Second keeps the connection open, since WakeFirstInstance needs it to call the running
  // instance.
  if (r == -EEXIST) return Claim::Second;
  if (r < 0) {
    // A bus that refuses the name cannot decide the single instance.
    DebugPrintf("ipc: cannot own %s (%s)", kServiceName, std::strerror(-r));
    sd_bus_slot_unref(objectSlot_);
    objectSlot_ = nullptr;
    sd_bus_slot_unref(controlSlot_);
    controlSlot_ = nullptr;
    sd_bus_flush_close_unref(bus_);
    bus_ = nullptr;
    return Claim::NoBus;
  }
  return Claim::First;
}

bool ShellBus::WakeFirstInstance(WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!bus_) return false;
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  // Each step runs only if the previous one succeeded, so r carries the first failure to the log
  // line and to the result.
  int r = sd_bus_message_new_method_call(bus_, &call, kServiceName, kObjectPath, kInterface, "Activate");
  if (r >= 0)
    r = sd_bus_message_append(call, "ii", static_cast<std::int32_t>(wParam),
                              static_cast<std::int32_t>(lParam));
  // Blocks the caller for up to kCallTimeoutUsec while mutex_ is held.
  if (r >= 0) r = sd_bus_call(bus_, call, kCallTimeoutUsec, &error, &reply);
  if (r < 0)
    DebugPrintf("ipc: the running instance did not answer (%s)",
                error.message ? error.message : std::strerror(-r));
  // The error, the reply and the call are released on every path; reply and call stay null when
  // the step that sets them was never reached.
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  return r >= 0;
}

bool ShellBus::Start() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Refuses without a connection, and refuses a second start while the thread still exists.
  if (!bus_ || thread_.joinable()) return false;
  // Non-blocking, so WakeThread's write never stalls the thread that calls it.
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) return false;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void ShellBus::Run() {
  for (;;) {
    // ProcessBus fills this plan of what to wait for. Its false result ends the thread, as a
    // closed bus or a set stop_ does.
    BusPollPlan plan;
    {
      // The lock is held only while processing, not across the wait, so other threads can send on
      // the bus meanwhile.
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      if (!bus_ || stop_ || !ProcessBus(bus_, plan)) return;
    }
    switch (WaitOnBus(plan, wakeFd_)) {
      case BusWaitResult::kReady:
        break;
      // A wake caused by a send only loops back to process the bus; a wake caused by Close finds
      // stop_ set.
      case BusWaitResult::kWoken:
        if (stop_) return;
        break;
      case BusWaitResult::kClosed:
        DebugPrintf("ipc: session bus closed");
        return;
      case BusWaitResult::kFailed:
        return;
    }
  }
}

// Does nothing before Start or after Close, when there is no eventfd.
void ShellBus::WakeThread() {
  if (wakeFd_ < 0) return;
  std::uint64_t one = 1;
  ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
  (void)ignored;
}

void ShellBus::Close() {
  // The thread is stopped and joined before mutex_ is taken: Run takes mutex_ on each pass, so
  // joining while holding it would leave both threads waiting on each other.
  if (thread_.joinable()) {
    stop_ = true;
    WakeThread();
    thread_.join();
  }
  if (wakeFd_ >= 0) {
    ::close(wakeFd_);
    wakeFd_ = -1;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Calls still waiting for the window get no answer: their callers see
  // the connection go.
  for (auto& [ticket, pending] : pending_) sd_bus_message_unref(pending.message);
  pending_.clear();
  if (controlSlot_) {
    sd_bus_slot_unref(controlSlot_);
    controlSlot_ = nullptr;
  }
  if (objectSlot_) {
    sd_bus_slot_unref(objectSlot_);
    objectSlot_ = nullptr;
  }
  if (bus_) {
    sd_bus_flush_close_unref(bus_);
    bus_ = nullptr;
  }
}

void ShellBus::PostToTarget(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND target = target_.load();
  // Calls that arrive before SetTarget, or whose registered message id is 0, are only logged; the
  // caller still gets its empty reply from Forward.
  if (!target || message == 0) {
    DebugPrintf("ipc: message 0x%X before the window exists, dropped", message);
    return;
  }
  PostMessage(target, message, wParam, lParam);
}

bool ShellBus::BroadcastLightState(WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!bus_) return false;
  // The pair is sent as two int32 values, so WPARAM and LPARAM are cut to 32 bits. The flush
  // writes the signal out from this thread rather than leaving it for the serving thread.
  int r = sd_bus_emit_signal(bus_, kObjectPath, kInterface, "LightState", "ii",
                             static_cast<std::int32_t>(wParam), static_cast<std::int32_t>(lParam));
  if (r >= 0) sd_bus_flush(bus_);
  WakeThread();
  return r >= 0;
}

bool ShellBus::SendDeviceTable(HWND sender, const std::uint8_t* block, std::size_t length) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!bus_) return false;
  sd_bus_message* call = nullptr;
  int r = sd_bus_message_new_method_call(bus_, &call, kCompanionName, kCompanionPath, kCompanionInterface,
                                         "CopyData");
  // Never start a companion just to hand it the table.
  if (r >= 0) r = sd_bus_message_set_auto_start(call, 0);
  // The body is "tu" then "ay": the sender's handle widened to 64 bits, the fixed value 5, then
  // the block's bytes.
  if (r >= 0)
    r = sd_bus_message_append(call, "tu",
                              static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(sender)),
                              static_cast<std::uint32_t>(5));
  if (r >= 0) r = sd_bus_message_append_array(call, 'y', block, length);
  // Asynchronous, so the caller is not blocked. The serving thread receives the reply, which is
  // why the thread is woken below.
  if (r >= 0)
    r = sd_bus_call_async(bus_, nullptr, call, ShellBusCallbacks::OnCopyDataReply, this, kCallTimeoutUsec);
  sd_bus_message_unref(call);
  WakeThread();
  return r >= 0;
}

int ShellBus::QueueControlCall(sd_bus_message* m) {
  // On the serving thread, under the bus lock.
  PendingCall pending;
  // A null member becomes an empty name, which later finds no result signature.
  pending.call.member = sd_bus_message_get_member(m) ? sd_bus_message_get_member(m) : "";
  // Arguments that cannot be read end the call with the negative result, which sd-bus turns into
  // an error reply.
  int r = BusJson::ReadArguments(m, &pending.call.arguments);
  if (r < 0) return r;
  HWND target = target_.load();
  // Refused at once with an error, so the caller does not wait for a window that is not there.
  if (!target)
    return sd_bus_reply_method_errorf(m, ControlInterface::kErrorNoWindow, "The window is not up yet.");
  pending.resultSignature = ResultSignature(pending.call.member.c_str());
  // The extra reference keeps the message alive past this handler until the window answers.
  pending.message = sd_bus_message_ref(m);
  // Tickets start at 1 and only grow, so the first call gets 1 and no ticket is reused while the
  // object lives.
  const std::uint64_t ticket = nextTicket_++;
  pending_.emplace(ticket, std::move(pending));
  // The ticket travels in lParam. The positive result returned after the post tells sd-bus the
  // call is handled, so no automatic reply is sent.
  PostMessage(target, kControlCallMessage, 0, static_cast<LPARAM>(ticket));
  // Answered later, from the window thread.
  return 1;
}

bool ShellBus::TakeControlCall(std::uint64_t ticket, ControlCall* call) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto found = pending_.find(ticket);
  // The entry stays until it is answered, so Close can still release its message. The taken flag
  // stops a ticket from being handed to the window twice, so a second take returns false.
  if (found == pending_.end() || found->second.taken) return false;
  found->second.taken = true;
  if (call) *call = found->second.call;
  return true;
}

void ShellBus::AnswerControlCall(std::uint64_t ticket, const ControlReply& reply) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto found = pending_.find(ticket);
  if (found == pending_.end()) return;
  // Removed before replying, so a second answer for the same ticket finds nothing and returns.
  PendingCall pending = std::move(found->second);
  pending_.erase(found);
  int r = 0;
  if (!reply.errorName.empty()) {
    // The text is passed as a "%s" argument, so percent signs in it are not read as format
    // directives.
    r = sd_bus_reply_method_errorf(pending.message, reply.errorName.c_str(), "%s", reply.errorMessage.c_str());
  } else {
    sd_bus_message* answer = nullptr;
    r = sd_bus_message_new_method_return(pending.message, &answer);
    // Methods with no out signature get an empty return, whatever reply.value holds.
    if (r >= 0 && !pending.resultSignature.empty())
      r = BusJson::AppendValue(answer, pending.resultSignature, reply.value);
    // With a null bus, the answer goes out on the connection its call arrived on.
    if (r >= 0) r = sd_bus_send(nullptr, answer, nullptr);
    sd_bus_message_unref(answer);
    if (r < 0) {
      // A result that does not fit the signature is our fault; the caller
      // still gets an answer.
      DebugPrintf("ipc: %s: the answer could not be sent (%s)", pending.call.member.c_str(), std::strerror(-r));
      r = sd_bus_reply_method_errorf(pending.message, ControlInterface::kErrorFailed, "The answer could not be sent.");
    }
  }
  if (r < 0) DebugPrintf("ipc: %s: no answer sent (%s)", pending.call.member.c_str(), std::strerror(-r));
  sd_bus_message_unref(pending.message);
  // The flush makes the answer leave at once; the wake then lets the serving thread resume its
  // wait with the new state.
  if (bus_) sd_bus_flush(bus_);
  WakeThread();
}

bool ShellBus::EmitControlSignal(const char* member, const char* signature, const Json::Value& arguments) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!bus_) return false;
  sd_bus_message* signal = nullptr;
  // The signal belongs to the scripting interface rather than kInterface, so that interface's
  // listeners receive it.
  int r = sd_bus_message_new_signal(bus_, &signal, kObjectPath, ControlInterface::kName, member);
  // arguments must be an array matching signature, for example two strings for "ss" in
  // ActiveProfileChanged. A mismatch fails here, and nothing is sent.
  if (r >= 0) r = BusJson::AppendArguments(signal, signature, arguments);
  if (r >= 0) r = sd_bus_send(bus_, signal, nullptr);
  sd_bus_message_unref(signal);
  if (r >= 0) sd_bus_flush(bus_);
  WakeThread();
  return r >= 0;
}

}  // namespace ostrel
