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

} // namespace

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
    if (!force && m_ReadOnly.OpensLineBefore(text, kind, m_bUndoReplay))
        return InsertOnOpenedLine(text, kind, requireSelection);
    if (!force && !m_ReadOnly.Passes(text, kind, m_bUndoReplay))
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
    m_Selection.MoveCaret(p, *this);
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
        if (m_ReadOnly.IsCaretLineReadOnly() ||
            !m_pDisplayStrings->IsValidIndex(m_Selection.caret.y()))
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
    if (!m_ReadOnly.IsSelectionReadOnly())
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
    m_pCaretHistory->Clear();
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
