// Key routing and dispatch, the clipboard commands, the context menu and the mouse moves and
// double clicks of the ST editor control.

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
    return rect.adjusted(0, 0, -1, -1).contains(point, true);
}

bool IsDispatchedKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// Ctrl keys with a command of the control's own (the clipboard, undo, select all, templates);
// every other Ctrl key is left to the shortcuts of the window the control sits in.
bool IsOwnCtrlCommand(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (held != Qt::ControlModifier)
        return false;
    switch (key) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_J:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z:
        return true;
    default:
        return false;
    }
}

} // namespace

// The keys the control handles itself win over the shortcuts of its window: typed text, the
// editing and navigation keys and its own Ctrl commands. A shortcut that would take one of them
// (a tool bar's Ctrl+C or Delete) would act on the tool bar's last enabled state instead of the
// text as it is now. While a chord is pending, its second key belongs to the control.
bool QProgramSTEditorCtrl::ClaimsKey(const QKeyEvent* key) const
{
    if (m_nChordState == 1)
        return true;
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (IsDispatchedKey(key->key()))
        return true;
    if (modifiers & Qt::ControlModifier)
        return IsOwnCtrlCommand(key->key(), modifiers);
    return !key->text().isEmpty() && !(modifiers & Qt::AltModifier);
}

// A key bound to a shortcut of a surrounding widget belongs to that shortcut also while it is
// disabled: the control's own meaning of the key (the Ctrl+B chord, the caret history of Ctrl+,)
// would surprise whoever read the key on the tool bar.
bool QProgramSTEditorCtrl::IsSurroundingShortcut(const QKeyEvent* key) const
{
    const QKeySequence pressed(int(key->modifiers() & ~Qt::KeypadModifier) | key->key());
    for (const QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        for (const QAction* action : widget->actions())
            if (action->shortcuts().contains(pressed))
                return true;
    return false;
}

bool QProgramSTEditorCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && !m_bPopupShown &&
        ClaimsKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress || m_bPopupShown)
        return QFrame::event(event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (m_nChordState == 2)
        m_nChordState = 0;
    if (!ClaimsKey(key) && IsSurroundingShortcut(key))
        return true;
    if ((key->modifiers() & Qt::ControlModifier) || IsDispatchedKey(key->key()) ||
        m_nChordState == 1) {
        DoPressEvent(key);
        return true;
    }
    if (!key->text().isEmpty() && DoInsertText(key))
        return true;
    return QFrame::event(event);
}

bool QProgramSTEditorCtrl::DoPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control)
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    m_bFindMode = 0;
    switch (key) {
    case Qt::Key_Comma:
        if (ctrl && !shift)
            DoSafeUndoCaretPos();
        break;
    case Qt::Key_Period:
        if (ctrl && !shift)
            DoSafeRedoCaretPos();
        break;
    case Qt::Key_Escape:
        DoSafeEscape();
        break;
    case Qt::Key_Tab: {
        const int size = editorst::Parameters::instance().get<int>(kEditor, "code-tab:size");
        SetSafeSelText(QString(qMax(0, size), QLatin1Char(' ')) + QLatin1Char('\n'), key);
        break;
    }
    case Qt::Key_Backspace:
        SetSafeSelText(QStringLiteral("\n"), key);
        break;
    case Qt::Key_Return:
        SetSafeSelText(QStringLiteral("\n\n"), key);
        break;
    case Qt::Key_Insert:
        DoInsert(key, ctrl, shift, alt);
        break;
    case Qt::Key_Delete:
        SelSafeDelete(key, ctrl, shift, alt);
        break;
    case Qt::Key_Home:
        DoSafeHome(ctrl, shift);
        break;
    case Qt::Key_End:
        DoSafeEnd(ctrl, shift);
        break;
    case Qt::Key_Left:
        DoSafeLeft(ctrl, shift);
        break;
    case Qt::Key_Up:
        DoSafeUp(ctrl, shift);
        break;
    case Qt::Key_Right:
        DoSafeRight(ctrl, shift);
        break;
    case Qt::Key_Down:
        DoSafeDown(ctrl, shift);
        break;
    case Qt::Key_PageUp:
        DoSafePageUp(key, ctrl, shift);
        break;
    case Qt::Key_PageDown:
        DoSafePageDown(key, ctrl, shift);
        break;
    default:
        DoCtrlPressEvent(key, ctrl, shift, alt);
        break;
    }
    return true;
}

