// The checks of the export for the runtime, on elements made by the project's factory: the login
// data of users (a user without a password is reported, since only verifiers are kept), empty
// groups, the system dictionary file, empty and ambiguous dictionaries, the start screen, ST
// programs without code, the order of value limits, the Modbus addresses and ports, the archive
// connection that tags marked for archiving need, the controller output of annunciator blocks,
// built-in blocks that compute nothing, FBD registers naming no variable of their program, the ids
// and REAL values that cross between stations over R5, sliders the operator could not set, and
// elements of a kind this program does not know.

#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_unknown_kind_element.h"
#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/settings/zm_arm_settings.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "tests/zm_common/zm_password_test_support.h"
#include "tests/core/zm_tree_element_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <iostream>
#include <limits>
#include <optional>

namespace {

using T = ZMElementType;
using Category = ZMExportMessageCategory;

// A block class the fire-alarm family's block library has.
constexpr Zm::uint32_t kFireAlarmClass = 1;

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
        // The block libraries of the program folder, the fire-alarm family's among them, as the
        // main window installs them.
        CZMFBDsList::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        CZMFBDsList::SetLibraryFilter(&CZMFBDLibDescription::ExportsDescription);
    }

    ZMCoreBaseElement* add(ZMCoreBaseElement* parent, T type, const char* name = "x")
    {
        return zm_tree_element_test::AddElement(m_lTop, parent, type, name);
    }

    ZMExportChecks checks()
    {
        m_lLines.clear();
        return ZMExportChecks(m_Arm, m_sDictionary,
                              ZMExportChecks::PlacedSink(
                                  [this](Category category, const QString& text, long placeId) {
                                      m_lLines.append({category, text, placeId});
                                  }));
    }

    // A built-in block of the class in program: its disable input a constant TRUE when
    // disabled and unlinked otherwise, its data inputs holding the values (NaN: linked to a
    // block, infinity: not linked, else a constant of the dimension).
    ZMCoreProgramFBD_Element_FBD* builtInBlock(ZMCoreBaseElement* program, const char* title,
                                               Zm::uint32_t classId,
                                               const std::vector<double>& inputs, bool disabled,
                                               CZMDataDimension constants = dtLREAL)
    {
        auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(add(program, T::FBD));
        if (!block)
            return nullptr;
        Zm::CZMFBDSettings record;
        record.class_id = classId;
        record.lib_name = "Embedded";
        record.title = title;
        block->UpdateFBDSettings(record);
        const auto pin = [&](double value, CZMDataDimension dimension) {
            Zm::CZMEntrySettings entry("X", tdIN, 0);
            entry.value = CZMData(dtLREAL, zmdtValue, 0.0);
            if (std::isnan(value)) {
                entry.EntryLinkType = CZMLinkType::FBDOut;
            } else if (!std::isinf(value)) {
                entry.EntryLinkType = CZMLinkType::Constant;
                entry.value = CZMData(dimension, zmdtValue, value);
            }
            block->SetEntryInSettings(entry);
        };
        pin(disabled ? 1.0 : std::numeric_limits<double>::infinity(), dtLREAL);
        for (double value : inputs)
            pin(value, constants);
        return block;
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
        element->GetSettings()->setPassword(password, m_Arm.PasswordRules());
        return element;
    }

    QTemporaryDir m_Dir;
    QString m_sDictionary;
    ZMARMSettings m_Arm;
    ChildElements_sp_t m_lTop;
    QList<ZMExportFilterItem> m_lLines;
};

// Each fault of a user's data is the one line "has incorrectly filled in data." naming the user,
// then the fields to fill in by their captions; it leads to the user (its id).
TEST_F(ExportChecksTest, UsersNeedTheirNamesLoginAndAPasswordWhileThePasswordSystemIsOn)
{
    m_Arm.setDisablePasswordSystem(false);
    ZMCoreBaseElement* users = add(add(nullptr, T::ARM, "Station"), T::Users, "Users");
    ZMCoreBaseElement* group = add(users, T::Group_Users, "Operators");
    const QString filledIn = QStringLiteral(
        "ERROR: The user \"%1\" has incorrectly filled in data. %2 must not be empty: fill in the "
        "user's page (double-click this line).");
    const QString noPassword = QStringLiteral(
        "ERROR: The user \"%1\" has incorrectly filled in data. It has no password: type one in "
        "\"Password\" on the user's page (double-click this line).");
    const QString blankLogin = QStringLiteral(
        "WARNING: The login of the user \"Station\" -> \"Users\" -> \"Operators\" -> \"%1\" "
        "begins or ends with a blank (\"%2\"): the operator has to type it too. Remove it on the "
        "user's page unless it is meant (double-click this line).");
    const struct
    {
        const char* name;
        const char* firstName;
        const char* surname;
        const char* login;
        const char* password;
        QString line; // empty: passes
        Category category = Category::Error;
    } cases[] = {
        {"Good", "Ann", "Smith", "ann", "Pa55w", {}},
        {"NoSurname", "Ann", "  ", "ann", "x", filledIn.arg("NoSurname", "\"Surname\"")},
        // A new user as the tree adds one: every field empty, named in the page's order.
        {"User 1", "", "", "", "", filledIn.arg("User 1", "\"Login\", \"Surname\", \"Name\"")},
        {"NoPassword", "Ann", "Smith", "ann", "", noPassword.arg("NoPassword")},
        // The runtime compares the login as typed: a blank nobody sees is one more to type.
        {"Blank", "Ann", "Smith", "ann ", "Pa55w", blankLogin.arg("Blank", "ann "),
         Category::Warning},
        {"LeadingBlank", "Ann", "Smith", " ann", "Pa55w", blankLogin.arg("LeadingBlank", " ann"),
         Category::Warning},
    };
    QList<ZMCoreBaseElement*> made;
    for (const auto& c : cases) {
        auto* u = dynamic_cast<ZMCoreUserStandardElement*>(add(group, T::Standard_User, c.name));
        u->GetSettings()->setName(QString::fromUtf8(c.firstName));
        u->GetSettings()->setSurname(QString::fromUtf8(c.surname));
        u->GetSettings()->setLogin(QString::fromUtf8(c.login));
        u->GetSettings()->setPassword(QString::fromUtf8(c.password), m_Arm.PasswordRules());
        made << u;
    }
    ZMExportChecks check = checks();
    check.BeginUsers();
    check.Record(*group);
    for (int i = 0; i < made.size(); ++i) {
        m_lLines.clear();
        check.Record(*made[i]);
        if (cases[i].line.isEmpty()) {
            EXPECT_TRUE(m_lLines.isEmpty()) << cases[i].name;
            continue;
        }
        ASSERT_EQ(m_lLines.size(), 1) << cases[i].name;
        EXPECT_EQ(m_lLines[0].text, cases[i].line) << cases[i].name;
        EXPECT_EQ(m_lLines[0].category, cases[i].category) << cases[i].name;
        EXPECT_EQ(m_lLines[0].placeId, made[i]->GetID()) << cases[i].name;
    }

    // With the password system off nobody is tested, and that is said once.
    m_Arm.setDisablePasswordSystem(true);
    ZMExportChecks off = checks();
    off.BeginUsers();
    off.Record(*group);
    for (ZMCoreBaseElement* element : made)
        off.Record(*element);
    ASSERT_EQ(m_lLines.size(), 1);
    EXPECT_EQ(m_lLines[0].category, Category::Warning);
    EXPECT_EQ(m_lLines[0].text, QStringLiteral("The password system is disabled."));
}

// The project keeps only verifiers, so a password is judged by the rules it was set under: rules
// tightened since, rules it did not meet, and rules nobody kept (an older project) all leave it
// not known to meet today's, and the user is reported until a new password is typed.
TEST_F(ExportChecksTest, APasswordNotKnownToMeetTodaysRulesIsReported)
{
    const ZMPasswordRules weak{4, false};
    const ZMPasswordRules strict{8, true};
    const ZMPasswordRules stricter{10, true};
    const QString faulty = QStringLiteral(
        "ERROR: The user \"Ann\" has incorrectly filled in data. %1: type a new password in "
        "\"Password\" on the user's page (double-click this line).");
    const QString weakText = QStringLiteral("at least 4 characters");
    const QString strictText = QStringLiteral(
        "at least 8 characters, with a digit, an upper-case and a lower-case letter");
    const struct
    {
        const char* what;
        std::optional<ZMPasswordRules> setUnder; // none: set without naming the rules
        const char* password;
        ZMPasswordRules today;
        QString line; // empty: passes
    } cases[] = {
        {"met today's rules", strict, "Pump-5tation", strict, {}},
        {"met stricter rules", stricter, "Pump-5tation1", strict, {}},
        {"set under weaker rules", weak, "Pump-5tation", strict,
         faulty.arg("Its password was set under weaker rules (" + weakText + ") than today's (" +
                    strictText + ")")},
        {"complexity added since", ZMPasswordRules{8, false}, "pumpstation", strict,
         faulty.arg("Its password was set under weaker rules (at least 8 characters) than "
                    "today's (" +
                    strictText + ")")},
        {"did not meet its rules", strict, "pump", strict,
         faulty.arg("Its password did not meet the rules in force when it was set (" + strictText +
                    "); today's are " + strictText)},
        // A warning: a file of an earlier version still exports.
        {"rules not kept", std::nullopt, "Pump-5tation", weak,
         QStringLiteral(
             "WARNING: The user \"Station\" -> \"Users\" -> \"Operators\" -> \"Ann\": the "
             "password rules its password was set under are not known (it was set in "
             "an earlier version or outside the user's page), so it may not meet "
             "today's (") +
             weakText +
             "). Type the password again in \"Password\" on the user's page to have it checked "
             "(double-click this line)."},
        {"rules not kept, none in force", std::nullopt, "x", ZMPasswordRules{0, false}, {}},
    };
    for (const auto& c : cases) {
        m_lTop.clear();
        m_Arm.setDisablePasswordSystem(false);
        m_Arm.setMinimumPasswordLength(c.today.minimumLength);
        m_Arm.setPasswordComplexity(c.today.complexity);
        ZMCoreBaseElement* group = add(add(add(nullptr, T::ARM, "Station"), T::Users, "Users"),
                                       T::Group_Users, "Operators");
        ZMCoreUserStandardElement* ann = user(group, "Ann", QStringLiteral("Smith"), QString());
        if (c.setUnder)
            ann->GetSettings()->setPassword(QString::fromUtf8(c.password), *c.setUnder);
        else
            ann->GetSettings()->setPassword(QString::fromUtf8(c.password));
        ZMExportChecks check = checks();
        check.Record(*ann);
        EXPECT_EQ(texts().join("\n").toStdString(), c.line.toStdString()) << c.what;
        if (!m_lLines.isEmpty()) {
            EXPECT_EQ(m_lLines[0].category, c.setUnder ? Category::Error : Category::Warning)
                << c.what;
            EXPECT_EQ(m_lLines[0].placeId, ann->GetID()) << c.what;
        }
        // Off, the password system asks nothing of anybody.
        m_Arm.setDisablePasswordSystem(true);
        ZMExportChecks off = checks();
        off.Record(*ann);
        EXPECT_TRUE(m_lLines.isEmpty()) << c.what;
    }
}

// A project file of an earlier version holds the password in clear; it is turned into a verifier
// when the file is loaded, and what the password met is measured then and kept beside it. A good
// password exports without a word and a weak one is an error that stops the export, on the file
// as loaded and again after it is saved and loaded back.
TEST_F(ExportChecksTest, AClearPasswordOfAnOlderFileIsJudgedByWhatItWas)
{
    const struct
    {
        const char* password;
        Category category; // Message: no line
    } cases[] = {
        {"Pump-5tation", Category::Message}, {"  Ab1xyz8  ", Category::Message},
        {"pump", Category::Error},           {"pumpstation1", Category::Error},
        {"  Ab1  ", Category::Error},
    };
    for (const auto& c : cases) {
        m_lTop.clear();
        m_Arm.setDisablePasswordSystem(false);
        m_Arm.setMinimumPasswordLength(6);
        m_Arm.setPasswordComplexity(true);
        ZMCoreBaseElement* group = add(add(add(nullptr, T::ARM, "Station"), T::Users, "Users"),
                                       T::Group_Users, "Operators");
        ZMCoreUserStandardElement* ann = user(group, "Ann", QStringLiteral("Smith"), QString());
        ZMUserStandardSettings* settings = ann->GetSettings();
        // The record as the earlier version stored it: the password in its field, no verifier.
        boost::property_tree::ptree saved;
        settings->Save(saved);
        boost::property_tree::ptree old;
        for (const auto& row : saved) {
            if (row.second.get<std::string>("<xmlattr>.name", std::string()) == "user_standard") {
                QByteArray bytes = QByteArray::fromBase64(
                    QByteArray::fromStdString(row.second.get<std::string>("<xmlattr>.value")));
                const QByteArray clear(c.password);
                bytes.replace(ZMUserStandardSettings::kLayout.password, clear.size(), clear);
                boost::property_tree::ptree copy = row.second;
                copy.put("<xmlattr>.value", bytes.toBase64().toStdString());
                old.add_child(row.first, copy);
            } else if (row.second.get<std::string>("<xmlattr>.name", std::string()) ==
                       "create_dt") {
                old.add_child(row.first, row.second);
            }
        }
        ASSERT_TRUE(settings->Load(old));
        ASSERT_TRUE(settings->CheckPassword(QString::fromUtf8(c.password))) << c.password;
        for (int round = 0; round < 2; ++round) {
            ZMExportChecks check = checks();
            check.Record(*ann);
            if (c.category == Category::Message) {
                EXPECT_TRUE(m_lLines.isEmpty())
                    << c.password << ": " << texts().join("\n").toStdString();
            } else {
                ASSERT_EQ(m_lLines.size(), 1) << c.password;
                EXPECT_EQ(m_lLines[0].category, c.category) << c.password;
                EXPECT_TRUE(m_lLines[0].text.startsWith(
                    QStringLiteral("ERROR: The user \"Ann\" has incorrectly filled in data. ")))
                    << m_lLines[0].text.toStdString();
            }
            // What was measured travels with the verifier in the project file.
            boost::property_tree::ptree again;
            settings->Save(again);
            ASSERT_TRUE(settings->Load(again));
        }
    }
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
        EXPECT_TRUE(m_lLines[0].text.startsWith(QStringLiteral(
            "ERROR: \"Src\" -> \"Gen\" -> \"Saw\" contains incorrect borders values. ")))
            << c.what;
    }
}

// A period below 1 ms (0 is what a frequency above 2000 Hz gives) is stored as typed, and the
// runtime's generator refuses it: the export warns of it, naming the generator, and writes the
// project all the same.
TEST_F(ExportChecksTest, AGeneratorPeriodTheRuntimeRefusesIsWarnedOf)
{
    ZMCoreBaseElement* source = add(nullptr, T::Sources_Destinations, "Src");
    ZMCoreBaseElement* folder = add(source, T::Generator_Source, "Gen");
    auto* generator = dynamic_cast<ZMCoreGeneratorElement*>(add(folder, T::Generator1, "Sine"));
    ASSERT_NE(generator, nullptr);
    for (const int period : {0, -5, 1, 10000000}) {
        SCOPED_TRACE(period);
        m_lLines.clear();
        generator->GetSettings().SetPeriodMS(period);
        ZMExportChecks check = checks();
        check.Record(*generator);
        if (period >= 1) {
            EXPECT_TRUE(m_lLines.isEmpty());
            continue;
        }
        ASSERT_EQ(m_lLines.size(), 1);
        EXPECT_EQ(m_lLines[0].category, Category::Warning);
        EXPECT_EQ(m_lLines[0].placeId, generator->GetID());
        EXPECT_EQ(m_lLines[0].text,
                  QStringLiteral("WARNING: The generator \"Src\" -> \"Gen\" -> \"Sine\" has a "
                                 "period of %1 ms, which the runtime refuses: its value will be "
                                 "unreliable. Give it a period of 1 ms or more (a frequency of "
                                 "2000 Hz or less) on its page (double-click this line).")
                      .arg(period));
    }
}

