// "Start EM" (F6) in the real main window, headless, on a runtime file older than the project:
// after a change made since the last "Save for EM" (F5), saved or not, F6 says so and offers F5
// first. "Save for EM, then start" saves, exports and starts the new file in a stand-in runtime;
// "Start the old file" starts the file as it is; Cancel starts nothing. Without a change F6 asks
// nothing, and an export that writes no new file starts nothing and says so. Before the first
// export F6 says the runtime file is missing.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "kit/zm_wait_cursor.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kOverview = QStringLiteral("Overview");
const QString kRenamed = QStringLiteral("Main pumps");
const QString kExportFirst = QStringLiteral("Save for EM, then start");
const QString kStartOld = QStringLiteral("Start the old file");

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool stamp(const QString& path, const QDateTime& when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(when, QFileDevice::FileModificationTime);
}

// What the modal windows of one command showed, answered as the engineer would while the record
// lives: the question with the button that reads answer, the export dialog with OK once it has
// ended.
struct Seen
{
    QStringList questions;
    QStringList exportLines;
    bool exported = false;
    QTimer watch;
};

std::unique_ptr<Seen> answerModals(const QString& answer)
{
    auto seen = std::make_unique<Seen>();
    Seen* record = seen.get();
    record->watch.setInterval(10);
    QObject::connect(&record->watch, &QTimer::timeout, &record->watch, [record, answer]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() != answer)
                    continue;
                record->questions << box->text();
                button->click();
                return;
            }
        }
        auto* dialog = qobject_cast<ZMExportToRTMDialog*>(modal);
        if (!dialog || dialog->IsRunning() || !dialog->isVisible())
            return;
        record->exported = true;
        for (const ZMExportFilterItem& line : dialog->Lines())
            record->exportLines << line.text;
        dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    });
    record->watch.start();
    return seen;
}

ZMCoreBaseElement* firstOfType(const ChildElements_sp_t& list, ZMElementType type)
{
    for (const auto& element : list) {
        if (element->GetType() == type)
            return element.data();
        if (ZMCoreBaseElement* found = firstOfType(element->GetChildren(), type))
            return found;
    }
    return nullptr;
}

} // namespace

class StartRTMTest : public QObject
{
    Q_OBJECT

private:
    // The fixture opened with a user who may start the runtime and its screen set as the start
    // screen, exported once with F5; the project file and the runtime file then dated as if the
    // project had been saved a minute ago and exported half a minute later.
    std::unique_ptr<MainWindow> openExported()
    {
        auto window = openProject();
        if (!window)
            return nullptr;
        auto seen = answerModals(QString());
        window->Ui()->actionSave_for_RTM->trigger();
        if (!seen->exported ||
            !seen->exportLines.contains("The export completed successfully - OK.")) {
            qWarning("the first export failed: %s", qPrintable(seen->exportLines.join('\n')));
            return nullptr;
        }
        const QDateTime now = QDateTime::currentDateTime();
        if (!stamp(m_sProject, now.addSecs(-60)) || !stamp(m_sRuntimeFile, now.addSecs(-30)))
            return nullptr;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window was not activated");
        return window;
    }

    // The fixture opened with a user who may start the runtime and its screen set as the start
    // screen, never exported.
    std::unique_ptr<MainWindow> openProject()
    {
        auto window = std::make_unique<MainWindow>(nullptr);
        window->resize(1000, 700);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not exposed");
        // The window takes its own folder as the program folder at its start.
        zm_ide::Settings::instance()->SetProgramDirPath(m_pProgramDir->path());
        WaitCursor guard;
        if (!window->DoProjectOpen(m_sProject, guard, false))
            return nullptr;
        addOperator(*window);
        screen(*window)->GetSettings().setSetAsStart(true);
        return window;
    }

    static void addOperator(MainWindow& window)
    {
        ZMCoreBaseElement* arm = firstOfType(window.Core()->GetCoreElements(), ZMElementType::ARM);
        const auto add = [](ZMCoreBaseElement* parent, ZMElementType type) {
            ZMCoreBaseElement* element =
                ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
            parent->Add(element);
            return element;
        };
        auto* group = dynamic_cast<ZMCoreUsersStandardGroupElement*>(
            add(add(arm, ZMElementType::Users), ZMElementType::Group_Users));
        group->GetSettings()->setStartRTM(true);
        auto* user =
            dynamic_cast<ZMCoreUserStandardElement*>(add(group, ZMElementType::Standard_User));
        user->GetSettings()->setName(QStringLiteral("Olga"));
        user->GetSettings()->setSurname(QStringLiteral("Operator"));
        user->GetSettings()->setLogin(QStringLiteral("olga"));
        user->GetSettings()->setPassword(QStringLiteral("Pump-5tation"),
                                         ZMCoreARMElement::SettingsOf(user)->PasswordRules());
    }

