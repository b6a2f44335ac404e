/*
 * Turns the values in an element's settings into colours, paints the item with them and answers a
 * double-click with a command window. A paint hands the settings to the coloursOf overload for
 * their class, which adds the project's running flag and calls a rule in zm_fire_alarm_rtm; the
 * resulting pair goes to the symbol routine given at construction. Zones skip the pair and use
 * ZoneColour for their brush. Each paint also leaves state for the mouse handlers: the widget
 * passed on to the command window and, for a zone, the outline that presses are tested against.
 */
#include "screens/graphics_items/zm_dezedo_a_graphics_items_rtm.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/graphics_items/zm_dezedo_a_command_dialog.h"
#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items_settings/zm_operated_items.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QTransform>

#include <cmath>

#include <array>

namespace paint = zm_fire_alarm_paint;

namespace zm_fire_alarm_rtm {

namespace {

// Each pair is outline first, fill second. The panel uses the outline colour as its whole
// background, so a fault there is a pale yellow figure on dark red.
const Colours kFault{QColor(0x55, 0x00, 0x00), QColor(0xff, 0xff, 0x81)};
const Colours kShort{QColor(0x00, 0x00, 0xff), QColor(0xff, 0x00, 0x00)};
const Colours kAlarm{QColor(0xff, 0xcc, 0x00), QColor(0xff, 0x00, 0x01)};

// Only the low 16 bits of each value take part, so 0x10004 counts as 4.
bool anyEquals(std::initializer_list<int> values, int wanted)
{
    for (int v : values)
        if ((v & 0xFFFF) == wanted)
            return true;
    return false;
}

} // namespace

// Only bit 0 of ethernet counts: 2 still lets the value through, 3 does not. The high half of
// value is dropped, so 0x10041 is looked up as 0x0041 and gives the green pair.
Colours DeviceColours(bool running, int ethernet, int value)
{
    if (!running || (ethernet & 1))
        return paint::kNeutralColours;
    return paint::ColoursOf(paint::GetStateColor(quint16(value & 0xFFFF)));
}

// The first rule that matches returns, so the order of the tests is the priority. With line values
// 1, 4 and 0 the 4 wins and gives kFault; with 1, 0 and 0 the result is kShort even if a power
// value is 0.
Colours PanelColours(bool running, const ZMDezedoSettings& s)
{
    if (!running || (s.Ethernet() & 1))
        return paint::kNeutralColours;
    const std::initializer_list<int> lines{s.LineControlValue1(), s.LineControlValue2(),
                                           s.LineControlValueRIP()};
    if (anyEquals(lines, 4) || anyEquals(lines, 2))
        return kFault;
    if (anyEquals(lines, 1))
        return kShort;
    // A single 0 among the ports and supplies is enough, while the case is tested for 1; hence two
    // calls with different wanted values.
    if (anyEquals({s.StatusValueEthernetPortA(), s.StatusValueEthernetPortB(),
                   s.ValueMainPower220V(), s.ValueBackupPower220V(), s.ValueMainBackupPower220V()},
                  0) ||
        anyEquals({s.ValueOpeningCase()}, 1))
        return kFault;
    return paint::kNormalColours;
}

// Type 22 is decided before the connection and output tests, so neither Ethernet nor
// NotifierNumber affects it. Any other type, including the 0 that paint passes when there is no
// element, goes by the output rule.
Colours AnnunciatorColours(bool running, const ZMNotifierDetectorSettings& s, int type)
{
    if (!running)
        return paint::kNeutralColours;
    const int v = s.Value() & 0xFFFF;
    // An equality, not a bit test: 0x43 keeps the normal colours.
    if (type == 22)
        return v == 0x42 ? kAlarm : paint::kNormalColours;
    const int n = s.NotifierNumber() & 0xFFFF;
    // The range test must come before the shift below: an output of 0 would shift by -3, which is
    // undefined in C++.
    if ((s.Ethernet() & 1) || n < 1 || n > 4)
        return paint::kNeutralColours;
    // Each output owns three adjacent bits, tested lowest first. Output 3 gives shift 6, so 0x0040
    // is kAlarm, 0x0080 kFault and 0x0100 kShort; 0x00C0 has two of them set and shows kAlarm.
    // Output 4 ends at bit 11.
    const int shift = 3 * (n - 1);
    if (v & (1 << shift))
        return kAlarm;
    if (v & (1 << (shift + 1)))
        return kFault;
    if (v & (1 << (shift + 2)))
        return kShort;
    return paint::kNormalColours;
}

QColor ZoneColour(bool running, int ethernet, int value)
{
    if (!running || (ethernet & 1))
        return QColor(0xc2, 0xc2, 0xc2);
    struct Group
    {
        int bits;
        // Written without alpha: QColor ignores that byte of a QRgb and makes the colour opaque.
        QRgb colour;
    };
    // The order is the priority, and one set bit of a group is enough. 0x0011 touches the first
    // and the last group and comes out red, not white.
    static const std::array<Group, 6> kGroups{{
        {0x0010 | 0x0020 | 0x0040 | 0x1000 | 0x8000, 0xff0001},
        {0x0008, 0xffff00},
        {0x0004 | 0x0400 | 0x2000 | 0x4000, 0xffff81},
        {0x0002 | 0x0200, 0x00ffff},
        {0x0080 | 0x0100, 0x00ff00},
        {0x0001, 0xffffff},
    }};
    for (const Group& group : kGroups)
        if (value & group.bits)
            return QColor(group.colour);
    // Reached when no listed bit is set, as with 0 or with 0x0800 alone, which is in no group.
    return QColor(0x00, 0xff, 0x00);
}

// The whole name must match, case and spaces included, so a renamed element gets an empty kind.
// The kinds spell the voltage with a small v where the captions have a capital one, so a kind
// cannot simply be cut out of its caption.
QString KdrnKind(const QString& elementName)
{
    static const std::array<std::pair<const char*, const char*>, 7> kModels{{
        {"КДРН-01 (Адресный контроллер управления пожаротушением)", "KDRN-01"},
        {"КДРН-02 (Адресный одноканальный релейный контроллер управления исполнительными "
         "устройствами пожаротушения)",
         "KDRN-02"},
        {"КДРН-03 (Адресный двухканальный релейный контроллер управления исполнительными "
         "устройствами пожаротушения)",
         "KDRN-03"},
        {"КДРН-04 (пож.) (Адресный контроллер управления неадресными пожарными извещателями)",
         "KDRN-04"},
        {"КДРН-05 (пож.) (Адресный контроллер управления неадресными звуковыми и световыми "
         "оповещателями)",
         "KDRN-05"},
        {"КДРН-06/24V (Адресный контроллер управления приводами клапанов дымоудаления или "
         "огнезащиты (24V))",
         "KDRN-06/24v"},
        {"КДРН-06/220V (Адресный контроллер управления приводами клапанов дымоудаления или "
         "огнезащиты (220V))",
         "KDRN-06/220v"},
    }};
    for (const auto& model : kModels)
        if (elementName == QString::fromUtf8(model.first))
            return QLatin1String(model.second);
    return QString();
}

} // namespace zm_fire_alarm_rtm

