/*
 * Commits and closes open cell editors on mouse use, by two paths that meet in
 * commitAndCloseEditor(). Presses handled by the view go through a short timer, while an
 * application-wide event filter covers clicks outside its rectangle.
 */
#include "zm_ide/converters/zm_converters_table_view.h"

#include "zm_ide/property_editors/zm_text_editor_controls.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTimer>

ZMConvertersTableView::ZMConvertersTableView(QWidget* parent) : QTableView(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    qApp->installEventFilter(this);
}

void ZMConvertersTableView::commitAndCloseEditor(QWidget* editor)
{
    QAbstractItemDelegate* delegate = itemDelegate();
    if (!delegate || !editor)
        return;
    // The view's own slots: commitData writes the editor back, closeEditor removes it.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ZMConvertersTableView::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    // The current index is read when the timer fires, after the press has been handled. Passing
    // this as context cancels the call if the view is destroyed first.
    QTimer::singleShot(10, this, [this] {
        if (QWidget* editor = indexWidget(currentIndex()))
            commitAndCloseEditor(editor);
    });
}

bool ZMConvertersTableView::eventFilter(QObject* object, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick) {
        // The event may belong to any widget, so the global cursor position is used.
        const QPoint at = mapFromGlobal(QCursor::pos());
        if (!QRect(0, 0, width(), height()).contains(at)) {
            auto* editor = qobject_cast<ZMLongTextEditorControl*>(indexWidget(currentIndex()));
            if (editor && !editor->DialogOpened())
                commitAndCloseEditor(editor);
        }
    }
    return QTableView::eventFilter(object, event);
}
