// The ST editor control as its edit flow's lines and host (the folding and the screen around
// each edit), the undo and redo commands and the line operations of the editor's owner.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include <QMainWindow>
#include <QStatusBar>

namespace {

const char kEditor[] = "editor";

} // namespace

void QProgramSTEditorCtrl::SetLine(int line, const QString& text)
{
    m_pDisplayStrings->SetString(line, text);
}

void QProgramSTEditorCtrl::InsertLine(int index, int editedLine)
{
    // Read before the insertion, which would shift editedLine if the new line goes in at or above
    // it. The new line joins the same section.
    ZMST_Section* section = m_pDisplayStrings->GetSection(editedLine);
    m_pDisplayStrings->InsertString(index, QString(), false);
    m_pDisplayStrings->SetSection(index, section);
    // The line has no visible row until the indexes are rebuilt, which the flag below asks for.
    m_pDisplayStrings->SetVisibleIndex(index, -1);
    m_pSections->InsertString(editedLine);
    m_pBookmarks->InsertString(index);
    m_pSections->SetUpdateFlags(ZMST_SECTIONS_INDEXES);
}

void QProgramSTEditorCtrl::RemoveLine(int index)
{
    // The section has to be fetched while the line still exists, as the sections are told of the
    // removal only afterwards.
    ZMST_Section* gone = m_pDisplayStrings->GetSection(index);
    m_pDisplayStrings->RemoveStringAt(index);
    m_pSections->RemoveString(m_pDisplayStrings, gone, index);
    m_pBookmarks->RemoveString(index);
    m_pSections->SetUpdateFlags(ZMST_SECTIONS_INDEXES);
}

// A loaded text without lines gets one empty line, so that the first key has a line to edit.
bool QProgramSTEditorCtrl::OpenFirstLine()
{
    if (m_pDisplayStrings->GetStringsCount() > 0)
        return true;
    // False means that there is no line to edit; after true at least one exists.
    if (!m_bLoaded)
        return false;
    QString empty;
    m_pDisplayStrings->AddString(empty, false);
    m_pDisplayStrings->SetSection(0, m_pSections->GetRootSection());
    m_pSections->SetUpdateFlags(ZMST_SECTIONS_RESET);
    UpdateAll();
    return true;
}

// Opens folded text that an edit at the caret would touch, and returns true if it changed the
// folding. The error line is forgotten either way.
bool QProgramSTEditorCtrl::MakeWayForEdit(QPoint caret, int kind)
{
    m_nErrorLine = -1;
    const int y = caret.y();
    if (kind == Qt::Key_Backspace && caret.x() == 0 && y > 0) {
        ZMST_Section* above = m_pDisplayStrings->GetSection(y - 1);
        if (above && above->m_bCollapsed) {
            m_pSections->Expand(m_pDisplayStrings, above, false, false);
            SectionExpanded(above);
            return true;
        }
    }
    ZMST_Section* own = m_pDisplayStrings->GetSection(y);
    // The first and last lines bound their section, so an edit there may undo it: the section is
    // opened, taken out and left to be recalculated. Lines between the two, and lines of the root
    // section, need nothing.
    if (own && own != m_pSections->GetRootSection() &&
        (y == own->m_nFirstLine || y == own->m_nLastLine)) {
        m_pSections->Expand(m_pDisplayStrings, own, false, false);
        m_pSections->ExtrudeSection(m_pDisplayStrings, own, false);
        m_pSections->SetUpdateFlags(ZMST_SECTIONS_RECALC);
        return true;
    }
    return false;
}

// Each call has to be matched by one EndEdit or EndReplay, which closes the update begun here and
// brings the caret back.
void QProgramSTEditorCtrl::BeginChange()
{
    HideCaret();
    BeginUpdate();
}

void QProgramSTEditorCtrl::EndEdit()
{
    const bool showMouse =
        editorst::Parameters::instance().get<bool>(kEditor, "mouse-cursor-while-typing:show");
    // The order matters: the line data and the scroll range must be current before the caret is
    // scrolled into view, and the beam is placed last, on the repainted text.
    UpdateAll();
    UpdateScrollPosition(false);
    MakeCaretVisible(false);
    EndUpdate();
    Repaint();
    ShowCaret(!showMouse);
    // Set before the signal, so that a slot that asks already finds the text changed.
    m_bChanged = true;
    emit textChanged();
    EnableSectionsThread();
}

void QProgramSTEditorCtrl::EndReplay()
{
    UpdateAll();
    MakeCaretVisible(false);
    EndUpdate();
    Repaint();
    // Undo and redo are no typing, so the mouse pointer stays visible whatever the option says.
    ShowCaret(false);
    m_bChanged = true;
    emit textChanged();
    EnableSectionsThread();
}

void QProgramSTEditorCtrl::MarkReadOnly(int line)
{
    m_pDisplayStrings->SetStringReadOnly(line, true);
}

// The text ends with a line break that is not itself typed: the key a arrives as "a\n", Return as
// "\n\n" and a plain removal as "\n". The mutex is taken here, so the caller must not hold it.
void QProgramSTEditorCtrl::SetSafeSelText(const QString& text, int kind)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Editing.Edit(text, kind, false, false);
}

