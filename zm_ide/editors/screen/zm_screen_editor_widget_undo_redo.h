#pragma once

// The undo and redo stacks of the screen editor and the commands that replay the screen
// element's steps. The project model (the screen element, the screen items) records its steps
// through the IZMScreenUndoRedo seam; the editor pushes its own commands with addUndo.
//
// Ownership: the stack owns its commands (addUndo takes them); a command keeps plain pointers to
// the screen it works on and to the project, which outlive the editor and so the stack. Items
// are named by their index among the screen's children, never by pointer, since undoing a
// deletion brings back another object.
// Thread: GUI thread only.
// Grouping: commands recorded one after another as one user action carry the group flags (the
// first recorded the begin mark, the last the end mark, all of them the group flag); one undo
// takes the whole run back, newest first, and one redo makes it again, oldest first. A run ends
// early at a command that is not flagged as a group member, and at the mark of another run (a
// begin mark on redo, an end mark on undo), so a run left open never takes the next gesture.
//
// Saved state: every step of the screen, wherever it begins (the canvas, the property sheet, the
// layers, the links), is recorded here once it is made, so the stack tells the project's saved
// state mark where each begins from the project as it stood at the user's press that made it
// (the stack watches the window's presses and shortcuts for that). An undo or redo marks the
// project and, back at the saved state with nothing else changed, leaves nothing to save.
//
// Errors: none reported; undo and redo on an empty stack return false. A step that finds the
// history no longer fits the screen may clear it while it runs: the stack empties itself once
// the step has finished.

#include "core/elements/izm_screen_editor.h"
#include "core/elements/zm_core_screen_element.h"
#include "zm_ide/editor_base/zm_saved_state_mark.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <tuple>
#include <vector>

class ZMScreenEditorGraphicsScene;
class ZMScreenEditorWidgetUndoRedo;

class ZMScreenEditorWidgetUndoRedoCommand
{
public:
    virtual ~ZMScreenEditorWidgetUndoRedoCommand() = default;
    // The kind code of the command, one constant per class; nothing inside the editor reads it.
    virtual int category() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // The stack that holds the command; set by addUndo.
    void setContext(ZMScreenEditorWidgetUndoRedo* context) { m_pContext = context; }
    ZMScreenEditorWidgetUndoRedo* context() const { return m_pContext; }

    // Membership of a run of commands undone and redone together (see the file comment); set by
    // the recording site before the command is recorded.
    void setGroup(bool group, bool beginGroup, bool endGroup)
    {
        m_bGroup = group;
        m_bBeginGroup = beginGroup;
        m_bEndGroup = endGroup;
    }
    bool isGroup() const { return m_bGroup; }
    bool isBeginGroup() const { return m_bBeginGroup; }
    bool isEndGroup() const { return m_bEndGroup; }

protected:
    // Takes the multiple-selection frame off the scene of the context, and with clearSelection
    // the selection too; nothing without a scene.
    void endMultipleSelection(bool clearSelection);

private:
    ZMScreenEditorWidgetUndoRedo* m_pContext = nullptr;
    bool m_bGroup = false;
    bool m_bBeginGroup = false;
    bool m_bEndGroup = false;
};

class ZMScreenEditorWidgetUndoRedo final : public IZMScreenUndoRedo
{
public:
    // The most commands kept; the oldest goes when one more is added.
    static constexpr int kMaxUndoSteps = 500;

    ZMScreenEditorWidgetUndoRedo();
    ~ZMScreenEditorWidgetUndoRedo();
    ZMScreenEditorWidgetUndoRedo(const ZMScreenEditorWidgetUndoRedo&) = delete;
    ZMScreenEditorWidgetUndoRedo& operator=(const ZMScreenEditorWidgetUndoRedo&) = delete;

    // The project the steps change: undo and redo mark it, and the stack keeps where it stands
    // as saved. Null (the default) marks nothing.
    void setCore(ZMCore* core);
    // A user's press or shortcut is about to be handled: a step it makes begins from the
    // project as it stands now.
    void beforeInput();

