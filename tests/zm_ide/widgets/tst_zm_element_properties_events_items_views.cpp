// The events and items tabs of the property sheet through their real views, models and
// delegates: the events' context menus and the actions they add (numbers, parameters, the
// "Right Button" row, the undo verbs), the items' "Add" and "Delete" with renumbering, what the
// models show and let edit, the words the delegates draw, the remembered expansion of the events
// tab and "Configure Connection" from the properties tab's menu.

#include "zm_ide/widgets/zm_element_properties_widget.h"

#include "core/base/izm_properties_handler.h"
#include "core/base/zm_core.h"
#include "core/link_fields/zm_link_fields.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/widgets/zm_element_properties_events_model.h"
#include "zm_ide/widgets/zm_element_properties_events_treeview.h"
#include "zm_ide/widgets/zm_element_properties_items_model.h"
#include "zm_ide/widgets/zm_element_properties_items_treeview.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_properties_treeview.h"
#include "zm_ide/widgets/zm_element_properties_rows_delegate.h"

#include <QColor>
#include <QMenu>
#include <QTabWidget>
#include <QtTest>

#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace pt = boost::property_tree;

namespace {

// Parses the literal and returns what lies inside its "d" root, so options, group, events and
// items are the top nodes of the result. Malformed text or a root with another name makes the
// property tree library throw.
pt::ptree description(const char* xml)
{
    std::istringstream stream(xml);
    pt::ptree tree;
    pt::read_xml(stream, tree);
    return tree.get_child("d");
}

// Stands in for the element that the sheet edits and keeps what it is told as plain text, so the
// tests can compare strings. It has to stay copyable, because show() empties it by assignment.
class RecordingHandler : public IZMPropertiesHandler
{
public:
    void ShowProperties(QFlags<GetPropertiesFlag>) override {}
    void ResetProperties() override {}
    // Link commands arrive through this overload and are kept as "command|argument"; edits of rows
    // come through the one below with a tree.
    void UpdateProperties(QVariant command, QVariant argument) override
    {
        commands << command.toString() + QLatin1Char('|') + argument.toString();
    }
    void UpdateProperties(pt::ptree& tree, QVariant value) override
    {
        // The tree comes by reference and is copied here, one entry for each entry in verbs, so
        // the same index in both lists belongs to the same update.
        trees << tree;
        QStringList list =
            value.isValid() ? value.value<QSet<QString>>().values() : QStringList{"<none>"};
        list.sort();
        verbs << list.join(QLatin1Char(','));
    }
    void UndoUpdateProperties(pt::ptree&, QVariant) override {}
    QFlags<GetPropertiesFlag> PropertiesFlags() override { return {}; }
    void SetPropertiesFlags(QFlags<GetPropertiesFlag>) override {}

    QList<pt::ptree> trees;
    QStringList verbs;
    QStringList commands;
};

// The tests count on details of this sheet. The actions are numbered 1, 2 and 4, which leaves 3
// free; "Timeout" and "Change Position" have no actions; "Right Button" stands after the last
// action without being one; and the two curves hold different titles, "Flow" and "Level", so that
// a test can tell which of them is left after renumbering.
constexpr char kSheet[] = R"(<d>
  <options events="true" items="true"/>
  <group title="General">
    <property name="fill_color" title="Fill" value="#FF00FF00" editor="color" linkable="true"
              field_name="fill_color" dimension="13" link_guid="{c-1}">
      <link self_id="10" external_id="907" link_type="1" direction="0" dimension="13"
            subname="fill_color" params="13;10;0;0;#FF00FF00;0=0"/>
    </property>
  </group>
  <events>
    <event event_category="1" event_id="1" title="Pressing the Mouse">
      <event event_category="2" event_id="1" action="1" title="Pass Value#1">
        <parameter event_category="3" event_id="1" action="20" title="Message Log"
                   value="true" editor="bool"/>
        <parameter event_category="3" event_id="1" action="6" title="Layer" value="3"
                   editor="layer"/>
      </event>
      <event event_category="2" event_id="1" action="3" title="Open Screen#2"/>
      <event event_category="2" event_id="1" action="9" title="Show Message#4"/>
      <event event_category="4" event_id="1" action="28" title="Right Button" value="false"
             editor="bool"/>
    </event>
    <event event_category="1" event_id="8" title="Timeout"/>
    <event event_category="1" event_id="9" title="Change Position"/>
  </events>
  <items items_title="Curves" items_category="1">
    <item item_title="Curve 1" item_category="2">
      <property title="Title" name="title" category="4" value="Flow" editor="text"/>
      <property title="Colour" name="line_color" category="4" value="#FF0000FF" editor="color"/>
    </item>
    <item item_title="Curve 2" item_category="2">
      <property title="Title" name="title" category="4" value="Level" editor="text"/>
      <property title="Colour" name="line_color" category="4" value="#FFFF0000" editor="color"/>
    </item>
  </items>
</d>)";

