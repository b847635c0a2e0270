// Answers for the dialogs of the headless backend, pushed by a test or by a command line and
// taken first in, first out: a file name for a file dialog, a folder for the folder browser
// (ANSI code page; Windows paths, or host paths, which stand for drive Z:). A dialog that finds
// no answer waiting is cancelled, as if the user had closed it.
//
//   PushDialogAnswer("Z:\\tmp\\in.ovx");  // the open dialog
//   PushDialogAnswer("scan.bmp");         // the save dialog, relative to its folder
//   PushDialogCancel();                   // the folder browser
#pragma once

#include <optional>
#include <string>

void PushDialogAnswer(const std::string& answer);
void PushDialogCancel();
void ClearDialogAnswers();

// The next answer: nothing when it is a cancel or when none is waiting.
std::optional<std::string> TakeDialogAnswer();
