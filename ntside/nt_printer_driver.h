// The NT family's fax printer driver as GDI loads it ("OVXPDENT", the printer's data file): the
// fax file is coded by the 16-bit driver's code, and handed over to the client through its pipe.
#pragma once

constexpr char kNtDriverModuleName[] = "OVXPDENT";

// Has the fax coder hand each finished fax over through the client's pipe.
void InstallPipeHandOver();
