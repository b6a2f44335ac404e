// The property sheet over hand-made descriptions: which rows the nodes become and in what order,
// the caption, the deferred showing of the extra tabs, and emptying the sheet.

#include "zm_ide/widgets/zm_element_properties_widget.h"

#include "core/base/izm_properties_handler.h"
#include "core/base/zm_core.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/property_editors/zm_color_editor_control.h"
#include "zm_ide/property_editors/zm_color_palette.h"
#include "zm_ide/property_editors/zm_enumerated_editor_controls.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_properties_treeview.h"
#include "zm_ide/widgets/zm_projects_tree_model_pixmap_factory.h"
#include "tests/zm_ide/zm_ide_test_support.h"

#include <QCursor>
#include <QLineEdit>

#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QHeaderView>
#include <QtTest>

#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace {

// The result is a copy of the tree below the d root, so it outlives the local tree. Both malformed
// text and a missing d throw here, before the sheet is touched.
boost::property_tree::ptree description(const char* xml)
{
    std::istringstream stream(xml);
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(stream, tree);
    return tree.get_child("d");
}

// "title" of each top-level row, and "title/child" below it.
QStringList rowTitles(const ZMElementPropertiesWidget& sheet)
{
    QStringList titles;
    // Two levels only: a parameter below a property is left out, which is why Delay under Running
    // is checked on its own in the first case.
    for (const auto& row : sheet.Rows()) {
        titles << QString::fromStdString(row->GetTitle());
        for (const auto& child : row->Children())
            titles << QString::fromStdString(row->GetTitle() + "/" + child->GetTitle());
    }
    return titles;
}

// Mixes what the sheet has to sort: a group with properties, a parameter under one of them, a note
// node, properties outside a group, one of them marked root, and a group without properties. Late
// stands before Plain on purpose, so that the order of the rows shows whether the root mark
// counted.
constexpr char kDescription[] = R"(<d>
  <options events="false" items="true" items_caption="Points"/>
  <caption title="Pump"/>
  <group title="General">
    <property name="comment" title="Comment" value="main pump" editor="text"/>
    <property name="running" title="Running" value="true" editor="bool">
      <parameter name="p1" title="Delay" value="5" editor_options="min=0"/>
    </property>
    <note title="ignored"/>
  </group>
  <property name="id" title="Id" value="7"/>
  <property name="late" title="Late" value="1" root="true"/>
  <property name="plain" title="Plain" value="2">
    <parameter name="skipped" title="Skipped" value="3"/>
  </property>
  <group title="Limits"/>
</d>)";

// Records what the sheet commits.
class RecordingHandler : public IZMPropertiesHandler
{
public:
    void ShowProperties(QFlags<GetPropertiesFlag>) override {}
    void ResetProperties() override {}
    void UpdateProperties(QVariant, QVariant) override {}
    // Commits from the sheet end here. The counter lets a case prove that one edit makes exactly
    // one commit, and the tree is copied so that it can be examined after the call.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override
    {
        ++commits;
        committed = tree;
        verbs = value;
    }
    void UndoUpdateProperties(boost::property_tree::ptree&, QVariant) override {}
    QFlags<GetPropertiesFlag> PropertiesFlags() override { return {}; }
    void SetPropertiesFlags(QFlags<GetPropertiesFlag>) override {}

    int commits = 0;
    boost::property_tree::ptree committed;
    // Stays invalid as long as commits pass no verbs; otherwise it carries a QSet of QString.
    QVariant verbs;
};

// The value of the row named name in the first group.
std::string valueOf(const ZMElementPropertiesWidget& sheet, const char* name)
{
    // Needs at least one top-level row, since first() may not be called on an empty list.
    for (const auto& row : sheet.Rows().first()->Children()) {
        if (row->GetName() == name)
            return row->GetValue();
    }
    // No description in these tests uses this text as a value, so a misspelt or missing name fails
    // the comparison visibly.
    return "?";
}

