#include "ntside/pipe_hand_over.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "driver/client_link.h"
#include "ovx/notification_protocol.h"
#include "platform/win/base/last_error.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/pipes/io_api.h"
#include "platform/win/pipes/named_pipe_api.h"

namespace {

// What a peer waits at most for a busy pipe.
constexpr DWORD kBusyWait = 5000;

// Connects to the client's pipe in message read mode, waiting while it is busy.
HANDLE ConnectToClient() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    HANDLE pipe = CreateFileA(kClientPipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
    if (pipe != INVALID_HANDLE_VALUE) {
      DWORD mode = PIPE_READMODE_MESSAGE;
      SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
      return pipe;
    }
    if (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeA(kClientPipeName, kBusyWait)) break;
  }
  return INVALID_HANDLE_VALUE;
}

PipeMessage Message(PipeEvent code, const std::string& text) {
  PipeMessage message{};
  message.code = code;
  message.length = static_cast<uint8_t>(std::min<size_t>(text.size(), kPipeTextLimit));
  std::memcpy(message.text, text.data(), message.length);
  return message;
}

// The client's answer to a document start: the file name it wants, or empty.
std::string AskForFileName(const std::string& document_name) {
  HANDLE pipe = ConnectToClient();
  if (pipe == INVALID_HANDLE_VALUE) return "";
  PipeMessage request = Message(kPipeDocumentStart, document_name);
  PipeMessage reply{};
  DWORD read = 0;
  BOOL done = TransactNamedPipe(pipe, &request, sizeof request, &reply, sizeof reply, &read, nullptr);
  CloseHandle(pipe);
  if (!done || read < 2 || reply.code != kPipeOutputFile) return "";
  return std::string(reply.text, std::min<DWORD>(reply.length, read - 2));
}

// The client answers once its handler is done with the fax: until then the next document must
// not replace the file. A client that ends before it answers never said it has the fax.
DWORD TellDocumentEnd() {
  HANDLE pipe = ConnectToClient();
  if (pipe == INVALID_HANDLE_VALUE) return kNoClientError;
  PipeMessage message = Message(kPipeDocumentEnd, "");
  PipeMessage reply{};
  DWORD read = 0;
  BOOL answered = TransactNamedPipe(pipe, &message, sizeof message, &reply, sizeof reply, &read, nullptr);
  CloseHandle(pipe);
  if (!answered || read < 2 || reply.code != kPipeFaxTaken) return kNoClientError;
  const std::string answer(reply.text, std::min<DWORD>(reply.length, read - 2));
  char* kept_in = nullptr;
  const DWORD saved = static_cast<DWORD>(std::strtoul(answer.c_str(), &kept_in, 10));
  if (saved == kFaxSaved) return ERROR_SUCCESS;
  return FaxNotSavedError(saved, *kept_in == ' ' ? kept_in + 1 : kept_in);
}

}  // namespace

DWORD HandOverThroughPipe(const std::string& document_name, const std::string& file_name) {
  std::string destination = AskForFileName(document_name);
  if (destination.empty()) return kNoClientError;
  // As the 16-bit driver does: the same name in other letters moves nothing, a file there is replaced.
  MoveToDestination(destination, file_name);
  return TellDocumentEnd();
}
