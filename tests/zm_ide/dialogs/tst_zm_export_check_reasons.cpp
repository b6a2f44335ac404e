// The export's lines say why an element fails, as far as the project knows it: the first error
// of an ST program's last build, the limits that are out of order, the dictionary rows that share
// a value and the archive field left empty (the address typed is told beside the other address
// checks).

#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/settings/zm_arm_settings.h"
#include "tests/core/zm_tree_element_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

using T = ZMElementType;

class ExportCheckReasonsTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreIDContainer, ZMIDCountContainer> m_singletons;

    ZMCoreBaseElement* add(ZMCoreBaseElement* parent, T type, const char* name)
    {
        return zm_tree_element_test::AddElement(m_lTop, parent, type, name);
    }

    QStringList lines(ZMCoreBaseElement& element)
    {
        QStringList texts;
        ZMExportChecks checks(
            m_Arm, QString(),
            [&texts](ZMExportMessageCategory, const QString& text) { texts << text; });
        checks.Record(element);
        return texts;
    }

    // The one line a check gives: the text with its reason in place of %1.
    static QStringList told(const char* text, const char* reason)
    {
        return {QString::fromUtf8(text).arg(QString::fromUtf8(reason))};
    }

    ZMARMSettings m_Arm;
    ChildElements_sp_t m_lTop;
};

// A program without code: the error its last build stopped at leads the engineer to the place;
// a text changed since, or a project opened since (the build log is not stored), only says that
// a build is needed; a later good build leaves nothing to tell.
TEST_F(ExportCheckReasonsTest, AProgramWithoutCodeTellsTheErrorOfItsLastBuild)
{
    const QString failed = QStringLiteral(
        "ERROR: The program \"Pump\" has wrong code buffer. It did not build: Error: Line 3, "
        "Column 11: The expression was expected but ';' found. Open it (double-click this line), "
        "mend that place and build it again with \"Compile\" (Ctrl+F5).");
    const QString unknown = QStringLiteral(
        "ERROR: The program \"Pump\" has wrong code buffer. It is not built yet, or its last "
        "build failed: open it (double-click this line) and build it with \"Compile\" (Ctrl+F5); "
        "the build log names the first error.");
    const QString error =
        QStringLiteral("Error: Line 3, Column 11: The expression was expected but ';' found");
    const struct
    {
        const char* what;
        std::function<void(ZMProgramSTSettings&)> steps;
        QStringList told;
    } cases[] = {
        {"failed", [&](ZMProgramSTSettings& s) { s.SetCompiledCode(QString(), error); }, {failed}},
        {"failed, then typed into",
         [&](ZMProgramSTSettings& s) {
             s.SetCompiledCode(QString(), error);
             s.SetEditedText(s.m_sText + QStringLiteral("\n"), {});
         },
         {unknown}},
        {"failed, then built",
         [&](ZMProgramSTSettings& s) {
             s.SetCompiledCode(QString(), error);
             s.SetCompiledCode(QStringLiteral("0 RET"), error);
         },
         {}},
        {"failed, then saved and opened",
         [&](ZMProgramSTSettings& s) {
             s.SetCompiledCode(QString(), error);
             boost::property_tree::ptree node;
             s.Save(node, SaveFlags());
             ZMProgramSTSettings opened;
             opened.Load(node);
             s = opened;
         },
         {unknown}},
    };
    ZMCoreBaseElement* programs = add(nullptr, T::Programs, "Programs");
    for (const auto& c : cases) {
        auto* program = dynamic_cast<ZMCoreProgramSTElement*>(add(programs, T::Program_ST, "Pump"));
        ASSERT_NE(program, nullptr);
        program->GetSettings().SetEditedText(QStringLiteral("Program Pump\n  x := ;\nend_program"),
                                             {});
        c.steps(program->GetSettings());
        EXPECT_EQ(lines(*program), c.told) << c.what;
        programs->Remove(program);
    }
}

