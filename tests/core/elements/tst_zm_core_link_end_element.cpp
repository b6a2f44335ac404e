// What the system variables and the system message variable share as link ends: the link
// queries and tooltips, adding and removing halves, finding the link field, the fixed data type
// and direction, dropping the far halves and emptying the property sheet when deleted, and a
// property sheet of the base element's rows whose edits refresh an open editor page. Each test
// runs for every kind. Then, over every link-end kind of the project, the two switches of the
// link-end template: which kinds take the screen editor's maintenance verbs and which drop their
// links when asked to.

#include "core/elements/zm_core_system_message_variable_element.h"
#include "core/elements/zm_core_system_variable_element.h"

#include "core/base/zm_tree_node_elements_factory.h"

#include "core/base/izm_element_editor.h"
#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/core/zm_project_test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <boost/property_tree/ptree.hpp>

#include <functional>
#include <memory>

namespace {

using zm_test::LinkEnd;
using zm_test::ptree;
using RemoveCall = LinkEnd::RemoveCall;

const QString kParams = QStringLiteral("8;8;0;0;0;0=0");

// How each kind is made and which editor page it names.
template <class Element> struct Kind;
// The typed tests take the element type, the editor key and the way of making an element from
// these specialisations. The general template is only declared, so a kind listed in Kinds without
// its own specialisation does not compile.
template <> struct Kind<ZMCoreSystemVariableSystemElement>
{
    static constexpr ZMElementType type = ZMElementType::Sys_Var_System;
    static constexpr const char* editor = kSystemVariableEditor;
    static std::unique_ptr<ZMCoreSystemVariableSystemElement> make(long id)
    {
        return std::make_unique<ZMCoreSystemVariableSystemElement>(nullptr, type, id,
                                                                   QStringLiteral("S"), true);
    }
};
template <> struct Kind<ZMCoreSystemVariableDateTimeElement>
{
    static constexpr ZMElementType type = ZMElementType::Sys_Var_DateTime;
    static constexpr const char* editor = kSystemVariableEditor;
    static std::unique_ptr<ZMCoreSystemVariableDateTimeElement> make(long id)
    {
        return std::make_unique<ZMCoreSystemVariableDateTimeElement>(nullptr, type, id,
                                                                     QStringLiteral("D"), true);
    }
};
template <> struct Kind<ZMCoreSystemMessageVariableElement>
{
    static constexpr ZMElementType type = ZMElementType::Sys_Var_Message;
    static constexpr const char* editor = kSystemMessageVariableEditor;
    static std::unique_ptr<ZMCoreSystemMessageVariableElement> make(long id)
    {
        // This constructor has no fifth argument, unlike those of the other two kinds. Hiding that
        // difference in make() lets one test body serve all three.
        return std::make_unique<ZMCoreSystemMessageVariableElement>(nullptr, type, id,
                                                                    QStringLiteral("M"));
    }
};

// Every test starts and ends without the process-wide registries and services.
template <class Element> class LinkEndElementTest : public zm_test::CoreTest
{
protected:
    // One half at each end, directions seen from each end.
    static void link(Element& element, LinkEnd& farEnd, const QString& subname,
                     CZMDirection direction)
    {
        // The two calls use the same subname and parameters and differ in the far id and the
        // mirrored direction. Both halves are needed: each end answers its link queries from its
        // own records, and adding one half does not add the other.
        EXPECT_TRUE(element.AddLink(farEnd.GetID(), ZMLinkType::property, direction, dtLINT, false,
                                    subname, kParams, false));
        EXPECT_TRUE(farEnd.AddLink(element.GetID(), ZMLinkType::property,
                                   MirrorDirection(direction), dtLINT, false, subname, kParams,
                                   false));
    }
    // Writes each half as self id, far id and subname, so element 5 linked to 20 by "Value" gives
    // "5>20:Value". Records stay in their stored order and duplicates are kept, so the comparisons
    // also check order and count.
    static QStringList halves(Element& element)
    {
        QStringList list;
        for (const LinkRecord& r : element.GetLinks().GetLinkRecords())
            list << QStringLiteral("%1>%2:%3").arg(r.self_id).arg(r.external_id).arg(r.subname);
        return list;
    }
};

using Kinds =
    ::testing::Types<ZMCoreSystemVariableSystemElement, ZMCoreSystemVariableDateTimeElement,
                     ZMCoreSystemMessageVariableElement>;
// Each TYPED_TEST below is compiled and run once for each type in Kinds, with the type available
// as TypeParam.
TYPED_TEST_SUITE(LinkEndElementTest, Kinds);

TYPED_TEST(LinkEndElementTest, ALinkEndOfLintReadAndWrittenWhateverItHolds)
{
    auto element = Kind<TypeParam>::make(5);
    // GetDirection() can be reached both through the base element and through the link interface.
    // Using a reference to each makes sure that callers on either side get the same answer.
    ZMCoreBaseElement& base = *element;
    IZMCoreElementLinksInterface& end = *element;
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));
    EXPECT_STREQ(element->EditorKey(), Kind<TypeParam>::editor);
    EXPECT_TRUE(element->IsEditable());
    for (int round = 0; round < 2; ++round) { // unlinked, then linked
        EXPECT_EQ(end.GetDimension(), dtLINT);
        EXPECT_EQ(end.GetDirection(), tdINOUT);
        EXPECT_EQ(base.GetDirection(), tdINOUT);
        // The subname changes with the round because an unforced link equal to an existing one is
        // refused, which would fail the check inside link(). The this-> is required since the
        // fixture is a template base class.
        this->link(*element, tag, QStringLiteral("Value %1").arg(round), tdIN);
    }
}

