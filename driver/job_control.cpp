#include "driver/job_control.h"

#include <cstdio>

#include "driver/band_dump.h"
#include "driver/client_link.h"
#include "driver/device_description.h"
#include "driver/doc_hooks.h"
#include "driver/driver_settings.h"
#include "driver/fax_job.h"
#include "ovx/notification_protocol.h"
#include "ovx/writer/ovx_writer.h"
#include "platform/gdi/unidrv.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/kernel/global_memory.h"
#include "platform/win/modules/modules.h"
#include "platform/win/windows/win_messages.h"

namespace {

// What the application learns of a file error through GDI.
void SetFileError(int16_t status) { SetLastError(rtl::Win32ErrorFromIoError(-status)); }

// The registered shell's window, when the profile named one at document start.
void PostToShell(const TOvxOutput* output, UINT message) {
  // Uses the handle saved at document start, since the end hook may clear the profile's
  // registration before the last message is posted.
  if (output->shellWindow != kNoShellWindow) PostMessageA(output->shellWindow, message, 0, 0);
}

// The start hook has to run before CreateOutput, because it supplies the file name that
// CreateOutput opens.
int16_t StartDocument(UniDevice* device, TFaxJob* job, const char* document_name) {
  TOvxOutput* output = job->output;
  output->shellWindow = ReadShellHandle();
  PostToShell(output, kMsgDocumentStart);
  StartDocHookProc start = InstalledDocHooks().startDoc;
  if (!start || !start(&job->documentNames, document_name ? document_name : "", output->fileName)) {
    return -1;
  }
  job->status = CreateOutput(output);
  if (job->status != 0) {
    SetFileError(job->status);
    // No file, so no document: the context can start the next one.
    delete job->documentNames;
    job->documentNames = nullptr;
    return -1;
  }
  // Makes pageNumber differ from openedPage, which is what makes the first line write a page
  // header.
  ++output->pageNumber;
  // The fax goes to the OVX file, so the universal driver's own output is sent to the null device.
  static const char kNul[] = "nul";
  DOCINFO16 own{kDocInfoSize, nullptr, kNul};
  return unidrv::Control(device, STARTDOC, const_cast<char*>(document_name), &own);
}

int16_t NextBand(UniDevice* device, TFaxJob* job, void* in, RECT* band) {
  if (!job->documentNames) return -1;
  int16_t result = unidrv::Control(device, NEXTBAND, in, band);
  job->pageEnded = 0;
  if (result <= 0) {
    // Goes through CONTROL and so reaches EndDocument, which closes the file, has the end hook
    // called with success false and passes the abort on.
    CONTROL(device, ABORTDOC, nullptr, nullptr);
    return result;
  }
  // An empty band means that the page has no more bands. A landscape page can only be written now,
  // from its stored lines. An error from EndPage does not change the returned result; it waits in
  // job->status for EndDocument.
  if (IsRectEmpty(*band)) {
    PostToShell(job->output, kMsgPageEnd);
    if (job->landscape) RotatePage(job);
    job->status = EndPage(job->output);
    job->pageEnded = 1;
    ++job->output->pageNumber;
  }
  return result;
}

int16_t EndDocument(UniDevice* device, TFaxJob* job, int16_t escape) {
  if (!job->documentNames) return -1;
  bool success = job->status == 0 && escape == ENDDOC;
  if (TOvxOutput* output = job->output) {
    // Covers a last page that got bands but no closing empty band; pageEnded keeps a page from
    // being ended twice.
    if (success && !job->pageEnded && job->dumped) {
      if (job->landscape) RotatePage(job);
      job->status = EndPage(output);
      job->pageEnded = 1;
    } else if (!success && job->landscape) {
      FreeStoredLines(job);
    }
    // Runs for failed documents too, so that the file is closed before the hook moves or deletes
    // it. If EndPage just failed, the file is already abandoned and this returns the same error,
    // so status is not reset to 0.
    job->status = FinishOutput(output);
    // A file that could not be completed is gone: it must not be handed over as a fax.
    success = success && job->status == 0;
  }
  EndDocHookProc end = InstalledDocHooks().endDoc;
  bool ended = end && end(&job->documentNames, success);
  // Posted after the hook, so the shell hears of the end only when the hook has dealt with the
  // file.
  PostToShell(job->output, kMsgDocumentEnd);
  if (!ended) return -1;
  int16_t result = unidrv::Control(device, escape, nullptr, nullptr);
  // A document meant to end whose fax could not be written fails, so that nobody takes it for
  // printed.
  if (escape == ENDDOC && !success) {
    SetFileError(job->status);
    return -1;
  }
  return result;
}

// Takes over the document of the old device context: the open file, its names and its pages
// continue here; the old context keeps nothing of them.
int16_t ResetDevice(UniDevice* device, TFaxJob* job, UniDevice* old_device) {
  if (!old_device) return 0;
  if (TFaxJob* old_job = JobOf(old_device); old_job && old_job != job) {
    job->status = old_job->status;
    job->pageEnded = old_job->pageEnded;
    job->dumped = old_job->dumped;
    job->deviceContext = old_job->deviceContext;
    job->documentNames = old_job->documentNames;
    // Ownership moves: disabling the old context must not delete names that are now in use here.
    old_job->documentNames = nullptr;
    // Each record keeps its own two buffers. Without saving them, the structure copy would lose
    // these and leave both records freeing the old ones.
    uint8_t* code_buffer = job->output->codeBuffer;
    uint8_t* raw_line = job->output->rawLine;
    *job->output = *old_job->output;
    job->output->codeBuffer = code_buffer;
    job->output->rawLine = raw_line;
    // Otherwise freeing the old record would abandon the file that is still being written here.
    old_job->output->file = nullptr;
  }
  return unidrv::Control(device, RESETDEVICE, old_device, nullptr);
}

}  // namespace

