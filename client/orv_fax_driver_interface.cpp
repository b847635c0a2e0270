#include "client/orv_fax_driver_interface.h"

#include <cstdio>

#include "client/monitor_thread.h"
#include "installer/install_rules.h"
#include "ovx/notification_protocol.h"
#include "platform/vcl/application.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/form_reader.h"
#include "platform/win/base/last_error.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/kernel/synch_api.h"
#include "platform/win/pipes/named_pipe_api.h"

namespace {

// In milliseconds; it applies to a client that waits for the pipe without naming a time of its
// own.
constexpr DWORD kPipeTimeout = 5000;

[[noreturn]] void Fail(const std::string& message) { throw Exception(message); }

}  // namespace

TOrvFaxDriverInterface::TOrvFaxDriverInterface(TComponent* owner) : TOrvBaseComponent(owner) {
  // transport_ stays false on this path, which tells the destructor that there is nothing to take
  // down.
  if (ComponentState().Contains(csDesigning)) return;
  if (IsWindowsNT()) {
    try {
      StartPipeTransport();
    } catch (...) {
      // A constructor that throws gets no destructor call, so what was made so far is given back
      // here; handles not made yet are passed over.
      StopPipeTransport();
      throw;
    }
  } else {
    StartWindowTransport();
  }
  transport_ = true;
}

TOrvFaxDriverInterface::~TOrvFaxDriverInterface() {
  FileName.SetQuietly("");
  document_name_.clear();
  if (!transport_) return;
  if (IsWindowsNT()) {
    StopPipeTransport();
  } else {
    DeallocateHWnd(window_);
  }
}

void TOrvFaxDriverInterface::StartPipeTransport() {
  monitor_ = new TMonitorThread(this);
  if (!InitializeSecurityDescriptor(&security_descriptor_, SECURITY_DESCRIPTOR_REVISION)) {
    Fail("Unable to initialize security descriptor");
  }
  // Any local account may connect: the printing side runs under another account than the user.
  if (!SetSecurityDescriptorDacl(&security_descriptor_, TRUE, nullptr, FALSE))
    Fail("Unable to set security DACL");
  security_attributes_ = {sizeof security_attributes_, &security_descriptor_, FALSE};
  // Message mode lets the monitor take one read as one message. With a single instance allowed, a
  // second component fails here for as long as the first one holds the pipe.
  pipe_ = CreateNamedPipeA(kClientPipeName, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                           PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, kPipeMessageSize,
                           kPipeMessageSize, kPipeTimeout, &security_attributes_);
  if (pipe_ == INVALID_HANDLE_VALUE) {
    char message[64];
    std::snprintf(message, sizeof message, "Unable to create named pipe. Error:%u", GetLastError());
    Fail(message);
  }
  // Both events are manual-reset. The stop event has to stay set for whichever wait the monitor
  // comes to next; the I/O event is reset by StartOverlapped before each operation.
  stop_event_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!stop_event_) Fail("Unable to create event");
  io_event_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!io_event_) Fail("Unable to create event");
  // Not earlier: the monitor uses the pipe and both events from its first round on.
  monitor_->Start();
  // Done once the pipe exists. A semaphore that is already there is released by one; otherwise one
  // is created with count 0 and maximum 1.
  semaphore_ = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, kClientSemaphoreName);
  if (semaphore_) {
    if (!ReleaseSemaphore(semaphore_, 1, nullptr)) Fail("Unable to release semaphore");
  } else {
    semaphore_ = CreateSemaphoreA(nullptr, 0, 1, kClientSemaphoreName);  // none is no failure
  }
}

void TOrvFaxDriverInterface::StopPipeTransport() {
  // The thread has to be over before the handles it waits on are closed and before its object is
  // deleted.
  if (monitor_ && !monitor_->Finished()) {
    if (stop_event_) SetEvent(stop_event_);
    // A monitor waiting for the main thread gets its hand-over refused: its handlers are going.
    monitor_->WaitFor(TPendingSync::Abandon);
  }
  // Each handle goes back to its unset value, so a further call finds nothing left to close.
  for (HANDLE* handle : {&stop_event_, &io_event_, &semaphore_}) {
    if (*handle) CloseHandle(*handle);
    *handle = 0;
  }
  if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
  pipe_ = INVALID_HANDLE_VALUE;
  delete monitor_;
  monitor_ = nullptr;
}

void TOrvFaxDriverInterface::StartWindowTransport() {
  window_ = AllocateHWnd([this](TMessage& message) { WindowProcedure(message); });
  if (!window_) Fail("Unable to create \"pipe\" window");
  SetWindowTextA(window_, kClientIdleCaption);
}

void TOrvFaxDriverInterface::WindowProcedure(TMessage& message) {
  switch (message.Msg) {
    case kMsgDocumentStart: {
      char caption[kCaptionDocumentNameLimit + 1] = {};
      GetWindowTextA(window_, caption, sizeof caption);
      document_name_ = caption;
      try {
        NotifyDocStart();
      } catch (...) {
        Application->HandleException(this);
      }
      // Whatever happened, the driver must not read the document name back as a file name.
      SetWindowTextA(window_, FileName.Get().c_str());
      message.Result = 0;
      return;
    }
    case kMsgDocumentEnd:
      try {
        NotifyDocEnd();
      } catch (...) {
        Application->HandleException(this);
      }
      // The driver reads where the fax is kept before it makes the caption idle again.
      if (FaxError != kFaxSaved) SetWindowTextA(window_, FaxKeptIn.c_str());
      message.Result = FaxError;
      return;
    default:
      message.Result = DefWindowProcA(window_, message.Msg, message.WParam, message.LParam);
  }
}

// Runs on the main thread for the pipe too, by way of Synchronize. Without a handler the document
// is still answered with FileName.
void TOrvFaxDriverInterface::NotifyDocStart() {
  if (OnDocStart) OnDocStart(this);
}

void TOrvFaxDriverInterface::NotifyDocEnd() {
  FaxError = kFaxSaved;
  FaxKeptIn.clear();
  if (OnDocEnd) OnDocEnd(this);
}

bool TOrvFaxDriverInterface::ReadProperty(const TReader& reader, const std::string& name,
                                          const TFormValue& value) {
  // Names match regardless of case. One that is not known here goes to the base class, whose
  // result tells the form reader whether it was taken.
  if (SameText(name, "FileName")) {
    FileName = reader.String(value);
  } else if (SameText(name, "OnDocStart")) {
    OnDocStart = reader.Handler<TNotifyEvent>(value);
  } else if (SameText(name, "OnDocEnd")) {
    OnDocEnd = reader.Handler<TNotifyEvent>(value);
  } else {
    return TOrvBaseComponent::ReadProperty(reader, name, value);
  }
  return true;
}

void RegisterFaxDriverInterface() { RegisterClass<TOrvFaxDriverInterface>("TOrvFaxDriverInterface"); }