void QProgramSTEditorCtrl::DoCtrlPressEvent(int key, bool ctrl, bool shift, bool alt)
{
    if (m_nChordState == 1) {
        switch (key) {
        case Qt::Key_B:
            SafeDeleteAllBookmarks();
            break;
        case Qt::Key_N:
            SafeGoToNextBookmark();
            break;
        case Qt::Key_P:
            SafeGoToPrevBookmark();
            break;
        case Qt::Key_T:
            SafeAddRemoveBookmark();
            break;
        default:
            emit ctrlKeyPressed();
            break;
        }
        m_nChordState = 2;
        return;
    }
    if (m_nChordState == 2) {
        m_nChordState = 0;
        return;
    }
    const bool ctrlOnly = ctrl && !shift && !alt;
    switch (key) {
    case Qt::Key_A:
        if (ctrlOnly)
            SafeSelectAll();
        return;
    case Qt::Key_C:
        if (ctrlOnly)
            SafeCopy();
        return;
    case Qt::Key_J:
        if (ctrlOnly)
            ShowCodeTemplates();
        return;
    case Qt::Key_V:
        if (ctrlOnly)
            SafePaste();
        return;
    case Qt::Key_X:
        if (ctrlOnly)
            SafeCut();
        return;
    case Qt::Key_Y:
        if (ctrlOnly)
            SafeRedo();
        return;
    case Qt::Key_Z:
        if (ctrlOnly)
            SafeUndo();
        return;
    case Qt::Key_B:
        m_nChordState = 1;
        m_nChordKey = key;
        return;
    case Qt::Key_Insert:
        if (ctrlOnly)
            Copy();
        else if (shift && !ctrl && !alt)
            Paste();
        return;
    case Qt::Key_Delete:
        if (shift && !ctrl && !alt)
            SafeCut();
        return;
    default:
        m_nChordKey = key;
        emit ctrlKeyPressed();
        return;
    }
}

bool QProgramSTEditorCtrl::DoInsertText(QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    if (m_nChordState == 0)
        SetSafeSelText(text + QLatin1Char('\n'), event->key());
    return true;
}

void QProgramSTEditorCtrl::DoInsert(int key, bool ctrl, bool shift, bool alt)
{
    if (ctrl || shift || alt)
        DoCtrlPressEvent(key, ctrl, shift, alt);
    else
        SetSafeOverwriteMode(!m_bOverwrite);
}

void QProgramSTEditorCtrl::SelSafeDelete(int key, bool ctrl, bool shift, bool alt)
{
    if (ctrl || shift || alt) {
        DoCtrlPressEvent(key, ctrl, shift, alt);
        return;
    }
    std::lock_guard<std::mutex> guard(m_Mutex);
    SelDelete(key);
}

bool QProgramSTEditorCtrl::CanPaste() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && data->hasText();
}

void QProgramSTEditorCtrl::DoCopy()
{
    if (IsSelEmpty())
        return;
    QString text = GetSelText();
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void QProgramSTEditorCtrl::DoCut()
{
    DoCopy();
    SetSelText(QStringLiteral("\n"), 0, QString(), false, false);
}

void QProgramSTEditorCtrl::DoPaste()
{
    if (!CanPaste())
        return;
    QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    SetSelText(text + QLatin1Char('\n'), 0, QString(), false, false);
}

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

void QProgramSTEditorCtrl::DeleteSelected()
{
    if (IsSelEmpty())
        return;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    SelSafeDelete(Qt::Key_Delete, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier,
                  modifiers & Qt::AltModifier);
}

void QProgramSTEditorCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_bLoaded) {
        QFrame::contextMenuEvent(event);
        return;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = new QAction(tr("Copy"), this);
    QAction* cut = new QAction(tr("Cut"), this);
    QAction* paste = new QAction(tr("Paste"), this);
    connect(copy, &QAction::triggered, this, &QProgramSTEditorCtrl::Copy);
    connect(cut, &QAction::triggered, this, &QProgramSTEditorCtrl::Cut);
    connect(paste, &QAction::triggered, this, &QProgramSTEditorCtrl::Paste);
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
    if (!m_bMouseSelecting || !inText)
        return;
    QPoint position = point;
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (!PointToCharPos(position) || position == m_Selection.caret)
        return;
    HideCaret();
    BeginUpdate();
    m_Selection.rememberedColumn = -1;
    if (position.y() != m_Selection.caret.y())
        SelEnlarge(position.y() - m_Selection.caret.y(), true, false);
    if (position.x() != m_Selection.caret.x())
        SelEnlarge(position.x() - m_Selection.caret.x(), false, false);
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
    m_bFindMode = 0;
    HideCaret();
    SelectWord(event->localPos().toPoint());
    ShowCaret(false);
}
