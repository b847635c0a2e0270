#!/usr/bin/python3
"""Writes the fax printer's icons as C++ arrays of PNG files: the client's window icon (a fax
machine, 32 x 32 in its form description) scaled to 48, 128 and 512 pixels square.

    make_fax_printer_icons.py client/unit1_form.h OUT.cpp
"""
import io
import re
import sys

from PIL import Image

SIZES = (48, 128, 512)


def form_icon(form_header):
    """The icon file held in the form description's Icon.Data, as an RGBA image."""
    text = open(form_header, encoding="utf-8").read()
    data = re.search(r"Icon\.Data = \{([0-9A-Fa-f\s]*)\}", text).group(1)
    return Image.open(io.BytesIO(bytes.fromhex("".join(data.split())))).convert("RGBA")


def scaled(icon, size):
    # Whole multiples keep the pixel art sharp; 48 is made smooth from the largest.
    if size % icon.width == 0:
        return icon.resize((size, size), Image.NEAREST)
    large = icon.resize((SIZES[-1], SIZES[-1]), Image.NEAREST)
    return large.resize((size, size), Image.LANCZOS)


def png_bytes(image):
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()


def main(form_header, out_cpp):
    icon = form_icon(form_header)
    lines = ['#include "ipp/fax_printer_icons.h"', "", "namespace ipp {", "", "namespace {", ""]
    for size in SIZES:
        data = png_bytes(scaled(icon, size))
        lines.append(f"const unsigned char kIcon{size}[] = {{")
        for start in range(0, len(data), 16):
            lines.append("    " + ", ".join(str(b) for b in data[start:start + 16]) + ",")
        lines.append("};")
    lines += ["", "}  // namespace", "", "const PngIcon kFaxPrinterIcons[kFaxPrinterIconCount] = {"]
    lines += [f"    {{{size}, kIcon{size}, sizeof kIcon{size}}}," for size in SIZES]
    lines += ["};", "", "}  // namespace ipp", ""]
    with open(out_cpp, "w", encoding="ascii") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main(*sys.argv[1:])