TYPED_TEST(LinkEndElementTest, LinkQueriesAndTooltipsFollowTheRecords)
{
    auto element = Kind<TypeParam>::make(5);
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));
    EXPECT_FALSE(element->IsLinks());
    EXPECT_FALSE(element->IsLinks_IN());
    EXPECT_FALSE(element->IsLinks_OUT());
    EXPECT_TRUE(element->GetToolTip(false, 0).isEmpty());
    EXPECT_TRUE(element->GetToolTip(false, tdBOTH).isEmpty());

    // Links are added one direction at a time, so that the IN query can be seen to turn true while
    // the OUT query is still false.
    this->link(*element, tag, QStringLiteral("Value"), tdIN);
    EXPECT_TRUE(element->IsLinks());
    EXPECT_TRUE(element->IsLinks_IN());
    EXPECT_FALSE(element->IsLinks_OUT());
    EXPECT_FALSE(element->GetToolTip(false, 0).isEmpty());
    // The element adds nothing of its own to the tooltip: the text must be the one its link field
    // gives for the same arguments.
    EXPECT_EQ(element->GetToolTip(true, tdIN), element->GetLinks().GetLinksToolTip(true, tdIN));

    this->link(*element, tag, QStringLiteral("Other"), tdOUT);
    EXPECT_TRUE(element->IsLinks_OUT());
}

TYPED_TEST(LinkEndElementTest, AddingAndRemovingHalves)
{
    auto element = Kind<TypeParam>::make(5);
    IZMCoreElementLinksInterface& end = *element;
    ZMCoreBaseElement& base = *element;
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));
    // Adds only the element's half. The far side gets none, so the count of remove requests at the
    // end of the test is not disturbed by real two-sided links.
    const auto add = [&end](long far, const char* subname, bool always) {
        return end.AddLink(far, ZMLinkType::property, tdIN, dtLINT, false,
                           QString::fromLatin1(subname), kParams, always);
    };

    EXPECT_TRUE(add(20, "Value", false));
    EXPECT_FALSE(add(20, "Value", false)); // the same link
    EXPECT_TRUE(add(20, "Value", true));   // forced
    EXPECT_TRUE(add(20, "Other", false));
    EXPECT_TRUE(add(30, "Value", false));
    // A repeat is refused unless forced, and a forced one really is stored twice. Changing either
    // the subname ("Other") or the far id (30) is enough to make it a different link.
    EXPECT_EQ(this->halves(*element),
              (QStringList{"5>20:Value", "5>20:Value", "5>20:Other", "5>30:Value"}));

    // The interface's form takes the element's own halves with exactly that subname.
    EXPECT_FALSE(end.RemoveLink(20, QString()));
    // An exact subname match removes its half, while the empty subname just before it matched
    // nothing and returned false.
    EXPECT_TRUE(end.RemoveLink(20, QStringLiteral("Other")));
    // A far end's request with an empty subname takes every half to it.
    EXPECT_TRUE(add(20, "Other", false));
    // This form, called on the base element, treats the empty subname as a wildcard. It removes
    // three halves in one call, both copies of "Value" and the new "Other", and leaves the one to
    // 30.
    EXPECT_TRUE(base.RemoveLink(20, QString(), ZMLinkRemoveCmd::event));
    EXPECT_EQ(this->halves(*element), (QStringList{"5>30:Value"}));

    // Clearing never tells the far ends.
    EXPECT_TRUE(add(20, "Value", false));
    EXPECT_TRUE(add(20, "Other", false));
    // Clearing by subname is selective: "Other" goes while the "Value" halves to 30 and 20 stay.
    // The form without an argument then removes the rest.
    end.ClearLinks(QStringLiteral("Other"));
    EXPECT_EQ(this->halves(*element), (QStringList{"5>30:Value", "5>20:Value"}));
    base.ClearLinks();
    EXPECT_FALSE(element->IsLinks());
    // The tag exists under id 20 throughout, so a request to it would have been counted. Zero
    // covers the removals above as well as the clearing.
    EXPECT_EQ(tag.m_iRemoveCalls, 0);
}

