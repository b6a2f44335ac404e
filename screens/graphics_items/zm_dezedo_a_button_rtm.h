#pragma once

// The runtime's item of the fire-alarm family's customizable button (library id 23),
// drawn by the customizable button's routine in the look of its state (disabled, pressed, under
// the pointer with hover tracking on, released).
//
// Input on the button's face while the project runs, with the mouse button its trigger's "Right
// Button" parameter selects (the left one by default), nothing while the button is disabled:
// - a momentary button goes down on the press and runs the element's press actions, and goes up
//   on the release of that mouse button, on its face or beside it, and runs its release actions;
//   its pressed state is also kept in the settings' down flag, which the FBD programs read for the
//   family's button blocks; a press while nothing of it is drawn goes to the items beneath and
//   holds nothing down;
// - a latching (two-state) button changes state on each release and runs the press actions when
//   it latches down, the release actions when it comes up; a latching button of a group (group
//   number not 0) always ends down and releases the other latched buttons of its group on the
//   screen. A release that an action asks for while the button latches runs the release actions
//   only, so a latching button never toggles itself again.
// Anything else goes to the element's events as a release. A press or a latching click whose
// actions' values cannot take effect (ZMScreenRuntimeItemServices::OperatorMayChange, asked
// first, tells why) changes nothing: the button stays as it was, for the programs too.
//
// Ownership, thread, errors: as the clickable item template; the settings' down flag is written
// under the settings' lock, so the worker thread reads the old or the new state.

#include "screens/base/izm_button_graphics_item.h"
#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"

#include <initializer_list>

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

class ZMCustomizableButtonGraphicsItemDezedo
    : public ZMScreenClickableGraphicsRectItem<ZMPushButtonSettings_CustomizableButtonDezedo>,
      public IZMButtonGraphicsItem
{
public:
    using Base = ZMScreenClickableGraphicsRectItem<ZMPushButtonSettings_CustomizableButtonDezedo>;

    ZMCustomizableButtonGraphicsItemDezedo(int type, QString& libraryName,
                                           QGraphicsItem* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // The settings' two-state choice; false without a holder.
    bool IsTwoState();
    bool IsDown() const { return m_bDown; }
    bool IsHovered() const { return m_bHovered; }
    // Up and repainted when down and of that group.
    void GroupSetUp(int group);
    // While this button is down: every other latched button of the screen's scene of the group
    // comes up.
    void UpdateGroup(int group);
    // A stop of the project: a latching down-on-start button down again, every other button up;
    // the settings' down flag follows.
    void SetDefaultButtonsPressState() override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    struct Behaviour
    {
        bool held = false;
        bool twoState = false;
        bool downOnStart = false;
        bool disabled = false;
        bool trackMouse = false;
        int group = 0;
    };
    Behaviour behaviour();
    // Whether the trigger's "Right Button" parameter selects this mouse button.
    bool requiredButton(ZMEventID trigger, Qt::MouseButton button);
    bool onFace(QGraphicsSceneMouseEvent* event) const;
    // Whether the values of the trigger's actions may take effect; a refusal is told.
    bool mayChange(std::initializer_list<ZMEventID> triggers);
    void setDown(bool down, bool intoSettings);

    bool m_bDown = false;
    bool m_bHovered = false;
    bool m_bInitialised = false;
    bool m_bLatching = false;
    // The mouse button that holds a momentary button down; Qt::NoButton while none does.
    Qt::MouseButton m_eHeld = Qt::NoButton;
    // The press of m_eHeld was refused: its release runs nothing.
    bool m_bRefused = false;
    QRectF m_Face;
};

// The FBD programs' view of the family's elements: the pressed state of a customizable button's
// element (-1 for any other element) and the state word stored into an annunciator's element
// (false for any other element). Installed for the program elements while the runtime's screen
// library is loaded.
namespace zm_fire_alarm_rtm {

int ButtonState(ZMCoreBaseElement* element);
bool StoreNotifierState(ZMCoreBaseElement* element, int value);

} // namespace zm_fire_alarm_rtm
