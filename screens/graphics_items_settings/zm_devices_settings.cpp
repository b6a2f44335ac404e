/*
 * Builds the field tables of seven device classes out of small row groups for filling,
 * orientation, actuator, indicator and fan. Each Fields() lists the groups its device has, and
 * DeviceRows puts the border rows before them and the rotation and common rows after them. A group
 * can be used only by a class that inherits the matching part, since its rows point to that part's
 * members. The list order is the stored order, while the sheet order differs from it in one row,
 * the orientation.
 */
#include "screens/graphics_items_settings/zm_devices_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_flat_figures_rows_p.h"

#include <cstring>

template class ZMScreenItemSettings<ZMDevicesSettings_Pump>;
template class ZMScreenItemSettings<ZMDevicesSettings_GateValve>;
template class ZMScreenItemSettings<ZMDevicesSettings_Flap>;
template class ZMScreenItemSettings<ZMDevicesSettings_DeviceIsChanneled>;
template class ZMScreenItemSettings<ZMDevicesSettings_Ventilator>;
template class ZMScreenItemSettings<ZMDevicesSettings_ValveIsCustomizable>;
template class ZMScreenItemSettings<ZMDevicesSettings_DeviceIsCustomizable>;

namespace {

using namespace zm_item_rows;
namespace parts = zm_device_parts;

constexpr char kColour[] = QT_TRANSLATE_NOOP("QObject", "Color");
constexpr char kType[] = QT_TRANSLATE_NOOP("QObject", "Type");
constexpr char kFillingGroup[] = QT_TRANSLATE_NOOP("QObject", "Filling");
constexpr char kActuatorGroup[] = QT_TRANSLATE_NOOP("QObject", "Actuator");
constexpr char kIndicatorGroup[] = QT_TRANSLATE_NOOP("QObject", "Status Indicator");
// Names the stored key of the first row of ActuatorRows. The rows that use it belong in a table
// that has that row too.
constexpr char kIfActuator[] = "disable_if_zero:actuator_style";

// --- The row groups of the devices, in the order the devices store them.

template <class S> Rows<S> TwoFillingRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::TwoFillings;
    // The link name repeats the group, as in "Filling | Color 1", which tells it apart from other
    // colours where the group heading is not beside it. The sheet title leaves the group out
    // because the row already stands under it.
    return {
        F::Link("filling_color_left", Of<S>(&P::m_FillingColorLeft), QColor(Qt::green),
                QT_TRANSLATE_NOOP("QObject", "Filling | Color 1"))
            .Sheet(kFillingGroup, QT_TRANSLATE_NOOP("QObject", "Color 1")),
        F::Link("filling_color_right", Of<S>(&P::m_FillingColorRight), QColor(Qt::yellow),
                QT_TRANSLATE_NOOP("QObject", "Filling | Color 2"))
            .Sheet(kFillingGroup, QT_TRANSLATE_NOOP("QObject", "Color 2")),
    };
}

template <class S> Rows<S> OneFillingRow()
{
    // Uses a key of its own, "filling_color", and not the left or right one, so a one-colour
    // device and a two-colour device do not share stored fillings.
    return {ZMSettingsField<S>::Link(
                "filling_color", Of<S>(&zm_item_parts::FillingColour::m_FillingColor),
                QColor(Qt::yellow), QT_TRANSLATE_NOOP("QObject", "Filling | Color"))
                .Sheet(kFillingGroup, kColour)};
}

