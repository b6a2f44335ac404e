#pragma once

// A screen item whose points the engineer edits on the canvas (broken and curved lines,
// polygons, closed curves). The screen editor finds it by a dynamic cast of the scene's item,
// offers "Edit Nodes" / "Cancel Edit Nodes" in its context menu and switches editing off on
// every such item when it resets its interaction (Escape, undo, paste ...).
//
// Ownership: implemented by the item itself; nothing is owned.
// Thread: GUI thread only.
// Errors: none reported.

class IZMNodeEditableGraphicsItem
{
public:
    virtual bool isEditMode() const = 0;
    virtual void SetEditMode(bool on) = 0;

protected:
    ~IZMNodeEditableGraphicsItem() = default;
};
