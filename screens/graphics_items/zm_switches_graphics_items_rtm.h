#pragma once

// The runtime's items of the toggle switch (2901), check box (2903), radio button (2904), progress
// bar (2905), slider (2906), round slider (2907) and timer (600), under the editor items' names.
// Each is the clickable item over its settings class and paints through its element's routine
// (zm_switches_painting.h, zm_progressbar_painting.h), as the editor's item does.
//
// Switches (ZMRuntimeSwitchGraphicsItem): the item keeps the state it shows. Its first paint with
// a holder takes "switch_on_at_start" or else "down"; the first paint of a run announces the
// state ("Switch On"/"Switch Off" without a button), writes it into "down" and holds it for
// 100 ms (a state taken from a "down" that is not current waits, shown marked, for the first
// paint that shows it current; the operator's switching meanwhile takes its place); afterwards
// every paint shows "down", so a variable bound to it drives the item, except while the item's own
// last switch is still on its way to the device (ZMOwnWrites). While the project runs (the start
// announced first when an input comes before the run's first paint), the operator's release of the
// wanted button (the right one when the "Releasing the Mouse" event says so) on the hit area (the
// whole switch; the indicator of the check box and radio button) switches it, unless it is
// prohibited: outside a group the state inverts; in a group (number not 0) it goes on and switches
// the other members of its group and class on the screen off; an item already on stays on. The new
// state is written into "down" and raised as "Switch On"/"Switch Off" with the button. A switching
// whose values cannot take effect (ZMScreenRuntimeItemServices::OperatorMayChange, asked first)
// leaves the item as it is and runs nothing; the check tells the operator why. So does a switch
// that only shows its state (zm_operated::OnlyShows: "down" linked, and no action under "Switch
// On" or "Switch Off" passing it on), which says so in its tool tip, at once at the click. A stop
// (SetDefaultButtonsPressState) takes "switch_on_at_start" again.
//
// The slider (ZMRuntimeSliderGraphicsItem): while the project runs, the operator presses and drags
// the handle with either button; each whole value the pointer reaches is written into the current
// value (value type 0) or the percent, and raised as "Change Position" with the button, once for
// as long as the pointer stays on it during a press (a value the binding writes back meanwhile,
// as after a refused change, does not make it the operator's change again). The first
// paint of a run that shows the value current raises it once for each button (none while it is
// not, nor after the operator moved the slider first). While the value the operator set last is
// still on its way to the device (ZMOwnWrites), a value the binding brings back was read before
// the device took it: the slider keeps showing the operator's value, during the drag and after
// the release, and shows the binding's again once the write was taken and read back, or at once
// when the device refused it (then what the device holds). A slider that only shows
// (ZMProgressBarSettings_Slider::OnlyShows: a linked value and no "Change Position" action that
// names an element) cannot be operated and says so: its track is washed grey, the pointer over it
// learns why from the tooltip, and a press moves nothing and shows that tooltip at once. The
// round slider only shows where the pointer puts it (below).
//
// The items act on the process only through their element's events, whose actions run through
// the runtime's command paths (pass value, change position); no item writes a variable itself.
// The operator's switching, the group members it switches off and every drag are raised as the
// operator's (with the item's element as origin), so the command paths can refuse a user who
// may not operate the screen; the state announced at the start or reset at the stop is not. The
// values of one slider press are one gesture, refused and told once.
//
// Timer: raises "Timeout" every interval while the project runs and "start" is set; an interval of
// 0 or less raises nothing (it would fire without pause), and says so on standard error once for
// each such interval it is started with. A "start" or "interval" bound to a value
// that is not current (not read yet, or its source lost) starts nothing and stops a running
// period: the stored value, or the last one read, would run the actions as if it were current.
// The period follows the values once they are current; a timer bound to nothing times on its
// stored start. It draws nothing at run time and wakes only for its own periods and for what can
// change them: the run's start and stop stages, the binding's repaint request when it wrote
// "interval" or "start" (the only writer of the two during a run) and a change of their trust.
// An item made during a run looks at its settings as soon as its element is given.
//
// Ownership, thread, errors: as the clickable item template.

