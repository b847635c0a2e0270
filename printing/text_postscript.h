// Plain text as a PostScript program: Courier 12 pt, ten characters and six lines an inch. The
// text is UTF-8 (a byte that starts no UTF-8 character is its Latin-1 one): Latin-1 in Courier,
// the other characters (CJK among them, two columns wide) in the WenQuanYi font.
#pragma once

#include <cstdio>

#include "printing/byte_stream.h"

// Writes the program that prints `text` on pages of the given size in points, half an inch of
// margin all round; long lines wrap, tabs stop every eight columns, form feeds start a page.
// False when writing failed.
bool WriteTextAsPostScript(ByteStream& text, double width_points, double height_points, std::FILE* out);
