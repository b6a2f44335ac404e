// The checks of the export for the runtime, on elements made by the project's factory: the login
// data of users (a user without a password is reported, since only verifiers are kept), empty
// groups, the system dictionary file, empty and ambiguous dictionaries, the start screen, ST
// programs without code, the order of value limits, the Modbus addresses and ports, the archive
// connection that tags marked for archiving need, and the ids and REAL values that cross between
// stations over R5.

#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/settings/zm_arm_settings.h"
#include "tests/zm_common/zm_password_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using T = ZMElementType;
using Category = ZMExportMessageCategory;

class ExportChecksTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreIDContainer, ZMIDCountContainer> m_singletons;
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_sDictionary = m_Dir.filePath(QStringLiteral("system.zmdic"));
        QFile file(m_sDictionary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<messages/>");
    }

    ZMCoreBaseElement* add(ZMCoreBaseElement* parent, T type, const char* name = "x")
    {
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
        element->SetName(QString::fromUtf8(name));
        if (parent)
            parent->Add(element);
        else
            m_lTop.append(QSharedPointer<ZMCoreBaseElement>(element));
        return element;
    }

    ZMExportChecks checks()
    {
        m_lLines.clear();
        return ZMExportChecks(m_Arm, m_sDictionary, [this](Category category, const QString& text) {
            m_lLines.append({category, text});
        });
    }

    QStringList texts() const
    {
        QStringList result;
        for (const ZMExportFilterItem& line : m_lLines)
            result << line.text;
        return result;
    }

    ZMCoreUserStandardElement* user(ZMCoreBaseElement* group, const char* name,
                                    const QString& surname, const QString& password)
    {
        auto* element =
            dynamic_cast<ZMCoreUserStandardElement*>(add(group, T::Standard_User, name));
        element->GetSettings()->setName(QStringLiteral("Ann"));
        element->GetSettings()->setSurname(surname);
        element->GetSettings()->setLogin(QStringLiteral("ann"));
        element->GetSettings()->setPassword(password);
        return element;
    }

    QTemporaryDir m_Dir;
    QString m_sDictionary;
    ZMARMSettings m_Arm;
    ChildElements_sp_t m_lTop;
    QList<ZMExportFilterItem> m_lLines;
};

TEST_F(ExportChecksTest, UsersNeedTheirNamesLoginAndAPasswordWhileThePasswordSystemIsOn)
{
    m_Arm.setDisablePasswordSystem(false);
    ZMCoreBaseElement* group = add(nullptr, T::Group_Users, "Operators");
    ZMCoreBaseElement* good = user(group, "Good", QStringLiteral("Smith"), QStringLiteral("Pa55w"));
    ZMCoreBaseElement* noSurname =
        user(group, "NoSurname", QStringLiteral("  "), QStringLiteral("x"));
    ZMCoreBaseElement* noPassword = user(group, "NoPassword", QStringLiteral("Smith"), QString());
    ZMExportChecks check = checks();
    check.BeginUsers();
    for (ZMCoreBaseElement* element : {group, good, noSurname, noPassword})
        check.Record(*element);
    EXPECT_EQ(texts(), (QStringList{
                           "ERROR: The user \"NoSurname\" has incorrectly filled in data.",
                           "ERROR: The user \"NoPassword\" has no password.",
                       }));
    for (const ZMExportFilterItem& line : m_lLines)
        EXPECT_EQ(line.category, Category::Error);

    // With the password system off nobody is tested, and that is said once.
    m_Arm.setDisablePasswordSystem(true);
    ZMExportChecks off = checks();
    off.BeginUsers();
    for (ZMCoreBaseElement* element : {group, good, noSurname, noPassword})
        off.Record(*element);
    ASSERT_EQ(m_lLines.size(), 1);
    EXPECT_EQ(m_lLines[0].category, Category::Warning);
    EXPECT_EQ(m_lLines[0].text, QStringLiteral("The password system is disabled."));
}

