/*
 * Builds the field tables of the fire-alarm items: the detectors, the KDRN controller, the control
 * panel, the notifier, the zone and the console. Small row templates each describe one stored
 * field, and a class's Fields() strings them together in stored order, once, in a local static
 * table. Where the property sheet, the link walk or the registry wants another order, positions
 * are set on the finished rows instead of moving them. The panel also overrides the property
 * update, so that an edited name, address or port reaches the Modbus TCP drivers carrying the
 * panel's name before the shared update runs.
 */
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_property_tree.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "screens/graphics_items_settings/zm_flat_figures_rows_p.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"

#include <limits>
#include <cstring>
#include <string_view>

// Explicit instantiation emits the shared base's members for these classes in this translation
// unit, where the template definitions are included. A new settings class of the family needs its
// own line here as well as its Fields().
template class ZMScreenItemSettings<ZMManualDetectorSettings>;
template class ZMScreenItemSettings<ZMThermalDetectorSettings>;
template class ZMScreenItemSettings<ZMRemoteLaunchDetectorSettings>;
template class ZMScreenItemSettings<ZMFumeDetectorSettings>;
template class ZMScreenItemSettings<ZMCombiSettings>;
template class ZMScreenItemSettings<ZMKDRNSettings>;
template class ZMScreenItemSettings<ZMDezedoSettings>;
template class ZMScreenItemSettings<ZMNotifierDetectorSettings>;
template class ZMScreenItemSettings<ZMZoneSettings>;
template class ZMScreenItemSettings<ZMConsoleSettings>;

