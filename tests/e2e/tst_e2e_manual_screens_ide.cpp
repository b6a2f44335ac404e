// Mouse events go through the window system's path (QWindow), as a hand's do, so that a drag
// started by them is the platform's own.
#define QTEST_QPA_MOUSE_HANDLING

// The manual's chapters "Screen elements and their properties" and "Events: opening a screen,
// writing a value", followed step by step in the development environment's real main window as
// the newcomer reads them after the first project, on an X server of its own and as a made-up
// user (zm_e2e_fresh_account.h), through the real widgets with the window system's mouse events:
// elements dragged from the palette, values typed into the Properties panel, a variable and a
// screen dragged from the project tree onto an element and onto an action's row, actions added
// from an event's right-click menu, F5 with its list read, the toolbar's Save. The saved project
// file is read back for what each chapter promises. Screenshots for the chapters go to the e2e
// folder (docs/manual/take-screenshots copies them into the manual).

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "kit/zm_wait_cursor.h"
#include "tests/e2e/zm_e2e_first_project.h"
#include "tests/e2e/zm_e2e_fresh_account.h"
#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_events_model.h"
#include "zm_ide/widgets/zm_element_properties_events_treeview.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_properties_treeview.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QDirIterator>
#include <QDockWidget>
#include <QTabBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

namespace {

using T = ZMElementType;
using zm_e2e::firstOfType;
using zm_e2e::outputDir;

constexpr char kSecondScreen[] = "Pump";
constexpr char kSetpoint[] = "Setpoint";

} // namespace

class ManualScreensIdeTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;
    QString m_sProjectFile;
    ZMCoreBaseElement* m_pLevel = nullptr;

    ZMCore& core() const { return *m_pWindow->Core(); }
    ZMCoreBaseElement* startScreen() const
    {
        return firstOfType(core().GetCoreElements(), T::Screen);
    }
    ZMElementPropertiesWidget* sheet() const { return m_pWindow->Properties(); }

    // The row of path (titles as the model shows them, from the top) in a view of the
    // Properties panel, unfolded and scrolled into view.
    static QModelIndex rowOf(QTreeView* view, const QStringList& path)
    {
        QAbstractItemModel* model = view->model();
        QModelIndex parent;
        for (const QString& title : path) {
            if (parent.isValid()) {
                if (model->canFetchMore(parent))
                    model->fetchMore(parent);
                view->expand(parent);
            }
            QModelIndex found;
            for (int row = 0; row < model->rowCount(parent); ++row) {
                if (model->index(row, 0, parent).data().toString() == title)
                    found = model->index(row, 0, parent);
            }
            if (!found.isValid())
                return found;
            parent = found;
        }
        view->scrollTo(parent);
        QApplication::processEvents();
        return parent;
    }
    using IdeWindowTest::rowOf;

    // Opens the screen by a double-click on its row in the upper pane; its editor's view.
    ZMScreenEditorGraphicsView* openScreen(ZMCoreBaseElement* screen)
    {
        ZMProjectsTreeWidget* tree = panes().first();
        QTest::mouseDClick(tree->TreeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           rowOf(tree, screen));
        ZMScreenEditorGraphicsView* view = nullptr;
        if (!QTest::qWaitFor([&] { return (view = screenView()) != nullptr; },
                             zm_test::Scaled(10000)))
            return nullptr;
        return view;
    }

    // Drags the palette's entry onto the view at point (in the view's viewport) and clicks it
    // there, as a hand selects what it placed; the element placed, or null.
    ZMScreenBaseGraphicsItemElement* place(ZMScreenEditorGraphicsView* view, const QString& group,
                                           const QString& entry, const QPoint& point)
    {
        QDockWidget* dock = m_pWindow->GraphicElementsDock();
        if (!QTest::qWaitFor([dock] { return dock->isVisible(); }, zm_test::Scaled(5000)))
            return nullptr;
        QTreeWidget* palette = dock->findChild<ZMScreenGraphicElementsContainerTreeWidget*>();
        const QPoint from = palette ? paletteRow(palette, group, entry) : QPoint();
        if (from.isNull()) {
            qWarning() << "the palette shows no entry" << entry << "in its group" << group
                       << "(zm_screen_graphic_elements_container_widget.cpp: a click on a group "
                          "must open it)";
            return nullptr;
        }
        ZMCoreBaseElement* screen = startScreen();
        const int before = screen->GetChildren().size();
        drag(inWindow(palette->viewport(), from), inWindow(view->viewport(), point));
        if (!QTest::qWaitFor([&] { return screen->GetChildren().size() == before + 1; },
                             zm_test::Scaled(10000))) {
            qWarning() << "dragging" << entry << "onto the screen placed nothing";
            return nullptr;
        }
        auto* placed =
            dynamic_cast<ZMScreenBaseGraphicsItemElement*>(screen->GetChildren().last().data());
        if (placed)
            select(view, placed);
        return placed;
    }

    // The element's centre in the view's viewport.
    static QPoint centreOf(ZMScreenEditorGraphicsView* view, ZMScreenBaseGraphicsItemElement* item)
    {
        return view->mapFromScene(QPointF(item->GetLeft() + item->GetWidth() / 2,
                                          item->GetTop() + item->GetHeight() / 2));
    }

    // A click on the element; the Properties panel then shows it.
    void select(ZMScreenEditorGraphicsView* view, ZMScreenBaseGraphicsItemElement* item)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, item));
        QTRY_COMPARE(sheet()->CaptionText(), item->GetName());
    }

    // How a typed value is taken: Enter ends a one-line field; a text field takes Enter as a
    // line break and its value once the focus leaves it, at a click on the row's name.
    enum class Finish
    {
        Enter,
        ClickOnTheName,
    };

    // Double-clicks the value of the row in the Properties panel's view and types text there, as
    // the manual says: over the value the double-click selected, with nothing selected first.
    bool typeValue(QTreeView* view, const QModelIndex& row, const QString& text,
                   Finish finish = Finish::Enter)
    {
        const QModelIndex value = row.siblingAtColumn(1);
        const QPoint at = view->visualRect(value).center();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // The editor opens over the cell; the keys go to the widget under the mouse.
        QWidget* editor = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    editor = view->viewport()->childAt(at);
                    return editor != nullptr;
                },
                zm_test::Scaled(5000))) {
            qWarning() << "no editor opened on" << row.data().toString();
            return false;
        }
        QTest::keyClicks(editor, text);
        if (finish == Finish::Enter)
            QTest::keyClick(editor, Qt::Key_Return);
        else
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->visualRect(row).center());
        return true;
    }

    // The right-click menu of the row in the Properties panel's view, path chosen in it.
    bool chooseOn(QTreeView* view, const QModelIndex& row, const QStringList& path)
    {
        QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier,
                          view->visualRect(row).center());
        return choose(path);
    }

    // A click on the toolbar's Save button once it is enabled (the window enables it a moment
    // after a change), and the project file as it was saved.
    QString saved()
    {
        QToolButton* save = nullptr;
        for (QToolButton* button : m_pWindow->findChildren<QToolButton*>()) {
            if (button->defaultAction() == m_pWindow->Ui()->actionSave && button->isVisible())
                save = button;
        }
        if (!save || !QTest::qWaitFor([save] { return save->isEnabled(); }, zm_test::Scaled(10000)))
            return QString();
        QTest::mouseClick(save, Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return !core().IsModified(); }, zm_test::Scaled(10000)))
            return QString();
        return QString::fromUtf8(zm_ide_test::projectXml(m_sProjectFile));
    }

    // The saved element's own lines, from its id to the end of its first child or itself.
    static QString elementXml(const QString& xml, const ZMCoreBaseElement* element)
    {
        const int begin =
            xml.indexOf(QStringLiteral("<property name=\"id\" title=\"\" value=\"%1\"/>")
                            .arg(element->GetID()));
        if (begin < 0)
            return QString();
        return xml.mid(begin, xml.indexOf(QLatin1String("</element>"), begin) - begin);
    }

    static bool linked(const QString& xml, const ZMCoreBaseElement* self,
                       const ZMCoreBaseElement* far)
    {
        return xml.contains(
            QRegularExpression(QStringLiteral("<link self_id=\"%1\" external_id=\"%2\" ")
                                   .arg(self->GetID())
                                   .arg(far->GetID())));
    }

