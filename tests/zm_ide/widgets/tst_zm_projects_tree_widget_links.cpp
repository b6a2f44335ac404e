// Links made by dropping one tree element on another in a second tree view, their marks and tool
// tips, and "Delete connections": both ends hold the link, both lose it, and the saved project
// keeps what was done. Drag records that do not name an element of this process are refused. The
// value flows from the end that gives it to the end that takes it whichever way the drag went, a
// variable keeps one source, every refusal says why, and a drag takes the pressed element.

#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_driver_family.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/base/zm_mime_data.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/project_services/zm_tree_drag_data.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "core/base/zm_core_ide_services.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_link_deletion.h"
#include "zm_ide/widgets/zm_projects_tree_delegate.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"

#include <QMainWindow>
#include <QScopeGuard>
#include <QSplitter>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QtTest>

#include <memory>

class ProjectsTreeWidgetLinksTest : public QObject
{
    Q_OBJECT

private:
    QModelIndex variable(ZMProjectsTreeWidget* tree, const QString& name)
    {
        return zm_ide_test::rowAt(tree->Model(),
                                  {QStringLiteral("Objects"), QStringLiteral("Pump station"),
                                   QStringLiteral("Variables"), name});
    }
    // The first node called name, depth first.
    QModelIndex find(ZMProjectsTreeWidget* tree, const QString& name)
    {
        return zm_ide_test::findRow(tree->Model(), name);
    }
    ZMCoreBaseElement* element(const QString& name)
    {
        return m_pLower->Model()->Get(find(m_pLower, name));
    }
    ZMCoreBaseElement* add(ZMCoreBaseElement* parent, ZMElementType type, const QString& name)
    {
        ZMCoreBaseElement* added =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
        added->SetName(name);
        parent->Add(added);
        return added;
    }
    // Beside the fixture's variables: two generators, an input and an output register.
    void addGiversAndTakers()
    {
        ZMCoreBaseElement* station = element(QStringLiteral("Pump station"));
        ZMCoreBaseElement* drivers = add(station, ZMElementType::Sources_Destinations, "Drivers");
        ZMCoreBaseElement* group = add(add(drivers, ZMElementType::Generator_Source, "Gens"),
                                       ZMElementType::Group_Generators, "Group");
        add(group, ZMElementType::Generator1, "Sine");
        add(group, ZMElementType::Generator2, "Square");
        ZMCoreBaseElement* plc = add(drivers, ZMElementType::Modbus, "Plc");
        for (const auto& [name, direction] : {std::pair{"In", 0}, std::pair{"Out", 1}}) {
            auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
                add(plc, ZMElementType::Modbus_Register, QLatin1String(name)));
            reg->GetSettings().setDirection(direction);
        }
        for (ZMProjectsTreeWidget* tree : {m_pUpper, m_pLower}) {
            tree->UpdateModel();
            tree->TreeView()->expandAll();
        }
    }
    // The ids of the elements name takes its value from.
    QList<long> sourcesOf(const QString& name)
    {
        QList<long> ids;
        for (const LinkRecord& record : links(name)->GetLinks().GetLinkRecords()) {
            if (record.direction == tdIN)
                ids << record.external_id;
        }
        return ids;
    }
    IZMCoreElementLinksInterface* links(const QString& name)
    {
        return dynamic_cast<IZMCoreElementLinksInterface*>(element(name));
    }
    QPoint pointOf(ZMProjectsTreeWidget* tree, const QString& name)
    {
        return tree->TreeView()->visualRect(find(tree, name)).center();
    }
    // The drag the main window starts for a tree element, as data.
    std::unique_ptr<QMimeData> dragOf(ZMProjectsTreeWidget* source, const QString& name)
    {
        return std::unique_ptr<QMimeData>(zm_ide::TreeDragData(source, element(name)));
    }
    // Enters, moves over and drops data on name in tree; whether the move was accepted.
    bool drop(ZMProjectsTreeWidget* tree, const QMimeData* data, const QString& name)
    {
        const QPoint pos = pointOf(tree, name);
        QDragEnterEvent enter(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QDropEvent event(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        if (!tree->enableDragEnterEvent(&enter, true) || !tree->enableDragMoveEvent(&event, pos))
            return false;
        tree->dropAt(&event, pos);
        return event.isAccepted();
    }
    void reopen()
    {
        const QString file = m_Dir.filePath(QStringLiteral("saved.zm_scada_prj"));
        QVERIFY(m_pCore->ZMSave(ZMCore::kIDEVersion, file, false));
        m_pUpper->SetCore(nullptr);
        m_pLower->SetCore(nullptr);
        delete m_pCore;
        ZMCoreIDContainer::releaseInstance();
        m_pCore = new ZMCore;
        QVERIFY2(m_pCore->ZMOpen(file, false, nullptr), qPrintable(m_pCore->GetLastSError()));
        m_pUpper->SetCore(m_pCore);
        m_pLower->SetCore(m_pCore);
        m_pUpper->TreeView()->expandAll();
        m_pLower->TreeView()->expandAll();
    }

    zm_ide_test::SettingsStore m_Store;
    QTemporaryDir m_Dir;
    ZMCore* m_pCore = nullptr;
    ZMProjectsTreeWidget* m_pUpper = nullptr;
    ZMProjectsTreeWidget* m_pLower = nullptr;

private slots:
    void init()
    {
        qRegisterMetaType<Qt::KeyboardModifiers>();
        m_pCore = new ZMCore;
        QVERIFY2(
            m_pCore->ZMOpen(zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station"), false, nullptr),
            qPrintable(m_pCore->GetLastSError()));
        for (ZMProjectsTreeWidget** tree : {&m_pUpper, &m_pLower}) {
            *tree = new ZMProjectsTreeWidget;
            (*tree)->resize(400, 600);
            (*tree)->SetCore(m_pCore);
            (*tree)->show();
            (*tree)->TreeView()->expandAll();
        }
    }

    void cleanup()
    {
        delete m_pUpper;
        delete m_pLower;
        delete m_pCore;
        ZMCoreIDContainer::releaseInstance();
        ZMProjectsTreeWidgetContainer::releaseInstance();
    }

    void aDropLinksBothEndsAndSurvivesReopening()
    {
        const auto data = dragOf(m_pLower, "Pump");
        QVERIFY(data);
        QCOMPARE(data->formats(), QStringList{zm_mime::kProgramVariable});
        QCOMPARE(data->data(zm_mime::kProgramVariable).size(), ZMMimeData::kRecordSize);
        m_pCore->SetModified(false);
        QVERIFY(drop(m_pUpper, data.get(), "Valve"));
        QVERIFY(m_pCore->IsModified());
        QVERIFY(links("Valve")->IsLinks_IN());
        QVERIFY(links("Pump")->IsLinks_OUT());
        QCOMPARE(links("Valve")->GetLinks().GetLinkRecords().first().external_id,
                 element("Pump")->GetID());
        reopen();
        QVERIFY(links("Valve")->IsLinks_IN());
        QVERIFY(links("Pump")->IsLinks_OUT());
    }

    // Every data-source family's tags and status variables drag as driver tags and take links
    // dropped on them, as their rows make them.
    void everyFamilysValuesDragAsDriverTagsAndTakeDrops()
    {
        ZMCoreBaseElement* station = element(QStringLiteral("Pump station"));
        ZMCoreBaseElement* sources = add(station, ZMElementType::Sources_Destinations, "Drivers");
        QStringList values;
        for (const ZMDriverFamily& family : GetDriverFamilies()) {
            ZMCoreBaseElement* holder = add(sources, family.category, family.name);
            if (family.driver)
                holder = add(holder, family.driver->type, QStringLiteral("D ") + family.name);
            holder = add(holder, family.group->type, QStringLiteral("G ") + family.name);
            for (const auto* kinds : {&family.tags, &family.status}) {
                for (const ZMDriverFamilyKind* kind : *kinds) {
                    values << QStringLiteral("%1 %2").arg(family.name).arg(kind->typeName);
                    add(holder, kind->type, values.last());
                }
            }
        }
        for (ZMProjectsTreeWidget* tree : {m_pUpper, m_pLower}) {
            tree->UpdateModel();
            tree->TreeView()->expandAll();
        }
        const auto pump = dragOf(m_pLower, "Pump");
        for (const QString& name : std::as_const(values)) {
            const auto data = dragOf(m_pLower, name);
            QVERIFY2(data, qPrintable(name));
            QCOMPARE(data->formats(), QStringList{zm_mime::kDriverTag});
            const QPoint pos = pointOf(m_pUpper, name);
            QDragEnterEvent enter(pos, Qt::MoveAction, pump.get(), Qt::LeftButton, Qt::NoModifier);
            QDragMoveEvent move(pos, Qt::MoveAction, pump.get(), Qt::LeftButton, Qt::NoModifier);
            m_pUpper->enableDragEnterEvent(&enter, true);
            m_pUpper->enableDragMoveEvent(&move, pos);
            QVERIFY2(!m_pUpper->DropRefusal().contains(QStringLiteral("takes no links")),
                     qPrintable(m_pUpper->DropRefusal()));
        }
    }

    void dropsThatMustNotLinkAreRefused()
    {
        // Back onto the view the drag started in.
        QVERIFY(!drop(m_pLower, dragOf(m_pLower, "Pump").get(), "Valve"));
        // Onto the dragged element itself.
        QVERIFY(!drop(m_pUpper, dragOf(m_pLower, "Pump").get(), "Pump"));
        // A record that names an address this process does not hold under its id: a drag from
        // another running instance, or of an element that is gone.
        ZMMimeData foreign =
            *ZMMimeData::FromBytes(dragOf(m_pLower, "Pump")->data(zm_mime::kProgramVariable));
        foreign.Element = reinterpret_cast<ZMCoreBaseElement*>(std::uintptr_t(0x1000));
        QMimeData forged;
        forged.setData(zm_mime::kProgramVariable, foreign.ToBytes());
        QVERIFY(!drop(m_pUpper, &forged, "Valve"));
        // A payload of any other size.
        QMimeData shorter;
        shorter.setData(zm_mime::kProgramVariable, foreign.ToBytes().left(600));
        QVERIFY(!drop(m_pUpper, &shorter, "Valve"));
        // A screen is never linked by a drop on the tree.
        QMimeData screen;
        screen.setData(zm_mime::kScreen, foreign.ToBytes());
        QVERIFY(!drop(m_pUpper, &screen, "Valve"));
        QVERIFY(!links("Valve")->IsLinks());
        QVERIFY(!links("Pump")->IsLinks());
    }

    // A refusal says why, in the main window's status bar as well, and a drag from the other
    // pane that is taken clears it.
    void everyRefusalSaysWhy()
    {
        QMainWindow window;
        window.setCentralWidget(m_pLower);
        window.show();
        QVERIFY(!drop(m_pLower, dragOf(m_pLower, "Pump").get(), "Valve"));
        QVERIFY2(m_pLower->DropRefusal().contains(QStringLiteral("other pane")),
                 qPrintable(m_pLower->DropRefusal()));
        QCOMPARE(window.statusBar()->currentMessage(), m_pLower->DropRefusal());
        QVERIFY(!drop(m_pLower, dragOf(m_pUpper, "Pump").get(), "Pump"));
        QCOMPARE(m_pLower->DropRefusal(), QString("\"Pump\" cannot be linked to itself."));
        QVERIFY(!drop(m_pLower, dragOf(m_pUpper, "Pump").get(), "Variables"));
        QVERIFY(m_pLower->DropRefusal().startsWith(QStringLiteral("\"Variables\" takes no links")));
        QVERIFY(drop(m_pLower, dragOf(m_pUpper, "Pump").get(), "Valve"));
        QVERIFY(m_pLower->DropRefusal().isEmpty());
        QVERIFY(window.statusBar()->currentMessage().isEmpty());
        m_pLower = qobject_cast<ZMProjectsTreeWidget*>(window.takeCentralWidget());
    }

    // The engineer drags from one pane, passes over it (refused: the other pane) and drops on the
    // other pane: the refusal that pane showed goes with the drop.
    void aDropClearsTheRefusalTheOtherPaneShowed()
    {
        QMainWindow window;
        auto* panes = new QSplitter(Qt::Vertical);
        panes->addWidget(m_pUpper);
        panes->addWidget(m_pLower);
        window.setCentralWidget(panes);
        // The panes belong to the test, not to the window.
        const auto release = qScopeGuard([this]() {
            m_pUpper->setParent(nullptr);
            m_pLower->setParent(nullptr);
        });
        window.show();
        const auto data = dragOf(m_pUpper, "Pump");
        QVERIFY(!drop(m_pUpper, data.get(), "Valve"));
        QVERIFY(window.statusBar()->currentMessage().startsWith("Drop it on the other pane"));
        QVERIFY(drop(m_pLower, data.get(), "Valve"));
        QCOMPARE(window.statusBar()->currentMessage(), QString());
    }

    void aDropLinksFromTheEndThatGivesToTheEndThatTakes_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("receiver"); // empty: refused
        QTest::newRow("variable onto generator") << "Valve"
                                                 << "Sine"
                                                 << "Valve";
        QTest::newRow("generator onto variable") << "Sine"
                                                 << "Valve"
                                                 << "Valve";
        QTest::newRow("variable onto input register") << "Valve"
                                                      << "In"
                                                      << "Valve";
        QTest::newRow("output register onto variable") << "Out"
                                                       << "Valve"
                                                       << "Out";
        QTest::newRow("variable onto output register") << "Valve"
                                                       << "Out"
                                                       << "Out";
        QTest::newRow("variable onto variable") << "Pump"
                                                << "Valve"
                                                << "Valve";
        QTest::newRow("generator onto generator") << "Sine"
                                                  << "Square"
                                                  << "";
        QTest::newRow("input register onto generator") << "In"
                                                       << "Sine"
                                                       << "";
    }

    void aDropLinksFromTheEndThatGivesToTheEndThatTakes()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QString, receiver);
        addGiversAndTakers();
        const bool linked = drop(m_pUpper, dragOf(m_pLower, dragged).get(), target);
        if (receiver.isEmpty()) {
            QVERIFY(!linked);
            QVERIFY2(m_pUpper->DropRefusal().contains(dragged) &&
                         m_pUpper->DropRefusal().contains(target),
                     qPrintable(m_pUpper->DropRefusal()));
            QVERIFY(!links(dragged)->IsLinks());
            QVERIFY(!links(target)->IsLinks());
            return;
        }
        QVERIFY(linked);
        const QString giver = receiver == dragged ? target : dragged;
        QCOMPARE(sourcesOf(receiver), QList<long>{element(giver)->GetID()});
        QVERIFY(sourcesOf(giver).isEmpty());
        QVERIFY(links(giver)->IsLinks_OUT());
        QVERIFY(!links(receiver)->IsLinks_OUT());
    }

    // A variable has one source: a drop of another onto it asks, and replaces the link at both
    // ends only when the user agrees; the same source again asks nothing.
    void aDropOntoALinkedVariableAsksBeforeItReplacesTheSource()
    {
        addGiversAndTakers();
        QVERIFY(drop(m_pUpper, dragOf(m_pLower, "Pump").get(), "Valve"));
        {
            auto kept = zm_ide_test::answerNextBox(QMessageBox::Cancel);
            QVERIFY(!drop(m_pUpper, dragOf(m_pLower, "Sine").get(), "Valve"));
            QVERIFY(kept->shown);
            QVERIFY2(kept->text.contains(QStringLiteral("\"Pump\"")), qPrintable(kept->text));
        }
        QCOMPARE(sourcesOf("Valve"), QList<long>{element("Pump")->GetID()});
        QVERIFY(!links("Sine")->IsLinks());
        {
            auto replaced = zm_ide_test::answerNextBox(QMessageBox::Yes);
            QVERIFY(drop(m_pUpper, dragOf(m_pLower, "Valve").get(), "Sine"));
            QVERIFY(replaced->shown);
        }
        QCOMPARE(sourcesOf("Valve"), QList<long>{element("Sine")->GetID()});
        QVERIFY(!links("Pump")->IsLinks());
        // The same source again, either way round, is refused as it moves, and says so.
        QVERIFY(!drop(m_pUpper, dragOf(m_pLower, "Sine").get(), "Valve"));
        QCOMPARE(m_pUpper->DropRefusal(),
                 QString("\"Valve\" already takes its value from \"Sine\"."));
        QCOMPARE(links("Valve")->GetLinks().GetLinkRecords().size(), 1);
    }

    // The mouse as a hand moves it, slowly or in one jump of more than a row between two motion
    // events: the drag is of the element that was pressed.
    void aDragTakesThePressedElement_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("a few pixels at a time") << 2;
        QTest::newRow("one jump past the next row") << 0;
    }

    void aDragTakesThePressedElement()
    {
        QFETCH(int, step);
        QWidget* viewport = m_pLower->TreeView()->viewport();
        const QPoint press = pointOf(m_pLower, "Pump");
        const QPoint end = pointOf(m_pLower, "Valve") + QPoint(0, 3);
        QSignalSpy asked(m_pLower, &ZMProjectsTreeWidget::onWantDropElement);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, press);
        const auto move = [viewport](const QPoint& at) {
            QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        for (QPoint at = press; step > 0 && at.y() < end.y() && asked.isEmpty();
             at += QPoint(0, step))
            move(at);
        if (asked.isEmpty())
            move(end);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().at(1).value<ZMCoreBaseElement*>(), element("Pump"));
    }

    void marksAndToolTipsFollowTheLinks()
    {
        QVERIFY(drop(m_pUpper, dragOf(m_pLower, "Pump").get(), "Valve"));
        ZMProjectTreeDelegate* delegate = m_pUpper->Delegate();
        ZMTreeView* view = m_pUpper->TreeView();
        const QModelIndex valve = variable(m_pUpper, "Valve");
        QStyleOption option;
        option.initFrom(view);
        const auto marks = delegate->layout(view->visualRect(valve), option.fontMetrics, valve);
        QVERIFY(!marks.in.isNull());
        QVERIFY(marks.out.isNull());
        const QString tip = delegate->getLinkToolTip(view, valve, marks.in.bottomRight());
        QVERIFY(tip.contains(QStringLiteral("Pump")));
        QVERIFY(delegate->getLinkToolTip(view, valve, marks.in.topLeft() - QPoint(1, 0)).isEmpty());
        // The far end shows its outgoing mark where the incoming one would stand.
        const QModelIndex pump = variable(m_pUpper, "Pump");
        const auto far = delegate->layout(view->visualRect(pump), option.fontMetrics, pump);
        QVERIFY(far.in.isNull());
        QVERIFY(!far.out.isNull());
    }

    void deleteConnectionsRemovesBothRecords()
    {
        QVERIFY(drop(m_pUpper, dragOf(m_pLower, "Pump").get(), "Valve"));
        QMenu menu;
        m_pUpper->GetProjectsTreeLinksMenu(&menu, element("Valve"), ZMElementType::Channel,
                                           QModelIndex());
        QMenu* sub = menu.actions().first()->menu();
        QVERIFY(sub);
        QCOMPARE(sub->title(), QString("Delete connections"));
        QCOMPARE(sub->actions().size(), 3); // All, separator, the one link
        QSignalSpy asked(m_pUpper, &ZMProjectsTreeWidget::onDeleteLink);
        sub->actions().at(2)->trigger();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().at(1).toInt(), 0);

        // What the main window does with the request.
        m_pCore->SetModified(false);
        QVERIFY(!zm_links::DeleteLinks(m_pCore, element("Valve"), 1)); // past the end
        QVERIFY(!zm_links::DeleteLinks(m_pCore, element("Valve"), -2));
        QVERIFY(!m_pCore->IsModified());
        QVERIFY(zm_links::DeleteLinks(m_pCore, element("Valve"), 0));
        QVERIFY(m_pCore->IsModified());
        QVERIFY(!links("Valve")->IsLinks());
        QVERIFY(!links("Pump")->IsLinks());
        reopen();
        QVERIFY(!links("Valve")->IsLinks());
        QVERIFY(!links("Pump")->IsLinks());
    }

    void aSheetRowTheSheetDoesNotShowIsRefused()
    {
        // The property sheet vouches for the rows of its records; it shows the screen, whose
        // rows a record from elsewhere (another process, a sheet shown anew) cannot name.
        ZMCoreBaseElement* screen = ZMCoreIDContainer::instance()->Get(4);
        QVERIFY(screen && screen->GetType() == ZMElementType::Screen);
        ZMElementPropertiesWidget sheet;
        sheet.SetCore(m_pCore);
        ZMCoreIDEServices::instance()->SetPropertiesWidget(&sheet);
        sheet.SetProperties(screen->GetProperties(QFlags<GetPropertiesFlag>()));
        sheet.SetIHandler(dynamic_cast<IZMPropertiesHandler*>(screen));
        ZMMimeData forged(
            &sheet, reinterpret_cast<IZMElementPropertiesModelItem*>(std::uintptr_t(0x1000)),
            screen->GetParentID(), screen->GetID(), QStringLiteral("Color"), ZMLinkType::property,
            tdIN, CZMDataDimension(4), QString(), ZMEventAction::Undefined, nullptr);
        QMimeData data;
        data.setData(zm_mime::kScreenProperty, forged.ToBytes());
        const bool linked = drop(m_pUpper, &data, "Valve");
        sheet.Reset();
        ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
        QVERIFY(!linked);
        QVERIFY(!links("Valve")->IsLinks());
    }

    void deleteAllOnAnElementWithoutLinksChangesNothing()
    {
        m_pCore->SetModified(false);
        QVERIFY(!zm_links::DeleteLinks(m_pCore, element("Valve"), -1));
        QVERIFY(!m_pCore->IsModified());
        QVERIFY(drop(m_pUpper, dragOf(m_pLower, "Pump").get(), "Valve"));
        QVERIFY(drop(m_pLower, dragOf(m_pUpper, "Valve").get(), "Pump"));
        QCOMPARE(links("Pump")->GetLinks().GetLinkRecords().size(), 2);
        QVERIFY(zm_links::DeleteLinks(m_pCore, element("Pump"), -1));
        QVERIFY(!links("Pump")->IsLinks());
        QVERIFY(!links("Valve")->IsLinks());
    }

    // A record whose far end no element of the project carries (a damaged file) goes with
    // "All" as with its own entry, and the project is marked changed, so that a save keeps it
    // gone.
    void aLinkWhoseFarEndIsGoneIsDeletedAndMarksTheProject_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("All") << -1;
        QTest::newRow("its own entry") << 0;
    }
    void aLinkWhoseFarEndIsGoneIsDeletedAndMarksTheProject()
    {
        QFETCH(int, index);
        constexpr long kGone = 987654;
        QVERIFY(!ZMCoreIDContainer::instance()->Contains(kGone));
        ZMCoreBaseElement* valve = element("Valve");
        QVERIFY(links("Valve")->GetLinks().AddLink(valve->GetID(), kGone, ZMLinkType::property,
                                                   tdIN, dtDINT, false, QStringLiteral("Value"),
                                                   QString(), QString(), true));
        m_pCore->SetModified(false);
        QVERIFY(zm_links::DeleteLinks(m_pCore, valve, index));
        QVERIFY(!links("Valve")->IsLinks());
        QVERIFY(m_pCore->IsModified());
    }
};

QTEST_MAIN(ProjectsTreeWidgetLinksTest)
#include "tst_zm_projects_tree_widget_links.moc"
