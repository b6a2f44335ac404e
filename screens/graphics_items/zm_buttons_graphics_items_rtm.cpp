#include "screens/graphics_items/zm_buttons_graphics_items_rtm.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPointer>

#define ZM_BUTTON_TEMPLATE                                                                         \
    template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&,             \
                                         const zm_buttons_paint::ButtonState&)>
#define ZM_BUTTON ZMRuntimeButtonGraphicsItem<S, Routine>

ZM_BUTTON_TEMPLATE void ZM_BUTTON::adopt(const S& s)
{
    if (!m_bStarted) {
        m_bStarted = true;
        m_bLinkedDown = s.GetDown();
        m_state.down = (s.GetTwoState() && s.GetDownOnStart()) || m_bLinkedDown;
    }
    // The binding's value counts when it changes; between changes the operator's presses do.
    if (s.GetDown() != m_bLinkedDown) {
        m_bLinkedDown = s.GetDown();
        if (!m_bPressing)
            m_state.down = m_bLinkedDown;
    }
    m_iGroup = s.GetTwoState() ? s.GetUpGroup() : 0;
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                         QWidget*)
{
    const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                 this->getFlipHorizontally()};
    const bool held = this->settingsElement() != nullptr;
    this->paintSettings([&](const S& s) {
        if (held)
            adopt(s);
        return Routine(painter, s, frame, m_state);
    });
}

ZM_BUTTON_TEMPLATE typename ZM_BUTTON::Behaviour ZM_BUTTON::behaviour()
{
    Behaviour b;
    auto* element = this->settingsElement();
    if (!element)
        return b;
    const auto lock = element->SettingsReadLock();
    const S& s = element->GetSettings();
    adopt(s);
    b.twoState = s.GetTwoState();
    b.disabled = s.GetDisabled();
    b.group = m_iGroup;
    return b;
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::setDown(bool down, Qt::MouseButton button)
{
    m_state.down = down;
    this->update();
    this->SwitchEvent(button, down);
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::releaseGroupOthers()
{
    QGraphicsScene* scene = this->scene();
    if (!scene || m_iGroup == 0)
        return;
    // Collected first: a released button's actions may close the screen and its items with it.
    QList<QPointer<QObject>> others;
    for (QGraphicsItem* other : scene->items()) {
        auto* grouped = dynamic_cast<ZMRuntimeGroupedButton*>(other);
        if (grouped && grouped != this && grouped->buttonGroup() == m_iGroup)
            others << dynamic_cast<QObject*>(grouped);
    }
    for (const QPointer<QObject>& other : others)
        if (other)
            dynamic_cast<ZMRuntimeGroupedButton*>(other.data())->releaseFromGroup();
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::releaseFromGroup()
{
    if (m_state.down)
        setDown(false, Qt::NoButton);
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::SetDefaultButtonsPressState()
{
    if (!this->settingsElement())
        return;
    m_state.down = false;
    m_bPressing = false;
    this->update();
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    ZMScreenClickableGraphicsRectItem<S>::mousePressEvent(event);
    if (this->invisible() || event->button() != Qt::LeftButton)
        return;
    const Behaviour b = behaviour();
    if (b.disabled)
        return;
    event->accept(); // the release must come back to this button
    if (!b.twoState) {
        m_bPressing = true;
        setDown(true, event->button());
        return;
    }
    if (m_state.down && b.group != 0)
        return;
    if (!m_state.down)
        releaseGroupOthers();
    setDown(!m_state.down, event->button());
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    ZMScreenClickableGraphicsRectItem<S>::mouseReleaseEvent(event);
    if (!m_bPressing || event->button() != Qt::LeftButton)
        return;
    m_bPressing = false;
    setDown(false, event->button());
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    ZMScreenClickableGraphicsRectItem<S>::hoverEnterEvent(event);
    if (!this->invisible()) {
        m_state.hovered = true;
        this->update();
    }
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    ZMScreenClickableGraphicsRectItem<S>::hoverLeaveEvent(event);
    m_state.hovered = false;
    this->update();
}

#undef ZM_BUTTON
#undef ZM_BUTTON_TEMPLATE

template class ZMRuntimeButtonGraphicsItem<ZMPushButtonSettings,
                                           &zm_buttons_paint::PaintPushButton>;
template class ZMRuntimeButtonGraphicsItem<ZMImagesButtonSettings,
                                           &zm_buttons_paint::PaintImagesButton>;
template class ZMRuntimeButtonGraphicsItem<ZMSVGsButtonSettings,
                                           &zm_buttons_paint::PaintSvgsButton>;
template class ZMRuntimeButtonGraphicsItem<ZMPushButtonSettings_CustomizableButton,
                                           &zm_buttons_paint::PaintCustomizableButton>;
template class ZMRuntimeButtonGraphicsItem<ZMPushButtonSettings_CustomizableButton_SVG,
                                           &zm_buttons_paint::PaintCustomizableSvgButton>;

namespace {

ZM_BUTTON_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