// The runtime's database plug-in runs a write query only when its text holds INSERT in any letter
// case (its own marker aside): any other write query is kept as typed, and the export warns that
// its values will never be written, leading to the query.
TEST_F(ExportChecksTest, AWriteQueryWithoutInsertIsWarnedOf)
{
    ZMCoreBaseElement* source = add(nullptr, T::Sources_Destinations, "Src");
    ZMCoreBaseElement* database = add(add(source, T::Databases, "DBs"), T::Database, "Plant");
    const struct
    {
        int direction;
        const char* name;
        const char* sql;
        bool warned;
    } cases[] = {
        {1, "Setpoint", "UPDATE setpoint SET v = #Setpoint# WHERE id = 1", true},
        {2, "Setpoint", "DELETE FROM setpoint WHERE v = #Setpoint#", true},
        {1, "insert", "UPDATE setpoint SET v = #insert#", true},
        {1, "Setpoint", "insert into log values (#Setpoint#)", false},
        {2, "Setpoint", "UPDATE setpoint SET v = #Setpoint# -- Insert", false},
        {0, "Level", "UPDATE setpoint SET v = 1", false},
        {3, "Level", "UPDATE setpoint SET v = 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        m_lLines.clear();
        auto* query =
            dynamic_cast<ZMCoreSQLDatabaseElement*>(add(database, T::SQL_Database, c.name));
        ASSERT_NE(query, nullptr);
        query->GetSettings().setDirection(c.direction);
        query->GetSettings().setSQLText(QString::fromLatin1(c.sql));
        ZMExportChecks check = checks();
        check.Record(*query);
        if (!c.warned) {
            EXPECT_TRUE(m_lLines.isEmpty()) << m_lLines.value(0).text.toStdString();
            continue;
        }
        ASSERT_EQ(m_lLines.size(), 1);
        EXPECT_EQ(m_lLines[0].category, Category::Warning);
        EXPECT_EQ(m_lLines[0].placeId, query->GetID());
        EXPECT_EQ(
            m_lLines[0].text,
            QStringLiteral("WARNING: The write query \"Src\" -> \"DBs\" -> \"Plant\" -> "
                           "\"%1\" has no INSERT: the runtime runs only a text holding INSERT "
                           "for writing, so its values will never be written. Change its "
                           "text to an INSERT statement on its page (double-click this "
                           "line).")
                .arg(QLatin1String(c.name)));
    }
}

// Tags marked for archiving need the workstation's archive connection; the line comes once, at the
// first marked tag. Without its database driver the runtime refuses the archive and says so, a
// warning; without a database name the server takes the login's own database, which the
// runtime writes to and reads from: a warning too, and the project is written.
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
        {"a new workstation's empty connection", true, "", "history", true, Category::Warning},
        {"a connection of blanks", true, "  ", "history", true, Category::Warning},
        {"no database name", true, "QPSQL", "", true, Category::Warning},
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
        EXPECT_TRUE(m_lLines[0].text.startsWith(
            (*c.line == Category::Error ? QStringLiteral("ERROR: ") : QStringLiteral("WARNING: ")) +
            QStringLiteral("\"PLC\" -> \"Level\" is marked for archiving")))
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
                                   "value in \"PLC\". \"256.0.0.1\" is no IPv4 address (four "
                                   "numbers 0 to 255 joined by dots). Mend it on its page "
                                   "(double-click this line)."});
    tcp->GetSettings().setModbusType(1);
    ZMExportChecks other = checks();
    other.Record(*tcp);
    EXPECT_TRUE(m_lLines.isEmpty());

    // The RTU driver's ports, which its page stores as typed: each outside 1 to 65535 is a line
    // of its own, port 1 first.
    auto* rtu = dynamic_cast<ZMCoreDriverModbusRTUElement*>(add(nullptr, T::Modbus_RTU, "Line"));
    ASSERT_NE(rtu, nullptr);
    rtu->GetSettings().setModbusType(1);
    rtu->GetSettings().setPort1(0);
    rtu->GetSettings().setPort2(70000);
    ZMExportChecks ports = checks();
    ports.Record(*rtu);
    EXPECT_EQ(texts(),
              QStringList({"ERROR: The \"IP-port 1\" parameter contains an incorrect value in "
                           "\"Line\".",
                           "ERROR: The \"IP-port 2\" parameter contains an incorrect value in "
                           "\"Line\"."}));
}

// A device address is refused only where no reading of it gives an IPv4 address; an odd form
// that still reads as one (a leading zero, which other programs read as octal, a short or a
// hexadecimal form, a blank around it) is a warning with the form to write: the master reads
// the four numbers as decimal, as the page shows them, and refuses what it cannot read when the
// run starts, naming it. The project is written all the same.
TEST_F(ExportChecksTest, AModbusAddressIsRefusedOnlyWhereNoReadingGivesAnIPv4Address)
{
    auto* tcp = dynamic_cast<ZMCoreDriverModbusTCPElement*>(add(nullptr, T::Modbus, "PLC"));
    ASSERT_NE(tcp, nullptr);
    tcp->GetSettings().setModbusType(0);
    tcp->GetSettings().setIPAddress2(QStringLiteral("10.0.0.2"));
    const QString incorrect = QStringLiteral(
        "%1: The \"IP-address 1\" parameter contains an incorrect value in \"PLC\". \"%2\" is "
        "no IPv4 address (four numbers 0 to 255 joined by dots). Mend it on its page "
        "(double-click this line).");
    const QString octal = QStringLiteral(
        "%1: The \"IP-address 1\" parameter contains an incorrect value in \"PLC\". \"%2\" "
        "holds a number with a leading zero, which is octal to other programs, which would reach "
        "another device by it. Write it without the leading zeros: %3.");
    // meant: null for an address that passes, empty for one that is no address, else the
    // address a leading zero hides.
    const struct
    {
        const char* address;
        const char* meant;
        Category category;
    } cases[] = {
        {"192.168.0.10", nullptr, Category::Warning},
        {"0.0.0.0", nullptr, Category::Warning},
        {"255.255.255.255", nullptr, Category::Warning},
        {"192.168.000.010", "192.168.0.10", Category::Warning},
        {"010.001.000.001", "10.1.0.1", Category::Warning},
        {"08.1.1.1", "8.1.1.1", Category::Error},
        {"127.1", "", Category::Warning},
        {"0x7f.0.0.1", "", Category::Warning},
        {"192.168.0.0256", "", Category::Warning},
        {" 192.168.0.1", "", Category::Warning},
        {"192.168.0.256", "", Category::Error},
        {"192.168.0.", "", Category::Error},
        {"plc.local", "", Category::Error},
        {"::1", "", Category::Error},
        {"", "", Category::Error},
    };
    for (const auto& c : cases) {
        const QString address = QString::fromLatin1(c.address);
        tcp->GetSettings().setIPAddress1(address);
        ZMExportChecks check = checks();
        check.Record(*tcp);
        const QString prefix =
            c.category == Category::Error ? QStringLiteral("ERROR") : QStringLiteral("WARNING");
        QStringList told;
        if (c.meant)
            told << (*c.meant ? octal.arg(prefix, address, QLatin1String(c.meant))
                              : incorrect.arg(prefix, address));
        EXPECT_EQ(texts(), told) << c.address;
        for (const auto& line : std::as_const(m_lLines))
            EXPECT_EQ(line.category, c.category) << c.address;
    }
}

// A driver reading another station's values over R5 reaches it by its external sources' address,
// checked as a device's is; but warned of: the runtime's client reads the numbers as decimal,
// as the editors show them, refuses an address it cannot read and tells it, and tells a binding
// it cannot read, connecting unbound.
TEST_F(ExportChecksTest, AnExternalSourcesAddressIsCheckedAsADevicesIsAndWarnedOf)
{
    auto* tcp = dynamic_cast<ZMCoreDriverModbusTCPElement*>(add(nullptr, T::Modbus, "PLC"));
    ASSERT_NE(tcp, nullptr);
    tcp->GetSettings().setModbusType(0);
    tcp->GetSettings().setIPAddress1(QStringLiteral("10.0.0.1"));
    tcp->GetSettings().setIPAddress2(QStringLiteral("10.0.0.2"));
    ZMExternalDataSettings* external = &tcp->GetSettings().m_ExternalData;
    external->setClientIP(QStringLiteral("192.168.001.020"));
    external->setBindingIP(QStringLiteral("10.0.0.300"));
    ZMExportChecks off = checks();
    off.Record(*tcp);
    EXPECT_EQ(texts(), QStringList()) << "switched off, the external sources are not used";
    external->setUseExternalData(true);
    ZMExportChecks on = checks();
    on.Record(*tcp);
    EXPECT_EQ(texts(),
              QStringList({"WARNING: The \"External sources: IP-Address\" parameter contains an "
                           "incorrect value in \"PLC\". \"192.168.001.020\" holds a number "
                           "with a leading zero, which is octal to other programs, which would "
                           "reach another device by it. Write it without the leading zeros: "
                           "192.168.1.20.",
                           "WARNING: The \"External sources: IP-Address (Binding)\" parameter "
                           "contains an incorrect value in \"PLC\". \"10.0.0.300\" is no IPv4 "
                           "address (four numbers 0 to 255 joined by dots). Mend it on its page "
                           "(double-click this line)."}));
    for (const auto& line : std::as_const(m_lLines))
        EXPECT_EQ(line.category, Category::Warning) << line.text.toStdString();
    external->setClientIP(QStringLiteral("192.168.1.20"));
    external->setBindingIP(QString());
    ZMExportChecks mended = checks();
    mended.Record(*tcp);
    EXPECT_EQ(texts(), QStringList());
}

// An id above 65535 is warned of: the runtime's client then does not connect the driver and its
// event log names the tag; no other element's value is read in its place.
TEST_F(ExportChecksTest, R5WarnsOfIdsAbove65535AndOfValuesItCannotCarryWhole)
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
    // A Modbus driver's status variables (LINT) tell this station's connection to the other one.
    ZMIDCountContainer::instance()->SetCurrentID(200);
    auto* viaR5 = dynamic_cast<ZMCoreDriverModbusTCPElement*>(add(nullptr, T::Modbus, "Via R5"));
    ASSERT_NE(viaR5, nullptr);
    viaR5->GetSettings().m_ExternalData.setUseExternalData(true);
    ZMCoreBaseElement* failure = add(viaR5, T::Modbus_Failure, "Failure");
    ZMCoreBaseElement* errorCode = add(viaR5, T::Modbus_Error, "Error");
    // The same tags on a driver of its own library cross no station.
    auto* local = dynamic_cast<ZMCoreDriverRWElement*>(add(nullptr, T::Read_Write_Driver, "Own"));
    ZMCoreBaseElement* localAbove = tag(local, 70000, "Far", 2);
    // A REAL variable is handed out only while the workstation serves.
    auto* real = dynamic_cast<ZMCoreVariableElement*>(add(nullptr, T::Channel, "Temperature"));
    real->GetSettings().setDimension(dtREAL);
    auto* whole = dynamic_cast<ZMCoreVariableElement*>(add(nullptr, T::Channel, "Count"));
    whole->GetSettings().setDimension(dtDINT);
    // Beyond 2^53 a 64-bit whole number is not held exactly by the value R5 carries.
    auto* wide = dynamic_cast<ZMCoreVariableElement*>(add(nullptr, T::Channel, "Energy"));
    wide->GetSettings().setDimension(dtLINT);
    auto* wideUnsigned = dynamic_cast<ZMCoreVariableElement*>(add(nullptr, T::Channel, "Pulses"));
    wideUnsigned->GetSettings().setDimension(dtULINT);
    auto* udint = dynamic_cast<ZMCoreVariableElement*>(add(nullptr, T::Channel, "Total"));
    udint->GetSettings().setDimension(dtUDINT);

    // What is read from another station is checked whether or not this one serves.
    const QList<ZMExportFilterItem> read = {
        {Category::Warning, "WARNING: The tag \"Remote\" -> \"Above\" has the id 65536, above "
                            "65535: R5 cannot carry it."},
        {Category::Warning, "WARNING: The tag \"Remote\" -> \"Level\" is LREAL: R5 carries its "
                            "fraction only from a station of this version; an older one serves it "
                            "as a whole number."},
        {Category::Warning, "WARNING: The tag \"Remote\" -> \"Group\" -> \"Deep\" is LREAL: R5 "
                            "carries its fraction only from a station of this version; an older "
                            "one serves it as a whole number."}};
    const QList<ZMExportFilterItem> served = {
        {Category::Warning, "WARNING: The tag \"Own\" -> \"Far\" is LREAL: a station of an older "
                            "version, or a tag of a whole-number type, reads it over R5 as a whole "
                            "number."},
        {Category::Warning, "WARNING: The tag \"Temperature\" is REAL: a station of an older "
                            "version, or a tag of a whole-number type, reads it over R5 as a whole "
                            "number."},
        {Category::Warning, "WARNING: The tag \"Energy\" is LINT, and R5 carries whole numbers "
                            "exactly only up to 9007199254740991: a larger value is unreliable at "
                            "the other station."},
        {Category::Warning, "WARNING: The tag \"Pulses\" is ULINT, and R5 carries whole numbers "
                            "exactly only up to 9007199254740991: a larger value is unreliable at "
                            "the other station."}};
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
              static_cast<ZMCoreBaseElement*>(real), static_cast<ZMCoreBaseElement*>(whole),
              static_cast<ZMCoreBaseElement*>(wide), static_cast<ZMCoreBaseElement*>(wideUnsigned),
              static_cast<ZMCoreBaseElement*>(udint), static_cast<ZMCoreBaseElement*>(viaR5),
              failure, errorCode})
            check.Record(*element);
        ASSERT_EQ(m_lLines.size(), c.lines.size())
            << c.what << ": " << texts().join('\n').toStdString();
        for (int i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(m_lLines[i].category, c.lines[i].category) << c.what << " " << i;
            EXPECT_EQ(m_lLines[i].text, c.lines[i].text) << c.what << " " << i;
        }
    }
}

