#!/usr/bin/env python3
"""Every target of the layers compiles against the include root of its folder's place and never
against the source root, in the build folder this test belongs to: a target given the source
root (or another place's root) again could include past its layers unseen. Tests and
benchmarks, which may compile a source of the product for themselves, are not judged.

    tst_include_roots.py BUILD_FOLDER

Reads BUILD_FOLDER/compile_commands.json; the places and their roots' names come from
scripts/check-layers, which wrote the roots at configure.
"""

import json
import os
import runpy
import shlex
import sys
import types

SOURCE_ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))


def check_layers():
    """scripts/check-layers' functions and tables, by name."""
    return types.SimpleNamespace(**runpy.run_path(os.path.join(SOURCE_ROOT, "scripts",
                                                               "check-layers")))


def include_folders(entry):
    """The folders of an entry's -I and -isystem options, as real paths."""
    arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    folders = []
    for index, argument in enumerate(arguments):
        for option in ("-I", "-isystem"):
            if argument == option and index + 1 < len(arguments):
                folders.append(arguments[index + 1])
            elif argument.startswith(option) and argument != option and option == "-I":
                folders.append(argument[len(option):])
    return [os.path.realpath(os.path.join(entry["directory"], folder)) for folder in folders]


def target_folder(entry, build_folder):
    """The source folder (from the root) whose CMakeLists.txt defines the target an entry compiles
    for: its object is written under <build>/<folder>/CMakeFiles/<target>.dir/."""
    arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    output = entry.get("output") or arguments[arguments.index("-o") + 1]
    output = os.path.relpath(os.path.join(entry["directory"], output), build_folder)
    parts = output.replace(os.sep, "/").split("/")
    return "/".join(parts[:parts.index("CMakeFiles")]) if "CMakeFiles" in parts else None


def violations(build_folder, layers):
    roots_folder = os.path.realpath(os.path.join(build_folder, "zm_include"))
    with open(os.path.join(build_folder, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    checked = 0
    for entry in entries:
        folder = target_folder(entry, build_folder)
        if folder is None or layers.level_of(folder + "/") is None:
            continue
        checked += 1
        source = os.path.relpath(os.path.join(entry["directory"], entry["file"]), SOURCE_ROOT)
        folders = include_folders(entry)
        expected = os.path.realpath(os.path.join(roots_folder, layers.place_name(folder + "/")))
        if SOURCE_ROOT in folders:
            yield f"{source} (a target of {folder}/): compiled against the source root"
        roots = [found for found in folders
                 if found == roots_folder or found.startswith(roots_folder + os.sep)]
        if roots != [expected]:
            yield (f"{source} (a target of {folder}/): compiled against "
                   f"{roots or 'no include root'}, not {expected}")
    if checked == 0:
        yield f"{build_folder}: no target of the layers in compile_commands.json"


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = list(violations(os.path.abspath(sys.argv[1]), check_layers()))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
