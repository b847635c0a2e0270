// The installer's two message dialogs, with their captions and button in the ANSI code page.
#pragma once

#include <string>

void ShowInformationDialog(const std::string& text);
void ShowErrorDialog(const std::string& text);
