// Mouse events go through the window system's path (QWindow), as a hand's do, so that a drag
// started by them is the platform's own.
#define QTEST_QPA_MOUSE_HANDLING

// The palette's and the project tree's gestures in the real main window, on an X server of its
// own, over a copy of the pump station fixture: a quick diagonal drag from the palette places the
// entry pressed, a tree element dropped on a screen item leaves no refusal on the status bar, and
// the Delete key on a tree row deletes it as the menu's "Delete" does, Ctrl+Z bringing it back,
// a double click on the screen's free space brings out the properties panel, a quick drag
// moves an element that was not selected, Escape in the middle of a drag puts the element back,
// a drag out of the tree leaves its rows as they were, and Ctrl+V and Ctrl+X in the tree say why
// they change nothing.
// What the window did is read back from the project file it saved.

#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_time_factor.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QClipboard>
#include <QDockWidget>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QXmlStreamReader>

#include <cmath>

#include <unistd.h>

namespace {

using zm_e2e::Hand;

// A window step is bounded far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);

// The value of the property name of every element of type in a project's XML, in file order.
QStringList propertyOf(const QByteArray& xml, const QString& type, const QString& name,
                       const QString& attribute = QStringLiteral("value"))
{
    QStringList values;
    QXmlStreamReader reader(xml);
    QStringList open; // the types of the elements the reader is in
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("element"))
            open << reader.attributes().value(QLatin1String("type")).toString();
        else if (reader.isEndElement() && reader.name() == QLatin1String("element"))
            open.removeLast();
        else if (reader.isStartElement() && reader.name() == QLatin1String("property") &&
                 !open.isEmpty() && open.last() == type &&
                 reader.attributes().value(QLatin1String("name")) == name)
            values << reader.attributes().value(attribute).toString();
    }
    return values;
}

ZMCoreBaseElement* firstNamed(const ChildElements_sp_t& list, const QString& name)
{
    for (const auto& element : list) {
        if (element->GetName() == name)
            return element.data();
        if (ZMCoreBaseElement* found = firstNamed(element->GetChildren(), name))
            return found;
    }
    return nullptr;
}

QStringList placedKinds(const QByteArray& xml)
{
    return propertyOf(xml, QStringLiteral("screen_graphics_item"), QStringLiteral("subtype"));
}

QStringList variables(const QByteArray& xml)
{
    return propertyOf(xml, QStringLiteral("channel"), QStringLiteral("elementname"),
                      QStringLiteral("title"));
}

} // namespace

class MainWindowGesturesTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;
    zm_ide_test::SettingsStore m_Store;
    QString m_sFile;

    ZMCore* core() const { return m_pWindow->Core(); }

    // The element of the project called name, first of the tree's order; null when none is.
    ZMCoreBaseElement* named(const QString& name) const
    {
        return firstNamed(core()->GetCoreElements(), name);
    }

    // The window saves; the XML it wrote.
    QByteArray saved()
    {
        core()->SetModified(true);
        m_pWindow->Ui()->actionSave->trigger();
        return zm_ide_test::projectXml(m_sFile);
    }

    // The window in front, so that keys reach its focus.
    void activate()
    {
        if (QApplication::activeWindow() == m_pWindow.get())
            return;
        m_pWindow->activateWindow();
        if (!QTest::qWaitForWindowActive(m_pWindow.get()))
            qWarning("the main window is not the active one: keys may not reach it");
    }

    // The screen "Overview" opened by a double-click in the tree; its view.
    ZMScreenEditorGraphicsView* openOverview()
    {
        openPage(named(QStringLiteral("Overview")));
        ZMScreenEditorGraphicsView* view = nullptr;
        if (!QTest::qWaitFor([&] { return (view = screenView()) != nullptr; }, kBoundMs))
            return nullptr;
        return view;
    }

    QTreeWidget* palette() const
    {
        QDockWidget* dock = m_pWindow->GraphicElementsDock();
        return dock->isVisible() ? dock->findChild<ZMScreenGraphicElementsContainerTreeWidget*>()
                                 : nullptr;
    }

    // The palette's entry called name, in view; null when there is none.
    QTreeWidgetItem* shownEntry(QTreeWidget* tree, const QString& name)
    {
        const QList<QTreeWidgetItem*> found =
            tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty() || !found.first()->parent())
            return nullptr;
        QTreeWidgetItem* entry = found.first();
        return paletteRow(tree, entry->parent()->text(0), name).isNull() ? nullptr : entry;
    }