// The runtime opens on the start screen: a workstation with screens none of which is marked, or
// without a screens folder, would show nothing; a station whose screens folder is empty (a server,
// a data concentrator) runs without screens. The line leads to the screens folder.
TEST_F(ExportChecksTest, AStartScreenIsNeededWhereThereAreScreens)
{
    const QString notFound = QStringLiteral("The \"Start screen\" was not found.");
    ZMCoreBaseElement* arm = add(nullptr, T::ARM, "Station");
    ZMExportChecks noFolder = checks();
    noFolder.StartScreen(arm);
    EXPECT_EQ(texts(), QStringList{notFound});
    EXPECT_EQ(m_lLines.value(0).placeId, arm->GetID());

    ZMCoreBaseElement* screens = add(arm, T::Graphic_Objects, "Screens");
    ZMExportChecks empty = checks();
    empty.StartScreen(arm);
    EXPECT_TRUE(m_lLines.isEmpty()) << texts().join('\n').toStdString();

    // An empty group is a screen no more than an empty folder is.
    add(screens, T::Group_Screens);
    ZMExportChecks onlyAGroup = checks();
    onlyAGroup.StartScreen(arm);
    EXPECT_EQ(texts(), QStringList{notFound});
    EXPECT_EQ(m_lLines.value(0).placeId, screens->GetID());
    EXPECT_EQ(m_lLines.value(0).category, Category::Error);

    auto* first = dynamic_cast<ZMCoreScreenElement*>(add(screens, T::Screen, "One"));
    first->GetSettings().setSetAsStart(false);
    ZMExportChecks none = checks();
    none.StartScreen(arm);
    EXPECT_EQ(texts(), QStringList{notFound});

    ZMCoreBaseElement* group = add(add(screens, T::Group_Screens), T::Group_Screens);
    dynamic_cast<ZMCoreScreenElement*>(add(group, T::Screen, "Deep"))
        ->GetSettings()
        .setSetAsStart(true);
    ZMExportChecks found = checks();
    found.StartScreen(arm);
    EXPECT_TRUE(m_lLines.isEmpty());
}

// An element of a kind this program does not know (kept as read from a later version's project)
// is an error wherever the export reads: below the workstation, and in the folders of the data
// sources, a driver's category or below a driver; each line leads to its element. One outside
// what the export reads, and a project without any, give no line.
TEST_F(ExportChecksTest, AnElementOfAKindThisProgramDoesNotKnowIsAnErrorWhereTheExportReads)
{
    const auto unknown = [](ZMCoreBaseElement* parent, long id, const char* name,
                            const char* kind) {
        auto* element = new ZMCoreUnknownKindElement(parent, id, QString::fromLatin1(name), -1,
                                                     QString(), kind, {});
        parent->Add(element);
        return element;
    };
    const auto line = [](const char* path, const char* kind) {
        return QStringLiteral("ERROR: \"%1\" is of the kind \"%2\", which this program does not "
                              "know (a later version wrote it, or a byte of the kind's name "
                              "changed), so the runtime could not run it. Export the project in "
                              "the version that wrote it, or mend the kind's name in the "
                              "project file (double-click this line to find the element).")
            .arg(QLatin1String(path), QLatin1String(kind));
    };
    ZMCoreBaseElement* objects = add(nullptr, T::Objects, "Objects");
    ZMCoreBaseElement* arm = add(objects, T::ARM, "Station");
    ZMCoreBaseElement* variables = add(arm, T::Channels, "Variables");
    add(variables, T::Channel, "Level");
    ZMCoreBaseElement* sources = add(nullptr, T::Sources_Destinations, "Sources");
    ZMCoreBaseElement* generators = add(sources, T::Generator_Source, "Generators");
    ZMCoreBaseElement* saw = add(generators, T::Generator, "Saw");
    ZMExportChecks none = checks();
    none.UnknownKinds(arm, {saw});
    EXPECT_TRUE(m_lLines.isEmpty()) << texts().join('\n').toStdString();

    ZMCoreBaseElement* meter = unknown(variables, 900, "Meter", "flow_meter_v9");
    unknown(meter, 901, "Inner", "valve_v9");
    ZMCoreBaseElement* bus = unknown(sources, 902, "Bus", "fieldbus_v9");
    unknown(saw, 903, "Step", "step_v9");
    unknown(objects, 904, "Beside", "note_v9");
    ZMExportChecks found = checks();
    found.UnknownKinds(arm, {saw});
    EXPECT_EQ(
        texts().join('\n').toStdString(),
        QStringList(
            {line("Objects\" -> \"Station\" -> \"Variables\" -> \"Meter", "flow_meter_v9"),
             line("Objects\" -> \"Station\" -> \"Variables\" -> \"Meter\" -> \"Inner", "valve_v9"),
             line("Sources\" -> \"Generators\" -> \"Saw\" -> \"Step", "step_v9"),
             line("Sources\" -> \"Bus", "fieldbus_v9")})
            .join('\n')
            .toStdString());
    QList<long> places;
    for (const ZMExportFilterItem& item : std::as_const(m_lLines)) {
        EXPECT_EQ(item.category, Category::Error);
        places << item.placeId;
    }
    EXPECT_EQ(places, QList<long>({meter->GetID(), 901, 903, bus->GetID()}));
}

// Whether anybody can log in and start the exported project, over workstations built as the
// editor builds them: the default users group with its user, and a standard group. Warnings: the
// runtime says so too, as the project opens or on its status bar.
TEST_F(ExportChecksTest, SomebodyMustBeAbleToLogInAndStartTheProject)
{
    const QString nobodyLogsIn = QStringLiteral(
        "WARNING: Nobody can log in at the runtime: the password system is on and no user has a "
        "login and a password. Set a user's login and password under \"Users\", or tick "
        "\"Disable the password system\" in the workstation's editor.");
    const QString noDefaultUser = QStringLiteral(
        "WARNING: Nobody can start the project at the runtime: the password system is off and "
        "there is no default user. Add one to the \"Default Users\" group under \"Users\".");
    const QString noStartRight = QStringLiteral(
        "WARNING: Nobody can start the project at the runtime: no user %1 is in a group with the "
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
        QString expected; // the one warning, or none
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
            EXPECT_EQ(line.category, Category::Warning) << c.what;
    }
}

// The accounts the runtime's login takes: one marked "Temporarily unavailable" lets nobody in
// (the default group's only user excepted, whose mark the editor keeps), and a login two users
// who can log in share is warned of, naming both, since the runtime takes whoever logs in with it
// for the first.
TEST_F(ExportChecksTest, UnavailableAccountsLetNobodyInAndASharedLoginIsTold)
{
    const QString nobodyLogsIn = QStringLiteral(
        "WARNING: Nobody can log in at the runtime: the password system is on and no user has a "
        "login and a password. Set a user's login and password under \"Users\", or tick "
        "\"Disable the password system\" in the workstation's editor.");
    const QString shared = QStringLiteral(
        "WARNING: The users \"Station\" -> \"Users\" -> \"Ops\" -> \"Ann\", \"Station\" -> "
        "\"Users\" -> \"Ops\" -> \"Bob\" have the same login \"ann\": the runtime takes whoever "
        "logs in with it for the first of them whose "
        "password matches, and the event log names that user. Give each user a login of its own "
        "(double-click this line).");
    struct Case
    {
        const char* what;
        bool annUnavailable;
        bool bob; // a second user with Ann's login and a password
        bool bobUnavailable;
        bool adminPassword; // the default group's only user (marked, as every new one) can log in
        QStringList expected;
    };
    const Case cases[] = {
        {"the one user who could log in is marked", true, false, false, false, {nobodyLogsIn}},
        {"the default group's only user still logs in", true, false, false, true, {}},
        {"two users share a login", false, true, false, false, {shared}},
        {"the second of them is marked", false, true, true, false, {}},
    };
    for (const Case& c : cases) {
        m_lTop.clear();
        m_Arm.setDisablePasswordSystem(false);
        ZMCoreBaseElement* arm = add(nullptr, T::ARM, "Station");
        ZMCoreBaseElement* users = add(arm, T::Users, "Users");
        ZMCoreBaseElement* defaults = add(users, T::Default_Users, "Default");
        auto* admin =
            dynamic_cast<ZMCoreUserDefaultElement*>(add(defaults, T::Default_User, "admin"));
        admin->GetSettings()->setLogin(QStringLiteral("admin"));
        ASSERT_TRUE(admin->GetSettings()->Unavailable()) << c.what;
        if (c.adminPassword)
            admin->GetSettings()->setPassword(QStringLiteral("Adm1n-pass"));
        auto* group =
            dynamic_cast<ZMCoreUsersStandardGroupElement*>(add(users, T::Group_Users, "Ops"));
        group->GetSettings()->setStartRTM(true);
        dynamic_cast<ZMCoreUsersDefaultGroupElement*>(defaults)->GetSettings()->setStartRTM(true);
        user(group, "Ann", QStringLiteral("Smith"), QStringLiteral("Pa55w"))
            ->GetSettings()
            ->setUnavailable(c.annUnavailable);
        if (c.bob)
            user(group, "Bob", QStringLiteral("Jones"), QStringLiteral("Pa55w-2"))
                ->GetSettings()
                ->setUnavailable(c.bobUnavailable);
        ZMExportChecks check = checks();
        check.UsersCanRun(arm);
        EXPECT_EQ(texts(), c.expected) << c.what;
    }
}

// The runtime runs compiled code only: a program without code has a wrong code buffer, told by
// the program's name; one with text that was never built is told so after it, with the command
// that builds it.
TEST_F(ExportChecksTest, AProgramNotBuiltYetSaysHowToBuildIt)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    auto* program = dynamic_cast<ZMCoreProgramSTElement*>(add(programs, T::Program_ST, "Pump"));
    program->GetSettings().SetEditedText(QStringLiteral("Program Pump\n\nend_program"), {});
    ZMExportChecks check = checks();
    check.Record(*program);
    EXPECT_EQ(texts(), QStringList{"ERROR: The program \"Pump\" has wrong code buffer. It is not "
                                   "built yet, or its last build failed: open it (double-click "
                                   "this line) and build it with \"Compile\" (Ctrl+F5); the build "
                                   "log names the first error."});
    EXPECT_EQ(m_lLines.value(0).placeId, program->GetID());
    program->GetSettings().SetCompiledCode(QStringLiteral("0 RET"));
    ZMExportChecks built = checks();
    built.Record(*program);
    EXPECT_TRUE(m_lLines.isEmpty());
}

// An annunciator block needs a controller output a controller has. On another number the runtime
// runs the block, showing that number's state bits taken modulo 32 and sending no command: a
// warning (the export goes on) that names the bits, the block and its program and leads to the
// program. Other fire-alarm blocks carry no output number.
TEST_F(ExportChecksTest, AnAnnunciatorBlockOnAnOutputNoControllerHasIsWarnedOfWithTheBitsItShows)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    ZMCoreBaseElement* program = add(programs, T::Program_FBD, "Lights");
    const QString line = QStringLiteral(
        "WARNING: The annunciator block \"%1\" in the program \"Programs\" -> \"Lights\" is on "
        "controller output %2, and a controller has the outputs 1 to 4: the block shows bits %3 "
        "of the controller's state word as its states (bits 0 to 11 are those of outputs 1 to 4) "
        "and never sends its command. Open the program (double-click this line), double-click "
        "the block and choose its annunciator again.");
    const struct
    {
        const char* tag;
        const char* title;
        int output;
        QString fault; // empty: passes
    } cases[] = {
        {"LightDetector", "Hall light", 0, line.arg("Hall light").arg(0).arg("29, 30, 31")},
        {"VoiceDetector", "Siren", 5, line.arg("Siren").arg(5).arg("12, 13, 14")},
        {"CombinedDetector", "Exit", -1, line.arg("Exit").arg(-1).arg("26, 27, 28")},
        {"LightDetector", "Porch", 11, line.arg("Porch").arg(11).arg("30, 31, 0")},
        {"LightDetector", "Hall light", 1, {}},
        {"VoiceDetector", "Siren", 2, {}},
        {"CombinedDetector", "Exit", 3, {}},
        {"LightDetector", "Stairs", 4, {}},
        {"Shleif", "Loop", 0, {}},
        {"LightDetectorS", "Addressable", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " " << c.output);
        auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(add(program, T::FBD));
        ASSERT_NE(block, nullptr);
        Zm::CZMFBDSettings record;
        record.lib_name = "zmdezedo_a_fbd.dll";
        record.class_id = kFireAlarmClass;
        record.special_params = c.tag;
        record.title = c.title;
        record.notifier_number = c.output;
        block->UpdateFBDSettings(record);
        ZMExportChecks check = checks();
        check.Record(*block);
        EXPECT_EQ(texts(), c.fault.isEmpty() ? QStringList() : QStringList{c.fault});
        if (!c.fault.isEmpty()) {
            EXPECT_EQ(m_lLines[0].category, Category::Warning);
            EXPECT_EQ(m_lLines[0].placeId, program->GetID());
        }
    }
}

// A built-in block that computes nothing would run silently at the runtime: each one is named
// with its program in a warning (the export goes on) that leads to the program. Computing
// classes, switched-off blocks and classes of block libraries pass.
TEST_F(ExportChecksTest, BlocksThatComputeNothingAreNamedWithTheirProgram)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    ZMCoreBaseElement* program = add(programs, T::Program_FBD, "Lights");
    const QString line = QStringLiteral(
        "WARNING: The block \"%1\" (class %2) in the program \"Programs\" -> \"Lights\" "
        "computes nothing: its outputs never change, and at run time the 0 they hold is written "
        "to what they are linked to. Open the program (double-click this line) and replace the "
        "block with one that computes.");
    const struct
    {
        const char* title;
        Zm::uint32_t classId;
        const char* library;
        bool off;
        QString warning; // empty: passes
    } cases[] = {
        {"TON", 711, "Embedded", false, line.arg("TON").arg(711)},
        {"nWRK", 713, "Embedded", false, line.arg("nWRK").arg(713)},
        {"CMPE", 512, "Embedded", false, line.arg("CMPE").arg(512)},
        {"GP01", 805, "Embedded", false, line.arg("GP01").arg(805)},
        {"IREG", 919, "Embedded", false, line.arg("IREG").arg(919)},
        {"tOn", 709, "Embedded", false, {}},
        {"<>F", 617, "Embedded", false, {}},
        {"TOF", 712, "Embedded", true, {}},
        {"Lamp", kFireAlarmClass, "zmdezedo_a_fbd.dll", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << " " << c.classId);
        auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(add(program, T::FBD));
        ASSERT_NE(block, nullptr);
        Zm::CZMFBDSettings record;
        record.class_id = c.classId;
        record.lib_name = c.library;
        record.title = c.title;
        record.SetOff(c.off);
        block->UpdateFBDSettings(record);
        ZMExportChecks check = checks();
        check.Record(*block);
        EXPECT_EQ(texts(), c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
        if (!c.warning.isEmpty()) {
            EXPECT_EQ(m_lLines[0].category, Category::Warning);
            EXPECT_EQ(m_lLines[0].placeId, program->GetID());
        }
    }
}

// A built-in block of a class this program lacks (a later version wrote it) is one the diagram
// leaves out and the runtime refuses, with its whole program, at every start: a warning leading to
// the program (the project is written all the same). A known class, a block switched off (it runs
// nowhere) and a block library's class pass.
TEST_F(ExportChecksTest, ABuiltInBlockOfAClassThisProgramLacksIsAWarning)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    ZMCoreBaseElement* program = add(programs, T::Program_FBD, "Lights");
    const QString line = QStringLiteral(
        "WARNING: The block \"%1\" (class %2) in the program \"Programs\" -> \"Lights\" is of "
        "no built-in class this program has (a later version wrote it, or the project file was "
        "changed), so the runtime refuses to run the program. Export the project in the version "
        "that wrote it, or draw the program anew without the block (double-click this line to "
        "open the program).");
    const struct
    {
        const char* title;
        Zm::uint32_t classId;
        const char* library;
        bool off;
        QString error; // empty: passes
    } cases[] = {
        {"NEW", 9999, "Embedded", false, line.arg("NEW").arg(9999)},
        {"", 0, "Embedded", false, line.arg("x").arg(0)},
        {"A+B", 201, "Embedded", false, {}},
        {"NEW", 9999, "Embedded", true, {}},
        {"Lamp", kFireAlarmClass, "zmdezedo_a_fbd.dll", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << " " << c.classId << " " << c.off);
        auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(add(program, T::FBD));
        ASSERT_NE(block, nullptr);
        Zm::CZMFBDSettings record;
        record.class_id = c.classId;
        record.lib_name = c.library;
        record.title = c.title;
        record.SetOff(c.off);
        block->UpdateFBDSettings(record);
        ZMExportChecks check = checks();
        check.Record(*block);
        EXPECT_EQ(texts().join('|').toStdString(), c.error.toStdString());
        if (!c.error.isEmpty() && !m_lLines.isEmpty()) {
            EXPECT_EQ(m_lLines[0].category, Category::Warning);
            EXPECT_EQ(m_lLines[0].placeId, program->GetID());
        }
    }
}

