// Variables as link ends: made by the element factory, kept with their data type, direction,
// initial value and links across a real save and open of the project, dropping the far halves of
// their links when deleted, refusing a change of the data type while linked, and showing only the
// base element's rows in the property sheet.

#include "core/elements/zm_core_variable_element.h"

#include "core/base/izm_element_editor.h"
#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_group_element.h"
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

#include <functional>
#include <memory>
#include <utility>

namespace {

using zm_test::LinkEnd;
using zm_test::ptree;
using RemoveCall = LinkEnd::RemoveCall;
using Records = QList<LinkRecord>;

// The same text goes into both halves of every link made with it. The tests compare it as part of
// a record but do not take it apart.
const QString kParams = QStringLiteral("6;6;0;0;0;0=0");

// Every test starts and ends without the process-wide registries and services.
class VariableTest : public zm_test::CoreTest
{
protected:
    // Links variable and far end the way the link dialogs do: one half at each end, directions
    // seen from each end.
    static void link(ZMCoreVariableElement& variable, IZMCoreElementLinksInterface& farEnd,
                     long farId, const QString& subname, CZMDirection direction,
                     CZMDataDimension dimension = dtDINT)
    {
        // The last argument, false, means a link that already exists is refused, so a true result
        // also shows the half was new.
        EXPECT_TRUE(variable.AddLink(farId, ZMLinkType::property, direction, dimension, false,
                                     subname, kParams, false));
        // The far half carries the variable's id and the mirrored direction: a link that is tdIN
        // at the variable is tdOUT at the far end. Dimension, subname and parameters are equal on
        // both sides.
        EXPECT_TRUE(farEnd.AddLink(variable.GetID(), ZMLinkType::property,
                                   MirrorDirection(direction), dimension, false, subname, kParams,
                                   false));
    }
};

// --- Creation

TEST_F(VariableTest, FactoryMakesVariablesWithTheirDefaults)
{
    ZMCoreGroupElement channels(nullptr, ZMElementType::Channels, 1, "Variables", -1, QString());
    // The next generated id is then 10, which is checked below. The element made for reading is
    // given 40 and does not take its id from the counter.
    ZMIDCountContainer::instance()->SetCurrentID(10);
    std::unique_ptr<ZMCoreBaseElement> made(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        &channels, ZMElementType::Channel, -1, QString()));
    std::unique_ptr<ZMCoreBaseElement> read(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        &channels, ZMElementType::Channel, 40, QStringLiteral("Level"), 2, QStringLiteral("p"),
        false));

    // Both ways of making a variable must end with the same defaults, so the two elements share
    // one set of checks.
    for (ZMCoreBaseElement* element : {made.get(), read.get()}) {
        auto* variable = dynamic_cast<ZMCoreVariableElement*>(element);
        ASSERT_NE(variable, nullptr);
        EXPECT_NE(dynamic_cast<IZMCoreElementLinksInterface*>(element), nullptr);
        EXPECT_EQ(variable->GetSettings().Dimension(), dtUSINT);
        EXPECT_EQ(variable->GetSettings().Direction(), tdINOUT);
        EXPECT_EQ(variable->GetSettings().InitialValue(), QStringLiteral("0"));
        EXPECT_FALSE(variable->IsLinks());
        EXPECT_TRUE(variable->IsEditable());
        EXPECT_STREQ(variable->EditorKey(), "ZMVariableEditorWidget");
        // The element is found in the registry although it was not added to its parent's children;
        // being constructed is enough.
        EXPECT_EQ(ZMCoreIDContainer::instance()->Get(variable->GetID()), element);
    }
    EXPECT_EQ(made->GetID(), 10);
    EXPECT_EQ(made->GetName(), QStringLiteral("Variable 1"));
    EXPECT_EQ(read->GetID(), 40);
    EXPECT_EQ(read->GetName(), QStringLiteral("Level"));
    EXPECT_EQ(read->GetSubtype(), 2);
    EXPECT_EQ(read->GetElementPosition(), QStringLiteral("p"));
}

