#!/usr/bin/env python3
"""Compares what a built module takes from the program that loads it with the module's imports file.

A module's code links no platform: every platform call it makes stays undefined in the shared
library and binds, at load, to the program's one copy of the platform. The imports file names those
calls, one demangled name a line ('#' starts a comment), so that a new dependency of the driver on
the platform shows in review, as a Wine module's .spec file shows its imports. What the system's
libraries give (the C and C++ run time, the sanitizers' run time in that build) and weak references
are not imports.

Usage: module_imports.py MODULE.so IMPORTS_FILE [--write]   (--write renews the file's list)
"""
import os
import subprocess
import sys

def symbols(path, *options):
    listing = subprocess.run(["nm", "-D", "-C", *options, path], check=True, capture_output=True,
                             text=True).stdout
    for line in listing.splitlines():
        words = line.split(maxsplit=2) if line[:1] not in " U" else line.split(maxsplit=1)
        if len(words) >= 2:
            yield words[-2], words[-1].partition("@")[0]


def system_libraries(module):
    """The shared libraries the module loads that are not the build's own modules."""
    own = os.path.dirname(os.path.realpath(module))
    listing = subprocess.run(["ldd", module], check=True, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        path = line.partition("=>")[2].split("(")[0].strip()
        if path.startswith("/") and os.path.dirname(os.path.realpath(path)) != own:
            yield path


def undefined_symbols(module):
    names = {name for kind, name in symbols(module, "--undefined-only") if kind == "U"}
    for library in system_libraries(module):
        names -= {name for kind, name in symbols(library, "--defined-only") if kind not in "Uw"}
    return names


def declared_imports(path):
    with open(path, encoding="utf-8") as imports:
        lines = [line.rstrip("\n") for line in imports]
    comments = [line for line in lines if line.startswith("#")]
    names = {line for line in lines if line and not line.startswith("#")}
    return comments, names


def main():
    module, imports_file = sys.argv[1], sys.argv[2]
    taken = undefined_symbols(module)
    comments, declared = declared_imports(imports_file)
    if "--write" in sys.argv[3:]:
        with open(imports_file, "w", encoding="utf-8") as imports:
            imports.write("\n".join(comments + sorted(taken)) + "\n")
        return 0
    for name in sorted(taken - declared):
        print(f"{module} takes {name}, which {imports_file} does not list")
    for name in sorted(declared - taken):
        print(f"{imports_file} lists {name}, which {module} no longer takes")
    if taken == declared:
        print(f"{module} takes the {len(taken)} imports {imports_file} lists")
    return 0 if taken == declared else 1


if __name__ == "__main__":
    sys.exit(main())