    // Takes ownership, gives the command this context, pushes it and empties the redo stack.
    void addUndo(ZMScreenEditorWidgetUndoRedoCommand* command);
    // The scene of the screen the commands work on; commands that change the selection end a
    // multiple selection there first. Null until the editor sets it.
    void setScene(ZMScreenEditorGraphicsScene* scene) { m_pScene = scene; }
    ZMScreenEditorGraphicsScene* scene() const { return m_pScene; }
    // The latest command on the undo stack, or null; the stack keeps owning it.
    const ZMScreenEditorWidgetUndoRedoCommand* lastUndo() const
    {
        return m_lUndo.empty() ? nullptr : m_lUndo.back().get();
    }
    // Undoes the latest command (the latest group) and moves it to the redo stack; false when
    // there is none.
    bool undo();
    bool redo();
    int undoCount() const { return int(m_lUndo.size()); }
    int redoCount() const { return int(m_lRedo.size()); }
    bool isUndo() const { return !m_lUndo.empty(); }
    bool isRedo() const { return !m_lRedo.empty(); }

    void addScreenPropertiesUndo(ZMCoreScreenElement* screen,
                                 const boost::property_tree::ptree& before,
                                 const boost::property_tree::ptree& after) override;
    void addScreenLinkConfigUndo(ZMCoreScreenElement* screen, const QString& guid,
                                 const QString& oldParams, const QString& newParams) override;
    void addScreenLayerUndo(ZMCoreScreenElement* screen, unsigned n, bool on) override;
    void addItemPropertiesUndo(ZMCoreScreenElement* screen, int itemIndex,
                               const boost::property_tree::ptree& before,
                               const boost::property_tree::ptree& after,
                               ZMUndoScreenItemKind kind) override;
    void addItemLinkConfigUndo(ZMCoreScreenElement* screen, int itemIndex, const QString& guid,
                               const QString& oldParams, const QString& newParams) override;
    void addItemPositionUndo(ZMCoreScreenElement* screen, const ZMItemPositionList_t& before,
                             const ZMItemPositionList_t& after) override;
    void addItemStep(std::unique_ptr<IZMScreenUndoStep> step) override;
    // The step as a member of a run of commands (see the file comment).
    void addItemStep(std::unique_ptr<IZMScreenUndoStep> step, bool beginGroup, bool endGroup);
    // Empties both stacks; while a step runs, right after it.
    void clear() override;

private:
    using Stack = std::vector<std::unique_ptr<ZMScreenEditorWidgetUndoRedoCommand>>;
    // Moves the top command of from to to after running it; returns it.
    ZMScreenEditorWidgetUndoRedoCommand* step(Stack& from, Stack& to, bool undo);
    // Whether the walk of one call goes on after command, with next on top of the stack.
    static bool continuesGroup(const ZMScreenEditorWidgetUndoRedoCommand& command,
                               const Stack& rest, bool undo);

    // Where a step, undo or redo begins, for the saved state mark; moved tells the mark how far
    // once the project is marked.
    void beginMove();
    void moved(ZMSavedStateMark::Move move, int steps);

    ZMScreenEditorGraphicsScene* m_pScene = nullptr;
    ZMCore* m_pCore = nullptr;
    ZMSavedStateMark m_Saved;
    // The project at the latest press, and whether the stack moved since.
    bool m_bModifiedAtInput = true;
    Zm::uint64_t m_uMarksAtInput = 0;
    bool m_bMovedSinceInput = false;
    std::unique_ptr<QObject> m_pInputWatch;
    bool m_bInStep = false;
    bool m_bClearAfterStep = false;
    Stack m_lUndo;
    Stack m_lRedo;
};

// A property-sheet edit of the screen: undo applies the tree from before, redo the edited tree.
class ZMUndoScreenProperties : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoScreenProperties(ZMCoreScreenElement* screen, boost::property_tree::ptree before,
                           boost::property_tree::ptree after);
    int category() const override { return 0; }
    void undo() override;
    void redo() override;

private:
    ZMCoreScreenElement* m_pScreen;
    boost::property_tree::ptree m_Before;
    boost::property_tree::ptree m_After;
};

// A change of the converter parameter text of the first record of one of the screen's link
// fields, found by its GUID.
class ZMUndoScreenItemLinkConfig1 : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoScreenItemLinkConfig1(ZMCoreScreenElement* screen, QString guid, QString oldParams,
                                QString newParams);
    int category() const override { return 8; }
    void undo() override { apply(m_sOldParams); }
    void redo() override { apply(m_sNewParams); }

