#!/usr/bin/env python3
"""Compares what a built module takes from the program that loads it with the module's imports file.

A module's code links no platform: every platform call it makes stays undefined in the shared
library and binds, at load, to the program's one copy of the platform. The imports file names those
calls, one demangled name a line ('#' starts a comment), so that a new dependency of the driver on
the platform shows in review, as a Wine module's .spec file shows its imports. What the C and C++
run-time libraries give (versioned symbols), weak references and the sanitizers' hooks are not
imports.

Usage: module_imports.py MODULE.so IMPORTS_FILE [--write]   (--write renews the file's list)
"""
import subprocess
import sys

RUNTIME_PREFIXES = ("__asan", "__ubsan", "__lsan", "__sanitizer", "__sancov", "__interceptor")


def undefined_symbols(module):
    listing = subprocess.run(["nm", "-D", "--undefined-only", "-C", module], check=True,
                             capture_output=True, text=True).stdout
    names = set()
    for line in listing.splitlines():
        kind, _, name = line.strip().partition(" ")
        if kind == "U" and "@" not in name and not name.startswith(RUNTIME_PREFIXES):
            names.add(name)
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
