// One document on the fax printer, as an application prints it: a device context made for the
// document's settings, an abort procedure, each page drawn and ended, the document ended (or
// aborted, which leaves no fax).
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/gdi.h"
#include "printing/fax_printer.h"
#include "printing/print_input.h"

struct DocumentSettings {
  std::string paper = "Letter";
  bool landscape = false;
  bool standard = false;  // 98 lines an inch instead of 196
};

class FaxDocument {
 public:
  // The fax printer's device context for the settings; nullptr and a one-line reason when the
  // paper is not one of the printer's or the fax printer is not installed.
  static std::unique_ptr<FaxDocument> Open(const DocumentSettings& settings, std::string* error);
  ~FaxDocument();
  FaxDocument(const FaxDocument&) = delete;
  FaxDocument& operator=(const FaxDocument&) = delete;

  // The page as the device prints it, what an input is rendered for.
  PageGeometry Geometry() const;
  // Starts the document under a title in the ANSI code page; `abort` is asked between bands,
  // and while the document waits for another one printing on the fax printer.
  bool Start(const std::string& title, ABORTPROC abort, std::string* error);
  // Draws and ends one page; "printing cancelled" when the abort procedure cancelled. A page past
  // the most one fax holds is refused and aborts the document.
  bool Print(const PrintPage& page, std::string* error);
  // Ends the document: the fax is written and handed over. False when the fax could not be
  // written, no client took it, or the client could not put it into its fax folder.
  bool End(std::string* error);
  // Ends a started document without a fax.
  void Abort();

 private:
  explicit FaxDocument(HDC hdc) : hdc_(hdc) {}

  HDC hdc_;
  bool started_ = false;
  int pages_ = 0;  // printed in the document
};