private slots:
    // The first project as the first chapter leaves it: "Empty project" with a variable "Level"
    // and the administrator's password.
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(outputDir()));
        MainWindow::SetRealUserIdForTests(1000);
        m_pWindow = std::make_unique<MainWindow>(nullptr);
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        m_pWindow->resize(1280, 800);
        m_pWindow->move(0, 0);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
        m_pWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get()));
        m_sProjectFile = m_Dir.filePath(QStringLiteral("first.zm_scada_prj"));
        QVERIFY(QFile::copy(QStringLiteral(ZM_PROGRAM_DIR "/Templates/Empty project.zmtemplate"),
                            m_sProjectFile));
        QFile(m_sProjectFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        WaitCursor guard;
        QVERIFY(m_pWindow->DoProjectOpen(m_sProjectFile, guard, false));
        m_pWindow->resizeDocks({m_pWindow->PropertiesDock()}, {380}, Qt::Horizontal);
        m_pLevel = addThroughTheMenu(firstOfType(core().GetCoreElements(), T::Channels),
                                     {QStringLiteral("Variable")});
        QVERIFY(m_pLevel);
        rename(m_pLevel, QStringLiteral("Level"));
        auto* admin = dynamic_cast<ZMCoreUserDefaultElement*>(
            firstOfType(core().GetCoreElements(), T::Default_User));
        QVERIFY(admin);
        setPassword(admin, QLatin1String(zm_e2e::kPassword));
    }

    void cleanupTestCase()
    {
        if (m_pWindow && m_pWindow->Core())
            m_pWindow->Core()->SetModified(false);
        if (m_pWindow)
            m_pWindow->DoExit(false);
        m_pWindow.reset();
        MainWindow::SetRealUserIdForTests(-1);
    }

    // "Screen elements and their properties": a "Value" placed from the palette, its width typed
    // in the Properties panel, the variable dragged onto it; the saved project holds both.
    void screenElementsAndTheirProperties()
    {
        ZMScreenEditorGraphicsView* view = openScreen(startScreen());
        QVERIFY(view);
        ZMScreenBaseGraphicsItemElement* value =
            place(view, QStringLiteral("Text"), QStringLiteral("Value"), QPoint(60, 60));
        QVERIFY(value);
        QCOMPARE(value->GetWidth(), 200.0);

        QTreeView* properties = sheet()->PropertiesView();
        QCOMPARE(sheet()->Tabs()->currentIndex(), 0);
        const QModelIndex width =
            rowOf(properties, {QStringLiteral("Location"), QStringLiteral("Width")});
        QVERIFY(width.isValid());
        QVERIFY(typeValue(properties, width, QStringLiteral("300")));
        QTRY_COMPARE(value->GetWidth(), 300.0);
        screenshot("manual_screen_elements");

        ZMProjectsTreeWidget* tree = panes().first();
        drag(inWindow(tree->TreeView()->viewport(), rowOf(tree, m_pLevel)),
             inWindow(view->viewport(), centreOf(view, value)));
        QVERIFY(
            choose({QStringLiteral("Associate \"Level\" with"), QStringLiteral("Value | Value")}));
        const QString xml = saved();
        QVERIFY(!xml.isEmpty());
        const QString element = elementXml(xml, value);
        QVERIFY2(element.contains(QLatin1String("<property name=\"width\" value=\"300\"/>")),
                 qPrintable(element));
        QVERIFY2(element.contains(QRegularExpression(
                     QStringLiteral("<property name=\"value\" value=\"0\">\\s*<link self_id=\"%1\" "
                                    "external_id=\"%2\" ")
                         .arg(value->GetID())
                         .arg(m_pLevel->GetID()))),
                 qPrintable(element));
        QVERIFY(linked(xml, m_pLevel, value));
    }

    // "Events": a second screen, a button whose "Pressing the Mouse" opens it (F5 warns while the
    // action has no screen), and a button that writes 1 into a variable.
    void eventsOpenAScreenAndWriteAValue()
    {
        ZMCoreBaseElement* screens = firstOfType(core().GetCoreElements(), T::Graphic_Objects);
        ZMCoreBaseElement* pump = addThroughTheMenu(screens, {QStringLiteral("Screen")});
        QVERIFY(pump);
        rename(pump, QLatin1String(kSecondScreen));
        ZMCoreBaseElement* setpoint = addThroughTheMenu(
            firstOfType(core().GetCoreElements(), T::Channels), {QStringLiteral("Variable")});
        QVERIFY(setpoint);
        rename(setpoint, QLatin1String(kSetpoint));

        // The start screen's editor is still open.
        ZMScreenEditorGraphicsView* view = screenView();
        QVERIFY(view);
        ZMScreenBaseGraphicsItemElement* opener = place(
            view, QStringLiteral("Buttons"), QStringLiteral("Simple Button"), QPoint(60, 200));
        QVERIFY(opener);
        QTreeView* properties = sheet()->PropertiesView();
        QVERIFY(typeValue(properties,
                          rowOf(properties, {QStringLiteral("Button"), QStringLiteral("Text")}),
                          QStringLiteral("Open Pump"), Finish::ClickOnTheName));
        QTabBar* tabs = sheet()->Tabs()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
        QTreeView* events = sheet()->EventsView();
        QTRY_VERIFY(events->isVisible());
        QVERIFY(chooseOn(events, rowOf(events, {QStringLiteral("Pressing the Mouse")}),
                         {QStringLiteral("Add"), QStringLiteral("Open Screen")}));
        const QStringList screenRow{QStringLiteral("Pressing the Mouse"),
                                    QStringLiteral("Open Screen"), QStringLiteral("Screen")};
        QTRY_VERIFY(rowOf(events, screenRow).isValid());

        QVERIFY(!saved().isEmpty());
        const auto warned = [](const QStringList& lines) {
            return std::any_of(lines.begin(), lines.end(), [](const QString& line) {
                return line.startsWith(
                    QLatin1String("WARNING: The element \"Simple Button\" on the screen "
                                  "\"Objects\" -> \"Workstation\" -> \"Graphic Objects\" -> "
                                  "\"Start screen\" has an \"Open Screen\" action "
                                  "under \"Pressing the Mouse\" without a screen"));
            });
        };
        const ExportSeen without = pressF5("manual_events_f5");
        QVERIFY2(warned(without.shown), qPrintable(without.shown.join('\n')));

        ZMProjectsTreeWidget* tree = panes().first();
        drag(inWindow(tree->TreeView()->viewport(), rowOf(tree, pump)),
             inWindow(events->viewport(), events->visualRect(rowOf(events, screenRow)).center()));
        QTRY_VERIFY(sheet()->EventsModel()->GetRow(rowOf(events, screenRow))->IsLinks());
        screenshot("manual_events");
        const QString linkedXml = saved();
        QVERIFY2(!linkedXml.isEmpty(), "the toolbar's Save did not save the project");
        const ExportSeen with = pressF5("manual_events_f5_ok");
        QVERIFY2(!warned(with.shown), qPrintable(with.shown.join('\n')));
        QVERIFY(!with.shown.isEmpty());
        QCOMPARE(with.shown.last(), QString("The export completed successfully - OK."));

        ZMScreenBaseGraphicsItemElement* writer = place(
            view, QStringLiteral("Buttons"), QStringLiteral("Simple Button"), QPoint(60, 320));
        QVERIFY(writer);
        sheet()->Tabs()->setCurrentIndex(0);
        QVERIFY(typeValue(properties,
                          rowOf(properties, {QStringLiteral("Button"), QStringLiteral("Text")}),
                          QStringLiteral("Setpoint 1"), Finish::ClickOnTheName));
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
        QVERIFY(chooseOn(events, rowOf(events, {QStringLiteral("Pressing the Mouse")}),
                         {QStringLiteral("Add"), QStringLiteral("Pass Value")}));
        const QStringList valueRow{QStringLiteral("Pressing the Mouse"),
                                   QStringLiteral("Pass Value"), QStringLiteral("Value")};
        QTRY_VERIFY(rowOf(events, valueRow).isValid());
        QVERIFY(typeValue(events, rowOf(events, valueRow), QStringLiteral("1")));
        const QStringList connectionRow{QStringLiteral("Pressing the Mouse"),
                                        QStringLiteral("Pass Value"), QStringLiteral("Connection")};
        drag(inWindow(tree->TreeView()->viewport(), rowOf(tree, setpoint)),
             inWindow(events->viewport(),
                      events->visualRect(rowOf(events, connectionRow)).center()));
        screenshot("manual_events_write");
        const QString xml = saved();
        // The saved buttons: their texts, the action that opens the screen with its link to it,
        // and the one that passes 1 with its link to the variable.
        const QString first = elementXml(xml, opener);
        QVERIFY2(first.contains(QLatin1String("<property name=\"text\" value=\"Open Pump\"/>")),
                 qPrintable(first));
        QVERIFY2(first.contains(QRegularExpression(
                     QStringLiteral("<event title=\"Open Screen#1\"[^>]*>\\s*<parameter "
                                    "title=\"Screen\"[^>]*>\\s*<link self_id=\"%1\" "
                                    "external_id=\"%2\" ")
                         .arg(opener->GetID())
                         .arg(pump->GetID()))),
                 qPrintable(first));
        const QString second = elementXml(xml, writer);
        QVERIFY2(second.contains(QLatin1String("<property name=\"text\" value=\"Setpoint 1\"/>")),
                 qPrintable(second));
        QVERIFY2(second.contains(QRegularExpression(
                     QStringLiteral("<event title=\"Pass Value#1\"[^>]*>\\s*<parameter "
                                    "title=\"Pass Type\"[^>]*/>\\s*<parameter title=\"Value\" "
                                    "[^>]* value=\"1\" [^>]*/>\\s*<parameter "
                                    "title=\"Connection\"[^>]*>\\s*<link self_id=\"%1\" "
                                    "external_id=\"%2\" ")
                         .arg(writer->GetID())
                         .arg(setpoint->GetID()))),
                 qPrintable(second));
        QVERIFY(linked(xml, pump, opener));
        QVERIFY(linked(xml, setpoint, writer));

        // The runtime's half presses the buttons in the exported project.
        const ExportSeen exported = pressF5("manual_events_exported");
        QVERIFY(!exported.shown.isEmpty());
        QCOMPARE(exported.shown.last(), QString("The export completed successfully - OK."));
        QDirIterator files(m_Dir.path(), {QStringLiteral("*.rtm")}, QDir::Files,
                           QDirIterator::Subdirectories);
        QVERIFY(files.hasNext());
        const QString handed = outputDir() + QStringLiteral("/manual_screens.rtm");
        QFile::remove(handed);
        QVERIFY(QFile::copy(files.next(), handed));
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    ManualScreensIdeTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}
#include "tst_e2e_manual_screens_ide.moc"
