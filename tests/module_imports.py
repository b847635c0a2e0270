#!/usr/bin/env python3
"""Compares what a built module takes from the program that loads it with the module's imports file.

A module's code links no platform: every platform call it makes stays undefined in the shared
library and binds, at load, to the program's one copy of the platform. The imports file names those
calls, one demangled name a line ('#' starts a comment), so that a new dependency of the driver on
the platform shows in review, as a Wine module's .spec file shows its imports. What the system's
libraries give (the C and C++ run time, the sanitizers' run time in that build) and weak references
are not imports. A module links no C++ run time of its own: it binds to the program's.

With --host PROGRAM it also checks that the program, with the libraries it loads, defines every
symbol the module takes beyond the C run time and the unwinder it loads itself: a program that
holds the C++ run time statically must keep and export each run-time symbol the module uses
(KF_MODULE_RUNTIME_SYMBOLS in cmake/kelvofax.cmake).

Usage: module_imports.py MODULE.so IMPORTS_FILE [--write] [--host PROGRAM]
       (--write renews the file's list)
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


def loaded_libraries(module):
    listing = subprocess.run(["ldd", module], check=True, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        path = line.partition("=>")[2].split("(")[0].strip()
        if path.startswith("/"):
            yield path


def system_libraries(module):
    """The shared libraries the module loads that are not the build's own modules."""
    own = os.path.dirname(os.path.realpath(module))
    return [path for path in loaded_libraries(module) if os.path.dirname(os.path.realpath(path)) != own]


def defined_symbols(path):
    return {name for kind, name in symbols(path, "--defined-only") if kind not in "Uw"}


def cxx_run_time():
    return subprocess.run(["c++", "-print-file-name=libstdc++.so"], check=True, capture_output=True,
                          text=True).stdout.strip()


def taken_symbols(module):
    """What the module leaves undefined beyond the libraries it loads itself."""
    names = {name for kind, name in symbols(module, "--undefined-only") if kind == "U"}
    for library in system_libraries(module):
        names -= defined_symbols(library)
    return names


def undefined_symbols(module):
    return taken_symbols(module) - defined_symbols(cxx_run_time())


def missing_in_host(module, host):
    """What neither the program, its libraries nor the modules the module loads define."""
    given = defined_symbols(host)
    for library in [*loaded_libraries(host), *loaded_libraries(module)]:
        given |= defined_symbols(library)
    return sorted(taken_symbols(module) - given)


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
    missing = []
    if "--host" in sys.argv[3:]:
        host = sys.argv[sys.argv.index("--host") + 1]
        missing = missing_in_host(module, host)
        for name in missing:
            print(f"{module} takes {name}, which {host} does not define")
    return 0 if taken == declared and not missing else 1


if __name__ == "__main__":
    sys.exit(main())