// --- The project file

class VariableProjectTest : public VariableTest
{
protected:
    static ZMCoreVariableElement* addVariable(ZMCoreBaseElement* parent)
    {
        // Making an element with a parent does not put it among the parent's children, so Add
        // follows. From then on the tree holds it, and the pointer returned is just a view that is
        // null if the factory made another class.
        ZMCoreBaseElement* element = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            parent, ZMElementType::Channel, -1, QString());
        parent->Add(element);
        return dynamic_cast<ZMCoreVariableElement*>(element);
    }

    // objects / ARM / Variables / { pump, Group / level }, the two variables linked twice.
    void build(ZMCore& core)
    {
        ZMIDCountContainer::instance()->SetCurrentID(1);
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, ZMElementType::Objects);
        ZMCoreBaseElement* arm = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            objects, ZMElementType::ARM, -1, QString());
        objects->Add(arm);
        ZMCoreBaseElement* channels = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            arm, ZMElementType::Channels, -1, QString());
        arm->Add(channels);
        ZMCoreBaseElement* group = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            channels, ZMElementType::Group_Channels, -1, QString());

        // The group already exists but is added after pump, so the children are pump and then the
        // group. The reopened list depends on this order: pump at 0, level at 1.
        ZMCoreVariableElement* pump = addVariable(channels);
        channels->Add(group);
        ZMCoreVariableElement* level = addVariable(group);
        ASSERT_TRUE(pump && level);
        pump->SetComment(QStringLiteral("Насос 1"));
        // Type, direction and initial value all differ from the defaults dtUSINT, tdINOUT and "0",
        // so a setting lost on the way would not go unnoticed.
        pump->GetSettings().setDimension(dtREAL);
        pump->GetSettings().setDirection(tdOUT);
        pump->GetSettings().setInitialValue(QStringLiteral("12.5"));
        level->GetSettings().setDimension(dtSTRING);
        level->GetSettings().setDirection(tdIN);
        // Angle brackets, an ampersand and quotes have to be escaped in XML and must come back
        // unchanged.
        level->GetSettings().setInitialValue(QStringLiteral("<empty> & \"none\""));
        // Two links between the same two variables are told apart by their subnames. They run in
        // opposite directions and carry their own data types, independent of level's dtSTRING.
        link(*pump, *level, level->GetID(), QStringLiteral("Value"), tdOUT, dtREAL);
        link(*pump, *level, level->GetID(), QStringLiteral("Alarm"), tdIN, dtBOOL);
        // Copied once both links exist, for comparison after the project has been destroyed and
        // opened again.
        m_lPumpLinks = pump->GetLinks().GetLinkRecords();
        m_lLevelLinks = level->GetLinks().GetLinkRecords();
        m_lPumpId = pump->GetID();
        m_lLevelId = level->GetID();
    }

    QTemporaryDir m_Dir;
    Records m_lPumpLinks;
    Records m_lLevelLinks;
    long m_lPumpId = -1;
    long m_lLevelId = -1;
};