    static ZMCoreScreenElement* screen(MainWindow& window)
    {
        return dynamic_cast<ZMCoreScreenElement*>(
            firstOfType(window.Core()->GetCoreElements(), ZMElementType::Screen));
    }

    // The start screen renamed in the project tree's model, as its row editor commits a name.
    static bool renameStartScreen(MainWindow& window)
    {
        ZMProjectsTreeWidget* tree = window.ProjectsTree()->TreeWidgets().value(0);
        const QModelIndex row = zm_ide_test::rowAt(
            tree->TreeView()->model(), {"Objects", "Pump station", "Screens", kOverview});
        tree->TreeView()->setFocus();
        return row.isValid() && tree->Model()->setData(row, kRenamed, Qt::EditRole);
    }

    static void press(MainWindow& window, int key, Qt::KeyboardModifiers modifiers = {})
    {
        window.activateWindow();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, Qt::Key(key), modifiers);
    }

    QString reportFile() const { return m_pDir->filePath("report.txt"); }
    QString handOverFile() const { return m_pDir->filePath("zm_rtm.txt"); }

    zm_ide_test::SettingsStore m_Store;
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<QTemporaryDir> m_pProgramDir;
    QString m_sProject;
    QString m_sRuntimeFile;

private slots:
    void init()
    {
        m_Store.clear();
        m_pDir = std::make_unique<QTemporaryDir>();
        m_sProject = zm_ide_test::fixtureCopy(m_pDir->path(), "pump_station", "plant.prj");
        m_sRuntimeFile = m_pDir->filePath("plant/Pump station/plant.rtm");
        // The tests run as root; the commands refuse the superuser.
        MainWindow::SetRealUserIdForTests(1000);
        MainWindow::SetHandOverFileForTests(handOverFile());
        // A stand-in runtime in the program folder records what it gets and opens the file; the
        // export reads the build's templates through a link.
        m_pProgramDir = std::make_unique<QTemporaryDir>();
        const QString program = m_pProgramDir->filePath("zm_rtm");
        QVERIFY(QFile::copy(QStringLiteral(ZM_RTM_STAND_IN), program));
        QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(QFile::link(QCoreApplication::applicationDirPath() + "/Templates",
                            m_pProgramDir->filePath("Templates")));
        qputenv("ZM_STAND_IN_REPORT", reportFile().toLocal8Bit());
        qputenv("ZM_STAND_IN_HAND_OVER", handOverFile().toLocal8Bit());
        qputenv("ZM_STAND_IN_TEMPLATES",
                (QCoreApplication::applicationDirPath() + "/Templates").toLocal8Bit());
    }

    void cleanup()
    {
        MainWindow::SetRealUserIdForTests(-1);
        MainWindow::SetHandOverFileForTests(QString());
        m_pDir.reset();
        m_pProgramDir.reset();
        zm_ide::Settings::releaseInstance();
    }

    void f6AfterAChangeOffersF5First_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("exported");
        QTest::newRow("not saved, F5 first") << true << false << kExportFirst << true << true;
        QTest::newRow("not saved, the old file") << true << false << kStartOld << true << false;
        QTest::newRow("not saved, cancel") << true << false << "Cancel" << false << false;
        QTest::newRow("saved, F5 first") << true << true << kExportFirst << true << true;
        QTest::newRow("saved, the old file") << true << true << kStartOld << true << false;
        QTest::newRow("nothing changed") << false << false << QString() << true << false;
    }

    void f6AfterAChangeOffersF5First()
    {
        QFETCH(bool, rename);
        QFETCH(bool, save);
        QFETCH(QString, answer);
        QFETCH(bool, started);
        QFETCH(bool, exported);
        auto window = openExported();
        QVERIFY(window);
        const QByteArray old = bytesOf(m_sRuntimeFile);
        QVERIFY(zm_ide_test::projectXml(m_sRuntimeFile).contains(kOverview.toUtf8()));
        if (rename) {
            QVERIFY(renameStartScreen(*window));
            QVERIFY(window->Core()->IsModified());
        }
        if (save) {
            press(*window, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(!window->Core()->IsModified());
            QVERIFY(zm_ide_test::projectXml(m_sProject).contains(kRenamed.toUtf8()));
        }
        auto seen = answerModals(answer);
        press(*window, Qt::Key_F6);

        if (rename) {
            QCOMPARE(seen->questions,
                     QStringList{QString("The runtime file \"%1\" is older than the project: the "
                                         "changes made since the last Save for EM (F5) are not "
                                         "in it.\nSave for EM first, then start the new file?")
                                     .arg(m_sRuntimeFile)});
        } else {
            QVERIFY2(seen->questions.isEmpty(), qPrintable(seen->questions.join('\n')));
        }
        QCOMPARE(seen->exported, exported);
        if (exported) {
            QCOMPARE(seen->exportLines.value(seen->exportLines.size() - 1),
                     QString("The export completed successfully - OK."));
            // F5's own save: the project file and the new runtime file hold the new name.
            QVERIFY(!window->Core()->IsModified());
            QVERIFY(zm_ide_test::projectXml(m_sProject).contains(kRenamed.toUtf8()));
            QVERIFY(zm_ide_test::projectXml(m_sRuntimeFile).contains(kRenamed.toUtf8()));
        } else {
            QCOMPARE(bytesOf(m_sRuntimeFile), old);
            QCOMPARE(window->Core()->IsModified(), rename && !save);
        }
        if (!started) {
            QVERIFY(!QFile::exists(handOverFile()));
        } else {
            // The stand-in ran on the runtime file as it was at the start and could open it.
            QTRY_VERIFY_WITH_TIMEOUT(bytesOf(reportFile()).contains("open="),
                                     zm_test::Scaled(30000));
            const QStringList got = QString::fromLocal8Bit(bytesOf(reportFile())).split('\n');
            QCOMPARE(got.value(2), "path=" + m_sRuntimeFile);
            QCOMPARE(got.value(3), QString("open=ok"));
        }
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // F5 first, whose export refuses a project without a start screen: the old file stays, no
    // runtime starts, and the status bar says why.
    void anExportThatWritesNoNewFileStartsNothing()
    {
        auto window = openExported();
        QVERIFY(window);
        const QByteArray old = bytesOf(m_sRuntimeFile);
        screen(*window)->GetSettings().setSetAsStart(false);
        QVERIFY(renameStartScreen(*window));
        auto seen = answerModals(kExportFirst);
        press(*window, Qt::Key_F6);
        QCOMPARE(seen->questions.size(), 1);
        QVERIFY(seen->exported);
        QCOMPARE(seen->exportLines.value(seen->exportLines.size() - 1),
                 QString("The export failed with an error - FAIL."));
        QCOMPARE(bytesOf(m_sRuntimeFile), old);
        QVERIFY(!QFile::exists(handOverFile()));
        QCOMPARE(window->statusBar()->currentMessage(),
                 QString("The runtime was not started: no new runtime file was written."));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // Before the first F5 there is no runtime file to be older than anything: F6 says it is
    // missing and how to make it, changed project or not, and starts nothing.
    void f6BeforeTheFirstExportSaysTheFileIsMissing_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("changed") << true;
        QTest::newRow("unchanged") << false;
    }

    void f6BeforeTheFirstExportSaysTheFileIsMissing()
    {
        QFETCH(bool, rename);
        auto window = openProject();
        QVERIFY(window);
        window->Core()->SetModified(false);
        if (rename)
            QVERIFY(renameStartScreen(*window));
        QVERIFY(!QFile::exists(m_sRuntimeFile));
        // Every box is read and closed with its escape button, whatever it offers.
        QStringList boxes;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, &watch, [&boxes]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            boxes << box->text();
            QAbstractButton* button = box->escapeButton();
            (button ? button : box->buttons().first())->click();
        });
        watch.start();
        press(*window, Qt::Key_F6);
        QTRY_COMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first(),
                 QString("File \"%1\" not found! The project has not been saved for the runtime "
                         "yet: save it with F5 (Tools > Save for EM), then start it.")
                     .arg(m_sRuntimeFile));
        QVERIFY(!QFile::exists(m_sRuntimeFile));
        QVERIFY(!QFile::exists(handOverFile()));
        QCOMPARE(window->Core()->IsModified(), rename);
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }
};

QTEST_MAIN(StartRTMTest)
#include "tst_zm_ide_mainwindow_start_rtm.moc"