TEST_F(ExportChecksTest, AnEmptyStandardGroupWarnsAndAnEmptyDefaultGroupIsAnError)
{
    ZMCoreBaseElement* standard = add(nullptr, T::Group_Users, "Guests");
    ZMCoreBaseElement* defaults = add(nullptr, T::Default_Users, "Defaults");
    ZMExportChecks check = checks();
    check.Record(*standard);
    check.Record(*defaults);
    ASSERT_EQ(m_lLines.size(), 2);
    EXPECT_EQ(m_lLines[0].category, Category::Warning);
    EXPECT_EQ(m_lLines[0].text, QStringLiteral("WARNING: The group users \"Guests\" is empty."));
    EXPECT_EQ(m_lLines[1].category, Category::Error);
    EXPECT_EQ(m_lLines[1].text, QStringLiteral("ERROR: The group users \"Defaults\" is empty."));
}

TEST_F(ExportChecksTest, GeneratorLimitsMustRiseStrictlyWhileLimitCheckingIsOn)
{
    struct Case
    {
        const char* what;
        bool processing;
        bool borders;
        double lw;
        double hw;
        bool fails;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"rising", true, true, 20, 80, false},
        {"LW equals HW", true, true, 50, 50, true},
        {"LW above HW", true, true, 90, 80, true},
        {"a limit no number", true, true, nan, 80, true},
        {"limit checking off", true, false, 50, 50, false},
        {"processing off", false, true, 90, 80, false},
    };
    ZMCoreBaseElement* source = add(nullptr, T::Sources_Destinations, "Src");
    ZMCoreBaseElement* folder = add(source, T::Generator_Source, "Gen");
    auto* generator = dynamic_cast<ZMCoreGeneratorElement*>(add(folder, T::Generator, "Saw"));
    ASSERT_NE(generator, nullptr);
    for (const Case& c : cases) {
        ZMGeneratorSettings& s = generator->GetSettings();
        s.setProcessingUsed(c.processing);
        s.setBordersUsed(c.borders);
        s.setLL(0);
        s.setLA(10);
        s.setLW(c.lw);
        s.setHW(c.hw);
        s.setHA(90);
        s.setHL(100);
        ZMExportChecks check = checks();
        check.Record(*generator);
        if (!c.fails) {
            EXPECT_TRUE(m_lLines.isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ(m_lLines.size(), 1) << c.what;
        EXPECT_EQ(m_lLines[0].category, Category::Error);
        EXPECT_EQ(m_lLines[0].text,
                  QStringLiteral("ERROR: \"Src\" -> \"Gen\" -> \"Saw\" contains incorrect borders "
                                 "values."))
            << c.what;
    }
}

// Tags marked for archiving need the workstation's archive connection, or the archive would be
// off for the whole run without a sign; the line comes once, at the first marked tag.
TEST_F(ExportChecksTest, TagsMarkedForArchivingNeedTheArchiveConnection)
{
    struct Case
    {
        const char* what;
        bool useArchive;
        const char* connection;
        const char* database;
        bool marked;
        std::optional<Category> line;
    };
    const Case cases[] = {
        {"a new workstation's empty connection", true, "", "history", true, Category::Error},
        {"a connection of blanks", true, "  ", "history", true, Category::Error},
        {"no database name", true, "QPSQL", "", true, Category::Error},
        {"the archive set", true, "QPSQL", "history", true, std::nullopt},
        {"the archive switched off", false, "", "", true, Category::Warning},
        {"no tag marked", true, "", "", false, std::nullopt},
    };
    ZMCoreBaseElement* driver = add(nullptr, T::Modbus, "PLC");
    auto* first =
        dynamic_cast<ZMCoreDriverModbusRegisterElement*>(add(driver, T::Modbus_Register, "Level"));
    auto* second =
        dynamic_cast<ZMCoreDriverModbusRegisterElement*>(add(driver, T::Modbus_Register, "Flow"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Arm.setUseArchive(c.useArchive);
        m_Arm.setArchiveConnectionString(QString::fromLatin1(c.connection));
        m_Arm.setArchiveDatabaseName(QString::fromLatin1(c.database));
        first->GetSettings().setToArchive(c.marked);
        second->GetSettings().setToArchive(c.marked);
        ZMExportChecks check = checks();
        for (ZMCoreBaseElement* element : {driver, static_cast<ZMCoreBaseElement*>(first),
                                           static_cast<ZMCoreBaseElement*>(second)})
            check.Record(*element);
        if (!c.line) {
            EXPECT_TRUE(m_lLines.isEmpty()) << texts().join('|').toStdString();
            continue;
        }
        ASSERT_EQ(m_lLines.size(), 1) << texts().join('|').toStdString();
        EXPECT_EQ(m_lLines[0].category, *c.line);
        EXPECT_TRUE(m_lLines[0].text.contains(QStringLiteral("\"PLC\" -> \"Level\" is marked for "
                                                             "archiving")))
            << m_lLines[0].text.toStdString();
    }
}

TEST_F(ExportChecksTest, ModbusAddressesAndPortsAreTestedByTheDriversModbusType)
{
    auto* tcp = dynamic_cast<ZMCoreDriverModbusTCPElement*>(add(nullptr, T::Modbus, "PLC"));
    ASSERT_NE(tcp, nullptr);
    tcp->GetSettings().setModbusType(0);
    tcp->GetSettings().setIPAddress1(QStringLiteral("127.0.0.1"));
    tcp->GetSettings().setIPAddress2(QStringLiteral("256.0.0.1"));
    ZMExportChecks check = checks();
    check.Record(*tcp);
    EXPECT_EQ(texts(), QStringList{"ERROR: The \"IP-address 2\" parameter contains an incorrect "
                                   "value in \"PLC\"."});
    tcp->GetSettings().setModbusType(1);
    ZMExportChecks other = checks();
    other.Record(*tcp);
    EXPECT_TRUE(m_lLines.isEmpty());

    // The RTU driver's ports: its settings refuse a port outside 1 to 65535 already, so the
    // stored ports pass.
    auto* rtu = dynamic_cast<ZMCoreDriverModbusRTUElement*>(add(nullptr, T::Modbus_RTU, "Line"));
    ASSERT_NE(rtu, nullptr);
    rtu->GetSettings().setModbusType(1);
    rtu->GetSettings().setPort1(0);
    rtu->GetSettings().setPort2(70000);
    ZMExportChecks ports = checks();
    ports.Record(*rtu);
    EXPECT_TRUE(m_lLines.isEmpty());
}

TEST_F(ExportChecksTest, R5RefusesIdsAbove65535AndWarnsThatRealValuesLoseTheirFraction)
{
    // A driver that reads another station: each child is read there by its own id.
    auto* remote =
        dynamic_cast<ZMCoreDriverRWElement*>(add(nullptr, T::Read_Write_Driver, "Remote"));
    ASSERT_NE(remote, nullptr);
    remote->GetSettings().setUseExternalData(true);
    auto tag = [&](ZMCoreBaseElement* driver, long id, const char* name, int format) {
        ZMIDCountContainer::instance()->SetCurrentID(id);
        auto* element =
            dynamic_cast<ZMCoreDriverRWTagElement*>(add(driver, T::Read_Write_Driver_Tag, name));
        element->GetSettings().setFormat(format); // 0 UINT, 2 LREAL
        EXPECT_EQ(element->GetID(), id);
        return element;
    };
    ZMCoreBaseElement* largest = tag(remote, 65535, "Largest", 0);
    ZMCoreBaseElement* above = tag(remote, 65536, "Above", 0);
    ZMCoreBaseElement* fraction = tag(remote, 100, "Level", 2);
    // A group's tags are read by id as well, but the client is configured with the driver's
    // direct children only, so only their ids are limited.
    ZMCoreBaseElement* group = add(remote, T::Group_Read_Write_Driver, "Group");
    ZMCoreBaseElement* deep = tag(group, 70001, "Deep", 2);
    // The same tags on a driver of its own library cross no station.
    auto* local = dynamic_cast<ZMCoreDriverRWElement*>(add(nullptr, T::Read_Write_Driver, "Own"));
    ZMCoreBaseElement* localAbove = tag(local, 70000, "Far", 2);
    // A REAL variable is handed out only while the workstation serves.
    auto* real = dynamic_cast<ZMCoreVariableElement*>(add(nullptr, T::Channel, "Temperature"));
    real->GetSettings().setDimension(dtREAL);
    auto* whole = dynamic_cast<ZMCoreVariableElement*>(add(nullptr, T::Channel, "Count"));
    whole->GetSettings().setDimension(dtDINT);

    // What is read from another station is checked whether or not this one serves.
    const QList<ZMExportFilterItem> read = {
        {Category::Error, "ERROR: The tag \"Remote\" -> \"Above\" has the id 65536, above 65535: "
                          "R5 cannot carry it."},
        {Category::Warning, "WARNING: The tag \"Remote\" -> \"Level\" is LREAL, and R5 carries "
                            "whole numbers: its fraction is lost."},
        {Category::Warning, "WARNING: The tag \"Remote\" -> \"Group\" -> \"Deep\" is LREAL, and R5 "
                            "carries whole numbers: its fraction is lost."}};
    const QList<ZMExportFilterItem> served = {
        {Category::Warning, "WARNING: The tag \"Own\" -> \"Far\" is LREAL, and R5 carries whole "
                            "numbers: its fraction is lost."},
        {Category::Warning, "WARNING: The tag \"Temperature\" is REAL, and R5 carries whole "
                            "numbers: its fraction is lost."}};
    struct Case
    {
        const char* what;
        bool serving;
        QList<ZMExportFilterItem> lines;
    };
    const QList<Case> cases = {{"not serving", false, read}, {"serving", true, read + served}};
    for (const Case& c : cases) {
        m_Arm.setUseServer(c.serving);
        ZMExportChecks check = checks();
        for (ZMCoreBaseElement* element :
             {static_cast<ZMCoreBaseElement*>(remote), largest, above, fraction, group, deep,
              static_cast<ZMCoreBaseElement*>(local), localAbove,
              static_cast<ZMCoreBaseElement*>(real), static_cast<ZMCoreBaseElement*>(whole)})
            check.Record(*element);
        ASSERT_EQ(m_lLines.size(), c.lines.size())
            << c.what << ": " << texts().join('\n').toStdString();
        for (int i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(m_lLines[i].category, c.lines[i].category) << c.what << " " << i;
            EXPECT_EQ(m_lLines[i].text, c.lines[i].text) << c.what << " " << i;
        }
    }
}

TEST_F(ExportChecksTest, AStartScreenIsNeededOnceThereAreScreens)
{
    ZMCoreBaseElement* arm = add(nullptr, T::ARM, "Station");
    ZMCoreBaseElement* screens = add(arm, T::Graphic_Objects, "Screens");
    ZMExportChecks empty = checks();
    empty.StartScreen(arm);
    EXPECT_TRUE(m_lLines.isEmpty());

    auto* first = dynamic_cast<ZMCoreScreenElement*>(add(screens, T::Screen, "One"));
    first->GetSettings().setSetAsStart(false);
    ZMExportChecks none = checks();
    none.StartScreen(arm);
    // The line names the setting to change.
    EXPECT_EQ(texts(), QStringList{"The \"Start screen\" was not found: set a screen's \"Set As "
                                   "Start\" in its properties."});

    ZMCoreBaseElement* group = add(add(screens, T::Group_Screens), T::Group_Screens);
    dynamic_cast<ZMCoreScreenElement*>(add(group, T::Screen, "Deep"))
        ->GetSettings()
        .setSetAsStart(true);
    ZMExportChecks found = checks();
    found.StartScreen(arm);
    EXPECT_TRUE(m_lLines.isEmpty());
}

// Whether anybody can log in and start the exported project, over workstations built as the
// editor builds them: the default users group with its user, and a standard group.
TEST_F(ExportChecksTest, SomebodyMustBeAbleToLogInAndStartTheProject)
{
    const QString nobodyLogsIn = QStringLiteral(
        "ERROR: Nobody can log in at the runtime: the password system is on and no user has a "
        "login and a password. Set a user's login and password under \"Users\", or tick "
        "\"Disable the password system\" in the workstation's editor.");
    const QString noDefaultUser = QStringLiteral(
        "ERROR: Nobody can start the project at the runtime: the password system is off and there "
        "is no default user. Add one to the \"Default Users\" group under \"Users\".");
    const QString noStartRight = QStringLiteral(
        "ERROR: Nobody can start the project at the runtime: no user %1 is in a group with the "
        "right \"Start EM\". Tick it in the user group's editor under \"Users\".");
    struct Case
    {
        const char* what;
        bool passwordSystemOn;
        bool defaultUser;        // the default group holds its user
        bool defaultCanLogIn;    // that user has a login and a password
        bool defaultGroupStarts; // the default group has the right to start
        bool standardCanLogIn;   // a standard group holds a user who can log in
        bool standardGroupStarts;
        QString expected; // the one error, or none
    };
    const Case cases[] = {
        {"no users at all, passwords on", true, false, false, false, false, false, nobodyLogsIn},
        {"the default user has no password", true, true, false, true, false, false, nobodyLogsIn},
        {"a standard user logs in and may start", true, true, false, false, true, true, {}},
        {"the only user who logs in may not start", true, true, true, false, false, false,
         noStartRight.arg("who can log in")},
        // The user who can start has no password: the one who logs in may not start.
        {"the starter cannot log in", true, true, false, true, true, false,
         noStartRight.arg("who can log in")},
        {"passwords off and a default user who may start",
         false,
         true,
         false,
         true,
         false,
         false,
         {}},
        {"passwords off, the default group may not start", false, true, false, false, true, true,
         noStartRight.arg("of the default users")},
        {"passwords off and no default user", false, false, false, false, true, true,
         noDefaultUser},
    };
    for (const Case& c : cases) {
        m_lTop.clear();
        m_Arm.setDisablePasswordSystem(!c.passwordSystemOn);
        ZMCoreBaseElement* arm = add(nullptr, T::ARM, "Station");
        ZMCoreBaseElement* users = add(arm, T::Users, "Users");
        auto* defaults =
            dynamic_cast<ZMCoreUsersDefaultGroupElement*>(add(users, T::Default_Users, "Default"));
        defaults->GetSettings()->setStartRTM(c.defaultGroupStarts);
        if (c.defaultUser) {
            auto* u =
                dynamic_cast<ZMCoreUserDefaultElement*>(add(defaults, T::Default_User, "admin"));
            u->GetSettings()->setLogin(QStringLiteral("admin"));
            if (c.defaultCanLogIn)
                u->GetSettings()->setPassword(QStringLiteral("Adm1n-pass"));
        }
        auto* group =
            dynamic_cast<ZMCoreUsersStandardGroupElement*>(add(users, T::Group_Users, "Ops"));
        group->GetSettings()->setStartRTM(c.standardGroupStarts);
        user(group, "Ann", QStringLiteral("Smith"),
             c.standardCanLogIn ? QStringLiteral("Pa55w") : QString());
        ZMExportChecks check = checks();
        check.UsersCanRun(arm);
        EXPECT_EQ(texts(), c.expected.isEmpty() ? QStringList() : QStringList{c.expected})
            << c.what;
        for (const ZMExportFilterItem& line : m_lLines)
            EXPECT_EQ(line.category, Category::Error) << c.what;
    }
}

TEST_F(ExportChecksTest, ProgramsAndDictionariesAreCheckedByTheirContent)
{
    auto* program = dynamic_cast<ZMCoreProgramSTElement*>(add(nullptr, T::Program_ST, "Control"));
    program->GetSettings().SetEditedText(QStringLiteral("  \n "), {});
    auto* dictionary =
        dynamic_cast<ZMCoreMessageDictionaryElement*>(add(nullptr, T::Message_Dictionary, "Pumps"));
    ZMExportChecks check = checks();
    check.Record(*program);
    check.Record(*dictionary);
    ZMDictionaryMessageItem row;
    row.value = 3;
    dictionary->GetSettings()->SetMessagesList({row, row});
    check.Record(*dictionary);
    EXPECT_EQ(texts(), (QStringList{
                           "ERROR: The program \"Control\" has wrong code buffer.",
                           "WARNING: The dictionary \"Pumps\" is empty.",
                           "ERROR: The dictionary file \"Pumps\" contains the same values.",
                       }));
    EXPECT_EQ(m_lLines[1].category, Category::Warning);
}

TEST_F(ExportChecksTest, TheSystemDictionaryFileMustBeThereAndHoldSomething)
{
    ZMCoreBaseElement* system = add(nullptr, T::Message_System_Dictionary, "System");
    ZMExportChecks present = checks();
    present.BeginDictionaries();
    present.Record(*system);
    EXPECT_TRUE(m_lLines.isEmpty());

    QFile(m_sDictionary).resize(0);
    ZMExportChecks empty = checks();
    empty.Record(*system);
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral("ERROR: The system dictionary file \"%1\" is empty.")
                              .arg(m_sDictionary)});

    QFile::remove(m_sDictionary);
    ZMExportChecks missing = checks();
    missing.BeginDictionaries();
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral("ERROR: The system dictionary file \"%1\" not found.")
                              .arg(m_sDictionary)});
}

} // namespace
