// The edit primitive of the ST editor control and its read-only guard, the undo and redo
// history and the line operations of the editor's owner.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

#include <QScrollBar>

namespace {

const char kEditor[] = "editor";

QList<int> ReadOnlyLines(ZMST_DisplayStrings* strings)
{
    QList<int> lines;
    for (int line = 0; line < strings->GetStringsCount(); ++line)
        if (strings->IsStringReadOnly(line))
            lines.append(line);
    return lines;
}

} // namespace

QString QProgramSTEditorCtrl::TextBetween(QPoint from, QPoint to) const
{
    return ZMST_TextEdit::TextBetween(*this, from, to);
}

QPoint QProgramSTEditorCtrl::InsertedEnd(QPoint start, const QString& text) const
{
    return ZMST_TextEdit::InsertedEnd(*this, start, text);
}

void QProgramSTEditorCtrl::SetLine(int line, const QString& text)
{
    m_pDisplayStrings->SetString(line, text);
}

void QProgramSTEditorCtrl::InsertLine(int index, int editedLine)
{
    ZMST_Section* section = m_pDisplayStrings->GetSection(editedLine);
    m_pDisplayStrings->InsertString(index, QString(), false);
    m_pDisplayStrings->SetSection(index, section);
    m_pDisplayStrings->SetVisibleIndex(index, -1);
    m_pSections->InsertString(editedLine);
    m_pBookmarks->InsertString(index);
    m_pSections->SetUpdateFlags(ZMST_SECTIONS_INDEXES);
}

void QProgramSTEditorCtrl::RemoveLine(int index)
{
    ZMST_Section* gone = m_pDisplayStrings->GetSection(index);
    m_pDisplayStrings->RemoveStringAt(index);
    m_pSections->RemoveString(m_pDisplayStrings, gone, index);
    m_pBookmarks->RemoveString(index);
    m_pSections->SetUpdateFlags(ZMST_SECTIONS_INDEXES);
}

bool QProgramSTEditorCtrl::IsCaretStringReadOnly() const
{
    return m_pDisplayStrings->IsStringReadOnly(m_Selection.caret.y());
}

bool QProgramSTEditorCtrl::IsSelReadOnly() const
{
    if (m_Selection.start.y() == m_Selection.end.y())
        return m_pDisplayStrings->IsStringReadOnly(m_Selection.start.y());
    for (int line = m_Selection.start.y(); line <= m_Selection.end.y(); ++line)
        if (m_pDisplayStrings->IsStringReadOnly(line))
            return true;
    return false;
}

bool QProgramSTEditorCtrl::IsPreReadOnly(int key) const
{
    return key == Qt::Key_Backspace && m_Selection.caret.x() == 0 && m_Selection.caret.y() != 0 &&
           m_pDisplayStrings->IsStringReadOnly(m_Selection.caret.y() - 1);
}

// The grants open or remove a line beside a read-only line; with a selection the edit would
// also replace the selected lines, so only an undo or redo step (which replays an edit that was
// granted) keeps them then.
bool QProgramSTEditorCtrl::EnableKeyReturnOrBackspaceForReadOnly(int kind)
{
    if (!IsSelEmpty() && !m_bUndoReplay)
        return false;
    const int x = m_Selection.caret.x();
    const int y = m_Selection.caret.y();
    const QString line = m_pDisplayStrings->GetString(y);
    const QList<int> ro = ReadOnlyLines(m_pDisplayStrings);
    const int count = m_pDisplayStrings->GetStringsCount();
    const bool secondLast = ro.size() >= 2 && ro.at(ro.size() - 2) == y;
    if (kind == Qt::Key_Return) {
        if (x == 0) {
            if (y == 0 || (line.isEmpty() && y == count - 1))
                return true;
            if (line.isEmpty() && secondLast)
                return true;
            return !m_pDisplayStrings->IsStringReadOnly(y - 1);
        }
        if (x < line.size())
            return false;
        if (secondLast)
            return true;
        // Nothing is opened behind a read-only last line (the program's "end_program").
        if (y == count - 1)
            return !m_pDisplayStrings->IsStringReadOnly(y);
        return !m_pDisplayStrings->IsStringReadOnly(y + 1);
    }
    if (kind != Qt::Key_Backspace || x != 0 || y <= 0)
        return false;
    if (ro.size() >= 2 && ro.last() == y) {
        ZM_ASSERT(ro.last() > ro.at(ro.size() - 2) && "s_readOnly_this > s_readOnly_pre");
        if (y - ro.at(ro.size() - 2) < 3)
            return false;
    }
    const int p = y - 1;
    if (m_pDisplayStrings->IsStringReadOnly(p))
        return false;
    const QString above = m_pDisplayStrings->GetString(p);
    if (above.trimmed().isEmpty()) {
        if (!above.isEmpty())
            m_pDisplayStrings->SetString(p, QString());
        return true;
    }
    // Joining would move a read-only line's text onto the end of an editable one.
    return !m_pDisplayStrings->IsStringReadOnly(y);
}

