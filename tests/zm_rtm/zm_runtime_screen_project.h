#pragma once

// What the main window's screen tests build their runtime projects from: the workstation, the
// Modbus TCP driver "PLC" on 127.0.0.1 or the Modbus RTU driver "RTU1" on a serial port, with
// their holding registers, items placed on a screen, an item's field fed by a variable or a
// register, an action of an item that passes to a target, a trend of one variable, and the users
// (the default user "nobody" and operators in groups of their own).
//
// Thread: the GUI thread. Errors: an action that cannot be made is false; the element types asked
// for are the ones the factories make for them, so the casts hold.

#include "chart/zm_graphics_chart_widget_settings.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/link_fields/zm_events_link_types.h"
#include "core/link_fields/zm_link_fields.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "tests/zm_rtm/drivers/zm_modbus_tcp_plugin_test_support.h"
#include "tests/zm_rtm/zm_runtime_project_test_support.h"
#include "zm_common/values/zm_converters_helper.h"

#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

namespace zm_test {

// Objects > workstation "Station", recalculated every 50 ms, the password system on or off.
inline ZMCoreARMElement* AddStation(RuntimeProjectTree& tree, bool passwordSystem)
{
    auto* arm = dynamic_cast<ZMCoreARMElement*>(
        tree.Add(tree.Add(nullptr, ZMElementType::Objects), ZMElementType::ARM, "Station"));
    arm->GetSettings().setRecalculationPeriod(50);
    arm->GetSettings().setDisablePasswordSystem(!passwordSystem);
    return arm;
}

// Sources and destinations > the folder of the network and serial drivers.
inline ZMCoreBaseElement* AddNetRsProtocols(RuntimeProjectTree& tree)
{
    return tree.Add(tree.Add(nullptr, ZMElementType::Sources_Destinations),
                    ZMElementType::Net_RS_Protocols);
}

// The Modbus TCP driver "PLC" polling every 0.1 s, its connections to 127.0.0.1 at the two ports.
inline ZMCoreDriverModbusTCPElement* AddModbusTcp(RuntimeProjectTree& tree, int port,
                                                  int secondPort)
{
    auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(
        tree.Add(AddNetRsProtocols(tree), ZMElementType::Modbus, "PLC"));
    PointAtLoopbackSlaves(driver->GetSettings(), port, secondPort);
    return driver;
}

// The Modbus RTU driver "RTU1" polling device 1 every 0.1 s on the serial port port, its second
// port not used.
inline ZMCoreDriverModbusRTUElement* AddModbusRtu(RuntimeProjectTree& tree, const QString& port)
{
    auto* driver = dynamic_cast<ZMCoreDriverModbusRTUElement*>(
        tree.Add(AddNetRsProtocols(tree), ZMElementType::Modbus_RTU, "RTU1"));
    ZMDriverModbusRTUSettings& settings = driver->GetSettings();
    settings.setDeviceID(1);
    settings.setComPort1(port);
    settings.setComPort2(QStringLiteral("Not used"));
    settings.setPollSycle(0); // 0.1 s
    return driver;
}

// A holding register of one word; direction 0 reads it, 1 writes it.
inline ZMCoreDriverModbusRegisterElement* AddHoldingRegister(RuntimeProjectTree& tree,
                                                             ZMCoreBaseElement* driver,
                                                             const char* name, int address,
                                                             int direction)
{
    auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
        tree.Add(driver, ZMElementType::Modbus_Register, QLatin1String(name)));
    ZMDriverModbusRegisterSettings& settings = reg->GetSettings();
    settings.setRegisterType(QStringLiteral("HOLDING REGISTERS"));
    settings.setRegisterAddress(address);
    settings.setDirection(direction);
    settings.setFormat(0);
    return reg;
}

// An item of the screen element type typeId named name at r on screen; with library, the type
// of that element library ("libzm_dezedo_a.so").
inline ZMScreenBaseGraphicsItemElement* AddScreenItem(ZMCoreBaseElement* screen, int typeId,
                                                      const char* name, QRectF r,
                                                      const QString& library = QString())
{
    ZMScreenBaseGraphicsItemElement* element =
        ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
            screen, ZMElementType::Screen_Graphics_Item, typeId, library, {}, false, nullptr);
    element->SetName(QLatin1String(name));
    element->SetLeft(r.left());
    element->SetTop(r.top());
    element->SetWidth(r.width());
    element->SetHeight(r.height());
    screen->Add(element);
    return element;
}
// The same, as the element of its settings S.
template <class S>
ZMScreenSettingsGraphicsItemElement<S>* AddScreenItemOf(ZMCoreBaseElement* screen, int typeId,
                                                        const char* name, QRectF r,
                                                        const QString& library = QString())
{
    return dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(
        AddScreenItem(screen, typeId, name, r, library));
}

// The converter that hands a real on as it is, as dimension to.
inline QString AsIsParams(CZMDataDimension to)
{
    return ZMConvertersHelper::GetDefaultParams(dtLREAL, to, ZMProcessing::No, QStringLiteral("0"),
                                                QStringLiteral("0"), QStringLiteral("0=0"));
}