// Says nothing unless the edit was refused for a read-only line. It takes no lock, so it can be
// called with the mutex held or free.
void QProgramSTEditorCtrl::SayIfRefusedForReadOnly(EditOver over)
{
    if (!m_Editing.WasRefusedForReadOnly())
        return;
    switch (over) {
    case EditOver::Caret:
        ShowRefusal(tr("That would change a read-only line of the program (its header, its "
                       "declarations or its end_program), which typing, pasting and deleting "
                       "leave as they are: put the caret on a line of your own code and write "
                       "there."));
        break;
    case EditOver::Selection:
        ShowRefusal(tr("The selection reaches a read-only line of the program (its header, its "
                       "declarations or its end_program), so typing, pasting and deleting leave "
                       "it all as it is: select lines of your own code only."));
        break;
    case EditOver::CutCopied:
        ShowRefusal(tr("The selection was copied but stays: it reaches a read-only line of the "
                       "program (its header, its declarations or its end_program), which cutting "
                       "leaves as it is. Select lines of your own code only to cut them."));
        break;
    }
}

void QProgramSTEditorCtrl::ShowRefusal(const QString& reason)
{
    // How long the refusal stays, as the other refusals of the window's status bar.
    constexpr int kRefusalShownMs = 8000;
    // In a window that is no QMainWindow the refusal goes unsaid.
    if (auto* main = qobject_cast<QMainWindow*>(window()))
        main->statusBar()->showMessage(reason, kRefusalShownMs);
}

void QProgramSTEditorCtrl::ClearHistory()
{
    m_Editing.ClearHistory();
    m_pCaretHistory->Clear();
}

void QProgramSTEditorCtrl::SafeUndo()
{
    if (!CanUndo())
        return;
    // A mark of 0 means that the next step is not the owner's. Otherwise the owner may veto the
    // undo by returning a reason, which is shown while the text stays as it is. The check runs
    // before the lock, so it may call locking methods of the control.
    if (const int next = m_Editing.NextUndoMark(); next != 0 && m_OwnerUndoCheck) {
        if (const QString why = m_OwnerUndoCheck(next); !why.isEmpty()) {
            ShowRefusal(why);
            return;
        }
    }
    int mark = 0;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Editing.Undo();
        // Read under the same lock as the undo, so that the mark belongs to this very step.
        mark = m_Editing.ReplayedMark();
    }
    // Emitted after the lock is released, because a slot that edits the text through the Safe
    // methods would otherwise lock the same mutex twice. The flag tells an undo (true) from a redo
    // (false).
    if (mark != 0)
        emit ownerStepReplayed(mark, true);
}

void QProgramSTEditorCtrl::SafeRedo()
{
    if (!CanRedo())
        return;
    int mark = 0;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Editing.Redo();
        mark = m_Editing.ReplayedMark();
    }
    if (mark != 0)
        emit ownerStepReplayed(mark, false);
}

// Must be paired with EndOwnerStep. The lock is not held between the two, since the inserts and
// removals in the step take it themselves; the flag sends read-only inserts and forced removals to
// EditOwnLines.
void QProgramSTEditorCtrl::BeginOwnerStep(int mark)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Editing.BeginOwnerStep(mark);
    m_bOwnerStep = true;
}

void QProgramSTEditorCtrl::EndOwnerStep()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Editing.EndStep();
    m_bOwnerStep = false;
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
    // Lines count from 1 here. The caret has to stand on the line first, because SafeInsertString
    // does not move it.
    if (!SafeGoTo(line, 1, 0))
        return;
    SafeInsertString(line, text, readOnly);
}

void QProgramSTEditorCtrl::SafeInsertString(int line, const QString& text, bool readOnly)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    // A read-only line is the program's own (a declaration the variables panel puts in): the
    // engineer's steps stay undoable around it, and it is no step of theirs, unless the program
    // makes it one (a declaration taken over from the text).
    if (readOnly && m_bOwnerStep) {
        m_Editing.EditOwnLines(text + QStringLiteral("\n\n"), true);
        m_pCaretHistory->Clear();
    } else if (readOnly) {
        m_Editing.EditLines(text + QStringLiteral("\n\n"), line - 1, 0,
                            int(text.count(QLatin1Char('\n'))) + 1);
        m_pCaretHistory->Clear();
    } else {
        m_Editing.Edit(text + QStringLiteral("\n\n"), 0, true, false);
    }
    m_pDisplayStrings->SetStringReadOnly(line - 1, readOnly);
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
    if (line - 1 >= m_pDisplayStrings->GetStringsCount() - 1)
        return;
    m_Selection.end = QPoint(0, line);
    // A forced removal is the program's own (a declaration the variables panel takes out): the
    // engineer's steps stay undoable around it.
    if (force && m_bOwnerStep) {
        m_Editing.EditOwnLines(QStringLiteral("\n"), false);
        m_pCaretHistory->Clear();
    } else if (force) {
        m_Editing.EditLines(QStringLiteral("\n"), line - 1, 1, 0);
        m_pCaretHistory->Clear();
    } else {
        // The closing break alone stands for an empty text, which replaces the selected line.
        m_Editing.Edit(QStringLiteral("\n"), 0, false, false);
    }
}