// Text typed (or pasted, or a template) at the very start of a read-only line that may have an
// editable line before it goes onto a new line there: so the engineer writes above the program
// header, or before "end_program", without first having to open a line with Return.
bool QProgramSTEditorCtrl::OpensLineBeforeReadOnly(const QString& text, int kind) const
{
    if (m_bUndoReplay || kind == Qt::Key_Return || kind == Qt::Key_Backspace ||
        kind == Qt::Key_Delete || kind == Qt::Key_Tab || text == QLatin1String("\n") ||
        !IsSelEmpty() || m_Selection.caret.x() != 0 || !IsCaretStringReadOnly())
        return false;
    const int y = m_Selection.caret.y();
    return y == 0 || !m_pDisplayStrings->IsStringReadOnly(y - 1);
}

// Two steps, each undone on its own: the new line before the read-only one (a Return), then the
// text on it.
bool QProgramSTEditorCtrl::InsertOnOpenedLine(const QString& text, int kind, bool requireSelection)
{
    const QPoint opened = m_Selection.caret;
    if (!SetSelText(QStringLiteral("\n\n"), Qt::Key_Return, QString(), false, false))
        return false;
    HideCaret();
    m_Selection.CollapseTo(opened);
    return SetSelText(text, kind, QString(), false, requireSelection);
}

bool QProgramSTEditorCtrl::PassesReadOnlyGuard(const QString& text, int kind)
{
    // Replaying line breaks at the start of a line moves that line down unchanged, read-only or
    // not (the undo of a Backspace that removed an empty line above it).
    if (m_bUndoReplay && IsSelEmpty() && m_Selection.caret.x() == 0 &&
        text.count(QLatin1Char('\n')) == text.size())
        return true;
    return EnableKeyReturnOrBackspaceForReadOnly(kind) ||
           !(IsCaretStringReadOnly() || IsSelReadOnly() || IsPreReadOnly(kind));
}

// A loaded text without lines gets one empty line, so that the first key has a line to edit.
bool QProgramSTEditorCtrl::EnsureEditableLine()
{
    if (m_pDisplayStrings->GetStringsCount() > 0)
        return true;
    if (!m_bLoaded)
        return false;
    QString empty;
    m_pDisplayStrings->AddString(empty, false);
    m_pDisplayStrings->SetSection(0, m_pSections->GetRootSection());
    m_pSections->SetUpdateFlags(ZMST_SECTIONS_RESET);
    UpdateAll();
    return true;
}

void QProgramSTEditorCtrl::AddUndo(const QString& text, int kind)
{
    if (!m_bUndoReplay)
        m_History.Record(m_Selection, text, kind, m_bOverwrite, *this);
}

bool QProgramSTEditorCtrl::SetSelText(const QString& text, int kind, const QString& unused,
                                      bool force, bool requireSelection)
{
    if (!EnsureEditableLine())
        return false;
    if (requireSelection && IsSelEmpty())
        return false;
    if (!force && OpensLineBeforeReadOnly(text, kind))
        return InsertOnOpenedLine(text, kind, requireSelection);
    if (!force && !PassesReadOnlyGuard(text, kind))
        return false;
    m_nErrorLine = -1;
    const bool showMouse =
        editorst::Parameters::instance().get<bool>(kEditor, "mouse-cursor-while-typing:show");
    const int y = m_Selection.caret.y();
    if (kind == Qt::Key_Backspace && m_Selection.caret.x() == 0 && y > 0) {
        ZMST_Section* above = m_pDisplayStrings->GetSection(y - 1);
        if (above && above->m_bCollapsed) {
            m_pSections->Expand(m_pDisplayStrings, above, false, false);
            SectionExpanded(above);
            return SetSelText(text, kind, unused, force, false);
        }
    }
    ZMST_Section* own = m_pDisplayStrings->GetSection(y);
    if (own && own != m_pSections->GetRootSection() &&
        (y == own->m_nFirstLine || y == own->m_nLastLine)) {
        m_pSections->Expand(m_pDisplayStrings, own, false, false);
        m_pSections->ExtrudeSection(m_pDisplayStrings, own, false);
        m_pSections->SetUpdateFlags(ZMST_SECTIONS_RECALC);
        return SetSelText(text, kind, unused, force, false);
    }
    AddUndo(text, kind);
    if (!m_bUndoReplay) {
        HideCaret();
        BeginUpdate();
    }
    const QPoint p = ZMST_TextEdit::Replace(*this, m_Selection.start, m_Selection.end, text,
                                            m_bOverwrite && !m_bUndoReplay);
    if (m_bUndoReplay)
        return true;
    UpdateCaretPos(p);
    m_Selection.CollapseTo(p);
    m_Selection.followsCaret = true;
    FinishEdit(!showMouse);
    return true;
}

