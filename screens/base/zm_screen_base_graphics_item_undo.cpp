/*
 * Gathers geometry changes of screen elements in two parallel lists and hands them to the screen
 * editor as one undo step. A caller takes a snapshot before it changes a holder, lets the holder
 * store the change, then collects the pair; several pairs may gather before the step is saved.
 * Saving replaces each holder by its index on the screen, so the saved entries carry numbers
 * rather than pointers.
 */
#include "screens/base/zm_screen_base_graphics_item_undo.h"

#include "core/elements/izm_screen_editor.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_common/process/zm_assert.h"

QList<ZMUndoPositionSettings> g_OldUndoSettingsList;
QList<ZMUndoPositionSettings> g_NewUndoSettingsList;

ZMUndoPositionSettings ZMUndoPositionOf(ZMScreenBaseGraphicsItemElement* holder)
{
    // The values must follow the field order of ZMUndoPositionSettings; two swapped numbers would
    // still compile.
    return {holder,
            holder->GetLeft(),
            holder->GetTop(),
            holder->GetWidth(),
            holder->GetHeight(),
            holder->GetAngle(),
            holder->GetFlipHorizontally(),
            holder->GetFlipVertically()};
}

bool ZMUndoPositionDiffers(const ZMUndoPositionSettings& a, const ZMUndoPositionSettings& b)
{
    // The element is not compared: two holders with equal geometry count as no difference.
    return a.left != b.left || a.top != b.top || a.width != b.width || a.height != b.height ||
           a.angle != b.angle || a.flipHorizontally != b.flipHorizontally ||
           a.flipVertically != b.flipVertically;
}

void ZMCollectUndoPosition(const ZMUndoPositionSettings& before)
{
    // The holder must have stored its new geometry by now; before that both sides read the same
    // and nothing is collected.
    const ZMUndoPositionSettings after = ZMUndoPositionOf(before.element);
    if (!ZMUndoPositionDiffers(before, after))
        return;
    g_OldUndoSettingsList.append(before);
    g_NewUndoSettingsList.append(after);
}

void ZMSaveUndoPositionStep(IZMScreenEditorScreenWidgetInterface* iscreen, bool undoDisabled)
{
    // Whatever happens below, the collection is spent: left over, a one-sided snapshot would be
    // paired with the next change's entries and record a wrong step.
    struct Clear
    {
        ~Clear()
        {
            g_OldUndoSettingsList.clear();
            g_NewUndoSettingsList.clear();
        }
    } clear;
    if (g_OldUndoSettingsList.isEmpty() || g_NewUndoSettingsList.isEmpty())
        return;
    ZM_ASSERT(g_OldUndoSettingsList.size() == g_NewUndoSettingsList.size());
    ZM_ASSERT(iscreen);
    ZMCoreScreenElement* pScreen = iscreen->GetScreenElement();
    ZM_ASSERT(pScreen);
    IZMScreenUndoRedo* pUndoRedo = iscreen->GetUndoRedo();
    ZM_ASSERT(pUndoRedo);
    ZMItemPositionList_t before;
    ZMItemPositionList_t after;
    for (int i = 0; i < g_OldUndoSettingsList.size(); ++i) {
        const ZMUndoPositionSettings& o = g_OldUndoSettingsList.at(i);
        const ZMUndoPositionSettings& n = g_NewUndoSettingsList.at(i);
        const int old_Index = iscreen->IndexOf(o.element);
        const int new_Index = iscreen->IndexOf(n.element);
        ZM_ASSERT(old_Index >= 0);
        ZM_ASSERT(new_Index >= 0);
        ZM_ASSERT(old_Index == new_Index);
        if (!ZMUndoPositionDiffers(o, n))
            continue;
        // An element moved from left 10 to 25 gives 10 here and 25 in after, under the same index.
        before.append({old_Index, o.left, o.top, o.width, o.height, o.angle, o.flipHorizontally,
                       o.flipVertically});
        after.append({old_Index, n.left, n.top, n.width, n.height, n.angle, n.flipHorizontally,
                      n.flipVertically});
    }
    // With undoDisabled the pairs are still checked above, then dropped without a step.
    if (!undoDisabled && !before.isEmpty() && !after.isEmpty() && before != after)
        pUndoRedo->addItemPositionUndo(pScreen, before, after);
}
