// The real main window, headless: start and close, opening the fixture project into the tree (a
// large one with the window answering), the property sheet following the selection, saving and
// reopening, the failures of opening and saving, the save question on closing, the editor tabs of
// every kind closed with the project, a screen's history emptied by a deletion in the tree,
// the layout kept across a restart, and the screen palette's resource lists following the
// libraries the tree adds, renames and deletes.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/zm_file_size_limit.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_ide/main_window/zm_x_keyboard_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editor_base/zm_abstract_editor.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_properties_treeview.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_start_widget_tiles.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_resource_widget.h"

#include <QComboBox>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QFileDialog>
#include <QDockWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {

using zm_ide_test::childRow;
using zm_ide_test::rowAt;

// The fixture's variable Pump in the project tree.
const QStringList kPumpRow{"Objects", "Pump station", "Variables", "Pump"};

// Every row of the property sheet, groups and their properties, as "title=value".
QStringList sheetRows(ZMElementPropertiesWidget* sheet)
{
    QStringList rows;
    ZMElementPropertiesModel* model = sheet->PropertiesModel();
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        if (model->canFetchMore(parent))
            model->fetchMore(parent);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex name = model->index(row, 0, parent);
            rows << name.data().toString() + "=" + model->index(row, 1, parent).data().toString();
            walk(name);
        }
    };
    walk(QModelIndex());
    return rows;
}

// The XML of a project file without the time stamp that every save writes.
QByteArray comparableXml(const QString& file)
{
    QList<QByteArray> lines = zm_ide_test::projectXml(file).split('\n');
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QByteArray& line) {
                                   return line.contains("date_of_last_modification");
                               }),
                lines.end());
    return lines.join('\n');
}

// Every element below element, depth first.
void collectElements(ZMCoreBaseElement* element, QList<ZMCoreBaseElement*>& out)
{
    for (const auto& child : std::as_const(*element).GetChildren()) {
        out << child.data();
        collectElements(child.data(), out);
    }
}

// Every element of the project, depth first.
QList<ZMCoreBaseElement*> projectElements(ZMCore* core)
{
    QList<ZMCoreBaseElement*> out;
    for (const auto& top : core->GetCoreElements()) {
        out << top.data();
        collectElements(top.data(), out);
    }
    return out;
}

// The first entry of element's "Add" menu in tree that makes a kind not in present, or null; the
// menu is built anew, since every addition rebuilds the tree's rows.
QAction* nextAddition(ZMProjectsTreeWidget* tree, ZMCoreBaseElement* element, QMenu& menu,
                      const QSet<int>& present)
{
    const QModelIndex index = zm_ide_test::elementRow(tree->Model(), element);
    if (!index.isValid())
        return nullptr;
    tree->GetProjectsTreeMenu(&menu, element, element->GetType(), index);
    for (QAction* entry : menu.actions()) {
        for (QAction* add : entry->menu() ? entry->menu()->actions() : QList<QAction*>()) {
            if (!add->isSeparator() && !present.contains(int(add->data().value<MenuInfo>().type)))
                return add;
        }
    }
    return nullptr;
}