// The item's field fieldName takes the value of source (a variable or a register) through the
// converter params, as dimension; the source's link back names the item.
template <class Source>
void BindField(ZMLinkBase& field, const ZMCoreBaseElement* item, const char* fieldName,
               CZMDataDimension dimension, Source* source, const QString& params)
{
    const QString name = QLatin1String(fieldName);
    field.AddLink(item->GetID(), source->GetID(), ZMLinkType::property, tdIN, dimension, false,
                  name, params, QString(), true);
    source->GetSettings().GetLinks().AddLink(source->GetID(), item->GetID(), ZMLinkType::property,
                                             tdOUT, dtDINT, false, name, QString(), QString(),
                                             true);
}

// The action of code under trigger, its target parameter linked to target, the other parameters
// given their values. False when no such action can be made.
template <class Target>
[[nodiscard]] bool AddAction(ZMEventsContainer& events, const ZMCoreBaseElement* item,
                             ZMEventID trigger, ZMEventAction code, Target* target,
                             const QList<QPair<ZMEventAction, const char*>>& values = {})
{
    ZMEvent_sp action = CreateEventAction(trigger, code);
    if (action.isNull())
        return false;
    events.GetNode(ZMEventNodeType::Event_Category, trigger)->GetEvents().append(action);
    for (const ZMEvent_sp& parameter : action->GetEvents()) {
        for (const auto& value : values) {
            if (parameter->GetEventAction() == value.first)
                parameter->SetEventValue(QLatin1String(value.second));
        }
        if (parameter->GetEventAction() != code)
            continue;
        parameter->GetLinks().AddLink(item->GetID(), target->GetID(), ZMLinkType::event_link, tdOUT,
                                      dtDINT, true, parameter->GetEventSubName(), QString(),
                                      QString(), false);
        target->GetSettings().GetLinks().AddLink(
            target->GetID(), item->GetID(), ZMLinkType::event_link, tdIN, dtDINT, true,
            parameter->GetEventSubName(), QString(), QString(), false);
    }
    return true;
}

// A trend named name at r on screen whose one curve draws variable; its range, units and scale
// are the caller's. The screen widgets must be linked (zm_widgets::LinkScreenWidgets).
inline ZMChartSettings& AddTrend(ZMCoreBaseElement* screen, const char* name, QRectF r,
                                 ZMCoreVariableElement* variable)
{
    ZMScreenBaseGraphicsItemElement* trend =
        AddScreenItem(screen, ZMScreenElementTypeIds::Chart, name, r);
    ZMChartSettings& chart =
        dynamic_cast<ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>*>(trend)->GetSettings();
    ZMCurveSettings& curve = *chart.GetCurvesContainer()->GetCurvesSettings().first();
    curve.getLink()->AddLink(trend->GetID(), variable->GetID(), ZMLinkType::property, tdIN, dtLREAL,
                             false, curve.LinkSubname(), AsIsParams(dtLREAL), QString(), true);
    variable->GetSettings().GetLinks().AddLink(variable->GetID(), trend->GetID(),
                                               ZMLinkType::property, tdOUT, dtLREAL, false,
                                               curve.LinkSubname(), QString(), QString(), true);
    return chart;
}

// The default users' group under users with its one user "nobody" (password "nobody-1"), who is
// on duty with the group's rights while the password system is off.
inline ZMCoreUsersDefaultGroupElement* AddNobody(RuntimeProjectTree& tree, ZMCoreBaseElement* users)
{
    auto* defaults = dynamic_cast<ZMCoreUsersDefaultGroupElement*>(
        tree.Add(users, ZMElementType::Default_Users));
    auto* nobody = dynamic_cast<ZMCoreUserDefaultElement*>(
        tree.Add(defaults, ZMElementType::Default_User, QStringLiteral("nobody")));
    nobody->GetSettings()->setLogin(QStringLiteral("nobody"));
    nobody->GetSettings()->setPassword(QStringLiteral("nobody-1"));
    return defaults;
}

// An operator of a standard group of its own ("<login>s") under users, first name "Operator".
struct ScreenOperator
{
    ZMUsersStandardGroupSettings& rights;
    ZMUserStandardSettings& account;
};
inline ScreenOperator AddOperator(RuntimeProjectTree& tree, ZMCoreBaseElement* users,
                                  const QString& login, const QString& password,
                                  const QString& surname)
{
    auto* group = dynamic_cast<ZMCoreUsersStandardGroupElement*>(
        tree.Add(users, ZMElementType::Group_Users, login + QStringLiteral("s")));
    auto* user = dynamic_cast<ZMCoreUserStandardElement*>(
        tree.Add(group, ZMElementType::Standard_User, login));
    ZMUserStandardSettings& account = *user->GetSettings();
    account.setLogin(login);
    account.setPassword(password);
    account.setSurname(surname);
    account.setName(QStringLiteral("Operator"));
    return {*group->GetSettings(), account};
}

} // namespace zm_test
