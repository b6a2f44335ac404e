/*
 * Holds one shared panels pointer that the setter replaces and the getter returns, null until set.
 */
#include "zm_ide/editor_base/izm_editor_panels.h"

namespace zm_ide {

namespace {

IZMEditorPanels* g_pEditorPanels = nullptr;

} // namespace

void SetEditorPanels(IZMEditorPanels* panels)
{
    g_pEditorPanels = panels;
}

IZMEditorPanels* EditorPanels()
{
    return g_pEditorPanels;
}

} // namespace zm_ide
