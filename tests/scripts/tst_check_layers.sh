#!/usr/bin/env bash
# scripts/check-layers finds each kind of include and link against the layers in a fixture tree
# and lets the allowed ones pass, then finds none in the source tree itself. Includes: a level
# reaching up, written with "…" or, naming a file of the tree, with <…> (a <…> path that is not
# in the tree, like Qt's or the system's, passes), or written relative to the including file; the
# two programs including each other; a private header used outside its folder or its tests' folder;
# the shared program kit reaching into either program, the runtime reaching past the kit into the
# development environment; a level-3 module including another's header (what one family's
# plug-ins share passes); the module built once for both programs including the project model;
# inside the development environment, a folder including one of a level above it (a lower one
# passes), a folder inside an upper level's folder counting as of that level.
# Links, judged from the code model CMake writes for a small fixture project the test configures
# (never builds): a link made in a .cmake file pulled in with include(), inside a function(),
# through cmake_language(CALL), as a -l option of target_link_options, a file of an upper level
# compiled into a lower library with target_sources, another module's objects compiled in with
# $<TARGET_OBJECTS> or an object library, an upper level's shared library's objects compiled into
# a lower library with $<TARGET_OBJECTS>; a target linking a higher level, the other program, or
# one level-3 module linking another, the module built once for both programs linking a library
# built for one, a folder of the development environment linking a level above it, a plug-in
# linking a project library the plug-in contract leaves out. Each is refused naming the target,
# the library (or file) and the rule; allowed links, what the FBD interpreter's exception lets
# it link, and the tests' targets pass. Then the code model of this build folder (BUILD_FOLDER,
# the test's argument) passes.
# Then the include roots the build gives its targets: over a small tree of headers, each folder's
# root lets the compiler find what the folder may include and nothing else, so that an include
# past the layers fails to compile with the compiler's own "No such file".
# Last, docs/architecture.md's drawing of the development environment's folders against the
# folders and IDE_LEVELS.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fixture="$root/tests/data/check_layers"
build_folder=${1:?usage: tst_check_layers.sh BUILD_FOLDER}

if found=$("$root/scripts/check-layers" "$fixture" 2>/dev/null); then
    echo "check-layers passed a tree with include violations"
    exit 1
fi
diff -u "$fixture/expected.txt" - <<<"$found"

"$root/scripts/check-layers" "$root"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The fixture project's code model: the query is written before its only configure.
mkdir -p "$work/fixture/.cmake/api/v1/query"
touch "$work/fixture/.cmake/api/v1/query/codemodel-v2"
if ! "${CMAKE:-cmake}" -S "$fixture" -B "$work/fixture" -G Ninja >"$work/configure.log" 2>&1; then
    cat "$work/configure.log"
    echo "the fixture project did not configure"
    exit 1
fi
if found=$("$root/scripts/check-layers" --codemodel "$work/fixture" 2>/dev/null); then
    echo "check-layers passed a code model with link violations"
    exit 1
fi
diff -u "$fixture/expected_links.txt" - <<<"$found"

"$root/scripts/check-layers" --codemodel "$build_folder"

tree="$work/source"
for header in zm_common/zm_value.h core/base/zm_model.h screens/base/zm_item.h \
    drivers/modbus/zm_modbus.h drivers/database/zm_db.h zm_st_intrpr/zm_st.h kit/zm_kit.h \
    stcmp/zm_stc.h zm_ide/zm_editor.h zm_rtm/zm_runtime.h plugins/dezedo_a/zm_blocks.h \
    zm_ide/widget_controls/zm_control.h zm_ide/widgets/zm_panel.h; do
    mkdir -p "$tree/$(dirname "$header")"
    echo "inline int f$(cksum <<<"$header" | cut -d' ' -f1)() { return 0; }" >"$tree/$header"
done
for folder in zm_common core screens drivers/modbus drivers/database zm_st_intrpr kit stcmp zm_ide \
    zm_rtm plugins/dezedo_a zm_ide/widget_controls zm_ide/widgets; do
    touch "$tree/$folder/CMakeLists.txt"
done
"$root/scripts/check-layers" --include-roots "$work/roots" "$tree"
mkdir "$work/empty"
failed=0
# folder of the including file, included header, whether it compiles
while read -r folder header expected; do
    include_root=$(sed -n "s|^set(\"ZM_INCLUDE_ROOT_$folder\" \"\(.*\)\")\$|\1|p" \
        "$work/roots/include_roots.cmake")
    if [ -z "$include_root" ]; then
        echo "no include root for $folder/"
        failed=1
        continue
    fi
    if (cd "$work/empty" && printf '#include "%s"\n' "$header" |
        "${CXX:-c++}" -fsyntax-only -x c++ -I "$include_root" - 2>"$work/error"); then
        compiled=yes
    else
        compiled=no
        if ! grep -q "No such file" "$work/error"; then
            cat "$work/error"
            failed=1
        fi
    fi
    if [ "$compiled" != "$expected" ]; then
        echo "$folder/ including $header: compiled $compiled, expected $expected"
        failed=1
    fi
