#pragma once

// The runtime's items of the push button (300), the button with images (301), the button with
// SVG images (302) and the customizable buttons (303, 304 with SVG pictures). Each is the clickable
// item over its settings class and paints through its element's routine of zm_buttons_painting.h
// (the editor's items call the same routines).
//
// Behaviour under the operator's mouse, only inside the button's hit area (HitArea of
// zm_buttons_painting.h; a press beside it goes to the items beneath) and never while the button
// is disabled or not drawn. The button that works it is the one each event names ("Right Button"
// of "Pressing the Mouse" for going down, of "Releasing the Mouse" for coming up; the left one
// without it):
// - a plain button is drawn pressed from press to release, running "Pressing the Mouse" at the
//   press and "Releasing the Mouse" at the release;
// - a two-state button does nothing at the press and changes at the release over it: going down
//   it runs only "Pressing the Mouse", coming up only "Releasing the Mouse"; it starts pressed
//   when it is down on start;
// - a two-state button of a group (group number not 0) stays down when clicked again and runs
//   "Pressing the Mouse" again; going down it releases the other pressed buttons of its own class
//   and group on its screen, which run nothing.
// Whatever the button does to the process goes through its element's events, whose actions run
// through the runtime's rights-checking command paths; the item writes no variable itself. A
// click whose values cannot take effect (the user may not operate the screen, a value the cycle
// overwrites: ZMScreenRuntimeItemServices::OperatorMayChange asks before anything changes)
// changes nothing and runs nothing; the check tells the operator why. A button that only shows
// (its "Button pressed" linked, and no action of its click acts on anything) takes no press and
// says so in its tool tip, at once at the press. A button whose "Button
// pressed" is linked shows its variable, always: its click shows nothing of its own (what it
// writes may land in a register other than the one the variable reads), and a click asks for the
// way the button is shown to go. An unlinked one's "Button pressed" value sets the pressed state
// whenever it changes, but a value stored with no link is never read: the press state is the
// button's own, and it starts down only when it is two-state and down on start. A linked one
// shows its value again when it is current after it was not (a press meanwhile may never have
// reached the device). A two-state button keeps to its own write as ZMOwnWrites says: while
// it is on its way the linked value redraws nothing and the next click goes on from the state
// last asked for; once the device refused it, the button shows the linked value (an unlinked one
// goes back to the state before the click). A latched button of a group clicked again releases
// the others of its group as well. Tracking the mouse lights a button under the pointer only
// while the project runs and the button is not disabled. A stop of the
// cycle (SetDefaultButtonsPressState) releases the push and SVG buttons; the buttons with images
// and the customizable ones take their start state (down when two-state and down on start).
//
// Ownership, thread, errors: as the clickable item template.

#include "screens/base/izm_button_graphics_item.h"
#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_buttons_painting.h"
#include "screens/graphics_items/zm_own_writes_rtm.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&,
                                     const zm_buttons_paint::ButtonState&)>
class ZMRuntimeButtonGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>,
                                    public IZMButtonGraphicsItem
{
public:
    ZMRuntimeButtonGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void SetDefaultButtonsPressState() override;
    // The group number of the last paint or press; 0 for none.
    int buttonGroup() const { return m_iGroup; }
    // Brings a pressed button of a group up; it runs nothing.
    void releaseFromGroup();

    bool isDown() const { return m_state.down; }
    // Whether the button shows the look of the pointer over it.
    bool isLit() const { return m_state.hovered; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    struct Behaviour
    {
        bool twoState = false;
        bool bound = false;     // "Button pressed" takes a link
        bool onlyShows = false; // bound, and its click acts on nothing (zm_operated::OnlyShows)
        bool disabled = true;
        int group = 0;
        bool from = false; // the state the next click goes on from
        QRectF hitArea;
        // Whether the button fits "Pressing the Mouse" and "Releasing the Mouse".
        bool pressFits = false;
        bool releaseFits = false;
        // What "Pressing the Mouse" and "Releasing the Mouse" act on (zm_events::OperatedTargets).
        QList<long> pressTargets;
        QList<long> releaseTargets;
    };
    // Reads the settings under their lock; starts the button on its first call with a holder.
    Behaviour behaviour(Qt::MouseButton button);
    // own: where the button's own write is (ZMOwnWrites::Now).
    void adopt(const S& s, ZMOwnWrites::Look own);
    // Whether the operator's press at the item's point pos with button may work the button.
    bool takesPress(const Behaviour& b, QPointF pos) const;
    // A two-state button's next state: a latched button of a group stays down.
    static bool goesDown(const Behaviour& b) { return !b.from || b.group != 0; }
    void toggle(QGraphicsSceneMouseEvent* event, const Behaviour& b);
    void releaseGroupOthers();
    // Whether the pointer over the button lights it: it tracks the mouse, is not disabled and
    // the project runs.
    bool tracksPointer();

    zm_buttons_paint::ButtonState m_state;
    bool m_bStarted = false;
    bool m_bLinkedDown = false;
    bool m_bLinkedCurrent = true; // the item's values were current at the last look
    bool m_bAskedDown = false;    // the way the last click asked a bound button to go
    bool m_bBeforeClick = false;  // the state shown before the last click of a two-state button
    // A plain button held down, a two-state button's press waiting for its release, a two-state
    // button running its way down (a release asked for by those actions changes nothing).
    bool m_bPressing = false;
    bool m_bLatching = false;
    bool m_bToggling = false;
    Qt::MouseButton m_eHeld = Qt::NoButton;
    int m_iGroup = 0;
    ZMOwnWrites m_OwnWrites; // what the last change passed values to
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
