/*
 * Paints the fire-alarm symbols and the customizable button. A class template does the common
 * work: it takes the settings the item holds, or defaults, applies their opacity, calls the
 * drawing function given at construction, places the label and finally draws the reach mark. The
 * concrete items differ only in settings type, drawing function, size and whether they have a
 * label. The button has its own paint with the same fallback to defaults.
 */
#include "screens/graphics_items/zm_dezedo_a_graphics_items.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_dezedo_a_painting.h"

#include <QGraphicsTextItem>
#include <QPainter>

namespace paint = zm_fire_alarm_paint;

namespace {

// The symbols that ignore the settings.
template <class S, void (*Draw)(QPainter*, const QRectF&, const paint::Colours&)>
void fixed(QPainter* painter, const S&, const QRectF& r)
{
    // Draw is a template argument, so each instantiation is an ordinary function with the
    // signature the item expects of its Symbol, and its address can be passed to the constructor.
    Draw(painter, r, paint::kNormalColours);
}

// Unlike the fixed symbols, this one depends on the settings: the current Value() goes into the
// drawing.
void console(QPainter* painter, const ZMConsoleSettings& s, const QRectF& r)
{
    paint::DrawConsole(painter, r, s.Value());
}

// Overload resolution prefers this to the template below, so the panel shows its fixed caption
// instead of a device name.
QString labelText(const ZMDezedoSettings&)
{
    return paint::PanelCaption();
}

template <class S> QString labelText(const S& s)
{
    return s.NameDevice();
}

// The console is built without a label, so paint does not get here for it. The call must still
// compile for ZMConsoleSettings, and without this overload it would bind to the template and need
// NameDevice().
QString labelText(const ZMConsoleSettings&)
{
    return QString();
}

} // namespace

template <class S>
ZMFireAlarmGraphicsItem<S>::ZMFireAlarmGraphicsItem(int type, const QString& libraryName,
                                                    QGraphicsItem* parent, Symbol symbol)
    : ZMFireAlarmGraphicsItem(type, libraryName, parent,
                              ZMScreenElementTypeIds::DefaultSize(type, libraryName), symbol, true)
{
}

// The label is a child item, so this item deletes it; with labelled false the pointer stays null
// and paint skips it.
template <class S>
ZMFireAlarmGraphicsItem<S>::ZMFireAlarmGraphicsItem(int type, const QString& libraryName,
                                                    QGraphicsItem* parent, const QSizeF& size,
                                                    Symbol symbol, bool labelled)
    : ZMReachMarked<ZMScreenDropsGraphicsRectItem<S>>(nullptr, type, size.width(), size.height(),
                                                      parent, libraryName),
      m_fSymbol(symbol), m_pLabel(labelled ? new QGraphicsTextItem(this) : nullptr)
{
    // The first construction of S fills its attribute registry, which the drops and link menus
    // read.
    S registers;
    (void)registers;
}

template <class S>
void ZMFireAlarmGraphicsItem<S>::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // One shared instance per settings type, built at the first paint and used by items that hold
    // no settings.
    static const S defaults;
    const S* held = this->getSettings();
    const S& s = held ? *held : defaults;
    // Keeps the antialiasing and opacity set below away from the reach mark, which is painted
    // after the restore.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    this->m_opacity = paint::Opacity(s.Transparency(), s.Visibility());
    painter->setOpacity(this->m_opacity);
    // A rectangle with a negative extent is turned round first: x 40, width -40 becomes x 0, width
    // 40.
    m_fSymbol(painter, s, this->boundingRect().normalized());
    // Repeated on each paint, so a changed name or size reaches the label. The scene paints this
    // child itself, so the painter's opacity does not apply to it.
    if (m_pLabel)
        paint::PlaceLabel(m_pLabel, labelText(s), this->boundingRect().normalized());
    painter->restore();
    this->PaintReachMark(painter, held ? this->getHolder() : nullptr, this->boundingRect());
}

// For example, Draw = DrawThermal passes &fixed<ZMThermalDetectorSettings, &paint::DrawThermal> to
// the shorter base constructor, which adds the default size and a label.
#define ZM_FIRE_ALARM_ITEM_DEFINITION(Name, Settings, Draw)                                        \
    Name::Name(int type, QString& libraryName, QGraphicsItem* parent)                              \
        : ZMFireAlarmGraphicsItem<Settings>(type, libraryName, parent,                             \
                                            &fixed<Settings, &paint::Draw>)                        \
    {                                                                                              \
    }