#include "screens/base/izm_button_graphics_item.h"
#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_own_writes_rtm.h"
#include "screens/graphics_items/zm_progressbar_painting.h"
#include "screens/graphics_items/zm_switches_painting.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "screens/graphics_items_settings/zm_timer_settings.h"

#include <QTimer>

#include <optional>

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&, bool)>
class ZMRuntimeSwitchGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>,
                                    public IZMButtonGraphicsItem
{
public:
    ZMRuntimeSwitchGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void SetDefaultButtonsPressState() override;

    bool IsDown() const { return m_bDown; }
    // Switches this item off when it is on and belongs to group; origin is the element of the
    // member the operator switched on (null when the operator did not).
    void GroupSetUp(int group, ZMCoreBaseElement* origin = nullptr);
    // What GroupSetUp(group) would act on (values passed, programs called); empty when it would
    // not switch this off.
    QList<long> GroupSetUpTargets(int group);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;

private:
    // Settles the state before a paint; true when it is to be written into "down". older: the
    // bound "down" may be older than the item's own write (ZMOwnWrites::Now).
    bool settle(const S& s, bool running, bool& announce, bool older);
    ZMItemPaintFrame frame();
    bool onHitArea(const S& s, QPointF point);
    // The run's start announced now when no paint of the run came before the operator's input:
    // the state shown before the input, never the input's.
    void raiseStart(ZMScreenSettingsGraphicsItemElement<S>* element);
    void writeDown();
    void updateGroup(int group);
    // The members of group on the scene that are on, but this one.
    QList<QPointer<QObject>> othersOn() const;
    // Raises "Switch On" or "Switch Off" as SwitchEvent does, with origin, and remembers what its
    // actions pass values to.
    void raiseOwn(Qt::MouseButton button, bool on, ZMCoreBaseElement* origin);

    bool m_bDown = false;
    bool m_bInitialized = false;
    bool m_bStartRaised = false;
    // The run's start announcement waits for "down" to be current.
    bool m_bStartWaits = false;
    bool m_bHolding = false;
    bool m_bStartDown = false;
    ZMOwnWrites m_OwnWrites; // what the last switch passed values to
};

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&, int shown),
          int (*ValueAtPoint)(const S&, const QRectF&, QPointF)>
class ZMRuntimeSliderGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    ZMRuntimeSliderGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Whether the last paint found the slider one that only shows.
    bool OnlyShows() const { return m_bOnlyShows; }
    // The value (or percent) the last paint showed.
    int ShownValue() const { return m_iShown; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;

private:
    // The value at point written into the settings and raised with button, when it changed.
    void moveTo(QPointF point, Qt::MouseButton button);
    bool onlyShows();
    // Whether the operator's last value is still on its way, so that it is shown in place of
    // the binding's. It reads the element registry: never under the settings lock.
    bool ownValueHeld();
    // The value, or the percent, by the value type.
    static int settingsValue(const S& s);

    Qt::MouseButton m_eDragging = Qt::NoButton;
    // The present press set a value or has been dragged: its release sets the value there too.
    bool m_bPointed = false;
    bool m_bStartRaised = false;
    // The value the present press raised last (m_bRaised: it raised one), and the press as
    // the operator's gesture.
    bool m_bRaised = false;
    int m_iRaised = 0;
    Zm::uint64_t m_iGesture = 0;
    bool m_bOnlyShows = false;
    int m_iShown = 0;
    // What the present press's position passes values to, and the value raised last (m_iRaised)
    // while its writes may still be on their way.
    QList<long> m_lTargets;
    ZMOwnWrites m_OwnWrites;
    bool m_bAsked = false;
};

// The progress bar: painted from its settings, no input of its own.
class ZMProgressBarGraphicsItem : public ZMScreenClickableGraphicsRectItem<ZMProgressBarSettings>
{
public:
    ZMProgressBarGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

class ZMTimerGraphicsItem : public ZMScreenClickableGraphicsRectItem<ZMTimerSettings>
{
public:
    ZMTimerGraphicsItem(int type, QGraphicsItem* parent);
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override { m_dOpacity = 0; }

