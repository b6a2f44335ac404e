/*
 * Wraps a screen widget in a child panel that is placed from its stored options. The main screen
 * area calls updatePosition whenever its main screen scrolls or resizes, and showEvent calls it
 * once more with the values already stored. Closing emits onDestroy after the base class has
 * handled the event.
 */
#include "zm_rtm/widgets/zm_main_popup_widget.h"

#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QCloseEvent>
#include <QVBoxLayout>

ZMMainPopupWidget::ZMMainPopupWidget(QWidget* screenWidget, ZMCoreScreenElement* screen,
                                     const PopupScreenOptions& options, QWidget* parent)
    : QWidget(parent), m_screenWidget(screenWidget), m_pScreenElement(screen), m_Options(options)
{
    setWindowTitle(QStringLiteral("Dialog"));
    resize(400, 300);
    setWindowTitle(m_Options.screenName);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_pLayout = zm_popup_placement::BuildForm(this, screenWidget);
    adjustSize();
}

ZMScreenEditorScreenWidget* ZMMainPopupWidget::getWidget() const
{
    return qobject_cast<ZMScreenEditorScreenWidget*>(m_screenWidget.data());
}

void ZMMainPopupWidget::updatePosition(QRect& rect, double xScale, double yScale)
{
    m_Options.mainScreenRect = rect;
    // A panel that does not follow the scale keeps the factors it was built with, whatever the
    // caller passes.
    if (m_Options.scaleContent) {
        m_Options.xScale = xScale;
        m_Options.yScale = yScale;
    }
    move(zm_popup_placement::PanelPosition(m_Options));
}

QSize ZMMainPopupWidget::minimumSizeHint() const
{
    return m_screenWidget ? m_screenWidget->size() : QWidget::minimumSizeHint();
}

void ZMMainPopupWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
}

void ZMMainPopupWidget::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit onDestroy(this);
}

void ZMMainPopupWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    adjustSize();
    resize(minimumSizeHint());
    // updatePosition takes a non-const reference and assigns it to m_Options.mainScreenRect, so a
    // copy is passed rather than the member itself.
    QRect rect = m_Options.mainScreenRect;
    updatePosition(rect, m_Options.xScale, m_Options.yScale);
}
