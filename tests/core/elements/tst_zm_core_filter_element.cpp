// Filters: made by the element factory with the direct DINT conversion applied everywhere, kept
// with their text and usage across a real save and open of the project, refusing to be deleted
// (alone or inside a folder) while a driver's element names them, and showing only the base
// element's rows in the property sheet.

#include "core/elements/zm_core_filter_element.h"

#include "core/base/izm_element_editor.h"
#include "core/base/izm_filter_and_message_log_element.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_checking_delete.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/core/zm_project_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <boost/property_tree/ptree.hpp>

#include <functional>
#include <memory>

namespace {

using zm_test::ptree;
using T = ZMElementType;

const QString kInUse =
    QStringLiteral("You cannot remove this filter because it is used in drivers.");
// Put into the reason before a call, so that a permitted deletion can be seen to leave the text
// alone and not merely to clear it.
const QString kUntouched = QStringLiteral("untouched");

// A driver's element that names one filter by id, as tags, registers and queries do.
class FilterUser : public ZMCoreGroupElement, public IZMFilterAndMessageLogElement
{
public:
    // The id also makes the name: 100 gives "U100". The tests pass -1 as the filter for "names
    // none"; isSuchFilter(-1) would then answer true, so the question only makes sense with the id
    // of a real filter.
    FilterUser(ZMCoreBaseElement* parent, T type, long id, long filter)
        : ZMCoreGroupElement(parent, type, id, QStringLiteral("U%1").arg(id), -1, QString()),
          m_lFilter(filter)
    {
    }
    bool isSuchFilter(long id) override { return id == m_lFilter; }
    bool isSuchMessageLog(long) override { return false; }

    // Public so that a test can point the element at another filter, or at none, after the tree
    // has been built.
    long m_lFilter;
};

class FilterTest : public zm_test::CoreTest
{
protected:
    // Hands the element to its parent and returns it under its own type, so that build() can keep
    // FilterUser pointers without a cast.
    template <class Element> static Element* add(ZMCoreBaseElement* parent, Element* element)
    {
        parent->Add(element);
        return element;
    }

    // Sources/Destinations / { Custom Drivers / driver / group / tag, Filters / { first, Group /
    // second } } and objects / ARM / Diagnostics and Service / message; the driver's elements
    // name no filter yet.
    void build(ZMCore& core)
    {
        // The driver's elements below carry the fixed ids 100 to 102. Restarting the counter at 1
        // keeps the ids it gives out for this small tree well clear of them, so an id names one
        // element only.
        ZMIDCountContainer::instance()->SetCurrentID(1);
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, T::Objects);
        ZMCoreBaseElement* diagnostics =
            zm_test::addNew(zm_test::addNew(objects, T::ARM), T::Diagnostics_And_Service);
        m_pMessage =
            zm_test::addNew<ZMCoreSystemMessageVariableElement>(diagnostics, T::Sys_Var_Message);

        ZMCoreBaseElement* sources = zm_test::addTopLevel(core, T::Sources_Destinations);
        ZMCoreBaseElement* custom = zm_test::addNew(sources, T::Custom_Drivers);
        // The parent is needed twice: the constructor is told of it, and add() puts the element
        // among its children.
        m_pDriver = add(custom, new FilterUser(custom, T::Read_Write_Driver, 100, -1));
        m_pGroup = add(m_pDriver, new FilterUser(m_pDriver, T::Group_Read_Write_Driver, 101, -1));
        m_pTag = add(m_pGroup, new FilterUser(m_pGroup, T::Read_Write_Driver_Tag, 102, -1));
        m_pFilters = zm_test::addNew(sources, T::Filters);
        m_pFirst = zm_test::addNew<ZMCoreFilterElement>(m_pFilters, T::Filter);
        m_pFilterGroup = zm_test::addNew(m_pFilters, T::Group_Filters);
        m_pSecond = zm_test::addNew<ZMCoreFilterElement>(m_pFilterGroup, T::Filter);
        // ASSERT_TRUE leaves through a plain return, so build() has to stay void. It ends build()
        // alone, not the test that called it.
        ASSERT_TRUE(m_pMessage && m_pFirst && m_pSecond);
    }