// A block of a block library is made from the library's file in the program folder: without the
// file, or with a copy that has no block of the class, the runtime makes no block and refuses the
// whole program at every start. A warning leading to the program names the library and the folder
// looked in; a class the installed library has, and a block switched off, pass.
TEST_F(ExportChecksTest, ABlockOfALibraryNotInstalledOrWithoutItsClassIsAWarning)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    ZMCoreBaseElement* program = add(programs, T::Program_FBD, "Lights");
    const QString line = QStringLiteral(
        "WARNING: The block \"%1\" (class %2) in the program \"Programs\" -> \"Lights\" is of the "
        "block library \"%3\", %4, so the runtime refuses to run the program: %5. Install the "
        "library's file of the version that drew the block, or draw the program anew without the "
        "block (double-click this line to open the program).");
    const QString missing = QStringLiteral("which is not installed");
    const QString classless = QStringLiteral(
        "whose installed copy has no block of that class (another version of the library wrote "
        "it)");
    const struct
    {
        const char* title;
        Zm::uint32_t classId;
        const char* library;
        bool off;
        const QString* fault; // null: passes
    } cases[] = {
        {"Zone", kFireAlarmClass, "zmdezedo_a_fbd.dll", false, nullptr},
        {"Zone", 9999, "zmdezedo_a_fbd.dll", false, &classless},
        {"Zone", 0, "zmdezedo_a_fbd.dll", false, &classless},
        {"Pump", 7, "zmpumps_fbd.dll", false, &missing},
        {"", 7, "zmpumps_fbd.dll", false, &missing},
        {"Pump", 7, "zmpumps_fbd.dll", true, nullptr},
        {"Zone", 9999, "zmdezedo_a_fbd.dll", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.library << " " << c.classId << " " << c.off);
        auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(add(program, T::FBD));
        ASSERT_NE(block, nullptr);
        Zm::CZMFBDSettings record;
        record.class_id = c.classId;
        record.lib_name = c.library;
        record.title = c.title;
        record.SetOff(c.off);
        block->UpdateFBDSettings(record);
        ZMExportChecks check = checks();
        check.Record(*block);
        const QString expected =
            c.fault ? line.arg(*c.title ? c.title : "x")
                          .arg(c.classId)
                          .arg(c.library, *c.fault, CZMFBDsList::GetLibraryMendText())
                    : QString();
        EXPECT_EQ(texts().join('|').toStdString(), expected.toStdString());
        if (c.fault && !m_lLines.isEmpty()) {
            EXPECT_EQ(m_lLines[0].category, Category::Warning);
            EXPECT_EQ(m_lLines[0].placeId, program->GetID());
        }
    }
    // The folder looked in is the one the libraries come from.
    EXPECT_TRUE(CZMFBDsList::GetLibraryMendText().contains(QStringLiteral(ZM_PROGRAM_DIR)));
}

// A built-in block whose constant inputs make it fail in every run (a divisor of 0, the root of a
// negative number, a range whose minimum is not below its maximum, a filter's mode, delay, factor
// or time out of place, an infinite result) fails its program in every run: a warning leading to
// the program. An unlinked input holds 0 in every run; a linked input may hold anything, and a
// block switched off or disabled by a constant runs in no cycle.
TEST_F(ExportChecksTest, ABlockThatFailsEveryRunOnItsConstantInputsIsAWarning)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    ZMCoreBaseElement* program = add(programs, T::Program_FBD, "Lights");
    const auto refusal = [](const char* name, Zm::uint32_t classId, const char* why) {
        return QStringLiteral("WARNING: The block \"%1\" (class %2) in the program \"Programs\" -> "
                              "\"Lights\" %3, so it fails the program in every run. Open the "
                              "program (double-click this line) and change the block's constant "
                              "inputs.")
            .arg(QString::fromLatin1(name))
            .arg(classId)
            .arg(QString::fromLatin1(why));
    };
    constexpr double kLinked = std::numeric_limits<double>::quiet_NaN(); // linked to a block
    constexpr double kOpen = std::numeric_limits<double>::infinity();    // not linked
    const char* const divides = "divides by the constant 0";
    const char* const range = "has a minimum that is not below its maximum";
    const char* const mode = "has a mode REG above 2";
    const char* const delay = "has a negative delay PT";
    const char* const factor = "has a factor PK that is not above 1";
    const char* const time = "has a time constant T that is not above 0";
    const char* const infinite = "computes an infinite result from its constants";
    const struct
    {
        const char* title;
        Zm::uint32_t classId;
        std::vector<double> inputs; // data inputs 1, 2, ...
        bool disabled;              // input 0 a constant TRUE
        QString error;              // empty: passes
    } cases[] = {
        {"A/B", 205, {7, 0}, false, refusal("A/B", 205, divides)},
        {"A/B", 205, {kLinked, 0}, false, refusal("A/B", 205, divides)},
        {"A/B", 205, {7, kOpen}, false, refusal("A/B", 205, divides)},
        {"A/B", 205, {7, 2}, false, {}},
        {"A/B", 205, {7, kLinked}, false, {}},
        {"A/B", 205, {7, 0}, true, {}},
        {"A%B", 206, {7, 0}, false, refusal("A%B", 206, divides)},
        {"1/A", 211, {0}, false, refusal("1/A", 211, divides)},
        {"sqrt",
         214,
         {-4},
         false,
         refusal("sqrt", 214, "takes the square root of a negative constant")},
        {"sqrt", 214, {0}, false, {}},
        {"LN", 402, {0}, false, refusal("LN", 402, "takes the logarithm of the constant 0")},
        {"T%", 406, {50, kLinked, 50}, false, refusal("T%", 406, range)},
        {"T%", 406, {80, kLinked, 20}, false, refusal("T%", 406, range)},
        {"T%", 406, {20, kLinked, 80}, false, {}},
        {"T%", 406, {kLinked, kLinked, 80}, false, {}},
        {"LIMIT", 609, {10, kLinked, 10}, false, refusal("LIMIT", 609, range)},
        {"LIMIT", 609, {10, kLinked, 0}, false, {}},
        {"<>F", 612, {kLinked, 3, 3}, false, refusal("<>F", 612, range)},
        {"<>F", 617, {kLinked, 3, 3}, false, {}},
        {"<>F",
         617,
         {kLinked, 4, 3},
         false,
         refusal("<>F", 617, "has a minimum above its maximum")},
        {"LRATE", 1101, {kLinked, kLinked, kLinked, 3}, false, refusal("LRATE", 1101, mode)},
        {"LRATE", 1101, {kLinked, kLinked, kLinked, 2}, false, {}},
        {"RDEL", 1108, {kLinked, kLinked, -1}, false, refusal("RDEL", 1108, delay)},
        {"RDEL", 1108, {kLinked, kLinked, 0}, false, {}},
        {"SMTH", 1109, {kLinked, kLinked, 1}, false, refusal("SMTH", 1109, factor)},
        {"SMTH", 1109, {kLinked, kLinked, kOpen}, false, refusal("SMTH", 1109, factor)},
        {"SMTH", 1109, {kLinked, kLinked, 1.5}, false, {}},
        {"SMTH", 1109, {kLinked, kLinked, kLinked}, false, {}},
        {"RDIF", 1110, {kLinked, kLinked, 0}, false, refusal("RDIF", 1110, time)},
        {"RDIF", 1110, {kLinked, kLinked, -2}, false, refusal("RDIF", 1110, time)},
        {"RDIF", 1110, {kLinked, kLinked, 0.5}, false, {}},
        {"RDIF", 1110, {kLinked, kLinked, 0}, true, {}},
        {"EXP", 401, {710}, false, refusal("EXP", 401, infinite)},
        {"EXP", 401, {709}, false, {}},
        {"A**B", 207, {0, -1}, false, refusal("A**B", 207, infinite)},
        {"A**B", 207, {10, 400}, false, refusal("A**B", 207, infinite)},
        {"A**B", 207, {kLinked, -1}, false, {}},
        {"A**B", 207, {kOpen, kOpen}, false, {}},
        {"POL", 404, {1e300, 0, 0, 1e10}, false, refusal("POL", 404, infinite)},
        {"POL", 404, {1e300, 0, 0, kLinked}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << " " << c.classId << " " << c.disabled);
        ZMCoreProgramFBD_Element_FBD* block =
            builtInBlock(program, c.title, c.classId, c.inputs, c.disabled);
        ASSERT_NE(block, nullptr);
        ZMExportChecks check = checks();
        check.Record(*block);
        EXPECT_EQ(texts(), c.error.isEmpty() ? QStringList() : QStringList{c.error});
        if (!c.error.isEmpty() && !m_lLines.isEmpty()) {
            EXPECT_EQ(m_lLines[0].category, Category::Warning);
            EXPECT_EQ(m_lLines[0].placeId, program->GetID());
        }
    }
}

// A logarithm of a constant infinity is an infinity, which the block refuses in every run as it
// refuses the logarithm of 0; of a negative constant or minus infinity it is not a number, which
// the block writes.
TEST_F(ExportChecksTest, ALogarithmOfAConstantInfinityIsAWarning)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    ZMCoreBaseElement* program = add(programs, T::Program_FBD, "Lights");
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* title;
        Zm::uint32_t classId;
        double value;
        CZMDataDimension type;
        const char* why; // null: passes
    } cases[] = {
        {"LN", 402, inf, dtLREAL, "computes an infinite result from its constants"},
        {"LOG", 403, inf, dtLREAL, "computes an infinite result from its constants"},
        {"LN", 402, 0, dtINT, "takes the logarithm of the constant 0"},
        {"LN", 402, -inf, dtLREAL, nullptr},
        {"LOG", 403, -1, dtLREAL, nullptr},
        {"LOG", 403, 1e308, dtLREAL, nullptr},
        {"LN", 402, double(std::numeric_limits<float>::max()), dtREAL, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << " " << c.value);
        auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(add(program, T::FBD));
        ASSERT_NE(block, nullptr);
        Zm::CZMFBDSettings record;
        record.class_id = c.classId;
        record.lib_name = "Embedded";
        record.title = c.title;
        block->UpdateFBDSettings(record);
        block->SetEntryInSettings(Zm::CZMEntrySettings("", tdIN, 0));
        Zm::CZMEntrySettings input("INP", tdIN, 0);
        input.EntryLinkType = CZMLinkType::Constant;
        input.value = CZMData(c.type, zmdtValue, c.value);
        block->SetEntryInSettings(input);
        ZMExportChecks check = checks();
        check.Record(*block);
        ASSERT_EQ(m_lLines.size(), c.why ? 1 : 0) << texts().join('|').toStdString();
        if (c.why) {
            EXPECT_TRUE(m_lLines[0].text.contains(QString::fromLatin1(c.why)))
                << texts()[0].toStdString();
            EXPECT_EQ(m_lLines[0].category, Category::Warning);
        }
    }
}

// "MOVE" passes its input to its output as it is: a constant there that the integer type of the
// variable the output writes cannot hold (beyond its range, a fraction's whole part beyond it, not
// a number) fails the step in every run, and the variable never takes a value. A REAL or a BOOL
// takes any number; a switched-off register writes nothing; a linked input may bring anything.
TEST_F(ExportChecksTest, AConstantMovedIntoAVariableThatCannotHoldItIsAWarning)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        CZMDataDimension constantType;
        double value; // NaN with a link: linked to a block
        bool linked;
        CZMDataDimension variableType;
        CZMLinkType output;
        bool off;      // the register switched off
        bool disabled; // the block disabled by a constant TRUE
        bool refused;
    } cases[] = {
        {dtLREAL, 70000, false, dtINT, CZMLinkType::RegisterOut, false, false, true},
        {dtDINT, -1, false, dtUSINT, CZMLinkType::RegisterOut, false, false, true},
        {dtLREAL, nan, false, dtDINT, CZMLinkType::RegisterInOut, false, false, true},
        {dtLREAL, 4294967296.5, false, dtUDINT, CZMLinkType::RegisterOut, false, false, true},
        {dtLREAL, 32767.9, false, dtINT, CZMLinkType::RegisterOut, false, false, false},
        {dtLREAL, 1e39, false, dtREAL, CZMLinkType::RegisterOut, false, false, false},
        {dtLREAL, 70000, false, dtBOOL, CZMLinkType::RegisterOut, false, false, false},
        {dtLREAL, 70000, false, dtINT, CZMLinkType::NoLink, false, false, false},
        {dtLREAL, 70000, false, dtINT, CZMLinkType::RegisterOut, true, false, false},
        {dtLREAL, 70000, false, dtINT, CZMLinkType::RegisterOut, false, true, false},
        {dtLREAL, nan, true, dtINT, CZMLinkType::RegisterOut, false, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        const std::string name = "Lights" + std::to_string(n++);
        ZMCoreBaseElement* program = add(programs, T::Program_FBD, name.c_str());
        auto* reg = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(add(program, T::Register));
        ASSERT_NE(reg, nullptr);
        reg->m_Settings.title = "Level";
        reg->m_Settings.direction = tdOUT;
        reg->m_Settings.RegisterLinkType = CZMLinkType::RWDriver;
        reg->m_Settings.RegisterConstant = CZMData(c.variableType, zmdtValue, 0);
        reg->m_Settings.SetOff(c.off);
        add(program, T::Program_FBD_Variable, "Level");
        ZMCoreProgramFBD_Element_FBD* block =
            builtInBlock(program, "MOVE", 1,
                         c.linked ? std::vector<double>{nan} : std::vector<double>{}, c.disabled);
        ASSERT_NE(block, nullptr);
        if (!c.linked) {
            // The constant as the pin's editor stores it, in its own type.
            Zm::CZMEntrySettings input("X", tdIN, 0);
            input.EntryLinkType = CZMLinkType::Constant;
            input.value = CZMData(c.constantType, zmdtValue, 0.0);
            input.InitCZMData(c.value);
            block->SetEntryInSettings(input);
        }
        Zm::CZMEntrySettings output("O", tdOUT, 0);
        output.EntryLinkType = c.output;
        output.index_0 = 0;
        block->SetEntryOutSettings(output);
        ZMExportChecks check = checks();
        check.Record(*block);
        ASSERT_EQ(m_lLines.size(), c.refused ? 1 : 0) << texts().join('|').toStdString();
        if (c.refused) {
            EXPECT_EQ(m_lLines[0].category, Category::Warning);
            EXPECT_EQ(m_lLines[0].placeId, program->GetID());
            EXPECT_TRUE(m_lLines[0].text.contains(
                QStringLiteral(
                    "into the variable \"Level\" of the type %1, which cannot hold it, so it fails "
                    "the program in every run")
                    .arg(QString::fromStdString(GetDimensionStr(zmdtValue, c.variableType)))))
                << texts()[0].toStdString();
        }
    }
}