// Turns a menu into comparable text: a separator becomes "-" and a disabled entry gets a trailing
// "*", as in "Move Up*". A submenu appears just by the text of its entry, so its content needs a
// second call with that submenu.
QStringList entriesOf(const QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-")
                                          : action->text() + (action->isEnabled() ? "" : "*"));
    return entries;
}

// The menu the view popped up last; its submenus are its children.
QMenu* lastMenu(QWidget* view)
{
    // The search stays at direct children because a deep one would also find submenus such as
    // "Add", and last() could then return one of those instead of the popup.
    const QList<QMenu*> menus = view->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    return menus.isEmpty() ? nullptr : menus.last();
}

// Deletes the popups at once, so a menu or action pointer taken from the view earlier must not be
// used after this call. findChildren returns a list of its own, which deleting the children does
// not disturb.
void dropMenus(QWidget* view)
{
    qDeleteAll(view->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
}

// Searches depth first in menu order and returns the first exact match, so "Pass Value" is found
// inside the "Add" submenu without naming the way there. The text is the action's own, without the
// "*" of entriesOf(), and disabled entries are found too.
QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction* inner = entry(action->menu(), text))
                return inner;
    }
    return nullptr;
}

} // namespace

// Every test starts with a fresh core and sheet from init(), loads kSheet with show(tab), where 0
// is the properties tab, 1 the items and 2 the events, and works through the views' menus with
// menuAt() and choose(). It then compares the model rows with what m_Handler has recorded. As the
// class is declared in a source file, its Q_OBJECT needs the .moc include at the end.
class EventsItemsViewsTest : public QObject
{
    Q_OBJECT

private:
    zm_ide_test::SettingsStore m_Store;
    // The sheet gets a raw pointer to this core, so the core is declared before it and released
    // after it.
    std::unique_ptr<ZMCore> m_pCore;
    std::unique_ptr<ZMElementPropertiesWidget> m_pSheet;
    // Members are destroyed in reverse order, so the handler would go before a sheet that still
    // points to it. cleanup() prevents that by destroying the sheet after each test.
    RecordingHandler m_Handler;