namespace {

// Element ids are counted from 0 by the project; -1 is none. A stored id is kept with all its 64
// bits (an id names an element, it sizes nothing).
constexpr double kLeastElementId = static_cast<double>(std::numeric_limits<long>::min());
// A double has 53 bits of mantissa, so with a 64-bit long this limit rounds up to 2^63, one more
// than the largest long. It serves as a bound to compare with; converting it back to long would
// overflow.
constexpr double kMostElementId = static_cast<double>(std::numeric_limits<long>::max());

using namespace zm_item_rows;
namespace parts = zm_fire_alarm_parts;

// QT_TRANSLATE_NOOP only marks the literal for extraction and leaves it as it is, so the constants
// hold the source text and the translation has to happen where the title is used.
constexpr char kDevice[] = QT_TRANSLATE_NOOP("QObject", "Device settings");
constexpr char kUInt[] = "uint";

// Gives the rows named in keys the positions of their place in keys (sheet, walk or registry).
template <class S>
void orderAs(Rows<S>& rows, std::initializer_list<std::string_view> keys,
             ZMSettingsField<S>& (ZMSettingsField<S>::*position)(int))
{
    // The position is the index in keys, not in rows: with keys {"a", "b"}, row "a" gets 0 and row
    // "b" gets 1, wherever they stand. Rows not named in keys are left untouched, and the rows
    // themselves don't move, so the stored order survives. A key listed twice would end with its
    // later place.
    int place = 0;
    for (std::string_view key : keys) {
        for (ZMSettingsField<S>& row : rows) {
            if (key == row.Key())
                (row.*position)(place);
        }
        // Counts on even when no row matched, so a key without a row leaves a gap in the positions
        // and is otherwise passed over without any sign.
        ++place;
    }
}

// --- The device rows, in the order the detectors store them.

template <class S> ZMSettingsField<S> NameRow(QString name = QString())
{
    // The name passed in becomes the row's default value. It is empty for most classes; the
    // combined detector is the one that supplies a text.
    return ZMSettingsField<S>::Text("device_name", Of<S>(&parts::Naming::m_sNameDevice),
                                    std::move(name))
        .Sheet(kDevice, QT_TRANSLATE_NOOP("QObject", "Device name"), "text");
}

// Part names the base that holds m_iAdressIP. The default suits the classes with the plain address
// part; the KDRN table passes its own address part, which carries a member of the same name.
template <class S, class Part = parts::Address> ZMSettingsField<S> AddressRow()
{
    return ZMSettingsField<S>::Int("adress_IP", Of<S>(&Part::m_iAdressIP), 0)
        .Sheet(kDevice, QT_TRANSLATE_NOOP("QObject", "Device adress"), kUInt);
}

// The key's spelling is matched as text by the zone's sheet order further down, so it can't be
// changed here alone.
template <class S> ZMSettingsField<S> RegisterRow()
{
    return ZMSettingsField<S>::Int("register_adressIP",
                                   Of<S>(&parts::Register::m_iRegisterIPadrress), 0)
        .Sheet(kDevice, QT_TRANSLATE_NOOP("QObject", "Device register adrress"), kUInt);
}

template <class S> ZMSettingsField<S> PanelRow()
{
    return ZMSettingsField<S>::Text("device_ppkpu", Of<S>(&parts::Naming::m_sPPKPU))
        .Sheet(kDevice, QT_TRANSLATE_NOOP("QObject", "Device PPKP"), "text");
}

// The detectors, the KDRN controller and the notifier take this row; the zone's table goes without
// it.
template <class S> ZMSettingsField<S> LoopRow()
{
    return ZMSettingsField<S>::Int("device_shleif", Of<S>(&parts::Loop::m_iShleif), 0)
        .Sheet(kDevice, QT_TRANSLATE_NOOP("QObject", "Device shleif"), kUInt);
}

// Stored, never shown: set by the configuration dialogs.
template <class S> ZMSettingsField<S> SpecialIdRow()
{
    return ZMSettingsField<S>::Int("special_id", Of<S>(&parts::Special::m_lSpecialId), 0L)
        .Range(kLeastElementId, kMostElementId);
}

template <class S> ZMSettingsField<S> ValueRow()
{
    return ZMSettingsField<S>::Link("input_value", Of<S>(&parts::InputValue::m_InputValue), 0,
                                    QT_TRANSLATE_NOOP("QObject", "Value"))
        .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Value"), "int");
}

// The argument is the link's default value: the zone passes 1, the other tables keep 0.
template <class S> ZMSettingsField<S> EthernetRow(int value = 0)
{
    return ZMSettingsField<S>::Link("ethernet", Of<S>(&parts::ConnectionState::m_Ethernet), value,
                                    QT_TRANSLATE_NOOP("QObject", "Ethernet"))
        .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Ethernet"), "int");
}

// The six plain rotation rows, the special id, then the rotation's two links: the family stores
// the special id between them.
template <class S> Rows<S> RotationWithSpecialId()
{
    // Index 6 counts on RotationRows giving its six plain rows first and the two links after them.
    // The special id then sits at 6 and the links at 7 and 8, nine rows in all. A row added to the
    // plain ones would shift the special id in the stored order without any error, and the
    // notifier's insertions build on the same numbers.
    Rows<S> rows = RotationRows<S>();
    rows.insert(rows.begin() + 6, SpecialIdRow<S>());
    return rows;
}

// The detectors' table, the shared rows of the family.
template <class S> Rows<S> DetectorRows(QString name = QString())
{
    // The order of the pushes is the stored order: five device rows, the nine rotation rows with
    // the special id among them, the two links, then the common rows. Changing it here changes it
    // for every detector class that uses this table.
    Rows<S> rows{NameRow<S>(std::move(name)), AddressRow<S>(), RegisterRow<S>(), PanelRow<S>(),
                 LoopRow<S>()};
    append(rows, RotationWithSpecialId<S>());
    rows.push_back(ValueRow<S>());
    rows.push_back(EthernetRow<S>());
    append(rows, CommonRows<S>());
    return rows;
}

// --- The KDRN controller's own rows.

template <class S>
ZMSettingsField<S> BlockRow(const char* key, int parts::KdrnAddresses::*member, const char* title)
{
    // The title arrives as a plain pointer, so the caller has to wrap the literal in
    // QT_TRANSLATE_NOOP; the extraction tool can't see a text through this parameter.
    return ZMSettingsField<S>::Int(key, Of<S>(member), 0).Sheet(kDevice, title, kUInt);
}

// A link row takes two texts: the link's own name and the sheet title. The callers pass them in
// different spellings, such as "Offset400Value" and "Offset 400 Value", so they must not be
// swapped.
template <class S>
ZMSettingsField<S> BlockInputRow(const char* key, ZMLinkInt parts::KdrnInputs::*member,
                                 const char* name, const char* title)
{
    return ZMSettingsField<S>::Link(key, Of<S>(member), 0, name).SheetRoot(title, "int");
}

// --- The control panel's rows.

constexpr char kSettings[] = QT_TRANSLATE_NOOP("QObject", "Settings");

// The default is taken by value and moved into the row, so that one local string can serve as the
// default of both address rows.
template <class S>
ZMSettingsField<S> NetworkText(const char* key, QString parts::PanelNetwork::*member, QString value,
                               const char* title)
{
    return ZMSettingsField<S>::Text(key, Of<S>(member), std::move(value))
        .Sheet(kSettings, title, "text");
}

// The default comes from the caller: 1502 for both ports, 0 for the type of execution.
template <class S>
ZMSettingsField<S> NetworkNumber(const char* key, int parts::PanelNetwork::*member, int value,
                                 const char* title)
{
    return ZMSettingsField<S>::Int(key, Of<S>(member), value).Sheet(kSettings, title, kUInt);
}

// The same shape as the KDRN input row, but for members of the panel's status part; the link's
// default is always 0.
template <class S>
ZMSettingsField<S> StatusRow(const char* key, ZMLinkInt parts::PanelStatus::*member,
                             const char* name, const char* title)
{
    return ZMSettingsField<S>::Link(key, Of<S>(member), 0, name).SheetRoot(title, "int");
}

// --- The zone's filling and gradient rows.

constexpr char kFilling[] = QT_TRANSLATE_NOOP("QObject", "Filling");
constexpr char kGradient[] = QT_TRANSLATE_NOOP("QObject", "Fill Gradient");
constexpr char kColour[] = QT_TRANSLATE_NOOP("QObject", "Color");
constexpr char kStyle[] = QT_TRANSLATE_NOOP("QObject", "Style");
// The option names its governing row by key, so renaming "is_filling" means changing this text
// too. It is attached to the filling's colour and style.
constexpr char kIfFilling[] = "disable_if_false:is_filling";
// Likewise tied to the key "fill_gradient", whose value is a number, hence the test for zero
// instead of false. It governs the light source's colour and position.
constexpr char kIfGradient[] = "disable_if_zero:fill_gradient";

// --- The elements: every fire-alarm library id builds the element of its settings class.

ZM_FIRE_ALARM_LIBRARY_KINDS(ZM_REGISTER_LIBRARY_KIND_ELEMENT)

// --- Keeping the panel's driver in step.

constexpr const char* kSynchronised[] = {"ppkpu_name", "ip_adress1_name", "ip_adress2_name",
                                         "ppkpu_port1", "ppkpu_port2"};

// Compares whole keys by content, case included. A key added to the list also needs its own case
// in UpdateProperties, since the last branch there takes whatever is left as the second address.
bool isSynchronised(const std::string& name)
{
    for (const char* key : kSynchronised) {
        if (name == key)
            return true;
    }
    return false;
}

// Every Modbus TCP driver element of that name one level inside a group of the data-sources
// folder (neither directly in it nor deeper).
template <class F> void forEachDriverNamed(ZMCoreBaseElement* sources, const QString& name, F&& f)
{
    // Without a data-sources folder there are no drivers to keep in step, and the panel's own
    // fields are still updated by the caller.
    if (sources == nullptr)
        return;
    // The list is held in a local for the length of the loop, so the walk doesn't depend on what f
    // does to the elements it is handed.
    const ChildElements_sp_t groups = sources->GetChildren();
    for (const auto& group : groups) {
        // Elements directly in the folder are only looked into, never tested themselves, so a
        // driver placed there is not matched.
        if (!group || group->ChildrenCount() == 0)
            continue;
        const ChildElements_sp_t children = group->GetChildren();
        for (const auto& child : children) {
            // The cast gives null both for an empty pointer and for an element of another kind, so
            // the one test below covers the two.
            auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(child.get());
            // There is no stop at the first match: two drivers sharing the name both get the call,
            // and none at all is not an error.
            if (driver != nullptr && driver->GetName() == name)
                f(*driver);
        }
    }
}

} // namespace