// An input a block takes as a whole number of a type (a bit count, a timer's preset, a port's
// address) refuses a real constant the type cannot hold once cut toward zero, in every run: a
// warning naming the input, the type and the constant, leading to the program. A whole-number
// constant the type cannot hold is taken in its low bits, another number than the diagram shows:
// a warning with the number taken. A constant the type holds, a linked input and an input the
// block takes as a real pass.
TEST_F(ExportChecksTest, AConstantAWholeNumberInputCannotHoldIsWarnedOfAsRefusedOrTakenInItsLowBits)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    ZMCoreBaseElement* program = add(programs, T::Program_FBD, "Lights");
    const auto refusal = [](const char* name, Zm::uint32_t classId, int input, const char* type,
                            const char* largest, const char* constant) {
        return QStringLiteral("WARNING: The block \"%1\" (class %2) in the program \"Programs\" -> "
                              "\"Lights\" takes its input %3 as a whole number of the type %4 (0 "
                              "to %5), and its constant there, %6, is none, so it fails the "
                              "program in every run. Open the program (double-click this line) "
                              "and change the block's constant inputs.")
            .arg(QString::fromLatin1(name))
            .arg(classId)
            .arg(input)
            .arg(QString::fromLatin1(type), QString::fromLatin1(largest),
                 QString::fromLatin1(constant));
    };
    const auto taken = [](const char* name, Zm::uint32_t classId, int input, const char* type,
                          const char* largest, const char* constant, const char* number) {
        return QStringLiteral("WARNING: The block \"%1\" (class %2) in the program \"Programs\" "
                              "-> \"Lights\" takes its input %3 as a whole number of the type %4 "
                              "(0 to %5), so its constant there, %6, is taken as %7 in every run. "
                              "Open the program (double-click this line) and write the constant "
                              "as the number meant.")
            .arg(QString::fromLatin1(name))
            .arg(classId)
            .arg(input)
            .arg(QString::fromLatin1(type), QString::fromLatin1(largest),
                 QString::fromLatin1(constant), QString::fromLatin1(number));
    };
    constexpr double kLinked = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* title;
        Zm::uint32_t classId;
        std::vector<double> inputs; // data inputs 1, 2, ...
        CZMDataDimension constants;
        QStringList lines;
    } cases[] = {
        {"~A", 101, {-1, 8}, dtLREAL, {refusal("~A", 101, 1, "USINT", "255", "-1")}},
        {"~A", 101, {255.9, 256}, dtREAL, {refusal("~A", 101, 2, "USINT", "255", "256")}},
        {"tOn",
         709,
         {kLinked, 1e30},
         dtLREAL,
         {refusal("tOn", 709, 2, "UDINT", "4294967295", "1e+30")}},
        {"OUTW",
         1014,
         {-2, 70000},
         dtLREAL,
         {refusal("OUTW", 1014, 1, "UDINT", "4294967295", "-2"),
          refusal("OUTW", 1014, 2, "UINT", "65535", "70000")}},
        {"~A", 101, {-1, 8}, dtINT, {taken("~A", 101, 1, "USINT", "255", "-1", "255")}},
        {"tOn",
         709,
         {kLinked, -5},
         dtDINT,
         {taken("tOn", 709, 2, "UDINT", "4294967295", "-5", "4294967291")}},
        {"HLW", 112, {70000}, dtUDINT, {taken("HLW", 112, 1, "UINT", "65535", "70000", "4464")}},
        {"~A", 101, {255, 8}, dtINT, {}},
        {"~A", 101, {kLinked, kLinked}, dtLREAL, {}},
        {"tOn", 709, {kLinked, 4294967295.5}, dtLREAL, {}},
        {"A+B", 201, {-1, 1e30}, dtLREAL, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << " " << c.classId << " " << c.constants);
        ZMCoreProgramFBD_Element_FBD* block =
            builtInBlock(program, c.title, c.classId, c.inputs, false, c.constants);
        ASSERT_NE(block, nullptr);
        ZMExportChecks check = checks();
        check.Record(*block);
        EXPECT_EQ(texts(), c.lines);
        for (const ZMExportFilterItem& line : m_lLines) {
            EXPECT_EQ(line.category, Category::Warning);
            EXPECT_EQ(line.placeId, program->GetID());
        }
    }
}

// A whole-number input read from a constant register holds the register's constant in every run,
// judged as a constant on the pin is: a real the type cannot hold fails the block every run, a
// whole number of another type is taken in its low bits. A switched-off register or one a
// variable feeds may hold anything.
TEST_F(ExportChecksTest, AWholeNumberInputFromAConstantRegisterIsJudgedAsItsConstant)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    ZMCoreBaseElement* program = add(programs, T::Program_FBD, "Lights");
    add(program, T::Program_FBD_Variable, "Delay");
    const struct
    {
        CZMLinkType link;
        bool off;
        CZMDataDimension type;
        double value;
        const char* line; // the start of the line told, null: none
    } cases[] = {
        {CZMLinkType::Constant, false, dtLREAL, -1,
         "WARNING: The block \"tOn\" (class 709) in the program \"Programs\" -> \"Lights\" takes "
         "its input 2 as a whole number of the type UDINT (0 to 4294967295), and its constant "
         "there, -1, is none"},
        {CZMLinkType::Constant, false, dtREAL, 1e30,
         "WARNING: The block \"tOn\" (class 709) in the program \"Programs\" -> \"Lights\" takes "
         "its input 2 as a whole number of the type UDINT (0 to 4294967295), and its constant "
         "there, 1e+30, is none"},
        {CZMLinkType::Constant, false, dtDINT, -5,
         "WARNING: The block \"tOn\" (class 709) in the program \"Programs\" -> \"Lights\" "
         "takes its input 2 as a whole number of the type UDINT (0 to 4294967295), so its "
         "constant there, -5, is taken as 4294967291 in every run"},
        {CZMLinkType::Constant, false, dtUDINT, 1000, nullptr},
        {CZMLinkType::Constant, true, dtLREAL, -1, nullptr},
        {CZMLinkType::RWDriver, false, dtLREAL, -1, nullptr},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        SCOPED_TRACE(n);
        auto* reg = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(add(program, T::Register));
        ASSERT_NE(reg, nullptr);
        reg->m_Settings.title = "Delay";
        reg->m_Settings.RegisterLinkType = c.link;
        reg->m_Settings.RegisterConstant = CZMData(c.type, zmdtValue, c.value);
        reg->m_Settings.SetOff(c.off);
        auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(add(program, T::FBD));
        ASSERT_NE(block, nullptr);
        Zm::CZMFBDSettings record;
        record.class_id = 709;
        record.lib_name = "Embedded";
        record.title = "tOn";
        block->UpdateFBDSettings(record);
        block->SetEntryInSettings(Zm::CZMEntrySettings("", tdIN, 0));
        block->SetEntryInSettings(Zm::CZMEntrySettings("INP", tdIN, 0));
        Zm::CZMEntrySettings delay("T", tdIN, 0);
        delay.EntryLinkType = CZMLinkType::RegisterIn;
        delay.index_0 = Zm::int32_t(n);
        block->SetEntryInSettings(delay);
        ZMExportChecks check = checks();
        check.Record(*block);
        ASSERT_EQ(m_lLines.size(), c.line ? 1 : 0) << texts().join('|').toStdString();
        if (c.line) {
            EXPECT_TRUE(m_lLines[0].text.startsWith(QString::fromLatin1(c.line)))
                << m_lLines[0].text.toStdString();
        }
    }
}

// A divisor read from a constant register holds that constant in every run; a switched-off
// register or one a variable feeds may hold anything. Registers count among the program's
// registers only, as the runtime counts them.
TEST_F(ExportChecksTest, ADivisorFromAConstantRegisterOfZeroIsAWarning)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    ZMCoreBaseElement* program = add(programs, T::Program_FBD, "Lights");
    add(program, T::Program_FBD_Variable, "Level");
    const auto reg = [&](CZMLinkType link, bool off) {
        auto* r = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(add(program, T::Register));
        r->m_Settings.title = "Level";
        r->m_Settings.RegisterLinkType = link;
        r->m_Settings.RegisterConstant = CZMData(dtINT, zmdtValue, 0);
        r->m_Settings.SetOff(off);
    };
    reg(CZMLinkType::Constant, false);
    reg(CZMLinkType::Constant, true);
    reg(CZMLinkType::RWDriver, false);
    const struct
    {
        long index;
        bool refused;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(add(program, T::FBD));
        ASSERT_NE(block, nullptr);
        Zm::CZMFBDSettings record;
        record.class_id = 205;
        record.lib_name = "Embedded";
        record.title = "A/B";
        block->UpdateFBDSettings(record);
        block->SetEntryInSettings(Zm::CZMEntrySettings("EN", tdIN, 0));
        block->SetEntryInSettings(Zm::CZMEntrySettings("A", tdIN, 0));
        Zm::CZMEntrySettings divisor("B", tdIN, 0);
        divisor.EntryLinkType = CZMLinkType::RegisterIn;
        divisor.index_0 = Zm::int32_t(c.index);
        block->SetEntryInSettings(divisor);
        ZMExportChecks check = checks();
        check.Record(*block);
        EXPECT_EQ(m_lLines.size(), c.refused ? 1 : 0) << texts().join('|').toStdString();
        if (c.refused && !m_lLines.isEmpty()) {
            EXPECT_TRUE(m_lLines[0].text.contains("divides by the constant 0"));
        }
    }
}

// A block fed by blocks that compute from constants alone gets the same values in every run,
// however many blocks lie between: a divisor that comes out as 0 fails the program in every run as
// the constant 0 does, and the export says so with the values the block reads and the blocks that
// give them. A value a variable brings, a later block's output (the last run's), or a block that
// keeps state or is switched off in between may differ from run to run and is not judged; a
// block switched off by a constant TRUE writes nothing, so what it feeds reads the 0 of a reset.
// A block on its own constants that writes a variable what its type cannot hold (a product
// beyond it, not a number into a whole number) fails every run too, as "MOVE" does.
// A disable input such blocks feed is theirs to judge as well.
// A gate on constants alone opens or stays shut in every run: what an open one passes is judged,
// and a block a shut one cuts off never runs.
TEST_F(ExportChecksTest, ABlockFedByBlocksComputedFromConstantsAloneIsJudgedByTheirValues)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    constexpr double kOpen = std::numeric_limits<double>::infinity();
    // An input: a constant, not linked (kOpen), or linked to output 0 of the block at that
    // position (From), or to the register of a variable (kVariable).
    struct In
    {
        double value = kOpen;
        long from = -1;
        CZMDataDimension type = dtINT;
    };
    const auto constant = [](double value, CZMDataDimension type = dtINT) {
        return In{value, -1, type};
    };
    const auto from = [](long block) { return In{0, block, dtINT}; };
    const In variable{0, -2, dtINT};
    const In open{};
    struct Drawn
    {
        const char* title;
        Zm::uint32_t classId;
        std::vector<In> inputs; // the disable input first
        long into = -1; // the register its output writes: 1 "Ratio" (LREAL), 2 "Count" (INT)
    };
    const struct
    {
        const char* what;
        std::vector<Drawn> blocks;
        const char* fault; // in the line of the last block; null: it passes
    } cases[] = {
        {"a difference of 0 as the divisor",
         {{"A-B", 203, {open, constant(5), constant(5)}},
          {"A/B", 205, {open, constant(7), from(0)}}},
         "(input 2 from \"A-B\"), so its inputs hold the same values in every run (1 = 7, 2 = 0) "
         "and it fails with code 15 in every run"},
        {"a divisor of 0 through two blocks",
         {{"A+B", 201, {open, constant(2), constant(-2)}},
          {"A*B", 204, {open, from(0), constant(3)}},
          {"A/B", 205, {open, constant(7), from(1)}}},
         "(input 2 from \"A*B\")"},
        {"a divisor from a block switched off by a constant",
         {{"A+B", 201, {constant(1, dtBOOL), constant(2), constant(3)}},
          {"A/B", 205, {open, constant(7), from(0)}}},
         "it fails with code 15 in every run"},
        {"a root of a negative difference",
         {{"A-B", 203, {open, constant(1, dtLREAL), constant(5, dtLREAL)}},
          {"sqrt", 214, {open, from(0)}}},
         "it fails with code 15"},
        {"a logarithm of a negative sum into a whole number",
         {{"A+B", 201, {open, constant(-5, dtLREAL), constant(2, dtLREAL)}},
          {"LN", 402, {open, from(0)}, 2}},
         "(1 = -3) and it fails with code 97 in every run"},
        {"a logarithm of a negative sum into a real",
         {{"A+B", 201, {open, constant(-5, dtLREAL), constant(2, dtLREAL)}},
          {"LN", 402, {open, from(0)}, 1}},
         nullptr},
        {"a product of constants beyond the type of the variable it writes",
         {{"A*B", 204, {open, constant(300, dtDINT), constant(300, dtDINT)}, 2}},
         "its constants alone and writes 90000 into the variable \"Count\" of the type INT in "
         "every "
         "run"},
        {"a product of constants the variable holds",
         {{"A*B", 204, {open, constant(100, dtDINT), constant(100, dtDINT)}, 2}},
         nullptr},
        {"a logarithm of a negative constant into a whole number",
         {{"LN", 402, {open, constant(-1, dtLREAL)}, 2}},
         "writes not a number (NaN) into the variable \"Count\""},
        {"a divisor of 1",
         {{"A-B", 203, {open, constant(5), constant(4)}},
          {"A/B", 205, {open, constant(7), from(0)}}},
         nullptr},
        {"a divisor a variable brings",
         {{"A-B", 203, {open, constant(5), variable}}, {"A/B", 205, {open, constant(7), from(0)}}},
         nullptr},
        {"a divisor from a later block",
         {{"A/B", 205, {open, constant(7), from(1)}},
          {"A-B", 203, {open, constant(5), constant(5)}}},
         nullptr},
        {"a divisor from a block that keeps state",
         {{"SR", 716, {open, constant(0, dtBOOL), constant(0, dtBOOL)}},
          {"A/B", 205, {open, constant(7), from(0)}}},
         nullptr},
        {"a divisor of 0 in a block whose disable input inverts a constant TRUE",
         {{"NOT", 2, {open, constant(1, dtBOOL)}},
          {"A-B", 203, {open, constant(5), constant(5)}},
          {"A/B", 205, {from(0), constant(7), from(1)}}},
         "(input 2 from \"A-B\")"},
        {"a divisor of 0 in a block whose disable input inverts a constant FALSE",
         {{"NOT", 2, {open, constant(0, dtBOOL)}},
          {"A-B", 203, {open, constant(5), constant(5)}},
          {"A/B", 205, {from(0), constant(7), from(1)}}},
         nullptr},
        {"a divisor of 0 behind a gate a constant opens",
         {{"A-B", 203, {open, constant(5), constant(5)}},
          {"IF TRUE", 901, {open, from(0), constant(1, dtBOOL)}},
          {"A/B", 205, {open, constant(7), from(1)}}},
         "(input 2 from \"IF TRUE\"), so its inputs hold the same values in every run (1 = 7, 2 = "
         "0)"},
        {"a divisor of 0 behind a gate a constant shuts",
         {{"A-B", 203, {open, constant(5), constant(5)}},
          {"IF TRUE", 901, {open, from(0), constant(0, dtBOOL)}},
          {"A/B", 205, {open, constant(7), from(1)}}},
         nullptr},
        {"a negative delay behind a gate a constant shuts",
         {{"A-B", 203, {open, constant(1), constant(2)}},
          {"IF TRUE", 901, {open, from(0), constant(0, dtBOOL)}},
          {"RDEL", 1108, {open, open, open, from(1)}}},
         nullptr},
        {"a divisor of 0 behind a gate a variable opens",
         {{"A-B", 203, {open, constant(5), constant(5)}},
          {"IF TRUE", 901, {open, from(0), variable}},
          {"A/B", 205, {open, constant(7), from(1)}}},
         nullptr},
        {"a block disabled by a constant itself",
         {{"A-B", 203, {open, constant(5), constant(5)}},
          {"A/B", 205, {constant(1, dtBOOL), constant(7), from(0)}}},
         nullptr},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZMCoreBaseElement* program =
            add(programs, T::Program_FBD, QByteArray::number(++number).constData());
        add(program, T::Program_FBD_Variable, "Level");
        auto* level = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(add(program, T::Register));
        level->m_Settings.title = "Level";
        level->m_Settings.RegisterLinkType = CZMLinkType::GlobalVariable;
        level->m_Settings.RegisterConstant = CZMData(dtINT, zmdtValue, 0);
        add(program, T::Program_FBD_Variable, "Ratio");
        auto* ratio = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(add(program, T::Register));
        ratio->m_Settings.title = "Ratio";
        ratio->m_Settings.direction = tdOUT;
        ratio->m_Settings.RegisterLinkType = CZMLinkType::GlobalVariable;
        ratio->m_Settings.RegisterConstant = CZMData(dtLREAL, zmdtValue, 0);
        add(program, T::Program_FBD_Variable, "Count");
        auto* count = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(add(program, T::Register));
        count->m_Settings.title = "Count";
        count->m_Settings.direction = tdOUT;
        count->m_Settings.RegisterLinkType = CZMLinkType::GlobalVariable;
        count->m_Settings.RegisterConstant = CZMData(dtINT, zmdtValue, 0);
        ZMCoreProgramFBD_Element_FBD* last = nullptr;
        for (const Drawn& drawn : c.blocks) {
            last = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(add(program, T::FBD));
            ASSERT_NE(last, nullptr);
            Zm::CZMFBDSettings record;
            record.class_id = drawn.classId;
            record.lib_name = "Embedded";
            record.title = drawn.title;
            last->UpdateFBDSettings(record);
            for (const In& in : drawn.inputs) {
                Zm::CZMEntrySettings entry("X", tdIN, 0);
                entry.value = CZMData(in.type, zmdtValue, 0);
                if (in.from >= 0) {
                    entry.EntryLinkType = CZMLinkType::FBDOut;
                    entry.index_0 = Zm::int32_t(in.from);
                    entry.index_1 = 0;
                } else if (in.from == -2) {
                    entry.EntryLinkType = CZMLinkType::RegisterIn;
                    entry.index_0 = 0;
                } else if (!std::isinf(in.value)) {
                    entry.EntryLinkType = CZMLinkType::Constant;
                    entry.value = CZMData(in.type, zmdtValue, in.value);
                }
                last->SetEntryInSettings(entry);
            }
            Zm::CZMEntrySettings output("Q", tdOUT, 0);
            output.value = CZMData(dtINT, zmdtValue, 0);
            if (drawn.into >= 0) {
                output.EntryLinkType = CZMLinkType::RegisterOut;
                output.index_0 = Zm::int32_t(drawn.into);
            }
            last->SetEntryOutSettings(output);
        }
        ZMExportChecks check = checks();
        for (const auto& child : program->GetChildren())
            check.Record(*child);
        std::cout << c.what << ": " << texts().join('|').toStdString() << std::endl;
        if (!c.fault) {
            EXPECT_EQ(texts(), QStringList());
            continue;
        }
        ASSERT_EQ(m_lLines.size(), 1) << texts().join('|').toStdString();
        EXPECT_EQ(m_lLines[0].category, Category::Warning);
        EXPECT_EQ(m_lLines[0].placeId, program->GetID());
        EXPECT_TRUE(m_lLines[0].text.startsWith(
            QStringLiteral("WARNING: The block \"%1\" (class %2) in the program \"Programs\" -> "
                           "\"%3\" computes from ")
                .arg(QString::fromLatin1(c.blocks.back().title))
                .arg(c.blocks.back().classId)
                .arg(number)))
            << texts()[0].toStdString();
        EXPECT_TRUE(m_lLines[0].text.contains(QString::fromLatin1(c.fault)))
            << texts()[0].toStdString();
    }
}