// The order of the rows matters: the data table of the edit test addresses them by position, from
// 0 for min_value to 10 for visible, and the test counts eleven properties in the committed tree.
// A row added here changes both.
constexpr char kRanges[] = R"(<d><group title="General">
    <property name="min_value" title="Min" value="0" editor="int"/>
    <property name="max_value" title="Max" value="100" editor="int"/>
    <property name="current_value" title="Current" value="50" editor="int"/>
    <property name="values_min" title="Values min" value="0" editor="int"/>
    <property name="values_max" title="Values max" value="10" editor="int"/>
    <property name="fill_color_for_everyone" title="Fill" value="#000000" editor="color"/>
    <property name="fill_color_release" title="Release" value="#000000" editor="color"/>
    <property name="fill_color_press" title="Press" value="#000000" editor="color"/>
    <property name="fill_color_hover" title="Hover" value="#000000" editor="color"/>
    <property name="fill_color_disable" title="Disable" value="#000000" editor="color"/>
    <property name="visible" title="Visible" value="false" editor="bool"/>
  </group></d>)";

// The value cell of the row named name in the first group, its rows fetched.
QModelIndex valueCell(ZMElementPropertiesWidget& sheet, const char* name)
{
    // Works through the model and not through Rows(), because the view needs an index to click on
    // or to open an editor at.
    ZMElementPropertiesModel* model = sheet.PropertiesModel();
    const QModelIndex group = model->index(0, 0);
    // Rows below a group are fetched on demand. Without this the loop could run over an empty
    // group; the check skips the fetch when the view has already made it.
    if (model->canFetchMore(group))
        model->fetchMore(group);
    for (int row = 0; row < model->rowCount(group); ++row) {
        // The row is looked up through column 0, but the index handed back is that of column 1,
        // where the value is shown and edited.
        if (model->Row(model->index(row, 0, group))->GetName() == name)
            return model->index(row, 1, group);
    }
    // An unknown name gives an invalid index, which no editor can be opened at.
    return QModelIndex();
}

// One row for each kind of editor the cases open. The caption row is governed by visible, which
// starts as false, so caption starts disabled; it must stay at position 4, where the click test
// looks for it.
constexpr char kEdits[] = R"(<d><group title="General">
    <property name="visible" title="Visible" value="false" editor="bool"/>
    <property name="size" title="Size" value="10" editor="int"/>
    <property name="colour" title="Colour" value="#80112233" editor="color"/>
    <property name="units" title="Units" value="0" editor="time_units"/>
    <property name="caption" title="Caption" value="x" editor="text"
              editor_options="disable_if_false:visible"/>
  </group></d>)";

} // namespace

