#pragma once

// The property sheet as the project model sees it. The development environment's sheet implements
// it and is registered in ZMCoreIDEServices at start; without one (tests, the runtime) showing and
// resetting properties does nothing.
//
// Ownership: the sheet belongs to the main window; the model keeps no pointer to it beyond the
// registration and never deletes it. The sheet keeps the handler as a plain pointer (see
// IZMPropertiesHandler).
// Thread: GUI thread only.
// Errors: none reported.

#include <boost/property_tree/ptree_fwd.hpp>

class IZMPropertiesHandler;
class IZMElementPropertiesModelItem;
class ZMCoreBaseElement;
struct ZMMimeData;

class IZMElementPropertiesWidget
{
public:
    // Shows the rows of a description tree.
    virtual void SetProperties(const boost::property_tree::ptree& description) = 0;
    // Edits made in the sheet go to handler from now on; the sheet refreshes its models.
    virtual void SetIHandler(IZMPropertiesHandler* handler) = 0;
    // Empties the sheet: caption, rows, events and items.
    virtual void Reset() = 0;
    // Shows the sheet's panel and brings it to the front.
    virtual void Raise() {}
    // Breaks the links of a row of the sheet (a drag record names the row) as the first step of
    // an undo group that the caller's next step ends; false when the row has no links.
    virtual bool DeletePropertiesLink(IZMElementPropertiesModelItem*) { return false; }
    // Whether a drag record that left the sheet still names a row the sheet shows (the record's
    // addresses are only compared with the sheet's own, never followed).
    virtual bool ShowsDraggedRow(const ZMMimeData&) const { return false; }
    // Links the row a drag record names to far, the element the row was dropped on (a screen
    // variable, a project-tree element), as the sheet links an element dropped onto the row:
    // both ends, one undo step of the screen that shows the row's element. False when the sheet
    // no longer shows the row or nothing was linked.
    virtual bool LinkDraggedRow(const ZMMimeData&, ZMCoreBaseElement*) { return false; }

protected:
    ~IZMElementPropertiesWidget() = default;
};