TYPED_TEST(LinkEndElementTest, LinkFieldIsFoundByItsGuidOrByARecord)
{
    auto element = Kind<TypeParam>::make(5);
    ZMCoreBaseElement& base = *element;
    // The element and its settings must hand out the same field object, not two copies, or links
    // added through one would be missing from the other. The addresses are compared for that
    // reason.
    ZMLinkBase* field = &element->GetLinks();
    EXPECT_EQ(field, &element->GetSettings().GetLinks());
    EXPECT_EQ(base.GetLink(field->GetLinkGUID()), field);
    EXPECT_EQ(base.GetLink(QStringLiteral("{00000000-0000-0000-0000-000000000000}")), nullptr);

    element->AddLink(20, ZMLinkType::property, tdIN, dtLINT, false, QStringLiteral("Value"),
                     kParams, false);
    // The order of the ids matters: the element's own id comes first and the far id second. The
    // same pair swapped, 20 and 5, describes the far end's half and is not found here.
    EXPECT_EQ(base.GetLink(5, 20, QStringLiteral("Value")), field);
    EXPECT_EQ(base.GetLink(20, 5, QStringLiteral("Value")), nullptr);
}

TYPED_TEST(LinkEndElementTest, DeletingAsksEachRegisteredFarEndOnceAndEmptiesTheSheet)
{
    // The services keep a pointer to this local object, so it is unregistered on the last line of
    // the test, before it goes out of scope.
    zm_test::FakeSheet sheet;
    ZMCoreIDEServices::instance()->SetPropertiesWidget(&sheet);
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));
    // A second far end of another type with a compound subname shows that the request carries the
    // whole text "Filling | Color", not just a part of it.
    LinkEnd screen(nullptr, 21, QStringLiteral("Screen"), ZMElementType::Screen);
    auto element = Kind<TypeParam>::make(5);
    this->link(*element, tag, QStringLiteral("Value"), tdOUT);
    this->link(*element, screen, QStringLiteral("Filling | Color"), tdOUT);
    // This half of the tag belongs to another element, 99. It has the same subname as the link
    // being dropped, so it survives only if the removal also compares the far id.
    tag.AddLink(99, ZMLinkType::property, tdIN, dtLINT, false, QStringLiteral("Value"), kParams,
                false);
    // A half whose far end is gone is dropped without a call.
    element->AddLink(77, ZMLinkType::property, tdIN, dtLINT, false, QStringLiteral("Value"),
                     kParams, false);

    element.reset();

    // Comparing the whole list of calls checks several things at once: one request per far end,
    // the deleted element's id, the exact subname and the command used.
    EXPECT_EQ(tag.m_lRemoveCalls,
              (QList<RemoveCall>{{5, QStringLiteral("Value"), ZMLinkRemoveCmd::any}}));
    EXPECT_EQ(screen.m_lRemoveCalls,
              (QList<RemoveCall>{{5, QStringLiteral("Filling | Color"), ZMLinkRemoveCmd::any}}));
    // The size is asserted first because at(0) on an empty list is not allowed. The one record
    // left must be the half to 99.
    ASSERT_EQ(tag.GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(tag.GetLinks().GetLinkRecords().at(0).external_id, 99);
    EXPECT_FALSE(screen.IsLinks());
    EXPECT_EQ(sheet.m_iResets, 1);
    // The id must be free again after deletion, otherwise the registry would hand out a pointer to
    // a destroyed element.
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(5));
    ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
}

