// The operations of both screen element factories for the element library of the fire-alarm
// plug-in (a non-empty library name): library ids 1 to 23, and the configuration dialog that
// placing such an element runs.

#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"

#include "core/elements/izm_screen_editor.h"

#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_fish_graphics_svg_item.h"
#include "screens/base/zm_screen_element_type_ids.h"

#include <QAbstractScrollArea>
#include <QDialog>

#include <memory>
#include <utility>

namespace {

// Library ids from this one on open their dialog without a Qt parent.
constexpr int kFirstUnparentedDialog = 22;

} // namespace

IZMScreenBaseGraphicsItemInterface*
ZMScreenGraphicsItemFactory::GetScreenGraphicsLibraryItem(int libraryId, QString libraryName,
                                                          const std::any&, QWidget*)
{
    // Built-in ids are not looked at once the name is set: library 200 is unlisted.
    const ZMScreenElementTypeInfo* info = ZMScreenElementTypeIds::Find(libraryId, true);
    if (!info)
        return new ZMFishGraphicsSVGItem(libraryId);
    return create(
        {libraryId, std::move(libraryName), *info, info->DefaultSize(), std::any(), nullptr});
}

ZMScreenBaseGraphicsItemElement*
ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsLibraryItemHolder(
    ZMCoreBaseElement* parent, ZMElementType type, long id, QString name, int libraryId,
    const QString& libraryName, const std::any&, bool configure, QWidget* view)
{
    const ZMScreenElementTypeInfo* info = ZMScreenElementTypeIds::Find(libraryId, true);
    const Registration* registration = info ? find(libraryId, true) : nullptr;
    ZMScreenGraphicsElementArgs args{parent,    type,        id,        std::move(name),
                                     libraryId, libraryName, std::any()};
    ZMScreenBaseGraphicsItemElement* element = registration ? registration->creator(args) : nullptr;
    // An unlisted or unregistered kind loads as a plain element and is never configured.
    if (!element)
        return plainElement(args);
    if (!configure)
        return element;

    std::unique_ptr<ZMScreenBaseGraphicsItemElement> placed(element);
    QWidget* dialogParent = libraryId < kFirstUnparentedDialog ? view : nullptr;
    // A family without a dialog yet counts as cancelled: accepting would place an unconfigured
    // device (its loop address unset) and make the screen editor drop its undo history.
    std::unique_ptr<QDialog> dialog =
        registration->dialog ? registration->dialog(*placed, dialogParent) : nullptr;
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
