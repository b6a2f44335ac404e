// Placing a fire-alarm library element in the screen editor: its configuration dialog runs over
// the new element, and only an accepted dialog places it.

#include "screens/base/zm_tree_node_graphics_element_factory.h"

#include "core/elements/izm_screen_editor.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"

#include <QAbstractScrollArea>
#include <QDialog>

#include <memory>

namespace {

// Library ids from this one on open their dialog without a Qt parent.
constexpr int kFirstUnparentedDialog = 22;

} // namespace

ZMScreenBaseGraphicsItemElement*
ZMTreeNodeGraphicsElementFactory::configured(ZMScreenBaseGraphicsItemElement* element,
                                             const Registration& registration, int libraryId,
                                             QWidget* view)
{
    std::unique_ptr<ZMScreenBaseGraphicsItemElement> placed(element);
    QWidget* dialogParent = libraryId < kFirstUnparentedDialog ? view : nullptr;
    // A family without a dialog yet counts as cancelled: accepting would place an unconfigured
    // device (its loop address unset) and make the screen editor drop its undo history.
    std::unique_ptr<QDialog> dialog =
        registration.dialog ? registration.dialog(*placed, dialogParent) : nullptr;
    if (!dialog)
        return nullptr;
    // The view holds the grabs of the drag that placed the item; a modal dialog needs them.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) {
        area->viewport()->releaseMouse();
        area->viewport()->releaseKeyboard();
    }
    // A step left from an earlier placing is not this one's.
    TakePlacementStep();
    const int result = runDialog(*dialog);
    // The dialog edits the element's settings in place, so it goes first.
    dialog.reset();
    if (result != QDialog::Accepted) {
        if (std::unique_ptr<IZMScreenUndoStep> step = TakePlacementStep())
            step->undo();
        return nullptr;
    }
    placed->GetSaveFlags() = kConfiguredSaveFlags;
    return placed.release();
}
