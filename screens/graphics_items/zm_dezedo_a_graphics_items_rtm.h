#pragma once

// The runtime's items of the fire-alarm library: the control panel, the five detectors, the KDRN
// controller and the three annunciators. Each is the clickable item over its settings class and
// draws the symbol of zm_dezedo_a_painting.h (the editor's items draw the same) in the colours its
// device reports through the linked fields of its settings, repainted as the binding writes them
// cycle by cycle; while the project does not run every symbol is neutral, black on white. The
// device's name (the panel's fixed caption) stands in a child label above the item.
//
// A double-click never runs the element's configured double-click events: while the project runs
// it opens the device's command window (ZMKdrnCommandDialog), parented to the widget of the last
// paint; the addressable light annunciator (22) has no commands.
//
// Ownership, thread, errors: as the clickable item template; the label is a child item.

#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_dezedo_a_painting.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"

#include <QPainterPath>

class QGraphicsTextItem;
class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

namespace zm_fire_alarm_rtm {

using zm_fire_alarm_paint::Colours;

// A detector or controller: neutral while not running or not connected (bit 0 of ethernet),
// else GetStateColor of the low 16 bits of value.
Colours DeviceColours(bool running, int ethernet, int value);
// The control panel: background (outline) and figure (fill) from its control lines, ports, power
// and case, the first rule that holds.
Colours PanelColours(bool running, const ZMDezedoSettings& s);
// An annunciator of library id type: an output-driven one shows its controller output's three
// bits of value (output NotifierNumber, 1 to 4); the addressable light annunciator (22) its own
// word, with no regard to the connection.
Colours AnnunciatorColours(bool running, const ZMNotifierDetectorSettings& s, int type);
// A fire zone's colour: grey while not running or not connected, else the first of its state
// word's groups that is set (fire and launch, attention, faults, standby, modes, normal).
QColor ZoneColour(bool running, int ethernet, int value);
// The command window's kind of a KDRN controller element by its name (the catalogue caption of
// its model); empty for any other name.
QString KdrnKind(const QString& elementName);

} // namespace zm_fire_alarm_rtm

template <class S>
class ZMFireAlarmRuntimeGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    using Symbol = void (*)(QPainter*, const QRectF&, const zm_fire_alarm_paint::Colours&);

    ZMFireAlarmRuntimeGraphicsItem(int type, const QString& libraryName, QGraphicsItem* parent,
                                   Symbol symbol);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget* widget) override;

    QGraphicsTextItem* label() const { return m_pLabel; }
    // The widget of the last paint, the command window's parent; null before the first.
    QWidget* paintWidget() const { return m_pPaintWidget; }

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    int m_iType;
    Symbol m_fSymbol;
    QGraphicsTextItem* m_pLabel;
    QWidget* m_pPaintWidget = nullptr;
};

#define ZM_FIRE_ALARM_RTM_ITEM(Name, Settings)                                                     \
    class Name : public ZMFireAlarmRuntimeGraphicsItem<Settings>                                   \
    {                                                                                              \
    public:                                                                                        \
        Name(int type, QString& libraryName, QGraphicsItem* parent = nullptr);                     \
    }

ZM_FIRE_ALARM_RTM_ITEM(ZMDezedoGraphicsItem, ZMDezedoSettings);
ZM_FIRE_ALARM_RTM_ITEM(ZMThermalDetectorGraphicsItem, ZMThermalDetectorSettings);
ZM_FIRE_ALARM_RTM_ITEM(ZMFumeDetectorGraphicsItem, ZMFumeDetectorSettings);
ZM_FIRE_ALARM_RTM_ITEM(ZMManualDetectorGraphicsItem, ZMManualDetectorSettings);
ZM_FIRE_ALARM_RTM_ITEM(ZMRemoteLaunchDetectorGraphicsItem, ZMRemoteLaunchDetectorSettings);
ZM_FIRE_ALARM_RTM_ITEM(ZMCombiGraphicsItem, ZMCombiSettings);
ZM_FIRE_ALARM_RTM_ITEM(ZMKDRNGraphicsItem, ZMKDRNSettings);
ZM_FIRE_ALARM_RTM_ITEM(ZMLightAnnunciatorGraphicsItem, ZMNotifierDetectorSettings);
ZM_FIRE_ALARM_RTM_ITEM(ZMSoundAnnunciatorGraphicsItem, ZMNotifierDetectorSettings);
ZM_FIRE_ALARM_RTM_ITEM(ZMCombiAnnunciatorGraphicsItem, ZMNotifierDetectorSettings);

#undef ZM_FIRE_ALARM_RTM_ITEM

// The fire zone (21): its stored outline (points in percent of the item's rectangle, mirrored
// with the item's flip flags) filled in the zone's colour as a flat figure, with the zone's name
// from the centre. A gradient runs from the zone's colour (in place of the filling colour the
// editor draws) to the light colour, so the state shows whatever the gradient. Presses and releases
// are the item's only inside the drawn outline, unless the element's events have links.
class ZMZoneGraphicsItem : public ZMScreenClickableGraphicsRectItem<ZMZoneSettings>
{
public:
    ZMZoneGraphicsItem(int type, QString& libraryName, QGraphicsItem* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget* widget) override;

    QGraphicsTextItem* label() const { return m_pLabel; }
    // The outline of the last paint, in item coordinates; empty before the first.
    const QPainterPath& outline() const { return m_Outline; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QPainterPath m_Outline;
    QGraphicsTextItem* m_pLabel;
    QWidget* m_pPaintWidget = nullptr;
};
