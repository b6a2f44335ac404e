// The property sheet's events and items tabs over hand-made descriptions and real variables as
// link ends (screen variables, which rename their mirrors on request): the rows the sections
// become, the trees their commits write with their undo verbs, deleting and moving actions, adding,
// deleting and renumbering items with their links renamed at both ends (at the far end only the
// half of the element renumbered, whatever its kind), a row's new link, and the events clipboard.

#include "zm_ide/widgets/zm_element_properties_widget.h"

#include "core/base/izm_properties_handler.h"
#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_sections.h"
#include "zm_ide/widgets/zm_element_properties_types_events.h"
#include "zm_ide/widgets/zm_element_properties_types_items.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QtTest>

#include <boost/property_tree/xml_parser.hpp>

#include <memory>
#include <sstream>

namespace pt = boost::property_tree;

namespace {

// Parses the text and hands back only what stands inside the outer <d>, the shape SetProperties
// takes. Text without a <d> root makes get_child throw. The result is a copy, so it does not
// depend on the local tree.
pt::ptree description(const char* xml)
{
    std::istringstream stream(xml);
    pt::ptree tree;
    pt::read_xml(stream, tree);
    return tree.get_child("d");
}

// Stands in for the element being edited. Each commit of a tree adds one entry to trees and one to
// verbs, so the same index in both belongs to the same commit; commands with an argument go to
// their own list.
class RecordingHandler : public IZMPropertiesHandler
{
public:
    void ShowProperties(QFlags<GetPropertiesFlag>) override {}
    void ResetProperties() override {}
    void UpdateProperties(QVariant command, QVariant argument) override
    {
        // Verb and argument are joined by a "|", and the converter test splits them there again,
        // so an argument checked that way must not contain a bare "|".
        commands << command.toString() + QLatin1Char('|') + argument.toString();
    }
    void UpdateProperties(pt::ptree& tree, QVariant value) override
    {
        // A copy is kept because the reference belongs to the caller, who may change or drop the
        // tree after the call.
        trees << tree;
        verbs << (value.isValid() ? value.value<QSet<QString>>() : QSet<QString>{"<none>"});
    }
    void UndoUpdateProperties(pt::ptree&, QVariant) override {}
    QFlags<GetPropertiesFlag> PropertiesFlags() override { return {}; }
    void SetPropertiesFlags(QFlags<GetPropertiesFlag>) override {}

    QList<pt::ptree> trees;
    QList<QSet<QString>> verbs;
    QStringList commands;
};

// One linkable colour row whose link to 907 has no params attribute, so the tests can see which
// converter parameters the sheet works out by itself. The dimension 13 and the value #FF00FF00
// come back in those parameters.
constexpr char kLinkedColour[] = R"(<d><group title="General">
    <property name="fill_color" title="Fill" value="#FF00FF00" editor="color" linkable="true"
              field_name="fill_color" dimension="13" link_guid="{c-1}">
      <link self_id="10" external_id="907" link_type="1" direction="0" dimension="13"
            subname="fill_color"/>
    </property>
  </group></d>)";

// The first event holds two actions and, after them, a "Right Button" entry of category 4, which
// is no action; the second event is empty. "Value" has no subname, value or editor on purpose, to
// show the defaults. Only the near half of the link to 900 is described here.
constexpr char kEvents[] = R"(<d>
  <events>
    <event event_category="1" event_id="1" title="Pressing the Mouse">
      <event event_category="2" event_id="1" action="1" title="Pass Value#1">
        <parameter event_category="3" event_id="1" action="1" title="Connection"
                   subname="Pressing the Mouse | Pass Value#1 | Connection" linkable="true"
                   value="" editor="none" link_guid="{g-1}">
          <link self_id="10" external_id="900" link_type="2" direction="1" dimension="6"
                is_event="true" subname="Pressing the Mouse | Pass Value#1 | Connection"/>
        </parameter>
        <parameter event_category="3" event_id="1" action="17" title="Value"/>
      </event>
      <event event_category="2" event_id="1" action="3" title="Open Screen#2"/>
      <event event_category="4" event_id="1" action="28" title="Right Button" value="false"
             editor="bool"/>
    </event>
    <event event_category="1" event_id="8" title="Timeout"/>
  </events>
</d>)";

// In each curve the title is child 0 and the value child 1, and the tests reach them by these
// positions. The value rows have a link GUID but no link, so a test that needs one has to make it.
constexpr char kItems[] = R"(<d>
  <items items_title="Curves" items_category="1">
    <item item_title="Curve 1" item_category="2">
      <property title="Title" name="title" category="4" value="Flow" editor="text"/>
      <property title="Value" name="value" category="4" linkable="true" link_guid="{v-1}"/>
    </item>
    <item item_title="Curve 2" item_category="2">
      <property title="Title" name="title" category="4" value="Level" editor="text"/>
      <property title="Value" name="value" category="4" linkable="true" link_guid="{v-2}"/>
    </item>
    <item item_title="Curve 3" item_category="2">
      <property title="Title" name="title" category="4" value="Heat" editor="text"/>
      <property title="Value" name="value" category="4" linkable="true" link_guid="{v-3}"/>
    </item>
  </items>
</d>)";