template <class S> Rows<S> OrientationRow()
{
    // SheetRoot puts the row outside the groups. DeviceRows looks this row up by the text
    // "orientation" to move it in the sheet, so the key has to be the same in both places.
    return {
        ZMSettingsField<S>::Int("orientation", Of<S>(&parts::AxisOrientation::m_iOrientation), 0)
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Orientation"), "orientation")};
}

// editor: "actuator_type" (fifteen pictures) or "actuator_type2" (eleven).
template <class S> Rows<S> ActuatorRows(int style, const char* editor)
{
    using F = ZMSettingsField<S>;
    using P = parts::Actuator;
    // The style is the default and also decides whether the colour starts enabled: with 0, as for
    // the pump, the colour row is disabled until an actuator is chosen; with 5 or 6 it is enabled
    // from the start.
    return {
        F::Int("actuator_style", Of<S>(&P::m_iActuatorStyle), style)
            .Sheet(kActuatorGroup, kType, editor),
        F::Link("actuator_color", Of<S>(&P::m_ActuatorColor), QColor(Qt::black),
                QT_TRANSLATE_NOOP("QObject", "Actuator | Color"))
            .Sheet(kActuatorGroup, kColour)
            .Options(kIfActuator),
    };
}

// Kept apart from ActuatorRows because only the two valves have a border on the actuator; the pump
// and the customizable device use the actuator rows without these.
template <class S> Rows<S> ActuatorBorderRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::ActuatorBorder;
    return {
        F::Int("actuator_border_thickness", Of<S>(&P::m_iActuatorBorderThickness), 1)
            .Sheet(kActuatorGroup, QT_TRANSLATE_NOOP("QObject", "Border Thickness"), "uint")
            .Options(kIfActuator),
        F::Link("actuator_border_color", Of<S>(&P::m_ActuatorBorderColor), QColor(Qt::black),
                QT_TRANSLATE_NOOP("QObject", "Actuator | Border Color"))
            .Sheet(kActuatorGroup, QT_TRANSLATE_NOOP("QObject", "Border Color"))
            .Options(kIfActuator),
    };
}

// The indicator colour row, disabled while the indicator is off.
template <class S, class Style> ZMSettingsField<S> IndicatorColourRow(const char* options)
{
    // Style is the type of the indicator field, bool or int, and selects which StatusIndicator
    // base of S holds the colour. The condition comes from the caller because a switch is off at
    // false and a picture at 0.
    return ZMSettingsField<S>::Link(
               "indicator_color", Of<S>(&parts::StatusIndicator<Style>::m_IndicatorColor),
               QColor(Qt::black), QT_TRANSLATE_NOOP("QObject", "Status indicator | Color"))
        .Sheet(kIndicatorGroup, kColour)
        .Options(options);
}

// A switch: the pump and the customizable device.
template <class S> Rows<S> IndicatorSwitchRows()
{
    using P = parts::StatusIndicator<bool>;
    // Shares the key "status_indicator_style" with the picture version, but stores a bool. A class
    // uses one of the two versions, never both.
    return {
        ZMSettingsField<S>::Bool("status_indicator_style", Of<S>(&P::m_StatusIndicatorStyle), false)
            .Sheet(kIndicatorGroup, kType, "bool"),
        IndicatorColourRow<S, bool>("disable_if_false:status_indicator_style"),
    };
}

// A picture: editor "status_indicator2" (the flap, three pictures) or "status_indicator1" (the
// channelled device, four).
template <class S> Rows<S> IndicatorPictureRows(const char* editor)
{
    using P = parts::StatusIndicator<int>;
    return {
        ZMSettingsField<S>::Int("status_indicator_style", Of<S>(&P::m_StatusIndicatorStyle), 0)
            .Sheet(kIndicatorGroup, kType, editor),
        IndicatorColourRow<S, int>("disable_if_zero:status_indicator_style"),
    };
}

template <class S> Rows<S> FanRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::FanFilling;
    // These rows go into the same sheet group as the two filling colours, so the ventilator shows
    // four rows under "Filling".
    return {
        F::Int("filling_style", Of<S>(&P::m_iFillingStyle), 0)
            .Sheet(kFillingGroup, QT_TRANSLATE_NOOP("QObject", "Filling Style"), "filling_style"),
        F::Link("center_color", Of<S>(&P::m_CenterColor), QColor(Qt::black),
                QT_TRANSLATE_NOOP("QObject", "Filling | Center color"))
            .Sheet(kFillingGroup, QT_TRANSLATE_NOOP("QObject", "Center Color")),
    };
}

// The device's rows in stored order: the given rows between the border and the rotation, then the
// common rows. The sheet shows the orientation after the device's groups, just before the
// rotation group: it takes the rotation type's place, and the stable order keeps it first.
template <class S> Rows<S> DeviceRows(std::initializer_list<Rows<S>> middle)
{
    Rows<S> rows = FigureBorderRows<S>(1.0);
    for (const Rows<S>& part : middle)
        append(rows, part);
    // Taken before the rotation rows are appended, so it is the index that the first of them will
    // get. With b border rows, the gate valve adds 2 + 1 + 2 + 2 rows and this is b + 7, while its
    // orientation is stored at b + 2.
    const int rotation = static_cast<int>(rows.size());
    append(rows, RotationRows<S>());
    append(rows, CommonRows<S>());
    // Only the sheet position changes; the row keeps its place in the list and so in the stored
    // order. The keys are C strings, so strcmp compares their text where == would compare
    // addresses. Without an orientation row the loop changes nothing.
    for (ZMSettingsField<S>& row : rows)
        if (std::strcmp(row.Key(), "orientation") == 0)
            row.SheetPosition(rotation);
    return rows;
}