    ZMElementEventsTreeView* events() const { return m_pSheet->EventsView(); }
    ZMElementItemsTreeView* items() const { return m_pSheet->ItemsView(); }
    // Loads the sheet anew and leaves the handler empty, so a test sees just the updates that its
    // own steps cause. It may be called twice in a test to act as the selection of another
    // element.
    void show(int tab)
    {
        m_pSheet->SetProperties(description(kSheet));
        m_pSheet->SetIHandler(&m_Handler);
        // Runs the event loop for a while, so that work the sheet has queued while loading is done
        // before the tab changes and the records are emptied.
        QTest::qWait(150);
        m_pSheet->Tabs()->setCurrentIndex(tab);
        // Assigning keeps the object at its address, so the pointer given to the sheet above stays
        // valid. This comes last, otherwise updates sent during loading would be taken for those
        // of the test.
        m_Handler = RecordingHandler();
    }
    // Opens the context menu as a click in the middle of the row would. A path that leads to no
    // row gives a point two pixels above the lower edge of the viewport, which is empty space as
    // long as the rows do not fill the view. Older popups are deleted first, so the result is the
    // menu of this call, or null if none came up. It lives until the next dropMenus().
    QMenu* menuAt(ZMElementRowsTreeView* view, const QStringList& path)
    {
        dropMenus(view);
        const QModelIndex at = zm_ide_test::shownRowAt(view, path);
        view->OnCustomContextMenu(at.isValid() ? view->visualRect(at).center()
                                               : QPoint(5, view->viewport()->height() - 2));
        return lastMenu(view);
    }
    // Opens the menu of a row, triggers one entry and waits for the effects. A failing QVERIFY in
    // here leaves just this helper: the test is marked as failed, but its next lines still run.
    void choose(ZMElementRowsTreeView* view, const QStringList& path, const QString& text)
    {
        QMenu* menu = menuAt(view, path);
        QVERIFY(menu);
        QAction* action = entry(menu, text);
        QVERIFY2(action, qPrintable(text));
        action->trigger();
        // The menu is deleted after the wait, so that anything the action has queued runs while
        // the menu still exists.
        QTest::qWait(150);
        dropMenus(view);
    }
    // Looks the row up at each call, so no pointer is kept across a reload of the sheet, which can
    // replace the rows.
    ZMElementEventsModelItem* pressEvent() const { return m_pSheet->EventsRows().at(0).data(); }
    // Lists the stored titles, which carry the number of an action, as in "Pass Value#1". The
    // paths given to choose() and menuAt() use the shown text without it, "Pass Value".
    QStringList titles(ZMElementEventsModelItem* row) const
    {
        QStringList list;
        for (const auto& child : row->Children())
            list << QString::fromStdString(child->GetTitle());
        return list;
    }

private slots:
    void init()
    {
        // Emptied before the sheet is built, so that settings kept by one test, such as expanded
        // nodes, cannot change the next.
        m_Store.clear();
        m_pCore = std::make_unique<ZMCore>();
        m_pSheet = std::make_unique<ZMElementPropertiesWidget>();
        m_pSheet->SetCore(m_pCore.get());
        m_pSheet->resize(500, 700);
        m_pSheet->show();
        // menuAt() works with row positions on screen, which need a window that is shown and laid
        // out. If this check fails, Qt Test skips the test function.
        QVERIFY(QTest::qWaitForWindowExposed(m_pSheet.get()));
    }
    void cleanup()
    {
        // The sheet goes first because it still holds a pointer to the core.
        m_pSheet.reset();
        m_pCore.reset();
    }