namespace {

using zm_fire_alarm_paint::Colours;

// The fallback for settings classes without an overload of their own. Overload resolution prefers
// the plain functions below on an exact match, so paint can call one name for every settings
// class.
template <class S> Colours coloursOf(const S& s, int)
{
    return zm_fire_alarm_rtm::DeviceColours(ZMScreenItemServices::ProjectRunning(), s.Ethernet(),
                                            s.Value());
}

Colours coloursOf(const ZMDezedoSettings& s, int)
{
    return zm_fire_alarm_rtm::PanelColours(ZMScreenItemServices::ProjectRunning(), s);
}

// The only overload that uses the library id: the annunciators share one settings class, and the
// id is what picks out type 22.
Colours coloursOf(const ZMNotifierDetectorSettings& s, int type)
{
    return zm_fire_alarm_rtm::AnnunciatorColours(ZMScreenItemServices::ProjectRunning(), s, type);
}

// What a device's command window is opened with: kind and the device name; an empty kind with no
// window at all. The element that takes the commands is zm_operated::CommandsTarget's, which the
// editor's mark and the export's check ask too.
struct CommandTarget
{
    // Empty for type 22 and for a controller whose name KdrnKind does not list.
    QString kind;
    QString name;
};

// The unused parameters keep the signature the same as the other overloads', so one call in
// mouseDoubleClickEvent fits them all.
template <class S> CommandTarget commandTarget(const S& s, int, const ZMCoreBaseElement*)
{
    return {QStringLiteral("IP"), s.NameDevice()};
}

// The window gets the name stored in the settings, although the label above the symbol shows the
// fixed caption.
CommandTarget commandTarget(const ZMDezedoSettings& s, int, const ZMCoreBaseElement*)
{
    return {QStringLiteral("PPKP"), s.PPKPUame()};
}

// The model comes from the element's name, so element must not be null; mouseDoubleClickEvent
// tests it before the call.
CommandTarget commandTarget(const ZMKDRNSettings& s, int, const ZMCoreBaseElement* element)
{
    return {zm_fire_alarm_rtm::KdrnKind(element->GetName()), s.NameDevice()};
}

CommandTarget commandTarget(const ZMNotifierDetectorSettings& s, int type, const ZMCoreBaseElement*)
{
    if (type == 22)
        return {};
    const ushort output = static_cast<ushort>(s.NotifierNumber() & 0xFFFF);
    return {QStringLiteral("Notifier-") + QChar(output), s.NameDevice()};
}

template <class S> QString labelText(const S& s)
{
    return s.NameDevice();
}

QString labelText(const ZMDezedoSettings&)
{
    return paint::PanelCaption();
}

} // namespace

