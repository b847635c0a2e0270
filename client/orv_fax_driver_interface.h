// The component that hears from the fax printer: each document printed on the machine is
// announced (OnDocStart), answered with the file name the fax is to be stored under (FileName),
// and reported finished (OnDocEnd). On Windows 9x the 16-bit driver reaches a hidden window of
// the component through its caption; on the NT family the printing side writes to the
// component's named pipe, which a monitor thread serves.
#pragma once

#include <string>

#include "ovx/notification_protocol.h"
#include "pack/orv_base_component.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/property.h"
#include "platform/vcl/util_window.h"
#include "platform/win/base/win_types.h"
#include "platform/win/kernel/security_api.h"

class TMonitorThread;

class TOrvFaxDriverInterface : public TOrvBaseComponent {
 public:
  // Starts listening at once, unless inside a form designer; raises Exception with the reason
  // when the window or the pipe cannot be made.
  explicit TOrvFaxDriverInterface(TComponent* owner);
  ~TOrvFaxDriverInterface() override;

  // The file name given back for each document start.
  TProperty<std::string> FileName{"C:\\DEFAULT.OVX"};
  // The name of the document last announced.
  const std::string& DocumentName() const { return document_name_; }
  TNotifyEvent OnDocStart;
  TNotifyEvent OnDocEnd;
  // What the printing side is told of the fax once OnDocEnd is done: 0 (as before every
  // OnDocEnd) when it reached the place the client keeps faxes, else the system error number an
  // OnDocEnd handler sets to say why not.
  DWORD FaxError = kFaxSaved;
  // With a FaxError: the file the client keeps the fax in.
  std::string FaxKeptIn;

  virtual void NotifyDocStart();
  virtual void NotifyDocEnd();

  bool ReadProperty(const TReader& reader, const std::string& name, const TFormValue& value) override;

 private:
  friend class TMonitorThread;

  void StartPipeTransport();
  void StopPipeTransport();
  void StartWindowTransport();
  void WindowProcedure(TMessage& message);

  std::string document_name_;
  // The NT family.
  TMonitorThread* monitor_ = nullptr;
  SECURITY_DESCRIPTOR security_descriptor_{};
  SECURITY_ATTRIBUTES security_attributes_{};
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
  HANDLE stop_event_ = 0;
  HANDLE io_event_ = 0;
  HANDLE semaphore_ = 0;
  // Windows 9x.
  HWND window_ = 0;
  bool transport_ = false;  // made outside a designer
};

// Makes the component known to form descriptions.
void RegisterFaxDriverInterface();
