#pragma once

#include <QList>
#include <QString>

class ZMST_EditableLines;
class ZMST_LineLayout;
class ZMST_Selection;

// Which lines of a text are read-only (false outside the text). The editor control answers it
// from its text model; tests answer it from a set.
class ZMST_ReadOnlyLines
{
public:
    virtual ~ZMST_ReadOnlyLines() = default;
    virtual bool IsReadOnly(int line) const = 0;
};

// Which edits may touch a text's read-only lines (a program's header, its declarations, its
// "end_program"): none changes them, but a line may be opened or removed beside them, so that
// the engineer writes around them. Kinds are the key that makes the edit (0 for commands); a
// replay is an undo or redo step, which replays an edit that was granted when it was made. Owned
// by the editor control; GUI thread, under the control's lock.
class ZMST_ReadOnlyGuard
{
public:
    ZMST_ReadOnlyGuard(const ZMST_Selection& selection, ZMST_EditableLines& lines,
                       const ZMST_ReadOnlyLines& marks);

    bool IsCaretLineReadOnly() const;
    bool IsSelectionReadOnly() const;
    // Whether an edit of this text and kind in place of the selection may change the lines it
    // touches.
    bool Passes(const QString& text, int kind, bool replay);

private:
    bool IsBeforeReadOnly(int kind) const;
    bool MovesLinesOnly(const QString& text) const;
    bool GrantsLineBreak(int kind, bool replay);

    const ZMST_Selection& m_Selection;
    ZMST_EditableLines& m_Lines;
    const ZMST_ReadOnlyLines& m_Marks;
};

// What the program editor reads from the read-only lines of a text.
namespace ZMST_ReadOnlyText {

QList<int> Lines(const ZMST_LineLayout& lines, const ZMST_ReadOnlyLines& marks);
// The first read-only line equal to text, counted from 1; -1 when there is none.
int Find(const ZMST_LineLayout& lines, const ZMST_ReadOnlyLines& marks, const QString& text,
         Qt::CaseSensitivity cs);
// The names the "var_input NAME :" and "var_output NAME :" lines declare, in order.
QList<QString> VarNames(const QList<QString>& lines);
// The program's header: the first read-only line with "program " in it, any case. A function
// written above it may well mention "program " in a comment; only a text without such a
// read-only line falls back to any line. Empty when no line has it.
QString ProgramHeader(const ZMST_LineLayout& lines, const ZMST_ReadOnlyLines& marks);
// The index of that line, -1 for none.
int ProgramHeaderLine(const ZMST_LineLayout& lines, const ZMST_ReadOnlyLines& marks);
// The header naming another program, blanks in the name written as "_".
QString RenamedHeader(const QString& header, const QString& name);

} // namespace ZMST_ReadOnlyText
