#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_selection.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>

// The lines an edit changes. The editor control answers it over its text model and keeps the
// folding sections and bookmarks in step with the lines it inserts and removes; tests answer it
// over a list.
class ZMST_EditableLines : public ZMST_LineLayout
{
public:
    virtual void SetLine(int line, const QString& text) = 0;
    // A new empty line at index, made by an edit that starts on editedLine (whose section the
    // new line joins).
    virtual void InsertLine(int index, int editedLine) = 0;
    virtual void RemoveLine(int index) = 0;
};

// How an edit is written: every edit text ends with one line feed of its own that is not part
// of what it puts in, so "a\n" types an "a", "\n" removes the selection and "\n\n" breaks the
// line.
namespace ZMST_TextEdit {

// The text from one point up to another (ordered, on lines of the text), lines joined by "\n".
QString TextBetween(const ZMST_LineLayout& lines, QPoint from, QPoint to);
// The selected text, its end kept inside its line.
QString SelectedText(const ZMST_LineLayout& lines, const ZMST_Selection& selection);
// Where a text (without the closing line feed) put in at start ends.
QPoint InsertedEnd(const ZMST_LineLayout& lines, QPoint start, const QString& text);
// Puts an edit text in place of the text from start to end and answers where the caret goes:
// the end of what was put in. In overwrite mode an empty range takes the place of as many
// characters as are typed, the line padded with blanks when it is too short.
QPoint Replace(ZMST_EditableLines& lines, QPoint start, QPoint end, const QString& text,
               bool overwrite);

} // namespace ZMST_TextEdit

// One recorded edit: what the range from rangeStart to rangeEnd held before the edit (text),
// and where the caret and selection stood; a replay puts the text back over the range.
// Records that share a group are taken back in one step.
struct ZMST_UndoRedoItem
{
    QString text;
    QPoint caret;
    QPoint selStart;
    QPoint selEnd;
    bool modeFlags[2] = {false, false}; // selection follows the caret; overwrite mode
    QPoint rangeCaret;
    QPoint rangeStart;
    QPoint rangeEnd;
    int action = 0;
    QString group;
    // One of the records of a command's step (a replace-all): the history keeps and drops
    // them together, as one step of its limit.
    bool command = false;
    // A record of the owner's step of whole lines (a declaration the variables panel takes over
    // from the text): its replay passes the read-only guard as the step did, and the owner hears
    // of it by the step's mark (never 0). readOnly: the lines the replay puts back are
    // read-only; rangeReadOnly: those of the range it replaces are.
    bool forced = false;
    int mark = 0;
    bool readOnly = false;
    bool rangeReadOnly = false;
};

// A bounded stack of owned edit records. The limit counts steps: each record is one, except
// that the records of one command are one step together. Beyond the limit the oldest step is
// dropped whole, so typing keeps at most the limit's number of records while a command of any
// size is undone whole.
class ZMST_UndoRedoList
{
public:
    ZMST_UndoRedoList() = default;
    virtual ~ZMST_UndoRedoList() { Clear(); }
    ZMST_UndoRedoList(const ZMST_UndoRedoList&) = delete;
    ZMST_UndoRedoList& operator=(const ZMST_UndoRedoList&) = delete;

    void Push(ZMST_UndoRedoItem* item);
    ZMST_UndoRedoItem* Pop();
    // The newest record, still the list's; null when there is none.
    ZMST_UndoRedoItem* Newest() const { return m_Items.empty() ? nullptr : m_Items.back(); }
    int GetCount() const { return static_cast<int>(m_Items.size()); }
    void Clear();
    // The text's lines from first on changed outside the history: removed of them went and
    // inserted new ones took their place. The records keep their places below those lines,
    // newest first, up to one that reaches into them or across them: that one, its step and
    // every older record can no longer be replayed on the text and go. A range of whole lines
    // that ends where new lines come in keeps its place above them. In a list of edits the text
    // holds (applied: the undo list), an owner's step that goes is taken for the line change it
    // made, so the older records keep their places around it as around any owner's change.
    void MoveLines(int first, int removed, int inserted, bool applied);

private:
    // MoveLines over the oldest count records; the number of them that stay.
    int moveLines(int count, int first, int removed, int inserted, bool applied);
    // Whether item continues the step of the newest record.
    bool joinsNewest(const ZMST_UndoRedoItem& item) const;
    void dropOldestStep();
    void countSteps();

    std::uint64_t m_nLimit = 200;
    std::uint64_t m_nSteps = 0;
    std::deque<ZMST_UndoRedoItem*> m_Items;
};

// The undo and redo history of one text. Owned by the editor control; GUI thread, under the
// control's lock. It records edits before they are made and replays them through the edit
// function its owner gives, so a replay passes the owner's own checks.
class ZMST_EditHistory
{
public:
    // Makes the edit of a replay of record (its kind, whether forced, the read-only state of the
    // lines it puts back) with the selection set to the record's range; true when the text took
    // it.
    using ReplayEdit = std::function<bool(const QString& text, const ZMST_UndoRedoItem& record)>;

    bool CanUndo() const { return m_Undo.GetCount() > 0; }
    bool CanRedo() const { return m_Redo.GetCount() > 0; }
    void ClearUndo() { m_Undo.Clear(); }
    void ClearRedo() { m_Redo.Clear(); }
    void Clear();

    // Records the edit about to put text (kind: the key, 0 for commands) in place of the
    // selection, and forgets what was undone. An empty selection that a Backspace edits is
    // first widened over the character or line break the key removes.
    void Record(ZMST_Selection& selection, const QString& text, int kind, bool overwrite,
                const ZMST_LineLayout& lines);
    // One step back or forward: the newest record and the older ones of its group. Each
    // record the text takes feeds the other list; the caret and selection return to where
    // the record left them. False when there was nothing to replay.
    bool Undo(ZMST_Selection& selection, const ZMST_LineLayout& lines, const ReplayEdit& edit);
    bool Redo(ZMST_Selection& selection, const ZMST_LineLayout& lines, const ReplayEdit& edit);
    // The edits recorded from BeginStep to EndStep are taken back, and made again, in one step:
    // a command that edits many places is one step for the user.
    void BeginStep();
    void EndStep()
    {
        m_Step.clear();
        m_nMark = 0;
    }
    // The same for the owner's step of whole lines, past the read-only guard and marked (mark
    // not 0): its records are forced and carry the mark.
    void BeginOwnerStep(int mark);
    // The read-only state of the lines the newest record's edit removed and put in.
    void MarkNewest(bool removedReadOnly, bool insertedReadOnly);
    // The mark of the step the last Undo or Redo replayed, 0 for one of the engineer's; and of
    // the step Undo would replay next.
    int ReplayedMark() const { return m_nReplayedMark; }
    int NextUndoMark() const;
    // Lines changed by the owner outside the history (ZMST_UndoRedoList::MoveLines), for both
    // lists.
    void MoveLines(int first, int removed, int inserted);

private:
    bool Step(ZMST_UndoRedoList& from, ZMST_UndoRedoList& inverse, ZMST_Selection& selection,
              const ZMST_LineLayout& lines, const ReplayEdit& edit);
    void Replay(ZMST_UndoRedoItem* record, ZMST_UndoRedoList& inverse, ZMST_Selection& selection,
                const ZMST_LineLayout& lines, const ReplayEdit& edit);

    ZMST_UndoRedoList m_Undo;
    ZMST_UndoRedoList m_Redo;
    QString m_Step;
    std::uint64_t m_nSteps = 0;
    int m_nMark = 0;
    int m_nReplayedMark = 0;
};