private:
    void apply(const QString& params);

    ZMCoreScreenElement* m_pScreen;
    QString m_sGUID;
    QString m_sOldParams;
    QString m_sNewParams;
};

// A change of the stacking order: each move takes the item at first to second. Redo replays the
// moves in order, undo takes them back in reverse order; only the last move of a run updates the
// editor.
class ZMUndoScreenItemZPosition : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    using Moves = QList<QPair<Zm::int32_t, Zm::int32_t>>;
    ZMUndoScreenItemZPosition(ZMCoreScreenElement* screen, Moves moves);
    int category() const override { return 6; }
    void undo() override;
    void redo() override;

private:
    ZMCoreScreenElement* m_pScreen;
    Moves m_lMoves;
};

// A move, resize, turn or mirror of items: undo restores the geometry from before, redo after,
// each after taking away the multiple-selection frame and the selection.
class ZMUndoScreenItemPosition : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoScreenItemPosition(ZMCoreScreenElement* screen, ZMItemPositionList_t before,
                             ZMItemPositionList_t after);
    int category() const override { return 5; }
    void undo() override { apply(m_lBefore); }
    void redo() override { apply(m_lAfter); }

private:
    void apply(ZMItemPositionList_t& positions);

    ZMCoreScreenElement* m_pScreen;
    ZMItemPositionList_t m_lBefore;
    ZMItemPositionList_t m_lAfter;
};

// A switch of one layer of the screen: redo sets the layer to the new state, undo to the other
// one, whatever lies on the layer now. Either shows the screen's properties, has the layer list
// and the editor reload, and marks the project modified.
class ZMUndoScreenLayer : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoScreenLayer(ZMCoreScreenElement* screen, bool state, unsigned n, ZMCore* core);
    int category() const override { return 15; }
    void undo() override { apply(!m_bState); }
    void redo() override { apply(m_bState); }

private:
    void apply(bool state);

    ZMCoreScreenElement* m_pScreen;
    bool m_bState;
    unsigned m_uLayer;
    ZMCore* m_pZMCore;
};

// Whether an adding or deleting command concerns an item's events or whole items.
enum class ZMUndoScreenItemCategory : int
{
    Events = 0,
    Items = 1
};

// A property edit of the screen's child at itemIndex: undo reloads the description from before,
// redo the edited one, and the item is selected again.
class ZMUndoScreenItemProperties : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoScreenItemProperties(ZMCoreScreenElement* screen, int itemIndex,
                               boost::property_tree::ptree before,
                               boost::property_tree::ptree after);
    int category() const override { return 1; }
    void undo() override { replay(m_Before, m_eUndoOp); }
    void redo() override { replay(m_After, m_eRedoOp); }

protected:
    // The adding, cloning and deleting commands: the same replay with the link handling of
    // their own, without selecting the item again.
    ZMUndoScreenItemProperties(ZMCoreScreenElement* screen, int itemIndex,
                               boost::property_tree::ptree before,
                               boost::property_tree::ptree after, ZMModifiedOp undoOp,
                               ZMModifiedOp redoOp);

private:
    void replay(boost::property_tree::ptree& tree, ZMModifiedOp op);

    ZMCoreScreenElement* m_pScreen;
    int m_iItemIndex;
    boost::property_tree::ptree m_Before;
    boost::property_tree::ptree m_After;
    ZMModifiedOp m_eUndoOp;
    ZMModifiedOp m_eRedoOp;
    bool m_bSelectAgain;
};

// Events or items were added to the item: undo takes them away again, keeping their links.
class ZMAddingUndoScreenItemProperties : public ZMUndoScreenItemProperties
{
public:
    ZMAddingUndoScreenItemProperties(ZMCoreScreenElement* screen, int itemIndex,
                                     boost::property_tree::ptree before,
                                     boost::property_tree::ptree after,
                                     ZMUndoScreenItemCategory category);
    int category() const override { return 2; }
};

// A clone was made of the item.
class ZMAddingCloneUndoScreenItemProperties : public ZMUndoScreenItemProperties
{
public:
    ZMAddingCloneUndoScreenItemProperties(ZMCoreScreenElement* screen, int itemIndex,
                                          boost::property_tree::ptree before,
                                          boost::property_tree::ptree after);
    int category() const override { return 3; }
};

