// System variables of the system and date-and-time kinds: made by the element factory with their
// kind's captions, choosing the first parameter when the user adds them and none when read, and
// keeping the chosen index (even one outside the list) and their links across a real save and
// open of the project, without writing the captions.

#include "core/elements/zm_core_system_variable_element.h"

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
#include <QTemporaryDir>

#include <boost/property_tree/ptree.hpp>

#include <memory>

namespace {

using zm_test::ptree;

// The position of a caption is the value Parameter() holds, so the order is part of what is
// tested: index 4 must be "Real Delta, us". The valid range here is 0 to 4.
const QList<QString> kSystemTexts{"The real cycle time, us", "The real cycle time, ms",
                                  "The cycle counter", "Calculated Delta, us", "Real Delta, us"};
// Seven captions, so the valid range is 0 to 6 and index 6 is "The day of the week". Adding or
// moving a caption here also changes the sizes and indexes written out in the tests below.
const QList<QString> kDateTimeTexts{"The number of milliseconds from the current time",
                                    "The number of milliseconds from the start",
                                    "The number of seconds from the start",
                                    "The number of seconds from the current time",
                                    "The number of minutes from the current time",
                                    "The number of hours from the current time",
                                    "The day of the week"};

class SystemVariableTest : public zm_test::CoreTest
{
};

TEST_F(SystemVariableTest, FactoryMakesEachKindWithItsCaptionsAndANewOneChoosesTheFirst)
{
    // One row per kind, so both kinds run through the same checks. The rows hold references to the
    // namespace-level lists, which outlive the table.
    const struct
    {
        ZMElementType type;
        const QList<QString>& texts;
        const char* firstName;
    } kinds[] = {
        {ZMElementType::Sys_Var_System, kSystemTexts, "System 1"},
        {ZMElementType::Sys_Var_DateTime, kDateTimeTexts, "Date and Time 1"},
    };
    // Serves as the parent argument only. The elements made below are not added to it, so the
    // unique_ptrs own them and delete them at the end of each pass, while this group still exists.
    ZMCoreGroupElement diagnostics(nullptr, ZMElementType::Diagnostics_And_Service, 1,
                                   QStringLiteral("Diagnostics and Service"), -1, QString());
    for (const auto& kind : kinds) {
        std::unique_ptr<ZMCoreBaseElement> added(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            &diagnostics, kind.type, -1, QString()));
        // The id 40, subtype 3 and position "p" differ from one another and from the defaults, so
        // arguments mixed up inside the factory would show in the checks below.
        std::unique_ptr<ZMCoreBaseElement> read(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            &diagnostics, kind.type, 40, QStringLiteral("Cycle"), 3, QStringLiteral("p"), false));

        auto* user = dynamic_cast<ZMCoreSystemVariableElement*>(added.get());
        auto* loaded = dynamic_cast<ZMCoreSystemVariableElement*>(read.get());
        // Fatal, because both pointers are dereferenced in the rest of the loop body.
        ASSERT_TRUE(user && loaded);
        EXPECT_EQ(user->GetType(), kind.type);
        EXPECT_EQ(user->GetName(), QString::fromLatin1(kind.firstName));
        EXPECT_EQ(user->Parameter(), 0);
        EXPECT_EQ(user->ParametersList(), kind.texts);
        // Indexing the list is allowed here because the element the user adds starts at 0. The one
        // that was read starts at -1 and must not be used as an index.
        EXPECT_EQ(user->ParametersList().at(user->Parameter()), kind.texts.first());
        // An element made for reading has no choice until Load supplies one, yet its caption list
        // is already complete.
        EXPECT_EQ(loaded->Parameter(), -1);
        EXPECT_EQ(loaded->ParametersList(), kind.texts);
        EXPECT_EQ(loaded->GetID(), 40);
        EXPECT_EQ(loaded->GetSubtype(), 3);
        EXPECT_EQ(loaded->GetElementPosition(), QStringLiteral("p"));
        EXPECT_NE(dynamic_cast<IZMCoreElementLinksInterface*>(read.get()), nullptr);
    }
    // The loop casts to the class both kinds share; this checks the concrete class. The temporary
    // unique_ptr lives until the end of the full expression, so the element still exists during
    // the cast and is freed right after the comparison.
    EXPECT_NE(dynamic_cast<ZMCoreSystemVariableSystemElement*>(
                  std::unique_ptr<ZMCoreBaseElement>(
                      ZMTreeNodeElementsFactory::GetTreeNodeElement(
                          nullptr, ZMElementType::Sys_Var_System, 50, "S", -1, QString(), false))
                      .get()),
              nullptr);
    EXPECT_NE(dynamic_cast<ZMCoreSystemVariableDateTimeElement*>(
                  std::unique_ptr<ZMCoreBaseElement>(
                      ZMTreeNodeElementsFactory::GetTreeNodeElement(
                          nullptr, ZMElementType::Sys_Var_DateTime, 51, "D", -1, QString(), false))
                      .get()),
              nullptr);
}