private slots:
    void init()
    {
        m_Store.clear();
        MainWindow::SetRealUserIdForTests(int(::getuid()));
        m_pWindow = std::make_unique<MainWindow>(nullptr);
        m_pWindow->resize(1500, 950);
        m_pWindow->move(0, 0);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
        m_sFile = zm_ide_test::fixtureCopy(m_Dir.path(), QStringLiteral("pump_station"));
        WaitCursor guard;
        QVERIFY(m_pWindow->DoProjectOpen(m_sFile, guard, false));
    }

    void cleanup()
    {
        if (m_pWindow && core())
            core()->SetModified(false);
        if (m_pWindow) {
            m_pWindow->SetAskOnExit(false);
            m_pWindow->DoExit(false);
        }
        m_pWindow.reset();
        MainWindow::SetRealUserIdForTests(-1);
        zm_ide::Settings::releaseInstance();
    }

    // The hand presses an entry and jumps at once a few rows down and across, over other
    // entries, moves a little there, then goes to the screen and lets go: the entry pressed is
    // placed, wherever the first move the palette saw fell.
    void aQuickDiagonalDragPlacesTheEntryPressed_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("kind");
        QTest::newRow("Flap, the jump over Pump") << "Flap"
                                                  << "401";
        QTest::newRow("Switch 1, the jump over CheckBox") << "Switch 1"
                                                          << "2901";
    }
    void aQuickDiagonalDragPlacesTheEntryPressed()
    {
        QFETCH(QString, entry);
        QFETCH(QString, kind);
        ZMScreenEditorGraphicsView* view = openOverview();
        QVERIFY(view);
        QTreeWidget* tree = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tree = palette()) != nullptr, kBoundMs);
        QTreeWidgetItem* pressed = shownEntry(tree, entry);
        QVERIFY(pressed);
        const QRect row = tree->visualItemRect(pressed);
        const QPoint from = row.center();
        const QPoint jump = from + QPoint(30, row.height() * 3 / 2);
        QTreeWidgetItem* under = tree->itemAt(jump);
        QVERIFY2(under && under != pressed && under->parent(),
                 "the jump lands on another entry of the palette");
        const QStringList before = placedKinds(saved());

        const QPoint target = view->viewport()->rect().center();
        Hand hand;
        hand.add([&] {
            QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier,
                              inWindow(tree->viewport(), from));
        });
        hand.add([&] { QTest::mouseMove(window(), inWindow(tree->viewport(), jump)); });
        for (int i = 1; i <= 3; ++i)
            hand.add([&, i] {
                QTest::mouseMove(window(), inWindow(tree->viewport(), jump + QPoint(2 * i, 3 * i)));
            });
        hand.add([&] { QTest::mouseMove(window(), inWindow(view->viewport(), target)); });
        hand.add(
            [&] { QTest::mouseMove(window(), inWindow(view->viewport(), target + QPoint(2, 1))); });
        hand.add([&] {
            QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier,
                                inWindow(view->viewport(), target + QPoint(2, 1)));
        });
        hand.start();
        QTRY_VERIFY_WITH_TIMEOUT(hand.done(), kBoundMs);

        const QStringList after = placedKinds(saved());
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.last(), kind);
    }

    // A quick hand presses an element that is not selected and drags it away at once: on a busy
    // machine every event of the gesture comes before the event loop turns. The element goes
    // where the hand let go, and the file says so: a drawn figure and an element that holds a
    // widget (the chart) alike.
    void aQuickDragMovesAnElementNotSelected_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("kind");
        QTest::newRow("rectangle") << "Rectangle"
                                   << "200";
        QTest::newRow("chart") << "Chart"
                               << "2700";
    }
    void aQuickDragMovesAnElementNotSelected()
    {
        QFETCH(QString, entry);
        QFETCH(QString, kind);
        ZMScreenEditorGraphicsView* view = openOverview();
        QVERIFY(view);
        QTreeWidget* tree = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tree = palette()) != nullptr, kBoundMs);
        QTreeWidgetItem* shown = shownEntry(tree, entry);
        QVERIFY(shown);
        drag(inWindow(tree->viewport(), tree->visualItemRect(shown).center()),
             inWindow(view->viewport(), view->viewport()->rect().center()));
        QTRY_COMPARE_WITH_TIMEOUT(view->scene()->selectedItems().size(), 1, kBoundMs);
        QGraphicsItem* placed = view->scene()->selectedItems().first();
        const QString item = QStringLiteral("screen_graphics_item");
        const QByteArray before = saved();
        QCOMPARE(placedKinds(before).last(), kind);
        view->scene()->clearSelection();
        QApplication::processEvents();

        const QPoint from =
            inWindow(view->viewport(), view->mapFromScene(placed->sceneBoundingRect().center()));
        const QPoint step(12, 6);
        // Each event is handled as it comes, the event loop not turning in between.
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
        const auto send = [&](const QPoint& at, Qt::MouseButtons held, Qt::MouseButton button,
                              QEvent::Type type) {
            qt_handleMouseEvent(window(), QPointF(at), QPointF(window()->mapToGlobal(at)), held,
                                button, type, Qt::NoModifier, int(++QTest::lastMouseTimestamp));
        };
        send(from, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        for (int i = 1; i <= 3; ++i)
            send(from + step * i, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
        send(from + step * 3, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
        QApplication::processEvents();

        const QPointF moved = view->mapToScene(step * 3) - view->mapToScene(QPoint(0, 0));
        const QByteArray after = saved();
        for (const auto& [name, shift] :
             {std::pair{"left", moved.x()}, std::pair{"top", moved.y()}}) {
            const double was = propertyOf(before, item, QLatin1String(name)).last().toDouble();
            const double is = propertyOf(after, item, QLatin1String(name)).last().toDouble();
            QVERIFY2(std::abs(is - (was + shift)) <= 1.0,
                     qPrintable(QStringLiteral("%1 %2 -> %3, the hand moved %4")
                                    .arg(QLatin1String(name))
                                    .arg(was)
                                    .arg(is)
                                    .arg(shift)));
        }
    }

    // The hand presses an element and drags it, and Escape comes before it lets go: the gesture
    // is taken back, the element stands where the file has it (it stayed where Escape found it,
    // the file keeping the place it had) and nothing is left to save. A press let go at once
    // moves nothing either.
    void escapeInTheMiddleOfADragPutsTheElementBack_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("escape");
        QTest::newRow("rectangle, Escape mid drag") << "Rectangle" << true;
        QTest::newRow("chart, Escape mid drag") << "Chart" << true;
        QTest::newRow("rectangle, let go at once") << "Rectangle" << false;
    }
    void escapeInTheMiddleOfADragPutsTheElementBack()
    {
        QFETCH(QString, entry);
        QFETCH(bool, escape);
        ZMScreenEditorGraphicsView* view = openOverview();
        QVERIFY(view);
        QTreeWidget* tree = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tree = palette()) != nullptr, kBoundMs);
        QTreeWidgetItem* shown = shownEntry(tree, entry);
        QVERIFY(shown);
        drag(inWindow(tree->viewport(), tree->visualItemRect(shown).center()),
             inWindow(view->viewport(), view->viewport()->rect().center()));
        QTRY_COMPARE_WITH_TIMEOUT(view->scene()->selectedItems().size(), 1, kBoundMs);
        auto* placed = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(
            view->scene()->selectedItems().first());
        QVERIFY(placed);
        ZMScreenBaseGraphicsItemElement* holder = placed->getHolder();
        const QString item = QStringLiteral("screen_graphics_item");
        const QByteArray before = saved();
        core()->SetModified(false);
        view->scene()->clearSelection();
        QApplication::processEvents();
        const QRectF was = placed->GetGraphicsItem()->sceneBoundingRect();
        const QPoint from = inWindow(view->viewport(), view->mapFromScene(was.center()));
        const QPoint step(12, 6);
        activate();
        Hand hand;
        hand.add([&] { QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from); });
        QPoint at = from;
        if (escape) {
            for (int i = 1; i <= 3; ++i)
                hand.add([&, i] { QTest::mouseMove(window(), from + step * i); });
            hand.add([&] { QTest::keyClick(window(), Qt::Key_Escape); });
            for (int i = 4; i <= 6; ++i)
                hand.add([&, i] { QTest::mouseMove(window(), from + step * i); });
            at = from + step * 6;
        }
        hand.add([&] { QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at); });
        hand.start();
        QTRY_VERIFY_WITH_TIMEOUT(hand.done(), kBoundMs);
        QApplication::processEvents();

        QVERIFY(!core()->IsModified());
        QVERIFY(holder->GetGraphicsElement());
        const QRectF is = holder->GetGraphicsElement()->GetGraphicsItem()->sceneBoundingRect();
        QVERIFY2(std::abs(is.left() - was.left()) < 0.5 && std::abs(is.top() - was.top()) < 0.5,
                 qPrintable(QStringLiteral("the element was at %1,%2 and stands at %3,%4")
                                .arg(was.left())
                                .arg(was.top())
                                .arg(is.left())
                                .arg(is.top())));
        const QByteArray after = saved();
        for (const char* name : {"left", "top", "width", "height"}) {
            QCOMPARE(propertyOf(after, item, QLatin1String(name)).last(),
                     propertyOf(before, item, QLatin1String(name)).last());
        }
    }

    // Out of its own pane the drag is refused, and the status bar says so; dropped on a screen
    // item, which takes it (its field menu opens), the refusal goes.
    void aDropOnTheScreenClearsTheRefusalTheTreeShowed()
    {
        ZMScreenEditorGraphicsView* view = openOverview();
        QVERIFY(view);
        QTreeWidget* tree = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tree = palette()) != nullptr, kBoundMs);
        QTreeWidgetItem* rectangle = shownEntry(tree, QStringLiteral("Rectangle"));
        QVERIFY(rectangle);
        const QPoint corner = view->viewport()->rect().center();
        drag(inWindow(tree->viewport(), tree->visualItemRect(rectangle).center()),
             inWindow(view->viewport(), corner));
        QCOMPARE(placedKinds(saved()).last(), QStringLiteral("200"));

        ZMProjectsTreeWidget* pane = panes().first();
        const QPoint from =
            inWindow(pane->TreeView()->viewport(), rowOf(pane, named(QStringLiteral("Pump"))));
        const QPoint to = inWindow(view->viewport(), corner + QPoint(40, 40));
        QString refused;
        Hand hand;
        hand.add([&] { QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from); });
        for (int i = 1; i <= 6; ++i)
            hand.add([&, i] { QTest::mouseMove(window(), from + QPoint(3 * i, 2 * i)); });
        hand.add([&] { refused = m_pWindow->statusBar()->currentMessage(); });
        const QPoint start = from + QPoint(18, 12);
        for (int i = 1; i <= 8; ++i)
            hand.add([&, i] { QTest::mouseMove(window(), start + (to - start) * i / 8); });
        hand.add([&] { QTest::mouseMove(window(), to + QPoint(1, 0)); });
        hand.add([&] { QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, to); });
        hand.start();
        QTRY_VERIFY_WITH_TIMEOUT(hand.done(), kBoundMs);
        QVERIFY2(refused.startsWith(QStringLiteral("Drop it on the other pane")),
                 qPrintable(refused));
        QMenu* menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr, kBoundMs);
        QCOMPARE(m_pWindow->statusBar()->currentMessage(), QString());
        menu->close();
    }

    // A hand drags an element out of the tree, its first move jumping over other rows, and
    // drops it on the screen: the tree keeps the row that was pressed selected, and the next
    // click on a folder's expand arrow opens the folder (the first click after a drag did
    // nothing, and the selection had jumped to the row crossed).
    void aDragOutOfTheTreeLeavesItsRowsAsTheyWere()
    {
        ZMScreenEditorGraphicsView* view = openOverview();
        QVERIFY(view);
        ZMProjectsTreeWidget* pane = panes().first();
        QTreeView* tree = pane->TreeView();
        const QModelIndex pump = indexOf(pane, named(QStringLiteral("Pump")));
        const auto holdsPump = [&](QModelIndex i) {
            for (QModelIndex p = pump; p.isValid(); p = p.parent()) {
                if (p == i)
                    return true;
            }
            return false;
        };
        QModelIndex folder; // a folder in view, closed before the drag
        for (QModelIndex i = tree->indexAt(QPoint(1, 1)); i.isValid() && !folder.isValid();
             i = tree->indexBelow(i)) {
            if (tree->model()->hasChildren(i) && !holdsPump(i))
                folder = i;
        }
        QVERIFY2(folder.isValid(), "a folder besides Pump's is in view");
        tree->collapse(folder);
        const QPoint from = rowOf(pane, named(QStringLiteral("Pump")));
        const QPoint jump = from - QPoint(0, tree->visualRect(pump).height() * 3);
        QVERIFY2(tree->indexAt(jump).isValid() && tree->indexAt(jump) != pump,
                 "the first move lands on another row");

        const QPoint to =
            inWindow(view->viewport(), view->viewport()->rect().center() + QPoint(40, 40));
        Hand hand;
        hand.add([&] {
            QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier,
                              inWindow(tree->viewport(), from));
        });
        hand.add([&] { QTest::mouseMove(window(), inWindow(tree->viewport(), jump)); });
        for (int i = 1; i <= 8; ++i)
            hand.add([&, i] {
                const QPoint start = inWindow(tree->viewport(), jump);
                QTest::mouseMove(window(), start + (to - start) * i / 8);
            });
        hand.add([&] { QTest::mouseMove(window(), to + QPoint(1, 0)); });
        hand.add([&] { QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, to); });
        hand.start();
        QTRY_VERIFY_WITH_TIMEOUT(hand.done(), kBoundMs);
        QTest::qWait(100);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();

        QCOMPARE(tree->selectionModel()->selectedRows(), QModelIndexList{pump});
        const QRect row = tree->visualRect(folder);
        const QPoint arrow(row.left() - tree->indentation() / 2, row.center().y());
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                          inWindow(tree->viewport(), arrow));
        QTRY_VERIFY_WITH_TIMEOUT(tree->isExpanded(folder), kBoundMs);
    }

    // A double click on the screen's free space shows the screen's properties and brings their
    // panel out, closed as it was.
    void aDoubleClickOnTheFreeScreenBringsOutItsProperties()
    {
        ZMScreenEditorGraphicsView* view = openOverview();
        QVERIFY(view);
        QDockWidget* sheet = m_pWindow->PropertiesDock();
        sheet->close();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), kBoundMs);
        // Free space: the screen's own area with no item under it.
        QPoint free;
        const QRect area = view->mapFromScene(view->sceneRect()).boundingRect() &
                           view->viewport()->rect().adjusted(4, 4, -4, -4);
        for (int y = area.top(); y < area.bottom() && free.isNull(); y += 8)
            for (int x = area.left(); x < area.right() && free.isNull(); x += 8)
                if (!view->itemAt(QPoint(x, y)))
                    free = QPoint(x, y);
        QVERIFY2(!free.isNull(), "the screen has free space in sight");
        QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier,
                           inWindow(view->viewport(), free));
        QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible(), kBoundMs);
    }

    // The Delete key on a row deletes it as the menu's "Delete" does: the question first, the
    // variable gone from the saved file, and Ctrl+Z in the tree brings it back; on a row whose
    // menu has no "Delete" the key does nothing.
    void theDeleteKeyDeletesTheRowAsTheMenuDoes()
    {
        // A screen editor is open beside it: the key in the tree is the tree's.
        QVERIFY(openOverview());
        QCOMPARE(variables(saved()), QStringList({"Pump", "Valve"}));
        ZMProjectsTreeWidget* pane = panes().first();
        ZMTreeView* view = pane->TreeView();
        const auto pressDelete = [&](const QString& row) {
            QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                              inWindow(view->viewport(), rowOf(pane, named(row))));
            activate();
            QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), kBoundMs);
            QTest::keyClick(window(), Qt::Key_Delete);
        };

        auto asked = zm_ide_test::answerNextBox(QMessageBox::Yes);
        pressDelete(QStringLiteral("Variables"));
        QTest::qWait(200);
        QVERIFY(!asked->shown);
        QCOMPARE(variables(saved()), QStringList({"Pump", "Valve"}));

        pressDelete(QStringLiteral("Valve"));
        QTRY_VERIFY_WITH_TIMEOUT(asked->shown, kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("Valve")), kBoundMs);
        QCOMPARE(variables(saved()), QStringList({"Pump"}));

        // Back in the tree (without a window manager the closed box leaves no window active).
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                          inWindow(view->viewport(), rowOf(pane, named(QStringLiteral("Pump")))));
        activate();
        QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), kBoundMs);
        QTest::keyClick(window(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("Valve")), kBoundMs);
        QCOMPARE(variables(saved()), QStringList({"Pump", "Valve"}));
    }

    // Ctrl+V of a register group onto another driver, and Ctrl+X on a row, change nothing: the
    // status bar says that the tree pastes and cuts no elements and what makes them. Ctrl+C
    // copies the row's name as text, as in any list.
    void pasteAndCutInTheTreeChangeNothingAndSayWhy()
    {
        m_sFile = m_Dir.filePath(QStringLiteral("pump_station.zm_scada_prj"));
        QFile::remove(m_sFile);
        QVERIFY(QFile::copy(
            QStringLiteral(ZM_PROGRAM_DIR "/DEMO/pump_station/pump_station.zm_scada_prj"),
            m_sFile));
        QFile::setPermissions(m_sFile, QFile::ReadOwner | QFile::WriteOwner);
        {
            WaitCursor guard;
            QVERIFY(m_pWindow->DoProjectOpen(m_sFile, guard, false));
        }
        ZMCoreBaseElement* driver = addThroughTheMenu(
            zm_e2e::firstOfType(core()->GetCoreElements(), ZMElementType::Net_RS_Protocols),
            {QStringLiteral("MODBUS TCP")});
        QVERIFY(driver);
        const int children = driver->ChildrenCount();
        // The file's elements (its dates move with each save).
        const int before = saved().count("<element ");
        ZMProjectsTreeWidget* pane = panes().first();
        ZMTreeView* view = pane->TreeView();
        const auto pressOn = [&](const ZMCoreBaseElement* row, Qt::Key key) {
            QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                              inWindow(view->viewport(), rowOf(pane, row)));
            activate();
            QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), kBoundMs);
            m_pWindow->statusBar()->clearMessage();
            QTest::keyClick(window(), key, Qt::ControlModifier);
        };
        ZMCoreBaseElement* group = named(QStringLiteral("Registers"));
        QVERIFY(group);
        pressOn(group, Qt::Key_C);
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QString("Registers"),
                                  kBoundMs);
        pressOn(driver, Qt::Key_V);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_pWindow->statusBar()->currentMessage(),
            QString("The project tree pastes no elements (Ctrl+C there copies only a name as "
                    "text): make elements under \"%1\" with \"Add\" in its right-click menu, "
                    "and copies of a register, tag, generator or query with its \"Create by "
                    "Template\".")
                .arg(driver->GetName()),
            kBoundMs);
        pressOn(group, Qt::Key_X);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_pWindow->statusBar()->currentMessage(),
            QString("The project tree cuts no elements: \"Registers\" stays. Delete it with the "
                    "Delete key, and make elements where they are to go with \"Add\" in the "
                    "right-click menu there."),
            kBoundMs);
        QCOMPARE(driver->ChildrenCount(), children);
        QVERIFY(named(QStringLiteral("Registers")));
        QCOMPARE(saved().count("<element "), before);
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication application(argc, argv);
    MainWindowGesturesTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}

#include "tst_zm_ide_mainwindow_gestures.moc"