    // The "added" column holds the content of the "Add" submenu and stays empty for rows that do
    // not offer it. The three entries of tail end every menu here, so they are written once.
    void eachRowsMenuOffersWhatItAllows_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("added");
        const QStringList tail{"-", "Collapse all", "Expand all"};
        QTest::newRow("an event") << QStringList{"Pressing the Mouse"}
                                  << (QStringList{"Add", "-", "Expand"} + tail)
                                  << QStringList{"Pass Value",   "Call Program",    "Open Screen",
                                                 "Close Screen", "Screen Layer",    "Show Message",
                                                 "Change User",  "Change Password", "Exit Program",
                                                 "Sound On",     "Sound Off",       "Change Name"};
        // This event has no children, so the "Expand" entry and its separator are missing, unlike
        // in the row above.
        QTest::newRow("a timeout") << QStringList{"Timeout"} << (QStringList{"Add"} + tail)
                                   << QStringList{"Pass Value", "Call Program", "Counter"};
        QTest::newRow("a change of position")
            << QStringList{"Change Position"} << (QStringList{"Add"} + tail)
            << QStringList{"Pass Value"};
        // The first action cannot move up, and it has parameters, so it offers "Expand" as well.
        QTest::newRow("the first action")
            << QStringList{"Pressing the Mouse", "Pass Value"}
            << (QStringList{"Delete", "Move Up*", "Move Down", "-", "Expand"} + tail)
            << QStringList();
        QTest::newRow("an action between")
            << QStringList{"Pressing the Mouse", "Open Screen"}
            << (QStringList{"Delete", "Move Up", "Move Down"} + tail) << QStringList();
        // "Right Button" comes after this action in the sheet but is a parameter of the event, so
        // this still counts as the last action and cannot move down.
        QTest::newRow("the last action")
            << QStringList{"Pressing the Mouse", "Show Message"}
            << (QStringList{"Delete", "Move Up", "Move Down*"} + tail) << QStringList();
        QTest::newRow("a parameter")
            << QStringList{"Pressing the Mouse", "Pass Value", "Layer"} << tail << QStringList();
        QTest::newRow("the event's own parameter")
            << QStringList{"Pressing the Mouse", "Right Button"} << tail << QStringList();
        // No title matches this path, so menuAt() clicks into the empty space below the rows.
        QTest::newRow("no row") << QStringList{"nowhere"} << tail << QStringList();
    }
    void eachRowsMenuOffersWhatItAllows()
    {
        QFETCH(QStringList, path);
        show(2);
        QMenu* menu = menuAt(events(), path);
        QVERIFY(menu);
        QTEST(entriesOf(menu), "entries");
        QFETCH(QStringList, added);
        // Where adding is offered, "Add" is the first entry, and its submenu is compared in order.
        if (!added.isEmpty())
            QCOMPARE(entriesOf(menu->actions().first()->menu()), added);
    }

    // New actions take the first free number of their event, their parameters and, unless the
    // event is a timeout, the event's "Right Button" row stays last; the element is told before
    // the change (saved) and after it (one adding step).
    void anAddedActionComesWithItsParametersAndOneUndoStep()
    {
        show(2);
        choose(events(), {"Pressing the Mouse"}, "Pass Value");
        // Numbers 1, 2 and 4 are taken, so the new action becomes #3. Its place follows the order
        // of adding, not the number: after #4 and before "Right Button".
        QCOMPARE(titles(pressEvent()),
                 QStringList({"Pass Value#1", "Open Screen#2", "Show Message#4", "Pass Value#3",
                              "Right Button"}));
        ZMElementEventsModelItem* added = pressEvent()->Get(3);
        QCOMPARE(titles(added), QStringList({"Pass Type", "Value", "Connection", "Message Log"}));
        QVERIFY(added->Get(2)->IsLinkable());
        QCOMPARE(added->Get(2)->GetSubName(),
                 QStringLiteral("Pressing the Mouse | Pass Value#3 | Connection"));
        QCOMPARE(added->Get(2)->GetEditor(), std::string("text"));
        // This is the code of the "Pass Type" parameter, not that of the action above it.
        QCOMPARE(int(added->Get(0)->GetEventAction()), 16);
        // The verbs are in the sorted form that the handler records. The first update belongs to
        // the saving before the change, the last one to the adding.
        QCOMPARE(m_Handler.verbs.first(), QStringLiteral("not_use_undo_redo,save_undo_redo"));
        QCOMPARE(m_Handler.verbs.last(),
                 QStringLiteral("adding_events_undo_redo,restore_undo_redo"));
        // One action brings four parameter rows with it, yet undoing must take a single step, so
        // the adding verb may appear just once.
        QCOMPARE(m_Handler.verbs.count("adding_events_undo_redo,restore_undo_redo"), 1);
        // The new action and its event are open in the view.
        QTRY_VERIFY(events()->isExpanded(
            zm_ide_test::shownRowAt(events(), {"Pressing the Mouse", "Pass Value"})));

        choose(events(), {"Timeout"}, "Counter");
        ZMElementEventsModelItem* timeout = m_pSheet->EventsRows().at(1).data();
        // Numbers are counted for each event separately, so this one starts at 1 although the
        // mouse event has a #1 too. A timeout gets no "Right Button" row.
        QCOMPARE(titles(timeout), QStringList{"Counter#1"});
        QCOMPARE(titles(timeout->Get(0)),
                 QStringList({"Minimum", "Maximum", "Start with", "Connection"}));
        choose(events(), {"Change Position"}, "Pass Value");
        ZMElementEventsModelItem* position = m_pSheet->EventsRows().at(2).data();
        // The event was empty, so its first action also brings the "Right Button" row.
        QCOMPARE(titles(position), QStringList({"Pass Value#1", "Right Button"}));
        // Here the code is read from the action itself. It is 31, while the "Pass Value" of the
        // mouse event has action 1 in kSheet: the same title stands for different actions
        // depending on the event.
        QCOMPARE(int(position->Get(0)->GetEventAction()), 31);
        QCOMPARE(titles(position->Get(0)), QStringList{"Connection"});

        // A message's parameters are named apart from every parameter of the event.
        choose(events(), {"Pressing the Mouse"}, "Show Message");
        // The event now holds #1, #2, #4 and #3, so the new action is at index 4 and, with 1 to 4
        // taken, gets number 5.
        ZMElementEventsModelItem* message = pressEvent()->Get(4);
        QCOMPARE(message->GetTitle(), std::string("Show Message#5"));
        QCOMPARE(message->Get(0)->GetSubName(),
                 QStringLiteral("Pressing the Mouse | Show Message#5 | Message (5)"));
        QCOMPARE(message->Get(1)->GetValue(), std::string("normal"));
    }

    void actionsAreMovedAndDeletedFromTheirMenu()
    {
        show(2);
        choose(events(), {"Pressing the Mouse", "Open Screen"}, "Move Up");
        // Moving changes the order but not the numbers, so #2 now stands before #1.
        QCOMPARE(titles(pressEvent()),
                 QStringList({"Open Screen#2", "Pass Value#1", "Show Message#4", "Right Button"}));
        // A move ends with the restoring verb alone, without one for adding or deleting.
        QCOMPARE(m_Handler.verbs.last(), QStringLiteral("restore_undo_redo"));
        for (const char* action : {"Open Screen", "Pass Value", "Show Message"})
            choose(events(), {"Pressing the Mouse", action}, "Delete");
        // The last action takes the event's own parameter with it.
        QVERIFY(!pressEvent()->HasChildren());
        QCOMPARE(m_Handler.verbs.last(),
                 QStringLiteral("deleting_events_undo_redo,restore_undo_redo"));
        const QModelIndex press = zm_ide_test::shownRowAt(events(), {"Pressing the Mouse"});
        // An event without actions is drawn grey, so the colour has to follow when the last one is
        // deleted.
        QCOMPARE(press.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    }

    // "Add" copies the first item as the last number; "Delete" is offered while the list holds
    // more than one item and renumbers the rest.
    void itemsAreAddedDeletedAndRenumberedFromTheirMenu()
    {
        show(1);
        // The pointer is used for the whole test: adding and deleting change the children of this
        // row and do not replace the row.
        ZMElementItemsModelItem* list = m_pSheet->ItemsRows().at(0).data();
        QCOMPARE(entriesOf(menuAt(items(), {"Curves"})),
                 QStringList({"Add", "-", "-", "Expand", "-", "Collapse all", "Expand all"}));
        choose(items(), {"Curves"}, "Add");
        QCOMPARE(list->ChildrenCount(), 3);
        QCOMPARE(list->Get(2)->GetTitle(), std::string("Curve 3"));
        // The copy takes over the rows of the first item but not its text: "Flow" is left out and
        // the title starts empty.
        QCOMPARE(list->Get(2)->Get(0)->GetValue(), std::string());
        // The name used for links is built from the new item's title, so it must say "Curve 3" and
        // not the "Curve 1" it was copied from.
        QCOMPARE(list->Get(2)->Get(1)->GetSubName(), QStringLiteral("Curve 3 | Colour"));
        QCOMPARE(m_Handler.verbs.last(),
                 QStringLiteral("adding_items_undo_redo,restore_undo_redo"));
        QTRY_VERIFY(items()->isExpanded(zm_ide_test::shownRowAt(items(), {"Curves", "Curve 3"})));

        choose(items(), {"Curves", "Curve 1"}, "Delete");
        QCOMPARE(list->ChildrenCount(), 2);
        QCOMPARE(list->Get(0)->GetTitle(), std::string("Curve 1"));
        // "Level" belonged to "Curve 2", so this shows that the right item was deleted and the
        // next one moved up to take its number. In the same way the added "Curve 3" becomes "Curve
        // 2" below.
        QCOMPARE(list->Get(0)->Get(0)->GetValue(), std::string("Level"));
        QCOMPARE(list->Get(1)->GetTitle(), std::string("Curve 2"));
        QCOMPARE(m_Handler.verbs.last(),
                 QStringLiteral("deleting_items_undo_redo,restore_undo_redo"));
        // Goes from two items to one. The entry is then still listed but disabled, hence the "*"
        // in the next check.
        choose(items(), {"Curves", "Curve 1"}, "Delete");
        QCOMPARE(entriesOf(menuAt(items(), {"Curves", "Curve 1"})).first(),
                 QStringLiteral("Delete*"));
    }

    void theModelsShowTitlesValuesAndWhatMayBeEdited()
    {
        show(2);
        ZMElementEventsModel* model = m_pSheet->EventsModel();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Property"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
        QVERIFY(!model->headerData(2, Qt::Horizontal).isValid());
        const QModelIndex press = model->index(0, 0);
        // The event reports children while it has no rows yet. Both checks must come before the
        // nested row is looked up below, because reaching it makes the rows.
        QVERIFY(model->hasChildren(press));
        QCOMPARE(model->rowCount(press), 0); // made when first expanded
        QVERIFY(!(model->flags(press.sibling(0, 1)) & Qt::ItemIsEditable));
        // "Timeout" has no actions and is grey from the start.
        QCOMPARE(model->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
        const QModelIndex log =
            zm_ide_test::shownRowAt(events(), {"Pressing the Mouse", "Pass Value", "Message Log"});
        const QModelIndex value = log.sibling(log.row(), 1);
        QCOMPARE(value.data().toString(), QStringLiteral("Yes"));
        QVERIFY(model->flags(value) & Qt::ItemIsEditable);
        QSignalSpy stored(model, &ZMElementEventsModel::onValuesChanged);
        // A flag is stored even unchanged; another text only when it changes.
        QVERIFY(model->setData(value, QStringLiteral("Yes"), Qt::EditRole));
        // A flag accepts any text: what is not taken as yes is stored as "false".
        QVERIFY(model->setData(value, QStringLiteral("maybe"), Qt::EditRole));
        QCOMPARE(model->GetRow(log)->GetValue(), std::string("false"));
        const QModelIndex layer =
            zm_ide_test::shownRowAt(events(), {"Pressing the Mouse", "Pass Value", "Layer"});
        // The layer already holds "3", so the model refuses the edit and sends no signal. That
        // leaves the two flag edits in the count below.
        QVERIFY(!model->setData(layer.sibling(layer.row(), 1), QStringLiteral("3"), Qt::EditRole));
        QCOMPARE(stored.count(), 2);
        // An edit of a value passes no set of verbs, unlike adding, moving and deleting.
        QCOMPARE(m_Handler.verbs.last(), QStringLiteral("<none>"));

        ZMElementItemsModel* itemsModel = m_pSheet->ItemsModel();
        const QModelIndex curves = itemsModel->index(0, 0);
        QVERIFY(!(itemsModel->flags(curves.sibling(0, 1)) & Qt::ItemIsEditable));
        const QModelIndex title = zm_ide_test::shownRowAt(items(), {"Curves", "Curve 1", "Title"});
        QVERIFY(itemsModel->flags(title.sibling(title.row(), 1)) & Qt::ItemIsEditable);
        itemsModel->GetRow(title)->SetHidden(true);
        // The index stays usable after its row is hidden, but the model returns no data for it.
        QVERIFY(!title.data().isValid());
    }

    // The two delegates share their words except for "chart_curve_type", which the items delegate
    // alone translates; the events delegate shows the plain code. Unexpected values are covered
    // too: "x" as playback reads "Once" but "2" reads "Error", curve 7 falls back to "Line", and
    // just the lower-case "none" means no sound.
    void theDelegatesDrawTheWordsOfCodedValues_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("items");
        QTest::newRow("layer") << "layer"
                               << "3"
                               << "Layer 3"
                               << "Layer 3";
        QTest::newRow("no layer") << "layer"
                                  << "0"
                                  << "Not selected"
                                  << "Not selected";
        QTest::newRow("layer action") << "layer_action"
                                      << "1"
                                      << "Show"
                                      << "Show";
        QTest::newRow("other action") << "layer_action"
                                      << "7"
                                      << "Switch"
                                      << "Switch";
        QTest::newRow("playback") << "sound_loop"
                                  << "x"
                                  << "Once"
                                  << "Once";
        QTest::newRow("bad playback") << "sound_loop"
                                      << "2"
                                      << "Error"
                                      << "Error";
        QTest::newRow("no sound") << "sound_file"
                                  << "none"
                                  << "No"
                                  << "No";
        QTest::newRow("a sound called None") << "sound_file"
                                             << "None"
                                             << "None"
                                             << "None";
        QTest::newRow("pass type") << "pass_type"
                                   << "1"
                                   << "Enter and Transfer"
                                   << "Enter and Transfer";
        QTest::newRow("spline") << "chart_curve_type"
                                << "1"
                                << "1"
                                << "Spline";
        QTest::newRow("unknown curve") << "chart_curve_type"
                                       << "7"
                                       << "7"
                                       << "Line";
    }
    void theDelegatesDrawTheWordsOfCodedValues()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        // No view or model is needed, as the words depend on the kind and the value alone.
        ZMElementEventsDelegate events;
        ZMElementItemsDelegate items;
        QTEST(events.DisplayText(kind.toStdString(), value.toStdString()), "events");
        QTEST(items.DisplayText(kind.toStdString(), value.toStdString()), "items");
    }

    // An action node is remembered by its kind: every "Pass Value" opens for the next element.
    void theEventsTabOpensTheRememberedNodes()
    {
        show(2);
        const QModelIndex pass =
            zm_ide_test::shownRowAt(events(), {"Pressing the Mouse", "Pass Value"});
        events()->expand(pass);
        // The set holds the title without its number, which is why one entry stands for each "Pass
        // Value" of any event.
        QVERIFY(m_pSheet->EventsExpanded().contains(QStringLiteral("Pass Value")));
        QVERIFY(m_pSheet->EventsExpanded().contains(QStringLiteral("Pressing the Mouse")));
        // Loading the sheet again is what tests the memory: the action can be open afterwards just
        // because its title was remembered.
        show(2);
        QVERIFY(events()->isExpanded(
            zm_ide_test::shownRowAt(events(), {"Pressing the Mouse", "Pass Value"})));
        QVERIFY(!events()->isExpanded(
            zm_ide_test::shownRowAt(events(), {"Pressing the Mouse", "Open Screen"})));
        events()->collapse(zm_ide_test::shownRowAt(events(), {"Pressing the Mouse"}));
        // Collapsing has to take the title out again, or the node would reopen with the next
        // element.
        QVERIFY(!m_pSheet->EventsExpanded().contains(QStringLiteral("Pressing the Mouse")));
    }

    void configureConnectionInThePropertiesMenuOpensTheConverterDialog()
    {
        QStringList opened;
        // The dialog function is static and shared by all sheets. This one stands in for the real
        // dialog: it notes what it was given, returns changed parameters and reports acceptance
        // with true.
        ZMElementPropertiesWidget::SetConverterDialog(
            [&opened](QWidget*, const QString& title, const QString& params, QString& result) {
                opened << title + QLatin1Char('|') + params;
                result = QStringLiteral("13;10;1;0;#FF00FF00;0=0");
                return true;
            });
        show(0);
        ZMElementPropertiesTreeView* view = m_pSheet->PropertiesView();
        view->setCurrentIndex(zm_ide_test::shownRowAt(view, {"General", "Fill"}));
        choose(view, {"General", "Fill"}, "Configure Connection");
        // The function refers to the local list "opened", so it has to be removed before the test
        // ends.
        ZMElementPropertiesWidget::SetConverterDialog(nullptr);
        QCOMPARE(opened, QStringList{"Fill|13;10;0;0;#FF00FF00;0=0"});
        // The command carries the link's guid, the old parameters and the new ones, in that order,
        // so the change can be applied and undone.
        QCOMPARE(m_Handler.commands,
                 QStringList{QStringLiteral("config_link_undo_redo|") +
                             JoinLinkVerbArguments(
                                 {"{c-1}", "13;10;0;0;#FF00FF00;0=0", "13;10;1;0;#FF00FF00;0=0"})});
    }
};

// Widgets need a QApplication, so it is created first. The test object may follow directly,
// because its widgets are not built before init(). The return value is zero when all tests pass.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    EventsItemsViewsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_element_properties_events_items_views.moc"