// The limits rise LL < LA < LW < HW < HA < HL: the line names the first two out of order, with
// their values, so the engineer need not search the six.
TEST_F(ExportCheckReasonsTest, LimitsOutOfOrderAreNamedWithTheirValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double limits[6];
        const char* fault;
    } cases[] = {
        {{10, 10, 20, 80, 90, 100}, "LL (10) is not below LA (10)"},
        {{0, 10, 50, 50, 90, 100}, "LW (50) is not below HW (50)"},
        {{0, 10, 20, 80, 90, 85.5}, "HA (90) is not below HL (85.5)"},
        {{0, 30, 20, 10, 90, 100}, "LA (30) is not below LW (20)"},
        {{0, 10, nan, 80, 90, 100}, "LA (10) is not below LW (nan)"},
    };
    ZMCoreBaseElement* folder =
        add(add(nullptr, T::Sources_Destinations, "Src"), T::Generator_Source, "Gen");
    auto* generator = dynamic_cast<ZMCoreGeneratorElement*>(add(folder, T::Generator, "Saw"));
    ASSERT_NE(generator, nullptr);
    ZMGeneratorSettings& s = generator->GetSettings();
    s.setProcessingUsed(true);
    s.setBordersUsed(true);
    for (const auto& c : cases) {
        s.setLL(c.limits[0]);
        s.setLA(c.limits[1]);
        s.setLW(c.limits[2]);
        s.setHW(c.limits[3]);
        s.setHA(c.limits[4]);
        s.setHL(c.limits[5]);
        EXPECT_EQ(lines(*generator), told("ERROR: \"Src\" -> \"Gen\" -> \"Saw\" contains incorrect "
                                          "borders values. %1, and the limits rise LL < LA < LW < "
                                          "HW < HA < HL: mend them on its page (double-click this "
                                          "line).",
                                          c.fault))
            << c.fault;
    }
}

// The rows the runtime could not tell apart are named by their places in the editor's table; a
// disabled row shares its value with no one.
TEST_F(ExportCheckReasonsTest, DictionaryRowsSharingAValueAreNamed)
{
    const struct
    {
        std::vector<std::pair<int, bool>> rows; // value, disabled
        const char* same;
    } cases[] = {
        {{{1, false}, {2, false}, {3, false}, {2, false}},
         "The rows 2 and 4 both have the value 2"},
        {{{7, true}, {5, false}, {7, false}, {5, false}}, "The rows 2 and 4 both have the value 5"},
        {{{7, false}, {7, true}, {-1, false}, {7, false}},
         "The rows 1 and 4 both have the value 7"},
    };
    auto* dictionary =
        dynamic_cast<ZMCoreMessageDictionaryElement*>(add(nullptr, T::Message_Dictionary, "Pumps"));
    ASSERT_NE(dictionary, nullptr);
    for (const auto& c : cases) {
        ZMDictionaryMessageList rows;
        for (const auto& [value, disabled] : c.rows) {
            ZMDictionaryMessageItem row;
            row.value = value;
            row.tempDisable = disabled;
            rows.append(row);
        }
        dictionary->GetSettings()->SetMessagesList(rows);
        EXPECT_EQ(lines(*dictionary), told("ERROR: The dictionary file \"Pumps\" contains the same "
                                           "values. %1, and the runtime could not tell them apart: "
                                           "give one of them another \"Value\" or tick its "
                                           "\"Disabled\" (double-click this line).",
                                           c.same))
            << c.same;
    }
}

// A tag marked for archiving needs both fields of the workstation's archive: the line names the
// one left empty.
TEST_F(ExportCheckReasonsTest, TheEmptyArchiveFieldIsNamed)
{
    const char* connection = "The connection string to the database";
    const char* database = "Database name";
    // The two fields as typed, the one named, and the line's category: the runtime refuses an
    // archive without its connection and says so, and without a database name it writes to the
    // login's own database; both are warnings, the project written all the same.
    const struct
    {
        const char* connection;
        const char* database;
        const char* field;
        const char* prefix;
    } cases[] = {
        {"", "history", connection, "WARNING: "},
        {"  ", "", connection, "WARNING: "},
        {"QPSQL", " ", database, "WARNING: "},
    };
    ZMCoreBaseElement* driver = add(nullptr, T::Modbus, "PLC");
    auto* tag =
        dynamic_cast<ZMCoreDriverModbusRegisterElement*>(add(driver, T::Modbus_Register, "Level"));
    ASSERT_NE(tag, nullptr);
    tag->GetSettings().setToArchive(true);
    m_Arm.setUseArchive(true);
    for (const auto& c : cases) {
        m_Arm.setArchiveConnectionString(QString::fromLatin1(c.connection));
        m_Arm.setArchiveDatabaseName(QString::fromLatin1(c.database));
        EXPECT_EQ(lines(*tag),
                  told((std::string(c.prefix) +
                        "\"PLC\" -> \"Level\" is marked for archiving, but the workstation's "
                        "archive connection is not set: \"%1\" is empty. Fill it in under "
                        "\"Archive\" in the workstation's editor.")
                           .c_str(),
                       c.field))
            << c.field;
    }
}

} // namespace