// A child that notes, when asked to drop its links, how many requests the far end has had.
class Child : public ZMCoreBaseElement
{
public:
    // Both the far end and the list are held by reference, so they have to outlive the child. The
    // test declares them before the element that contains it.
    Child(ZMCoreBaseElement* parent, long id, const LinkEnd& farEnd, QList<int>& seen)
        : ZMCoreBaseElement(parent, ZMElementType::Group, id, QStringLiteral("C")),
          m_FarEnd(farEnd), m_Seen(seen)
    {
    }
    // Replaces the inherited behaviour and removes nothing. It only writes down the far end's
    // request count at the moment of the call, which turns the order of events into a number that
    // can be checked.
    void RemoveLinks() override { m_Seen << m_FarEnd.m_iRemoveCalls; }

private:
    const LinkEnd& m_FarEnd;
    QList<int>& m_Seen;
};

TYPED_TEST(LinkEndElementTest, ChildrenDropTheirLinksFirstAndAClosedProjectTellsNoOne)
{
    QList<int> seen;
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));
    auto element = Kind<TypeParam>::make(5);
    element->Add(new Child(element.get(), 6, tag, seen));
    this->link(*element, tag, QStringLiteral("Value"), tdIN);
    element.reset();
    // One entry, so the child was asked once, and its value is 0, so the tag had not yet been told
    // anything. Had the parent dropped its own links first, the entry would be 1.
    EXPECT_EQ(seen, (QList<int>{0}));
    EXPECT_EQ(tag.m_iRemoveCalls, 1);

    element = Kind<TypeParam>::make(7);
    this->link(*element, tag, QStringLiteral("Value"), tdIN);
    // Far ends are found through the registry. With it released the element cannot reach the tag,
    // although the tag still exists, so the count stays at the 1 left by the first deletion.
    ZMCoreIDContainer::releaseInstance(); // closing the project
    element.reset();
    EXPECT_EQ(tag.m_iRemoveCalls, 1);
}

TYPED_TEST(LinkEndElementTest, SheetShowsTheBaseRowsAndEditsRefreshAnOpenEditor)
{
    // The registered function returns the address of this local editor, so it must live for as
    // long as the element may refresh it.
    zm_test::FakeEditor editor;
    ZMCoreIDEServices::instance()->RegisterEditor(
        QString::fromLatin1(Kind<TypeParam>::editor),
        [&editor](ZMCoreBaseElement*, QWidget*) -> IZMElementEditor* { return &editor; });
    auto element = Kind<TypeParam>::make(5);
    element->AddLink(20, ZMLinkType::property, tdIN, dtLINT, false, QStringLiteral("Value"),
                     kParams, false);

    const ptree sheet = element->GetProperties({});
    // The qualified call skips the virtual override and gives the plain base sheet. Equal bodies
    // show that being a link end adds no rows.
    EXPECT_EQ(zm_test::body(sheet), zm_test::body(element->ZMCoreBaseElement::GetProperties({})));

    // The editor has to be opened before the edit, because a refresh goes to an open editor page.
    ASSERT_NE(element->GetEditor(nullptr, nullptr), nullptr);
    ptree edited = zm_test::editedRow(sheet, "comment", "Счётчик");
    element->UpdateProperties(edited, QVariant());
    EXPECT_EQ(element->GetComment(), QStringLiteral("Счётчик"));
    // An edit from the sheet gives one update and no separate repaint. The link is checked as
    // well, since applying the sheet must not touch data it does not show.
    EXPECT_EQ(editor.m_iUpdates, 1);
    EXPECT_EQ(editor.m_iRepaints, 0);
    EXPECT_TRUE(element->IsLinks());
}

// --- The template's switches, kind by kind

struct KindSwitches
{
    ZMElementType type;
    bool takesMaintenanceVerbs;
    bool removesLinksOnRequest;
};

// GoogleTest finds this function by argument type and uses it to print the parameter, so a failure
// names the element kind instead of showing raw bytes.
void PrintTo(const KindSwitches& kind, std::ostream* out)
{
    *out << GetElementTypeName(kind.type);
}