// The refusals of a block's settings on constants (a negative delay, a smoothing factor not above
// 1) of a block that keeps state hold as well where a setting comes from a block that computes from
// constants alone, and are told as they are for constants, the blocks before it named as the place
// to mend: the block reads the same value in every run. A setting a block with state gives is not
// judged.
TEST_F(ExportChecksTest, ASettingFromABlockOnConstantsAloneIsJudgedAsItsValue)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    constexpr double kFrom = std::numeric_limits<double>::quiet_NaN(); // output 0 of block 0
    constexpr double kOpen = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* what;
        Zm::uint32_t feeder;        // the class of block 0, on the constants 1 and 2
        Zm::uint32_t classId;       // of block 1
        std::vector<double> inputs; // its data inputs
        const char* why;            // null: it passes
    } cases[] = {
        {"a delay of 1 - 2", 203, 1108, {kOpen, kOpen, kFrom}, "has a negative delay PT"},
        {"a delay of 1 + 2", 201, 1108, {kOpen, kOpen, kFrom}, nullptr},
        {"a smoothing factor of 1 - 2",
         203,
         1109,
         {kOpen, kOpen, kFrom},
         "has a factor PK that is not above 1"},
        {"a smoothing factor of 1 + 2", 201, 1109, {kOpen, kOpen, kFrom}, nullptr},
        {"a delay from a flip-flop", 716, 1108, {kOpen, kOpen, kFrom}, nullptr},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZMCoreBaseElement* program =
            add(programs, T::Program_FBD, QByteArray::number(++number).constData());
        const auto block = [&](Zm::uint32_t classId, const char* title,
                               const std::vector<double>& inputs) {
            auto* b = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(add(program, T::FBD));
            Zm::CZMFBDSettings record;
            record.class_id = classId;
            record.title = title;
            b->UpdateFBDSettings(record);
            b->SetEntryInSettings(Zm::CZMEntrySettings("", tdIN, 0));
            for (double value : inputs) {
                Zm::CZMEntrySettings pin("X", tdIN, 0);
                pin.value = CZMData(dtINT, zmdtValue, 0);
                if (std::isnan(value)) {
                    pin.EntryLinkType = CZMLinkType::FBDOut;
                    pin.index_0 = 0;
                    pin.index_1 = 0;
                } else if (!std::isinf(value)) {
                    pin.EntryLinkType = CZMLinkType::Constant;
                    pin.value = CZMData(dtINT, zmdtValue, value);
                }
                b->SetEntryInSettings(pin);
            }
            Zm::CZMEntrySettings output("Q", tdOUT, 0);
            output.value = CZMData(dtINT, zmdtValue, 0);
            b->SetEntryOutSettings(output);
            return b;
        };
        block(c.feeder, "F", {1, 2});
        block(c.classId, "B", c.inputs);
        ZMExportChecks check = checks();
        for (const auto& child : program->GetChildren())
            check.Record(*child);
        std::cout << c.what << ": " << texts().join('|').toStdString() << std::endl;
        if (!c.why) {
            EXPECT_EQ(texts(), QStringList());
            continue;
        }
        ASSERT_EQ(m_lLines.size(), 1) << texts().join('|').toStdString();
        EXPECT_EQ(m_lLines[0].text,
                  QStringLiteral("WARNING: The block \"B\" (class %1) in the program \"Programs\" "
                                 "-> \"%2\" %3, so it fails the program in every run. Open the "
                                 "program (double-click this line) and change the constants of "
                                 "the blocks before it.")
                      .arg(c.classId)
                      .arg(number)
                      .arg(QString::fromLatin1(c.why)));
        EXPECT_EQ(m_lLines[0].placeId, program->GetID());
    }
}

// A register pasted from another program names a variable its new program does not have: the
// runtime would fail the program in every run, so the export warns of it and leads to the program.
TEST_F(ExportChecksTest, AnFBDRegisterThatNamesNoVariableOfItsProgramIsAWarning)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    ZMCoreBaseElement* program = add(programs, T::Program_FBD, "Lights");
    add(program, T::Program_FBD_Variable, "Run");
    const auto refusal = [](const char* title) {
        return QStringLiteral("WARNING: The register \"%1\" in the program \"Programs\" -> "
                              "\"Lights\" names no variable of the program, so the program "
                              "fails in every run. Open the program (double-click this line) and "
                              "add the variable \"%1\" in its variables panel, or delete the "
                              "register.")
            .arg(QString::fromLatin1(title));
    };
    const struct
    {
        const char* title;
        CZMLinkType link;
        bool off;
        QString error; // empty: passes
    } cases[] = {
        {"Run", CZMLinkType::RWDriver, false, {}},
        {"Stop", CZMLinkType::RWDriver, false, refusal("Stop")},
        {"Stop", CZMLinkType::NoLink, false, refusal("Stop")},
        {"run", CZMLinkType::RWDriver, false, refusal("run")},
        {"Stop", CZMLinkType::RWDriver, true, {}},
        {"Stop", CZMLinkType::Constant, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << " " << int(c.link) << " " << c.off);
        auto* reg = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(add(program, T::Register));
        ASSERT_NE(reg, nullptr);
        reg->m_Settings.title = c.title;
        reg->m_Settings.RegisterLinkType = c.link;
        reg->m_Settings.SetOff(c.off);
        ZMExportChecks check = checks();
        check.Record(*reg);
        EXPECT_EQ(texts(), c.error.isEmpty() ? QStringList() : QStringList{c.error});
        if (!c.error.isEmpty()) {
            EXPECT_EQ(m_lLines[0].category, Category::Warning);
            EXPECT_EQ(m_lLines[0].placeId, program->GetID());
        }
    }
}

// An ST program that declares inputs and outputs its element has no variables for builds and
// runs no cycle: the runtime fails it in every run. Each missing name is a warning leading to the
// program; a variable of the name in the other direction is no match, the case is ignored.
TEST_F(ExportChecksTest, AnSTProgramsDeclaredInputOrOutputTheElementLacksIsAWarning)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    auto* program = dynamic_cast<ZMCoreProgramSTElement*>(add(programs, T::Program_ST, "Pumps"));
    ASSERT_NE(program, nullptr);
    const auto variable = [&](const char* name, CZMDirection direction) {
        auto* v = dynamic_cast<ZMCoreProgramSTElement_Variable*>(
            add(program, T::Program_ST_Variable, name));
        v->GetSettings().setDirection(direction);
    };
    variable("level", tdIN);
    variable("Steps", tdIN);
    const auto refusal = [](const char* kind, const char* name) {
        return QStringLiteral("WARNING: The program \"Programs\" -> \"Pumps\" declares the %1 "
                              "\"%2\", but the program has no %1 variable of that name, so the "
                              "program fails in every run. Open the program (double-click this "
                              "line) and add the %1 variable \"%2\" in its variables panel, "
                              "which takes over the declaration, or remove the declaration and "
                              "what uses it; then build the program again.")
            .arg(QString::fromLatin1(kind), QString::fromLatin1(name));
    };
    program->GetSettings().SetCompiledCode(QStringLiteral(
        "PROG: P VAR: Level VI REAL 0 Mode VO INT 0 Steps VO INT 0 x V INT 0 Z KVR INT 1 2 3 4 "
        "G KVG INT 7 Tail VI BOOL 0 MAIN: MOV 1 #A0 MOV #A0 @Mode RET "));
    ZMExportChecks check = checks();
    check.Record(*program);
    // The global and register declarations are warned of too (see below).
    QStringList missing;
    for (const auto& line : m_lLines) {
        EXPECT_EQ(line.category, Category::Warning);
        if (line.text.contains(QLatin1String("\", but the program has no ")))
            missing << line.text;
        EXPECT_EQ(line.placeId, program->GetID());
    }
    EXPECT_EQ(missing, (QStringList{refusal("output", "Mode"), refusal("output", "Steps"),
                                    refusal("input", "Tail")}));
}

// The runtime's ST interpreter binds the variables of VAR_ZMGLOBAL and VAR_ZMREGISTER sections
// to nothing: each starts at 0 and holds what the program gives it, whatever number its
// declaration names. The program runs, so each one is a warning leading to the program, with
// the numbers as written; the other sections' declarations pass.
TEST_F(ExportChecksTest, AnSTProgramsGlobalAndRegisterDeclarationsAreWarnedOf)
{
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    auto* program = dynamic_cast<ZMCoreProgramSTElement*>(add(programs, T::Program_ST, "Pumps"));
    ASSERT_NE(program, nullptr);
    const auto warning = [](const char* name, const char* section, const char* numbers,
                            const char* what) {
        return QStringLiteral(
                   "WARNING: The program \"Programs\" -> \"Pumps\" declares \"%1\" in "
                   "%2 (%3), but the runtime binds it to no %4: it starts at 0 and holds "
                   "only what the program assigns it. Open the program (double-click "
                   "this line) and declare it in VAR, or as an output (VAR_OUTPUT) with "
                   "its variable to keep its value from one cycle to the next, and "
                   "build the program again.")
            .arg(QString::fromLatin1(name), QString::fromLatin1(section),
                 QString::fromLatin1(numbers), QString::fromLatin1(what));
    };
    program->GetSettings().SetCompiledCode(QStringLiteral(
        "PROG: P VAR: x V INT 0 Reg KVR UINT 1 -2 3 40000 y VG DINT 5 Glob KVG REAL 7 MAIN: MOV "
        "@Reg #A0 MOV #A0 @x MOV @Glob #A0 MOV #A0 @y RET "));
    ZMExportChecks check = checks();
    check.Record(*program);
    EXPECT_EQ(texts(), (QStringList{warning("Reg", "VAR_ZMREGISTER", "1, -2, 3, 40000", "register"),
                                    warning("Glob", "VAR_ZMGLOBAL", "7", "global variable")}));
    for (const auto& line : m_lLines) {
        EXPECT_EQ(line.category, Category::Warning);
        EXPECT_EQ(line.placeId, program->GetID());
    }
}