// A QSet has no fixed order, so verbs are compared as a sorted list. The expected lists must
// therefore be written in alphabetical order.
QStringList sorted(QSet<QString> set)
{
    QStringList list = set.values();
    list.sort();
    return list;
}

} // namespace

class ElementPropertiesTabsTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that each test gets a new sheet and cleanup can end it before the
    // variables it is linked to.
    std::unique_ptr<ZMElementPropertiesWidget> m_pSheet;
    // The sheet keeps using this object through the pointer given in show(), so it is emptied by
    // assignment and stays at the same address.
    RecordingHandler m_Handler;
    // Owns the variables made by variable(); they have no parent, and cleanup deletes them.
    QList<ZMCoreScreenElement_Variable*> m_lVariables;

    // Makes a link end known by its id. The rows are given only that id, as in AddLink(10, 902,
    // ...), and must still reach this object, so ids have to differ within a test.
    ZMCoreScreenElement_Variable* variable(long id)
    {
        auto* v = new ZMCoreScreenElement_Variable(nullptr, ZMElementType::Screen_Variable, id,
                                                   QStringLiteral("V%1").arg(id));
        m_lVariables << v;
        return v;
    }
    // Fills the sheet as if an element had been selected, then forgets whatever was recorded on
    // the way, so index 0 is the first commit the test itself causes. The commands list is not
    // touched here; init empties it.
    void show(const char* xml)
    {
        m_pSheet->SetProperties(description(xml));
        m_pSheet->SetIHandler(&m_Handler);
        m_Handler.trees.clear();
        m_Handler.verbs.clear();
    }
    // Links the "Value" row of an item to a variable at both ends, as a drop does.
    void linkValue(ZMElementItemsModelItem* item, ZMCoreScreenElement_Variable* far)
    {
        // Child 1 is the "Value" row in kItems.
        ZMElementItemsModelItem* value = item->Get(1);
        // A failed check leaves only this helper: the test counts as failed, but its caller
        // carries on.
        QVERIFY(value->AddLink(10, far->GetID(), ZMLinkType::property, tdIN, dtLREAL, false,
                               value->GetSubName(), QString()));
        // The far half names element 10 as its other end and runs the opposite way, tdOUT against
        // tdIN. Both halves carry the same subname, which is what a renumbering has to change on
        // each side.
        far->AddLink(10, ZMLinkType::property, tdOUT, dtLREAL, false, value->GetSubName(),
                     QString(), false);
    }
    // Gives one entry per link record, so an empty list means that no half is left, and a half
    // added twice would show as two entries.
    QStringList farSubnames(ZMCoreScreenElement_Variable* far)
    {
        QStringList names;
        for (const LinkRecord& record : far->GetLinks().GetLinkRecords())
            names << record.subname;
        return names;
    }

