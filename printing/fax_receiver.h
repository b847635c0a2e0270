// Who takes the fax of a document printed on the current machine when the document ends. Without
// anyone, the document's end fails with "no client is receiving" and the fax stays in the
// driver's output file.
#pragma once

namespace printing {

enum class FaxReceiver {
  kClient,    // a client listens: its hidden window (9x), its pipe's semaphore (NT)
  kAutoExec,  // none yet, but the 16-bit driver starts the program its AutoExec setting names
  kNone,
};

// True while a client listens for the machine's faxes (its window, also while it takes a fax; or
// its pipe served).
bool ClientListens();
// Cheap enough to ask on every look at the printer's state: a few small files read.
FaxReceiver FindFaxReceiver();

}  // namespace printing
