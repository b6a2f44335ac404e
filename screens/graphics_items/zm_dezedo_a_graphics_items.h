#pragma once

// The editor's items of the fire-alarm library: the control panel, the detectors, the KDRN
// controller, the annunciators, the console and the family's customizable button. Each device is
// the drop-target item over its settings class and draws its fixed symbol through the routine of
// zm_dezedo_a_painting.h, which the runtime's item of the same element calls too, with the
// device's name in a child label above it (the control panel shows "ППКПУ"; the console shows
// no label). The label is not faded with the symbol, so a hidden device keeps its name on the
// screen being edited. An item whose operator's commands or clicks cannot take effect carries the
// warning sign of zm_reach_mark.h.
//
// Ownership, thread, errors: as the item bases (zm_screen_base_graphics_rect_item.h); the label
// is a child item and goes with its item.

#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/graphics_items/zm_buttons_painting.h"
#include "screens/graphics_items/zm_reach_mark.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"

#include <QRectF>

class QGraphicsTextItem;
class QPainter;
class QSizeF;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S>
class ZMFireAlarmGraphicsItem : public ZMReachMarked<ZMScreenDropsGraphicsRectItem<S>>
{
public:
    using Symbol = void (*)(QPainter*, const S&, const QRectF&);

    // A device of the library id type at its row's default size, with its name label.
    ZMFireAlarmGraphicsItem(int type, const QString& libraryName, QGraphicsItem* parent,
                            Symbol symbol);
    // An item of a default size of its own, labelled or not: the console, which no id places.
    ZMFireAlarmGraphicsItem(int type, const QString& libraryName, QGraphicsItem* parent,
                            const QSizeF& size, Symbol symbol, bool labelled);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // The device-name label; null for the console.
    QGraphicsTextItem* label() const { return m_pLabel; }

private:
    Symbol m_fSymbol;
    QGraphicsTextItem* m_pLabel = nullptr;
};

#define ZM_FIRE_ALARM_ITEM(Name, Settings)                                                         \
    class Name : public ZMFireAlarmGraphicsItem<Settings>                                          \
    {                                                                                              \
    public:                                                                                        \
        Name(int type, QString& libraryName, QGraphicsItem* parent = nullptr);                     \
    }

ZM_FIRE_ALARM_ITEM(ZMDezedoGraphicsItem, ZMDezedoSettings);
ZM_FIRE_ALARM_ITEM(ZMThermalDetectorGraphicsItem, ZMThermalDetectorSettings);
ZM_FIRE_ALARM_ITEM(ZMFumeDetectorGraphicsItem, ZMFumeDetectorSettings);
ZM_FIRE_ALARM_ITEM(ZMManualDetectorGraphicsItem, ZMManualDetectorSettings);
ZM_FIRE_ALARM_ITEM(ZMRemoteLaunchDetectorGraphicsItem, ZMRemoteLaunchDetectorSettings);
ZM_FIRE_ALARM_ITEM(ZMCombiGraphicsItem, ZMCombiSettings);
ZM_FIRE_ALARM_ITEM(ZMKDRNGraphicsItem, ZMKDRNSettings);
ZM_FIRE_ALARM_ITEM(ZMLightAnnunciatorGraphicsItem, ZMNotifierDetectorSettings);
ZM_FIRE_ALARM_ITEM(ZMSoundAnnunciatorGraphicsItem, ZMNotifierDetectorSettings);
ZM_FIRE_ALARM_ITEM(ZMCombiAnnunciatorGraphicsItem, ZMNotifierDetectorSettings);
// No library id makes the console; it is built directly.
ZM_FIRE_ALARM_ITEM(ZMConsoleGraphicsItem, ZMConsoleSettings);

#undef ZM_FIRE_ALARM_ITEM

// The family's customizable button (23): the customizable button's drawing.
class ZMCustomizableButtonGraphicsItemDezedo
    : public ZMReachMarked<
          ZMScreenDropsGraphicsRectItem<ZMPushButtonSettings_CustomizableButtonDezedo>>
{
public:
    ZMCustomizableButtonGraphicsItemDezedo(int type, QString& libraryName,
                                           QGraphicsItem* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
};