TEST_F(VariableProjectTest, VariablesKeepTypeDirectionInitialValueAndLinksAcrossSaveAndOpen)
{
    const QString file = m_Dir.filePath(QStringLiteral("variables.zm_scada_prj"));
    {
        // This project ends with the scope, so the one opened below shares no elements with it.
        ZMCore core;
        build(core);
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }
    // The settings follow the element's own properties; the direction after the older keys.
    EXPECT_EQ(
        zm_test::childNames(zm_test::storedElement(zm_test::readProjectFile(file), m_lPumpId)),
        (QStringList{"property:comment", "property:description", "property:dimension",
                     "property:init_v", "property:direction", "link", "link"}));

    // Empty the registry first: the opened variables register under the ids they were saved with.
    ZMCoreIDContainer::releaseInstance();
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    // Not const, because the list is emptied further down to give up its hold on level.
    ChildElements_sp_t variables = core.GetVariablesElementsList();
    ASSERT_EQ(variables.size(), 2);
    auto* pump = dynamic_cast<ZMCoreVariableElement*>(variables.at(0).data());
    auto* level = dynamic_cast<ZMCoreVariableElement*>(variables.at(1).data());
    ASSERT_TRUE(pump && level);
    EXPECT_EQ(pump->GetID(), m_lPumpId);
    EXPECT_EQ(pump->GetComment(), QStringLiteral("Насос 1"));
    EXPECT_EQ(pump->GetDimension(), dtREAL);
    EXPECT_EQ(pump->GetDirection(), tdOUT);
    EXPECT_EQ(pump->GetSettings().InitialValue(), QStringLiteral("12.5"));
    EXPECT_EQ(level->GetDimension(), dtSTRING);
    EXPECT_EQ(level->GetDirection(), tdIN);
    EXPECT_EQ(level->GetSettings().InitialValue(), QStringLiteral("<empty> & \"none\""));
    // Whole records are compared, in order, at both ends: each variable must get back its own two
    // halves and not just the same number of links.
    EXPECT_EQ(pump->GetLinks().GetLinkRecords(), m_lPumpLinks);
    EXPECT_EQ(level->GetLinks().GetLinkRecords(), m_lLevelLinks);

    // The reopened links are live: deleting one end clears the other.
    ZMCoreBaseElement* group = level->GetParent();
    // Read now, since level no longer exists after the removal.
    const long levelId = level->GetID();
    // The list holds shared pointers. Without this line level would outlive Remove, its destructor
    // would not run yet, and the two checks after the removal would fail.
    variables = ChildElements_sp_t(); // the last pointer to level is now its group's
    group->Remove(level);
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(levelId));
    // Pump had two halves to level, so both links must have been cleared by the one deletion.
    EXPECT_FALSE(pump->IsLinks());
}

// --- Deletion

TEST_F(VariableTest, DeletingAVariableAsksEachRegisteredFarEndOnceAndEmptiesTheSheet)
{
    zm_test::FakeSheet sheet;
    // The services keep a pointer to an object on this test's stack, so it is taken back at the
    // end of the test.
    ZMCoreIDEServices::instance()->SetPropertiesWidget(&sheet);
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));
    LinkEnd screen(nullptr, 21, QStringLiteral("Screen"), ZMElementType::Screen);
    // A real variable as far end, next to the two test ends, to cover a link between variables.
    ZMCoreVariableElement other(nullptr, ZMElementType::Channel, 22, QStringLiteral("Other"));
    // Held by a unique_ptr so that the moment of deletion can be chosen; the far ends have to
    // survive it to be inspected.
    auto variable = std::make_unique<ZMCoreVariableElement>(nullptr, ZMElementType::Channel, 5,
                                                            QStringLiteral("V"));
    link(*variable, tag, tag.GetID(), QStringLiteral("Value"), tdIN);
    link(*variable, screen, screen.GetID(), QStringLiteral("Filling | Color"), tdOUT);
    link(*variable, other, other.GetID(), QStringLiteral("Value"), tdIN);
    // Links of the far ends with someone else stay.
    tag.AddLink(99, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("Value"), kParams,
                false);
    // A half whose far end is gone is dropped without a call.
    variable->AddLink(77, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("Value"),
                      kParams, false);

    // The destructor is what is being tested. It looks up the far ends by id in the registry: 20,
    // 21 and 22 are there, 77 is not.
    variable.reset();

    // One request, naming the deleted variable's id 5 and the subname of the link, with the
    // command that covers any kind of link.
    EXPECT_EQ(tag.m_lRemoveCalls,
              (QList<RemoveCall>{{5, QStringLiteral("Value"), ZMLinkRemoveCmd::any}}));
    EXPECT_EQ(screen.m_lRemoveCalls,
              (QList<RemoveCall>{{5, QStringLiteral("Filling | Color"), ZMLinkRemoveCmd::any}}));
    // Of tag's two halves the one to 5 is gone and the one to 99 remains, so a request removes
    // what it names and no more.
    ASSERT_EQ(tag.GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(tag.GetLinks().GetLinkRecords().at(0).external_id, 99);
    EXPECT_FALSE(screen.IsLinks());
    EXPECT_FALSE(other.IsLinks());
    // The variable had four halves, but the sheet is emptied once for the element and not once per
    // link.
    EXPECT_EQ(sheet.m_iResets, 1);
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(5));
    ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
}

