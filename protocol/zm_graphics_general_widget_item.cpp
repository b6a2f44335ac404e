#include "protocol/zm_graphics_general_widget_item.h"

#include "protocol/zm_protocol_log_source.h"
#include "zm_common/process/zm_assert.h"

#include <QCursor>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneHoverEvent>
#include <QToolButton>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace zm_widget_tips {

bool Running()
{
    ZMProtocolLogSource* source = ZMProtocolLogSource::Installed();
    return source != nullptr && source->IsRunning();
}

void Show(const QString& text)
{
    if (QToolTip::text() != text)
        QToolTip::showText(QCursor::pos(), text);
}

bool ButtonUnderMouse(const QWidget* widget)
{
    return qobject_cast<QToolButton*>(widget->childAt(widget->mapFromGlobal(QCursor::pos()))) !=
           nullptr;
}

bool ChildUnderMouse(const QWidget* widget)
{
    QWidget* child = widget->childAt(widget->mapFromGlobal(QCursor::pos()));
    return child != nullptr && qobject_cast<QToolButton*>(child) == nullptr;
}

bool UnderMouse(const QWidget* widget)
{
    return widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(QCursor::pos()));
}

void ButtonEvent(QObject* object, QEvent* event)
{
    auto* button = qobject_cast<QToolButton*>(object);
    if (button == nullptr || !Running())
        return;
    switch (event->type()) {
    case QEvent::Move:
        // A button moves when its screen is laid out: only one under the cursor shows its text.
        if (!button->rect().contains(button->mapFromGlobal(QCursor::pos())))
            break;
        Show(button->text());
        break;
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        Show(button->text());
        break;
    case QEvent::MouseButtonPress:
        // Saving opens a dialog: the press names the button before it does.
        if (button->objectName() == QLatin1String("tbSave"))
            Show(button->text());
        break;
    default:
        break;
    }
}

QString Unescaped(QString text)
{
    text.replace(QLatin1String("#comma#"), QLatin1String(","));
    text.replace(QLatin1String("#dash#"), QLatin1String("-"));
    text.replace(QLatin1String("#semicolon#"), QLatin1String(";"));
    return text;
}

double Opacity(bool visible, int transparency)
{
    // A linked transparency loads as stored; the look has none below 0 or past 100 %.
    return visible ? (100 - std::clamp(transparency, 0, 100)) / 100.0 : 0.0;
}

void ShowOpacity(QWidget& widget, double& shown, double opacity)
{
    if (opacity == shown)
        return;
    shown = opacity;
    widget.setWindowOpacity(opacity);
    if (QGraphicsProxyWidget* proxy = widget.graphicsProxyWidget())
        proxy->update();
}

void OnGuiThread(QObject* widget, std::function<void()> take)
{
    QMetaObject::invokeMethod(widget, std::move(take), Qt::QueuedConnection);
}

} // namespace zm_widget_tips

ZMGraphicsGeneralWidgetItem::ZMGraphicsGeneralWidgetItem(QWidget* widget, int typeId, int width,
                                                         int height, QGraphicsItem* parent)
    : ZMScreenBaseGraphicsWidgetItem(nullptr, typeId, width, height, parent),
      m_pWidget(dynamic_cast<IZMGraphicsWidget*>(widget))
{
    ZM_ASSERT(m_pWidget != nullptr);
    m_pWidget->setGeneralWidgetItem(this);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    dressForTheProgram(widget);
    LoadWidget(widget, 100, 100);
}

void ZMGraphicsGeneralWidgetItem::setHolder(ZMScreenBaseGraphicsItemElement* holder)
{
    ZMScreenBaseGraphicsWidgetItem::setHolder(holder);
    m_pWidget->setHolder(holder);
    // A screen being built gives its items their holders and nothing more: the widget takes the
    // holder's settings now, or a chart in the runtime would never have its curves.
    if (holder)
        m_pWidget->init();
}

void ZMGraphicsGeneralWidgetItem::UpdateWidget()
{
    m_pWidget->setHolder(getHolder());
    m_pWidget->init();
}

void ZMGraphicsGeneralWidgetItem::ReleaseAll()
{
    ZMScreenBaseGraphicsWidgetItem::ReleaseAll();
    m_bReleased = true;
}

QString ZMGraphicsGeneralWidgetItem::GetInfoToolTip()
{
    return getHolder() ? QStringLiteral("Move") : QString();
}
