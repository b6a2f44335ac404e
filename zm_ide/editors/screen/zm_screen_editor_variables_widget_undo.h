#pragma once

// The undo steps of the screen variables panel: variables added or deleted (each kept as a
// variable tuple, so that undo makes the same variable again under its id at its place among
// the screen's children, links included), and links of one variable deleted from the panel.
// The link helpers keep both ends of a variable's links in step: the variable holds its half,
// the far element (another screen item, the screen, a project variable, a driver tag) the mirror.
//
// Ownership: the steps are owned by the screen editor's undo stack; the panel and the screen
// outlive it (the editor tab owns both the panel and the stack).
// Thread: GUI thread only.
// Errors: a step whose variable or own element has left the project changes nothing at all: it
// checks every end before it touches one, so a step never leaves half of its links changed. Far
// elements deleted since the recording are skipped and their records left out.

#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_screen_variable_settings.h"

#include <QList>
#include <QString>

#include <tuple>

class ZMCore;
class ZMCoreBaseElement;
class ZMCoreScreenElement;
class ZMCoreScreenElement_Variable;
class ZMScreenEditorVariablesWidget;

// One variable as an undo step keeps it: its index among the screen's children, a copy of its
// settings (links included), its name, id, comment and description.
using ZMScreenVariableTuple =
    std::tuple<int, ZMScreenVariableSettings, QString, long, QString, QString>;

// What the variable dialog edits of a variable: its name, data type, direction and initial value.
struct ZMScreenVariableValues
{
    QString name;
    CZMDataDimension dimension = CZMDataDimension(0);
    CZMDirection direction = CZMDirection(0);
    QString initialValue;

    bool operator==(const ZMScreenVariableValues& other) const
    {
        return name == other.name && dimension == other.dimension && direction == other.direction &&
               initialValue == other.initialValue;
    }
    bool operator!=(const ZMScreenVariableValues& other) const { return !(*this == other); }
};

namespace zm_screen_variable_links {

// The opposite direction: IN for OUT and OUT for IN; any other value stays.
CZMDirection Reversed(CZMDirection direction);
// Fills every record's far-end fields (the far field's GUID, link type, field name, data type
// and converter text) from the matching record at its far element; records whose far element is
// gone stay as they are.
void CompleteFarEnds(QList<LinkRecord>& records);
// Whether the registry knows the element.
bool Known(long id);
// Drops or makes the far end's half of a record held by a variable; nothing when the far
// element is gone or keeps no links.
void RemoveMirror(const LinkRecord& record);
void AddMirror(const LinkRecord& record);
// Records equal by the link records' own equality.
QList<LinkRecord> Minus(const QList<LinkRecord>& from, const QList<LinkRecord>& without);

} // namespace zm_screen_variable_links

// Variables added (undo deletes them, redo makes them again).
class ZMUndoAddScreenVariables : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoAddScreenVariables(ZMScreenEditorVariablesWidget* panel,
                             QList<ZMScreenVariableTuple> variables);
    int category() const override { return 20; }
    void undo() override;
    void redo() override;

protected:
    QList<int> indexes() const;
    ZMScreenEditorVariablesWidget* m_pPanel;
    QList<ZMScreenVariableTuple> m_lVariables;
};

// Variables deleted (undo makes them again, redo deletes them).
class ZMUndoDeleteScreenVariables : public ZMUndoAddScreenVariables
{
public:
    using ZMUndoAddScreenVariables::ZMUndoAddScreenVariables;
    int category() const override { return 21; }
    void undo() override { ZMUndoAddScreenVariables::redo(); }
    void redo() override { ZMUndoAddScreenVariables::undo(); }
};

// A variable edited through the variable dialog: undo gives the variable at its index among the
// screen's children its old values back, redo the new ones.
class ZMUndoEditScreenVariable : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoEditScreenVariable(ZMScreenEditorVariablesWidget* panel, int variableIndex,
                             ZMScreenVariableValues before, ZMScreenVariableValues after);
    int category() const override { return 22; }
    void undo() override;
    void redo() override;

private:
    ZMScreenEditorVariablesWidget* m_pPanel;
    int m_iVariableIndex;
    ZMScreenVariableValues m_Before;
    ZMScreenVariableValues m_After;
};

// Links of a screen variable deleted from the panel: undo puts the removed records back and
// their mirrors at the far ends, redo takes them away again.
class ZMUndoScreenItemDeletingLink2 : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    ZMUndoScreenItemDeletingLink2(ZMCoreScreenElement* screen, int variableIndex,
                                  ZMScreenEditorVariablesWidget* panel, QList<LinkRecord> before,
                                  QList<LinkRecord> after, ZMCore* core);
    int category() const override { return 13; }
    void undo() override { apply(m_lAfter, m_lBefore); }
    void redo() override { apply(m_lBefore, m_lAfter); }

protected:
    // The records whose far end the step shows once it has run, so that the engineer sees what
    // the step changed: the records deleted.
    virtual QList<LinkRecord> shownRecords(const QList<LinkRecord>& before,
                                           const QList<LinkRecord>& after) const;

private:
    void apply(const QList<LinkRecord>& from, const QList<LinkRecord>& to);
    // Selects the item on this screen (or shows the screen) that every shown record leads to.
    void showFarEnd() const;

    ZMCoreScreenElement* m_pScreen;
    int m_iVariableIndex;
    ZMScreenEditorVariablesWidget* m_pPanel;
    QList<LinkRecord> m_lBefore;
    QList<LinkRecord> m_lAfter;
    ZMCore* m_pZMCore;
};

// A link made by dropping a project element onto a variable row: undo takes the variable's new
// record and the far element's mirror back, redo makes both again.
class ZMUndoScreenItemAddingLink2 : public ZMUndoScreenItemDeletingLink2
{
public:
    using ZMUndoScreenItemDeletingLink2::ZMUndoScreenItemDeletingLink2;
    int category() const override { return 12; }

protected:
    // The records made: the element dropped onto the variable.
    QList<LinkRecord> shownRecords(const QList<LinkRecord>& before,
                                   const QList<LinkRecord>& after) const override;
};
