#pragma once

// The undo and redo stacks of the screen editor and the commands that replay the screen
// element's steps. The screen element records its own property-sheet steps through the
// IZMScreenUndoRedo seam; the editor pushes the item commands itself.
//
// Ownership: the stack owns its commands (addUndo takes them); a command keeps plain pointers to
// the screen it works on, which outlives the editor and so the stack.
// Thread: GUI thread only.
// Errors: none reported; undo and redo on an empty stack return false.

#include "core/elements/izm_screen_editor.h"
#include "core/elements/zm_core_screen_element.h"

#include <QList>
#include <QPair>
#include <QString>

#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <vector>

class ZMScreenEditorWidgetUndoRedo;

class ZMScreenEditorWidgetUndoRedoCommand
{
public:
    virtual ~ZMScreenEditorWidgetUndoRedoCommand() = default;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // The stack that holds the command; set by addUndo.
    void setContext(ZMScreenEditorWidgetUndoRedo* context) { m_pContext = context; }
    ZMScreenEditorWidgetUndoRedo* context() const { return m_pContext; }

private:
    ZMScreenEditorWidgetUndoRedo* m_pContext = nullptr;
};

class ZMScreenEditorWidgetUndoRedo : public IZMScreenUndoRedo
{
public:
    // Takes ownership, gives the command this context, pushes it and empties the redo stack.
    void addUndo(ZMScreenEditorWidgetUndoRedoCommand* command);
    // Undoes the latest command and moves it to the redo stack; false when there is none.
    bool undo();
    bool redo();
    int undoCount() const { return int(m_lUndo.size()); }
    int redoCount() const { return int(m_lRedo.size()); }

    void addScreenPropertiesUndo(ZMCoreScreenElement* screen,
                                 const boost::property_tree::ptree& before,
                                 const boost::property_tree::ptree& after) override;
    void addScreenLinkConfigUndo(ZMCoreScreenElement* screen, const QString& guid,
                                 const QString& oldParams, const QString& newParams) override;

private:
    std::vector<std::unique_ptr<ZMScreenEditorWidgetUndoRedoCommand>> m_lUndo;
    std::vector<std::unique_ptr<ZMScreenEditorWidgetUndoRedoCommand>> m_lRedo;
};

// A property-sheet edit of the screen: undo applies the tree from before, redo the edited tree.
class ZMUndoScreenProperties : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoScreenProperties(ZMCoreScreenElement* screen, boost::property_tree::ptree before,
                           boost::property_tree::ptree after);
    void undo() override;
    void redo() override;

private:
    ZMCoreScreenElement* m_pScreen;
    boost::property_tree::ptree m_Before;
    boost::property_tree::ptree m_After;
};

// A change of the converter parameter text of the single record of one of the screen's link
// fields, found by its GUID.
class ZMUndoScreenItemLinkConfig1 : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoScreenItemLinkConfig1(ZMCoreScreenElement* screen, QString guid, QString oldParams,
                                QString newParams);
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
    void undo() override;
    void redo() override;

private:
    ZMCoreScreenElement* m_pScreen;
    Moves m_lMoves;
};

// A move, resize, turn or mirror of items: undo restores the geometry from before, redo after.
class ZMUndoScreenItemPosition : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoScreenItemPosition(ZMCoreScreenElement* screen, ZMItemPositionList_t before,
                             ZMItemPositionList_t after);
    void undo() override { m_pScreen->UndoItemPosition(m_lBefore); }
    void redo() override { m_pScreen->UndoItemPosition(m_lAfter); }

private:
    ZMCoreScreenElement* m_pScreen;
    ZMItemPositionList_t m_lBefore;
    ZMItemPositionList_t m_lAfter;
};