// The common end of an edit and of an undo or redo step.
void QProgramSTEditorCtrl::FinishEdit(bool hideMouse)
{
    UpdateAll();
    UpdateScrollPosition(false);
    MakeCaretVisible(false);
    EndUpdate();
    Repaint();
    ShowCaret(hideMouse);
    m_bChanged = true;
    emit textChanged();
    EnableSectionsThread();
}

void QProgramSTEditorCtrl::SetSafeSelText(const QString& text, int kind)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    SetSelText(text, kind, QString(), false, false);
}

void QProgramSTEditorCtrl::SelDelete(int kind)
{
    if (IsSelEmpty()) {
        if (IsCaretStringReadOnly() || !m_pDisplayStrings->IsValidIndex(m_Selection.caret.y()))
            return;
        const int length = m_pDisplayStrings->GetString(m_Selection.caret.y()).size();
        if (m_Selection.caret.x() < length)
            m_Selection.end = QPoint(m_Selection.end.x() + 1, m_Selection.end.y());
        else if (m_Selection.caret.y() < m_pDisplayStrings->GetStringsCount() - 1)
            m_Selection.end = QPoint(0, m_Selection.caret.y() + 1);
        else
            return;
        SetSelText(QStringLiteral("\n"), kind, QString(), false, false);
        return;
    }
    if (!IsSelReadOnly())
        SetSelText(QStringLiteral("\n"), kind, QString(), false, false);
}

bool QProgramSTEditorCtrl::CanUndo() const
{
    return m_History.CanUndo();
}

bool QProgramSTEditorCtrl::CanRedo() const
{
    return m_History.CanRedo();
}

void QProgramSTEditorCtrl::ClearUndo()
{
    m_History.ClearUndo();
}

void QProgramSTEditorCtrl::ClearRedo()
{
    m_History.ClearRedo();
}

void QProgramSTEditorCtrl::ClearHistory()
{
    m_History.Clear();
    m_pCaretUndoList->Clear();
    m_pCaretRedoList->Clear();
}

// One step of the history. The replayed edits pass the read-only guard as replays (the
// grants they had when they were made) and are written without overwrite.
void QProgramSTEditorCtrl::ReplayStep(bool undo)
{
    if (undo ? !CanUndo() : !CanRedo())
        return;
    const bool overwrite = m_bOverwrite;
    m_bOverwrite = false;
    HideCaret();
    BeginUpdate();
    const auto replay = [this](const QString& text, int kind) {
        m_bUndoReplay = true;
        const bool accepted = SetSelText(text, kind, QString(), false, false);
        m_bUndoReplay = false;
        return accepted;
    };
    if (undo)
        m_History.Undo(m_Selection, *this, replay);
    else
        m_History.Redo(m_Selection, *this, replay);
    UpdateAll();
    MakeCaretVisible(false);
    EndUpdate();
    Repaint();
    ShowCaret(false);
    m_bChanged = true;
    m_bOverwrite = overwrite;
    emit textChanged();
    EnableSectionsThread();
}

void QProgramSTEditorCtrl::DoUndo()
{
    ReplayStep(true);
}

bool QProgramSTEditorCtrl::DoRedo()
{
    if (!CanRedo())
        return false;
    ReplayStep(false);
    return true;
}

void QProgramSTEditorCtrl::SafeUndo()
{
    if (!CanUndo())
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    DoUndo();
}

void QProgramSTEditorCtrl::SafeRedo()
{
    if (!CanRedo())
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    DoRedo();
}

void QProgramSTEditorCtrl::Undo()
{
    setFocus(Qt::OtherFocusReason);
    SafeUndo();
}

void QProgramSTEditorCtrl::Redo()
{
    setFocus(Qt::OtherFocusReason);
    SafeRedo();
}

void QProgramSTEditorCtrl::InsertString(int line, const QString& text, bool readOnly)
{
    if (!SafeGoTo(line, 1, 0))
        return;
    SafeInsertString(line, text, readOnly);
}

void QProgramSTEditorCtrl::SafeInsertString(int line, const QString& text, bool readOnly)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    SetSelText(text + QStringLiteral("\n\n"), 0, QString(), true, false);
    m_pDisplayStrings->SetStringReadOnly(line - 1, readOnly);
    if (readOnly)
        ClearHistory();
}

void QProgramSTEditorCtrl::DeleteString(int line, bool force)
{
    SafeDeleteString(line, force);
}

void QProgramSTEditorCtrl::SafeDeleteString(int line, bool force)
{
    if (!SafeGoTo(line, 1, 0))
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Selection.start = QPoint(0, line - 1);
    if (line - 1 < m_pDisplayStrings->GetStringsCount() - 1) {
        m_Selection.end = QPoint(0, line);
        SetSelText(QStringLiteral("\n"), 0, QString(), force, false);
    }
    if (force)
        ClearHistory();
}