// --- The tables.

#define ZM_FIRE_DETECTOR_TABLE(Class, ...)                                                         \
    const ZMSettingsFieldTable<Class>& Class::Fields()                                             \
    {                                                                                              \
        static const ZMSettingsFieldTable<Class> table{DetectorRows<Class>(__VA_ARGS__)};          \
        return table;                                                                              \
    }

// These five classes differ only in the default device name: the first four expand to DetectorRows
// with no argument and so an empty name. Each expansion has its own static table, built on the
// first call of that class's Fields(); later calls return the same object, so the reference stays
// usable.
ZM_FIRE_DETECTOR_TABLE(ZMManualDetectorSettings)
ZM_FIRE_DETECTOR_TABLE(ZMThermalDetectorSettings)
ZM_FIRE_DETECTOR_TABLE(ZMRemoteLaunchDetectorSettings)
ZM_FIRE_DETECTOR_TABLE(ZMFumeDetectorSettings)
ZM_FIRE_DETECTOR_TABLE(ZMCombiSettings,
                       QString::fromUtf8("Извещатель пожарный автоматический комбинированный"))

#undef ZM_FIRE_DETECTOR_TABLE

const ZMSettingsFieldTable<ZMKDRNSettings>& ZMKDRNSettings::Fields()
{
    using S = ZMKDRNSettings;
    using P = parts::KdrnAddresses;
    using I = parts::KdrnInputs;
    // The lambda is called on the spot, which lets the rows be assembled in steps while the static
    // table is still initialised just once.
    static const ZMSettingsFieldTable<S> table{[] {
        // The three offset rows stand where the detectors have their single register row; the one
        // for offset 0 even carries the same title.
        Rows<S> rows{
            NameRow<S>(),
            AddressRow<S, P>(),
            BlockRow<S>("adressIPOffset0", &P::m_iOffset0,
                        QT_TRANSLATE_NOOP("QObject", "Device register adrress")),
            BlockRow<S>("adressIPOffset400", &P::m_iOffset400,
                        QT_TRANSLATE_NOOP("QObject", "Device register adrress offset 400")),
            BlockRow<S>("adressIPOffset600", &P::m_iOffset600,
                        QT_TRANSLATE_NOOP("QObject", "Device register adrress offset 600")),
            PanelRow<S>(),
            LoopRow<S>(),
        };
        append(rows, RotationWithSpecialId<S>());
        rows.push_back(ValueRow<S>());
        rows.push_back(EthernetRow<S>());
        // The two further inputs are stored after the connection state and before the common rows,
        // so they can't simply be moved next to "input_value" for the look of it.
        rows.push_back(BlockInputRow<S>("input_value_offset_400", &I::m_Offset400InputValue,
                                        QT_TRANSLATE_NOOP("QObject", "Offset400Value"),
                                        QT_TRANSLATE_NOOP("QObject", "Offset 400 Value")));
        rows.push_back(BlockInputRow<S>("input_value_offset_600", &I::m_Offset600InputValue,
                                        QT_TRANSLATE_NOOP("QObject", "Offset600Value"),
                                        QT_TRANSLATE_NOOP("QObject", "Offset 600 Value")));
        append(rows, CommonRows<S>());
        return rows;
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMDezedoSettings>& ZMDezedoSettings::Fields()
{
    using S = ZMDezedoSettings;
    using N = parts::PanelNetwork;
    using P = parts::PanelStatus;
    static const ZMSettingsFieldTable<S> table{[] {
        // The loopback address is the default of both network addresses, so a new panel points at
        // the local machine until it is edited.
        const QString local = QStringLiteral("127.0.0.1");
        // The first five keys are those listed in kSynchronised and are passed on to the drivers
        // when edited. "ppkpu_execution" is not among them and stays with the panel.
        Rows<S> rows{
            NetworkText<S>("ppkpu_name", &N::m_sPPKPUName, QString(),
                           QT_TRANSLATE_NOOP("QObject", "PPKPU name")),
            NetworkText<S>("ip_adress1_name", &N::m_sIPAdrees1, local,
                           QT_TRANSLATE_NOOP("QObject", "IP-address 1")),
            NetworkText<S>("ip_adress2_name", &N::m_sIPAdrees2, local,
                           QT_TRANSLATE_NOOP("QObject", "IP-address 2")),
            NetworkNumber<S>("ppkpu_port1", &N::m_iPort1, 1502,
                             QT_TRANSLATE_NOOP("QObject", "TCP Port 1")),
            NetworkNumber<S>("ppkpu_port2", &N::m_iPort2, 1502,
                             QT_TRANSLATE_NOOP("QObject", "TCP Port 2")),
            NetworkNumber<S>("ppkpu_execution", &N::m_iTipeOfExecution, 0,
                             QT_TRANSLATE_NOOP("QObject", "Type of PPKP execution")),
        };
        append(rows, RotationWithSpecialId<S>());
        rows.push_back(ValueRow<S>());
        rows.push_back(EthernetRow<S>());
        // Appends through the captured rows, so the order of the nine calls below is the stored
        // order of the status links.
        const auto status = [&](const char* key, ZMLinkInt P::*member, const char* name,
                                const char* title) {
            rows.push_back(StatusRow<S>(key, member, name, title));
        };
        status("value_opening_case", &P::m_ValueOpeningCase,
               QT_TRANSLATE_NOOP("QObject", "ValueOpeningCase"),
               QT_TRANSLATE_NOOP("QObject", "Opening case"));
        status("line_control_value1", &P::m_LineControlValue1,
               QT_TRANSLATE_NOOP("QObject", "LineControlValue1"),
               QT_TRANSLATE_NOOP("QObject", "Line control 1"));
        status("line_control_value2", &P::m_LineControlValue2,
               QT_TRANSLATE_NOOP("QObject", "LineControlValue2"),
               QT_TRANSLATE_NOOP("QObject", "Line control 2"));
        status("line_control_value_RIP", &P::m_LineControlValueRIP,
               QT_TRANSLATE_NOOP("QObject", "LineControlValueRIP"),
               QT_TRANSLATE_NOOP("QObject", "Line control RIP"));
        status("status_value_ethernet_portA", &P::m_StatusValueEthernetPortA,
               QT_TRANSLATE_NOOP("QObject", "StatusValueEthernetPortA"),
               QT_TRANSLATE_NOOP("QObject", "Status ethernet port A"));
        status("status_value_ethernet_portB", &P::m_StatusValueEthernetPortB,
               QT_TRANSLATE_NOOP("QObject", "StatusValueEthernetPortB"),
               QT_TRANSLATE_NOOP("QObject", "Status ethernet port B"));
        status("value_main_power220V", &P::m_ValueMainPower220V,
               QT_TRANSLATE_NOOP("QObject", "ValueMainPower220V"),
               QT_TRANSLATE_NOOP("QObject", "Status main power 220V"));
        status("value_backup_power220V", &P::m_ValueBackupPower220V,
               QT_TRANSLATE_NOOP("QObject", "ValueBackupPower220V"),
               QT_TRANSLATE_NOOP("QObject", "Status backup power 220V"));
        status("value_main_backup_power220V", &P::m_ValueMainBackupPower220V,
               QT_TRANSLATE_NOOP("QObject", "ValueMainBackupPower220V"),
               QT_TRANSLATE_NOOP("QObject", "Status main/backup power 24V"));
        append(rows, CommonRows<S>());
        // The panel registers its connection state before its state word; the link walk visits
        // them in stored order.
        reorder(rows, {{{"ethernet"}, "input_value"}}, &ZMSettingsField<S>::RegistryPosition);
        return rows;
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMNotifierDetectorSettings>& ZMNotifierDetectorSettings::Fields()
{
    using S = ZMNotifierDetectorSettings;
    using F = ZMSettingsField<S>;
    using P = parts::Notifier;
    static const ZMSettingsFieldTable<S> table{[] {
        Rows<S> rows{
            NameRow<S>(),
            AddressRow<S>(),
            F::Int("notifier_number", Of<S>(&P::m_iNotifierNumber), 0)
                .Sheet(kDevice, QT_TRANSLATE_NOOP("QObject", "Notifier number"), kUInt),
            RegisterRow<S>(),
            PanelRow<S>(),
            LoopRow<S>(),
        };
        // Nine rows come back: the plain ones at 0 to 5, the special id at 6 and the two links at
        // 7 and 8. Both insertions below count from there.
        Rows<S> rotation = RotationWithSpecialId<S>();
        // The controller's id before the special id, its name after it.
        rotation.insert(
            rotation.begin() + 6,
            F::Int("KDRN_id", Of<S>(&P::m_lKDRNId), 0L).Range(kLeastElementId, kMostElementId));
        // The first insertion has pushed the special id to 7, so 8 is the place right behind it.
        // The result is KDRN_id at 6, special_id at 7, KDRN_name at 8 and the links at 9 and 10.
        // Swapping the two insertions would need other offsets.
        rotation.insert(rotation.begin() + 8,
                        F::Text("KDRN_name", Of<S>(&P::m_sKDRNName))
                            .Sheet(kDevice, QT_TRANSLATE_NOOP("QObject", "KDRN name"), "text"));
        append(rows, std::move(rotation));
        rows.push_back(ValueRow<S>());
        rows.push_back(EthernetRow<S>());
        append(rows, CommonRows<S>());
        // The controller's name closes the device group.
        reorder(rows, {{{"KDRN_name"}, "rotation_type"}}, &F::SheetPosition);
        return rows;
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMZoneSettings>& ZMZoneSettings::Fields()
{
    using S = ZMZoneSettings;
    using F = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{[] {
        // The border and rotation rows are fetched whole and then dealt out by index, because the
        // zone stores them in pieces among its other fields. The indices rely on the order in
        // which the two helpers return their rows.
        Rows<S> border = FigureBorderRows<S>(1.0);
        Rows<S> rotation = RotationRows<S>();
        Rows<S> rows{
            border[0],
            NameRow<S>(),
            AddressRow<S>(),
            RegisterRow<S>(),
            PanelRow<S>(),
            SpecialIdRow<S>(),
            border[1],
            border[2],
            EthernetRow<S>(1),
            F::Bool("is_filling", Of<S>(&zm_item_parts::FillSwitch::m_bIsFilling), true)
                .Sheet(kFilling, kFilling, "bool"),
            F::Link("filling_color", Of<S>(&zm_item_parts::FillingColour::m_FillingColor),
                    QColor(0, 144, 0), QT_TRANSLATE_NOOP("QObject", "Filling | Color"))
                .Sheet(kFilling, kColour)
                .Options(kIfFilling),
            F::Int("filling_style", Of<S>(&zm_item_parts::FillPattern::m_iFillingStyle), 0)
                .Sheet(kFilling, kStyle, "filling_style")
                .Options(kIfFilling),
            F::Int("fill_gradient", Of<S>(&zm_item_parts::FillPattern::m_iFillGradient), 0)
                .Sheet(kGradient, kStyle, "gradient_style"),
            F::Colour("light_source_color", Of<S>(&zm_item_parts::FillPattern::m_LightSourceColor),
                      QColor(Qt::white))
                .Sheet(kGradient, kColour)
                .Options(kIfGradient),
            F::Int("light_position", Of<S>(&zm_item_parts::FillPattern::m_iLightPosition), 50)
                .Sheet(kGradient, QT_TRANSLATE_NOOP("QObject", "Light Position"), "percent")
                .Options(kIfGradient),
            PointListRow<S>(),
        };
        // The value link is stored in the middle of the rotation: rows 0 to 3, then "input_value",
        // then the rest from 4 on, with the rotation's two links last. Both ranges must split at
        // the same index, or a row is lost or stored twice.
        rows.insert(rows.end(), rotation.begin(), rotation.begin() + 4);
        rows.push_back(ValueRow<S>());
        rows.insert(rows.end(), rotation.begin() + 4, rotation.end());
        append(rows, CommonRows<S>());
        // The stored order is too scattered for the sheet, so the 27 shown rows get positions 0 to
        // 26 here: "border_color", stored first, is shown at 4, and "input_value" comes after the
        // whole rotation at 21. The special id and the point list are not named and keep the
        // position they had.
        orderAs(rows,
                {"device_name",
                 "adress_IP",
                 "register_adressIP",
                 "device_ppkpu",
                 "border_color",
                 "border_thickness",
                 "border_style",
                 "is_filling",
                 "filling_color",
                 "filling_style",
                 "fill_gradient",
                 "light_source_color",
                 "light_position",
                 "rotation_type",
                 "rotation_center",
                 "direction_of_rotation",
                 "initial_angle",
                 "rotation_speed",
                 "rotation_step",
                 "rotation_start",
                 "rotation_angle",
                 "input_value",
                 "ethernet",
                 "transparency",
                 "visibility",
                 "tooltip",
                 "layer"},
                &F::SheetPosition);
        // The nine link rows, shared by the walk and the registry so that both visit them alike:
        // "input_value" gets 2 and "ethernet" 3, though "ethernet" is stored earlier. A link row
        // added to the zone needs its key here, or it gets no place in this order.
        const std::initializer_list<std::string_view> links{
            "border_color",   "filling_color", "input_value", "ethernet", "rotation_start",
            "rotation_angle", "transparency",  "visibility",  "tooltip"};
        orderAs(rows, links, &F::WalkPosition);
        orderAs(rows, links, &F::RegistryPosition);
        return rows;
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMConsoleSettings>& ZMConsoleSettings::Fields()
{
    using S = ZMConsoleSettings;
    // The console has no device rows and no connection state, only the rotation with the special
    // id, the value link and the common rows.
    static const ZMSettingsFieldTable<S> table{[] {
        Rows<S> rows = RotationWithSpecialId<S>();
        rows.push_back(ValueRow<S>());
        append(rows, CommonRows<S>());
        return rows;
    }()};
    return table;
}

void ZMDezedoSettings::UpdateProperties(ptree& tree)
{
    // May be null; forEachDriverNamed then does nothing and the panel's fields are still set.
    ZMCoreBaseElement* const sources = ZMCoreConfigContainer::instance()->m_pSourcesDestinations;
    // Row by row, so that a new name reaches the driver under the old one and the addresses
    // after it under the new one. An unreadable value hands the panel's present one on.
    zm_ptree::ForEachEditedRow(tree, [&](const std::string& name, const ptree& row) {
        // Other rows are left to the shared update at the end.
        if (!isSynchronised(name))
            return;
        const auto value = zm_ptree::Attribute(row, zm_ptree::kValue);
        // A copy, taken anew for each row, because the name row overwrites m_sPPKPUName. Take a
        // panel "A" edited to "B" with a new first port in the next row: the name row finds
        // drivers "A" and renames them "B"; the port row then reads "B" and finds the same drivers
        // again.
        const QString panel = m_sPPKPUName;
        if (name == "ppkpu_port1" || name == "ppkpu_port2") {
            int& port = name == "ppkpu_port1" ? m_iPort1 : m_iPort2;
            // Starts from the present port, which is what the drivers get when the row has no
            // value; for a text that can't be read it relies on ReadInt32 leaving number as it
            // was.
            int number = port;
            if (value)
                zm_ptree::ReadInt32(*value, number);
            // Runs for each edited port row, even if the number is unchanged, so a driver that had
            // drifted from the panel is brought back in line.
            forEachDriverNamed(sources, panel, [&](ZMCoreDriverModbusTCPElement& driver) {
                if (&port == &m_iPort1)
                    driver.GetSettings().setPort1(number);
                else
                    driver.GetSettings().setPort2(number);
            });
            port = number;
            return;
        }
        // Picks the field to write; the address of this reference later decides which driver
        // setter is called, so the key is compared only here.
        QString& field = name == "ppkpu_name"        ? m_sPPKPUName
                         : name == "ip_adress1_name" ? m_sIPAdrees1
                                                     : m_sIPAdrees2;
        // A row without a value yields a copy of the present text, so the drivers are given what
        // the panel already holds.
        const QString text = value ? zm_ptree::FromText(*value) : field;
        forEachDriverNamed(sources, panel, [&](ZMCoreDriverModbusTCPElement& driver) {
            if (&field == &m_sPPKPUName)
                driver.SetName(text);
            else if (&field == &m_sIPAdrees1)
                driver.GetSettings().setIPAddress1(text);
            else
                driver.GetSettings().setIPAddress2(text);
        });
        field = text;
    });
    // Has to come after the loop: if the panel took its new name first, the lookup by the old name
    // would no longer find its drivers. The qualified call reaches the shared base version and
    // gets the whole tree, the rows handled above included.
    ZMScreenItemSettings::UpdateProperties(tree);
}