TEST_F(SystemVariableTest, ANodeWithoutTheIndexChoosesNothingAndAStoredIndexIsTakenAsStored)
{
    // Each row is the stored XML and the index expected after Load. A missing property and one
    // that is not a number both give -1, while any readable number is taken without a range check,
    // so 9 and -4 stay as they are.
    const struct
    {
        const char* xml;
        int parameter;
    } cases[] = {
        {R"(<property name="comment" title="Comment" value="c"/>)", -1},
        {R"(<property name="parameter" value="6"/>)", 6},
        // An index past the list names no parameter; it is kept, not taken as another one.
        {R"(<property name="parameter" value="9"/>)", 9},
        {R"(<property name="parameter" value="-4"/>)", -4},
        {R"(<property name="parameter" value="nine"/>)", -1},
    };
    for (const auto& c : cases) {
        // A new element for every row, so an index loaded by one row cannot pass for the result of
        // the next.
        ZMCoreSystemVariableDateTimeElement element(nullptr, ZMElementType::Sys_Var_DateTime, 5,
                                                    QStringLiteral("D"), false);
        // The fragment is wrapped in a root and get_child takes it off again, so Load receives a
        // node whose children are the properties. It must return true for every row, the
        // unreadable "nine" included.
        EXPECT_TRUE(element.Load(
            zm_test::fromXml(std::string("<n>") + c.xml + "</n>").get_child("n"), std::string()));
        EXPECT_EQ(element.Parameter(), c.parameter) << c.xml;
        // The captions belong to the kind and not to the stored index: an index of 9 does not
        // lengthen the list.
        EXPECT_EQ(element.ParametersList().size(), 7);
    }
}

// --- The project file

class SystemVariableProjectTest : public SystemVariableTest
{
protected:
    // objects / ARM / { Variables / level, Diagnostics and Service / { cycle, Group / { day,
    // stray } } }; cycle and day are linked to level.
    void build(ZMCore& core)
    {
        // Restart the id counter before the first element is made, so numbering does not depend on
        // what ran earlier.
        ZMIDCountContainer::instance()->SetCurrentID(1);
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, ZMElementType::Objects);
        ZMCoreBaseElement* arm = zm_test::addNew(objects, ZMElementType::ARM);
        auto* level = zm_test::addNew<IZMCoreElementLinksInterface>(
            zm_test::addNew(arm, ZMElementType::Channels), ZMElementType::Channel);
        ZMCoreBaseElement* diagnostics =
            zm_test::addNew(arm, ZMElementType::Diagnostics_And_Service);
        auto* cycle = zm_test::addNew<ZMCoreSystemVariableElement>(diagnostics,
                                                                   ZMElementType::Sys_Var_System);
        ZMCoreBaseElement* group =
            zm_test::addNew(diagnostics, ZMElementType::Group_Diagnostics_And_Service);
        auto* day =
            zm_test::addNew<ZMCoreSystemVariableElement>(group, ZMElementType::Sys_Var_DateTime);
        auto* stray =
            zm_test::addNew<ZMCoreSystemVariableElement>(group, ZMElementType::Sys_Var_System);
        // An ASSERT macro returns from the function it stands in, so build has to stay void.
        ASSERT_TRUE(level && cycle && day && stray);

