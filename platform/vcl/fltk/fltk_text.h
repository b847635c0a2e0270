// Texts and looks between the component library and FLTK.
#pragma once

#include <FL/Enumerations.H>

#include <string>

#include "platform/vcl/graphics.h"

// An ANSI caption as an FLTK label in UTF-8, its line breaks (CR, LF, CR LF) as LF; '@' would
// start one of FLTK's symbols.
std::string FltkLabel(const std::string& ansi);

// The FLTK font that draws `utf8` in a component font: FLTK draws a text in one face, so this is
// the face nearest to the font's name, style and character set that has all of the text's
// characters (or the most of them).
Fl_Font FltkFont(const TFont& font, const std::string& utf8);

// FLTK's own texts (its file chooser and alerts, FL_HELVETICA and its styles) in the face that
// `font` takes for Chinese text, so that Chinese labels and file names are drawn, not boxes.
void UseFaceForToolkitTexts(const TFont& font);

Fl_Color FltkColor(TColor color);
