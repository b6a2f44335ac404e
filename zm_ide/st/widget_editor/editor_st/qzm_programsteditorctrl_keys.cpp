// Key routing and the commands of the keys, the clipboard commands, the context menu and the mouse
// moves and double clicks of the ST editor control.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {

const char kEditor[] = "editor";

bool PointInRect(const QPoint& point, const QRect& rect)
{
    // Trimming and the strict test add up: of a rectangle from x 0 to 99, the points 1 to 97 count
    // as inside.
    return rect.adjusted(0, 0, -1, -1).contains(point, true);
}

} // namespace

// A key bound to a shortcut of a surrounding widget belongs to that shortcut also while it is
// disabled: the control's own meaning of the key (the Ctrl+B chord, the caret history of Ctrl+,)
// would surprise whoever read the key on the tool bar.
bool QProgramSTEditorCtrl::IsSurroundingShortcut(const QKeyEvent* key) const
{
    // The keypad flag is dropped, so that a key of the number pad matches a shortcut written for
    // the same key of the main block.
    const QKeySequence pressed(int(key->modifiers() & ~Qt::KeypadModifier) | key->key());
    // The walk starts at the parent, so actions of the control itself are not looked at.
    for (const QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        for (const QAction* action : widget->actions())
            if (action->shortcuts().contains(pressed))
                return true;
    return false;
}

// Decides who gets a key, in a fixed order: keys the key map claims, shortcuts of the surrounding
// widgets, editor commands, typed text, and last the base class. While a popup is shown, all
// events go to the base class.
bool QProgramSTEditorCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && !m_bPopupShown) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_KeyMap.Claims(key->key(), key->modifiers(), key->text())) {
            // Accepting the override makes Qt send the key here as an ordinary key press instead
            // of firing a shortcut.
            event->accept();
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress || m_bPopupShown)
        return QFrame::event(event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The key map has to hear of the press before it is asked what the key means.
    m_KeyMap.BeginPress();
    // The key is swallowed without any effect, so that neither the editor nor the base class acts
    // on it.
    if (!m_KeyMap.Claims(key->key(), key->modifiers(), key->text()) && IsSurroundingShortcut(key))
        return true;
    if (m_KeyMap.IsCommand(key->key(), key->modifiers())) {
        // A lone Shift or Ctrl is no command and leaves a running find on.
        if (key->key() != Qt::Key_Shift && key->key() != Qt::Key_Control) {
            m_Search.Stop();
            Execute(m_KeyMap.Resolve(key->key(), key->modifiers()), key->modifiers());
        }
        return true;
    }
    if (!key->text().isEmpty()) {
        // A key of control characters alone (Shift+Tab's tab) stays the editor's: it types
        // nothing and moves the focus nowhere.
        const QString typed = ZMST_KeyMap::TypedText(key->text());
        if (!typed.isEmpty()) {
            // Taken before the edit, since it must describe the caret or selection that the key
            // met.
            const EditOver over = KeyMeets();
            SetSafeSelText(typed + QLatin1Char('\n'), key->key());
            SayIfRefusedForReadOnly(over);
        }
        return true;
    }
    return QFrame::event(event);
}