// --- The elements: every device id builds the element of its settings class.

ZM_DEVICE_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

// --- The tables.

const ZMSettingsFieldTable<ZMDevicesSettings_Pump>& ZMDevicesSettings_Pump::Fields()
{
    using S = ZMDevicesSettings_Pump;
    // The local static is built on the first call and returned by reference afterwards. Elements
    // of a braced list are evaluated from left to right, and DeviceRows appends them in that
    // order: two fillings, orientation, two actuator rows, two indicator rows.
    static const ZMSettingsFieldTable<S> table{DeviceRows<S>({
        TwoFillingRows<S>(),
        OrientationRow<S>(),
        ActuatorRows<S>(0, "actuator_type"),
        IndicatorSwitchRows<S>(),
    })};
    return table;
}

const ZMSettingsFieldTable<ZMDevicesSettings_GateValve>& ZMDevicesSettings_GateValve::Fields()
{
    using S = ZMDevicesSettings_GateValve;
    // Differs from the pump in the second actuator editor and in having border rows where the pump
    // has the indicator.
    static const ZMSettingsFieldTable<S> table{DeviceRows<S>({
        TwoFillingRows<S>(),
        OrientationRow<S>(),
        ActuatorRows<S>(0, "actuator_type2"),
        ActuatorBorderRows<S>(),
    })};
    return table;
}

const ZMSettingsFieldTable<ZMDevicesSettings_Flap>& ZMDevicesSettings_Flap::Fields()
{
    using S = ZMDevicesSettings_Flap;
    // The flap has no actuator, so its five own rows end with the indicator, which is a picture
    // number and not a switch.
    static const ZMSettingsFieldTable<S> table{DeviceRows<S>({
        TwoFillingRows<S>(),
        OrientationRow<S>(),
        IndicatorPictureRows<S>("status_indicator2"),
    })};
    return table;
}

const ZMSettingsFieldTable<ZMDevicesSettings_DeviceIsChanneled>&
ZMDevicesSettings_DeviceIsChanneled::Fields()
{
    using S = ZMDevicesSettings_DeviceIsChanneled;
    // Same rows as the flap; only the indicator's editor differs, offering four pictures instead
    // of three.
    static const ZMSettingsFieldTable<S> table{DeviceRows<S>({
        TwoFillingRows<S>(),
        OrientationRow<S>(),
        IndicatorPictureRows<S>("status_indicator1"),
    })};
    return table;
}

const ZMSettingsFieldTable<ZMDevicesSettings_Ventilator>& ZMDevicesSettings_Ventilator::Fields()
{
    using S = ZMDevicesSettings_Ventilator;
    // The fan rows come before the orientation so that all filling fields are stored together.
    static const ZMSettingsFieldTable<S> table{DeviceRows<S>({
        TwoFillingRows<S>(),
        FanRows<S>(),
        OrientationRow<S>(),
    })};
    return table;
}

const ZMSettingsFieldTable<ZMDevicesSettings_ValveIsCustomizable>&
ZMDevicesSettings_ValveIsCustomizable::Fields()
{
    using S = ZMDevicesSettings_ValveIsCustomizable;
    // Starts with actuator 6 of the "actuator_type2" pictures, so its colour and border rows are
    // enabled by default, unlike the gate valve's.
    static const ZMSettingsFieldTable<S> table{DeviceRows<S>({
        OneFillingRow<S>(),
        OrientationRow<S>(),
        ActuatorRows<S>(6, "actuator_type2"),
        ActuatorBorderRows<S>(),
    })};
    return table;
}

const ZMSettingsFieldTable<ZMDevicesSettings_DeviceIsCustomizable>&
ZMDevicesSettings_DeviceIsCustomizable::Fields()
{
    using S = ZMDevicesSettings_DeviceIsCustomizable;
    // Starts with actuator 5 from the larger "actuator_type" set. The indicator is a switch that
    // is off by default, so its colour row starts disabled.
    static const ZMSettingsFieldTable<S> table{DeviceRows<S>({
        OneFillingRow<S>(),
        OrientationRow<S>(),
        ActuatorRows<S>(5, "actuator_type"),
        IndicatorSwitchRows<S>(),
    })};
    return table;
}