int16_t ENABLE(void* device, uint16_t action, const char* device_type, const char* output_name,
               DEVMODEA* mode) {
  CUSTOMDATA custom{kCustomDataSize, GetModuleHandleA(kDriverModuleName), FNDUMP, nullptr};
  int16_t result = unidrv::Enable(device, action, device_type, output_name, mode, &custom);
  // With bit 0 of the action set the call only asks for device information, so no job record is
  // made.
  if (result == 0 || (action & 1)) return result;

  auto* uni = static_cast<UniDevice*>(device);
  // GHND gives zeroed memory, so the job starts with status 0, no stored lines and no document in
  // progress.
  HGLOBAL handle = GlobalAlloc(GHND, sizeof(TFaxJob));
  auto* job = handle ? static_cast<TFaxJob*>(GlobalLock(handle)) : nullptr;
  TOvxOutput* output = job ? NewOvxOutput() : nullptr;
  if (!output) {
    if (handle) GlobalFree(handle);
    return 0;
  }
  uni->miniDataHandle = handle;
  uni->miniData = job;
  job->output = output;
  output->fine = 1;
  job->landscape = 0;
  if (mode) {
    output->fine = mode->dmYResolution == 196 ? 1 : 0;
    job->landscape = mode->dmOrientation == DMORIENT_LANDSCAPE ? 1 : 0;
  }
  return result;
}

// Frees what the job holds before the memory block that holds the job. A document still open is
// dropped without calling the end hook, and its file is abandoned by FreeOvxOutput.
int16_t DISABLE(LPDV device) {
  auto* uni = static_cast<UniDevice*>(device);
  if (TFaxJob* job = JobOf(uni)) {
    FreeStoredLines(job);
    FreeOvxOutput(job->output);
    delete job->documentNames;
    GlobalUnlock(uni->miniDataHandle);
    GlobalFree(uni->miniDataHandle);
    uni->miniDataHandle = 0;
    uni->miniData = nullptr;
  }
  return unidrv::Disable(device);
}

int16_t CONTROL(LPDV device, int16_t escape, void* in, void* out) {
  auto* uni = static_cast<UniDevice*>(device);
  TFaxJob* job = JobOf(uni);
  if (job) {
    switch (escape) {
      case SETABORTPROC:
        if (in) job->deviceContext = *static_cast<HDC*>(in);
        break;
      case STARTDOC:
        return StartDocument(uni, job, static_cast<const char*>(in));
      case RESETDEVICE:
        return ResetDevice(uni, job, static_cast<UniDevice*>(in));
      case NEXTBAND:
        return NextBand(uni, job, in, static_cast<RECT*>(out));
      case ENDDOC:
      case ABORTDOC:
        return EndDocument(uni, job, escape);
      case kEscapeKeptFax:
        if (!out) return 0;
        std::snprintf(static_cast<char*>(out), 256, "%s", KeptFax().c_str());
        return 1;
      default:
        break;
    }
  }
  return unidrv::Control(device, escape, in, out);
}