ZM_FIRE_ALARM_ITEM_DEFINITION(ZMDezedoGraphicsItem, ZMDezedoSettings, DrawPanel)
ZM_FIRE_ALARM_ITEM_DEFINITION(ZMThermalDetectorGraphicsItem, ZMThermalDetectorSettings, DrawThermal)
ZM_FIRE_ALARM_ITEM_DEFINITION(ZMFumeDetectorGraphicsItem, ZMFumeDetectorSettings, DrawSmoke)
ZM_FIRE_ALARM_ITEM_DEFINITION(ZMManualDetectorGraphicsItem, ZMManualDetectorSettings, DrawCallPoint)
ZM_FIRE_ALARM_ITEM_DEFINITION(ZMRemoteLaunchDetectorGraphicsItem, ZMRemoteLaunchDetectorSettings,
                              DrawCallPoint)
ZM_FIRE_ALARM_ITEM_DEFINITION(ZMCombiGraphicsItem, ZMCombiSettings, DrawCombi)
ZM_FIRE_ALARM_ITEM_DEFINITION(ZMKDRNGraphicsItem, ZMKDRNSettings, DrawKdrn)
ZM_FIRE_ALARM_ITEM_DEFINITION(ZMLightAnnunciatorGraphicsItem, ZMNotifierDetectorSettings,
                              DrawLightAnnunciator)
ZM_FIRE_ALARM_ITEM_DEFINITION(ZMSoundAnnunciatorGraphicsItem, ZMNotifierDetectorSettings,
                              DrawSoundAnnunciator)
ZM_FIRE_ALARM_ITEM_DEFINITION(ZMCombiAnnunciatorGraphicsItem, ZMNotifierDetectorSettings,
                              DrawCombiAnnunciator)

#undef ZM_FIRE_ALARM_ITEM_DEFINITION

ZMConsoleGraphicsItem::ZMConsoleGraphicsItem(int type, QString& libraryName, QGraphicsItem* parent)
    : ZMFireAlarmGraphicsItem<ZMConsoleSettings>(type, libraryName, parent, QSizeF(50, 30),
                                                 &console, false)
{
}

ZMCustomizableButtonGraphicsItemDezedo::ZMCustomizableButtonGraphicsItemDezedo(
    int type, QString& libraryName, QGraphicsItem* parent)
    : ZMReachMarked(nullptr, type, parent, libraryName)
{
}

void ZMCustomizableButtonGraphicsItemDezedo::paint(QPainter* painter,
                                                   const QStyleOptionGraphicsItem*, QWidget*)
{
    using S = ZMPushButtonSettings_CustomizableButtonDezedo;
    static const S defaults;
    const S* held = getSettings();
    const S& s = held ? *held : defaults;
    // The editor shows a two-state button that starts down pressed.
    const zm_buttons_paint::ButtonState state{s.TwoState() && s.DownOnStart()};
    // The rectangle goes in as it is, not normalized, with the flips given separately.
    const ZMItemPaintFrame frame{boundingRect(), getFlipVertically(), getFlipHorizontally()};
    // The painting function works out the opacity itself and returns it, so m_opacity is known
    // only after the drawing.
    m_opacity = zm_buttons_paint::PaintCustomizableButtonDezedo(painter, s, frame, state);
    PaintReachMark(painter, held ? getHolder() : nullptr, boundingRect());
}

// The template's member bodies are defined in this source file, so other translation units link
// against these instantiations. A new settings type needs its own line here; the three
// annunciators share one.
template class ZMFireAlarmGraphicsItem<ZMDezedoSettings>;
template class ZMFireAlarmGraphicsItem<ZMThermalDetectorSettings>;
template class ZMFireAlarmGraphicsItem<ZMFumeDetectorSettings>;
template class ZMFireAlarmGraphicsItem<ZMManualDetectorSettings>;
template class ZMFireAlarmGraphicsItem<ZMRemoteLaunchDetectorSettings>;
template class ZMFireAlarmGraphicsItem<ZMCombiSettings>;
template class ZMFireAlarmGraphicsItem<ZMKDRNSettings>;
template class ZMFireAlarmGraphicsItem<ZMNotifierDetectorSettings>;
template class ZMFireAlarmGraphicsItem<ZMConsoleSettings>;

namespace {

ZM_FIRE_ALARM_DEVICE_KINDS(ZM_REGISTER_LIBRARY_KIND_ITEM)
ZM_FIRE_ALARM_BUTTON_KIND(ZM_REGISTER_LIBRARY_KIND_ITEM)

} // namespace