private slots:
    // QtTest calls this before each test and before each row of a data-driven one, so no recorded
    // commit passes from one run to the next.
    void init()
    {
        m_pSheet = std::make_unique<ZMElementPropertiesWidget>();
        m_Handler = RecordingHandler();
    }
    // The sheet goes first, so no row is left that is linked to a deleted variable. The list is
    // cleared because the next cleanup would otherwise delete the same pointers again.
    void cleanup()
    {
        m_pSheet.reset();
        qDeleteAll(m_lVariables);
        m_lVariables.clear();
    }

    void eventsSectionBecomesRowsWithTheirDefaults()
    {
        show(kEvents);
        const auto& rows = m_pSheet->EventsRows();
        QCOMPARE(rows.size(), 2);
        ZMElementEventsModelItem* press = rows.at(0).data();
        // Two actions and the "Right Button" entry.
        QCOMPARE(press->ChildrenCount(), 3);
        ZMElementEventsModelItem* pass = press->Get(0);
        QCOMPARE(int(pass->GetEventAction()), 1);
        // "Pass Value#1" has no value attribute in the description; the row reads as "0".
        QCOMPARE(pass->GetValue(), std::string("0"));
        ZMElementEventsModelItem* connection = pass->Get(0);
        QVERIFY(connection->IsLinkable());
        QCOMPARE(connection->GetLinkGUID(), QStringLiteral("{g-1}"));
        QCOMPARE(connection->GetLink()->GetLinkRecords().size(), 1);
        // The names of the rows above are put in front of the row's own subname. That subname is
        // already a full path here, so the first two names appear twice.
        QCOMPARE(connection->GetPathName(),
                 QStringLiteral("Pressing the Mouse | Pass Value#1 | "
                                "Pressing the Mouse | Pass Value#1 | Connection"));
        ZMElementEventsModelItem* value = pass->Get(1);
        // Without a subname attribute the title serves instead, while a missing value or editor
        // reads as the text "Error".
        QCOMPARE(value->GetSubName(), QStringLiteral("Value"));
        QCOMPARE(value->GetValue(), std::string("Error"));
        QCOMPARE(value->GetEditor(), std::string("Error"));
        // Child 1 counts as the last one although child 2 follows, since "Right Button" is of
        // category 4 and not an action.
        QVERIFY(press->IsLastEvent(press->Get(1)));
        QVERIFY(!press->IsLastEvent(press->Get(2)));
        QVERIFY(!rows.at(1)->HasChildren());
    }

    void eventsCommitWritesTheTabBackWithTheChangeVerb()
    {
        show(kEvents);
        // The three calls differ in tab and in the third flag. With it set the handler gets the
        // restore verb, plus the verb of the change if that belongs to the tab: EventsAdded adds
        // nothing for the items tab. With it unset no verbs are passed at all.
        m_pSheet->CommitEvents(true, false, true, false, ZMModifiedOp::EventsAdded);
        m_pSheet->CommitItems(true, false, true, false, ZMModifiedOp::EventsAdded);
        m_pSheet->CommitEvents(true, false, false, false, ZMModifiedOp::EventsRemoved);
        QCOMPARE(m_Handler.verbs.size(), 3);
        QCOMPARE(sorted(m_Handler.verbs.at(0)),
                 QStringList({"adding_events_undo_redo", "restore_undo_redo"}));
        QCOMPARE(sorted(m_Handler.verbs.at(1)), QStringList({"restore_undo_redo"}));
        QCOMPARE(sorted(m_Handler.verbs.at(2)), QStringList({"<none>"}));

        // Read back, the written tree gives the same rows.
        const pt::ptree& tree = m_Handler.trees.at(0);
        zm_ide::EventRows_t again;
        zm_ide::ReadEvents(tree.get_child("events"), again, [](ZMElementEventsModelItem*) {});
        pt::ptree rewritten;
        zm_ide::WriteEvents(again, rewritten);
        // Comparing whole trees also shows that the commit holds the events section and nothing
        // beside it.
        QVERIFY(rewritten == tree);
        // begin() is the first event only because <events> has no attributes; Boost would store
        // those as a child in front of it. The nested "event" found next is "Pass Value#1".
        const pt::ptree& pass = tree.get_child("events").begin()->second.get_child("event");
        QCOMPARE(pass.count("parameter"), std::size_t(2));
        // The "0" the row shows for a missing value is not written out, so reading and committing
        // does not add an attribute the description never had.
        QVERIFY(!pass.get_optional<std::string>("<xmlattr>.value"));
        QCOMPARE(pass.get_child("parameter").get<std::string>("link.<xmlattr>.external_id"),
                 std::string("900"));
    }

    void deletingAnActionDropsItsLinksAtTheFarEndAndItsEventParameterWithTheLast()
    {
        ZMCoreScreenElement_Variable* far = variable(900);
        // The description brings only the near half of the link, so its mirror is added by hand
        // with the same subname and the event flag set.
        far->AddLink(10, ZMLinkType::event_link, tdIN, dtDINT, true,
                     QStringLiteral("Pressing the Mouse | Pass Value#1 | Connection"), QString(),
                     false);
        show(kEvents);
        ZMElementEventsModelItem* press = m_pSheet->EventsRows().at(0).data();
        press->Get(0)->OnMenuDeleteAction();
        // Only the save has happened when the call returns. The deletion itself follows from the
        // event loop, which is why the next check has to wait with QTRY_COMPARE.
        QCOMPARE(m_Handler.verbs.size(), 1); // the save step, at once
        QCOMPARE(sorted(m_Handler.verbs.at(0)),
                 QStringList({"not_use_undo_redo", "save_undo_redo"}));
        QTRY_COMPARE(m_Handler.verbs.size(), 2);
        QCOMPARE(sorted(m_Handler.verbs.at(1)),
                 QStringList({"deleting_events_undo_redo", "restore_undo_redo"}));
        QVERIFY(!far->GetLinks().IsLinks());
        // "Open Screen#2" and "Right Button" are left, so the action to delete next has moved up
        // to index 0.
        QCOMPARE(press->ChildrenCount(), 2);

        press->Get(0)->OnMenuDeleteAction();
        // Two commits for each deletion, the save and the change, make four.
        QTRY_COMPARE(m_Handler.verbs.size(), 4);
        QCOMPARE(press->ChildrenCount(), 0); // "Right Button" goes with the last action
    }

    void movingAnActionChangesTheCommittedOrder()
    {
        show(kEvents);
        ZMElementEventsModelItem* press = m_pSheet->EventsRows().at(0).data();
        // The second action goes to index 0. As with deleting, the save is recorded first and the
        // new order second, so the tree to look at is number 1.
        press->Get(1)->OnMenuMoveUpAction();
        QTRY_COMPARE(m_Handler.verbs.size(), 2);
        QCOMPARE(press->Get(0)->GetTitle(), std::string("Open Screen#2"));
        const pt::ptree& first = m_Handler.trees.at(1).get_child("events").begin()->second;
        // A property tree path takes the first child of that name, so this reads whichever action
        // now stands on top.
        QCOMPARE(first.get<std::string>("event.<xmlattr>.title"), std::string("Open Screen#2"));
        // Moving the top action up is still saved and committed, which brings the count from two
        // to four, but the order stays as it was.
        press->Get(0)->OnMenuMoveUpAction(); // the first stays first
        QTRY_COMPARE(m_Handler.verbs.size(), 4);
        QCOMPARE(press->Get(0)->GetTitle(), std::string("Open Screen#2"));
    }

    void aRowKeepsItsLinkWhenTheSameLinkIsRefusedAndLosesItToANewOne()
    {
        ZMCoreScreenElement_Variable* first = variable(901);
        ZMCoreScreenElement_Variable* second = variable(902);
        show(kItems);
        ZMElementItemsModelItem* item = m_pSheet->ItemsRows().at(0)->Get(0);
        linkValue(item, first);
        ZMElementItemsModelItem* value = item->Get(1);
        // Same ends, type and subname as the link just made. The refusal must come before the old
        // link is touched: if the row dropped it first, both checks below would find nothing.
        QVERIFY(!value->AddLink(10, 901, ZMLinkType::property, tdIN, dtLREAL, false,
                                value->GetSubName(), QString()));
        QCOMPARE(value->GetLink()->GetLinkRecords().size(), 1);
        QCOMPARE(farSubnames(first), QStringList({"Curve 1 | Value"}));

        // A row holds one link, so a different far end replaces the old one and the count stays at
        // 1. The call is made on the near row alone, yet the half at 901 has to go with it.
        QVERIFY(value->AddLink(10, 902, ZMLinkType::property, tdIN, dtLREAL, false,
                               value->GetSubName(), QString()));
        QCOMPARE(value->GetLink()->GetLinkRecords().size(), 1);
        QCOMPARE(value->GetLink()->GetLinkRecords().first().external_id, 902L);
        QVERIFY(farSubnames(first).isEmpty()); // the old mirror is gone
        // It only has to exist under the id 902; its own links are not looked at.
        Q_UNUSED(second);
    }

    void addingAnItemCopiesTheFirstAsTheLastNumberWithoutTitleOrLinks()
    {
        ZMCoreScreenElement_Variable* far = variable(903);
        show(kItems);
        ZMElementItemsModelItem* list = m_pSheet->ItemsRows().at(0).data();
        // The first curve is the template for the copy, so it gets a link that a careless copy
        // would carry along.
        linkValue(list->Get(0), far);
        list->OnAddItemAction();
        QTRY_COMPARE(m_Handler.verbs.size(), 2);
        QCOMPARE(sorted(m_Handler.verbs.at(0)),
                 QStringList({"not_use_undo_redo", "save_undo_redo"}));
        QCOMPARE(sorted(m_Handler.verbs.at(1)),
                 QStringList({"adding_items_undo_redo", "restore_undo_redo"}));
        QCOMPARE(list->ChildrenCount(), 4);
        ZMElementItemsModelItem* copy = list->Get(3);
        // Three curves are there, so the copy gets number 4, and its value row follows with "Curve
        // 4 | Value" although the template says "Curve 1 | Value".
        QCOMPARE(copy->GetTitle(), std::string("Curve 4"));
        // The template's title is "Flow"; the copy starts with an empty one.
        QCOMPARE(copy->Get(0)->GetValue(), std::string());
        QVERIFY(!copy->Get(1)->IsLinks());
        QCOMPARE(copy->Get(1)->GetSubName(), QStringLiteral("Curve 4 | Value"));
        // Link commands name a row by its GUID, as {c-1} in the converter test, so a copy that
        // kept the template's could not be told apart from it.
        QVERIFY(copy->Get(1)->GetLinkGUID() != list->Get(0)->Get(1)->GetLinkGUID());
        QVERIFY(copy->GetLinkGUID() != list->Get(0)->GetLinkGUID());
        QCOMPARE(farSubnames(far), QStringList({"Curve 1 | Value"})); // the template keeps it

        // Tree 0 is the state saved before the addition, tree 1 the one with the new curve.
        const pt::ptree items = m_Handler.trees.at(1).get_child("items");
        QCOMPARE(items.count("item"), std::size_t(4));
        // The children keep their order, so the last one shows that the copy was appended and not
        // put next to its template.
        QCOMPARE((--items.end())->second.get<std::string>("<xmlattr>.item_title"),
                 std::string("Curve 4"));
    }

    void deletingAnItemRenumbersTheRestAndRenamesTheirLinksAtBothEnds()
    {
        ZMCoreScreenElement_Variable* v1 = variable(904);
        ZMCoreScreenElement_Variable* v2 = variable(905);
        ZMCoreScreenElement_Variable* v3 = variable(906);
        show(kItems);
        ZMElementItemsModelItem* list = m_pSheet->ItemsRows().at(0).data();
        linkValue(list->Get(0), v1);
        linkValue(list->Get(1), v2);
        linkValue(list->Get(2), v3);
        QMenu menu;
        QModelIndex index;
        // Opening the menu already saves the state, which is the first of the four commits counted
        // below. Its first action is enabled here because three curves are left.
        list->Get(0)->GetItemsMenu(menu, index, QPoint());
        QVERIFY(menu.actions().first()->isEnabled());

        // Saved from the menu and again by the panel, the link removed without a step of its own,
        // then the step.
        list->Get(0)->OnDeleteItemAction();
        QTRY_COMPARE(m_Handler.verbs.size(), 4);
        QCOMPARE(sorted(m_Handler.verbs.at(1)),
                 QStringList({"not_use_undo_redo", "save_undo_redo"}));
        QCOMPARE(sorted(m_Handler.verbs.at(2)), QStringList({"not_use_undo_redo"}));
        QCOMPARE(sorted(m_Handler.verbs.last()),
                 QStringList({"deleting_items_undo_redo", "restore_undo_redo"}));
        QCOMPARE(list->ChildrenCount(), 2);
        // The old curves 2 and 3 are now 1 and 2. The number has to change in the title, in the
        // subname of the value row, in the link record of that row and in the record at the far
        // end; the checks below take them in turn.
        QCOMPARE(list->Get(0)->GetTitle(), std::string("Curve 1"));
        QCOMPARE(list->Get(1)->GetTitle(), std::string("Curve 2"));
        QCOMPARE(list->Get(1)->Get(1)->GetSubName(), QStringLiteral("Curve 2 | Value"));
        QCOMPARE(list->Get(1)->Get(1)->GetLink()->GetLinkRecords().first().subname,
                 QStringLiteral("Curve 2 | Value"));
        // v1 was linked to the deleted curve and loses its half. v2 goes from "Curve 2 | Value" to
        // "Curve 1 | Value", and v3 from 3 to 2.
        QVERIFY(farSubnames(v1).isEmpty());
        QCOMPARE(farSubnames(v2), QStringList({"Curve 1 | Value"}));
        QCOMPARE(farSubnames(v3), QStringList({"Curve 2 | Value"}));

        // The last two: each may still go, one alone may not.
        list->Get(1)->OnDeleteItemAction();
        QTRY_COMPARE(list->ChildrenCount(), 1);
        // A new menu, since the first one still holds the actions it was filled with, enabled
        // while there were three curves.
        QMenu last;
        list->Get(0)->GetItemsMenu(last, index, QPoint());
        QVERIFY(!last.actions().first()->isEnabled());
    }

    // A far end linked to "Curve 2" of this element and of another: renumbering this element's
    // curves renames the half that points back here and nothing else, on every kind of link end,
    // so that deleting the curve later drops exactly its own half.
    void renumberingRenamesOnlyThisElementsHalfAtTheFarEnd_data()
    {
        // Carried as an int and cast back in the test, so the enumeration needs no Qt metatype.
        QTest::addColumn<int>("kind");
        QTest::newRow("screen variable") << int(ZMElementType::Screen_Variable);
        QTest::newRow("variable") << int(ZMElementType::Channel);
        QTest::newRow("Modbus register") << int(ZMElementType::Modbus_Register);
        QTest::newRow("read/write tag") << int(ZMElementType::Read_Write_Driver_Tag);
        QTest::newRow("system variable") << int(ZMElementType::Sys_Var_System);
    }

    void renumberingRenamesOnlyThisElementsHalfAtTheFarEnd()
    {
        QFETCH(int, kind);
        constexpr long kThis = 10, kOther = 11, kFar = 910;
        // The factory builds each kind in the same way, and the test talks to it only through the
        // links interface. It has no parent, so the pointer here owns it.
        const std::unique_ptr<ZMCoreBaseElement> far(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType(kind), kFar, QStringLiteral("Far"), -1, QString(), false));
        auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(far.get());
        QVERIFY(end);
        // Puts the id in front of the subname, as in "10:Curve 2 | Value", because the two halves
        // have the same subname and could not be told apart by it.
        const auto halves = [end] {
            QStringList names;
            for (const LinkRecord& record : end->GetLinks().GetLinkRecords())
                names << QString::number(record.external_id) + QLatin1Char(':') + record.subname;
            return names;
        };
        show(kItems);
        ZMElementItemsModelItem* list = m_pSheet->ItemsRows().at(0).data();
        ZMElementItemsModelItem* value = list->Get(1)->Get(1);
        QCOMPARE(value->GetSubName(), QStringLiteral("Curve 2 | Value"));
        QVERIFY(value->AddLink(kThis, kFar, ZMLinkType::property, tdIN, dtLINT, false,
                               value->GetSubName(), QString()));
        // The two halves differ only in the element they point to. A rename that looked for the
        // subname alone would change both.
        for (long element : {kThis, kOther})
            QVERIFY(end->AddLink(element, ZMLinkType::property, tdOUT, dtLINT, false,
                                 QStringLiteral("Curve 2 | Value"), QString(), false));

        list->Get(0)->OnDeleteItemAction();
        QTRY_COMPARE(list->ChildrenCount(), 2);
        QCOMPARE(list->Get(0)->Get(1)->GetLink()->GetLinkRecords().first().subname,
                 QStringLiteral("Curve 1 | Value"));
        QCOMPARE(halves(), QStringList({"10:Curve 1 | Value", "11:Curve 2 | Value"}));

        // This is the former curve 2. Its far half is found only if it was renamed along with the
        // row: had it kept "Curve 2 | Value", it would stay behind while the row asked for "Curve
        // 1 | Value".
        list->Get(0)->OnDeleteItemAction();
        QTRY_COMPARE(list->ChildrenCount(), 1);
        QCOMPARE(halves(), QStringList({"11:Curve 2 | Value"}));
    }

    void copiedEventsGoToTheClipboardAndPasteBackAfterTheWarning()
    {
        show(kEvents);
        // Copy and paste act on the current tab, here the events at index 2, which is made visible
        // before it is made current.
        m_pSheet->Tabs()->setTabVisible(2, true);
        m_pSheet->Tabs()->setCurrentIndex(2);
        m_pSheet->OnTabCopyMenuAction();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasFormat(ZM_TAB_EVENTS_CLIPBOARD_DATA));
        const QByteArray copied = data->data(ZM_TAB_EVENTS_CLIPBOARD_DATA);
        // The tags follow each other without line breaks or indentation, so the text can be
        // searched for as one piece.
        QVERIFY(copied.contains("<events><event event_category=\"1\""));
        QVERIFY(m_Handler.trees.isEmpty()); // copying changes nothing

        // The answer is arranged before the paste because the call does not return until the
        // question is closed. The check of "shown" makes sure that the sheet stayed as it was
        // because of a No, not because no question came.
        auto no = zm_ide_test::answerNextBox(QMessageBox::No);
        m_pSheet->OnTabPasteMenuAction();
        QVERIFY(no->shown);
        QVERIFY(m_Handler.trees.isEmpty());

        auto yes = zm_ide_test::answerNextBox(QMessageBox::Yes);
        m_pSheet->OnTabPasteMenuAction();
        // A paste makes a single commit with no save in front of it, and its verbs ask for the old
        // event links to be cleared and the properties to be shown anew.
        QCOMPARE(m_Handler.trees.size(), 1);
        QCOMPARE(sorted(m_Handler.verbs.at(0)),
                 QStringList({"clear_events_links", "show_properties"}));
        QCOMPARE(m_Handler.trees.at(0).get_child("events").count("event"), std::size_t(2));
    }

    void expandedTitlesOutliveThePanelInTheProgramSettings()
    {
        QSettings settings(QStringLiteral("Virelo"), QStringLiteral("zm_ide"));
        settings.beginGroup(QStringLiteral("events_expanded_map"));
        // Three entries, of which one is empty and one a repeat, so a single "Position" is left
        // after reading.
        settings.setValue(QStringLiteral("Count"), 3);
        settings.setValue(QStringLiteral("0"), QStringLiteral("Position"));
        settings.setValue(QStringLiteral("1"), QString());
        settings.setValue(QStringLiteral("2"), QStringLiteral("Position"));
        settings.endGroup();
        settings.beginGroup(QStringLiteral("items_expanded_map"));
        settings.setValue(QStringLiteral("Count"), 5);
        for (int i = 0; i < 5; ++i)
            settings.setValue(QString::number(i), QStringLiteral("T%1").arg(i));
        settings.endGroup();
        settings.sync();

        // Takes the place of the sheet's tree: column 0 holds the title, column 1 the value.
        QStandardItemModel model;
        model.appendRow({new QStandardItem("Curves"), new QStandardItem("x")});
        {
            // The inner scope ends the sheet before the settings are read again, so the checks
            // after it see what really remains.
            ZMElementPropertiesWidget sheet;
            QCOMPARE(sheet.EventsExpanded(), QStringList{"Position"});
            QCOMPARE(sheet.ItemsExpanded().size(), 5);
            // "Curves" is not among the five stored titles, so collapsing it must not push out any
            // of them.
            for (int i = 1; i < 5; ++i)
                sheet.OnItemsCollapsed(model.index(0, 0)); // not remembered: nothing goes
            sheet.OnItemsExpanded(model.index(0, 1));      // the value column is no title
            sheet.OnItemsExpanded(model.index(0, 0));
            // Expanded twice but remembered once: T0 to T4 and "Curves" make six.
            sheet.OnItemsExpanded(model.index(0, 0));
            QCOMPARE(sheet.ItemsExpanded().size(), 6);
            for (const char* title : {"T0", "T1", "T2", "T3"}) {
                // The title is taken from the item when it collapses, so renaming the one item is
                // enough to play four different rows. T4 and "Curves" are left.
                model.item(0, 0)->setText(QLatin1String(title));
                sheet.OnItemsCollapsed(model.index(0, 0));
            }
        }
        settings.sync();
        settings.beginGroup(QStringLiteral("items_expanded_map"));
        // "Count", "0" and "1". The group held six keys before, so those numbered 2 to 4 must be
        // removed and not just left beyond the new count.
        QCOMPARE(settings.allKeys().size(), 3);
        QCOMPARE(settings.value("Count").toInt(), 2);
        QCOMPARE(settings.value("0").toString(), QStringLiteral("T4"));
        QCOMPARE(settings.value("1").toString(), QStringLiteral("Curves"));
        settings.endGroup();
        ZMElementPropertiesWidget again;
        QCOMPARE(again.ItemsExpanded(), QStringList({"T4", "Curves"}));
    }

    // A damaged count once kept the start busy at full load for minutes; it is cut to what a
    // sheet can hold, the stored titles still read, a negative count leaves the list empty.
    void damagedExpandedCountsAreBoundedAndStillReadTheTitles()
    {
        QSettings settings(QStringLiteral("Virelo"), QStringLiteral("zm_ide"));
        settings.beginGroup(QStringLiteral("items_expanded_map"));
        // An empty key removes everything in the current group, so titles stored by another test
        // cannot mix in.
        settings.remove(QString());
        // Still fits a signed 32-bit int, whose largest value is 2147483647, so the conversion
        // succeeds and only a limit on the count itself can hold it back.
        settings.setValue(QStringLiteral("Count"), QStringLiteral("2000000000"));
        settings.setValue(QStringLiteral("0"), QStringLiteral("Geometry"));
        settings.setValue(QStringLiteral("1"), QStringLiteral("Colours"));
        settings.endGroup();
        settings.beginGroup(QStringLiteral("events_expanded_map"));
        settings.remove(QString());
        // The title stored below it must not be read either.
        settings.setValue(QStringLiteral("Count"), -7);
        settings.setValue(QStringLiteral("0"), QStringLiteral("Position"));
        settings.endGroup();
        settings.sync();

        // A damaged count looped over (as four thousand million) runs into the test's time-out.
        ZMElementPropertiesWidget sheet;
        QCOMPARE(sheet.ItemsExpanded(), QStringList({"Geometry", "Colours"}));
        QVERIFY(sheet.EventsExpanded().isEmpty());
    }

    void configuringAConverterStartsFromItsDefaultsAndRecordsTheChange()
    {
        ZMCoreScreenElement_Variable* far = variable(907);
        // The mirror of the described link, with dimension 10 where the row has 13, so the two can
        // be told apart in the parameters.
        far->AddLink(10, ZMLinkType::property, tdOUT, CZMDataDimension(10), false,
                     QStringLiteral("fill_color"), QString(), false);
        show(kLinkedColour);
        ZMElementPropertiesModelItem* row = m_pSheet->Rows().first()->Get(0);
        QStringList opened;
        QString answer;
        bool accept = false;
        // Replaces the dialog for the whole class, not for one sheet. The function refers to the
        // local variables above, so it is taken out again at the end of the test, before they are
        // gone.
        ZMElementPropertiesWidget::SetConverterDialog(
            [&](QWidget*, const QString& title, const QString& params, QString& result) {
                opened << title + QLatin1Char('|') + params;
                result = answer;
                return accept;
            });
        // 13 is the dimension of the row and 10 the one given to the far half above. The described
        // link has no parameters, so this text can only come from the sheet.
        const QString defaults = QStringLiteral("13;10;0;0;#FFFFFFFF;0=0");

        // Even a cancelled dialog leaves the defaults in the link record, but nothing is
        // committed.
        m_pSheet->OnConfigurePropertiesLink(row, QRect()); // cancelled: the defaults stay
        QCOMPARE(opened, QStringList{"Fill|" + defaults});
        QCOMPARE(row->GetLink()->GetLinkRecords().first().params, defaults);
        QVERIFY(m_Handler.trees.isEmpty());

        accept = true;
        answer = defaults; // accepted unchanged: nothing to record
        m_pSheet->OnConfigurePropertiesLink(row, QRect());
        QVERIFY(m_Handler.trees.isEmpty());

        // Only the colour differs, which is enough to count as a change.
        answer = QStringLiteral("13;10;0;0;#FF000000;0=0");
        m_pSheet->OnConfigurePropertiesLink(row, QRect());
        QCOMPARE(m_Handler.trees.size(), 1);
        // The tree is committed without an undo step of its own; the change can be undone through
        // the separate command, which carries the text before and after.
        QCOMPARE(sorted(m_Handler.verbs.at(0)), QStringList({"not_use_undo_redo"}));
        QCOMPARE(m_Handler.trees.at(0).get<std::string>("group.property.link.<xmlattr>.params"),
                 answer.toStdString());
        // The three texts travel escaped, so a "~" inside converter parameters cannot split them.
        QCOMPARE(m_Handler.commands.size(), 1);
        const QStringList command = m_Handler.commands.first().split(QLatin1Char('|'));
        QCOMPARE(command.first(), QStringLiteral("config_link_undo_redo"));
        QStringList texts;
        QVERIFY(SplitLinkVerbArguments(command.at(1), 3, texts));
        // The GUID of the row's link, then the old parameters, then the new ones.
        QCOMPARE(texts, QStringList({"{c-1}", defaults, answer}));
        ZMElementPropertiesWidget::SetConverterDialog({});
    }

    void aDroppedVariableReplacesTheRowsLinkAtBothEnds()
    {
        ZMCoreScreenElement_Variable* old = variable(907);
        ZMCoreScreenElement_Variable* dropped = variable(908);
        // The far half of the link to 907 that kLinkedColour describes; without it there would be
        // nothing to see removed.
        old->AddLink(10, ZMLinkType::property, tdOUT, CZMDataDimension(13), false,
                     QStringLiteral("fill_color"), QString(), false);
        show(kLinkedColour);
        ZMElementPropertiesModelItem* row = m_pSheet->Rows().first()->Get(0);
        // Unlike AddLink on a row, this writes both ends: the test never adds a half to the
        // dropped variable, yet finds one below.
        m_pSheet->OnAddPropertiesLink(row, 10, 908, dropped);
        const QList<LinkRecord>& records = row->GetLink()->GetLinkRecords();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().external_id, 908L);
        // The row's dimension, the variable's dimension, and the row's present value as the
        // colour, where the converter test got #FFFFFFFF.
        QCOMPARE(records.first().params,
                 QStringLiteral("13;%1;0;0;#FF00FF00;0=0").arg(int(dropped->GetDimension())));
        QVERIFY(farSubnames(old).isEmpty());
        QCOMPARE(farSubnames(dropped), QStringList{"fill_color"});
        QCOMPARE(dropped->GetLinks().GetLinkRecords().first().direction, tdOUT);
        QCOMPARE(m_Handler.trees.size(), 1);
        QCOMPARE(sorted(m_Handler.verbs.at(0)), QStringList({"not_use_undo_redo"}));

        // An equal link is refused before anything is written, so there is neither a second commit
        // nor a second half at the far end.
        m_pSheet->OnAddPropertiesLink(row, 10, 908, dropped); // the same again: nothing
        QCOMPARE(m_Handler.trees.size(), 1);
        QCOMPARE(farSubnames(dropped), QStringList{"fill_color"});
    }

    void pastedTextIsReadWithTheProjectFileDefences()
    {
        show(kEvents);
        m_pSheet->Tabs()->setTabVisible(2, true);
        m_pSheet->Tabs()->setCurrentIndex(2);
        // The clipboard takes ownership of the data, so each paste needs a new object. The answer
        // is Yes each time, so a refusal can only come from the content.
        const auto paste = [this](const QByteArray& bytes) {
            auto* data = new QMimeData;
            data->setData(ZM_TAB_EVENTS_CLIPBOARD_DATA, bytes);
            QGuiApplication::clipboard()->setMimeData(data);
            auto answer = zm_ide_test::answerNextBox(QMessageBox::Yes);
            m_pSheet->OnTabPasteMenuAction();
        };
        paste(QByteArray("<a>").repeated(100000)); // nested far too deep: refused, no crash
        // The inner event is never closed, so the end tag does not match.
        paste("<events><event title=\"A\"></events>");
        QVERIFY(m_Handler.trees.isEmpty());
        static const char cut[] = "<events><event title=\"A\"/></events>\0<broken";
        // The text has a zero byte in the middle. sizeof counts the one at the end as well, hence
        // the minus one; building the array from the pointer alone would stop at the first zero
        // and lose the broken tail. The part before it is complete and is pasted.
        paste(QByteArray(cut, sizeof(cut) - 1));
        QCOMPARE(m_Handler.trees.size(), 1);
        QCOMPARE(m_Handler.trees.at(0).get<std::string>("events.event.<xmlattr>.title"),
                 std::string("A"));
    }

    // The paste question runs a nested event loop: the clipboard and the sheet may change before
    // the engineer answers Yes.
    void pasteTakesWhatHoldsWhenTheQuestionIsAnswered_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("pastedTitle"); // empty: nothing reaches any element
        QTest::newRow("other events copied") << "events"
                                             << "B";
        QTest::newRow("plain text copied") << "text"
                                           << "";
        QTest::newRow("sheet emptied") << "reset"
                                       << "";
        QTest::newRow("another element shown") << "other element"
                                               << "";
    }
    void pasteTakesWhatHoldsWhenTheQuestionIsAnswered()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, pastedTitle);
        show(kEvents);
        m_pSheet->Tabs()->setTabVisible(2, true);
        m_pSheet->Tabs()->setCurrentIndex(2);
        const auto putEvents = [](const char* title) {
            auto* data = new QMimeData;
            data->setData(ZM_TAB_EVENTS_CLIPBOARD_DATA,
                          QByteArray("<events><event title=\"") + title + "\"/></events>");
            QGuiApplication::clipboard()->setMimeData(data);
        };
        putEvents("A");
        // Takes the place of a second element's handler. Events meant for the first element must
        // not land here when the sheet has moved on.
        RecordingHandler other;
        bool asked = false;
        // The box does not exist until the paste call is running, and that call blocks, so a timer
        // looks for it every 5 ms from within the box's own event loop.
        auto* watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, [&, watch] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped at once, so the change is made only one time.
            watch->stop();
            asked = true;
            if (meanwhile == "events")
                putEvents("B");
            else if (meanwhile == "text")
                QGuiApplication::clipboard()->setText(QStringLiteral("typed elsewhere"));
            else if (meanwhile == "reset")
                m_pSheet->Reset();
            else {
                // The description is the same as before, so the sheet looks unchanged; only the
                // new call and the other handler show that another element is meant.
                m_pSheet->SetProperties(description(kEvents));
                m_pSheet->SetIHandler(&other);
            }
            // Clicked last, so the paste goes on with the change already made.
            box->button(QMessageBox::Yes)->click();
        });
        watch->start(5);
        m_pSheet->OnTabPasteMenuAction();
        // The timer's function refers to locals of this run, so it must not live on into the next
        // data row, as it would with the test object as its parent.
        delete watch;
        // Without this check the rows that expect no commit would also pass if the question never
        // came up.
        QVERIFY(asked);
        QVERIFY(other.trees.isEmpty());
        if (pastedTitle.isEmpty()) {
            QVERIFY(m_Handler.trees.isEmpty());
            return;
        }
        // The title is "B", the events copied while the question was open, and not the "A" that
        // was there when the paste began.
        QCOMPARE(m_Handler.trees.size(), 1);
        QCOMPARE(QString::fromStdString(
                     m_Handler.trees.at(0).get<std::string>("events.event.<xmlattr>.title")),
                 pastedTitle);
    }
};

// Written out so that the settings store is in place before the first test and stays until the
// last has run. The application comes first because widgets and the clipboard need it.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    zm_ide_test::SettingsStore store;
    ElementPropertiesTabsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zm_element_properties_tabs.moc"
