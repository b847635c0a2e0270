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
  kPipeFaxTaken = 4,       // client to peer, the reply to a document end: see below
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
// The program the 16-bit driver starts when no client window exists at a document's end.
constexpr const char* kAutoExecKey = "AutoExec";

// How the client answers a document end once its handler is done with the fax: 0 when the fax
// reached the client's place for it, else the system error number of why it did not (the
// client then keeps the fax under a name of its own). On 9x it is the result of the document-end
// message (a client that says nothing returns 0), the caption then naming the file the client
// keeps the fax in; on the pipe a reply of code kPipeFaxTaken whose text is empty, or that
// number in decimal, a space and that file's name. A peer that does not read it loses nothing.
constexpr uint32_t kFaxSaved = 0;

// What a printing application learns: the end of a document fails with this last error
// (ERROR_PIPE_NOT_CONNECTED) when no client took the fax, which then stays in the driver's own
// output file.
constexpr uint32_t kNoClientError = 233;
// The end of a document fails with this bit (the one system error numbers leave to
// applications) beside the client's error number when the client took the fax but could not
// put it where it keeps faxes.
constexpr uint32_t kFaxNotSavedBit = 0x20000000;
// The fax printer's own escape that such an application asks the file the client keeps the fax
// in with (out: 256 bytes, the name).
constexpr int16_t kEscapeKeptFax = 32401;
constexpr const char* kDriverOutputFile = "C:\\DEFAULT.OVX";