// The label is created with this item as its parent, so its position is in item coordinates. It
// has no text until the first paint fills it.
template <class S>
ZMFireAlarmRuntimeGraphicsItem<S>::ZMFireAlarmRuntimeGraphicsItem(int type,
                                                                  const QString& libraryName,
                                                                  QGraphicsItem* parent,
                                                                  Symbol symbol)
    : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent, libraryName), m_iType(type),
      m_fSymbol(symbol), m_pLabel(new QGraphicsTextItem(this))
{
}

template <class S>
void ZMFireAlarmRuntimeGraphicsItem<S>::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                              QWidget* widget)
{
    // Kept for a later double-click. Qt passes null when the painting is not done on a widget.
    m_pPaintWidget = widget;
    // Normalized because PlaceLabel takes r.y() as the top edge, which would be the bottom one in
    // a rectangle of negative height.
    const QRectF r = this->boundingRect().normalized();
    // Only its element marks a light annunciator as the addressable one; without it the item
    // paints its default settings by the output rule.
    const int type = this->settingsElement() ? m_iType : 0;
    this->paintSettings([&](const S& s) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        const double opacity = paint::Opacity(s.Transparency(), s.Visibility());
        // This fades the symbol only: the label is a child item, which Qt paints in a turn of its
        // own.
        painter->setOpacity(opacity);
        m_fSymbol(painter, r, coloursOf(s, type));
        paint::PlaceLabel(m_pLabel, labelText(s), r);
        painter->restore();
        return opacity;
    });
}

template <class S>
void ZMFireAlarmRuntimeGraphicsItem<S>::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // Taken here whether or not the item shows: the command window, not the element's events,
    // answers a double-click on a device.
    event->accept();
    auto* element = this->settingsElement();
    if (!element || !ZMScreenItemServices::ProjectRunning())
        return;
    CommandTarget target;
    long id = 0;
    {
        // The braces end the lock before OpenFromItem, so the settings are not held locked while
        // the window opens. By then target has its own strings and id its own value.
        const auto lock = element->SettingsReadLock();
        target = commandTarget(static_cast<const S&>(element->GetSettings()), m_iType, element);
        id = zm_operated::CommandsTarget(*element);
    }
    // Only type 22 stops here. A controller with a name outside the KdrnKind table goes on with an
    // empty kind.
    if (m_iType == 22 && target.kind.isEmpty())
        return;
    ZMKdrnCommandDialog::OpenFromItem(element, target.kind, id, target.name, m_pPaintWidget);
}