// Code of an earlier build, which took a divisor of 0 in brackets or with a sign, fails every run
// that reaches that division: an error leading to the program, once. A zero loaded where a jump
// may also arrive, a zero that is no divisor and a division by a number are no such case.
// The build foresees such a division failing every run that reaches it and builds it, as it
// builds a divisor computed to 0 that nobody foresees: a warning.
TEST_F(ExportChecksTest, AnSTProgramsCodeThatDividesByTheConstantZeroIsWarnedOf)
{
    const QString refusal = QStringLiteral(
        "WARNING: The program \"%1\" divides by the constant 0, so every run that reaches that "
        "division fails. Open the program (double-click this line) and build it again: the build "
        "names the place.");
    const struct
    {
        const char* name;
        const char* body;
        bool refused;
    } rows[] = {
        {"Bracketed", "MOV @x #A0 MOV #A0 $PUSH MOV 0 #A0 DIV $POP #A0 MOV #A0 @x", true},
        {"Signed", "MOV @x #A0 MOV #A0 $PUSH MOV 0.0 #A0 NG #A0 DIV $POP #A0 MOV #A0 @x", true},
        {"Negated", "MOV @x #A0 MOV #A0 $PUSH MOV 16#00 #A0 SUB 0 #A0 MOD $POP #A0", true},
        {"Twice", "MOV 0 #A0 MOD $POP #A0 MOV 0.0E5 #A0 DIV $POP #A0", true},
        {"JumpedInto", "MOV 0 #A0 L1: DIV $POP #A0", false},
        {"ZeroThatIsNoDivisor", "MOV 0 #A0 ADD $POP #A0 MOV 0 #A0 MOV #A0 @x", false},
        {"ByANumber", "MOV 0.5 #A0 DIV $POP #A0 MOV 10 #A0 MOD $POP #A0", false},
    };
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_lLines.clear();
        auto* program =
            dynamic_cast<ZMCoreProgramSTElement*>(add(programs, T::Program_ST, row.name));
        ASSERT_NE(program, nullptr);
        program->GetSettings().SetCompiledCode(QStringLiteral("PROG: P VAR: x V INT 1 MAIN: ") +
                                               row.body + QStringLiteral(" RET "));
        ZMExportChecks check = checks();
        check.Record(*program);
        if (!row.refused) {
            EXPECT_EQ(texts(), QStringList());
            continue;
        }
        EXPECT_EQ(texts(), QStringList{refusal.arg(QStringLiteral("Programs\" -> \"") + row.name)});
        ASSERT_EQ(m_lLines.size(), 1);
        EXPECT_EQ(m_lLines[0].category, Category::Warning);
        EXPECT_EQ(m_lLines[0].placeId, program->GetID());
    }
}

// What the program's build warned would fail every run that reaches it (it builds such code: a
// loop that never ends, a unit that calls itself whatever its arguments, a division by the
// constant 0) is a warning of the export, with the build's line, leading to the program; the
// division the build told is not told a second time from the code.
TEST_F(ExportChecksTest, AnSTProgramsForeseenFailuresAreWarnings)
{
    const QStringList foreseen = {
        QStringLiteral("Warning: Line 3, Column 1: The WHILE loop never ends: its condition is the "
                       "constant TRUE and nothing in it leaves it (BREAK, EXIT or GOTO), so every "
                       "run that reaches it is stopped by its budget; the program runs once per "
                       "cycle, so let each run do one step"),
        QStringLiteral("Warning: Line 4, Column 10: Division by zero: the divisor of \"/\" is the "
                       "constant 0, so every run that reaches it fails"),
        // Told once: the export's own look at the code's calls leaves a call the build told.
        QStringLiteral("Warning: Line 5, Column 1: The function \"zmSetGV\" is not supported by "
                       "the ST interpreter, so every run that reaches the call fails"),
    };
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    auto* program = dynamic_cast<ZMCoreProgramSTElement*>(add(programs, T::Program_ST, "Loop"));
    ASSERT_NE(program, nullptr);
    program->GetSettings().SetCompiledCode(
        QStringLiteral("PROG: P VAR: x V INT 1 MAIN: L1: MOV 1 #A0 EQ 1 #A0 TST #A0 JMPF L2 MOV 0 "
                       "#A0 DIV $POP #A0 JMP L1 L2: MOV 1 #A0 MOV #A0 $PUSH MOV 2 #A0 "
                       "MOV #A0 $PUSH EXEC zmSetGV RET "),
        QString(), QString(), foreseen);
    ZMExportChecks check = checks();
    check.Record(*program);
    QStringList expected;
    for (const QString& line : foreseen)
        expected << QStringLiteral("WARNING: The program \"Programs\" -> \"Loop\" was built with "
                                   "the warning \"%1\": every run that reaches that place fails "
                                   "or is stopped. Open the program (double-click this line), "
                                   "mend that place and build it again.")
                        .arg(line);
    EXPECT_EQ(texts(), expected);
    for (const auto& line : m_lLines) {
        EXPECT_EQ(line.category, Category::Warning);
        EXPECT_EQ(line.placeId, program->GetID());
    }
}

// Code that calls the global-variable and register built-ins fails every run that reaches such a
// call: the interpreter runs only the mathematical ones. The program is exported, with a warning
// for each name, once, leading to the program; the mathematical ones in any letter case pass.
TEST_F(ExportChecksTest, AnSTProgramsCodeThatCallsABuiltInTheInterpreterLacksIsAWarning)
{
    const QString refusal = QStringLiteral(
        "WARNING: The program \"Programs\" -> \"%1\" calls \"%2\", which the runtime's ST "
        "interpreter does not have, so every run that reaches the call fails. Open the program "
        "(double-click this line) and build it again: the build names the place.");
    const struct
    {
        const char* name;
        const char* body;
        QStringList missing;
    } rows[] = {
        {"Global", "MOV 3 #A0 MOV #A0 $PUSH EXEC zmGetGV MOV #A0 @x", {"zmGetGV"}},
        {"Registers",
         "EXEC zmSetRegUINT EXEC ZMGETREGLREAL EXEC zmSetRegUINT EXEC Unknown",
         {"zmSetRegUINT", "ZMGETREGLREAL", "Unknown"}},
        {"Mathematical", "EXEC SQRT EXEC pow EXEC Log10 EXEC round", {}},
    };
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* program =
            dynamic_cast<ZMCoreProgramSTElement*>(add(programs, T::Program_ST, row.name));
        ASSERT_NE(program, nullptr);
        program->GetSettings().SetCompiledCode(QStringLiteral("PROG: P VAR: x V LREAL 1 MAIN: ") +
                                               row.body + QStringLiteral(" RET "));
        ZMExportChecks check = checks();
        check.Record(*program);
        QStringList expected;
        for (const QString& name : row.missing)
            expected << refusal.arg(QString::fromLatin1(row.name), name);
        EXPECT_EQ(texts(), expected);
        for (const ZMExportFilterItem& line : m_lLines) {
            EXPECT_EQ(line.category, Category::Warning);
            EXPECT_EQ(line.placeId, program->GetID());
        }
    }
}

TEST_F(ExportChecksTest, ProgramsAndDictionariesAreCheckedByTheirContent)
{
    // The program is named by its name alone, as the line gives it, wherever it stands.
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    auto* program = dynamic_cast<ZMCoreProgramSTElement*>(add(programs, T::Program_ST, "Control"));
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
                           "ERROR: The dictionary file \"Pumps\" contains the same values. The "
                           "rows 1 and 2 both have the value 3, and the runtime could not tell "
                           "them apart: give one of them another \"Value\" or tick its "
                           "\"Disabled\" (double-click this line).",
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

// Links as the runtime moves values along them: the receiving half (tdIN) pulls, so a link whose
// receiver only gives (a generator, an input register, as earlier versions saved a variable
// dragged onto a generator) never carries a value, a warning, since the runtime's load tells it
// too; and a variable with two sources has its value fought over, each cycle the last source's,
// which the runtime runs as linked: a warning too, and the project is written. Both lines name
// the ends and where to mend them.
TEST_F(ExportChecksTest, LinksThatCanNeverCarryAValueAndSecondSourcesAreWarnedOf)
{
    ZMCoreBaseElement* vars = add(nullptr, T::Channels, "Vars");
    ZMCoreBaseElement* level = add(vars, T::Channel, "Level");
    ZMCoreBaseElement* spare = add(vars, T::Channel, "Spare");
    ZMCoreBaseElement* other = add(vars, T::Channel, "Other");
    ZMCoreBaseElement* gens =
        add(add(nullptr, T::Generator_Source, "Gens"), T::Group_Generators, "Group");
    ZMCoreBaseElement* sine = add(gens, T::Generator1, "Sine");
    ZMCoreBaseElement* driver = add(nullptr, T::Modbus, "Plc");
    const auto registerOf = [&](const char* name, int direction) {
        auto* r =
            dynamic_cast<ZMCoreDriverModbusRegisterElement*>(add(driver, T::Modbus_Register, name));
        r->GetSettings().setDirection(direction);
        return r;
    };
    ZMCoreBaseElement* input = registerOf("In", 0);
    ZMCoreBaseElement* output = registerOf("Out", 1);
    ZMCoreBaseElement* program = add(nullptr, T::Program_ST, "Prog");
    ZMCoreBaseElement* run = add(program, T::Program_ST_Variable, "Run");
    const auto link = [](ZMCoreBaseElement* giver, ZMCoreBaseElement* receiver) {
        auto* g = dynamic_cast<IZMCoreElementLinksInterface*>(giver);
        auto* r = dynamic_cast<IZMCoreElementLinksInterface*>(receiver);
        ASSERT_TRUE(g && r);
        ASSERT_TRUE(r->AddLink(giver->GetID(), ZMLinkType::element_link, tdIN, r->GetDimension(),
                               false, giver->GetName(), QString(), false));
        ASSERT_TRUE(g->AddLink(receiver->GetID(), ZMLinkType::element_link, tdOUT,
                               g->GetDimension(), false, giver->GetName(), QString(), false));
    };
    link(sine, level);   // carries
    link(level, output); // carries: the register writes what it takes
    link(level, sine);   // never: a generator takes nothing
    link(spare, input);  // never: an input register is read from its device
    link(level, run);
    link(spare, run);
    link(other, run);
    ZMExportChecks check = checks();
    for (ZMCoreBaseElement* element : {level, spare, other, sine, input, output, run})
        check.Record(*element);
    EXPECT_EQ(texts(),
              (QStringList{
                  "WARNING: The link from \"Vars\" -> \"Level\" to \"Gens\" -> \"Group\" -> "
                  "\"Sine\" can never carry a value: \"Sine\" only gives values. Delete it with "
                  "\"Delete connections\" on \"Sine\" and drag the two onto each other again: the "
                  "value then flows to \"Level\".",
                  "WARNING: The link from \"Vars\" -> \"Spare\" to \"Plc\" -> \"In\" can never "
                  "carry a value: \"In\" only gives values. Delete it with \"Delete connections\" "
                  "on \"In\" and drag the two onto each other again: the value then flows to "
                  "\"Spare\".",
                  "WARNING: \"Prog\" -> \"Run\" takes its value from 3 sources (\"Vars\" -> "
                  "\"Level\", \"Vars\" -> \"Spare\", \"Vars\" -> \"Other\"), and a value has "
                  "one source. Keep one and delete the others with \"Delete connections\" on "
                  "\"Run\".",
              }));
    QList<Category> categories;
    for (const ZMExportFilterItem& line : std::as_const(m_lLines))
        categories << line.category;
    EXPECT_EQ(categories,
              QList<Category>({Category::Warning, Category::Warning, Category::Warning}));
}

// R5 checks no password and no user, so a serving workstation is told when its server answers
// every address or every interface, and when a binding address or allow-list entry is one the
// server cannot read: it would not start, which the runtime's event log then says. All warnings;
// each line leads to the workstation.
TEST_F(ExportChecksTest, AServerOpenToEveryAddressOrInterfaceOrUnreadableIsWarnedOf)
{
    ZMCoreBaseElement* arm = add(nullptr, T::ARM, "North");
    m_Arm.setServerPort(9100);
    const QString everyInterface = QStringLiteral(
        "WARNING: The R5 server of \"North\" listens on every network interface. Enter the "
        "address of the interface the other stations reach it on in \"IP-Address (Binding)\" on "
        "the workstation's page (double-click this line).");
    const QString everyAddress = QStringLiteral(
        "WARNING: The R5 server of \"North\" serves every address: R5 checks no password and no "
        "user, so any machine that reaches port 9100 can read and change this station's values. "
        "Enter the addresses of the stations it serves in \"Allowed clients\" on the "
        "workstation's page (double-click this line).");
    const auto badBinding = [](const char* text) {
        return QStringLiteral("WARNING: The R5 server's \"IP-Address (Binding)\" \"%1\" is no IPv4 "
                              "address such as 192.168.1.10, alone or followed by the server's "
                              "port as in 192.168.1.10:9100: the server would not start. Correct "
                              "it on the workstation's page (double-click this line).")
            .arg(QLatin1String(text));
    };
    const auto badEntry = [](const char* text) {
        return QStringLiteral("WARNING: \"%1\" in the R5 server's \"Allowed clients\" is no IPv4 "
                              "address such as 192.168.1.20: the server would not start. Correct "
                              "it on the workstation's page (double-click this line).")
            .arg(QLatin1String(text));
    };
    // A host name, an octet above 255, a leading zero and too few octets.
    const char* const unreadable = "10.0.0.1 host 10.0.0.256,010.0.0.1 10.0.0";
    const QStringList unreadableLines = {badEntry("host"), badEntry("10.0.0.256"),
                                         badEntry("010.0.0.1"), badEntry("10.0.0")};
    struct Case
    {
        const char* what;
        bool serving;
        const char* binding;
        const char* allowed;
        QStringList lines;
    };
    const Case cases[] = {
        {"closed", true, "192.168.1.10", "192.168.1.20, 192.168.1.21;10.0.0.1", {}},
        {"not serving", false, "", "", {}},
        {"open to all", true, "", "", {everyInterface, everyAddress}},
        {"only blanks and separators", true, " ", " ,; ", {everyInterface, everyAddress}},
        {"every interface", true, "", "10.0.0.1", {everyInterface}},
        {"every address", true, "10.0.0.9", "", {everyAddress}},
        {"binding with the server's port", true, "10.0.0.9:9100", "10.0.0.1", {}},
        {"binding with another port",
         true,
         "10.0.0.9:9090",
         "10.0.0.1",
         {badBinding("10.0.0.9:9090")}},
        {"binding with no port after the colon",
         true,
         "10.0.0.9:",
         "10.0.0.1",
         {badBinding("10.0.0.9:")}},
        {"unreadable entries", true, "10.0.0.9", unreadable, unreadableLines},
    };
    for (const Case& c : cases) {
        m_Arm.setUseServer(c.serving);
        m_Arm.setServerBindingIP(QString::fromLatin1(c.binding));
        m_Arm.setServerAllowedIPs(QString::fromLatin1(c.allowed));
        ZMExportChecks check = checks();
        check.ServerAccess(arm);
        EXPECT_EQ(texts(), c.lines) << c.what;
        for (const ZMExportFilterItem& line : m_lLines) {
            EXPECT_EQ(line.placeId, arm->GetID()) << c.what;
            EXPECT_EQ(line.category, Category::Warning) << c.what;
        }
    }

    // Port 0 (an emptied port field stores it): the system would give the server a port of its
    // own choosing, which no other station knows.
    m_Arm.setUseServer(true);
    m_Arm.setServerBindingIP(QStringLiteral("10.0.0.9"));
    m_Arm.setServerAllowedIPs(QStringLiteral("10.0.0.1"));
    m_Arm.setServerPort(0);
    ZMExportChecks check = checks();
    check.ServerAccess(arm);
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral(
                  "WARNING: The R5 server of \"North\" has the port 0: the system would give it "
                  "a port of its own choosing, which no other station knows. Enter the port the "
                  "other stations reach it on in \"Port\" on the workstation's page (double-click "
                  "this line).")});
}

} // namespace