// A child of a variable that notes, when asked to drop its links, how many requests the
// variable's far end has had by then.
class Child : public ZMCoreBaseElement
{
public:
    // Both references are kept, so the far end and the list must outlive the child.
    Child(ZMCoreBaseElement* parent, long id, const LinkEnd& farEnd, QList<int>& seen)
        : ZMCoreBaseElement(parent, ZMElementType::Group, id, QStringLiteral("C")),
          m_FarEnd(farEnd), m_Seen(seen)
    {
    }
    // Does not remove anything; it notes the far end's request count at this moment, which turns
    // the order of the calls into numbers that can be compared.
    void RemoveLinks() override { m_Seen << m_FarEnd.m_iRemoveCalls; }

private:
    const LinkEnd& m_FarEnd;
    QList<int>& m_Seen;
};

TEST_F(VariableTest, ChildrenDropTheirLinksBeforeTheVariableDropsItsOwn)
{
    // Declared before the variable so that it still exists when the variable deletes its children
    // and they write to it.
    QList<int> seen;
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));
    auto variable = std::make_unique<ZMCoreVariableElement>(nullptr, ZMElementType::Channel, 5,
                                                            QStringLiteral("V"));
    // Handed over as a raw pointer: the variable deletes the child along with itself.
    variable->Add(new Child(variable.get(), 6, tag, seen));
    variable->Add(new Child(variable.get(), 7, tag, seen));
    link(*variable, tag, tag.GetID(), QStringLiteral("Value"), tdIN);

    variable.reset();
    // Both children saw 0 requests, so both were asked before the variable dropped its own link.
    // In the opposite order they would have noted 1.
    EXPECT_EQ(seen, (QList<int>{0, 0}));
    EXPECT_EQ(tag.m_iRemoveCalls, 1);
    EXPECT_FALSE(tag.IsLinks());
}

TEST_F(VariableTest, DeletingAfterTheRegistryWasReleasedTellsNoOne)
{
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));
    auto variable = std::make_unique<ZMCoreVariableElement>(nullptr, ZMElementType::Channel, 5,
                                                            QStringLiteral("V"));
    link(*variable, tag, tag.GetID(), QStringLiteral("Value"), tdIN);
    // Both elements are still alive here. From now on there is no registry through which the
    // variable could find its far end.
    ZMCoreIDContainer::releaseInstance(); // closing the project

    variable.reset();
    EXPECT_EQ(tag.m_iRemoveCalls, 0);
    // The destructor must not bring the registry back just by asking for it, or a closed project
    // would leave a new one behind.
    EXPECT_FALSE(ZMCoreIDContainer::isInstance());
}

// --- Link-end operations