    // Set by build() and tied to the core passed to it. A test that closes that core has to carry
    // ids across, as the save and open test does, not these pointers.
    ZMCoreSystemMessageVariableElement* m_pMessage = nullptr;
    FilterUser* m_pDriver = nullptr;
    FilterUser* m_pGroup = nullptr;
    FilterUser* m_pTag = nullptr;
    ZMCoreBaseElement* m_pFilters = nullptr;
    ZMCoreBaseElement* m_pFilterGroup = nullptr;
    ZMCoreFilterElement* m_pFirst = nullptr;
    ZMCoreFilterElement* m_pSecond = nullptr;
};

// --- Creation and the project file

TEST_F(FilterTest, FactoryMakesFiltersThatConvertDintToDintEverywhere)
{
    // Serves only as the parent argument: the filters are never added to it, so the unique_ptrs
    // below own them. Being declared first, it is destroyed after both.
    ZMCoreGroupElement filters(nullptr, T::Filters, 1, QStringLiteral("Filters"), -1, QString());
    std::unique_ptr<ZMCoreBaseElement> added(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(&filters, T::Filter, -1, QString()));
    // The second way into the factory, with an id and a name already known, as when a project is
    // read. Both ways have to end in the same default settings.
    std::unique_ptr<ZMCoreBaseElement> read(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        &filters, T::Filter, 40, QStringLiteral("Smooth"), -1, QString(), false));
    for (ZMCoreBaseElement* element : {added.get(), read.get()}) {
        auto* filter = dynamic_cast<ZMCoreFilterElement*>(element);
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->GetSettings().filterStr(), QStringLiteral("6;6;0;0;0;0=0"));
        EXPECT_EQ(filter->GetSettings().getUsage(), 0);
        EXPECT_STREQ(filter->EditorKey(), "ZMFilterEditorWidget");
        EXPECT_NE(dynamic_cast<IZMCheckingDeleteElement*>(element), nullptr);
        // A filter is no link end.
        EXPECT_EQ(dynamic_cast<IZMCoreElementLinksInterface*>(element), nullptr);
    }
    // No name was passed for the added filter, so the factory has to make one; the other must keep
    // the name it was given.
    EXPECT_EQ(added->GetName(), QStringLiteral("Filter 1"));
    EXPECT_EQ(read->GetName(), QStringLiteral("Smooth"));
}

