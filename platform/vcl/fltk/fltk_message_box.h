// A modal message box on FLTK: icon, text and a row of buttons.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/dialogs.h"

// Texts in the ANSI code page. mrOk + the index of the button pressed, mrCancel when the box
// was closed otherwise. Main thread only.
int RunFltkMessageBox(const std::string& caption, const std::string& text, TMsgDlgType type,
                      const std::vector<std::string>& buttons);