TEST_F(VariableTest, LinkQueriesAndTooltipsFollowTheRecords)
{
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));
    ZMCoreVariableElement variable(nullptr, ZMElementType::Channel, 5, QStringLiteral("V"));
    EXPECT_FALSE(variable.IsLinks());
    EXPECT_FALSE(variable.IsLinks_IN());
    EXPECT_FALSE(variable.IsLinks_OUT());
    // Without links the tooltip is empty, whether for one direction or for both.
    EXPECT_TRUE(variable.GetToolTip(false, 0).isEmpty());
    EXPECT_TRUE(variable.GetToolTip(false, tdBOTH).isEmpty());

    // One incoming link: IsLinks and IsLinks_IN turn true while IsLinks_OUT stays false, so
    // direction is judged per record.
    link(variable, tag, tag.GetID(), QStringLiteral("Value"), tdIN);
    EXPECT_TRUE(variable.IsLinks());
    EXPECT_TRUE(variable.IsLinks_IN());
    EXPECT_FALSE(variable.IsLinks_OUT());
    // The variable adds nothing of its own; the text is the one built by its link field.
    EXPECT_EQ(variable.GetToolTip(false, 0), variable.GetLinks().GetLinksToolTip(false, 0));
    EXPECT_FALSE(variable.GetToolTip(false, 0).isEmpty());
    EXPECT_FALSE(variable.GetToolTip(true, tdIN).isEmpty());

    // A second link to the same far end is allowed because its subname differs, and it supplies
    // the missing outgoing direction.
    link(variable, tag, tag.GetID(), QStringLiteral("Other"), tdOUT);
    EXPECT_TRUE(variable.IsLinks_OUT());
}

TEST_F(VariableTest, QueriesAndTooltipsAskTheRedefinableIsLinks)
{
    // A subclass that claims to have no links, used to see whether the other queries go through
    // the virtual IsLinks or read the records themselves.
    class Unlinked : public ZMCoreVariableElement
    {
    public:
        using ZMCoreVariableElement::ZMCoreVariableElement;
        bool IsLinks() override { return false; }
    };
    Unlinked variable(nullptr, ZMElementType::Channel, 5, QStringLiteral("V"));
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));
    // Records for both directions do exist, so a query that skipped the override would return
    // true, or a tooltip with text, in the checks below.
    link(variable, tag, tag.GetID(), QStringLiteral("Value"), tdIN);
    link(variable, tag, tag.GetID(), QStringLiteral("Other"), tdOUT);
    EXPECT_FALSE(variable.IsLinks_IN());
    EXPECT_FALSE(variable.IsLinks_OUT());
    EXPECT_TRUE(variable.GetToolTip(false, 0).isEmpty());
    EXPECT_TRUE(variable.GetToolTip(false, tdBOTH).isEmpty());
}