// The first filter is saved with changed settings and the second with its defaults. Losing a value
// on the way fails the checks on the first, and carrying values over from one filter to the next
// fails those on the second.
TEST_F(FilterTest, TextAndUsageSurviveSaveAndOpenAfterTheElementsOwnProperties)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("filters.zm_scada_prj"));
    long first = -1;
    long second = -1;
    {
        ZMCore core;
        build(core);
        m_pFirst->GetSettings().setFilterStr(QStringLiteral("4;10;1;0.5;0;0=0#1=2"));
        m_pFirst->GetSettings().setUsage(1);
        m_pFirst->SetComment(QStringLiteral("Сглаживание"));
        // Ids are all that is kept from the first project, since its core ends with this block.
        first = m_pFirst->GetID();
        second = m_pSecond->GetID();
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The project file is Base64 text; decoded, it gives the XML in which the order of the
    // properties can be checked.
    const std::string xml = QByteArray::fromBase64(in.readAll()).toStdString();
    // After the element's own properties, in this order.
    const auto at = [&xml](const char* text) { return xml.find(text); };
    // Has to be proved before the order is compared: find() returns npos, the largest position,
    // for a missing text, and a missing filter_value would let the next comparison pass.
    ASSERT_NE(at(R"(<property name="filter_value" value="4;10;1;0.5;0;0=0#1=2"/>)"),
              std::string::npos);
    EXPECT_LT(at(R"(name="description")"), at(R"(name="filter_value")"));
    EXPECT_LT(at(R"(name="filter_value")"), at(R"(<property name="filter_usage" value="1"/>)"));

    // Drops the id registry that served the first core, so that the lookups below can find only
    // what ZMOpen has built.
    ZMCoreIDContainer::releaseInstance();
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    // Looking up by the old id also checks that the file keeps ids; a wrong id or type gives null
    // and stops at the assertion.
    auto* firstBack = dynamic_cast<ZMCoreFilterElement*>(ZMCoreIDContainer::instance()->Get(first));
    auto* secondBack =
        dynamic_cast<ZMCoreFilterElement*>(ZMCoreIDContainer::instance()->Get(second));
    ASSERT_TRUE(firstBack && secondBack);
    EXPECT_EQ(firstBack->GetSettings().filterStr(), QStringLiteral("4;10;1;0.5;0;0=0#1=2"));
    EXPECT_EQ(firstBack->GetSettings().getUsage(), 1);
    EXPECT_EQ(firstBack->GetComment(), QStringLiteral("Сглаживание"));
    EXPECT_EQ(secondBack->GetSettings().filterStr(), QStringLiteral("6;6;0;0;0;0=0"));
    EXPECT_EQ(secondBack->GetSettings().getUsage(), 0);
}

// --- Deletion

TEST_F(FilterTest, AFilterNamedByADriversElementRefusesToGoWithTheReason)
{
    ZMCore core;
    build(core);
    const long first = m_pFirst->GetID();
    const long second = m_pSecond->GetID();
    // Who names which filter, and whether the first one may then go.
    const struct
    {
        // Printed with a failed check to tell which row it was.
        const char* what;
        long driver;
        long group;
        long tag;
        // An int where the other ids are long, hence the cast in the last row. That row shows that
        // a filter named by the system message variable may still be deleted.
        int messageFilter;
        bool firstMayGo;
    } cases[] = {
        {"nobody", -1, -1, -1, -1, true},
        {"the driver", first, -1, -1, -1, false},
        {"a driver's child", -1, first, -1, -1, false},
        {"a driver's tag", -1, -1, first, -1, false},
        {"another filter's tag", -1, -1, second, -1, true},
        {"the system message variable", -1, -1, -1, static_cast<int>(first), true},
    };
    for (const auto& c : cases) {
        // Each row sets all four references, so nothing is left over from the row before.
        m_pDriver->m_lFilter = c.driver;
        m_pGroup->m_lFilter = c.group;
        m_pTag->m_lFilter = c.tag;
        m_pMessage->GetSettings().setFilterIndex(c.messageFilter);
        QString reason = kUntouched;
        // The filter itself is asked, and gets only the core to find its users through. In the row
        // "a driver's child" U101 alone names the first filter, while U100 and U102 hold -1; one
        // match below the driver is enough to refuse.
        EXPECT_EQ(m_pFirst->EnableDeleteElement(&core, reason), c.firstMayGo) << c.what;
        EXPECT_EQ(reason, c.firstMayGo ? kUntouched : kInUse) << c.what;
    }
}

TEST_F(FilterTest, AFolderHoldingAFilterInUseRefusesToGoAsAWhole)
{
    ZMCore core;
    build(core);
    using namespace ZMCheckingDelete;
    // True where an element below has a say in its own deletion, as a filter does. The driver's
    // subtree holds only FilterUser elements, which do not implement IZMCheckingDeleteElement, so
    // it is false there.
    EXPECT_TRUE(IsCheckingDeleteChildren(m_pFilters));
    EXPECT_TRUE(IsCheckingDeleteChildren(m_pFilterGroup));
    EXPECT_FALSE(IsCheckingDeleteChildren(m_pDriver));

    QString reason = kUntouched;
    EXPECT_TRUE(EnableDeleteChildren(m_pFilters, &core, reason));
    EXPECT_EQ(reason, kUntouched);

    // The filter inside the group is in use: the group and the whole folder stay.
    m_pTag->m_lFilter = m_pSecond->GetID();
    // Asked of the group that holds the second filter, then of the folder one level up: the
    // refusal and its reason have to come through both levels.
    EXPECT_FALSE(EnableDeleteChildren(m_pFilterGroup, &core, reason));
    EXPECT_EQ(reason, kInUse);
    // Reset so that the next refusal has to write its reason itself and cannot pass on the text of
    // the last one.
    reason = kUntouched;
    EXPECT_FALSE(EnableDeleteChildren(m_pFilters, &core, reason));
    EXPECT_EQ(reason, kInUse);
    reason = kUntouched;
    // The first filter is free although a filter in the group beside it is in use, and an element
    // without children is a valid place to start.
    EXPECT_TRUE(EnableDeleteChildren(m_pFirst, &core, reason));
    EXPECT_EQ(reason, kUntouched);
    // A subtree without filters is never refused.
    EXPECT_TRUE(EnableDeleteChildren(m_pDriver, &core, reason));
}

// An element that refuses for itself decides alone: its children are not asked.
class Refusing : public ZMCoreGroupElement, public IZMCheckingDeleteElement
{
public:
    // The answer is fixed at construction, and the name is the same for all; the tests tell these
    // elements apart by id.
    Refusing(ZMCoreBaseElement* parent, long id, bool mayGo, QList<long>& asked)
        : ZMCoreGroupElement(parent, T::Group, id, QStringLiteral("R"), -1, QString()),
          m_bMayGo(mayGo), m_Asked(asked)
    {
    }
    bool EnableDeleteElement(ZMCore*, QString& reason) override
    {
        // Noted before the answer is given, so that refusals show up in the list as well as
        // consents.
        m_Asked << GetID();
        if (!m_bMayGo)
            reason = QStringLiteral("no %1").arg(GetID());
        return m_bMayGo;
    }

private:
    bool m_bMayGo;
    // A reference to the test's own list. All elements of a tree write to the same one, which is
    // what makes the order of calls across the tree visible; it has to outlive them.
    QList<long>& m_Asked;
};

// The root's children are 2, 4, 6 and 7. Element 2 has no say, so the walk goes down to 3, which
// agrees; 4 agrees and speaks for 5 too; 6 refuses and ends the walk before 7. That leaves 3, 4,
// 6.
TEST_F(FilterTest, TheSubtreeIsAskedDepthFirstUntilTheFirstRefusal)
{
    ZMCore core;
    QList<long> asked;
    ZMCoreGroupElement root(nullptr, T::Group, 1, QStringLiteral("root"), -1, QString());
    auto* plain = new ZMCoreGroupElement(&root, T::Group, 2, QStringLiteral("p"), -1, QString());
    root.Add(plain);
    plain->Add(new Refusing(plain, 3, true, asked));
    auto* refusing = new Refusing(&root, 4, true, asked);
    root.Add(refusing);
    refusing->Add(new Refusing(refusing, 5, false, asked)); // never asked: its parent decides
    root.Add(new Refusing(&root, 6, false, asked));
    // Would refuse as well, so a walk that went on after the first refusal would show 7 in the
    // list and could replace the reason "no 6".
    root.Add(new Refusing(&root, 7, false, asked));

    QString reason;
    EXPECT_FALSE(ZMCheckingDelete::EnableDeleteChildren(&root, &core, reason));
    EXPECT_EQ(asked, (QList<long>{3, 4, 6}));
    EXPECT_EQ(reason, QStringLiteral("no 6"));
}

// --- The property sheet

TEST_F(FilterTest, SheetShowsTheBaseRowsAndEditsRefreshAnOpenEditor)
{
    // Declared before the filter and therefore destroyed after it. The registered maker returns
    // its address, so it is usable only while this test runs.
    zm_test::FakeEditor editor;
    ZMCoreIDEServices::instance()->RegisterEditor(
        QString::fromLatin1(kFilterEditor),
        [&editor](ZMCoreBaseElement*, QWidget*) -> IZMElementEditor* { return &editor; });
    ZMCoreFilterElement filter(nullptr, T::Filter, 5, QStringLiteral("F"));
    // Differs from the default 0, so the last check can tell whether an edit of the sheet resets a
    // setting that the sheet does not show.
    filter.GetSettings().setUsage(1);

    const ptree sheet = filter.GetProperties({});
    // The qualified call bypasses the override and gives the base rows of this same element, so
    // both sides describe the same id and comment.
    EXPECT_EQ(zm_test::body(sheet), zm_test::body(filter.ZMCoreBaseElement::GetProperties({})));

    // The editor has to be opened before the edit, as only an open one can be refreshed.
    ASSERT_NE(filter.GetEditor(nullptr, nullptr), nullptr);
    ptree edited = zm_test::editedRow(sheet, "comment", "Фильтр");
    filter.UpdateProperties(edited, QVariant());
    EXPECT_EQ(filter.GetComment(), QStringLiteral("Фильтр"));
    // One edit has to cause exactly one update and no separate repaint.
    EXPECT_EQ(editor.m_iUpdates, 1);
    EXPECT_EQ(editor.m_iRepaints, 0);
    EXPECT_EQ(filter.GetSettings().getUsage(), 1);
}

} // namespace
