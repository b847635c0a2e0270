// The contract between the printing side of the fax printer and the client that receives its
// faxes: window messages and caption on Windows 9x, a named pipe on the NT family.
#pragma once

#include <cstdint>

// Messages; both parameters are 0 and the result is not looked at.
constexpr uint32_t kMsgDocumentStart = 32397;  // 0x7E8D
constexpr uint32_t kMsgDocumentEnd = 32398;    // 0x7E8E
constexpr uint32_t kMsgPageEnd = 32400;        // 0x7E90

// The client's hidden window is found by its class and its idle caption.
constexpr const char* kClientWindowClass = "TPUtilWindow";
constexpr const char* kClientIdleCaption = "\\\\.\\pipe\\DoRizAru";

// The NT family: the client's pipe and the semaphore that tells a peer it is served.
constexpr const char* kClientPipeName = "\\\\.\\pipe\\DoRizAru";
constexpr const char* kClientSemaphoreName = "DoRizAruSem";

// Caption limits: the document name the client reads, the file name the driver reads back.
constexpr int kCaptionDocumentNameLimit = 255;
constexpr int kCaptionFileNameLimit = 254;

// Every pipe message in either direction: event code, counted text, padding.
constexpr int kPipeMessageSize = 257;
constexpr int kPipeTextLimit = 255;

enum PipeEvent : uint8_t {
  kPipeNoEvent = 0,
  kPipeDocumentStart = 1,  // peer to client: the document name
  kPipeDocumentEnd = 2,    // peer to client
  kPipeOutputFile = 3,     // client to peer, the reply to a document start: the file name
};

#pragma pack(push, 1)
struct PipeMessage {
  uint8_t code;
  uint8_t length;
  char text[kPipeTextLimit];
};
#pragma pack(pop)
static_assert(sizeof(PipeMessage) == kPipeMessageSize);

// The driver's settings file and the keys a registered shell uses.
constexpr const char* kDriverSettingsFile = "OVXPDENG.INI";
constexpr const char* kDriverSettingsSection = "Settings";

// What a printing application learns: the end of a document fails with this last error
// (ERROR_PIPE_NOT_CONNECTED) when no client took the fax, which then stays in the driver's own
// output file.
constexpr uint32_t kNoClientError = 233;
constexpr const char* kDriverOutputFile = "C:\\DEFAULT.OVX";
