// The system message variable: made by the element factory naming no dictionary, telling the
// project core which dictionary it follows (and never that it uses a filter), and keeping its
// four stored fields and its links across a real save and open of the project.

#include "core/elements/zm_core_system_message_variable_element.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/core/zm_project_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <boost/property_tree/ptree.hpp>

#include <memory>

namespace {

// The tests build a small project tree around one message variable and ask both the variable and
// the project core which dictionary is in use. The core's answer has to follow the variable's
// stored index, also after that index is cleared. The last test takes the same tree through a
// file: it saves from one core, inspects the decoded text, and opens it in a second core. The
// fixture keeps the ids of the two dictionaries, since ids, unlike pointers, still mean something
// after the reopening.
class MessageVariableTest : public zm_test::CoreTest
{
protected:
    // objects / ARM / { Message Dictionaries / { system, plain }, Diagnostics and Service /
    // Group / message }.
    ZMCoreSystemMessageVariableElement* build(ZMCore& core)
    {
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, ZMElementType::Objects);
        ZMCoreBaseElement* arm = zm_test::addNew(objects, ZMElementType::ARM);
        ZMCoreBaseElement* dictionaries = zm_test::addNew(arm, ZMElementType::Message_Dictionaries);
        // Two dictionaries of different kinds are made, so a test can show that choosing one
        // leaves the other unused.
        m_lSystemDictionary =
            zm_test::addNew(dictionaries, ZMElementType::Message_System_Dictionary)->GetID();
        m_lDictionary = zm_test::addNew(dictionaries, ZMElementType::Message_Dictionary)->GetID();
        ZMCoreBaseElement* group =
            zm_test::addNew(zm_test::addNew(arm, ZMElementType::Diagnostics_And_Service),
                            ZMElementType::Group_Diagnostics_And_Service);
        return zm_test::addNew<ZMCoreSystemMessageVariableElement>(group,
                                                                   ZMElementType::Sys_Var_Message);
    }

    // Both stay at -1 until build has run, and each build overwrites them with the ids of its own
    // tree.
    long m_lSystemDictionary = -1;
    long m_lDictionary = -1;
};

TEST_F(MessageVariableTest, ANewVariableNamesNoDictionaryAndNeverUsesAFilter)
{
    ZMCore core;
    ZMCoreSystemMessageVariableElement* variable = build(core);
    ASSERT_NE(variable, nullptr);
    // The element is the first of its kind in the tree and gets the number 1.
    EXPECT_EQ(variable->GetName(), QStringLiteral("Message 1"));
    EXPECT_NE(dynamic_cast<IZMFilterAndMessageLogElement*>(variable), nullptr);
    // The index -1 means that no dictionary is chosen, so neither of the two ids may match,
    // whether the element or the core is asked.
    EXPECT_EQ(variable->GetSettings().MessageLogIndex(), -1);
    for (long id : {m_lSystemDictionary, m_lDictionary}) {
        EXPECT_FALSE(variable->isSuchMessageLog(id));
        EXPECT_FALSE(core.IsSushMessageLogInSystemMessageVariables(id));
    }

    // The stored filter index is only kept: it never stands in the way of that filter.
    variable->GetSettings().setFilterIndex(904);
    // 904 is exactly the stored index and is still denied, so the answer does not come from
    // comparing the field.
    EXPECT_FALSE(variable->isSuchFilter(904));
    EXPECT_FALSE(variable->isSuchFilter(-1));
}

TEST_F(MessageVariableTest, TheChosenDictionaryIsInUseUntilNoneIsChosen)
{
    ZMCore core;
    ZMCoreSystemMessageVariableElement* variable = build(core);
    ASSERT_NE(variable, nullptr);

    // Ids are long while the setting is an int, hence the cast.
    variable->GetSettings().setMessageLogIndex(static_cast<int>(m_lDictionary));
    EXPECT_TRUE(variable->isSuchMessageLog(m_lDictionary));
    EXPECT_TRUE(core.IsSushMessageLogInSystemMessageVariables(m_lDictionary));
    EXPECT_FALSE(core.IsSushMessageLogInSystemMessageVariables(m_lSystemDictionary));

    // Writing -1 is the way to release the dictionary; the core has to see the change without any
    // further call.
    variable->GetSettings().setMessageLogIndex(-1);
    EXPECT_FALSE(core.IsSushMessageLogInSystemMessageVariables(m_lDictionary));
}