// Grows the project through the tree's own "Add" menus until it holds an element of every kind
// any of them offers (what the project held already is not added again).
void addEveryKind(ZMProjectsTreeWidget* tree, ZMCore* core)
{
    QList<ZMCoreBaseElement*> pending = projectElements(core);
    QSet<int> present;
    for (ZMCoreBaseElement* element : pending)
        present << int(element->GetType());
    while (!pending.isEmpty()) {
        ZMCoreBaseElement* element = pending.takeFirst();
        for (;;) {
            QMenu menu;
            QAction* add = nextAddition(tree, element, menu, present);
            if (!add)
                break;
            present << int(add->data().value<MenuInfo>().type);
            const int before = element->ChildrenCount();
            add->trigger();
            for (int i = before; i < element->ChildrenCount(); ++i) {
                pending << element->Get(i);
                collectElements(element->Get(i), pending);
            }
        }
    }
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> makeWindow()
    {
        auto window = std::make_unique<MainWindow>(nullptr);
        // Wide enough for the start page beside both docks.
        window->resize(1600, 900);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not exposed");
        return window;
    }

    // Opens the fixture in window; the project tree's first view.
    ZMProjectsTreeWidget* open(MainWindow& window, const QString& file)
    {
        WaitCursor guard;
        if (!window.DoProjectOpen(file, guard, false))
            return nullptr;
        return window.ProjectsTree()->TreeWidgets().value(0);
    }

    zm_ide_test::SettingsStore m_Store;
    std::unique_ptr<QTemporaryDir> m_pDir;
    QString m_sProject;

private slots:
    void init()
    {
        m_Store.clear();
        m_pDir = std::make_unique<QTemporaryDir>();
        m_sProject = zm_ide_test::fixtureCopy(m_pDir->path(), "pump_station");
    }

    void cleanup()
    {
        m_pDir.reset();
        zm_ide::Settings::releaseInstance();
    }

    void startsWithItsFrameAndClosesWithoutAProject()
    {
        auto window = makeWindow();
        QCOMPARE(window->windowTitle(), QString("ZM SCADA"));
        QCOMPARE(window->Ui()->menubar->actions().size(), 4);
        // Without a project every dock is hidden and the first layout is written at once.
        QVERIFY(window->ProjectsTreeDock()->isHidden());
        QVERIFY(window->PropertiesDock()->isHidden());
        QVERIFY(window->GraphicElementsDock()->isHidden());
        QVERIFY(window->FBDContainerDock()->isHidden());
        QVERIFY(QSettings("Virelo", "zm_ide").contains("NotLoaded/State"));
        QVERIFY(!window->grab().isNull());
        QVERIFY(!window->Ui()->actionSave->isEnabled());
        // The Open button with its recent-projects menu is the theme's menu button.
        QToolButton* open = nullptr;
        for (QToolButton* button : window->findChildren<QToolButton*>())
            if (button->toolTip() == "Open" && button->menu())
                open = button;
        QVERIFY(open);
        QCOMPARE(open->metaObject()->className(), "ZMMenuToolButton");
        QCOMPARE(open->popupMode(), QToolButton::MenuButtonPopup);
        window->SetAskOnExit(false);
        QVERIFY(window->close());
    }

    // A new font size takes effect at the next start: applying it asks, "Later" keeps the
    // program, "Exit from program" stores the options and closes without the exit question.
    void aNewFontSizeAsksForARestart()
    {
        auto window = makeWindow();
        zm_ide::ProgramSettings& options = zm_ide::Settings::instance()->m_ProgramSettings;
        auto seen = zm_ide_test::answerNextBox(QMessageBox::No);
        QVERIFY(QMetaObject::invokeMethod(window.get(), "OnProgramPreferencesApply"));
        QTest::qWait(100);
        QVERIFY(!seen->shown); // nothing changed: nothing asked
        options.SetProgramFontSize(options.GetProgramFontSize() + 2);
        QVERIFY(QMetaObject::invokeMethod(window.get(), "OnProgramPreferencesApply"));
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->text,
                 QString("Changes in some parameters require a restart of the program."));
        QCOMPARE(seen->icon, QMessageBox::Information);
        QVERIFY(window->isVisible());

        seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QVERIFY(QMetaObject::invokeMethod(window.get(), "OnProgramPreferencesApply"));
        QTRY_VERIFY(seen->shown);
        QTRY_VERIFY(!window->isVisible());
    }

    void closingTheWindowEndsTheEventLoopWithZero()
    {
        auto window = makeWindow();
        window->SetAskOnExit(false);
        QTimer::singleShot(50, window.get(), &QWidget::close);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!window->isVisible());
    }

    void theProgramStartsHeadlessAndWritesItsFirstLayout()
    {
        QTemporaryDir config;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", config.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ZM_PROGRAM_DIR "/zm_ide"), QStringList());
        QVERIFY(program.waitForStarted());
        // The splash shows for a second before the main window is built and saves its layout.
        const QString store = config.filePath("Virelo/zm_ide.conf");
        QTRY_VERIFY_WITH_TIMEOUT(QSettings(store, QSettings::IniFormat).contains("NotLoaded/State"),
                                 zm_test::Scaled(15000));
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
    }

    // A home whose configuration folder cannot be made (an installed station's service account):
    // the program says once on standard error which file it cannot write and how to mend it,
    // where its layout, recent projects and options were lost without a word.
    void aSettingsFolderThatCannotBeWrittenIsNamedOnStandardError()
    {
        QTemporaryDir home;
        QFile plain(home.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString config = plain.fileName() + QStringLiteral("/.config");
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", config);
        program.setProcessEnvironment(environment);
        program.setReadChannel(QProcess::StandardError);
        program.start(QStringLiteral(ZM_PROGRAM_DIR "/zm_ide"), QStringList());
        QVERIFY(program.waitForStarted());
        const QByteArray expected = "The settings cannot be written to \"" +
                                    QFile::encodeName(config) + "/Virelo/zm_ide.conf\"";
        QByteArray error;
        QElapsedTimer clock;
        clock.start();
        while (!error.contains(expected) && clock.elapsed() < 60000 &&
               program.state() == QProcess::Running) {
            program.waitForReadyRead(zm_test::Scaled(500));
            error += program.readAllStandardError();
        }
        program.kill();
        program.waitForFinished();
        error += program.readAllStandardError();
        QVERIFY2(error.contains(expected), error.constData());
        QVERIFY2(error.contains("Make that folder writable, or set XDG_CONFIG_HOME"),
                 error.constData());
        QCOMPARE(error.count("The settings cannot be written"), 1);
    }

    void capsLockIndicatorFollowsTheXServer()
    {
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        auto window = makeWindow();
        // Without a display connection the state cannot be known, and the indicator warns.
        QTRY_COMPARE(window->CapsLockIndicator()->text(), QString("CAPS"));
        QVERIFY(window->CapsLockIndicator()->isVisible());

        QProcess server;
        server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp"});
        if (!server.waitForStarted(zm_test::Scaled(5000)))
            QSKIP("no Xvfb");
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), zm_test::Scaled(10000));
        const QByteArray name = ":" + server.readLine().trimmed();
        qputenv("DISPLAY", name);
        // A fresh X server starts with Caps Lock off; the indicator follows the key both ways
        // over the connection it keeps.
        QTRY_COMPARE(window->CapsLockIndicator()->text(), QString("    "));
        QVERIFY(zm_ide_test::SetCapsLock(name.constData(), true));
        QTRY_COMPARE(window->CapsLockIndicator()->text(), QString("CAPS"));
        QVERIFY(zm_ide_test::SetCapsLock(name.constData(), false));
        QTRY_COMPARE(window->CapsLockIndicator()->text(), QString("    "));
        // The server gone, the state cannot be known: the indicator warns, and the program
        // goes on (the connection it kept broke under it).
        server.terminate();
        server.waitForFinished();
        QTRY_COMPARE(window->CapsLockIndicator()->text(), QString("CAPS"));
        QVERIFY(window->isVisible());
        // A server on the same display again: the indicator connects anew.
        server.start("Xvfb", {QString::fromLatin1(name), "-nolisten", "tcp"});
        QVERIFY(server.waitForStarted(zm_test::Scaled(5000)));
        QTRY_COMPARE_WITH_TIMEOUT(window->CapsLockIndicator()->text(), QString("    "),
                                  zm_test::Scaled(10000));
        server.terminate();
        server.waitForFinished();
        if (display.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", display);
        window->SetAskOnExit(false);
        QVERIFY(window->close());
    }

    void exitAsksFirstAndCancelKeepsTheWindow()
    {
        auto window = makeWindow();
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Cancel);
        QVERIFY(!window->close());
        QCOMPARE(seen->text, QString("Close the program?"));
        QVERIFY(window->isVisible());
        zm_ide_test::answerNextBox(QMessageBox::Yes);
        QVERIFY(window->close());
    }

    // A project another development environment holds: the real box offers it read-only, and
    // the window's title says it is.
    void aProjectHeldElsewhereOpensReadOnlyAsTheBoxAndTitleSay()
    {
        const QByteArray lock = QFile::encodeName(m_sProject + ".lock");
        const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(::flock(fd, LOCK_EX | LOCK_NB) == 0);
        auto window = makeWindow();
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Open);
        QVERIFY(open(*window, m_sProject));
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->icon, QMessageBox::Warning);
        QCOMPARE(seen->buttons.size(), 2);
        QVERIFY2(seen->buttons.contains("Open read-only"), qPrintable(seen->buttons.join('|')));
        QCOMPARE(window->windowTitle(), "ZM SCADA - " + m_sProject + " [read-only]");
        QVERIFY(window->DoExit(false));
        ::close(fd);
    }

    // A number read from the file past its range is used at the range's end, and the box says
    // so in the window, naming the file, the element, the key and both values.
    void aStoredNumberPastItsRangeIsNamedInABox()
    {
        QByteArray xml = zm_ide_test::projectXml(m_sProject);
        const QByteArray pump = "title=\"Pump\" value=\"\"/>";
        QVERIFY(xml.contains(pump));
        xml.replace(pump, pump + "<property name=\"dimension\" value=\"999\"/>");
        QFile file(m_sProject);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml.toBase64());
        file.close();
        auto window = makeWindow();
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QVERIFY(open(*window, m_sProject));
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->icon, QMessageBox::Warning);
        QCOMPARE(seen->title, QString("ZM SCADA"));
        for (const QString& part :
             {m_sProject, QString("\"Pump\""), QString("\"dimension\" holds 999")})
            QVERIFY2(seen->text.contains(part), qPrintable(seen->text));
        window->SetAskOnExit(false);
        QVERIFY(window->DoExit(false));
    }

    // A file damaged in many places says so in one box, not in a box per value to click away.
    void manyNumbersPastTheirRangeComeUpInOneBox()
    {
        QByteArray xml = zm_ide_test::projectXml(m_sProject);
        const QByteArray pump = "title=\"Pump\" value=\"\"/>";
        QVERIFY(xml.contains(pump));
        QByteArray damaged = pump;
        for (int i = 0; i < 40; ++i)
            damaged +=
                "<property name=\"dimension\" value=\"" + QByteArray::number(900 + i) + "\"/>";
        xml.replace(pump, damaged);
        QFile file(m_sProject);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml.toBase64());
        file.close();
        auto window = makeWindow();
        auto first = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QVERIFY(open(*window, m_sProject));
        QTRY_VERIFY(first->shown);
        QVERIFY2(first->text.contains("\"dimension\" holds 900"), qPrintable(first->text));
        QVERIFY2(first->text.contains("more message"), qPrintable(first->text));
        // No second box follows the first: once it is answered, the turns of the event loop that
        // would bring one up bring none.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        window->SetAskOnExit(false);
        QVERIFY(window->DoExit(false));
    }

    void openingShowsTheProjectTree()
    {
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, m_sProject);
        QVERIFY(tree);
        QCOMPARE(window->ProjectsTree()->TreeWidgets().size(), 2);
        QVERIFY(!window->ProjectsTreeDock()->isHidden());
        QVERIFY(!window->PropertiesDock()->isHidden());
        QCOMPARE(window->windowTitle(), "ZM SCADA - " + m_sProject);
        QAbstractItemModel* model = tree->TreeView()->model();
        const QModelIndex station = rowAt(model, {"Objects", "Pump station"});
        QVERIFY(station.isValid());
        QVERIFY(childRow(model, childRow(model, station, "Screens"), "Overview").isValid());
        QVERIFY(childRow(model, childRow(model, station, "Variables"), "Pump").isValid());
        QVERIFY(!tree->TreeView()->grab().isNull());
        // The project's own properties are shown first.
        QVERIFY(window->Properties()->Handler() == window->Core());
        QCOMPARE(zm_ide::Settings::instance()->GetRecentFilesList(), QStringList{m_sProject});
        QVERIFY(window->DoExit(false));
    }

    // A project of several megabytes: while it opens, the window serves its timers and shows the
    // loading bar moving, and a close asked for meanwhile waits until the project is open.
    void aLargeProjectOpensWithTheWindowAnsweringAndShowingProgress()
    {
        const QString large = m_pDir->filePath("large.zm_scada_prj");
        {
            ZMCore core;
            QVERIFY(core.ZMOpen(m_sProject, false, nullptr));
            ZMCoreBaseElement* variables = nullptr;
            std::function<void(const ChildElements_sp_t&)> find = [&](const auto& list) {
                for (const auto& element : list) {
                    if (element->GetType() == ZMElementType::Channels)
                        variables = element.data();
                    find(element->GetChildren());
                }
            };
            find(core.GetCoreElements());
            QVERIFY(variables);
            for (int i = 0; i < 4000; ++i)
                variables->Add(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                    variables, ZMElementType::Channel, -1, QString()));
            QVERIFY(core.ZMSave(ZMCore::kIDEVersion, large, false));
            core.ZMClose();
            ZMCoreIDContainer::releaseInstance();
        }
        QVERIFY(QFileInfo(large).size() > (2 << 20));
        auto window = makeWindow();
        auto* bar = window->statusBar()->findChild<QProgressBar*>();
        QVERIFY(bar);
        bool opening = false, closeAsked = false;
        int turns = 0, shownPercent = 0;
        QTimer watch;
        watch.setInterval(1);
        connect(&watch, &QTimer::timeout, this, [&]() {
            if (!opening)
                return;
            ++turns;
            if (bar->isVisible())
                shownPercent = std::max(shownPercent, bar->value());
            if (!closeAsked) {
                closeAsked = true;
                window->close();
            }
        });
        watch.start();
        opening = true;
        ZMProjectsTreeWidget* tree = open(*window, large);
        opening = false;
        QVERIFY(tree);
        QVERIFY(closeAsked);
        QVERIFY(window->isVisible());
        QVERIFY2(turns >= 5, qPrintable(QString::number(turns)));
        QVERIFY2(shownPercent > 2, qPrintable(QString::number(shownPercent)));
        QVERIFY(window->DoExit(false));
    }

    void selectingAnElementFillsThePropertySheet()
    {
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, m_sProject);
        QVERIFY(tree);
        ZMTreeView* view = tree->TreeView();
        const QModelIndex pump = rowAt(view->model(), kPumpRow);
        view->selectionModel()->select(pump, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
        ZMElementPropertiesWidget* sheet = window->Properties();
        QCOMPARE(sheet->CaptionText(), QString("Pump"));
        QVERIFY(sheet->Handler() == tree->Model()->Get(pump));
        const QStringList rows = sheetRows(sheet);
        QVERIFY2(rows.contains("Comment=main pump"), qPrintable(rows.join(" | ")));
        QVERIFY(!sheet->grab().isNull());

        // An edit in the sheet reaches the element and is saved with the project.
        ZMElementPropertiesModel* model = sheet->PropertiesModel();
        QModelIndex comment;
        for (int group = 0; group < model->rowCount() && !comment.isValid(); ++group) {
            const QModelIndex parent = model->index(group, 0);
            for (int row = 0; row < model->rowCount(parent); ++row) {
                if (model->index(row, 0, parent).data().toString() == "Comment")
                    comment = model->index(row, 1, parent);
            }
        }
        QVERIFY(comment.isValid());
        QVERIFY(model->setData(comment, "spare pump", Qt::EditRole));
        QCOMPARE(tree->Model()->Get(pump)->GetComment(), QString("spare pump"));
        QVERIFY(window->Core()->IsModified());
        window->Ui()->actionSave->trigger();
        QVERIFY(zm_ide_test::projectXml(m_sProject).contains("spare pump"));
        QVERIFY(window->DoExit(false));
    }

    // A variable renamed in its dialog (a double-click on its row) is named so in the tree, on
    // the property sheet that shows it and in the saved file.
    void aVariableRenamedInItsDialogIsRenamedOnTheSheet()
    {
        auto window = makeWindow();
        ZMElementPropertiesWidget* sheet = window->Properties();
        ZMProjectsTreeWidget* tree = open(*window, m_sProject);
        QVERIFY(tree);
        ZMTreeView* view = tree->TreeView();
        view->scrollTo(rowAt(view->model(), kPumpRow));
        const QPoint at = view->visualRect(rowAt(view->model(), kPumpRow)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(sheet->CaptionText(), QString("Pump"));

        bool typed = false;
        QTimer dialogWatch;
        dialogWatch.setInterval(5);
        connect(&dialogWatch, &QTimer::timeout, this, [&]() {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* name = dialog ? dialog->findChild<QLineEdit*>("leName") : nullptr;
            auto* ok = dialog ? dialog->findChild<QPushButton*>("pbOK") : nullptr;
            if (!name || !ok)
                return;
            dialogWatch.stop();
            name->selectAll();
            QTest::keyClicks(name, "Feed pump");
            typed = true;
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        dialogWatch.start();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(typed);
        dialogWatch.stop();

        // The tree is built anew after the dialog: its rows are looked up again.
        QVERIFY(
            rowAt(view->model(), {"Objects", "Pump station", "Variables", "Feed pump"}).isValid());
        QCOMPARE(sheet->CaptionText(), QString("Feed pump"));
        window->Ui()->actionSave->trigger();
        QVERIFY(zm_ide_test::projectXml(m_sProject).contains("title=\"Feed pump\""));
        QVERIFY(window->DoExit(false));
    }

    // A click on a screen's flag in the sheet flips it, its trigger and options follow, and the
    // saved project opens with the new values.
    void aClickInTheSheetEditsTheScreenForGood()
    {
        const QStringList overview{"Objects", "Pump station", "Screens", "Overview"};
        // The value cell of the sheet's row called name, wherever it is.
        const auto cell = [](ZMElementPropertiesWidget* sheet, const std::string& name) {
            ZMElementPropertiesModel* model = sheet->PropertiesModel();
            QModelIndex found;
            std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
                if (model->canFetchMore(parent))
                    model->fetchMore(parent);
                for (int row = 0; row < model->rowCount(parent) && !found.isValid(); ++row) {
                    const QModelIndex index = model->index(row, 0, parent);
                    if (model->Row(index)->GetName() == name)
                        found = model->index(row, 1, parent);
                    walk(index);
                }
            };
            walk(QModelIndex());
            return found;
        };
        {
            auto window = makeWindow();
            ZMProjectsTreeWidget* tree = open(*window, m_sProject);
            QVERIFY(tree);
            const QModelIndex screen = rowAt(tree->TreeView()->model(), overview);
            tree->TreeView()->selectionModel()->select(screen, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
            ZMElementPropertiesWidget* sheet = window->Properties();
            QCOMPARE(sheet->CaptionText(), QString("Overview"));
            ZMElementPropertiesModel* model = sheet->PropertiesModel();
            const QModelIndex popup = cell(sheet, "popup_window");
            QVERIFY(popup.isValid());
            QCOMPARE(model->Row(popup)->GetValue(), std::string("false"));
            QVERIFY(model->Row(cell(sheet, "near_cursor"))->GetDisable());
            ZMElementPropertiesTreeView* view = sheet->PropertiesView();
            view->scrollTo(popup);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(popup).center());
            QTRY_VERIFY(window->Core()->IsModified());
            const QModelIndex edited = cell(sheet, "popup_window");
            QCOMPARE(model->Row(edited)->GetValue(), std::string("true"));
            QCOMPARE(model->Row(cell(sheet, "popup_group"))->GetValue(), std::string("1"));
            QVERIFY(!model->Row(cell(sheet, "near_cursor"))->GetDisable());
            window->Ui()->actionSave->trigger();
            QVERIFY(window->DoExit(false));
        }
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, m_sProject);
        QVERIFY(tree);
        tree->TreeView()->selectionModel()->select(rowAt(tree->TreeView()->model(), overview),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
        ZMElementPropertiesWidget* sheet = window->Properties();
        ZMElementPropertiesModel* model = sheet->PropertiesModel();
        QCOMPARE(model->Row(cell(sheet, "popup_window"))->GetValue(), std::string("true"));
        QCOMPARE(model->Row(cell(sheet, "popup_group"))->GetValue(), std::string("1"));
        QVERIFY(window->DoExit(false));
    }

    void savedProjectReopensToTheSameXml()
    {
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, m_sProject);
        QVERIFY(tree);
        const QModelIndex valve =
            rowAt(tree->TreeView()->model(), {"Objects", "Pump station", "Variables", "Valve"});
        QVERIFY(tree->Model()->setData(valve, "Gate", Qt::EditRole));
        QTest::qWait(250);
        QVERIFY(window->Ui()->actionSave->isEnabled());
        QVERIFY(window->ModifiedIndicator()->isVisible());
        window->Ui()->actionSave->trigger();
        QVERIFY(!window->Core()->IsModified());
        const QByteArray saved = comparableXml(m_sProject);
        QVERIFY(saved.contains("title=\"Gate\""));

        // Open it again and save it once more: the XML is the same.
        QVERIFY(window->DoExit(false));
        ZMProjectsTreeWidget* again = open(*window, m_sProject);
        QVERIFY(again);
        QVERIFY(rowAt(again->TreeView()->model(), {"Objects", "Pump station", "Variables", "Gate"})
                    .isValid());
        window->Core()->SetModified(true);
        window->Ui()->actionSave->trigger();
        QVERIFY(!window->Core()->IsModified());
        QCOMPARE(comparableXml(m_sProject), saved);
        QVERIFY(window->DoExit(false));
    }

    // Ctrl+S pressed at once after an edit, before the window's refresh has run, saves the
    // edit: the shortcut meets the command's state of that moment, not of the last refresh.
    void ctrlSAtOnceAfterAnEditSavesIt()
    {
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, m_sProject);
        QVERIFY(tree);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        tree->TreeView()->setFocus();
        QVERIFY(!window->Ui()->actionSave->isEnabled());
        const QModelIndex valve =
            rowAt(tree->TreeView()->model(), {"Objects", "Pump station", "Variables", "Valve"});
        QVERIFY(tree->Model()->setData(valve, "Gate", Qt::EditRole));
        QVERIFY(window->Core()->IsModified());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!window->Core()->IsModified());
        QVERIFY(zm_ide_test::projectXml(m_sProject).contains("title=\"Gate\""));
        QVERIFY(window->DoExit(false));
    }

    // On a screen's tab, Ctrl+Y pressed at once after Ctrl+Z redoes the step: taking a command
    // disables them all until the editor's next refresh, which a key now runs first.
    void ctrlYAtOnceAfterCtrlZRedoesOnAScreen()
    {
        auto window = makeWindow();
        QVERIFY(open(*window, m_sProject));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        ZMCoreBaseElement* screen = nullptr;
        for (ZMCoreBaseElement* element : projectElements(window->Core())) {
            if (element->GetType() == ZMElementType::Screen)
                screen = element;
        }
        QVERIFY(screen);
        QCOMPARE(screen->GetChildren().size(), 1);
        window->TabView()->OnWantEditElement(screen, nullptr);
        ZMEditorHolderWidget* holder = window->TabView()->HolderOf(screen);
        QVERIFY(holder);
        // The canvas: the shown view whose scene holds the screen's item.
        QGraphicsView* view = nullptr;
        QTRY_VERIFY([&] {
            for (QGraphicsView* shown : holder->findChildren<QGraphicsView*>()) {
                if (shown->isVisible() && shown->scene() && !shown->scene()->items().isEmpty())
                    view = shown;
            }
            return view != nullptr;
        }());
        QAction* undo = nullptr;
        for (QAction* action : holder->findChildren<QAction*>()) {
            if (action->text() == "Undo")
                undo = action;
        }
        QVERIFY(undo);
        for (QGraphicsItem* item : view->scene()->items()) {
            if (item->flags() & QGraphicsItem::ItemIsSelectable)
                item->setSelected(true);
        }
        view->setFocus();
        QTRY_VERIFY(QApplication::focusWidget());
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Yes);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QVERIFY(seen->shown);
        QCOMPARE(screen->GetChildren().size(), 0);
        QTRY_VERIFY(undo->isEnabled());
        // The box gave the focus back to no widget.
        window->activateWindow();
        view->setFocus();
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(screen->GetChildren().size(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(screen->GetChildren().size(), 0);
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // A deletion in the project tree, its undo and its redo change the screens' children and
    // links under the open screen editor's steps, which name items by their place: each empties
    // that history, so no Ctrl+Z on the canvas replays a step onto another item.
    void aDeletionInTheTreeItsUndoAndItsRedoEmptyTheScreensHistory()
    {
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, m_sProject);
        QVERIFY(tree);
        const QModelIndex overview =
            rowAt(tree->TreeView()->model(), {"Objects", "Pump station", "Screens", "Overview"});
        ZMCoreBaseElement* screen = tree->Model()->Get(overview);
        QVERIFY(screen && !screen->GetChildren().isEmpty());
        window->TabView()->OnWantEditElement(screen, nullptr);
        ZMEditorHolderWidget* holder = window->TabView()->HolderOf(screen);
        QVERIFY(holder);
        auto* editor = qobject_cast<ZMScreenEditorWidget*>(holder->GetEditor());
        QVERIFY(editor);
        ZMScreenEditorWidgetUndoRedo* history = editor->UndoRedo();
        const auto stepOnTheScreen = [&] {
            QGraphicsItem* item =
                dynamic_cast<ZMScreenBaseGraphicsItemElement*>(screen->Get(0))->GetGraphicsItem();
            item->scene()->clearSelection();
            item->setSelected(true);
            QTest::keyClick(editor->Canvas()->getView(), Qt::Key_Right);
            QCoreApplication::processEvents();
            return history->undoCount() > 0;
        };
        const struct
        {
            const char* what;
            std::function<void()> act;
        } steps[] = {
            {"the deletion",
             [&] {
                 const QModelIndex valve = zm_ide_test::findRow(tree->Model(), "Valve");
                 QVERIFY(valve.isValid());
                 tree->TreeView()->scrollTo(valve);
                 std::unique_ptr<QMenu> menu(
                     tree->BuildContextMenu(tree->TreeView()->visualRect(valve).center()));
                 QAction* entry = nullptr;
                 for (QAction* a : menu ? menu->actions() : QList<QAction*>())
                     if (a->text() == QLatin1String("Delete"))
                         entry = a;
                 QVERIFY(entry);
                 auto question = zm_ide_test::answerNextBox(QMessageBox::Yes);
                 entry->trigger();
                 QVERIFY(question->shown);
             }},
            {"its undo", [&] { tree->OnUndoDeletion(); }},
            {"its redo", [&] { tree->OnRedoDeletion(); }},
        };
        for (const auto& step : steps) {
            QVERIFY2(stepOnTheScreen(), step.what);
            step.act();
            QCoreApplication::processEvents();
            QVERIFY2(history->undoCount() == 0, step.what);
        }
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // The sheet emptied by closing a tab shows the selected row's element again once that row
    // is clicked, though the click changes no selection.
    void aClickOnTheSelectedRowShowsItAgainAfterATabClosed()
    {
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, m_sProject);
        QVERIFY(tree);
        ZMTreeView* view = tree->TreeView();
        const QModelIndex screen =
            rowAt(view->model(), {"Objects", "Pump station", "Screens", "Overview"});
        QVERIFY(screen.isValid());
        view->scrollTo(screen);
        const QPoint row = view->visualRect(screen).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        ZMCoreBaseElement* element = tree->Model()->Get(screen);
        ZMElementPropertiesWidget* sheet = window->Properties();
        QVERIFY(sheet->Handler() == element);
        window->TabView()->OnWantEditElement(element, nullptr);
        ZMEditorHolderWidget* holder = window->TabView()->HolderOf(element);
        QVERIFY(holder);
        QTabWidget* tabs = window->TabView()->TabWidget();
        QWidget* close = tabs->tabBar()->tabButton(tabs->indexOf(holder), QTabBar::RightSide);
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!window->TabView()->HolderOf(element));
        QVERIFY(sheet->Handler() != element);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        QVERIFY(sheet->Handler() == element);
        QCOMPARE(sheet->CaptionText(), QString("Overview"));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // A status message (a drop refusal) hides "Modified" and "CAPS" until it goes: the window's
    // own refresh used to show them again under the message, the two texts drawn over each other.
    void aStatusMessageIsNeverDrawnOverModified()
    {
        auto window = makeWindow();
        QVERIFY(open(*window, m_sProject));
        window->Core()->SetModified(true);
        const auto refresh = [&window]() {
            QVERIFY(QMetaObject::invokeMethod(window.get(), "OnUpdateTimer"));
        };
        refresh();
        QVERIFY(window->ModifiedIndicator()->isVisible());
        window->statusBar()->showMessage(QStringLiteral("Drop it on the other pane"));
        refresh();
        QVERIFY(!window->ModifiedIndicator()->isVisible());
        window->statusBar()->clearMessage();
        refresh();
        QVERIFY(window->ModifiedIndicator()->isVisible());
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    void aMissingFileIsReportedLaterAndLeavesNoProject()
    {
        auto window = makeWindow();
        QVERIFY(open(*window, m_sProject));
        const QString missing = m_pDir->filePath("missing.zm_scada_prj");
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        WaitCursor guard;
        QVERIFY(!window->DoProjectOpen(missing, guard, false));
        QVERIFY(!seen->shown);
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->title, QString("Error"));
        QCOMPARE(seen->icon, QMessageBox::Critical);
        QCOMPARE(seen->text, QString("File opening error: \"%1\". File not exists.").arg(missing));
        QVERIFY(!window->Core());
        QCOMPARE(zm_ide::Settings::instance()->GetLoadState(), zm_ide::NotLoaded);
        QVERIFY(zm_ide::Settings::instance()->GetCurrentProjectFileName().isEmpty());
    }

    // A project file cut short (a copy that broke off): the box names the file, says it is
    // damaged or cut short and what is left to open, not only the parser's line and token.
    void aProjectFileCutShortIsNamedWithWhatToOpenInstead()
    {
        auto window = makeWindow();
        const QString cut = m_pDir->filePath("cut.zm_scada_prj");
        QVERIFY(QFile::copy(m_sProject, cut));
        QVERIFY(QFile::copy(m_sProject, cut + QLatin1Char('~')));
        QFile file(cut);
        QVERIFY(file.resize(file.size() / 2));
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        WaitCursor guard;
        QVERIFY(!window->DoProjectOpen(cut, guard, false));
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->icon, QMessageBox::Critical);
        QVERIFY2(
            seen->text.contains(QString("The file \"%1\" is damaged or cut short (line ").arg(cut)),
            qPrintable(seen->text));
        QVERIFY2(seen->text.contains(
                     QString("Open its backup \"%1~\" or another copy of the project.").arg(cut)),
                 qPrintable(seen->text));
        QVERIFY(!window->Core());
    }

    void openingTheOpenProjectAgainOnlyInforms()
    {
        auto window = makeWindow();
        QVERIFY(open(*window, m_sProject));
        ZMCore* core = window->Core();
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QVERIFY(!open(*window, m_sProject));
        QCOMPARE(seen->text, QString("Project \"%1\" is already open.").arg(m_sProject));
        QCOMPARE(window->Core(), core);
        QVERIFY(window->DoExit(false));
    }

    void closingAModifiedProjectAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancel keeps it open") << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("no discards the change") << int(QMessageBox::No) << true << false;
        QTest::newRow("yes saves it") << int(QMessageBox::Yes) << true << true;
    }

    void closingAModifiedProjectAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, m_sProject);
        QVERIFY(tree);
        const QByteArray before = zm_ide_test::projectXml(m_sProject);
        QVERIFY(
            tree->Model()->setData(rowAt(tree->TreeView()->model(), {"Objects", "Pump station"}),
                                   "Station 2", Qt::EditRole));
        auto seen = zm_ide_test::answerNextBox(QMessageBox::StandardButton(answer));
        WaitCursor guard;
        QCOMPARE(window->DoProjectClose(guard, true), closed);
        QCOMPARE(seen->text, QString("Project data has been changed. Save changes?"));
        QCOMPARE(seen->icon, QMessageBox::Question);
        QCOMPARE(window->Core() == nullptr, closed);
        QCOMPARE(zm_ide_test::projectXml(m_sProject) != before, written);
        if (!closed)
            QVERIFY(window->Core()->IsModified());
        window->SetAskOnExit(false);
        if (window->Core())
            window->Core()->SetModified(false);
        QVERIFY(window->close());
    }

    void saveAsOntoSomethingThatCannotBeReplacedIsReported()
    {
        auto window = makeWindow();
        QVERIFY(open(*window, m_sProject));
        // A folder of the chosen name, with a file in it: it cannot be replaced by the project,
        // and it must neither be touched nor the failure passed over in silence.
        const QString target = m_pDir->filePath("taken.zm_scada_prj");
        QVERIFY(QDir().mkpath(target));
        QFile inside(target + "/keep.txt");
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write("kept");
        inside.close();
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        WaitCursor guard;
        QVERIFY(!window->DoProjectSaveAs(target, guard));
        QVERIFY(seen->shown);
        QVERIFY2(seen->text.startsWith(QString("Error save the file \"%1\".\n").arg(target)),
                 qPrintable(seen->text));
        QVERIFY(QFile::exists(target + "/keep.txt"));
        QCOMPARE(zm_ide::Settings::instance()->GetCurrentProjectFileName(), m_sProject);
        QVERIFY(window->DoExit(false));
    }

    // Ctrl+S with the backup copy on, on a disk that takes less than the project: the box names
    // the files and the system's reason, the project stays modified and nothing is written.
    void aSaveTheDiskRefusesSaysWhyAndKeepsTheProjectModified()
    {
        zm_ide::Settings::instance()->m_ProgramSettings.SetSaveCurrentProjectAsBackup(true);
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, m_sProject);
        QVERIFY(tree);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        tree->TreeView()->setFocus();
        const QModelIndex valve =
            rowAt(tree->TreeView()->model(), {"Objects", "Pump station", "Variables", "Valve"});
        QVERIFY(tree->Model()->setData(valve, "Gate", Qt::EditRole));
        const QByteArray before = zm_ide_test::projectXml(m_sProject);
        const QStringList files = QDir(m_pDir->path()).entryList(QDir::Files);

        // A file size limit refuses the writes as a full disk would, also for root, whom a
        // read-only folder does not stop.
        zm_test::FileSizeLimit limit(rlim_t(QFileInfo(m_sProject).size() / 2));
        QVERIFY(limit.Set());
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        limit.Lift();

        QVERIFY(seen->shown);
        QCOMPARE(seen->icon, QMessageBox::Critical);
        // What failed, why, and where to make room.
        QCOMPARE(seen->text,
                 QString("Error save the file \"%1\".\nError: Error on copy file \"%1\" to "
                         "\"%1~\": File too large.\nFree space in \"%2\" (a full disk or quota), "
                         "or raise the file size limit (ulimit -f), then try again.")
                     .arg(m_sProject, m_pDir->path()));
        QVERIFY(window->Core()->IsModified());
        QVERIFY(window->Ui()->actionSave->isEnabled());
        QCOMPARE(zm_ide_test::projectXml(m_sProject), before);
        QCOMPARE(QDir(m_pDir->path()).entryList(QDir::Files), files);
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    void saveAsGivesANameTypedWithoutTheExtensionTheProjectsOwn()
    {
        // File > Save as..., "copy" typed into the dialog's name field and accepted, as a user
        // does: the project is stored as "copy.zm_scada_prj", which the Open dialog lists and
        // beside which its export folder "copy" can be made, never as a bare "copy".
        auto window = makeWindow();
        QVERIFY(open(*window, m_sProject));
        bool answered = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (!name || answered)
                return;
            answered = true;
            dialog->setDirectory(m_pDir->path());
            name->setText("copy");
            static_cast<QDialog*>(dialog)->accept();
        });
        answer.start(20);
        window->Ui()->actionSave_as->trigger();
        answer.stop();
        QVERIFY(answered);
        const QString saved = m_pDir->filePath("copy.zm_scada_prj");
        QTRY_COMPARE(zm_ide::Settings::instance()->GetCurrentProjectFileName(), saved);
        QVERIFY(zm_ide_test::projectXml(saved).contains("Pump station"));
        QVERIFY(!QFileInfo::exists(m_pDir->filePath("copy")));
        QVERIFY(window->DoExit(false));
    }

    void saveAsReplacesAnExistingFileOnlyWithTheProject()
    {
        auto window = makeWindow();
        QVERIFY(open(*window, m_sProject));
        const QString target = m_pDir->filePath("old.zm_scada_prj");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older project");
        old.close();
        WaitCursor guard;
        QVERIFY(window->DoProjectSaveAs(target, guard));
        QVERIFY(zm_ide_test::projectXml(target).contains("Pump station"));
        QCOMPARE(zm_ide::Settings::instance()->GetCurrentProjectFileName(), target);
        // Choosing the open file's own name does nothing.
        QVERIFY(!window->DoProjectSaveAs(target, guard));
        QVERIFY(window->DoExit(false));
    }

    // Another local user plants a link at the name chosen in Save as (in a folder both may
    // write) that points at one of this user's files: the save is refused with why, and neither
    // that file is overwritten nor its contents copied to a backup. A link of the user's own is
    // still followed. Making another user's link needs the superuser, as the tests run in CI.
    void saveAsOntoAnotherUsersLinkIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("Only the superuser can make a link that belongs to another user.");
        zm_ide::Settings::instance()->m_ProgramSettings.SetSaveCurrentProjectAsBackup(true);
        auto window = makeWindow();
        QVERIFY(open(*window, m_sProject));
        const QString mine = m_pDir->filePath("mine.txt");
        QFile file(mine);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("my own notes");
        file.close();
        const QString target = m_pDir->filePath("shared.zm_scada_prj");
        QVERIFY(QFile::link(mine, target));
        const uid_t nobody = 65534;
        QCOMPARE(::lchown(QFile::encodeName(target).constData(), nobody, nobody), 0);

        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        WaitCursor guard;
        QVERIFY(!window->DoProjectSaveAs(target, guard));
        QVERIFY(seen->shown);
        QVERIFY2(seen->text.contains(QString("\"%1\" cannot be written: a symbolic link of another "
                                             "user (uid 65534) stands at its name and is not "
                                             "followed: remove it, or choose another name")
                                         .arg(target)),
                 qPrintable(seen->text));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("my own notes"));
        file.close();
        QVERIFY(!QFileInfo::exists(target + "~"));
        QCOMPARE(zm_ide::Settings::instance()->GetCurrentProjectFileName(), m_sProject);

        // The same link as the user's own: the user chose it, and the project goes where it
        // points.
        QCOMPARE(::lchown(QFile::encodeName(target).constData(), ::geteuid(), ::getegid()), 0);
        QVERIFY(window->DoProjectSaveAs(target, guard));
        QVERIFY(zm_ide_test::projectXml(mine).contains("Pump station"));
        QVERIFY(window->DoExit(false));
    }

    // "zm_ide project.zm_scada_prj": the first argument that is no option is the project, a
    // relative name taken from the working folder.
    void theCommandLineOpensTheProjectItNames_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("opens");
        QTest::newRow("absolute") << QStringList{"zm_ide", "%1"} << true;
        QTest::newRow("relative") << QStringList{"zm_ide", "project.zm_scada_prj"} << true;
        QTest::newRow("after an option") << QStringList{"zm_ide", "-style", "%1"} << true;
        QTest::newRow("none") << QStringList{"zm_ide"} << false;
    }

    void theCommandLineOpensTheProjectItNames()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, opens);
        arguments.replaceInStrings("%1", m_sProject);
        const QString working = QDir::currentPath();
        QDir::setCurrent(m_pDir->path());
        auto window = makeWindow();
        QCOMPARE(bool(window->DoCommandLineOpen(arguments)), opens);
        QDir::setCurrent(working);
        QCOMPARE(zm_ide::Settings::instance()->GetCurrentProjectFileName(),
                 opens ? m_sProject : QString());
        QCOMPARE(window->Core() != nullptr, opens);
        QVERIFY(window->DoExit(false));
    }

    void aMissingRecentEntryIsReportedAtOnceAndTheProjectStays()
    {
        auto window = makeWindow();
        QVERIFY(open(*window, m_sProject));
        ZMCore* core = window->Core();
        const QString missing = m_pDir->filePath("gone.zm_scada_prj");
        zm_ide::Settings::instance()->AddRecentFile(missing);
        emit window->Ui()->menuFile->aboutToShow();
        QMenu* recent = window->Ui()->actionRecent_projects->menu();
        QVERIFY(recent);
        QAction* entry = recent->actions().value(0);
        QVERIFY(entry);
        QCOMPARE(entry->text(), missing);
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        entry->trigger();
        QVERIFY(seen->shown);
        QCOMPARE(seen->text, QString("File opening error: \"%1\". File not exists.").arg(missing));
        QCOMPARE(seen->title, QString("ZM SCADA"));
        QCOMPARE(window->Core(), core);
        QVERIFY(zm_ide::Settings::instance()->GetRecentFilesList().contains(missing));
        QVERIFY(window->DoExit(false));
    }

    void newProjectReplacesAnExistingTargetWithTheTemplate()
    {
        auto window = makeWindow();
        const QString source =
            zm_ide_test::fixtureCopy(m_pDir->path(), "pump_station", "pump.zmtemplate");
        const QString target = m_pDir->filePath("new.zm_scada_prj");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older project");
        old.close();
        WaitCursor guard;
        {
            // A template gone since the dialog listed it is told, and the target stays.
            auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
            QVERIFY(!window->DoProjectNew(m_pDir->filePath("no.zmtemplate"), target, guard));
            QVERIFY(seen->text.startsWith(QString("The template \"%1\" does not exist.")
                                              .arg(m_pDir->filePath("no.zmtemplate"))));
        }
        QCOMPARE(zm_ide_test::projectXml(target), QByteArray::fromBase64("an older project"));
        QVERIFY(window->DoProjectNew(source, target, guard));
        QCOMPARE(zm_ide::Settings::instance()->GetCurrentProjectFileName(), target);
        // Opened as a new project: its date of creation is now.
        QVERIFY(window->Core()->GetProjectSettings()->m_sDateOfCreation !=
                QString("08:15:00 01-03-2024"));
        QVERIFY(!QFile::exists(target + ".partial"));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    void aTemplateThatCannotBeCopiedLeavesTheExistingTarget()
    {
        auto window = makeWindow();
        // A folder in place of the template file: it exists but cannot be copied.
        const QString source = m_pDir->filePath("folder.zmtemplate");
        QVERIFY(QDir().mkpath(source));
        const QString target = m_pDir->filePath("kept.zm_scada_prj");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older project");
        old.close();
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        WaitCursor guard;
        QVERIFY(!window->DoProjectNew(source, target, guard));
        // What failed, the system's reason, and what to do.
        const QStringList lines = seen->text.split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QString("Error on copy \"%1\" to \"%2\"!").arg(source, target));
        QVERIFY2(lines[1].contains("directory", Qt::CaseInsensitive), qPrintable(lines[1]));
        QCOMPARE(lines[2], QString("Choose another folder in File > New, or make \"%1\" writable.")
                               .arg(m_pDir->path()));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("an older project"));
        QVERIFY(!window->Core());
        window->SetAskOnExit(false);
        QVERIFY(window->close());
    }

    // With a screen in its editor, the palette's resource lists follow what the tree does to the
    // libraries at once: one added shows, a new name shows, one deleted is no longer offered.
    void thePalettesResourceListsFollowTheTreesLibraries()
    {
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, m_sProject);
        QVERIFY(tree);
        ZMProjectTreeModel* model = tree->Model();
        const QStringList station{"Objects", "Pump station"};
        ZMCoreBaseElement* screen =
            model->Get(rowAt(model, station + QStringList{"Screens", "Overview"}));
        QVERIFY(screen);
        window->TabView()->OnWantEditElement(screen, nullptr);
        QTRY_VERIFY(window->GraphicElementsDock()->isVisible());
        ZMScreenGraphicElementsContainerResourceWidget* images = nullptr;
        for (auto* widget : window->findChildren<ZMScreenGraphicElementsContainerResourceWidget*>())
            if (widget->Type() == ZMElementType::Group_Resources_Images)
                images = widget;
        QVERIFY(images);
        const auto offered = [images] {
            QStringList names;
            for (int i = 0; i < images->Categories()->count(); ++i)
                names << images->Categories()->itemText(i);
            return names;
        };
        // The entry of element's context menu with caption, triggered; false when there is none.
        const auto choose = [&](const QStringList& path, const QString& caption) {
            QMenu menu;
            const QModelIndex index = rowAt(model, path);
            tree->GetProjectsTreeMenu(&menu, model->Get(index), model->Get(index)->GetType(),
                                      index);
            for (QAction* entry : menu.actions()) {
                const QList<QAction*> entries =
                    entry->menu() ? entry->menu()->actions() : QList<QAction*>{entry};
                for (QAction* action : entries)
                    if (action->text() == caption) {
                        action->trigger();
                        return true;
                    }
            }
            return false;
        };
        QVERIFY(choose(station, "Resources"));
        QVERIFY(choose(station + QStringList{"Resources"}, "Images"));
        const QStringList library = station + QStringList{"Resources", "Images"};
        const QModelIndex groupRow = rowAt(model, library);
        QVERIFY(groupRow.isValid());
        QCOMPARE(model->rowCount(groupRow), 1);
        const QString name = model->index(0, 0, groupRow).data().toString();
        QCOMPARE(offered(), QStringList{name});

        QVERIFY(model->setData(model->index(0, 0, groupRow), "Plans", Qt::EditRole));
        QCOMPARE(offered(), QStringList{"Plans"});

        auto seen = zm_ide_test::answerNextBox(QMessageBox::Yes);
        QVERIFY(choose(library + QStringList{"Plans"}, "Delete"));
        QVERIFY(seen->shown);
        QCOMPARE(offered(), QStringList());
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    void thePalettesAreNeverShownTogether()
    {
        auto window = makeWindow();
        QVERIFY(open(*window, m_sProject));
        ZMMainTabViewWidget* tabs = window->TabView();
        emit tabs->onWantShowProgramFBDPanels(true, nullptr);
        QVERIFY(!window->FBDContainerDock()->isHidden());
        const int fbdHeight = window->FBDContainerDock()->height();
        emit tabs->onWantShowScreenPanels(true, nullptr);
        QVERIFY(!window->GraphicElementsDock()->isHidden());
        QVERIFY(window->FBDContainerDock()->isHidden());
        QCOMPARE(QSettings("Virelo", "zm_ide").value("FBDContainerDock/h").toInt(), fbdHeight);
        // An FBD program in debug mode hides its palette.
        emit tabs->onWantShowProgramFBDPanels(true, nullptr);
        QVERIFY(window->GraphicElementsDock()->isHidden());
        emit tabs->onSetFBDDebugMode(true);
        QVERIFY(window->FBDContainerDock()->isHidden());
        emit tabs->onSetFBDDebugMode(false);
        QVERIFY(!window->FBDContainerDock()->isHidden());
        QVERIFY(window->DoExit(false));
    }

    // An editor tab of every kind is open when the project closes: every editor is gone before
    // the project's elements are, and the program goes on (another project opens).
    void closingTheProjectEndsEveryEditorFirst_data()
    {
        QTest::addColumn<bool>("exit");
        QTest::newRow("File > Close") << false;
        QTest::newRow("File > Exit") << true;
    }

    void closingTheProjectEndsEveryEditorFirst()
    {
        QFETCH(bool, exit);
        // The pump station example holds the data-source folders the fixture lacks.
        const QString example = m_pDir->filePath("example.zm_scada_prj");
        QVERIFY(
            QFile::copy(ZM_PROGRAM_DIR "/DEMO/pump_station/pump_station.zm_scada_prj", example));
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, example);
        QVERIFY(tree);
        addEveryKind(tree, window->Core());
        const QList<ZMCoreBaseElement*> elements = projectElements(window->Core());
        QSet<QString> kinds;
        ZMMainTabViewWidget* tabs = window->TabView();
        for (ZMCoreBaseElement* element : elements) {
            auto* editable = dynamic_cast<ZMCoreEditableElementBase*>(element);
            // A variable opens its dialog, not a tab.
            if (!editable || dynamic_cast<ZMCoreVariableElement*>(element))
                continue;
            tabs->OnWantEditElement(element, nullptr);
            QVERIFY2(tabs->HolderOf(element), editable->EditorKey());
            kinds << QString::fromLatin1(editable->EditorKey());
        }
        QApplication::processEvents();
        QList<QPointer<ZMAbstractEditor>> editors;
        for (ZMAbstractEditor* editor : tabs->findChildren<ZMAbstractEditor*>())
            editors << editor;
        QVERIFY2(kinds.contains(kProgramFBDEditor), qPrintable(kinds.values().join(' ')));
        window->Core()->SetModified(false);
        if (exit) {
            window->SetAskOnExit(false);
            window->Ui()->actionExit->trigger();
            QVERIFY(!window->isVisible());
        } else {
            window->Ui()->actionClose->trigger();
        }
        QVERIFY(!window->Core());
        for (const QPointer<ZMAbstractEditor>& editor : editors)
            QVERIFY2(!editor, editor ? editor->metaObject()->className() : "");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        if (exit) {
            window.reset();
            return;
        }
        QVERIFY(open(*window, m_sProject));
        QVERIFY(window->DoExit(false));
    }

    // A project holding every kind, opened again: its editors opened one after the other and
    // gone through leave it unmodified, and closing it asks nothing and writes nothing.
    void openingEveryEditorChangesNothing()
    {
        const QString example = m_pDir->filePath("example.zm_scada_prj");
        QVERIFY(
            QFile::copy(ZM_PROGRAM_DIR "/DEMO/pump_station/pump_station.zm_scada_prj", example));
        QFile::setPermissions(example, QFile::ReadOwner | QFile::WriteOwner);
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, example);
        QVERIFY(tree);
        addEveryKind(tree, window->Core());
        window->Ui()->actionSave->trigger();
        QVERIFY(!window->Core()->IsModified());
        WaitCursor guard;
        QVERIFY(window->DoProjectClose(guard, true));
        const QByteArray saved = zm_ide_test::projectXml(example);
        const QDateTime stamp = QFileInfo(example).lastModified();

        QVERIFY(open(*window, example));
        ZMMainTabViewWidget* tabs = window->TabView();
        QStringList marked;
        for (ZMCoreBaseElement* element : projectElements(window->Core())) {
            auto* editable = dynamic_cast<ZMCoreEditableElementBase*>(element);
            if (!editable || dynamic_cast<ZMCoreVariableElement*>(element))
                continue;
            tabs->OnWantEditElement(element, nullptr);
            QApplication::processEvents();
            if (window->Core()->IsModified()) {
                marked << QString::fromLatin1(editable->EditorKey());
                window->Core()->SetModified(false);
            }
        }
        QVERIFY2(marked.isEmpty(), qPrintable(marked.join(' ')));
        auto* tabWidget = tabs->findChild<QTabWidget*>();
        QVERIFY(tabWidget);
        for (int i = 0; i < tabWidget->count(); ++i) {
            tabWidget->setCurrentIndex(i);
            QApplication::processEvents();
        }
        QVERIFY(!window->Core()->IsModified());
        QString asked;
        QTimer boxes;
        boxes.setInterval(5);
        connect(&boxes, &QTimer::timeout, this, [&asked] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = box->text();
                box->reject();
            }
        });
        boxes.start();
        window->Ui()->actionClose->trigger();
        boxes.stop();
        QVERIFY2(asked.isEmpty(), qPrintable(asked));
        QVERIFY(!window->Core());
        QCOMPARE(QFileInfo(example).lastModified(), stamp);
        QCOMPARE(zm_ide_test::projectXml(example), saved);
        QVERIFY(window->DoExit(false));
    }

    // A port past what its field holds still being typed when a command would close its editor: the
    // command stops and a box says why, the project, the tab and the field stay, unmodified (a
    // second try then goes on without a question). Going on would drop what was typed behind a save
    // question and a status bar that the closed window takes with it.
    void aRefusedEditInProgressStopsWhatWouldCloseItsEditor_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("File > Close") << "close";
        // The menu opening takes the focus and so ends the edit before Close is chosen.
        QTest::newRow("Close chosen with the mouse in the File menu") << "menu";
        QTest::newRow("File > Exit") << "exit";
        QTest::newRow("the window's close button") << "window";
        QTest::newRow("a recent project over it") << "recent";
        QTest::newRow("File > New over it") << "new";
        // A click on the tab's own close button leaves the focus in the field.
        QTest::newRow("the tab's close button") << "tab";
    }

    void aRefusedEditInProgressStopsWhatWouldCloseItsEditor()
    {
        QFETCH(QString, command);
        const QString example = m_pDir->filePath("example.zm_scada_prj");
        QVERIFY(
            QFile::copy(ZM_PROGRAM_DIR "/DEMO/pump_station/pump_station.zm_scada_prj", example));
        QFile::setPermissions(example, QFile::ReadOwner | QFile::WriteOwner);
        auto window = makeWindow();
        window->SetAskOnExit(false);
        // The fixture first, so that the recent list offers it.
        QVERIFY(open(*window, m_sProject));
        QVERIFY(window->DoExit(false));
        window->show();
        QVERIFY(open(*window, example));
        const QByteArray before = zm_ide_test::projectXml(example);
        ZMCoreBaseElement* driver = nullptr;
        for (ZMCoreBaseElement* element : projectElements(window->Core()))
            if (element->GetName() == "Pump controller")
                driver = element;
        QVERIFY(driver);
        ZMMainTabViewWidget* tabs = window->TabView();
        tabs->OnWantEditElement(driver, nullptr);
        QPointer<ZMEditorHolderWidget> holder = tabs->HolderOf(driver);
        QVERIFY(holder);
        QPointer<QLineEdit> port = holder->findChild<QLineEdit*>("lePort1");
        QVERIFY(port);
        QCOMPARE(port->text(), QString("5020"));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        port->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), port.data());
        QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
        // Past what a port field holds (it stores any port as typed, the plug-in refusing one
        // past 65535).
        QTest::keyClicks(port, "99999999999");
        QCOMPARE(port->text(), QString("99999999999"));

        const auto run = [&] {
            if (command == "close") {
                window->Ui()->actionClose->trigger();
            } else if (command == "menu") {
                QMenuBar* bar = window->menuBar();
                QMenu* file = window->Ui()->menuFile;
                QTest::mouseClick(bar, Qt::LeftButton, {},
                                  bar->actionGeometry(file->menuAction()).center());
                QTRY_VERIFY(file->isVisible());
                QTest::mouseClick(file, Qt::LeftButton, {},
                                  file->actionGeometry(window->Ui()->actionClose).center());
            } else if (command == "exit") {
                window->Ui()->actionExit->trigger();
            } else if (command == "tab") {
                ZMTabToolButton* close = nullptr;
                for (ZMTabToolButton* button : tabs->findChildren<ZMTabToolButton*>())
                    if (button->m_Data.value<ZMCoreBaseElement*>() == driver)
                        close = button;
                QVERIFY(close);
                QTest::mouseClick(close, Qt::LeftButton);
            } else if (command == "window") {
                window->close();
            } else if (command == "recent") {
                emit window->Ui()->menuFile->aboutToShow();
                QAction* entry = nullptr;
                for (QMenu* menu : window->findChildren<QMenu*>())
                    for (QAction* action : menu->actions())
                        if (action->text() == m_sProject)
                            entry = action;
                QVERIFY(entry);
                entry->trigger();
            } else {
                window->Ui()->actionNew->trigger();
            }
        };
        // The new-project dialog, when it comes, is cancelled.
        QTimer dialogs;
        dialogs.setInterval(20);
        connect(&dialogs, &QTimer::timeout, this, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && !qobject_cast<QMessageBox*>(modal))
                modal->close();
        });
        dialogs.start();
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        run();
        QTRY_VERIFY(seen->shown);
        QVERIFY2(seen->text.contains("99999999999") && seen->text.contains("5020"),
                 qPrintable(seen->text));
        QCOMPARE(seen->icon, QMessageBox::Warning);
        QVERIFY(window->isVisible());
        QVERIFY(window->Core());
        QCOMPARE(zm_ide::Settings::instance()->GetCurrentProjectFileName(), example);
        QVERIFY(holder);
        QVERIFY(port);
        QCOMPARE(port->text(), QString("5020"));
        QCOMPARE(zm_ide_test::projectXml(example), before);

        // The keys written through were all taken back: nothing is left to save, and nothing
        // is in progress any more: the same command goes on without a question.
        QVERIFY(!window->Core()->IsModified());
        run();
        if (command == "new") {
            QVERIFY(window->Core());
        } else {
            QVERIFY(!holder);
            QCOMPARE(window->Core() != nullptr, command == "recent" || command == "tab");
        }
        QCOMPARE(zm_ide_test::projectXml(example), before);
        window->SetAskOnExit(false);
        QVERIFY(!window->isVisible() || window->DoExit(false));
    }

    void layoutAndSplitHeightsSurviveARestart()
    {
        QList<int> heights;
        int treeWidth = 0;
        {
            auto window = makeWindow();
            QVERIFY(open(*window, m_sProject));
            window->resizeDocks({window->ProjectsTreeDock()}, {333}, Qt::Horizontal);
            QSplitter* splitter = window->ProjectsTree()->Splitter();
            QTRY_VERIFY(splitter->sizes().value(1) > 300);
            const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
            splitter->setSizes({total - 210, 210});
            heights = splitter->sizes();
            QTRY_COMPARE(window->ProjectsTreeDock()->width(), 333);
            treeWidth = window->ProjectsTreeDock()->width();
            QVERIFY(window->DoExit(false));
        }
        QVERIFY(heights.value(0) > heights.value(1));
        zm_ide::Settings::releaseInstance();
        auto window = makeWindow();
        ZMProjectsTreeWidget* tree = open(*window, m_sProject);
        QVERIFY(tree);
        QTRY_COMPARE(window->ProjectsTreeDock()->width(), treeWidth);
        QTRY_COMPARE(window->ProjectsTree()->Splitter()->sizes(), heights);
        QVERIFY(window->DoExit(false));
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_ide_mainwindow.moc"
