/*
 * Loads, returns and clears the program text. Loading runs under the control lock: it empties the
 * old model, which also stops the sections thread, then fills in the lines and their read-only
 * marks, and starts the thread again only when the model is complete. Clearing also resets the
 * undo history, caret history, bookmarks and selection, since they all refer to the old lines.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include <QTimer>

void QProgramSTEditorCtrl::DoSetText(const QString& text, QList<int>& readOnly)
{
    setCursor(Qt::WaitCursor);
    m_Cursor = QCursor(Qt::WaitCursor);
    HideCaret();
    BeginUpdate();
    ClearStrings();
    QString copy = text;
    copy.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Each tab becomes one space, so the text that GetText returns can differ from the text that
    // was loaded.
    copy.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (!copy.isEmpty()) {
        QStringList lines = copy.split(QLatin1Char('\n'));
        // A closing line break ends the last line and does not open another. "a\nb\n" splits into
        // "a", "b" and an empty string, which is dropped.
        if (copy.endsWith(QLatin1Char('\n')))
            lines.removeLast();
        for (QString& line : lines)
            m_pDisplayStrings->AddString(line, false);
    }
    for (int line : readOnly)
        m_pDisplayStrings->SetStringReadOnly(line, true);
    m_pSections->SetUpdateFlags(m_pSections->GetUpdateFlags() | ZMST_SECTIONS_RECALC);
    m_pDisplayStrings->SetUpdateFlags(m_pDisplayStrings->GetUpdateFlags() | ZMST_UPDATE_PARSE_ALL);
    InitCharsParams();
    // A text that opens on read-only lines (a new program's header) has the caret on the first
    // line after them, where the engineer writes: keys typed on the header would go above it.
    int first = 0;
    while (first < m_pDisplayStrings->GetStringsCount() &&
           m_pDisplayStrings->IsStringReadOnly(first))
        ++first;
    if (first > 0 && first < m_pDisplayStrings->GetStringsCount())
        m_Selection.CollapseTo(QPoint(0, first));
    UpdateAll();
    UpdateScrollPosition(true);
    m_bChanged = false;
    m_bLoaded = true;
    EndUpdate();
    Repaint();
    ShowCaret(false);
    EnableSectionsThread();
    CreateUpdateSectionsThread();
    unsetCursor();
    emit textLoaded();
}

void QProgramSTEditorCtrl::SetText(const QString& text, QList<int>& readOnly)
{
    // The engineer who opened the program types into it at once; the focus goes after the load
    // has been painted, from the event loop.
    QTimer::singleShot(100, this, [this] { setFocus(Qt::OtherFocusReason); });
    SafeSetText(text, readOnly);
}

void QProgramSTEditorCtrl::SafeSetText(const QString& text, QList<int>& readOnly)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    DoSetText(text, readOnly);
}

QString QProgramSTEditorCtrl::GetText()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    QStringList lines;
    for (int line = 0; line < m_pDisplayStrings->GetStringsCount(); ++line)
        lines.append(m_pDisplayStrings->GetString(line));
    return lines.join(QLatin1Char('\n'));
}

void QProgramSTEditorCtrl::ClearStrings()
{
    // The worker has to stop before the strings and sections it copies from are emptied.
    DestroyUpdateSectionsThread();
    m_bLoaded = false;
    m_Refresh.ForgetText();
    HideCaret();
    BeginUpdate();
    m_pDisplayStrings->Clear();
    m_pSections->Clear();
    m_pSections->InitSections(m_pDisplayStrings);
    m_Editing.ClearHistory();
    m_pCaretHistory->Clear();
    m_pBookmarks->Clear();
    m_Selection.followsCaret = true;
    m_Selection.CollapseTo(QPoint(0, 0));
    UpdateScrollPosition(true);
    EndUpdate();
    Repaint();
    ShowCaret(false);
    emit textUnloaded();
}
