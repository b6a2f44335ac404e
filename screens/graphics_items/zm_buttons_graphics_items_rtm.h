#pragma once

// The runtime's items of the push button (300), the button with images (301), the button with
// SVG images (302) and the customizable buttons (303, 304 with SVG pictures). Each is the clickable
// item over its settings class and paints through its element's routine of zm_buttons_painting.h
// (the editor's items call the same routines).
//
// Behaviour under the operator's left button (nothing while the button is disabled or invisible):
// - a plain button is drawn pressed from press to release and raises "Switch On" at the press
//   and "Switch Off" at the release;
// - a two-state button changes its state at each press and raises the switch event of its new
//   state; it starts pressed when it is down on start;
// - a two-state button of a group (group number not 0) stays pressed when pressed again, and
//   going down it releases every other pressed button of the same group on its screen, each
//   raising "Switch Off".
// Whatever the button does to the process goes through its element's events, whose actions run
// through the runtime's rights-checking command paths; the item writes no variable itself. The
// linked "Button pressed" value sets the pressed state whenever the binding changes it, and a stop
// of the cycle releases every button (SetDefaultButtonsPressState).
//
// Ownership, thread, errors: as the clickable item template.

#include "screens/base/izm_button_graphics_item.h"
#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_buttons_painting.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

// What a button of a group offers the others on its screen.
class ZMRuntimeGroupedButton
{
public:
    // The group number of the last paint or press; 0 for none.
    virtual int buttonGroup() const = 0;
    // Releases a pressed two-state button of the group, raising "Switch Off".
    virtual void releaseFromGroup() = 0;

protected:
    ~ZMRuntimeGroupedButton() = default;
};

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&,
                                     const zm_buttons_paint::ButtonState&)>
class ZMRuntimeButtonGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>,
                                    public IZMButtonGraphicsItem,
                                    public ZMRuntimeGroupedButton
{
public:
    ZMRuntimeButtonGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void SetDefaultButtonsPressState() override;
    int buttonGroup() const override { return m_iGroup; }
    void releaseFromGroup() override;

    bool isDown() const { return m_state.down; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    struct Behaviour
    {
        bool twoState = false;
        bool disabled = true;
        int group = 0;
    };
    // Reads the settings under their lock; starts the button on its first call with a holder.
    Behaviour behaviour();
    void adopt(const S& s);
    void releaseGroupOthers();
    void setDown(bool down, Qt::MouseButton button);

    zm_buttons_paint::ButtonState m_state;
    bool m_bStarted = false;
    bool m_bLinkedDown = false;
    bool m_bPressing = false;
    int m_iGroup = 0;
};

#define ZM_RUNTIME_BUTTON_ITEM(Name, Settings, Routine)                                            \
    class Name : public ZMRuntimeButtonGraphicsItem<Settings, &zm_buttons_paint::Routine>          \
    {                                                                                              \
    public:                                                                                        \
        using ZMRuntimeButtonGraphicsItem::ZMRuntimeButtonGraphicsItem;                            \
    }

ZM_RUNTIME_BUTTON_ITEM(ZMPushButtonGraphicsItem, ZMPushButtonSettings, PaintPushButton);
ZM_RUNTIME_BUTTON_ITEM(ZMImagesButtonGraphicsItem, ZMImagesButtonSettings, PaintImagesButton);
ZM_RUNTIME_BUTTON_ITEM(ZMSVGsButtonGraphicsItem, ZMSVGsButtonSettings, PaintSvgsButton);
ZM_RUNTIME_BUTTON_ITEM(ZMCustomizableButtonGraphicsItem, ZMPushButtonSettings_CustomizableButton,
                       PaintCustomizableButton);
ZM_RUNTIME_BUTTON_ITEM(ZMCustomizableButtonSVGGraphicsItem,
                       ZMPushButtonSettings_CustomizableButton_SVG, PaintCustomizableSvgButton);

#undef ZM_RUNTIME_BUTTON_ITEM
