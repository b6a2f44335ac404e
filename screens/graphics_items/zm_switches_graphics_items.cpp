#include "screens/graphics_items/zm_switches_graphics_items.h"

#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/graphics_items/zm_switches_graphics_items_p.h"

#include <QCoreApplication>
#include <QGraphicsSceneHoverEvent>
#include <QPainter>
#include <QPainterPath>

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&, bool)>
void ZMEditorSwitchGraphicsItem<S, Routine>::paint(QPainter* painter,
                                                   const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                 this->getFlipHorizontally()};
    if (S* held = this->getSettings()) {
        this->m_opacity = Routine(painter, *held, frame, held->GetDown());
        zm_switches_items::StoreShownWhenDiffers(*held, frame.rect);
        return;
    }
    // Built once: a default settings object costs a link GUID per field.
    static const S defaults;
    this->m_opacity = Routine(painter, defaults, frame, false);
}

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&)>
void ZMEditorIndicatorGraphicsItem<S, Routine>::paint(QPainter* painter,
                                                      const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                 this->getFlipHorizontally()};
    if (S* held = this->getSettings()) {
        this->m_opacity = Routine(painter, *held, frame);
        zm_switches_items::StoreShownWhenDiffers(*held, frame.rect);
        return;
    }
    static const S defaults;
    this->m_opacity = Routine(painter, defaults, frame);
}

void ZMSliderGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                                 QWidget* widget)
{
    ZMEditorIndicatorGraphicsItem::paint(painter, option, widget);
    const ZMProgressBarSettings_Slider* held = getSettings();
    if (!held || !held->OnlyShows()) {
        m_sReachWarning.clear();
        return;
    }
    m_sReachWarning = QCoreApplication::translate("ZMSliderGraphicsItem",
                                                  "The slider \"%1\" %2 Select the slider and %3")
                          .arg(getHolder()->GetName(), held->OnlyShowsReason(),
                               ZMProgressBarSettings_Slider::OnlyShowsRemedy());
    // A warning sign: an amber triangle with a dark "!", whatever the slider's own opacity.
    const QRectF r = ReachMarkRect();
    const QColor ink(90, 60, 0);
    QPainterPath triangle;
    triangle.moveTo(r.center().x(), r.top());
    triangle.lineTo(r.bottomRight());
    triangle.lineTo(r.bottomLeft());
    triangle.closeSubpath();
    painter->save();
    painter->setOpacity(1.0);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ink, 1.0));
    painter->setBrush(QColor(255, 190, 0));
    painter->drawPath(triangle);
    const double stroke = qMax(1.5, r.width() / 8);
    painter->setPen(QPen(ink, stroke, Qt::SolidLine, Qt::RoundCap));
    const double x = r.center().x();
    painter->drawLine(QPointF(x, r.top() + r.height() * 0.38),
                      QPointF(x, r.top() + r.height() * 0.66));
    painter->drawPoint(QPointF(x, r.top() + r.height() * 0.82));
    painter->restore();
}

QRectF ZMSliderGraphicsItem::ReachMarkRect() const
{
    const QRectF r = boundingRect().normalized();
    const double shorter = qMin(r.width(), r.height());
    const double side = qBound(8.0, shorter / 3, 16.0);
    // The grab dots reach 10 into the corners.
    const double inset = shorter >= side + 20 ? 10 : 0;
    return QRectF(r.right() - inset - side, r.top() + inset, side, side);
}

void ZMSliderGraphicsItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    ZMEditorIndicatorGraphicsItem::hoverEnterEvent(event);
    showReach(*event);
}

void ZMSliderGraphicsItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    ZMEditorIndicatorGraphicsItem::hoverMoveEvent(event);
    showReach(*event);
}

void ZMSliderGraphicsItem::showReach(const QGraphicsSceneHoverEvent& event)
{
    if (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
        return;
    const QString& warning = ReachWarning();
    if (!warning.isEmpty() && ReachMarkRect().contains(event.pos()))
        setToolTip(warning);
    else if (!toolTip().isEmpty())
        setToolTip(QString());
}

template class ZMEditorSwitchGraphicsItem<ZMSwitchesSettings_Switch1,
                                          &zm_switches_paint::PaintSwitch>;
template class ZMEditorSwitchGraphicsItem<ZMSwitchesSettings_CheckBox,
                                          &zm_switches_paint::PaintCheckBox>;
template class ZMEditorSwitchGraphicsItem<ZMSwitchesSettings_RadioButton,
                                          &zm_switches_paint::PaintRadioButton>;
template class ZMEditorIndicatorGraphicsItem<ZMProgressBarSettings,
                                             &zm_progress_paint::PaintProgressBar>;
template class ZMEditorIndicatorGraphicsItem<ZMProgressBarSettings_Slider,
                                             &zm_progress_paint::PaintSlider>;
template class ZMEditorIndicatorGraphicsItem<ZMProgressBarSettings_RoundSlider,
                                             &zm_progress_paint::PaintRoundSlider>;
template class ZMEditorIndicatorGraphicsItem<ZMTimerSettings, &zm_progress_paint::PaintTimer>;

namespace {

ZM_TIMER_KIND(ZM_REGISTER_KIND_ITEM)
ZM_SWITCH_KINDS(ZM_REGISTER_KIND_ITEM)
ZM_PROGRESS_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
