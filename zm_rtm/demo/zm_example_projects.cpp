#include "zm_rtm/demo/zm_example_projects.h"

#include "chart/zm_graphics_chart_widget_settings.h"
#include "chart/zm_screen_widgets.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "zm_common/values/zm_converters_helper.h"
#include "zm_rtm/demo/zm_demo_project.h"

#include <iterator>

namespace zm_examples {

namespace {

using T = ZMElementType;

ZMCoreBaseElement* add(ZMCoreBaseElement* parent, T type, const QString& name = QString())
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
    if (!name.isEmpty())
        element->SetName(name);
    parent->Add(element);
    return element;
}

ZMCoreBaseElement* childOfKind(ZMCoreBaseElement* parent, T type)
{
    for (const auto& child : parent->GetChildren()) {
        if (child->GetType() == type)
            return child.data();
    }
    return nullptr;
}

// A workstation with the folders the editor gives a new one (screens, programs, variables,
// diagnostics, dictionaries with the system dictionary, resources, users with the default group
// and user, but not the empty standard group), below a new "Objects" element, and the drivers
// folder beside it.
ZMCoreARMElement* newWorkstation(ChildElements_sp_t& top, const QString& name)
{
    QSharedPointer<ZMCoreBaseElement> objects(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, T::Objects, 0, QString()));
    top.append(objects);
    top.append(QSharedPointer<ZMCoreBaseElement>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, T::Sources_Destinations, 0, QString())));
    auto* arm =
        dynamic_cast<ZMCoreARMElement*>(ZMCoreARMElement::AddNew(top, objects.data()).data());
    arm->SetName(name);
    // A shipped project holds no empty user group: the export would warn of it at once. The
    // engineer adds one from the tree when there are users to put in it.
    ZMCoreBaseElement* users = childOfKind(arm, T::Users);
    if (ZMCoreBaseElement* group = childOfKind(users, T::Group_Users);
        group && group->GetChildren().isEmpty())
        users->Remove(group);
    return arm;
}

ZMCoreScreenElement* startScreen(ZMCoreARMElement* arm, QSize size)
{
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(
        add(childOfKind(arm, T::Graphic_Objects), T::Screen, QLatin1String(kStartScreenName)));
    screen->GetSettings().setSetAsStart(true);
    screen->GetSettings().setSize(size);
    return screen;
}

// The default users group and its user, as the workstation made them.
ZMCoreUsersDefaultGroupElement* defaultGroup(ZMCoreARMElement* arm)
{
    return dynamic_cast<ZMCoreUsersDefaultGroupElement*>(
        childOfKind(childOfKind(arm, T::Users), T::Default_Users));
}

ZMCoreUserDefaultElement* defaultUser(ZMCoreARMElement* arm)
{
    return dynamic_cast<ZMCoreUserDefaultElement*>(childOfKind(defaultGroup(arm), T::Default_User));
}

} // namespace

ChildElements_sp_t BuildEmptyProject()
{
    ChildElements_sp_t top;
    ZMCoreARMElement* arm = newWorkstation(top, QLatin1String(kWorkstationName));
    arm->GetSettings().setDisablePasswordSystem(false);
    startScreen(arm, QSize(1024, 700));
    ZMUsersDefaultGroupSettings* rights = defaultGroup(arm)->GetSettings();
    rights->setAddUsers(true);
    rights->setDeleteUsers(true);
    rights->setEditingUsers(true);
    rights->setReceipt(true);
    rights->setStartRTM(true);
    rights->setStopRTM(true);
    rights->setDebug(true);
    ZMCoreUserDefaultElement* admin = defaultUser(arm);
    admin->SetName(QStringLiteral("Administrator"));
    admin->GetSettings()->setLogin(QLatin1String(kAdministratorLogin));
    admin->GetSettings()->setName(QStringLiteral("Administrator"));
    admin->GetSettings()->setSurname(QStringLiteral("Administrator"));
    return top;
}