TEST_F(VariableTest, AddingAndRemovingHalves)
{
    ZMCoreVariableElement variable(nullptr, ZMElementType::Channel, 5, QStringLiteral("V"));
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));
    // The two bases offer different forms of RemoveLink and ClearLinks. Calling through a
    // reference to one base picks that base's form.
    IZMCoreElementLinksInterface& end = variable;
    ZMCoreBaseElement& element = variable;
    // Shortens the calls to the three values that matter here: the far id, the subname, and
    // whether a link that already exists is added all the same.
    const auto add = [&end](long far, const char* subname, bool always) {
        return end.AddLink(far, ZMLinkType::property, tdIN, dtDINT, false,
                           QString::fromLatin1(subname), kParams, always);
    };
    // Writes each half as self>external:subname, for example "5>20:Value", so one comparison
    // covers content, order and duplicates.
    const auto halves = [&variable] {
        QStringList list;
        for (const LinkRecord& r : variable.GetLinks().GetLinkRecords())
            list << QStringLiteral("%1>%2:%3").arg(r.self_id).arg(r.external_id).arg(r.subname);
        return list;
    };

    EXPECT_TRUE(add(20, "Value", false));
    EXPECT_FALSE(add(20, "Value", false)); // the same link
    EXPECT_TRUE(add(20, "Value", true));   // forced
    EXPECT_TRUE(add(20, "Other", false));
    EXPECT_TRUE(add(30, "Value", false));
    // The refused second add left no trace, the forced one left a real duplicate, and the halves
    // stand in the order they were added.
    EXPECT_EQ(halves(), (QStringList{"5>20:Value", "5>20:Value", "5>20:Other", "5>30:Value"}));

    // The interface's form takes the variable's own halves with exactly that subname.
    EXPECT_FALSE(end.RemoveLink(20, QString()));
    // An exact subname removes that one half. The empty subname just before matched none, because
    // through this interface it is not a wildcard.
    EXPECT_TRUE(end.RemoveLink(20, QStringLiteral("Other")));
    EXPECT_EQ(halves(), (QStringList{"5>20:Value", "5>20:Value", "5>30:Value"}));

    // A far end's request with an empty subname takes every half to it.
    EXPECT_TRUE(add(20, "Other", false));
    // Three halves to 20 go at once: the two named "Value" and the one named "Other". They were
    // added as property links, and the event command with an empty subname still takes them.
    EXPECT_TRUE(element.RemoveLink(20, QString(), ZMLinkRemoveCmd::event));
    // False, because no half to 20 is left; the result tells whether something was removed.
    EXPECT_FALSE(element.RemoveLink(20, QString(), ZMLinkRemoveCmd::any));
    EXPECT_EQ(halves(), (QStringList{"5>30:Value"}));
    EXPECT_TRUE(element.RemoveLink(30, QStringLiteral("Value"), ZMLinkRemoveCmd::property));

    // Clearing never tells the far ends.
    EXPECT_TRUE(add(20, "Value", false));
    EXPECT_TRUE(add(20, "Other", false));
    // With a subname, just the halves of that name go; without one, as two lines below, all of
    // them do.
    end.ClearLinks(QStringLiteral("Other"));
    EXPECT_EQ(halves(), (QStringList{"5>20:Value"}));
    element.ClearLinks();
    EXPECT_FALSE(variable.IsLinks());
    // The far end with id 20 was registered the whole time, so it could have been told. A count of
    // 0 shows that neither adding, removing nor clearing halves here reached it.
    EXPECT_EQ(tag.m_iRemoveCalls, 0);
}

TEST_F(VariableTest, LinkFieldIsFoundByItsGuidOrByARecord)
{
    ZMCoreVariableElement variable(nullptr, ZMElementType::Channel, 5, QStringLiteral("V"));
    ZMCoreBaseElement& element = variable;
    ZMLinkBase* field = &variable.GetLinks();
    // The variable and its settings share one link field, so a link added through either is seen
    // by both.
    EXPECT_EQ(field, &variable.GetSettings().GetLinks());
    EXPECT_EQ(element.GetLink(field->GetLinkGUID()), field);
    // The GUID is compared with regard to case: the same GUID in upper case is not found.
    EXPECT_EQ(element.GetLink(field->GetLinkGUID().toUpper()), nullptr);
    EXPECT_EQ(element.GetLink(QStringLiteral("{00000000-0000-0000-0000-000000000000}")), nullptr);

    variable.AddLink(20, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("Value"),
                     kParams, false);
    // A record is identified by own id, far id and subname, in that order. The same ids swapped,
    // or "value" for "Value", find nothing.
    EXPECT_EQ(element.GetLink(5, 20, QStringLiteral("Value")), field);
    EXPECT_EQ(element.GetLink(20, 5, QStringLiteral("Value")), nullptr);
    EXPECT_EQ(element.GetLink(5, 20, QStringLiteral("value")), nullptr);
}

TEST_F(VariableTest, DirectionAndDimensionAreTheSettings)
{
    ZMCoreVariableElement variable(nullptr, ZMElementType::Channel, 5, QStringLiteral("V"));
    ZMCoreBaseElement& element = variable;
    IZMCoreElementLinksInterface& end = variable;
    // The direction is changed through the settings and read through both bases, so a copy kept
    // elsewhere in the element would show up as an old value.
    for (const CZMDirection direction : {tdIN, tdOUT, tdINOUT}) {
        variable.GetSettings().setDirection(direction);
        EXPECT_EQ(element.GetDirection(), direction);
        EXPECT_EQ(end.GetDirection(), direction);
    }
    variable.GetSettings().setDimension(dtLREAL);
    EXPECT_EQ(end.GetDimension(), dtLREAL);
}

