#include "zm_rtm/demo/zm_project_assets.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "zm_common/zm_converters_helper.h"
#include "zm_rtm/demo/zm_demo_project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zm_assets {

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

ChildElements_sp_t emptyProject()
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

// A holding register of group at address, whose value the variable takes.
void pollRegister(ZMCoreBaseElement* group, const QString& name, int address,
                  ZMCoreVariableElement* variable)
{
    auto* reg =
        dynamic_cast<ZMCoreDriverModbusRegisterElement*>(add(group, T::Modbus_Register, name));
    ZMDriverModbusRegisterSettings& s = reg->GetSettings();
    s.setRegisterType(QStringLiteral("HOLDING REGISTERS"));
    s.setRegisterAddress(address);
    s.setFormat(0);
    linkValue(variable->GetSettings().GetLinks(), variable, s.GetLinks(), reg, dtUINT);
}

void pumpScreen(ZMCoreScreenElement* screen, ZMCoreVariableElement* level,
                ZMCoreVariableElement* pump)
{
    const QString asIs =
        ZMConvertersHelper::GetDefaultParams(dtUINT, dtINT, ZMProcessing::No, QStringLiteral("0"),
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
    // Below the level and the pump: the device's faults and their end, as the runtime records them.
    zm_demo::AddEventLogItem(screen, QRectF(20, 230, 600, 250));
}

ChildElements_sp_t pumpStation()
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
    ZMCoreUserDefaultElement* user = defaultUser(arm);
    user->SetName(QStringLiteral("operator"));
    user->GetSettings()->setLogin(QStringLiteral("operator"));
    user->GetSettings()->setName(QStringLiteral("Operator"));
    user->GetSettings()->setSurname(QStringLiteral("Operator"));

    ZMCoreBaseElement* variables = childOfKind(arm, T::Channels);
    const auto variable = [variables](const char* name) {
        auto* v =
            dynamic_cast<ZMCoreVariableElement*>(add(variables, T::Channel, QLatin1String(name)));
        v->GetSettings().setDimension(dtUINT);
        v->GetSettings().setInitialValue(QStringLiteral("0"));
        return v;
    };
    ZMCoreVariableElement* level = variable(kLevelVariable);
    ZMCoreVariableElement* pump = variable(kPumpVariable);

    ZMCoreBaseElement* protocols = add(top.last().data(), T::Net_RS_Protocols);
    auto* driver =
        dynamic_cast<ZMCoreDriverModbusTCPElement*>(AddModbusDriver(protocols, T::Modbus));
    driver->SetName(QStringLiteral("Pump controller"));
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
    pollRegister(registers, QStringLiteral("Level register"), 0, level);
    pollRegister(registers, QStringLiteral("Pump register"), 1, pump);

    pumpScreen(startScreen(arm, QSize(640, 500)), level, pump);
    return top;
}

bool writeProject(ChildElements_sp_t top, const QString& path, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    bool written = false;
    {
        ZMCore core;
        core.GetCoreElements() = std::move(top);
        written = core.ZMSave(ZMCore::kIDEVersion, path, false);
        if (!written)
            *error = path + QStringLiteral(": ") + core.GetLastSError();
        core.Clear();
    }
    ZMCoreIDContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    // A project is saved for its owner alone, but templates and examples are the program's own
    // files, which every user copies from; they hold no user's password.
    constexpr QFileDevice::Permissions kEveryoneReads =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
        QFileDevice::ReadOther;
    if (written && !QFile::setPermissions(path, kEveryoneReads)) {
        *error = path + QStringLiteral(": the file cannot be made readable by every user");
        return false;
    }
    return written;
}

bool writeDescription(const QString& path, QString* error)
{
    QSaveFile file(path);
    const QByteArray text =
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<SCADA>\n"
                          "\t<section title=\"Examples\">\n"
                          "\t\t<link_file title=\"Generator demo\" location=\"/") +
        kGeneratorExample +
        QByteArrayLiteral("\"/>\n"
                          "\t\t<link_file title=\"Pump station (Modbus TCP)\" "
                          "location=\"/") +
        kPumpExample +
        QByteArrayLiteral("\"/>\n"
                          "\t</section>\n"
                          "</SCADA>\n");
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    *error = path + QStringLiteral(": ") + file.errorString();
    return false;
}

} // namespace

bool WriteProjectAssets(const QString& programDir, QString* error)
{
    const QDir dir(programDir);
    const auto at = [&dir](const char* relative) { return dir.filePath(QLatin1String(relative)); };
    // The generator demo's picture lies beside each of its copies.
    const auto demo = [&](const char* relative) {
        const QString path = at(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString picture =
            QFileInfo(path).absoluteDir().absoluteFilePath(QLatin1String(zm_demo::kPictureFile));
        return zm_demo::WriteDemoPicture(picture, error) &&
               writeProject(zm_demo::BuildDemoProject(picture), path, error);
    };
    return writeProject(emptyProject(), at(kEmptyTemplate), error) && demo(kGeneratorTemplate) &&
           demo(kGeneratorExample) && writeProject(pumpStation(), at(kPumpExample), error) &&
           writeDescription(at(kDescription), error);
}

} // namespace zm_assets