// Runs without the mutex held: the Safe commands lock it themselves, so a caller that already held
// it would deadlock. The modifiers matter only to the navigation keys.
void QProgramSTEditorCtrl::Execute(ZMST_KeyCommand command, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // What an edit met, taken before it: a refused Delete may have selected the line break.
    const EditOver over = KeyMeets();
    switch (command) {
    case ZMST_KeyCommand::None:
        break;
    case ZMST_KeyCommand::CaretBack:
        DoSafeUndoCaretPos();
        break;
    case ZMST_KeyCommand::CaretForward:
        DoSafeRedoCaretPos();
        break;
    case ZMST_KeyCommand::Escape:
        DoSafeEscape();
        break;
    case ZMST_KeyCommand::Tab: {
        const int size = editorst::Parameters::instance().get<int>(kEditor, "code-tab:size");
        // A tab is typed as spaces: size 4 gives four of them and the closing break. A negative
        // size counts as 0, which leaves the break alone.
        SetSafeSelText(QString(qMax(0, size), QLatin1Char(' ')) + QLatin1Char('\n'), Qt::Key_Tab);
        SayIfRefusedForReadOnly(over);
        break;
    }
    case ZMST_KeyCommand::Backspace:
        SetSafeSelText(QStringLiteral("\n"), Qt::Key_Backspace);
        SayIfRefusedForReadOnly(over);
        break;
    case ZMST_KeyCommand::Return:
        // The first break is the new line, the second only closes the text.
        SetSafeSelText(QStringLiteral("\n\n"), Qt::Key_Return);
        SayIfRefusedForReadOnly(over);
        break;
    case ZMST_KeyCommand::ToggleOverwrite:
        SetSafeOverwriteMode(!m_Editing.IsOverwrite());
        break;
    case ZMST_KeyCommand::Delete: {
        // This case calls the editing object directly and so needs its own lock; the braces end it
        // with the case.
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Editing.Delete(Qt::Key_Delete);
        SayIfRefusedForReadOnly(over);
        break;
    }
    case ZMST_KeyCommand::Home:
    case ZMST_KeyCommand::End:
    case ZMST_KeyCommand::Left:
    case ZMST_KeyCommand::Up:
    case ZMST_KeyCommand::Right:
    case ZMST_KeyCommand::Down:
    case ZMST_KeyCommand::PageUp:
    case ZMST_KeyCommand::PageDown:
        DoSafeNavigate(command, ctrl, shift);
        break;
    case ZMST_KeyCommand::SelectAll:
        SafeSelectAll();
        break;
    case ZMST_KeyCommand::Copy:
        SafeCopy();
        break;
    case ZMST_KeyCommand::Cut:
        SafeCut();
        break;
    case ZMST_KeyCommand::Paste:
        SafePaste();
        break;
    case ZMST_KeyCommand::Undo:
        SafeUndo();
        break;
    case ZMST_KeyCommand::Redo:
        SafeRedo();
        break;
    case ZMST_KeyCommand::CodeTemplates:
        ShowCodeTemplates();
        break;
    case ZMST_KeyCommand::DeleteAllBookmarks:
        SafeDeleteAllBookmarks();
        break;
    case ZMST_KeyCommand::NextBookmark:
        SafeGoToNextBookmark();
        break;
    case ZMST_KeyCommand::PrevBookmark:
        SafeGoToPrevBookmark();
        break;
    case ZMST_KeyCommand::ToggleBookmark:
        SafeAddRemoveBookmark();
        break;
    case ZMST_KeyCommand::ForeignCtrlKey:
        // The editor has no use for this key and only tells its listeners that it was pressed.
        emit ctrlKeyPressed();
        break;
    }
}

bool QProgramSTEditorCtrl::CanPaste() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // The clipboard can return no data object at all, hence the null test before the question
    // about text.
    return data && data->hasText();
}

void QProgramSTEditorCtrl::DoCopy()
{
    // Without a selection the clipboard keeps what it held.
    if (IsSelEmpty())
        return;
    QString text = GetSelText();
    // Lines end in "\n" inside the editor and in "\r\n" on the clipboard: "a\nb" is copied as
    // "a\r\nb", and DoPaste turns it back.
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

// The copy is made whatever the read-only guard then says of the removal.
void QProgramSTEditorCtrl::DoCut()
{
    // Chosen before the edit: with nothing selected nothing is copied, so a refusal must not claim
    // that a copy was made.
    const EditOver over = IsSelEmpty() ? EditOver::Caret : EditOver::CutCopied;
    DoCopy();
    m_Editing.Edit(QStringLiteral("\n"), 0, false, false);
    SayIfRefusedForReadOnly(over);
}

void QProgramSTEditorCtrl::DoPaste()
{
    if (!CanPaste())
        return;
    QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const EditOver over = KeyMeets();
    // The added break closes the text and is not pasted: "a\nb" is passed on as "a\nb\n". A break
    // that the clipboard text ends with is therefore kept.
    m_Editing.Edit(text + QLatin1Char('\n'), 0, false, false);
    SayIfRefusedForReadOnly(over);
}

// The Safe forms take the lock and the Do forms rely on it being held, so a Do form must not call
// a Safe one.
void QProgramSTEditorCtrl::SafeCopy()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    DoCopy();
}

void QProgramSTEditorCtrl::SafeCut()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    DoCut();
}

void QProgramSTEditorCtrl::SafePaste()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    DoPaste();
}

void QProgramSTEditorCtrl::Copy()
{
    // As for the other commands called from outside the keyboard, the focus comes first and the
    // lock after, because a focus change can run focusInEvent at once.
    setFocus(Qt::OtherFocusReason);
    SafeCopy();
}

void QProgramSTEditorCtrl::Cut()
{
    setFocus(Qt::OtherFocusReason);
    SafeCut();
}

void QProgramSTEditorCtrl::Paste()
{
    setFocus(Qt::OtherFocusReason);
    SafePaste();
}