// Events or items were deleted from the item: undo brings them back with their links.
class ZMDeletingUndoScreenItemProperties : public ZMUndoScreenItemProperties
{
public:
    ZMDeletingUndoScreenItemProperties(ZMCoreScreenElement* screen, int itemIndex,
                                       boost::property_tree::ptree before,
                                       boost::property_tree::ptree after,
                                       ZMUndoScreenItemCategory category);
    int category() const override { return 4; }
};

// A change of the converter parameter text of one link of the screen's child at itemIndex,
// found by the link's GUID: undo hands the item "guid~old text", redo "guid~new text" (joined by
// JoinLinkVerbArgument, so a text may hold "~"), and the item is selected again.
class ZMUndoScreenItemLinkConfig : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoScreenItemLinkConfig(ZMCoreScreenElement* screen, int itemIndex, QString guid,
                               QString oldParams, QString newParams);
    int category() const override { return 7; }
    void undo() override { apply(m_sOldParams); }
    void redo() override { apply(m_sNewParams); }

private:
    void apply(const QString& params);

    ZMCoreScreenElement* m_pScreen;
    int m_iItemIndex;
    QString m_sGUID;
    QString m_sOldParams;
    QString m_sNewParams;
};

// The element-level steps of the screen canvas that the element commands replay; the canvas
// implements them. Indexes are positions among the screen's children; records are element
// records (a root holding "ZM_SCADA" with one "element"), in ascending index order.
class IZMScreenEditorElementSteps
{
public:
    virtual void UndoAddElement(Zm::int32_t index) = 0;
    virtual void RedoAddElement(Zm::int32_t index, boost::property_tree::ptree& record) = 0;
    virtual void UndoDeleteSelectedElements(QList<int>& indexes,
                                            QList<boost::property_tree::ptree>& records) = 0;
    // Indexes from the greatest to the smallest.
    virtual void RedoDeleteSelectedElements(QList<int>& indexes) = 0;
    virtual void UndoBlockGraphicsItem(Zm::int32_t index, Zm::bool_t blocked) = 0;

protected:
    ~IZMScreenEditorElementSteps() = default;
};

// The item indexes and element records of elements deleted or pasted together.
using ZMScreenElementRecords = QList<std::tuple<int, boost::property_tree::ptree>>;

// One element placed on the canvas: undo removes it again, redo makes it again from its record at
// the same index.
class ZMUndoAddElement : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoAddElement(IZMScreenEditorElementSteps* canvas, int itemIndex,
                     boost::property_tree::ptree record, ZMCore* core);
    int category() const override { return 16; }
    void undo() override;
    void redo() override;

private:
    IZMScreenEditorElementSteps* m_pScreen;
    int m_iItemIndex;
    boost::property_tree::ptree m_Record;
    ZMCore* m_pZMCore;
};

// The selected elements deleted: undo makes them again at their indexes, redo removes them again.
class ZMUndoDeleteSelectedElements : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoDeleteSelectedElements(IZMScreenEditorElementSteps* canvas, ZMScreenElementRecords items,
                                 ZMCore* core);
    int category() const override { return 17; }
    void undo() override { insert(); }
    void redo() override { remove(); }

protected:
    void insert();
    void remove();

private:
    IZMScreenEditorElementSteps* m_pScreen;
    ZMScreenElementRecords m_lItems;
    ZMCore* m_pZMCore;
};

// Elements pasted: the mirror of a deletion.
class ZMUndoPasteElements : public ZMUndoDeleteSelectedElements
{
public:
    using ZMUndoDeleteSelectedElements::ZMUndoDeleteSelectedElements;
    int category() const override { return 18; }
    void undo() override { remove(); }
    void redo() override { insert(); }
};

// An element blocked (or unblocked) from the palette's list.
class ZMUndoBlockElement : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoBlockElement(IZMScreenEditorElementSteps* canvas, int itemIndex, bool blocked,
                       ZMCore* core);
    int category() const override { return 19; }
    void undo() override;
    void redo() override;

private:
    IZMScreenEditorElementSteps* m_pScreen;
    int m_iItemIndex;
    bool m_bBlocked;
    ZMCore* m_pZMCore;
};