// Ties an item class to its settings class and to a routine of zm_fire_alarm_paint. The routine
// must have the signature of the template's Symbol; DrawConsole, which takes an int, would not
// compile here.
#define ZM_FIRE_ALARM_RTM_ITEM_DEFINITION(Name, Settings, Draw)                                    \
    Name::Name(int type, QString& libraryName, QGraphicsItem* parent)                              \
        : ZMFireAlarmRuntimeGraphicsItem<Settings>(type, libraryName, parent, &paint::Draw)        \
    {                                                                                              \
    }

// The manual and the remote launch detector share DrawCallPoint, so nothing in the symbol tells
// them apart.
ZM_FIRE_ALARM_RTM_ITEM_DEFINITION(ZMDezedoGraphicsItem, ZMDezedoSettings, DrawPanel)
ZM_FIRE_ALARM_RTM_ITEM_DEFINITION(ZMThermalDetectorGraphicsItem, ZMThermalDetectorSettings,
                                  DrawThermal)
ZM_FIRE_ALARM_RTM_ITEM_DEFINITION(ZMFumeDetectorGraphicsItem, ZMFumeDetectorSettings, DrawSmoke)
ZM_FIRE_ALARM_RTM_ITEM_DEFINITION(ZMManualDetectorGraphicsItem, ZMManualDetectorSettings,
                                  DrawCallPoint)
ZM_FIRE_ALARM_RTM_ITEM_DEFINITION(ZMRemoteLaunchDetectorGraphicsItem,
                                  ZMRemoteLaunchDetectorSettings, DrawCallPoint)
ZM_FIRE_ALARM_RTM_ITEM_DEFINITION(ZMCombiGraphicsItem, ZMCombiSettings, DrawCombi)
ZM_FIRE_ALARM_RTM_ITEM_DEFINITION(ZMKDRNGraphicsItem, ZMKDRNSettings, DrawKdrn)
ZM_FIRE_ALARM_RTM_ITEM_DEFINITION(ZMLightAnnunciatorGraphicsItem, ZMNotifierDetectorSettings,
                                  DrawLightAnnunciator)
ZM_FIRE_ALARM_RTM_ITEM_DEFINITION(ZMSoundAnnunciatorGraphicsItem, ZMNotifierDetectorSettings,
                                  DrawSoundAnnunciator)
ZM_FIRE_ALARM_RTM_ITEM_DEFINITION(ZMCombiAnnunciatorGraphicsItem, ZMNotifierDetectorSettings,
                                  DrawCombiAnnunciator)

#undef ZM_FIRE_ALARM_RTM_ITEM_DEFINITION

template class ZMFireAlarmRuntimeGraphicsItem<ZMDezedoSettings>;
// The template's member bodies stand in this source, so these lines emit them for sources that
// include only the header.
template class ZMFireAlarmRuntimeGraphicsItem<ZMThermalDetectorSettings>;
template class ZMFireAlarmRuntimeGraphicsItem<ZMFumeDetectorSettings>;
template class ZMFireAlarmRuntimeGraphicsItem<ZMManualDetectorSettings>;
template class ZMFireAlarmRuntimeGraphicsItem<ZMRemoteLaunchDetectorSettings>;
template class ZMFireAlarmRuntimeGraphicsItem<ZMCombiSettings>;
template class ZMFireAlarmRuntimeGraphicsItem<ZMKDRNSettings>;
// One line serves the light, sound and combi annunciators, as an explicit instantiation may appear
// only once.
template class ZMFireAlarmRuntimeGraphicsItem<ZMNotifierDetectorSettings>;

ZMZoneGraphicsItem::ZMZoneGraphicsItem(int type, QString& libraryName, QGraphicsItem* parent)
    : ZMScreenClickableGraphicsRectItem<ZMZoneSettings>(nullptr, type, parent, libraryName),
      m_pLabel(new QGraphicsTextItem(this))
{
}

void ZMZoneGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget* widget)
{
    m_pPaintWidget = widget;
    const QRectF r = boundingRect();
    const bool flipH = getFlipHorizontally();
    const bool flipV = getFlipVertically();
    paintSettings([&](const ZMZoneSettings& s) {
        zm_item_paint::PaintScope scope(painter, s);
        QPolygonF shown;
        // Points are percentages of the rectangle: (25, 50) in one of 200 by 80 at the origin
        // lands on (50, 40). An empty polygon leaves the path empty, so no press falls inside it.
        for (const QPointF& p : s.Polygon())
            shown << QPointF(r.left() + p.x() * r.width() / 100,
                             r.top() + p.y() * r.height() / 100);
        QPainterPath path;
        path.addPolygon(shown);
        path.closeSubpath();
        if (flipH || flipV) {
            // Mirrors about the centre: move it to the origin, change the sign, move back. With
            // the centre at x 100, a point at x 50 becomes -50, then 50, then 150. The path is
            // mirrored rather than the painter, so the stored outline matches the drawn one.
            const QPointF c = r.center();
            path = QTransform::fromTranslate(-c.x(), -c.y()).map(path);
            path = QTransform::fromScale(flipH ? -1 : 1, flipV ? -1 : 1).map(path);
            path = QTransform::fromTranslate(c.x(), c.y()).map(path);
        }
        m_Outline = path;
        painter->setPen(zm_item_paint::OutlinePen(s.BorderColor(), s.BorderThickness(),
                                                  zm_item_paint::DashStyle(s.BorderStyle())));
        const QColor colour = zm_fire_alarm_rtm::ZoneColour(ZMScreenItemServices::ProjectRunning(),
                                                            s.Ethernet(), s.Value() & 0xFFFF);
        // A gradient is for looks: the zone's colour takes the filling colour's stops, so a fire
        // shows red whatever the engineer chose; only the light stop stays as configured.
        QBrush brush = zm_item_paint::GradientBrush(
            QBrush(colour, zm_item_paint::FillPatternStyle(s.FillingStyle())), s.FillGradient(),
            colour, s.LightSourceColor(), s.LightPosition(), r, flipH, flipV,
            0.5 * std::hypot(r.width(), r.height()));
        // The border is still drawn, and the inside still counts for presses, since they are
        // tested against the outline and not the brush.
        if (!s.GetIsFilling())
            brush = QBrush(Qt::transparent);
        painter->setBrush(brush);
        painter->drawPath(path);
        painter->setBrush(Qt::NoBrush);
        m_pLabel->setPlainText(s.NameDevice());
        m_pLabel->setDefaultTextColor(Qt::black);
        // setPos places the text's top left corner, so the name runs right and down from the
        // centre.
        m_pLabel->setPos(r.normalized().center());
        return scope.opacity;
    });
}

void ZMZoneGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The outline is the item's own: a turned zone's press is tested where the item sees it.
    event->setAccepted(m_Outline.contains(event->pos()));
    // Called after the flag is set, so the base handler has the last word; in the other order the
    // outline test would overwrite its decision.
    ZMScreenClickableGraphicsRectItem<ZMZoneSettings>::mousePressEvent(event);
}

void ZMZoneGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Qt sends the release to the item that took the press even if the pointer has moved away, so
    // the outline is tested again at the release point.
    event->setAccepted(m_Outline.contains(event->pos()));
    ZMScreenClickableGraphicsRectItem<ZMZoneSettings>::mouseReleaseEvent(event);
}

void ZMZoneGraphicsItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*)
{
    // The zone's command window, not its element events, answers a double-click.
    auto* element = settingsElement();
    if (!element || !ZMScreenItemServices::ProjectRunning())
        return;
    long id = 0;
    QString name;
    {
        // As with the devices, id and name are copied out so that the lock is gone before the
        // window opens.
        const auto lock = element->SettingsReadLock();
        id = zm_operated::CommandsTarget(*element);
        name = element->GetSettings().NameDevice();
    }
    ZMKdrnCommandDialog::OpenFromItem(element, QStringLiteral("Zone"), id, name, m_pPaintWidget);
}

namespace {

// The anonymous namespace keeps the names these macros declare local to this source.
ZM_FIRE_ALARM_DEVICE_KINDS(ZM_REGISTER_LIBRARY_KIND_ITEM)
ZM_FIRE_ALARM_ZONE_KIND(ZM_REGISTER_LIBRARY_KIND_ITEM)

} // namespace