class LinkEndSwitchesTest : public ::testing::TestWithParam<KindSwitches>
{
protected:
    // This fixture derives from TestWithParam rather than CoreTest, so it holds the helper for the
    // process-wide objects as a member. It is built before each test body and destroyed after it.
    zm_test::CoreSingletons m_singletons;
    static std::unique_ptr<ZMCoreBaseElement> make(long id)
    {
        // The final false asks for an element as loaded from a file rather than a new one, so it
        // starts without the standard contents of a new element.
        return std::unique_ptr<ZMCoreBaseElement>(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, GetParam().type, id, QStringLiteral("E"), -1, QString(), false));
    }
};

TEST_P(LinkEndSwitchesTest, MaintenanceVerbsReachTheLinkFieldOnlyOfKindsThatTakeThem)
{
    auto element = make(5);
    auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(element.get());
    ASSERT_NE(end, nullptr);
    // The subname has two parts so that a partial rename can be seen: changing "Item 1" to "Item
    // 2" must turn "Item 1 | Color" into "Item 2 | Color" and keep the part after the bar.
    ASSERT_TRUE(end->AddLink(20, ZMLinkType::property, tdIN, dtLINT, false,
                             QStringLiteral("Item 1 | Color"), kParams, false));
    const bool answered = element->UpdateLink(
        QStringLiteral("update subname"),
        JoinLinkVerbArgument(QStringLiteral("Item 1"), QStringLiteral("Item 2")));
    // The return value and the record are checked together. A kind that does not take the verbs
    // must answer false and also leave its subname alone.
    EXPECT_EQ(answered, GetParam().takesMaintenanceVerbs);
    EXPECT_EQ(end->GetLinks().GetLinkRecords().at(0).subname,
              GetParam().takesMaintenanceVerbs ? QStringLiteral("Item 2 | Color")
                                               : QStringLiteral("Item 1 | Color"));
}

TEST_P(LinkEndSwitchesTest, OnlyKindsThatDropTheirLinksOnRequestTellTheFarEnds)
{
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));
    auto element = make(5);
    auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(element.get());
    ASSERT_NE(end, nullptr);
    end->AddLink(20, ZMLinkType::property, tdIN, dtLINT, false, QStringLiteral("Value"), kParams,
                 false);
    // The far half is added by hand, pointing back at 5, the id given to make(). It must exist for
    // the last check, that deletion clears the tag, to mean anything.
    tag.AddLink(5, ZMLinkType::property, tdOUT, dtLINT, false, QStringLiteral("Value"), kParams,
                false);
    element->RemoveLinks();
    // Program_ST, for example, must end with no links and one request to the tag, while Channel
    // must keep its link and send none.
    EXPECT_EQ(end->IsLinks(), !GetParam().removesLinksOnRequest);
    EXPECT_EQ(tag.m_iRemoveCalls, GetParam().removesLinksOnRequest ? 1 : 0);
    // Whatever the switch, deleting the element takes both halves.
    element.reset();
    EXPECT_FALSE(tag.IsLinks());
}

using T = ZMElementType;
// The first flag is for the maintenance verbs and the second for dropping links on request. No row
// has both: four kinds take the verbs, the four program kinds drop their links, and the rest do
// neither. A new link-end kind needs a row here to be covered.
INSTANTIATE_TEST_SUITE_P(EveryLinkEndKind, LinkEndSwitchesTest,
                         ::testing::Values(KindSwitches{T::Channel, false, false},
                                           KindSwitches{T::Read_Write_Driver_Tag, true, false},
                                           KindSwitches{T::Modbus_Failure, false, false},
                                           KindSwitches{T::Modbus_Error, false, false},
                                           KindSwitches{T::Modbus_Register, false, false},
                                           KindSwitches{T::Generator1, true, false},
                                           KindSwitches{T::SQL_Database, true, false},
                                           KindSwitches{T::Screen_Variable, true, false},
                                           KindSwitches{T::Program_ST, false, true},
                                           KindSwitches{T::Program_ST_Variable, false, true},
                                           KindSwitches{T::Program_FBD, false, true},
                                           KindSwitches{T::Program_FBD_Variable, false, true},
                                           KindSwitches{T::Sys_Var_System, false, false},
                                           KindSwitches{T::Sys_Var_DateTime, false, false},
                                           KindSwitches{T::Sys_Var_Message, false, false}));

} // namespace