namespace {

// The far end's value flows into the near end, each keeping its half of the link, as the editor
// records a drop of one on the other.
void linkValue(ZMLinkBase& nearLinks, ZMCoreBaseElement* nearEnd, ZMLinkBase& farLinks,
               ZMCoreBaseElement* farEnd, CZMDataDimension dimension)
{
    nearLinks.AddLink(nearEnd->GetID(), farEnd->GetID(), ZMLinkType::property, tdIN, dimension,
                      false, QString(), QString(), QString(), true);
    farLinks.AddLink(farEnd->GetID(), nearEnd->GetID(), ZMLinkType::property, tdOUT, dimension,
                     false, QString(), QString(), QString(), true);
}

// The item's field (display name fieldName) shows the variable through the converter params.
void bindItem(ZMLinkBase& field, ZMCoreBaseElement* item, const QString& fieldName,
              CZMDataDimension fieldDimension, ZMCoreVariableElement* variable,
              const QString& params)
{
    field.AddLink(item->GetID(), variable->GetID(), ZMLinkType::property, tdIN, fieldDimension,
                  false, fieldName, params, QString(), true);
    variable->GetSettings().GetLinks().AddLink(variable->GetID(), item->GetID(),
                                               ZMLinkType::property, tdOUT, dtDINT, false,
                                               fieldName, QString(), QString(), true);
}

template <class S>
ZMScreenSettingsGraphicsItemElement<S>* item(ZMCoreBaseElement* screen, int typeId,
                                             const QString& name, QRectF r)
{
    ZMScreenBaseGraphicsItemElement* element =
        ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
            screen, T::Screen_Graphics_Item, typeId, QString(), {}, false, nullptr);
    element->SetName(name);
    element->SetLeft(r.left());
    element->SetTop(r.top());
    element->SetWidth(r.width());
    element->SetHeight(r.height());
    screen->Add(element);
    return dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(element);
}

// A register's formats, as its page lists them: a whole number in one register, or a 32-bit
// float in two (the first holding the high word), the one format whose page offers limits.
constexpr int kDiscrete16Format = 0;
constexpr int kAnalogFormat = 2;

// A holding register of group at address in format, whose value the variable takes.
ZMDriverModbusRegisterSettings& pollRegister(ZMCoreBaseElement* group, const QString& name,
                                             int address, int format,
                                             ZMCoreVariableElement* variable)
{
    auto* reg =
        dynamic_cast<ZMCoreDriverModbusRegisterElement*>(add(group, T::Modbus_Register, name));
    ZMDriverModbusRegisterSettings& s = reg->GetSettings();
    s.setRegisterType(QStringLiteral("HOLDING REGISTERS"));
    s.setRegisterAddress(address);
    s.setFormat(format);
    linkValue(variable->GetSettings().GetLinks(), variable, s.GetLinks(), reg,
              variable->GetSettings().Dimension());
    return s;
}

ZMCoreBaseElement* dictionaries(ZMCoreARMElement* arm)
{
    return childOfKind(arm, T::Message_Dictionaries);
}

// The rows of "Level alarms" that tell of the level's alarm limits.
constexpr int kNearlyFullZone = 3;
constexpr int kNearlyEmptyZone = 4;

// The level's limits, as the register's page sets them with "Processing Data" and "Borders"
// ticked: warning above 70 %, alarm above 90 %, warning below 10 % and alarm below 5 %; each
// crossing writes a row of the border-crossings dictionary "Level alarms", whose rows name the
// tank. The simulator's tank rises to 92 % before the pump starts, so the operator meets the
// high-level warning, the alarm with its horn and their end in every cycle. The hysteresis of
// 1 % is the least that holds a warning back from flickering on a level at its limit: a larger
// one would also hold back every reading nearer than it to the last, and the level moves by 1 %
// at a time.
void levelLimits(ZMCoreARMElement* arm, ZMDriverModbusRegisterSettings& level)
{
    auto* alarms = dynamic_cast<ZMCoreMessageDictionaryBorderCrossingElement*>(add(
        dictionaries(arm), T::Message_Dictionary_Border_Crossings, QLatin1String(kLevelAlarms)));
    ZMDictionaryMessageList rows = alarms->GetSettings()->GetMessagesList();
    const char* const texts[] = {"Tank level normal: ###",
                                 "Tank level high: ###",
                                 "Tank level low: ###",
                                 "Tank nearly full: ###",
                                 "Tank nearly empty: ###",
                                 "Tank level above its range: ###",
                                 "Tank level below its range: ###"};
    for (int zone = 0; zone < rows.size() && zone < int(std::size(texts)); ++zone)
        rows[zone].message = QLatin1String(texts[zone]);
    // The alarms sound the horn the runtime ships until the operator acknowledges them or the
    // level is back in its normal band; the warnings stay quiet.
    for (const int zone : {kNearlyFullZone, kNearlyEmptyZone}) {
        rows[zone].sound = QLatin1String(kAlarmSound);
        rows[zone].playback = 1;
    }
    alarms->GetSettings()->SetMessagesList(rows);
    level.setProcessingUsed(true);
    level.setBordersUsed(true);
    level.setBordersMessageLog(alarms->GetID());
    level.setLL(0);
    level.setLA(5);
    level.setLW(10);
    level.setHW(70);
    level.setHA(90);
    level.setHL(100);
    level.setHyst(1);
    level.setDimension(QStringLiteral("%"));
}