    // Sets the period timer from the settings: running at their interval while the project runs,
    // "start" is set and both are current, stopped otherwise (and for an interval of 0 or less).
    // A period already running at that interval goes on undisturbed; a new interval starts it
    // again.
    void follow();
    // One period: raises "Timeout", unless the project no longer runs (the period then stops).
    void expire();
    bool periodRunning() const { return m_Period.isActive(); }
    int periodInterval() const { return m_Period.interval(); }
    // Milliseconds to the period's next end: a period started anew counts the whole interval
    // again.
    int periodRemaining() const { return m_Period.remainingTime(); }

protected:
    // Worker thread, the run's start and stop stages: the period follows on the GUI thread.
    void OnThreadStart(ZMMainThread* thread, int count, int index) override;
    void OnThreadStop(ZMMainThread* thread, int count, int index) override;
    // The binding wrote "interval" or "start": the period follows them. The timer shows
    // nothing, so nothing is repainted.
    bool ShownStateChanged() override;
    // "interval" or "start" turned current, or not: the period follows.
    void ValueTrustShown() override;

private:
    QTimer m_Period;
    // The interval of 0 or less told last, so that a binding writing it again says it once.
    std::optional<int> m_ToldInterval;
};

namespace zm_switches_items {
int SliderValue(const ZMProgressBarSettings_Slider& s, const QRectF& rect, QPointF point);
} // namespace zm_switches_items

#define ZM_RUNTIME_SWITCH_ITEM(Name, Settings, Routine)                                            \
    class Name : public ZMRuntimeSwitchGraphicsItem<Settings, &zm_switches_paint::Routine>         \
    {                                                                                              \
    public:                                                                                        \
        using ZMRuntimeSwitchGraphicsItem::ZMRuntimeSwitchGraphicsItem;                            \
    }

ZM_RUNTIME_SWITCH_ITEM(ZMSwitch1GraphicsItem, ZMSwitchesSettings_Switch1, PaintSwitch);
ZM_RUNTIME_SWITCH_ITEM(ZMCheckBoxGraphicsItem, ZMSwitchesSettings_CheckBox, PaintCheckBox);
ZM_RUNTIME_SWITCH_ITEM(ZMRadioButtonGraphicsItem, ZMSwitchesSettings_RadioButton, PaintRadioButton);

#undef ZM_RUNTIME_SWITCH_ITEM

class ZMSliderGraphicsItem : public ZMRuntimeSliderGraphicsItem<ZMProgressBarSettings_Slider,
                                                                &zm_progress_paint::PaintSliderAt,
                                                                &zm_switches_items::SliderValue>
{
public:
    using ZMRuntimeSliderGraphicsItem::ZMRuntimeSliderGraphicsItem;
};

// The round slider: a display control. While the project runs, a press on its half (off the
// handle) or a drag of the handle moves the handle to the pointer's direction and shows the value
// of that place; nothing is written into the settings and no event is raised, at the start or
// ever. While the operator holds it, the handle and the text stay where the pointer put them; once
// the button is let go (or the run ends) they show the settings' value again.
class ZMRoundSliderGraphicsItem
    : public ZMScreenClickableGraphicsRectItem<ZMProgressBarSettings_RoundSlider>
{
public:
    ZMRoundSliderGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem(nullptr, type, parent)
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    bool IsPressed() const { return m_bPressed; }
    const QRectF& HandleRect() const { return m_Shape.handle; }
    const QString& ValueText() const { return m_Shape.text; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // Moves the handle to the pointer's direction when point lies on the half, on the handle
    // (onHandle) or off it.
    void point(QPointF point, bool onHandle);

    // The last paint's geometry; the handle and the text are the pointer's while pressed.
    zm_progress_paint::RoundSliderShape m_Shape;
    int m_iValueType = 0;
    float m_fMinValue = 0;
    float m_fMaxValue = 0;
    bool m_bPressed = false;
};
