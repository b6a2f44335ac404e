#pragma once

// The screen editor as the project model's screen element sees it: the hooks the main tab view
// forwards through the screen element, and the editor's undo stack, which records the steps the
// screen element takes on property-sheet edits.
//
// Ownership: both belong to the development environment's screen editor. The screen element keeps
// plain pointers (the editor through its editable base, the undo stack through setUndoRedo) and
// never deletes them; the editor clears the undo-stack pointer before it goes.
// Thread: GUI thread only.
// Errors: none reported.

#include <boost/property_tree/ptree_fwd.hpp>

#include <QList>
#include <QString>

#include <memory>

class ZMCoreBaseElement;
class ZMCoreScreenElement;
class ZMScreenGraphicsElementSettings;
struct ZMItemPosition;

class IZMScreenEditor
{
public:
    // Starts placing a palette element or a resource item on the screen.
    virtual void DoBeginGEItemCreate(ZMScreenGraphicsElementSettings* settings) = 0;
    virtual void DoBeginResourceItemCreate(ZMCoreBaseElement* resource) = 0;
    // Selects the graphics item of a screen item element; nothing when it has none.
    virtual void DoSelectGraphicsItem(ZMCoreBaseElement* element) = 0;
    virtual void DoBlockElement(ZMCoreBaseElement* element, bool block) = 0;

protected:
    ~IZMScreenEditor() = default;
};

// What an item property step recorded through IZMScreenUndoRedo replays: a plain edit, or the
// adding or deleting of an item's events or of items, or the adding of a clone.
enum class ZMUndoScreenItemKind : int
{
    Properties,
    AddingEvents,
    AddingItems,
    AddingClone,
    DeletingEvents,
    DeletingItems
};

// A step whose change the recording code carries out itself (a screen item binding a dropped
// source to one of its fields changes the item and the source together). The stack calls undo and
// redo; category is the step's kind code, which nothing in the editor reads.
class IZMScreenUndoStep
{
public:
    virtual ~IZMScreenUndoStep() = default;
    virtual int category() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
};

// The screen editor's undo stack as the project model records its steps on it. Nothing here
// carries a step out: the caller has applied the change already. Each call makes one command,
// owned by the stack, that refers to the item by the screen and its index among the screen's
// children.
class IZMScreenUndoRedo
{
public:
    // Records a property-sheet edit of the screen: undo applies before, redo after (each through
    // ZMCoreScreenElement::UndoProperties). The stack empties its redo list.
    virtual void addScreenPropertiesUndo(ZMCoreScreenElement* screen,
                                         const boost::property_tree::ptree& before,
                                         const boost::property_tree::ptree& after) = 0;
    // Records a change of the converter parameter text of the single link record held by the
    // screen's link field with the given GUID: undo writes oldParams, redo newParams.
    virtual void addScreenLinkConfigUndo(ZMCoreScreenElement* screen, const QString& guid,
                                         const QString& oldParams, const QString& newParams) = 0;
    // Records the switch of layer n to on: undo switches it back, redo to on again.
    virtual void addScreenLayerUndo(ZMCoreScreenElement* screen, unsigned n, bool on) = 0;
    // Records an edit of the description of the screen's child at itemIndex: undo reloads
    // before, redo after, keeping the item's links as kind says.
    virtual void addItemPropertiesUndo(ZMCoreScreenElement* screen, int itemIndex,
                                       const boost::property_tree::ptree& before,
                                       const boost::property_tree::ptree& after,
                                       ZMUndoScreenItemKind kind) = 0;
    // Records a change of the converter parameter text of the link with the given GUID of the
    // screen's child at itemIndex: undo puts oldParams back, redo newParams.
    virtual void addItemLinkConfigUndo(ZMCoreScreenElement* screen, int itemIndex,
                                       const QString& guid, const QString& oldParams,
                                       const QString& newParams) = 0;

    // Records a move, resize, turn or mirror of items already applied on screen: undo restores
    // before, redo after (each through ZMCoreScreenElement::UndoItemPosition).
    virtual void addItemPositionUndo(ZMCoreScreenElement* screen,
                                     const QList<ZMItemPosition>& before,
                                     const QList<ZMItemPosition>& after) = 0;

    // Records a step of the caller's own; the stack takes it over. A stack that keeps no steps
    // (the runtime's stand-ins) drops it.
    virtual void addItemStep(std::unique_ptr<IZMScreenUndoStep> step) { step.reset(); }

    // Empties the undo and the redo stack: an edit that the property sheet applies as a new
    // starting point leaves nothing to go back to.
    virtual void clear() = 0;

protected:
    ~IZMScreenUndoRedo() = default;
};
