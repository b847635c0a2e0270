// The GUI backend lives in a program module of its own (vcl_fltk.so, on FLTK), so that a program
// maps the toolkit only when it shows windows.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/backend.h"

// The module's entry: the backend on the display of $DISPLAY, or nullptr when there is none.
using GuiBackendEntry = TBackend*();
inline constexpr char kGuiModuleName[] = "vcl_fltk";
inline constexpr char kGuiBackendEntryName[] = "KfMakeGuiBackend";

// The GUI backend from the module; nullptr and the one-line reason when there is no display to
// open or the module cannot be loaded.
std::unique_ptr<TBackend> LoadGuiBackend(std::string* reason);