// --- The data type while linked

TEST_F(VariableTest, ChangingTheDimensionOfALinkedVariableIsRefusedWithTheReason)
{
    QList<QPair<ZMCoreMessageKind, QString>> shown;
    // The handler refers to the local list, so it is replaced by an empty one before the test
    // ends.
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&shown](ZMCoreMessageKind kind, const QString& text) { shown << qMakePair(kind, text); });
    ZMCoreVariableElement variable(nullptr, ZMElementType::Channel, 5, QStringLiteral("V"));
    LinkEnd tag(nullptr, 20, QStringLiteral("Tag"));

    // Unlinked: any type.
    EXPECT_TRUE(variable.ChangeDimension(dtREAL));
    EXPECT_EQ(variable.GetDimension(), dtREAL);
    EXPECT_TRUE(shown.isEmpty());

    link(variable, tag, tag.GetID(), QStringLiteral("Value"), tdIN, dtREAL);
    // Asking for the type the variable already has succeeds even while it is linked, and without a
    // message. The comparison with the current type therefore comes before the refusal.
    EXPECT_TRUE(variable.ChangeDimension(dtREAL)); // no change is no refusal
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(variable.ChangeDimension(dtBOOL));
    // A refusal leaves the old type in place, so the links go on matching the variable.
    EXPECT_EQ(variable.GetDimension(), dtREAL);
    // Exactly one message: the two accepted calls before were silent. It is fatal because the text
    // is read from position 0 next.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).first, ZMCoreMessageKind::Warning);
    EXPECT_EQ(
        shown.at(0).second,
        QStringLiteral(
            "You cannot change the dimension of a variable, because it contains connections"));
    ZMCoreIDEServices::instance()->SetMessageHandler({});
}

// --- The property sheet

TEST_F(VariableTest, SheetShowsTheBaseRowsAndEditsRefreshAnOpenEditor)
{
    zm_test::FakeEditor editor;
    // The maker is registered under the key a variable returns as its EditorKey, and it hands out
    // the editor on this test's stack.
    ZMCoreIDEServices::instance()->RegisterEditor(
        QString::fromLatin1(kVariableEditor),
        [&editor](ZMCoreBaseElement*, QWidget*) -> IZMElementEditor* { return &editor; });
    ZMCoreVariableElement variable(nullptr, ZMElementType::Channel, 5, QStringLiteral("V"));
    // A type other than the default and one link are set first, so the sheet has something it
    // could show by mistake and the edit has something it could damage.
    variable.GetSettings().setDimension(dtREAL);
    variable.AddLink(20, ZMLinkType::property, tdIN, dtREAL, false, QStringLiteral("Value"),
                     kParams, false);

    const ptree sheet = variable.GetProperties({});
    // Compared with the base element's own sheet: neither the data type nor the link may appear as
    // a row.
    EXPECT_EQ(zm_test::body(sheet), zm_test::body(variable.ZMCoreBaseElement::GetProperties({})));

    // The editor has to be opened first; the update counted below reaches the editor obtained
    // here.
    ASSERT_NE(variable.GetEditor(nullptr, nullptr), nullptr);
    ptree edited = zm_test::editedRow(sheet, "comment", "Уровень");
    variable.UpdateProperties(edited, QVariant());
    EXPECT_EQ(variable.GetComment(), QStringLiteral("Уровень"));
    // One edit gives one update of the open editor and no separate repaint.
    EXPECT_EQ(editor.m_iUpdates, 1);
    EXPECT_EQ(editor.m_iRepaints, 0);
    // Feeding the sheet back changes the comment alone. Type and link are not in the sheet, and
    // their absence must not be read as a reset.
    EXPECT_EQ(variable.GetDimension(), dtREAL);
    EXPECT_TRUE(variable.IsLinks());
}

} // namespace