// A slider writes only through a "Change Position" action; one that shows a linked value
// without such an action could not be set by the operator, and F5 says so, leading to its
// screen. One with the action, and one that shows no linked value, pass.
TEST_F(ExportChecksTest, ASliderThatShowsALinkedValueAndPassesItsPositionToNothingWarns)
{
    using Slider = ZMScreenSettingsGraphicsItemElement<ZMProgressBarSettings_Slider>;
    ZMCoreBaseElement* driver = add(nullptr, T::Modbus, "PLC");
    ZMCoreBaseElement* tag = add(driver, T::Modbus_Register, "Setpoint register");
    // A register the operator may write: one that only reads would be warned of as well.
    dynamic_cast<ZMCoreDriverModbusRegisterElement*>(tag)->GetSettings().setDirection(1);
    ZMCoreBaseElement* screens =
        add(add(nullptr, T::ARM, "Station"), T::Graphic_Objects, "Screens");
    ZMCoreBaseElement* screen = add(screens, T::Screen, "Main");
    const auto slider = [&](int valueType, bool linked, bool passes) {
        auto* element =
            dynamic_cast<Slider*>(ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                screen, T::Screen_Graphics_Item, 2906, QString(), {}, false, nullptr));
        element->SetName(QStringLiteral("Level"));
        screen->Add(element);
        ZMProgressBarSettings_Slider& s = element->GetSettings();
        s.setValueType(valueType);
        ZMLinkBase& shown = valueType == 0 ? static_cast<ZMLinkBase&>(s.m_CurrentValue)
                                           : static_cast<ZMLinkBase&>(s.m_Progress);
        if (linked)
            shown.AddLink(element->GetID(), tag->GetID(), ZMLinkType::property, tdIN, dtINT, false,
                          valueType == 0 ? QStringLiteral("Slider | Current Value")
                                         : QStringLiteral("Slider | Percent"),
                          QString(), QString(), true);
        if (passes) {
            ZMEvent_sp action =
                CreateEventAction(ZMEventID::ChangePosition, ZMEventAction::ChangePosition);
            s.GetEventsContainer()
                ->GetNode(ZMEventNodeType::Event_Category, ZMEventID::ChangePosition)
                ->GetEvents()
                .append(action);
            for (const ZMEvent_sp& parameter : action->GetEvents())
                if (parameter->GetEventAction() == ZMEventAction::ChangePosition)
                    parameter->GetLinks().AddLink(
                        element->GetID(), tag->GetID(), ZMLinkType::event_link, tdOUT, dtDINT, true,
                        parameter->GetEventSubName(), QString(), QString(), false);
        }
        return element;
    };
    const QString warning = QStringLiteral(
        "WARNING: The slider \"Level\" on the screen \"Station\" -> \"Screens\" -> \"Main\" "
        "shows \"Setpoint register\" through \"%1\" but passes its position to nothing: the "
        "operator cannot set it at run time, since a slider writes only through a \"Pass "
        "Value\" action under \"Change Position\". Open the screen (double-click this line), "
        "select the slider and add that action with the element to write on its Events tab, or "
        "show the value with an element that is not operated.");
    struct Case
    {
        int valueType;
        bool linked;
        bool passes;
        QString line;
    };
    const Case cases[] = {
        {0, true, false, warning.arg(QStringLiteral("Slider | Current Value"))},
        {1, true, false, warning.arg(QStringLiteral("Slider | Percent"))},
        {0, true, true, QString()},
        {0, false, false, QString()},
        {1, false, true, QString()},
    };
    for (const Case& c : cases) {
        Slider* element = slider(c.valueType, c.linked, c.passes);
        ZMExportChecks check = checks();
        check.Record(*element);
        const QStringList expected = c.line.isEmpty() ? QStringList() : QStringList{c.line};
        EXPECT_EQ(texts(), expected) << c.valueType << c.linked << c.passes;
        if (!c.line.isEmpty()) {
            EXPECT_EQ(m_lLines.value(0).category, Category::Warning);
            EXPECT_EQ(m_lLines.value(0).placeId, screen->GetID());
        }
    }
}

// Every operator's item follows one rule: F5 warns of a switch bound the usual way (a variable
// on its "Switch on", no action passing the state on), and of an item whose operator's action
// passes a value where the project sets it itself (a variable an input register feeds, the input
// register itself), in the pass-value dialog too; an item passing to an output register, or one
// bound and passing its state on, passes.
TEST_F(ExportChecksTest, AnOperatorsItemWhoseGestureCannotTakeEffectWarns)
{
    using Switch = ZMScreenSettingsGraphicsItemElement<ZMSwitchesSettings_Switch1>;
    using Button = ZMScreenSettingsGraphicsItemElement<ZMPushButtonSettings>;
    ZMCoreBaseElement* driver = add(nullptr, T::Modbus, "PLC");
    ZMCoreBaseElement* input = add(driver, T::Modbus_Register, "Pump register");
    ZMCoreBaseElement* output = add(driver, T::Modbus_Register, "Command register");
    dynamic_cast<ZMCoreDriverModbusRegisterElement*>(output)->GetSettings().setDirection(1);
    auto* running = dynamic_cast<ZMCoreVariableElement*>(add(nullptr, T::Channel, "PumpRunning"));
    running->GetSettings().GetLinks().AddLink(running->GetID(), input->GetID(),
                                              ZMLinkType::property, tdIN, dtINT, false, QString(),
                                              QString(), QString(), true);
    ZMCoreBaseElement* screens =
        add(add(nullptr, T::ARM, "Station"), T::Graphic_Objects, "Screens");
    ZMCoreBaseElement* screen = add(screens, T::Screen, "Main");
    const auto place = [&](int kind, const char* name) {
        ZMScreenBaseGraphicsItemElement* element =
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                screen, T::Screen_Graphics_Item, kind, QString(), {}, false, nullptr);
        element->SetName(QLatin1String(name));
        screen->Add(element);
        return element;
    };
    const auto pass = [](ZMScreenBaseGraphicsItemElement* element, ZMEventsContainer& events,
                         ZMEventID trigger, ZMCoreBaseElement* target, const char* type) {
        ZMEvent_sp action = CreateEventAction(trigger, ZMEventAction::PassValue);
        events.GetNode(ZMEventNodeType::Event_Category, trigger)->GetEvents().append(action);
        for (const ZMEvent_sp& parameter : action->GetEvents()) {
            if (parameter->GetEventAction() == ZMEventAction::PassValue)
                parameter->GetLinks().AddLink(
                    element->GetID(), target->GetID(), ZMLinkType::event_link, tdOUT, dtDINT, true,
                    parameter->GetEventSubName(), QString(), QString(), false);
            if (parameter->GetEventAction() == ZMEventAction::PassType)
                parameter->SetEventValue(QLatin1String(type));
        }
    };
    const auto bound = [&](const char* name) {
        auto* sw = dynamic_cast<Switch*>(place(2901, name));
        sw->GetSettings().m_Down.AddLink(sw->GetID(), running->GetID(), ZMLinkType::property, tdIN,
                                         dtBOOL, false, QStringLiteral("Switch on"), QString(),
                                         QString(), true);
        return sw;
    };
    const QString at = QStringLiteral(" on the screen \"Station\" -> \"Screens\" -> \"Main\" ");
    const QString fed = QStringLiteral(
        "passes a value to \"%1\" under \"%2\", which the operator cannot change: %3. Select the "
        "%4 and pass the value to an element the cycle does not set (a device's output or "
        "read-and-write tag, or a variable, with no link feeding it), or show the value with an "
        "element that is not operated. Open the screen (double-click this line).");
    const QString byLink =
        QStringLiteral("a link from \"Pump register\" (id %1) sets its value").arg(input->GetID());
    const QString inputTag =
        QStringLiteral("it is an input tag: its driver stores the device's reading each cycle");
    struct Case
    {
        ZMCoreBaseElement* item;
        QString line;
    };
    Switch* dragged = bound("Dragged");
    Switch* passing = bound("Passing");
    pass(passing, *passing->GetSettings().GetEventsContainer(), ZMEventID::SwitchOn, output, "0");
    auto* onFed = dynamic_cast<Switch*>(place(2901, "On fed"));
    pass(onFed, *onFed->GetSettings().GetEventsContainer(), ZMEventID::SwitchOff, running, "0");
    auto* asking = dynamic_cast<Button*>(place(300, "Asking"));
    pass(asking, *asking->GetSettings().GetEventsContainer(), ZMEventID::MousePress, input, "1");
    auto* commanding = dynamic_cast<Button*>(place(300, "Commanding"));
    pass(commanding, *commanding->GetSettings().GetEventsContainer(), ZMEventID::MousePress, output,
         "0");
    const Case cases[] = {
        {dragged,
         QStringLiteral("WARNING: The switch \"Dragged\"") + at +
             QStringLiteral(
                 "shows \"PumpRunning\" through \"Switch on\" but acts on nothing: the operator "
                 "cannot change it at run time, since a switch changes the process only through "
                 "the actions under \"Switch On\" and \"Switch Off\". Select the switch and add "
                 "an action with the element to write on its Events tab, or show the value with "
                 "an element that is not operated. Open the screen (double-click this line).")},
        {passing, QString()},
        {onFed, QStringLiteral("WARNING: The switch \"On fed\"") + at +
                    fed.arg(QStringLiteral("PumpRunning"), QStringLiteral("Switch Off"), byLink,
                            QStringLiteral("switch"))},
        {asking, QStringLiteral("WARNING: The button \"Asking\"") + at +
                     fed.arg(QStringLiteral("Pump register"), QStringLiteral("Pressing the Mouse"),
                             inputTag, QStringLiteral("button"))},
        {commanding, QString()},
    };
    for (const Case& c : cases) {
        ZMExportChecks check = checks();
        check.Record(*c.item);
        const QStringList expected = c.line.isEmpty() ? QStringList() : QStringList{c.line};
        EXPECT_EQ(texts(), expected) << c.item->GetName().toStdString();
        if (!c.line.isEmpty()) {
            EXPECT_EQ(m_lLines.value(0).category, Category::Warning);
            EXPECT_EQ(m_lLines.value(0).placeId, screen->GetID());
        }
    }
}

// The fire-alarm family's controls follow the same rule: F5 warns of the family's button whose
// press passes a value to a variable an input register feeds, naming it a button, and of a device
// whose command window stores the operator's commands where the project sets the value itself
// (the controller's own register, an annunciator's through its controller, a zone's); a device
// whose commands go to a register the cycle leaves alone, and the addressable light annunciator,
// which has no commands, pass.
TEST_F(ExportChecksTest, AFireAlarmControlWhoseCommandsCannotTakeEffectWarns)
{
    using Fire = ZMScreenSettingsGraphicsItemElement<ZMPushButtonSettings_CustomizableButtonDezedo>;
    using Kdrn = ZMScreenSettingsGraphicsItemElement<ZMKDRNSettings>;
    using Notifier = ZMScreenSettingsGraphicsItemElement<ZMNotifierDetectorSettings>;
    using Zone = ZMScreenSettingsGraphicsItemElement<ZMZoneSettings>;
    ZMCoreBaseElement* driver = add(nullptr, T::Modbus, "Panel");
    ZMCoreBaseElement* input = add(driver, T::Modbus_Register, "State register");
    ZMCoreBaseElement* output = add(driver, T::Modbus_Register, "Command register");
    dynamic_cast<ZMCoreDriverModbusRegisterElement*>(output)->GetSettings().setDirection(1);
    auto* mode = dynamic_cast<ZMCoreVariableElement*>(add(nullptr, T::Channel, "Mode"));
    mode->GetSettings().GetLinks().AddLink(mode->GetID(), input->GetID(), ZMLinkType::property,
                                           tdIN, dtINT, false, QString(), QString(), QString(),
                                           true);
    ZMCoreBaseElement* screens =
        add(add(nullptr, T::ARM, "Station"), T::Graphic_Objects, "Screens");
    ZMCoreBaseElement* screen = add(screens, T::Screen, "Main");
    const auto place = [&](int kind, const char* name) {
        ZMScreenBaseGraphicsItemElement* element =
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                screen, T::Screen_Graphics_Item, kind,
                QLatin1String(ZMScreenElementTypeIds::kFireAlarmLibraryName), {}, false, nullptr);
        element->SetName(QLatin1String(name));
        screen->Add(element);
        return element;
    };
    auto* button = dynamic_cast<Fire*>(place(23, "Alarm off"));
    ASSERT_NE(button, nullptr);
    ZMEvent_sp action = CreateEventAction(ZMEventID::MousePress, ZMEventAction::PassValue);
    button->GetSettings()
        .GetEventsContainer()
        ->GetNode(ZMEventNodeType::Event_Category, ZMEventID::MousePress)
        ->GetEvents()
        .append(action);
    for (const ZMEvent_sp& parameter : action->GetEvents())
        if (parameter->GetEventAction() == ZMEventAction::PassValue)
            parameter->GetLinks().AddLink(button->GetID(), mode->GetID(), ZMLinkType::event_link,
                                          tdOUT, dtDINT, true, parameter->GetEventSubName(),
                                          QString(), QString(), false);
    auto* fed = dynamic_cast<Kdrn*>(place(11, "KDRN 1"));
    auto* free = dynamic_cast<Kdrn*>(place(11, "KDRN 2"));
    auto* horn = dynamic_cast<Notifier*>(place(19, "Horn"));
    auto* light = dynamic_cast<Notifier*>(place(22, "Light"));
    auto* zone = dynamic_cast<Zone*>(place(21, "Hall"));
    ASSERT_TRUE(fed && free && horn && light && zone);
    fed->GetSettings().setSpecialId(input->GetID());
    free->GetSettings().setSpecialId(output->GetID());
    horn->GetSettings().setKDRNId(mode->GetID());
    light->GetSettings().setKDRNId(mode->GetID());
    light->GetSettings().setSpecialId(mode->GetID());
    zone->GetSettings().setSpecialId(mode->GetID());
    const QString at = QStringLiteral(" on the screen \"Station\" -> \"Screens\" -> \"Main\" ");
    const QString byLink =
        QStringLiteral("a link from \"State register\" (id %1) sets its value").arg(input->GetID());
    const QString inputTag =
        QStringLiteral("it is an input tag: its driver stores the device's reading each cycle");
    const auto commands = [&](const char* noun, const char* name, const char* target,
                              const QString& why) {
        return QStringLiteral("WARNING: The %1 \"%2\"")
                   .arg(QLatin1String(noun), QLatin1String(name)) +
               at +
               QStringLiteral("gives the operator's commands to \"%1\", which the operator cannot "
                              "change: %2. Make \"%1\" a register the operator may write (a "
                              "device's output or read-and-write tag with no link feeding it), or "
                              "place the %3 again and let its configuration dialog make one. Open "
                              "the screen (double-click this line).")
                   .arg(QLatin1String(target), why, QLatin1String(noun));
    };
    struct Case
    {
        ZMCoreBaseElement* item;
        QString line;
    };
    const Case cases[] = {
        {button,
         QStringLiteral("WARNING: The button \"Alarm off\"") + at +
             QStringLiteral(
                 "passes a value to \"Mode\" under \"Pressing the Mouse\", which the operator "
                 "cannot change: %1. Select the button and pass the value to an element the cycle "
                 "does not set (a device's output or read-and-write tag, or a variable, with no "
                 "link feeding it), or show the value with an element that is not operated. Open "
                 "the screen (double-click this line).")
                 .arg(byLink)},
        {fed, commands("controller", "KDRN 1", "State register", inputTag)},
        {free, QString()},
        {horn, commands("annunciator", "Horn", "Mode", byLink)},
        {light, QString()},
        {zone, commands("zone", "Hall", "Mode", byLink)},
    };
    for (const Case& c : cases) {
        ZMExportChecks check = checks();
        check.Record(*c.item);
        const QStringList expected = c.line.isEmpty() ? QStringList() : QStringList{c.line};
        EXPECT_EQ(texts(), expected) << c.item->GetName().toStdString();
        if (!c.line.isEmpty()) {
            EXPECT_EQ(m_lLines.value(0).placeId, screen->GetID());
        }
    }
}
