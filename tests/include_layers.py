#!/usr/bin/env python3
"""Holds every `#include "..."` of the build's files against the targets' declared dependencies.

Every library exports the repository's root as its include folder, so the compiler lets any file
include any header; this check is what keeps the layers. A header belongs to the target that
names it (an interface target's headers) or else to the library of its folder; a file may include
a header of its own target, of a target it depends on (as CMake links them, through public
dependencies too) or of a target it imports (a module's code, bound at load). Headers under a
folder's internal/ are for that folder's own files alone.

Usage: include_layers.py LAYERS_FILE SOURCE_ROOT (the file kf_write_layers wrote)
"""
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_layers(path):
    facts = defaultdict(lambda: defaultdict(list))
    with open(path, encoding="utf-8") as layers:
        for line in layers:
            words = line.split()
            if len(words) >= 2:
                facts[words[0]][words[1]].extend(words[2:])
    return facts


def reach(target, facts, memo):
    """The target and every target its dependencies reach."""
    if target not in memo:
        memo[target] = {target}
        for dep in facts[target]["deps"]:
            memo[target] |= reach(dep, facts, memo)
    return memo[target]


def header_owners(facts, root):
    folders, headers = {}, {}
    for target, fact in facts.items():
        for folder in fact["folder"]:
            folders[os.path.relpath(folder, root)] = target
        for header in fact["headers"]:
            headers[os.path.relpath(header, root)] = target
    return folders, headers


def owner_of(header, folders, headers):
    if header in headers:
        return headers[header]
    folder = os.path.dirname(header)
    if os.path.basename(folder) == "internal":
        folder = os.path.dirname(folder)
    return folders.get(folder)


def main():
    layers_file, root = sys.argv[1], os.path.realpath(sys.argv[2])
    facts = read_layers(layers_file)
    folders, headers = header_owners(facts, root)
    memo, faults = {}, []
    for target, fact in sorted(facts.items()):
        allowed = set()
        for top in [target] + fact["imports"]:
            allowed |= reach(top, facts, memo)
            for imported in facts[top]["imports"]:  # a module's start beside its library's code
                allowed |= reach(imported, facts, memo)
        for path in fact["files"]:
            source = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as text:
                included = INCLUDE.findall(text.read())
            for header in included:
                if not os.path.exists(os.path.join(root, header)):
                    continue  # generated, or a system header named with quotes
                internal = os.path.dirname(header)
                if (os.path.basename(internal) == "internal" and
                        not source.startswith(os.path.dirname(internal) + "/")):
                    faults.append(f"{source} ({target}) includes {header}, internal to its folder")
                    continue
                owner = owner_of(header, folders, headers)
                if owner is None:
                    faults.append(f"{source} ({target}) includes {header}, of no target")
                elif owner not in allowed:
                    faults.append(f"{source} ({target}) includes {header} of {owner}, "
                                  f"which {target} does not depend on")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) outside the declared layers" if faults else
          f"every include of {len(facts)} targets within the declared layers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