// The pump register's messages: the dictionary "Pump" turns its value into "Pump started" or
// "Pump stopped" in the event log at every change.
void pumpMessages(ZMCoreARMElement* arm, ZMDriverModbusRegisterSettings& pump)
{
    auto* messages = dynamic_cast<ZMCoreMessageDictionaryElement*>(
        add(dictionaries(arm), T::Message_Dictionary, QLatin1String(kPumpMessages)));
    ZMDictionaryMessageItem stopped = ZMMessageDictionarySettings::DefaultRow();
    stopped.value = 0;
    stopped.message = QStringLiteral("Pump stopped");
    ZMDictionaryMessageItem started = stopped;
    started.value = 1;
    started.message = QStringLiteral("Pump started");
    messages->GetSettings()->SetMessagesList({stopped, started});
    pump.setMessageLogIndex(int(messages->GetID()));
}

// The trend of the tank level over the last two minutes, 0 to 100 %, as a drop of the variable
// on the chart's first curve records it.
void levelTrend(ZMCoreBaseElement* screen, ZMCoreVariableElement* level, QRectF r)
{
    // The chart's element comes with the screen widgets' libraries.
    zm_widgets::LinkScreenWidgets();
    ZMScreenBaseGraphicsItemElement* element =
        ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
            screen, T::Screen_Graphics_Item, ZMScreenElementTypeIds::Chart, QString(), {}, false,
            nullptr);
    element->SetName(QLatin1String(kTrendItem));
    element->SetLeft(r.left());
    element->SetTop(r.top());
    element->SetWidth(r.width());
    element->SetHeight(r.height());
    screen->Add(element);
    ZMChartSettings& chart =
        dynamic_cast<ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>*>(element)->GetSettings();
    chart.setIsHeading(true);
    chart.setHeading(QStringLiteral("Tank level, %"));
    chart.setRange(2);
    chart.setUnits(1); // minutes
    chart.setTimeSplitting(4);
    chart.setValuesMin(0);
    chart.setValuesMax(100);
    ZMCurveSettings& curve = *chart.GetCurvesContainer()->GetCurvesSettings().first();
    curve.getLink()->AddLink(element->GetID(), level->GetID(), ZMLinkType::property, tdIN, dtLREAL,
                             false, curve.LinkSubname(),
                             ZMConvertersHelper::GetDefaultParams(
                                 dtLREAL, dtLREAL, ZMProcessing::No, QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("0=0")),
                             QString(), true);
    level->GetSettings().GetLinks().AddLink(level->GetID(), element->GetID(), ZMLinkType::property,
                                            tdOUT, dtLREAL, false, curve.LinkSubname(), QString(),
                                            QString(), true);
}

