// The properties tab's tree view: the link strip, the context menu, the start of a property
// drag, the drops it accepts, the state it keeps across a model reset and the width of its name
// column.

#include "zm_ide/widgets/zm_element_properties_properties_treeview.h"

#include "core/base/zm_core.h"
#include "tests/core/zm_project_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"

#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace {

// Hands back the content of the d element without the unnamed node that read_xml puts above it;
// another root element makes get_child throw.
boost::property_tree::ptree description(const char* xml)
{
    std::istringstream stream(xml);
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(stream, tree);
    return tree.get_child("d");
}

// The tests address these rows by position: 0 is linkable with one link and a child, 1 is linkable
// without links or children, 2 is not linkable. Reordering them changes what the tests check.
constexpr char kLinked[] = R"(<d><group title="Values">
    <property name="value" title="Value" linkable="true" value="1">
      <link self_id="7" external_id="9" subname="value"/>
      <parameter name="p" title="P" value="2"/>
    </property>
    <property name="spare" title="Spare" linkable="true" value="3"/>
    <property name="plain" title="Plain" value="4"/>
  </group></d>)";

// A shown sheet of fixed size with all rows open. The geometry tests depend on this, since
// visualRect gives an empty rectangle for a row that is hidden below a closed parent.
struct Sheet
{
    Sheet()
    {
        sheet.SetCore(&core);
        sheet.resize(500, 400);
        sheet.show();
        sheet.SetProperties(description(kLinked));
        sheet.SetIHandler(&core);
        view()->expandAll();
    }
    ZMElementPropertiesTreeView* view() const { return sheet.PropertiesView(); }
    // Builds the index anew on each call, so it can be used after a model reset, when an index
    // kept from before would be invalid.
    QModelIndex row(int n) const
    {
        return sheet.PropertiesModel()->index(n, 0, sheet.PropertiesModel()->index(0, 0));
    }
    // The sheet points to the core, so the core is declared first and outlives it.
    ZMCore core;
    ZMElementPropertiesWidget sheet;
};