TEST_F(MessageVariableTest, TheStoredIndexIsComparedWithItsSign)
{
    ZMCoreSystemMessageVariableElement variable(nullptr, ZMElementType::Sys_Var_Message, 5,
                                                QStringLiteral("M"));
    // As a 32-bit pattern, -2 is the same as 4294967294. The stored int must be compared as -2, so
    // the large positive id does not match.
    variable.GetSettings().setMessageLogIndex(-2);
    EXPECT_TRUE(variable.isSuchMessageLog(-2));
    EXPECT_FALSE(variable.isSuchMessageLog(4294967294L));
    // The same at the upper end: 2147483647 is the greatest 32-bit int, and the smallest one,
    // -2147483648, must not be taken for it.
    variable.GetSettings().setMessageLogIndex(2147483647);
    EXPECT_TRUE(variable.isSuchMessageLog(2147483647L));
    EXPECT_FALSE(variable.isSuchMessageLog(-2147483647L - 1));
}

TEST_F(MessageVariableTest, FieldsAndLinksSurviveSaveAndOpenInTheirStoredOrder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("messages.zm_scada_prj"));
    // The id and the links are copied out of the inner block, because the first core and its
    // elements are gone when the second one opens the file.
    long id = -1;
    QList<LinkRecord> links;
    {
        ZMCore core;
        ZMCoreSystemMessageVariableElement* variable = build(core);
        ASSERT_NE(variable, nullptr);
        ZMSystemMessageVariableSettings& settings = variable->GetSettings();
        settings.setMessageLogIndex(static_cast<int>(m_lDictionary));
        settings.setFilterIndex(7);
        settings.setFilterParams(QStringLiteral("6;6;0;0;0;0=0"));
        settings.setFilterUsage(1);
        // The two links differ only in their subname, so comparing the record lists later checks
        // both the subnames and the order.
        for (const char* subname : {"Value", "Visible"})
            EXPECT_TRUE(variable->AddLink(900, ZMLinkType::property, tdOUT, dtLINT, false,
                                          QString::fromLatin1(subname), QString(), false));
        links = variable->GetLinks().GetLinkRecords();
        id = variable->GetID();
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }

    // The element's own properties, then the settings' four keys, then the links.
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The project file holds Base64 text, so it is decoded before the XML can be searched.
    const std::string xml = QByteArray::fromBase64(in.readAll()).toStdString();
    // Gives the position of the first occurrence. A missing text gives npos, the greatest possible
    // value, so each of the four keys fails its check when it stands on the left.
    const auto at = [&xml](const char* text) { return xml.find(text); };
    EXPECT_LT(at(R"(name="description")"), at(R"(name="filter_index" value="7")"));
    EXPECT_LT(at(R"(name="filter_index")"), at(R"(name="message_log_index")"));
    EXPECT_LT(at(R"(name="message_log_index")"), at(R"(name="filter_params")"));
    EXPECT_LT(at(R"(name="filter_params")"), at(R"(name="filter_usage" value="1")"));
    EXPECT_LT(at(R"(name="filter_usage")"), at("<link "));

    // The id container is a singleton that the first project has filled. Releasing it lets the
    // second core start with an empty one, as after a restart.
    ZMCoreIDContainer::releaseInstance();
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    const ChildElements_sp_t variables = core.GetSysVariablesElementsList();
    ASSERT_EQ(variables.size(), 1);
    // The pointer is borrowed from the list, which stays in scope to the end of the test.
    auto* variable = dynamic_cast<ZMCoreSystemMessageVariableElement*>(variables.at(0).data());
    ASSERT_NE(variable, nullptr);
    // The element keeps its id instead of getting a new one, so dictionary ids noted before the
    // save can still be compared after it.
    EXPECT_EQ(variable->GetID(), id);
    EXPECT_EQ(variable->GetSettings().MessageLogIndex(), m_lDictionary);
    EXPECT_EQ(variable->GetSettings().FilterIndex(), 7);
    EXPECT_EQ(variable->GetSettings().FilterParams(), QStringLiteral("6;6;0;0;0;0=0"));
    EXPECT_EQ(variable->GetSettings().FilterUsage(), 1);
    EXPECT_EQ(variable->GetLinks().GetLinkRecords(), links);
    // The core's answer now rests on loaded data alone, as nothing was set on this variable after
    // opening.
    EXPECT_TRUE(core.IsSushMessageLogInSystemMessageVariables(m_lDictionary));
}

} // namespace
