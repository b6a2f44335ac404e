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
# passes).
# Links, in the product's CMakeLists.txt files (each helper's LINKS, PUBLIC_LINKS and
# FLAVOURED_LINKS, target_link_libraries, link properties set by set_property and
# set_target_properties, link_libraries for a folder and those below it, names inside generator
# expressions, over line breaks and past comments, with the CMake variables put in, names grown by
# string(APPEND) and foreach() loops written out): a target
# linking a higher level, the other program, or one level-3 module linking another, the module
# built once for both programs linking a library built for one, a folder of the development
# environment linking a level above it; the
# tests', benchmarks' and build folders' files and targets outside the layers are not judged.
# Then the include roots the build gives its targets: over a small tree of headers, each folder's
# root lets the compiler find what the folder may include and nothing else, so that an include
# past the layers fails to compile with the compiler's own "No such file".
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fixture="$root/tests/data/check_layers"

if found=$("$root/scripts/check-layers" "$fixture" 2>/dev/null); then
    echo "check-layers passed a tree with violations"
    exit 1
fi
diff -u "$fixture/expected.txt" - <<<"$found"

"$root/scripts/check-layers" "$root"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
exit "$failed"
