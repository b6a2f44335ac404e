#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_readonly.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_textbuffer.h"

#include <QPoint>
#include <QString>

// What an edit asks of the control around the text beyond its lines: the folds it must not cut
// through and the screen it changes. The editor control answers it; tests answer it over a list
// and log the calls. GUI thread, under the control's lock; nothing here reports errors.
class ZMST_EditHost
{
public:
    virtual ~ZMST_EditHost() = default;
    // A loaded text without lines gets one empty line, so that the first key has a line to
    // edit. False when there is no line to edit: no text is loaded.
    virtual bool OpenFirstLine() = 0;
    // Called for each edit the read-only guard lets pass, those of undo and redo steps
    // included, before the edit is recorded or the text changed: an edit clears the error mark,
    // and it may not cut through folding, so the collapsed section above a line that a
    // Backspace at caret joins to it is expanded, and a section whose first or last line the
    // edit is on is opened and set apart. True when the folding changed; the edit is then tried
    // again from the start.
    virtual bool MakeWayForEdit(QPoint caret, int kind) = 0;
    // Before the text changes: once for an edit, once for a whole undo or redo step.
    virtual void BeginChange() = 0;
    // After an edit: the text is changed and the caret stands at the end of what went in.
    virtual void EndEdit() = 0;
    // After a whole undo or redo step, still with overwrite mode off.
    virtual void EndReplay() = 0;
    // A line a replay of the owner's step put back as read-only, as the step had it.
    virtual void MarkReadOnly(int line) = 0;
};

// The edit flow of one text: puts text in place of the selection past the read-only guard,
// records every edit it makes for undo and replays the records, undo and redo, through the same
// guard. Edit texts are written as ZMST_TextEdit says (each ends with a line feed of its own);
// kinds are the key that makes the edit, 0 for commands. Owned by the editor control together
// with the selection, lines and marks it is given; GUI thread, under the control's lock.
class ZMST_Editing
{
public:
    ZMST_Editing(ZMST_Selection& selection, ZMST_EditableLines& lines,
                 const ZMST_ReadOnlyLines& marks, ZMST_EditHost& host);

    // The one edit primitive: text in place of the selection. force passes over the read-only
    // guard (the owner's own line operations); requireSelection refuses an empty selection.
    // True when the edit was made.
    bool Edit(const QString& text, int kind, bool force, bool requireSelection);
    // The owner's own change of whole lines (a declaration put in or taken out), past the
    // read-only guard and outside the history: it is no step of the engineer's to undo, and the
    // engineer's steps keep their places below it (ZMST_EditHistory::MoveLines).
    bool EditLines(const QString& text, int first, int removed, int inserted);
    // The owner's change of whole lines as a step of the history instead (a declaration the
    // variables panel takes over from the text, which the engineer may take back): text in
    // place of the selection, past the read-only guard; readOnly: the lines it puts in are
    // read-only. The changes between BeginOwnerStep and EndStep are one step, marked so that
    // the owner hears of its undo and redo (ReplayedMark).
    void BeginOwnerStep(int mark) { m_History.BeginOwnerStep(mark); }
    bool EditOwnLines(const QString& text, bool readOnly);
    int ReplayedMark() const { return m_History.ReplayedMark(); }
    int NextUndoMark() const { return m_History.NextUndoMark(); }
    // The Delete key: the selection, or the character or line break after the caret; nothing
    // when that would change a read-only line, a selection that reaches one included, and
    // nothing at the end of the text.
    void Delete(int kind);
    // Whether the last edit asked of it (Edit, Delete) was refused because it would have changed
    // a read-only line: the caller says why.
    bool WasRefusedForReadOnly() const { return m_bRefusedForReadOnly; }

    // One step back or forward, written without overwrite; false, and no change begun, when
    // there is none. A step forward exists only after a step back and until the next edit, so
    // Redo is offered only when it has something to make again.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return m_History.CanUndo(); }
    bool CanRedo() const { return m_History.CanRedo(); }
    void ClearHistory() { m_History.Clear(); }
    // The edits between the two are one undo step.
    void BeginStep() { m_History.BeginStep(); }
    void EndStep() { m_History.EndStep(); }

    // Overwrite mode: typed text takes the place of as many characters after the caret. The
    // mode itself, not a copy: the caret's beam reads it at every blink.
    const bool& IsOverwrite() const { return m_bOverwrite; }
    void SetOverwrite(bool on) { m_bOverwrite = on; }

private:
    // How an edit stands to the history: recorded (the engineer's), a replay of a record, or
    // the owner's line change beside it.
    enum class Recording
    {
        Record,
        Replay,
        Aside
    };
    bool Make(const QString& text, int kind, bool force, bool requireSelection,
              Recording recording);
    bool Replay(bool undo);

    ZMST_Selection& m_Selection;
    ZMST_EditableLines& m_Lines;
    const ZMST_ReadOnlyLines& m_Marks;
    ZMST_EditHost& m_Host;
    ZMST_ReadOnlyGuard m_Guard;
    ZMST_EditHistory m_History;
    bool m_bOverwrite = false;
    bool m_bRefusedForReadOnly = false;
};