done <<'TABLE'
core zm_common/zm_value.h yes
core core/base/zm_model.h yes
core screens/base/zm_item.h no
core zm_rtm/zm_runtime.h no
zm_common core/base/zm_model.h no
screens core/base/zm_model.h yes
screens drivers/modbus/zm_modbus.h no
drivers/modbus screens/base/zm_item.h yes
drivers/modbus drivers/modbus/zm_modbus.h yes
drivers/modbus drivers/database/zm_db.h no
drivers/modbus zm_st_intrpr/zm_st.h no
drivers/modbus kit/zm_kit.h no
drivers/modbus core/base/zm_model.h yes
plugins/dezedo_a plugins/dezedo_a/zm_blocks.h yes
plugins/dezedo_a zm_common/zm_value.h yes
plugins/dezedo_a screens/base/zm_item.h yes
plugins/dezedo_a core/base/zm_model.h no
zm_rtm drivers/database/zm_db.h yes
zm_rtm kit/zm_kit.h yes
zm_rtm zm_rtm/zm_runtime.h yes
zm_rtm zm_ide/zm_editor.h no
zm_rtm stcmp/zm_stc.h no
zm_ide stcmp/zm_stc.h yes
zm_ide kit/zm_kit.h yes
zm_ide zm_rtm/zm_runtime.h no
zm_ide zm_ide/widgets/zm_panel.h yes
zm_ide/widgets zm_ide/widget_controls/zm_control.h yes
zm_ide/widgets zm_ide/widgets/zm_panel.h yes
zm_ide/widgets kit/zm_kit.h yes
zm_ide/widgets zm_ide/zm_editor.h no
zm_ide/widget_controls zm_ide/widgets/zm_panel.h no
zm_ide/widget_controls core/base/zm_model.h yes
kit zm_rtm/zm_runtime.h no
kit zm_ide/zm_editor.h no
stcmp zm_ide/zm_editor.h no
TABLE

# A folder added later gets its root when the roots are written again, and roots that did not
# change are left as they were (a configure rebuilds nothing).
mkdir -p "$tree/screens/extra"
touch "$tree/screens/extra/CMakeLists.txt"
"$root/scripts/check-layers" --include-roots "$work/roots" "$tree"
if ! grep -q '^set("ZM_INCLUDE_ROOT_screens/extra" ".*/level2")$' \
    "$work/roots/include_roots.cmake"; then
    echo "no include root for a folder added later"
    failed=1
fi
rm "$tree/screens/extra/CMakeLists.txt"
"$root/scripts/check-layers" --include-roots "$work/roots" "$tree"
touch -d '2000-01-01' "$work/roots/manifest.txt"
"$root/scripts/check-layers" --include-roots "$work/roots" "$tree"
if [ "$(stat -c %Y "$work/roots/manifest.txt")" != "$(date -d '2000-01-01' +%s)" ]; then
    echo "include roots written again though nothing changed"
    failed=1
fi
# docs/architecture.md draws the development environment's levels as its folder tree: each folder
# of zm_ide/ holding a CMakeLists.txt is drawn under its top folder, each top folder with the level
# IDE_LEVELS gives it, the levels falling from top to bottom.
if ! python3 - "$root" <<'PYTHON'; then
import os
import re
import runpy
import sys

root = sys.argv[1]
ide_level_of = runpy.run_path(os.path.join(root, "scripts", "check-layers"))["ide_level_of"]
with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as f:
    text = f.read()
drawing = re.search(r"^```\n(zm_ide/ .*?)^```$", text, re.S | re.M)
if not drawing:
    sys.exit("docs/architecture.md: no drawing of zm_ide/'s folders")
lines = drawing.group(1).splitlines()
errors = []
drawn = {"": int(re.match(r"zm_ide/\s+(\d)\s", lines[0]).group(1))}
named = {"": set()}
top = ""
for line in lines[1:]:
    entry = re.match(r"^[├└]── ([a-z_]+)/\s+(\d)\s(.*)$", line)
    if entry:
        top = entry.group(1)
        drawn[top] = int(entry.group(2))
        named[top] = set(re.findall(r"([a-z_]+)/", entry.group(3)))
    else:
        named[top] |= set(re.findall(r"([a-z_]+)/", line))
levels = list(drawn.values())
if levels != sorted(levels, reverse=True):
    errors.append(f"the levels do not fall from top to bottom: {levels}")
for folder, level in drawn.items():
    path = f"zm_ide/{folder}/x.cpp" if folder else "zm_ide/x.cpp"
    if folder and not os.path.isdir(os.path.join(root, "zm_ide", folder)):
        errors.append(f"zm_ide/{folder}/ is drawn but is no folder")
    elif ide_level_of(path)[0] != level:
        errors.append(f"zm_ide/{folder + '/' if folder else ''} is drawn at level {level}, "
                      f"IDE_LEVELS gives {ide_level_of(path)[0]}")
for folder, _, files in os.walk(os.path.join(root, "zm_ide")):
    parts = os.path.relpath(folder, os.path.join(root, "zm_ide")).split(os.sep)
    if "CMakeLists.txt" not in files or parts == ["."]:
        continue
    if parts[0] not in drawn:
        errors.append(f"zm_ide/{parts[0]}/ is not drawn")
    elif len(parts) > 1 and parts[-1] not in named[parts[0]]:
        errors.append(f"zm_ide/{'/'.join(parts)}/ is not drawn under zm_ide/{parts[0]}/")
for error in errors:
    print(f"docs/architecture.md, the drawing of zm_ide/'s levels: {error}")
sys.exit(1 if errors else 0)
PYTHON
    failed=1
fi
exit "$failed"
