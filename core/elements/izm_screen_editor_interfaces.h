#pragma once

// The screen editor as its items see it. The editor lives in the development environment, above
// the screen items and the project model, so the items and the screen item elements reach it only
// through these interfaces, which the editor's scene and screen widget implement. They live in the
// project model because its screen item elements use them too.
//
// Ownership: the editor owns its scene, screen widget and undo stack; items keep plain pointers
// and never delete them. The editor outlives the items it shows.
// Thread: GUI thread only.
// Errors: none reported.

class QGraphicsItem;
class IZMScreenUndoRedo;
class ZMCoreBaseElement;
class ZMCoreScreenElement;

// The editor's scene: its ordered list of selected items and the multiple-selection frame.
class IZMScreenEditorGraphicsScene
{
public:
    // With true appends the item to the selection list (once), with false removes it.
    virtual void ItemSelectionChanged(QGraphicsItem* item, bool selected) = 0;
    // One selected item shows its grab dots; two or more get the multiple-selection frame.
    virtual void UpdateMultiSelect() = 0;

protected:
    ~IZMScreenEditorGraphicsScene() = default;
};

// The editor widget of one screen.
class IZMScreenEditorScreenWidgetInterface
{
public:
    virtual ZMCoreScreenElement* GetScreenElement() = 0;
    virtual IZMScreenUndoRedo* GetUndoRedo() = 0;
    // Position of the element among the screen element's children, or -1.
    virtual int IndexOf(ZMCoreBaseElement* element) = 0;

protected:
    ~IZMScreenEditorScreenWidgetInterface() = default;
};