        // Parameter() gives access to the stored index itself, so the assignment passes no range
        // check. That is how the 9 below gets in. The 4 and the 6 are the last valid indexes of
        // their kinds.
        cycle->Parameter() = 4;
        cycle->SetComment(QStringLiteral("Дельта"));
        day->Parameter() = 6;
        stray->Parameter() = 9; // outside the system kind's five captions
        const long levelId = dynamic_cast<ZMCoreBaseElement*>(level)->GetID();
        // A link is two halves: the variable's half points out to level, and level's half points
        // in from the variable. The third variable is left out so that an unlinked one is stored
        // as well.
        for (ZMCoreSystemVariableElement* variable : {cycle, day}) {
            EXPECT_TRUE(variable->AddLink(levelId, ZMLinkType::property, tdOUT, dtLINT, false,
                                          QStringLiteral("Value"), QString(), false));
            EXPECT_TRUE(level->AddLink(variable->GetID(), ZMLinkType::property, tdIN, dtLINT, false,
                                       QStringLiteral("Value"), QString(), false));
        }
        // Taken after the last AddLink and kept as values, because the elements are gone by the
        // time the reopened project is compared with them.
        m_lCycleLinks = cycle->GetLinks().GetLinkRecords();
        m_lDayLinks = day->GetLinks().GetLinkRecords();
        m_lIds = {cycle->GetID(), day->GetID(), stray->GetID()};
    }

    QTemporaryDir m_Dir;
    QList<LinkRecord> m_lCycleLinks;
    QList<LinkRecord> m_lDayLinks;
    QList<long> m_lIds;
};

TEST_F(SystemVariableProjectTest, IndexAndLinksSurviveSaveAndOpenWithoutTheCaptions)
{
    const QString file = m_Dir.filePath(QStringLiteral("system.zm_scada_prj"));
    {
        // The inner scope destroys the first project before the file is opened, so what is checked
        // later comes from the file.
        ZMCore core;
        build(core);
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The project file is XML encoded as Base64; searching the raw bytes would find neither the
    // index nor a caption.
    const std::string xml = QByteArray::fromBase64(in.readAll()).toStdString();
    EXPECT_NE(xml.find(R"(name="parameter" value="4")"), std::string::npos);
    // All twelve captions are searched for, not just the chosen ones, so writing out the whole
    // list would fail too.
    for (const QString& text : kSystemTexts + kDateTimeTexts)
        EXPECT_EQ(xml.find(text.toStdString()), std::string::npos) << text.toStdString();

    // Start with an empty registry, because the opened elements take the same ids as the ones just
    // saved.
    ZMCoreIDContainer::releaseInstance();
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    const ChildElements_sp_t variables = core.GetSysVariablesElementsList();
    // The list also reaches the two variables inside the nested group and follows tree order:
    // cycle, day, stray. The size is fatal because at() needs all three.
    ASSERT_EQ(variables.size(), 3);
    auto* cycle = dynamic_cast<ZMCoreSystemVariableSystemElement*>(variables.at(0).data());
    auto* day = dynamic_cast<ZMCoreSystemVariableDateTimeElement*>(variables.at(1).data());
    auto* stray = dynamic_cast<ZMCoreSystemVariableSystemElement*>(variables.at(2).data());
    ASSERT_TRUE(cycle && day && stray);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((QList<long>{cycle->GetID(), day->GetID(), stray->GetID()}), m_lIds);
    EXPECT_EQ(cycle->Parameter(), 4);
    EXPECT_EQ(cycle->ParametersList().at(4), QStringLiteral("Real Delta, us"));
    EXPECT_EQ(cycle->GetComment(), QStringLiteral("Дельта"));
    EXPECT_EQ(day->Parameter(), 6);
    EXPECT_EQ(day->ParametersList().at(6), QStringLiteral("The day of the week"));
    EXPECT_EQ(stray->Parameter(), 9);
    // The five captions are back although the index is 9, so this list must not be indexed with
    // stray's parameter.
    EXPECT_EQ(stray->ParametersList().size(), 5);
    EXPECT_EQ(cycle->GetLinks().GetLinkRecords(), m_lCycleLinks);
    EXPECT_EQ(day->GetLinks().GetLinkRecords(), m_lDayLinks);
    EXPECT_FALSE(stray->IsLinks());

    // The index outside the list is written back as it was.
    const QString again = m_Dir.filePath(QStringLiteral("again.zm_scada_prj"));
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, again, false));
    // The project called core is still alive here, so the registry is released before a second one
    // registers the same ids.
    ZMCoreIDContainer::releaseInstance();
    ZMCore reopened;
    ASSERT_TRUE(reopened.ZMOpen(again, false, nullptr));
    // value(2) gives a null pointer when the list is too short, which the next check reports
    // instead of reading past the end. The list is a temporary; the element stays alive because
    // the reopened project's tree holds it.
    auto* strayAgain = dynamic_cast<ZMCoreSystemVariableElement*>(
        reopened.GetSysVariablesElementsList().value(2).data());
    ASSERT_NE(strayAgain, nullptr);
    EXPECT_EQ(strayAgain->Parameter(), 9);
}

} // namespace