// Each case builds its own sheet and hands it a core, then a description, then a handler. Cases
// about rows and tabs use the core itself as the handler, while cases about commits use a
// RecordingHandler, so that what arrives can be counted. What the user would do is played through
// the model, the view or the editor widgets.
class ElementPropertiesWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    // The sheet keeps the titles of the groups opened in the program settings when it goes:
    // every case starts from the built-in list.
    void init() { QSettings(QStringLiteral("Virelo"), QStringLiteral("zm_ide")).clear(); }

    void descriptionBecomesRowsInTheirOrder()
    {
        ZMElementPropertiesWidget sheet;
        ZMCore core;
        sheet.SetCore(&core);
        sheet.SetProperties(description(kDescription));
        sheet.SetIHandler(&core);
        // Groups come first, then Plain, and Late last because of its root mark. Limits gets a row
        // although it is empty. Id and the note give none, and the parameter of Plain is dropped,
        // or else Plain/Skipped would be in the list.
        QCOMPARE(rowTitles(sheet), QStringList({"General", "General/Comment", "General/Running",
                                                "Limits", "Plain", "Late"}));
        QCOMPARE(sheet.CaptionText(), QString("Pump"));
        const auto& running = sheet.Rows().first()->Children().at(1);
        QCOMPARE(running->ChildrenCount(), 1);
        QCOMPARE(QString::fromStdString(running->Get(0)->GetTitle()), QString("Delay"));
        // Running has one child, so index 1 is past the end and has to give null, not an error.
        QVERIFY(!running->Get(1));
        QCOMPARE(sheet.Rows().last()->GetDimension(), 6);

        // The model shows booleans as Yes and No, values as they are.
        ZMElementPropertiesModel* model = sheet.PropertiesModel();
        const QModelIndex general = model->index(0, 0);
        // The group's rows must be fetched before the indexes below it are used.
        model->fetchMore(general);
        QCOMPARE(model->index(1, 1, general).data().toString(), QString("Yes"));
        QCOMPARE(model->index(0, 1, general).data().toString(), QString("main pump"));
        // The value cell of a group is not editable, while that of a property in it is. Both are
        // row 0, column 1, and differ only in the parent index.
        QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(model->flags(model->index(0, 1, general)) & Qt::ItemIsEditable);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Value"));
    }

    void extraTabsFollowTheOptionsALittleLater()
    {
        ZMElementPropertiesWidget sheet;
        ZMCore core;
        sheet.SetCore(&core);
        // isVisible() is true only when the parents are shown as well, so the check of the tab bar
        // needs the sheet on screen.
        sheet.show();
        sheet.SetProperties(description(kDescription));
        sheet.SetIHandler(&core);
        QTabWidget* tabs = sheet.Tabs();
        // Straight after the call the tab still has its built-in caption. The one from
        // items_caption arrives only once events have run, so the next line waits for it.
        QCOMPARE(tabs->tabText(1), QString("Items"));
        QTRY_COMPARE(tabs->tabText(1), QString("Points"));
        QVERIFY(tabs->isTabVisible(1));
        // The description says events="false", so this tab stays hidden even after the waiting is
        // over.
        QVERIFY(!tabs->isTabVisible(2));
        QVERIFY(tabs->tabBar()->isVisible());

        // Unlike the showing of the tabs, emptying works at once: the checks below run with no
        // events in between.
        sheet.Reset();
        QVERIFY(sheet.Rows().isEmpty());
        QVERIFY(!sheet.Handler());
        QVERIFY(!tabs->isTabVisible(1));
        // With neither extra tab left, the tab bar itself goes too.
        QVERIFY(!tabs->tabBar()->isVisible());
        QCOMPARE(sheet.PropertiesModel()->rowCount(), 0);
    }

    void linkedAndLinkablePropertiesCarryTheirMarks()
    {
        ZMElementPropertiesWidget sheet;
        ZMCore core;
        sheet.SetCore(&core);
        // Three rows for three states: linked, linkable but not linked, and not linkable at all.
        sheet.SetProperties(description(R"(<d>
          <group title="Values">
            <property name="value" title="Value" linkable="true" link_guid="{guid-1}">
              <link self_id="7" external_id="9" subname="value"/>
            </property>
            <property name="spare" title="Spare" linkable="true"/>
            <property name="text" title="Text"/>
          </group>
        </d>)"));
        sheet.SetIHandler(&core);
        const auto& rows = sheet.Rows().first()->Children();
        QVERIFY(rows.at(0)->IsLinks());
        QCOMPARE(rows.at(0)->GetLinkGUID(), QString("{guid-1}"));
        QVERIFY(!rows.at(1)->IsLinks());
        // The spare row has no link_guid in its description, so it must not end up with that of
        // its neighbour.
        QVERIFY(rows.at(0)->GetLinkGUID() != rows.at(1)->GetLinkGUID());
        ZMElementPropertiesModel* model = sheet.PropertiesModel();
        const QModelIndex group = model->index(0, 0);
        model->fetchMore(group);
        const QPixmap linked = model->index(0, 0, group).data(Qt::DecorationRole).value<QPixmap>();
        const QPixmap linkable =
            model->index(1, 0, group).data(Qt::DecorationRole).value<QPixmap>();
        QVERIFY(!linked.isNull());
        QVERIFY(!linkable.isNull());
        // QPixmap has no comparison of its pixels, so the two marks are compared as images.
        QVERIFY(linked.toImage() != linkable.toImage());
        // A row that cannot be linked returns no decoration at all, not an empty pixmap.
        QVERIFY(!model->index(2, 0, group).data(Qt::DecorationRole).isValid());
    }

    void groupsTheUserOpenedStayOpenForTheNextElement()
    {
        ZMElementPropertiesWidget sheet;
        ZMCore core;
        sheet.SetCore(&core);
        const char* xml = R"(<d><caption title="A"/>
            <group title="General"><property name="a" title="A" value="1"/></group>
            <group title="Limits"><property name="b" title="B" value="2"/></group></d>)";
        sheet.SetProperties(description(xml));
        sheet.SetIHandler(&core);
        QTreeView* view = sheet.PropertiesView();
        QAbstractItemModel* model = view->model();
        // With the settings cleared by init(), the built-in list decides: General is open and
        // Limits is closed.
        QVERIFY(view->isExpanded(model->index(0, 0)));
        QVERIFY(!view->isExpanded(model->index(1, 0)));
        // Both states are turned round, so the later checks cannot pass on the built-in list
        // alone.
        view->expand(model->index(1, 0));
        view->collapse(model->index(0, 0));
        QCOMPARE(sheet.PropertiesExpanded(), QStringList{"Limits"});
        // Setting the description again stands for choosing the next element. The rows are built
        // anew, so what the user opened has to be carried over by group title, and the indexes are
        // asked for again.
        sheet.SetProperties(description(xml));
        sheet.SetIHandler(&core);
        QVERIFY(!view->isExpanded(model->index(0, 0)));
        QVERIFY(view->isExpanded(model->index(1, 0)));
        // Reopening a group has to bring its rows as well: the count is 1 although this case never
        // calls fetchMore.
        QCOMPARE(model->rowCount(model->index(1, 0)), 1);
    }

    // Every case types one value into the row at that position in kRanges and lists what the
    // watched rows hold afterwards. In the first, a minimum of 120 lies above the maximum of 100
    // and the current value of 50, so both rise to 120.
    void editedValuesMoveTheirCompanionRowsAndAreCommitted_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // expected: min, max, current, values_min, values_max, fill release, visible
        QTest::newRow("min above max")
            << 0 << "120" << QStringList{"120", "120", "120", "0", "10", "#000000", "false"};
        // The maximum drops from 100 to 40, below the current 50, so the current value follows it
        // down to 40. The minimum of 0 still fits and stays.
        QTest::newRow("max below current")
            << 1 << "40" << QStringList{"0", "40", "40", "0", "10", "#000000", "false"};
        // A current value outside the range is not cut back; it widens the range, and the maximum
        // goes from 100 to 150.
        QTest::newRow("current above max")
            << 2 << "150" << QStringList{"0", "150", "150", "0", "10", "#000000", "false"};
        // These two bounds may not be equal. A minimum of 10 meets the maximum of 10, which moves
        // on by one to 11.
        QTest::newRow("values min meets max")
            << 3 << "10" << QStringList{"0", "100", "50", "10", "11", "#000000", "false"};
        // The same rule the other way: a maximum of 0 meets the minimum of 0, which gives way to
        // -1. The row being typed into keeps its value.
        QTest::newRow("values max meets min")
            << 4 << "0" << QStringList{"0", "100", "50", "-1", "0", "#000000", "false"};
        // The colour for everyone must reach the release row; the press, hover and disable rows
        // are not among the values compared.
        QTest::newRow("fill for everyone")
            << 5 << "#ff0000" << QStringList{"0", "100", "50", "0", "10", "#ff0000", "false"};
        // The text typed is the one the model displays for a flag, yet true is what the row
        // stores.
        QTest::newRow("yes is true")
            << 10 << "Yes" << QStringList{"0", "100", "50", "0", "10", "#000000", "true"};
    }

    void editedValuesMoveTheirCompanionRowsAndAreCommitted()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        ZMElementPropertiesWidget sheet;
        ZMCore core;
        RecordingHandler handler;
        sheet.SetCore(&core);
        sheet.SetProperties(description(kRanges));
        sheet.SetIHandler(&handler);
        ZMElementPropertiesModel* model = sheet.PropertiesModel();
        const QModelIndex group = model->index(0, 0);
        if (model->canFetchMore(group))
            model->fetchMore(group);
        // Storing the value, moving the companions and committing all happen inside this call, so
        // the checks that follow need no waiting.
        QVERIFY(model->setData(model->index(row, 1, group), typed, Qt::EditRole));
        QCOMPARE(handler.commits, 1);
        // An ordinary edit passes no verbs.
        QVERIFY(!handler.verbs.isValid());
        // The recording handler never touches the core, so the mark of a change comes from the
        // sheet's side.
        QVERIFY(core.IsModified());
        // Must stay in the order of the expected lists, as the two are compared position by
        // position.
        const char* names[] = {"min_value",  "max_value",          "current_value", "values_min",
                               "values_max", "fill_color_release", "visible"};
        QStringList values;
        for (const char* name : names)
            values << QString::fromStdString(valueOf(sheet, name));
        QCOMPARE(values, expected);
        // The committed tree holds the same values under the group.
        const auto& committedGroup = handler.committed.get_child("group");
        QCOMPARE(committedGroup.get<std::string>("<xmlattr>.title"), std::string("General"));
        int index = 0;
        for (const auto& property : committedGroup) {
            // The attributes of the group are a child node of it too, and must not be counted as a
            // property.
            if (property.first != "property")
                continue;
            if (property.second.get<std::string>("<xmlattr>.name") == names[0])
                QCOMPARE(
                    QString::fromStdString(property.second.get<std::string>("<xmlattr>.value")),
                    expected.first());
            ++index;
        }
        // All eleven properties are committed, not just the row typed into and its companions.
        QCOMPARE(index, 11);
        // The same value again is no edit.
        QVERIFY(!model->setData(model->index(row, 1, group), typed, Qt::EditRole));
        // This holds for the flag too: Yes typed again counts as equal to the stored true.
        QCOMPARE(handler.commits, 1);
    }

    // One click on a flag's value flips it; the edit reaches the element once and the rows it
    // governs follow.
    void aClickFlipsAFlagAndItsRulesFollow()
    {
        ZMElementPropertiesWidget sheet;
        ZMCore core;
        RecordingHandler handler;
        sheet.SetCore(&core);
        sheet.resize(500, 400);
        sheet.show();
        // The click is aimed by the cell's rectangle, which needs a window that is really laid
        // out.
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        sheet.SetProperties(description(kEdits));
        sheet.SetIHandler(&handler);
        // The row at position 4 is caption, disabled because visible is still false.
        QVERIFY(sheet.Rows().first()->Children().at(4)->GetDisable());
        ZMElementPropertiesTreeView* view = sheet.PropertiesView();
        const QModelIndex visible = valueCell(sheet, "visible");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(visible).center());
        QTRY_COMPARE(handler.commits, 1);
        QCOMPARE(valueOf(sheet, "visible"), std::string("true"));
        QVERIFY(!handler.verbs.isValid());
        QVERIFY(core.IsModified());
        QVERIFY(!sheet.Rows().first()->Children().at(4)->GetDisable());
        // Leaves time for a late second commit to arrive; the count after it must still be 1.
        QTest::qWait(50);
        QCOMPARE(handler.commits, 1);
        // The click must not leave an editor open over the cell.
        QVERIFY(!view->indexWidget(visible));
    }

    void aDisabledRowOffersNoEditor()
    {
        ZMElementPropertiesWidget sheet;
        ZMCore core;
        RecordingHandler handler;
        sheet.SetCore(&core);
        sheet.show();
        sheet.SetProperties(description(kEdits));
        sheet.SetIHandler(&handler);
        const QModelIndex caption = valueCell(sheet, "caption");
        // The caption row is disabled here because visible is false, so asking for an editor must
        // neither open one nor commit anything.
        sheet.PropertiesView()->edit(caption);
        QVERIFY(!sheet.PropertiesView()->indexWidget(caption));
        QCOMPARE(handler.commits, 0);
    }

    void aNumberIsClampedToTheRangeOfItsKind()
    {
        ZMElementPropertiesWidget sheet;
        ZMCore core;
        RecordingHandler handler;
        sheet.SetCore(&core);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        sheet.SetProperties(description(kEdits));
        sheet.SetIHandler(&handler);
        // A stored value beyond the kind's range is shown and committed at its bound.
        const QModelIndex size = valueCell(sheet, "size");
        // Written to the row directly, past setData, so nothing is limited or committed yet. The
        // single commit counted below therefore belongs to the Return key.
        sheet.PropertiesModel()->Row(size)->SetValue("70000");
        sheet.PropertiesView()->edit(size);
        QWidget* editor = sheet.PropertiesView()->indexWidget(size);
        QVERIFY(editor);
        auto* line = editor->findChild<QLineEdit*>();
        // The key has to reach a line that is already being edited, so the focus is awaited first.
        QTRY_VERIFY(line->hasFocus());
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(handler.commits, 1);
        // 70000 is above the upper bound of the int kind and comes back as 65535, although nothing
        // was typed.
        QCOMPARE(valueOf(sheet, "size"), std::string("65535"));
    }

    void aColourTakenFromThePaletteIsStoredWithItsAlpha()
    {
        ZMElementPropertiesWidget sheet;
        ZMCore core;
        RecordingHandler handler;
        sheet.SetCore(&core);
        sheet.resize(500, 400);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        sheet.SetProperties(description(kEdits));
        sheet.SetIHandler(&handler);
        const QModelIndex colour = valueCell(sheet, "colour");
        sheet.PropertiesView()->edit(colour);
        auto* editor =
            qobject_cast<ZMColorEditorControl*>(sheet.PropertiesView()->indexWidget(colour));
        QVERIFY(editor);
        // The palette may not exist right after the editor opens, so it is waited for before it is
        // used.
        QTRY_VERIFY(editor->GetComboBox()->Palette());
        ZMColorEditorControlPalette* palette = editor->GetComboBox()->Palette();
        // Six digits only, with no alpha among them.
        palette->findChild<QLineEdit*>("lineEdit")->setText("445566");
        QCursor::setPos(palette->mapToGlobal(palette->rect().center()));
        QTest::keyClick(palette, Qt::Key_Return);
        QTRY_COMPARE(handler.commits, 1);
        // The leading 80 is the alpha of the stored #80112233 and survives; only the colour part
        // is replaced by 445566.
        QCOMPARE(valueOf(sheet, "colour"), std::string("#80445566"));
    }

    void aListRowStoresTheIndexOfTheChosenEntry()
    {
        ZMElementPropertiesWidget sheet;
        ZMCore core;
        RecordingHandler handler;
        sheet.SetCore(&core);
        sheet.show();
        sheet.SetProperties(description(kEdits));
        sheet.SetIHandler(&handler);
        const QModelIndex units = valueCell(sheet, "units");
        // The cell shows the stored index as plain text, not the name of the entry.
        QCOMPARE(units.data().toString(), QString("0"));
        sheet.PropertiesView()->edit(units);
        auto* editor =
            qobject_cast<ZMTimeUnitsEditorControl*>(sheet.PropertiesView()->indexWidget(units));
        QVERIFY(editor);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is emitted by hand on the next line.
        editor->GetComboBox()->setCurrentIndex(2);
        emit editor->GetComboBox()->activated(2);
        QTRY_COMPARE(handler.commits, 1);
        QCOMPARE(valueOf(sheet, "units"), std::string("2"));
        // Choosing an entry also ends the editing, though the editor may go a little later.
        QTRY_VERIFY(!sheet.PropertiesView()->indexWidget(units));
    }

    void theCommitFlagsBecomeTheUndoVerbs_data()
    {
        QTest::addColumn<QList<bool>>("flags"); // use undo, save, restore, clear
        QTest::addColumn<QStringList>("verbs"); // empty: no verbs passed at all
        QTest::newRow("ordinary") << QList<bool>{true, false, false, false} << QStringList();
        QTest::newRow("no undo") << QList<bool>{false, false, false, false}
                                 << QStringList{"not_use_undo_redo"};
        QTest::newRow("save") << QList<bool>{true, true, false, false}
                              << QStringList{"save_undo_redo"};
        // Listed alphabetically, because the test sorts the verbs it got before comparing.
        QTest::newRow("restore and clear") << QList<bool>{true, false, true, true}
                                           << QStringList{"clear_undo_redo", "restore_undo_redo"};
    }
    void theCommitFlagsBecomeTheUndoVerbs()
    {
        QFETCH(QList<bool>, flags);
        QFETCH(QStringList, verbs);
        ZMElementPropertiesWidget sheet;
        ZMCore core;
        RecordingHandler handler;
        sheet.SetCore(&core);
        sheet.SetProperties(description(kEdits));
        // Without a handler nothing is committed and nothing marked.
        sheet.CommitProperties(flags[0], flags[1], flags[2], flags[3], false);
        // The core was set before this call, so only the missing handler can have kept the mark
        // away.
        QVERIFY(!core.IsModified());
        sheet.SetIHandler(&handler);
        // The suspend flag means nothing to an element that is no screen.
        sheet.CommitProperties(flags[0], flags[1], flags[2], flags[3], true);
        QCOMPARE(handler.commits, 1);
        QVERIFY(core.IsModified());
        if (verbs.isEmpty()) {
            // No verbs means an invalid QVariant, not an empty set.
            QVERIFY(!handler.verbs.isValid());
        } else {
            // The verbs arrive as a set without a fixed order, so they are sorted to be
            // comparable.
            QStringList got = handler.verbs.value<QSet<QString>>().values();
            got.sort();
            QCOMPARE(got, verbs);
        }
    }

    // Closing a project and opening the next one, as the main window does, keeps the names
    // readable: the width kept when the sheet is hidden is the one the engineer last saw.
    void theNameColumnKeepsAReadableWidthFromProjectToProject()
    {
        ZMElementPropertiesWidget sheet;
        sheet.resize(400, 500);
        auto* names = sheet.findChild<QTreeView*>("tvProperties");
        QVERIFY(names);
        // Several rounds are needed: a width spoilt when one project closes shows only when the
        // next one opens.
        for (int project = 0; project < 3; ++project) {
            ZMCore core;
            sheet.SetCore(&core);
            // The window shows its panels once the project is in (their layout follows the
            // load state).
            sheet.show();
            sheet.SetProperties(description(kDescription));
            QCoreApplication::processEvents();
            QVERIFY2(names->header()->sectionSize(0) >= 100,
                     qPrintable(QString::number(names->header()->sectionSize(0))));
            // The core dies at the end of this round while the sheet lives on, so the sheet must
            // let go of it first.
            sheet.SetCore(nullptr);
            sheet.hide();
            QCoreApplication::processEvents();
        }
        // A width kept narrower than readable (dragged so, or kept by an earlier version from the
        // empty view) comes back readable.
        QSettings(QStringLiteral("Virelo"), QStringLiteral("zm_ide"))
            .setValue(QStringLiteral("tvProperties/section1"), 10);
        // The kept width of 10 is below the readable 100, so the next project has to start from at
        // least 100.
        ZMCore core;
        sheet.SetCore(&core);
        sheet.show();
        QCoreApplication::processEvents();
        QVERIFY(names->header()->sectionSize(0) >= 100);
        sheet.SetCore(nullptr);
    }

    void withoutAProjectOnlyTheNoteShows()
    {
        ZMElementPropertiesWidget sheet;
        sheet.show();
        // isHidden() reports the widget's own state, whatever its parents do, so the pair shows
        // which of the two was switched off.
        QVERIFY(sheet.findChild<QWidget*>("wdProjectLoaded")->isHidden());
        QVERIFY(!sheet.findChild<QWidget*>("lbProjectNotLoaded")->isHidden());
    }
};

// Written out in place of QTEST_MAIN so that the settings store and the resource call come before
// the first case. The application and the store live until qExec returns.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    zm_ide_test::SettingsStore store;
    InitProjectTreeResources();
    ElementPropertiesWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_element_properties_widget.moc"