void pumpScreen(ZMCoreScreenElement* screen, ZMCoreVariableElement* level,
                ZMCoreVariableElement* pump)
{
    // The level in whole percent, as the simulator serves it.
    const QString asIs =
        ZMConvertersHelper::GetDefaultParams(dtLREAL, dtINT, ZMProcessing::No, QStringLiteral("0"),
                                             QStringLiteral("0"), QStringLiteral("0=0"));
    auto* heading = item<ZMTextSettings_Heading1>(screen, 10, QStringLiteral("Heading"),
                                                  QRectF(20, 20, 600, 50));
    heading->GetSettings().SetText(QStringLiteral("Pump station (Modbus TCP 127.0.0.1:5020)"));
    auto* text = item<ZMTextSettings_HeadingAndValue>(screen, 18, QStringLiteral("LevelValue"),
                                                      QRectF(20, 90, 290, 60));
    text->GetSettings().SetHeading(QStringLiteral("Tank level, %"));
    bindItem(text->GetSettings().m_Value, text, QStringLiteral("Value | Value"), dtINT, level,
             asIs);
    auto* bar = item<ZMProgressBarSettings>(screen, 2905, QStringLiteral("LevelBar"),
                                            QRectF(20, 170, 290, 40));
    bindItem(bar->GetSettings().m_CurrentValue, bar, QStringLiteral("Indicator | Current Value"),
             dtINT, level, asIs);
    auto* device = item<ZMDevicesSettings_Pump>(screen, 402, QStringLiteral("Pump"),
                                                QRectF(360, 90, 120, 120));
    device->GetSettings().setActuatorStyle(1);
    bindItem(device->GetSettings().m_FillingColorLeft, device, QStringLiteral("Filling | Color 1"),
             dtCOLOR, pump,
             ZMConvertersHelper::GetDefaultParams(dtUINT, dtCOLOR, ZMProcessing::ValueMoreConst,
                                                  QStringLiteral("0"), QStringLiteral("#FF808080"),
                                                  QStringLiteral("1=#FF00C000,0=#FFE00000")));
    // Right of the level and the pump, the level's trend; below them all, across the screen,
    // the device's faults and their end, the level's limits and the pump's starts and stops, as
    // the runtime records them. The log's six columns need all of the width: its category and
    // confirmation time (the sign of an acknowledgement) are its last.
    levelTrend(screen, level, QRectF(520, 90, kPumpScreenWidth - 540, 230));
    zm_demo::AddEventLogItem(screen,
                             QRectF(20, 340, kPumpScreenWidth - 40, kPumpScreenHeight - 360));
}

} // namespace

ChildElements_sp_t BuildPumpStation()
{
    ChildElements_sp_t top;
    ZMCoreARMElement* arm = newWorkstation(top, QLatin1String(kPumpStationName));
    // An example to try at once: no login; the operator may start and stop it and open the
    // debug window, where the registers show whether the device answers.
    arm->GetSettings().setDisablePasswordSystem(true);
    ZMUsersDefaultGroupSettings* rights = defaultGroup(arm)->GetSettings();
    rights->setStartRTM(true);
    rights->setStopRTM(true);
    rights->setDebug(true);
    // ... and acknowledge the event log's records with a right press.
    rights->setReceipt(true);
    ZMCoreUserDefaultElement* user = defaultUser(arm);
    user->SetName(QStringLiteral("operator"));
    user->GetSettings()->setLogin(QStringLiteral("operator"));
    user->GetSettings()->setName(QStringLiteral("Operator"));
    user->GetSettings()->setSurname(QStringLiteral("Operator"));

    ZMCoreBaseElement* variables = childOfKind(arm, T::Channels);
    const auto variable = [variables](const char* name, CZMDataDimension dimension) {
        auto* v =
            dynamic_cast<ZMCoreVariableElement*>(add(variables, T::Channel, QLatin1String(name)));
        v->GetSettings().setDimension(dimension);
        v->GetSettings().setInitialValue(QStringLiteral("0"));
        return v;
    };
    ZMCoreVariableElement* level = variable(kLevelVariable, dtLREAL);
    ZMCoreVariableElement* pump = variable(kPumpVariable, dtUINT);

    ZMCoreBaseElement* protocols = add(top.last().data(), T::Net_RS_Protocols);
    auto* driver =
        dynamic_cast<ZMCoreDriverModbusTCPElement*>(AddModbusDriver(protocols, T::Modbus));
    driver->SetName(QLatin1String(kDriverName));
    ZMDriverModbusTCPSettings& tcp = driver->GetSettings();
    tcp.setModbusType(0);
    tcp.setDeviceID(1);
    // A place in the driver's list of poll cycles: 0.5 s.
    tcp.setPollSycle(2);
    tcp.setIPAddress1(QStringLiteral("127.0.0.1"));
    tcp.setPort1(kSimulatorPort);
    tcp.setIPAddress2(QStringLiteral("127.0.0.1"));
    tcp.setPort2(kSimulatorPort);
    ZMCoreBaseElement* registers = add(driver, T::Group_Modbus, QStringLiteral("Registers"));
    levelLimits(arm,
                pollRegister(registers, QLatin1String(kLevelRegister), 0, kAnalogFormat, level));
    pumpMessages(
        arm, pollRegister(registers, QStringLiteral("Pump register"), 2, kDiscrete16Format, pump));

    pumpScreen(startScreen(arm, QSize(kPumpScreenWidth, kPumpScreenHeight)), level, pump);
    return top;
}

} // namespace zm_examples