// Returns the texts of the newest menu below the view, with "-" for a separator. It relies on the
// menu being a child of the view that still exists when OnCustomContextMenu has returned.
QStringList menuEntries(QWidget* view)
{
    QStringList entries;
    const QList<QMenu*> menus = view->findChildren<QMenu*>();
    if (menus.isEmpty())
        return {"<no menu>"};
    for (QAction* action : menus.last()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Deletes the menus at once, so that the next call sees only the menu opened after this one.
    for (QMenu* menu : menus)
        delete menu;
    return entries;
}

// The local and the screen position are independent here, which lets a test move the cursor on the
// screen while it stays at the same point of the widget. sendEvent delivers directly, so the
// effect can be checked right after the call.
void sendMouse(QWidget* target, QEvent::Type type, QPoint local, QPointF screen,
               Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, local, screen, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class PropertiesTreeViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row. It empties the store so that a column
    // width or other state saved by one test cannot reach the next; the name column test counts on
    // the default width of 200.
    void init() { m_Store.clear(); }

    // The strip runs from 3 to 26 pixels right of the row's left edge, both included, which makes
    // 24. The four points are the pixels just inside and just outside its ends.
    void theLinkStripCoversTwentyFourPixels()
    {
        Sheet s;
        const QModelIndex value = s.row(0);
        const int left = s.view()->visualRect(value).left();
        const int y = s.view()->visualRect(value).center().y();
        QVERIFY(s.view()->OnLinkStrip(value, QPoint(left + 3, y)));
        QVERIFY(s.view()->OnLinkStrip(value, QPoint(left + 26, y)));
        QVERIFY(!s.view()->OnLinkStrip(value, QPoint(left + 2, y)));
        QVERIFY(!s.view()->OnLinkStrip(value, QPoint(left + 27, y)));
    }

    void theContextMenuOffersWhatTheRowHas()
    {
        Sheet s;
        ZMElementPropertiesTreeView* view = s.view();
        // This point lies near the bottom of the viewport, below the last row, so the menu has no
        // row to refer to. It still begins with a separator.
        view->OnCustomContextMenu(QPoint(5, view->viewport()->height() - 2));
        QCOMPARE(menuEntries(view), QStringList({"-", "Collapse all", "Expand all"}));
        // The row has a link, which brings the two connection entries, and an open child, which
        // brings "Collapse".
        view->OnCustomContextMenu(view->visualRect(s.row(0)).center());
        QCOMPARE(menuEntries(view), QStringList({"Configure Connection", "Delete Connection", "-",
                                                 "Collapse", "-", "Collapse all", "Expand all"}));
        // Linkable without links, and no children.
        view->OnCustomContextMenu(view->visualRect(s.row(1)).center());
        QCOMPARE(menuEntries(view), QStringList({"-", "Collapse all", "Expand all"}));
    }

    void aDragOfALinkableRowStartsAfterOnePixel_data()
    {
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("drags");
        QTest::newRow("one pixel") << 1.0 << int(Qt::LeftButton) << 1;
        QTest::newRow("half a pixel") << 0.5 << int(Qt::LeftButton) << 0;
        // The distance of 5 would be enough by itself; the second pressed button is what prevents
        // the drag.
        QTest::newRow("two buttons") << 5.0 << int(Qt::LeftButton | Qt::RightButton) << 0;
    }
    void aDragOfALinkableRowStartsAfterOnePixel()
    {
        QFETCH(qreal, distance);
        QFETCH(int, buttons);
        QFETCH(int, drags);
        Sheet s;
        ZMElementPropertiesTreeView* view = s.view();
        QSignalSpy begun(view, &ZMElementPropertiesTreeView::onBeginDragLink);
        // The spare row: linkable, no links, so its strip is no hit target.
        const QPoint point = view->visualRect(s.row(1)).center();
        const QPointF screen(300.0, 300.0);
        sendMouse(view->viewport(), QEvent::MouseButtonPress, point, screen, Qt::LeftButton,
                  Qt::LeftButton);
        // The point inside the widget is the same as for the press and only the screen position
        // differs, so the distance must be measured in screen coordinates.
        sendMouse(view->viewport(), QEvent::MouseMove, point, screen + QPointF(distance, 0),
                  Qt::NoButton, Qt::MouseButtons(buttons));
        QCOMPARE(begun.count(), drags);
        if (drags)
            QCOMPARE(begun.first().at(0).value<ZMElementPropertiesModelItem*>(),
                     s.sheet.PropertiesModel()->Row(s.row(1)));
    }

    void expansionAndSelectionComeBackAfterAReset()
    {
        Sheet s;
        ZMElementPropertiesTreeView* view = s.view();
        // Closes everything and then opens only the group, so the saved state differs from the
        // fully expanded one the sheet starts with.
        view->collapseAll();
        view->expand(s.sheet.PropertiesModel()->index(0, 0));
        view->selectionModel()->select(s.row(2),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Saving also stops the view's updates until the state has been restored.
        view->OnSaveState();
        QVERIFY(!view->updatesEnabled());
        s.sheet.PropertiesModel()->OnUpdateModel();
        // The restore may come through the event loop, so the test waits for updates to be enabled
        // again, which marks its end.
        QTRY_VERIFY(view->updatesEnabled());
        const QModelIndex group = s.sheet.PropertiesModel()->index(0, 0);
        QVERIFY(view->isExpanded(group));
        QVERIFY(view->selectionModel()->isSelected(s.row(2)));
        // A restore without a save changes nothing.
        view->collapseAll();
        // The state is used up by the first restore. If it were kept, this call would open the
        // group again.
        view->OnRestoreState();
        QVERIFY(!view->isExpanded(group));
    }

    void theNameColumnKeepsItsWidth()
    {
        {
            // This sheet is destroyed at the end of the block, before the second one is built, so
            // the width of 150 found there must have been stored outside the sheet.
            Sheet s;
            QCOMPARE(s.view()->header()->sectionSize(0), 200);
            s.view()->header()->resizeSection(0, 150);
            s.view()->hide();
        }
        Sheet again;
        QCOMPARE(again.view()->header()->sectionSize(0), 150);
    }

    void onlyRecordsOfThisProjectsVariablesAndTagsAreDropped()
    {
        ZMCore core;
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, ZMElementType::Objects);
        Sheet s;
        ZMElementPropertiesTreeView* view = s.view();
        // Sends one drag of the given format and record and tells whether it was accepted. The
        // event is ignored first, so that acceptance can come only from the view. id, parent and
        // type describe the element the drag arrives at.
        const auto enter = [&](const char* format, ZMMimeData record, long id, long parent,
                               ZMElementType type) {
            QMimeData data;
            data.setData(QLatin1String(format), record.ToBytes());
            QDragEnterEvent event(QPoint(5, 5), Qt::LinkAction, &data, Qt::LeftButton, {});
            event.ignore();
            view->doDragEnterEvent(&event, id, parent, type);
            return event.isAccepted();
        };
        ZMMimeData tag;
        tag.Element = objects;
        tag.Id = objects->GetID();
        tag.ParentId = 77;
        const long other = objects->GetID() + 100;
        QVERIFY(enter(zm_mime::kDriverTag, tag, other, 1, ZMElementType::Channel));
        // A tag is refused when the receiving element has the id the record carries, so an element
        // cannot be linked to itself.
        QVERIFY(!enter(zm_mime::kDriverTag, tag, objects->GetID(), 1, ZMElementType::Channel));
        QVERIFY(!enter(zm_mime::kScreenProperty, tag, other, 1, ZMElementType::Channel));
        QVERIFY(!enter(zm_mime::kScreenVariable, tag, other, 1, ZMElementType::Channel));
        // The record's parent is 77. A screen variable is accepted if the receiver has the same
        // parent or is itself a screen; a channel with parent 1 is neither and was refused above.
        QVERIFY(enter(zm_mime::kScreenVariable, tag, other, 77, ZMElementType::Channel));
        QVERIFY(enter(zm_mime::kScreenVariable, tag, other, 1, ZMElementType::Screen));
        ZMMimeData foreign = tag;
        // An address that belongs to no element. The record must be refused without reading
        // through the pointer, which would crash the test.
        foreign.Element = reinterpret_cast<ZMCoreBaseElement*>(0x1234);
        QVERIFY(!enter(zm_mime::kDriverTag, foreign, other, 1, ZMElementType::Channel));

        // The drop names the row under the cursor, when it is linkable, and the element the drag
        // that entered carries.
        QVERIFY(enter(zm_mime::kDriverTag, tag, other, 1, ZMElementType::Channel));
        QList<ZMCoreBaseElement*> added;
        connect(view, &ZMElementPropertiesTreeView::onAddLink, this,
                [&added](ZMElementPropertiesModelItem*, long, long, ZMCoreBaseElement* far) {
                    added << far;
                });
        QMimeData data;
        data.setData(QLatin1String(zm_mime::kDriverTag), tag.ToBytes());
        const QPoint onSpare = view->visualRect(s.row(1)).center();
        QDropEvent onRow(onSpare, Qt::LinkAction, &data, Qt::LeftButton, {});
        view->doDropEvent(&onRow, other, ZMElementType::Channel);
        QVERIFY(onRow.isAccepted());
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.first(), objects);
        // The row named plain is not linkable: the drop stays ignored and onAddLink is not
        // emitted, so the count remains 1.
        QDropEvent onPlain(view->visualRect(s.row(2)).center(), Qt::LinkAction, &data,
                           Qt::LeftButton, {});
        onPlain.ignore();
        view->doDropEvent(&onPlain, other, ZMElementType::Channel);
        QVERIFY(!onPlain.isAccepted());
        QCOMPARE(added.count(), 1);
    }

private:
    zm_ide_test::SettingsStore m_Store;
};

// The test object holds the settings store as a member, so creating it after the application also
// creates the store after it.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    PropertiesTreeViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_element_properties_properties_treeview.moc"
