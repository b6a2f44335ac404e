/*
 * Wraps a screen widget in a dialog that sizes and places itself in showEvent and reports its
 * closing through onDestroy. The options given at construction supply the title and the position.
 * The screen widget is held by a QPointer, so the getters and the size hint cope with its
 * deletion.
 */
#include "zm_rtm/widgets/zm_main_popup_dialog.h"

#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

ZMMainPopupDialog::ZMMainPopupDialog(QWidget* screenWidget, ZMCoreScreenElement* screen,
                                     const PopupScreenOptions& options, QWidget* parent)
    : QDialog(parent), m_screenWidget(screenWidget), m_pScreenElement(screen), m_Options(options)
{
    setWindowTitle(QStringLiteral("Dialog"));
    resize(400, 300);
    setWindowTitle(m_Options.title.isEmpty() ? m_Options.screenName : m_Options.title);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_pLayout = zm_popup_placement::BuildForm(this, screenWidget);
    adjustSize();
}

ZMScreenEditorScreenWidget* ZMMainPopupDialog::getWidget() const
{
    return qobject_cast<ZMScreenEditorScreenWidget*>(m_screenWidget.data());
}

QSize ZMMainPopupDialog::minimumSizeHint() const
{
    return m_screenWidget ? m_screenWidget->size() : QDialog::minimumSizeHint();
}

void ZMMainPopupDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
}

void ZMMainPopupDialog::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    emit onDestroy(this);
}

void ZMMainPopupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    adjustSize();
    // The size is settled before the move, because both placement steps below work with the
    // frame's size.
    resize(minimumSizeHint());
    QPoint position = zm_popup_placement::DialogPosition(m_Options);
    if (m_Options.nearCursor) {
        position = zm_popup_placement::DialogNearCursor(
            QCursor::pos(), frameGeometry().size(), [](const QPoint& point) {
                const QScreen* screen = QGuiApplication::screenAt(point);
                // A point between or outside the monitors has no screen and yields an empty
                // rectangle.
                return screen ? screen->geometry() : QRect();
            });
    }
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    move(zm_popup_placement::KeptOnScreens(QRect(position, frameGeometry().size()), screens));
    // The constraint comes last; from here the layout dictates the size and the user can't resize
    // the window.
    m_pLayout->setSizeConstraint(QLayout::SetFixedSize);
}