// Does nothing without a selection, where the Delete key itself would still act at the caret.
void QProgramSTEditorCtrl::DeleteSelected()
{
    if (IsSelEmpty())
        return;
    // Held modifiers give the Delete key's other meanings, as from the keyboard.
    Execute(m_KeyMap.Resolve(Qt::Key_Delete, QGuiApplication::keyboardModifiers()),
            QGuiApplication::keyboardModifiers());
}

void QProgramSTEditorCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_bLoaded) {
        QFrame::contextMenuEvent(event);
        return;
    }
    // The menu lives on the heap because popup returns at once, while the menu is still open; it
    // deletes itself when closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = new QAction(tr("Copy"), this);
    QAction* cut = new QAction(tr("Cut"), this);
    QAction* paste = new QAction(tr("Paste"), this);
    connect(copy, &QAction::triggered, this, &QProgramSTEditorCtrl::Copy);
    connect(cut, &QAction::triggered, this, &QProgramSTEditorCtrl::Cut);
    connect(paste, &QAction::triggered, this, &QProgramSTEditorCtrl::Paste);
    // The three states are worked out once, as the menu opens, and do not follow later changes of
    // the selection or the clipboard.
    copy->setEnabled(CanCopy());
    cut->setEnabled(CanCut());
    paste->setEnabled(CanPaste());
    menu->addAction(copy);
    menu->addAction(cut);
    menu->addAction(paste);
    // The actions belong to the control; they go with the menu once it has closed.
    connect(menu, &QObject::destroyed, copy, &QObject::deleteLater);
    connect(menu, &QObject::destroyed, cut, &QObject::deleteLater);
    connect(menu, &QObject::destroyed, paste, &QObject::deleteLater);
    menu->popup(event->globalPos());
}

void QProgramSTEditorCtrl::mouseMoveEvent(QMouseEvent* event)
{
    QFrame::mouseMoveEvent(event);
    if (m_bPopupShown || !m_pVScrollBar || !m_pHScrollBar)
        return;
    const QPoint point = event->localPos().toPoint();
    const editorst::Parameters& p = editorst::Parameters::instance();
    const bool inText = PointInRect(point, GetDrawRect(-1, gdrText));
    if (inText) {
        // The cursor is set only when its shape differs, not on each move. This also brings back
        // the I-beam that typing may have blanked.
        if (m_Cursor.shape() != Qt::IBeamCursor) {
            m_Cursor = QCursor(Qt::IBeamCursor);
            setCursor(m_Cursor);
        }
    } else if (p.get<bool>(kEditor, "code-bookmark-area:show") &&
               PointInRect(point, GetDrawRect(-1, gdrBookmarkArea))) {
        if (m_Cursor.shape() != Qt::PointingHandCursor) {
            m_Cursor = QCursor(Qt::PointingHandCursor);
            setCursor(m_Cursor);
        }
    } else {
        m_Cursor = m_DefaultCursor;
        setCursor(m_Cursor);
    }
    // A drag that began in the text also comes here once it enters the change-mark column, and
    // from there on it selects whole lines.
    if (m_bMouseSelecting && !inText && InLineColumns(point, false)) {
        std::lock_guard<std::mutex> guard(m_Mutex);
        SelectLine(point, true);
        return;
    }
    if (!m_bMouseSelecting || !inText)
        return;
    QPoint position = point;
    std::lock_guard<std::mutex> guard(m_Mutex);
    // Moves within the same character end here, so the control repaints only when the caret
    // position changes. The lock already covers this comparison with the caret.
    if (!PointToCharPos(position) || position == m_Selection.caret)
        return;
    HideCaret();
    BeginUpdate();
    m_Selection.rememberedColumn = -1;
    if (position.y() != m_Selection.caret.y())
        m_Selection.Enlarge(position.y() - m_Selection.caret.y(), true, false, *this);
    // Lines come first, and the column difference is then taken from where the caret ended up,
    // since a change of line may alter its column. From (10, 3) to (4, 5) the first step is 2
    // lines; if the column is still 10, the second is -6 characters.
    if (position.x() != m_Selection.caret.x())
        m_Selection.Enlarge(position.x() - m_Selection.caret.x(), false, false, *this);
    MakeCaretVisible(false);
    EndUpdate();
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QFrame::mouseDoubleClickEvent(event);
    if (m_bPopupShown || event->button() != Qt::LeftButton)
        return;
    m_Search.Stop();
    // The old beam has to go before the word is selected, because ShowCaret would otherwise leave
    // it at its former place.
    HideCaret();
    SelectWord(event->localPos().toPoint());
    ShowCaret(false);
}
