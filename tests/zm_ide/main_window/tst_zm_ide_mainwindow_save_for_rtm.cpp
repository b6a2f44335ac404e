// The real main window's "Save for EM" (F5) and "Start EM" (F6), headless: the export dialog runs
// its stages and writes the runtime project file beside the project, which the runtime's project
// core opens, also for a station without screens; a project whose screens have no start screen,
// or one nobody can log in to, or one with an FBD block that fails every run on its constants,
// is refused and leaves the last good file as it was; a click on a filter hides or shows its
// category; the superuser and unusable workstation names are refused; the start hands a
// stand-in runtime the quoted path on its command line and the path in a hand-over file of mode
// 0600; a runtime that cannot be started is reported. Beside a real runtime: an export over the
// file it uses asks first, and a runtime refused at its start is collected once it ends, even when
// the development environment adopts the processes it starts.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "tests/zm_common/zm_xml_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_rows_treeview.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_common/files/zm_project_in_use.h"
#include "zm_common/passwords/zm_password_verifier.h"
#include "zm_common/passwords/zm_protected_password.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSemaphore>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextDocumentFragment>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one export showed.
struct ExportSeen
{
    bool shown = false;
    QStringList lines;
    QList<ZMExportMessageCategory> categories;
    // Once the export ended: every line seen without scrolling, the dialog inside its screen.
    bool linesWhole = false;
    bool insideScreen = false;
    bool spansScreen = false;
    // Each row's tool tip as the reader sees it, in plain text; whether each wraps.
    QStringList tips;
    bool tipsWrap = true;
};

// Waits for the export dialog, lets it finish, records its lines and closes it with OK, or with
// a double-click on the line that reads goTo, as the engineer goes to the place it names.
std::shared_ptr<ExportSeen> answerExport(const QString& goTo = QString())
{
    auto seen = std::make_shared<ExportSeen>();
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen, goTo]() {
        auto* dialog = qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->IsRunning())
            return;
        timer->stop();
        timer->deleteLater();
        seen->shown = true;
        for (const ZMExportFilterItem& line : dialog->Lines()) {
            seen->lines << line.text;
            seen->categories << line.category;
        }
        auto* list = dialog->findChild<QListView*>(QStringLiteral("lvMessages"));
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QString tip = list->model()->index(row, 0).data(Qt::ToolTipRole).toString();
            seen->tips << QTextDocumentFragment::fromHtml(tip).toPlainText();
            seen->tipsWrap = seen->tipsWrap && Qt::mightBeRichText(tip);
        }
        seen->linesWhole = list->horizontalScrollBar()->maximum() == 0 &&
                           list->verticalScrollBar()->maximum() == 0;
        const QRect room = dialog->screen()->availableGeometry();
        seen->insideScreen = room.contains(dialog->frameGeometry());
        seen->spansScreen = dialog->frameGeometry().width() == room.width();
        const QModelIndexList rows =
            goTo.isEmpty() ? QModelIndexList()
                           : list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, goTo,
                                                  1, Qt::MatchExactly);
        if (rows.isEmpty()) {
            dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
            return;
        }
        list->scrollTo(rows.first());
        const QPoint at = list->visualRect(rows.first()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        if (dialog->isVisible())
            dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    });
    timer->start();
    return seen;
}

// Holds the export's worker before one stage until released; the gate is removed with it.
class HeldStage
{
public:
    explicit HeldStage(ZMExportThreadStage stage)
    {
        ZMExportThread::SetStageGateForTests([this, stage](ZMExportThreadStage reached) {
            if (reached != stage)
                return;
            m_Reached.release();
            m_Go.acquire();
        });
    }
    ~HeldStage()
    {
        Release();
        ZMExportThread::SetStageGateForTests({});
    }
    bool Reached() const { return m_Reached.available() > 0; }
    void Release() const { m_Go.release(); }

private:
    mutable QSemaphore m_Reached;
    mutable QSemaphore m_Go;
};

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

// A new element of that type and name added under parent, as the project tree's "add" makes it.
ZMCoreBaseElement* addNamed(ZMCoreBaseElement* parent, ZMElementType type, const char* name)
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
    element->SetName(QLatin1String(name));
    parent->Add(element);
    return element;
}

ZMCoreScreenElement* firstScreen(ZMCore& core)
{
    std::function<ZMCoreScreenElement*(const ChildElements_sp_t&)> find =
        [&find](const ChildElements_sp_t& list) -> ZMCoreScreenElement* {
        for (const auto& element : list) {
            if (auto* screen = dynamic_cast<ZMCoreScreenElement*>(element.data()))
                return screen;
            if (ZMCoreScreenElement* found = find(element->GetChildren()))
                return found;
        }
        return nullptr;
    };
    return find(core.GetCoreElements());
}

// The real runtime, started from the program folder.
constexpr char kRuntime[] = ZM_PROGRAM_DIR "/zm_rtm";
// How long a real runtime may take to start or to end on a machine busy with other tests.
const int kRuntimeWaitMs = zm_test::Scaled(90000);

// The runtime uses fixed names on the machine ("/tmp/zm_rtm.txt"); held while a test starts real
// runtimes, as every test of them holds it.
class RuntimeMachineLock
{
public:
    RuntimeMachineLock() : m_Fd(::open("/tmp/zm_rtm_process_tests.lock", O_RDWR | O_CREAT, 0666))
    {
        if (m_Fd >= 0)
            ::flock(m_Fd, LOCK_EX);
    }
    ~RuntimeMachineLock()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    RuntimeMachineLock(const RuntimeMachineLock&) = delete;
    RuntimeMachineLock& operator=(const RuntimeMachineLock&) = delete;

private:
    int m_Fd;
};

// A temporary folder (the place of the runtime's single-instance lock), home and configuration
// of the real runtimes of one test, so that they meet no other test's runtime.
class RuntimeRoom
{
public:
    RuntimeRoom()
    {
        for (const char* sub : {"home/.config", "home/.local/state", "tmp", "run"})
            QDir().mkpath(m_Dir.filePath(QLatin1String(sub)));
        QFile::setPermissions(m_Dir.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The variables that differ from this process's.
    QList<QPair<QByteArray, QString>> Variables() const
    {
        return {{"HOME", m_Dir.filePath("home")},
                {"XDG_CONFIG_HOME", m_Dir.filePath("home/.config")},
                {"XDG_STATE_HOME", m_Dir.filePath("home/.local/state")},
                {"XDG_RUNTIME_DIR", m_Dir.filePath("run")},
                {"TMPDIR", m_Dir.filePath("tmp")},
                {"QT_QPA_PLATFORM", QStringLiteral("offscreen")}};
    }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& variable : Variables())
            environment.insert(QString::fromLatin1(variable.first), variable.second);
        return environment;
    }
    QString Path(const char* name) const { return m_Dir.filePath(QLatin1String(name)); }

private:
    QTemporaryDir m_Dir;
};

// Sets the variables of this process (which a started program inherits) until destroyed.
class InheritedVariables
{
public:
    explicit InheritedVariables(const QList<QPair<QByteArray, QString>>& variables)
    {
        for (const auto& variable : variables) {
            m_lSaved.append({variable.first, qgetenv(variable.first.constData()),
                             qEnvironmentVariableIsSet(variable.first.constData())});
            qputenv(variable.first.constData(), variable.second.toLocal8Bit());
        }
    }
    ~InheritedVariables()
    {
        for (const Saved& saved : m_lSaved) {
            if (saved.wasSet)
                qputenv(saved.name.constData(), saved.value);
            else
                qunsetenv(saved.name.constData());
        }
    }
    InheritedVariables(const InheritedVariables&) = delete;
    InheritedVariables& operator=(const InheritedVariables&) = delete;

private:
    struct Saved
    {
        QByteArray name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_lSaved;
};

// The children of this process from /proc: pid, name and state ('Z': ended, not collected).
struct Child
{
    pid_t pid;
    QByteArray name;
    char state;
};

QList<Child> childrenOfThisProcess()
{
    QList<Child> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        QFile file(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !file.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray stat = file.read(4096);
        const int open = stat.indexOf('(');
        const int close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest.at(1).toInt() == ::getpid())
            found.append({pid, stat.mid(open + 1, close - open - 1),
                          rest.at(0).isEmpty() ? '?' : rest.at(0).at(0)});
    }
    return found;
}

// Whether pid is still a child of this process, running or not collected yet.
bool stillAChild(pid_t pid)
{
    for (const Child& child : childrenOfThisProcess())
        if (child.pid == pid)
            return true;
    return false;
}

// "pid name" of each child not collected yet, for a failure's message.
QByteArray defunctNames()
{
    QByteArray names;
    for (const Child& child : childrenOfThisProcess())
        if (child.state == 'Z')
            names += QByteArray::number(child.pid) + ' ' + child.name + "; ";
    return names.isEmpty() ? QByteArray("none") : names;
}

// Answers the next question box with the button that reads answer, and keeps the box's text.
// The watch lives as long as owner, and ends once it has answered.
struct Question
{
    QString text;
    QPointer<QTimer> watch;
};

std::shared_ptr<Question> answerQuestion(QObject* owner, const QString& answer)
{
    auto question = std::make_shared<Question>();
    auto* timer = new QTimer(owner);
    question->watch = timer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, question, answer]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() != answer)
                continue;
            timer->stop();
            timer->deleteLater();
            question->text = box->text();
            button->click();
            return;
        }
    });
    timer->start();
    return question;
}

// The verifier of the one user with a password in a saved project file.
QString savedVerifier(const QString& project)
{
    const QRegularExpression verifier("name=\"password_verifier\"[^>]*value=\"([^\"]+)\"");
    return verifier.match(QString::fromUtf8(zm_ide_test::projectXml(project))).captured(1);
}

// The same from the digest of the one user a runtime project file holds.
QString exportedVerifier(const QString& runtimeFile)
{
    const QString xml = QString::fromUtf8(QByteArray::fromBase64(bytesOf(runtimeFile)));
    const auto property = [&xml](const char* name) {
        const QRegularExpression value(
            QStringLiteral("name=\"%1\"[^>]*value=\"([^\"]*)\"").arg(QLatin1String(name)));
        return value.match(xml).captured(1).toLatin1();
    };
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(QString::fromLatin1(property("password_iterations")),
             QString::fromLatin1(QByteArray::fromHex(property("password_salt")).toBase64()),
             QString::fromLatin1(QByteArray::fromHex(property("password_hash")).toBase64()));
}

template <class W> W* shown(const QWidget& window, const char* name)
{
    for (W* widget : window.findChildren<W*>(QLatin1String(name))) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The value cell of the property sheet's row titled title, and the view that shows it.
QModelIndex sheetCell(const QWidget& window, const QString& title, QTreeView** shownIn)
{
    for (QTreeView* view : window.findChildren<ZMElementRowsTreeView*>()) {
        if (!view->isVisible())
            continue;
        QAbstractItemModel* rows = view->model();
        std::function<QModelIndex(const QModelIndex&)> find = [&](const QModelIndex& parent) {
            for (int row = 0; row < rows->rowCount(parent); ++row) {
                const QModelIndex name = rows->index(row, 0, parent);
                if (name.data().toString() == title)
                    return rows->index(row, 1, parent);
                view->expand(name);
                if (const QModelIndex inside = find(name); inside.isValid())
                    return inside;
            }
            return QModelIndex();
        };
        if (const QModelIndex found = find(QModelIndex()); found.isValid()) {
            *shownIn = view;
            return found;
        }
    }
    return QModelIndex();
}

QWidget* toolbarButtonOf(const QWidget& window, QAction* action)
{
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (QWidget* button = bar->widgetForAction(action))
            return button;
    }
    return nullptr;
}

ino_t inodeOf(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

class SaveForRTMTest : public QObject
{
    Q_OBJECT

private:
    // The fixture's workstation has no users: with the password system on nobody could log in
    // to its export, so the export refuses it. Most tests give it an operator who can.
    std::unique_ptr<MainWindow> openWindow(bool withOperator = true)
    {
        auto window = std::make_unique<MainWindow>(nullptr);
        window->resize(1000, 700);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not exposed");
        WaitCursor guard;
        if (!window->DoProjectOpen(m_sProject, guard, false))
            return nullptr;
        if (withOperator)
            addOperator(*window);
        return window;
    }

    // A users folder with a group that may start and stop, and a user who can log in.
    static void addOperator(MainWindow& window)
    {
        ZMCoreBaseElement* arm = firstOfType(window.Core()->GetCoreElements(), ZMElementType::ARM);
        QVERIFY(arm);
        const auto add = [](ZMCoreBaseElement* parent, ZMElementType type) {
            ZMCoreBaseElement* element =
                ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
            parent->Add(element);
            return element;
        };
        auto* group = dynamic_cast<ZMCoreUsersStandardGroupElement*>(
            add(add(arm, ZMElementType::Users), ZMElementType::Group_Users));
        group->GetSettings()->setStartRTM(true);
        group->GetSettings()->setStopRTM(true);
        auto* user =
            dynamic_cast<ZMCoreUserStandardElement*>(add(group, ZMElementType::Standard_User));
        user->GetSettings()->setName(QStringLiteral("Olga"));
        user->GetSettings()->setSurname(QStringLiteral("Operator"));
        user->GetSettings()->setLogin(QStringLiteral("olga"));
        user->GetSettings()->setPassword(QStringLiteral("Pump-5tation"),
                                         ZMCoreARMElement::SettingsOf(user)->PasswordRules());
    }

    void setStartScreen(MainWindow& window, bool on)
    {
        ZMCoreScreenElement* screen = firstScreen(*window.Core());
        QVERIFY(screen);
        screen->GetSettings().setSetAsStart(on);
    }

    std::shared_ptr<ExportSeen> exportProject(MainWindow& window, const QString& goTo = QString())
    {
        auto seen = answerExport(goTo);
        window.Ui()->actionSave_for_RTM->trigger();
        return seen;
    }

    // F5 exports the project of window with no error and writes the runtime's file; the window
    // then closes without asking.
    void exportPassesAndCloses(MainWindow& window)
    {
        auto passed = exportProject(window);
        QTRY_VERIFY_WITH_TIMEOUT(passed->shown, zm_test::Scaled(20000));
        QVERIFY2(!passed->categories.contains(ZMExportMessageCategory::Error),
                 qPrintable(passed->lines.join('\n')));
        QCOMPARE(passed->lines.last(), QString("The export completed successfully - OK."));
        QVERIFY(QFile::exists(m_sRuntimeFile));
        window.Core()->SetModified(false);
        QVERIFY(window.DoExit(false));
    }

    // A real runtime on the project's runtime file, ended by cleanup(); null when it did not
    // start or did not take the file within the bound.
    QProcess* startRuntime(const RuntimeRoom& room)
    {
        m_pRuntime = std::make_unique<QProcess>();
        m_pRuntime->setProcessEnvironment(room.Environment());
        m_pRuntime->setProcessChannelMode(QProcess::ForwardedChannels);
        m_pRuntime->start(QLatin1String(kRuntime), {QStringLiteral("/project"), m_sRuntimeFile});
        if (!m_pRuntime->waitForStarted(kRuntimeWaitMs))
            return nullptr;
        QElapsedTimer clock;
        clock.start();
        while (!ZMProjectInUse::IsHeld(m_sRuntimeFile) && clock.elapsed() < kRuntimeWaitMs &&
               m_pRuntime->state() == QProcess::Running)
            QTest::qWait(50);
        return ZMProjectInUse::IsHeld(m_sRuntimeFile) ? m_pRuntime.get() : nullptr;
    }

    zm_ide_test::SettingsStore m_Store;
    std::unique_ptr<QProcess> m_pRuntime;
    std::unique_ptr<QTemporaryDir> m_pDir;
    QString m_sProject;
    QString m_sRuntimeFile;

private slots:
    void init()
    {
        m_Store.clear();
        m_pDir = std::make_unique<QTemporaryDir>();
        m_sProject = zm_ide_test::fixtureCopy(m_pDir->path(), "pump_station", "plant.main.prj");
        // The complete base name keeps all but the last extension.
        m_sRuntimeFile = m_pDir->filePath("plant.main/Pump station/plant.main.rtm");
        // The tests run as root; the commands refuse the superuser.
        MainWindow::SetRealUserIdForTests(1000);
        MainWindow::SetHandOverFileForTests(m_pDir->filePath("zm_rtm.txt"));
    }

    void cleanup()
    {
        if (m_pRuntime && m_pRuntime->state() != QProcess::NotRunning) {
            m_pRuntime->kill();
            m_pRuntime->waitForFinished(kRuntimeWaitMs);
        }
        m_pRuntime.reset();
        MainWindow::SetRealUserIdForTests(-1);
        MainWindow::SetHandOverFileForTests(QString());
        m_pDir.reset();
        zm_ide::Settings::releaseInstance();
    }

    void exportWritesTheRuntimeFileWhichTheRuntimeOpensFromTheStart()
    {
        auto window = openWindow();
        QVERIFY(window);
        QCOMPARE(window->Ui()->actionSave_for_RTM->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(window->Ui()->actionStart_RTM->shortcut(), QKeySequence(Qt::Key_F6));
        setStartScreen(*window, true);
        auto seen = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, zm_test::Scaled(20000));
        QCOMPARE(seen->lines.first(), QString("Start export."));
        QCOMPARE(seen->lines.last(), QString("The export completed successfully - OK."));
        // The dialog opened at 600 by 200 and showed a handful of its lines.
        QVERIFY(seen->linesWhole);
        QVERIFY(seen->insideScreen);
        QVERIFY(!seen->categories.contains(ZMExportMessageCategory::Error));
        // "Start export.", two lines for each of the nine sections, and the success line.
        QCOMPARE(seen->categories.count(ZMExportMessageCategory::Message), 20);
        for (const char* ok :
             {"Save project settings - OK.", "Save ARM settings - OK.", "Save users settings - OK.",
              "Save screens settings - OK.", "Save drivers settings - OK."})
            QVERIFY2(seen->lines.contains(QLatin1String(ok)), ok);
        QVERIFY(QFile::exists(m_sRuntimeFile));
        // The export stamped the project's settings.
        QVERIFY(!window->Core()->GetProjectSettings()->m_sDateOfExportToRTM.isEmpty());

        // F6: a stand-in runtime in the program folder records what it gets and opens the file.
        QTemporaryDir programDir;
        QVERIFY(QFile::copy(QStringLiteral(ZM_RTM_STAND_IN), programDir.filePath("zm_rtm")));
        QFile(programDir.filePath("zm_rtm"))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        zm_ide::Settings::instance()->SetProgramDirPath(programDir.path());
        const QString report = m_pDir->filePath("report.txt");
        qputenv("ZM_STAND_IN_REPORT", report.toLocal8Bit());
        qputenv("ZM_STAND_IN_HAND_OVER", m_pDir->filePath("zm_rtm.txt").toLocal8Bit());
        qputenv("ZM_STAND_IN_TEMPLATES",
                (QCoreApplication::applicationDirPath() + "/Templates").toLocal8Bit());
        // A file left over from an earlier start is replaced.
        QFile old(m_pDir->filePath("zm_rtm.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("/old/path.rtm\n");
        old.close();
        window->Ui()->actionStart_RTM->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report) && bytesOf(report).contains("open="),
                                 zm_test::Scaled(30000));
        const QStringList got = QString::fromLocal8Bit(bytesOf(report)).split('\n');
        QCOMPARE(got.value(0), "argument=\"" + m_sRuntimeFile + "\"");
        QCOMPARE(got.value(1), QString("mode=600"));
        QCOMPARE(got.value(2), "path=" + m_sRuntimeFile);
        QCOMPARE(got.value(3), QString("open=ok"));
        QCOMPARE(got.value(4), QString("variables=2"));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // F5 runs the export's checks on the records the writer makes; its file is the writer's own,
    // byte for byte but for the random salts (and so the digests) of users without a password.
    void f5WritesTheFileTheWriterAloneWrites()
    {
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        auto seen = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, zm_test::Scaled(20000));
        QCOMPARE(seen->lines.last(), QString("The export completed successfully - OK."));
        const QString alone = m_pDir->filePath("alone.rtm");
        QString error;
        QVERIFY2(ZMRuntimeProjectWriter::Export(window->Core()->GetCoreElements(),
                                                *window->Core()->GetProjectSettings(), alone,
                                                &error),
                 qPrintable(error));
        const auto masked = [](const QString& path) {
            QString xml = QString::fromUtf8(QByteArray::fromBase64(bytesOf(path)));
            xml.replace(
                QRegularExpression("(name=\"password_(salt|hash)\"[^>]*value=\")[0-9a-f]*\""),
                QStringLiteral("\\1-\""));
            return xml;
        };
        const QString f5 = masked(m_sRuntimeFile);
        QVERIFY(f5.contains(QLatin1String("<variables>")));
        QCOMPARE(f5, masked(alone));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    void anExportOverTheFileOfARunningRuntimeAsksFirst()
    {
        const RuntimeMachineLock machine;
        const RuntimeRoom room;
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        auto first = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(first->shown, zm_test::Scaled(20000));
        QVERIFY(startRuntime(room));
        const QByteArray used = bytesOf(m_sRuntimeFile);
        const ino_t usedFile = inodeOf(m_sRuntimeFile);

        // Cancel: nothing is written, and the list says so.
        auto question = answerQuestion(window.get(), QStringLiteral("Cancel"));
        auto cancelled = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(cancelled->shown, zm_test::Scaled(20000));
        QCOMPARE(question->text,
                 "A running runtime uses " + m_sRuntimeFile +
                     ".\nOverwrite it? The runtime goes on with the project it loaded "
                     "until it is restarted.");
        QCOMPARE(cancelled->lines,
                 (QStringList{"Start export.", "The export was cancelled: the running runtime's "
                                               "file is left as it was."}));
        QCOMPARE(cancelled->categories.last(), ZMExportMessageCategory::Warning);
        QCOMPARE(bytesOf(m_sRuntimeFile), used);
        QCOMPARE(inodeOf(m_sRuntimeFile), usedFile);

        // Overwrite: the export runs as ever and replaces the file.
        question = answerQuestion(window.get(), QStringLiteral("Overwrite"));
        auto overwritten = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(overwritten->shown, zm_test::Scaled(20000));
        QVERIFY(!question->text.isEmpty());
        QCOMPARE(overwritten->lines.last(), QString("The export completed successfully - OK."));
        QVERIFY(inodeOf(m_sRuntimeFile) != usedFile);

        // Once the runtime has ended, the export asks nothing.
        m_pRuntime->kill();
        QVERIFY(m_pRuntime->waitForFinished(kRuntimeWaitMs));
        question = answerQuestion(window.get(), QStringLiteral("Cancel"));
        auto free = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(free->shown, zm_test::Scaled(20000));
        QVERIFY(question->text.isEmpty());
        delete question->watch;
        QCOMPARE(free->lines.last(), QString("The export completed successfully - OK."));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // As when the development environment is the first process of a container: the runtime it
    // starts detached becomes its child, which it must collect once it ends.
    void aRuntimeRefusedAtItsStartIsCollectedOnceItEnds()
    {
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0);
        const auto notAdopting = qScopeGuard([] { ::prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0); });
        const RuntimeMachineLock machine;
        const RuntimeRoom room;
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        auto exported = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(exported->shown, zm_test::Scaled(20000));
        QVERIFY(startRuntime(room));
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));

        // F6 starts a second runtime, which the first refuses; its standard error goes to a file.
        const QString errors = room.Path("refused.txt");
        {
            const InheritedVariables inherited(room.Variables());
            const int saved = ::dup(STDERR_FILENO);
            const int file = ::open(QFile::encodeName(errors).constData(),
                                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            QVERIFY(saved >= 0 && file >= 0);
            ::dup2(file, STDERR_FILENO);
            window->Ui()->actionStart_RTM->trigger();
            ::dup2(saved, STDERR_FILENO);
            ::close(file);
            ::close(saved);
        }
        pid_t refused = 0;
        for (const Child& child : childrenOfThisProcess())
            if (child.name == "zm_rtm" && child.pid != m_pRuntime->processId())
                refused = child.pid;
        QVERIFY2(refused > 0, "the second runtime is not a child of the test");
        // Its box waits for an operator: ended here however the test goes.
        auto ending = qScopeGuard([refused] { ::kill(refused, SIGKILL); });
        QTRY_VERIFY_WITH_TIMEOUT(bytesOf(errors).contains("is refused"), kRuntimeWaitMs);
        QVERIFY2(bytesOf(errors).contains("is refused: another runtime runs on this machine"),
                 bytesOf(errors).constData());

        // However it ends, it is collected.
        ending.dismiss();
        QCOMPARE(::kill(refused, SIGKILL), 0);
        // A killed process stays a zombie until its last thread has left the kernel, which on a
        // loaded machine can take as long as a start; the IDE looks every half second meanwhile.
        // Only this child is waited for: any other child of the process (one the runtime or the
        // IDE itself started) is a zombie for the moment between its end and its collection.
        QTRY_VERIFY2_WITH_TIMEOUT(!stillAChild(refused), defunctNames().constData(),
                                  kRuntimeWaitMs);
        QCOMPARE(::kill(refused, 0), -1);
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    void aProjectWithoutStartScreenIsRefusedAndTheLastGoodFileStays()
    {
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        auto first = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(first->shown, zm_test::Scaled(20000));
        const QByteArray good = bytesOf(m_sRuntimeFile);
        QVERIFY(!good.isEmpty());

        setStartScreen(*window, false);
        // A double-click on the line goes to the screens folder.
        const QString notFound("The \"Start screen\" was not found.");
        auto seen = exportProject(*window, notFound);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, zm_test::Scaled(20000));
        const int error = seen->lines.indexOf(notFound);
        QVERIFY(error >= 0);
        // Its tool tip: the whole line, then how to go to its place.
        QCOMPARE(seen->tips.at(error), notFound + "\nDouble-click to open it.");
        ZMCoreBaseElement* screens =
            firstOfType(window->Core()->GetCoreElements(), ZMElementType::Graphic_Objects);
        QVERIFY(screens);
        QTRY_COMPARE(window->Properties()->CaptionText(), screens->GetName());
        QCOMPARE(seen->categories.at(error), ZMExportMessageCategory::Error);
        QVERIFY(!seen->lines.contains("Save screens settings - OK."));
        // Every stage still ran and reported.
        QVERIFY(seen->lines.contains("Save drivers settings - OK."));
        QCOMPARE(seen->lines.last(), QString("The export failed with an error - FAIL."));
        QCOMPARE(bytesOf(m_sRuntimeFile), good);
        QVERIFY(QDir(QFileInfo(m_sRuntimeFile).path()).entryList(QDir::Files) ==
                QStringList{"plant.main.rtm"});
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // A project a later version saved holds an element of a kind this program does not know,
    // which a variable is linked to. The open tells it; F5 refuses the project with a line that
    // leads to the element and writes no runtime file; a save after an edit elsewhere gives the
    // element back key by key, in its place among its siblings, and the link to it stays.
    void anElementOfAKindThisProgramDoesNotKnowIsRefusedByF5AndSavedWhole()
    {
        const QByteArray meter =
            "<element type=\"flow_meter_v9\" revision=\"2\">"
            "<property name=\"id\" title=\"\" value=\"30\"/>"
            "<property name=\"elementname\" title=\"Meter\" value=\"\"/>"
            "<property name=\"range\" title=\"Range\" value=\"0;250\"/>"
            "<calibration><point at=\"0\">4</point><point at=\"250\">20</point></calibration>"
            "<link self_id=\"30\" external_id=\"7\" link_type=\"1\" direction=\"1\" "
            "dimension=\"10\" is_event=\"false\" subname=\"Flow\" params=\"\"/>"
            "</element>";
        const QByteArray toMeter =
            "<link self_id=\"7\" external_id=\"30\" link_type=\"1\" direction=\"0\" "
            "dimension=\"10\" is_event=\"false\" subname=\"Flow\" params=\"\"/>";
        QByteArray xml = zm_ide_test::projectXml(m_sProject);
        const int valve = xml.lastIndexOf("<element", xml.indexOf("title=\"Valve\""));
        QVERIFY(valve > 0);
        xml.insert(valve, meter);
        const QByteArray pumpComment = "value=\"main pump\"/>";
        QVERIFY(xml.contains(pumpComment));
        xml.replace(pumpComment, pumpComment + toMeter);
        {
            QFile file(m_sProject);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(xml.toBase64());
        }
        const zm_test::ptree read = zm_test::fromXml(xml.toStdString()).get_child("ZM_SCADA");

        auto told = zm_ide_test::answerNextBox(QMessageBox::Ok);
        auto window = openWindow();
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(told->shown, zm_test::Scaled(20000));
        QVERIFY2(told->text.contains(QStringLiteral("\"flow_meter_v9\" is no kind of element this "
                                                    "program knows")),
                 qPrintable(told->text));
        setStartScreen(*window, true);
        ZMCoreBaseElement* element = ZMCoreIDContainer::instance()->Get(30);
        QVERIFY(element);
        QCOMPARE(element->GetType(), ZMElementType::Undefined);

        const QString line = QStringLiteral(
            "ERROR: \"Objects\" -> \"Pump station\" -> \"Variables\" -> \"Meter\" is of the kind "
            "\"flow_meter_v9\", which this program does not know (a later version wrote it, or a "
            "byte of the kind's name changed), so the runtime could not run it. Export the "
            "project in the version that wrote it, or mend the kind's name in the project file "
            "(double-click this line to find the element).");
        auto seen = exportProject(*window, line);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, zm_test::Scaled(20000));
        const int error = seen->lines.indexOf(line);
        QVERIFY2(error >= 0, qPrintable(seen->lines.join('\n')));
        QCOMPARE(seen->categories.at(error), ZMExportMessageCategory::Error);
        QVERIFY(!seen->lines.contains("Save ARM settings - OK."));
        QCOMPARE(seen->lines.last(), QString("The export failed with an error - FAIL."));
        QVERIFY(!QFile::exists(m_sRuntimeFile));
        // The line leads to the element.
        QTRY_COMPARE(window->Properties()->CaptionText(), QStringLiteral("Meter"));

        // An edit elsewhere, then the engineer's save.
        ZMCoreIDContainer::instance()->Get(8)->SetName(QStringLiteral("Valve 2"));
        window->Core()->SetModified(true);
        window->Ui()->actionSave->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!window->Core()->IsModified(), zm_test::Scaled(20000));
        const zm_test::ptree saved =
            zm_test::fromXml(zm_ide_test::projectXml(m_sProject).toStdString())
                .get_child("ZM_SCADA");
        const zm_test::ptree* before = zm_test::findElement(read, 30);
        const zm_test::ptree* after = zm_test::findElement(saved, 30);
        QVERIFY(before && after);
        QCOMPARE(zm_test::keysOf(*after), zm_test::keysOf(*before));
        const zm_test::ptree* variables = zm_test::findElement(saved, 6);
        QVERIFY(variables);
        QStringList order;
        for (const auto& child : *variables) {
            if (child.first == "element")
                order << QString::fromStdString(child.second.get<std::string>("<xmlattr>.type"));
        }
        QCOMPARE(order, QStringList({"channel", "flow_meter_v9", "channel"}));
        const zm_test::ptree* pump = zm_test::findElement(saved, 7);
        QVERIFY(pump);
        QVERIFY(pump->count("link") == 1);
        QCOMPARE(pump->get_child("link").get<long>("<xmlattr>.external_id"), 30L);
        QVERIFY(window->DoExit(false));
    }

    // A station without screens (a server, a data concentrator) is exported with F5 and its file
    // holds no screen.
    void aStationWithoutScreensIsExported()
    {
        auto window = openWindow();
        QVERIFY(window);
        ZMCoreBaseElement* screens =
            firstOfType(window->Core()->GetCoreElements(), ZMElementType::Graphic_Objects);
        QVERIFY(screens);
        while (!screens->GetChildren().isEmpty())
            screens->Remove(screens->GetChildren().first().data());
        window->Core()->SetModified(false);
        auto seen = answerExport();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, zm_test::Scaled(20000));
        QVERIFY2(!seen->categories.contains(ZMExportMessageCategory::Error),
                 qPrintable(seen->lines.join('\n')));
        QVERIFY(seen->lines.contains("Save screens settings - OK."));
        QCOMPARE(seen->lines.last(), QString("The export completed successfully - OK."));
        QVERIFY(QFile::exists(m_sRuntimeFile));
        QVERIFY(!zm_ide_test::projectXml(m_sRuntimeFile).contains("type=\"screen\""));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // An FBD program whose smoothing block holds the factor 1 as a constant fails in every run:
    // F5 warns of it with the block named and writes the project all the same, as the runtime
    // runs it; with the factor 4 there is nothing to tell.
    void aBlockThatFailsEveryRunOnItsConstantsIsWarnedOfWithItsName()
    {
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        ZMCoreBaseElement* arm = firstOfType(window->Core()->GetCoreElements(), ZMElementType::ARM);
        QVERIFY(arm);
        ZMCoreBaseElement* program = addNamed(addNamed(arm, ZMElementType::Programs, "Programs"),
                                              ZMElementType::Program_FBD, "Smoothing");
        auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(
            addNamed(program, ZMElementType::FBD, "SMTH"));
        QVERIFY(block);
        Zm::CZMFBDSettings record;
        record.title = "SMTH";
        record.class_id = 1109;
        record.lib_name = "Embedded";
        record.in_count = 4;
        record.out_count = 1;
        block->UpdateFBDSettings(record);
        const auto pin = [&](const char* title, CZMDirection side, double factor) {
            Zm::CZMEntrySettings entry(title, zmdtValue, side, dtLREAL, CZMLinkType::NoLink, 0, -1,
                                       -1, CZMRecordType::Entry);
            if (!std::isnan(factor)) {
                entry.EntryLinkType = CZMLinkType::Constant;
                entry.value = CZMData(dtLREAL, zmdtValue, factor);
            }
            return entry;
        };
        const double none = std::numeric_limits<double>::quiet_NaN();
        for (const char* title : {"", "IQ", "INP"})
            block->SetEntryInSettings(pin(title, tdIN, none));
        block->SetEntryInSettings(pin("PK", tdIN, 1));
        block->SetEntryOutSettings(pin("Q", tdOUT, none));

        auto warned = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(warned->shown, zm_test::Scaled(20000));
        const int warning = warned->lines.indexOf(QRegularExpression(
            "WARNING: The block \"SMTH\" \\(class 1109\\) in the program \".*\"Smoothing\" has a "
            "factor PK that is not above 1, so it fails the program in every run\\..*"));
        QVERIFY2(warning >= 0, qPrintable(warned->lines.join('\n')));
        QCOMPARE(warned->categories.at(warning), ZMExportMessageCategory::Warning);
        QCOMPARE(warned->lines.last(), QString("The export completed successfully - OK."));
        QVERIFY(QFile::exists(m_sRuntimeFile));
        QVERIFY(QFile::remove(m_sRuntimeFile));

        Zm::CZMEntrySettings factor;
        QVERIFY(block->GetEntryInSettings(3, factor));
        factor.value = CZMData(dtLREAL, zmdtValue, 4.0);
        QVERIFY(block->UpdateEntryInSettings(3, factor));
        exportPassesAndCloses(*window);
    }

    // An FBD program with a block of the fire-alarm family's library: while the program folder
    // holds no such library, F5 warns of the program with the block, the library and the folder
    // named (the runtime refuses the whole program at every start) and writes the project all the
    // same; with the library installed there is nothing to tell.
    void aBlockOfALibraryNotInstalledIsWarnedOfWithItsLibrary()
    {
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        const auto restoreFolder = qScopeGuard([] {
            CZMFBDsList::ReleaseLibsDescriptionList();
            CZMFBDsList::SetProgramDirPath(QCoreApplication::applicationDirPath());
        });
        CZMFBDsList::ReleaseLibsDescriptionList();
        QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/libzm_dezedo_a_fbd.so")));
        ZMCoreBaseElement* arm = firstOfType(window->Core()->GetCoreElements(), ZMElementType::ARM);
        QVERIFY(arm);
        ZMCoreBaseElement* program = addNamed(addNamed(arm, ZMElementType::Programs, "Programs"),
                                              ZMElementType::Program_FBD, "Alarms");
        auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(
            addNamed(program, ZMElementType::FBD, "Zone"));
        QVERIFY(block);
        Zm::CZMFBDSettings record;
        record.title = "Zone";
        record.class_id = 1;
        record.lib_name = "zmdezedo_a_fbd.dll";
        block->UpdateFBDSettings(record);
        window->Core()->SetModified(false);

        auto warned = answerExport();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(warned->shown, zm_test::Scaled(20000));
        const int warning = warned->lines.indexOf(QRegularExpression(
            "WARNING: The block \"Zone\" \\(class 1\\) in the program \".*\"Alarms\" is of the "
            "block library \"zmdezedo_a_fbd\\.dll\", which is not installed, so the runtime "
            "refuses to run the program: the block libraries are looked for in \"" +
            QRegularExpression::escape(QCoreApplication::applicationDirPath()) + ".*"));
        QVERIFY2(warning >= 0, qPrintable(warned->lines.join('\n')));
        QCOMPARE(warned->categories.at(warning), ZMExportMessageCategory::Warning);
        QCOMPARE(warned->lines.last(), QString("The export completed successfully - OK."));
        QVERIFY(QFile::exists(m_sRuntimeFile));
        QVERIFY(QFile::remove(m_sRuntimeFile));

        CZMFBDsList::ReleaseLibsDescriptionList();
        CZMFBDsList::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        exportPassesAndCloses(*window);
    }

    void aModifiedProjectIsSavedBeforeTheExportOrTheExportIsCancelled()
    {
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        window->Core()->SetModified(true);
        auto cancelled = zm_ide_test::answerNextBox(QMessageBox::Cancel);
        window->Ui()->actionSave_for_RTM->trigger();
        QTRY_VERIFY(cancelled->shown);
        QCOMPARE(cancelled->text, QString("Project data has been changed. Any changes must be "
                                          "saved to complete this operation. Save changes?"));
        QVERIFY(window->Core()->IsModified());
        QVERIFY(!QDir(m_pDir->filePath("plant.main")).exists());

        auto saved = zm_ide_test::answerNextBox(QMessageBox::Yes);
        auto exported = answerExport();
        window->Ui()->actionSave_for_RTM->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(exported->shown, zm_test::Scaled(20000));
        QVERIFY(saved->shown);
        QVERIFY(!window->Core()->IsModified());
        // The saved project carries the export's time stamp, in the digits 0 to 9 also where the
        // user's locale has digits of its own (\\d would match those too).
        const QRegularExpression stamp("date_of_last_export_to_rtm\" value=\"[0-9]{2}:[0-9]{2}:"
                                       "[0-9]{2} [0-9]{2}-[0-9]{2}-[0-9]{4}\"");
        QVERIFY(stamp.match(QString::fromUtf8(zm_ide_test::projectXml(m_sProject))).hasMatch());
        QCOMPARE(exported->lines.last(), QString("The export completed successfully - OK."));
        QVERIFY(window->DoExit(false));
    }

    // A user's name and password are taken when their field is left: Ctrl+S, the toolbar's Save
    // for EM and the page's close button leave the focus in the field, and what was typed there
    // is still what is written, not what the field held before.
    void aFieldTypedAndNotYetLeftIsWhatSaveAndTheExportWrite()
    {
        ZMPasswordVerifier::SetDefaultIterationsForTests(1000);
        const auto restore =
            qScopeGuard([] { ZMPasswordVerifier::SetDefaultIterationsForTests(0); });
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        ZMCoreBaseElement* user =
            firstOfType(window->Core()->GetCoreElements(), ZMElementType::Standard_User);
        QVERIFY(user);
        window->TabView()->OnWantEditElement(user, nullptr);
        QLineEdit* surname = nullptr;
        QTRY_VERIFY((surname = shown<QLineEdit>(*window, "leSurname")) != nullptr);
        // Each field after a change elsewhere on the page, which Save has to write anyway.
        const auto typeAndSave = [&](const char* name, const QString& text) {
            QTest::mouseClick(surname, Qt::LeftButton);
            // Past the text the click selects, as a hand that adds to it goes.
            QTest::keyClick(surname, Qt::Key_End);
            QTest::keyClick(surname, Qt::Key_X);
            QLineEdit* field = shown<QLineEdit>(*window, name);
            QTest::mouseClick(field, Qt::LeftButton);
            field->selectAll();
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(QTest::qWaitFor([&] { return !window->Core()->IsModified(); },
                                    zm_test::Scaled(20000)));
            QCOMPARE(QApplication::focusWidget(), field);
        };
        typeAndSave("leName", QStringLiteral("Olga Main"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(zm_ide_test::projectXml(m_sProject)
                    .contains("name=\"elementname\" title=\"Olga Main\""));
        typeAndSave("lePassword", QStringLiteral("Flow-7meter"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(
            ZMPasswordVerifier::Check(savedVerifier(m_sProject), QStringLiteral("Flow-7meter")));
        QLineEdit* password = shown<QLineEdit>(*window, "lePassword");
        QVERIFY(password->text().isEmpty());

        QTest::keyClicks(password, QStringLiteral("Valve-9gate"));
        auto saved = zm_ide_test::answerNextBox(QMessageBox::Yes);
        auto seen = answerExport();
        QWidget* f5 = toolbarButtonOf(*window, window->Ui()->actionSave_for_RTM);
        QVERIFY(f5);
        QTest::mouseClick(f5, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, zm_test::Scaled(20000));
        QCOMPARE(seen->lines.last(), QString("The export completed successfully - OK."));
        QVERIFY(saved->shown);
        const QString exported = exportedVerifier(m_sRuntimeFile);
        QVERIFY(ZMPasswordVerifier::Check(exported, QStringLiteral("Valve-9gate")));
        QVERIFY(!ZMPasswordVerifier::Check(exported, QStringLiteral("Flow-7meter")));
        QVERIFY(
            ZMPasswordVerifier::Check(savedVerifier(m_sProject), QStringLiteral("Valve-9gate")));
        QVERIFY(!window->Core()->IsModified());

        // A value typed into the property sheet's editor, made of several widgets.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::mouseClick(surname, Qt::LeftButton);
        QTest::keyClick(surname, Qt::Key_X);
        QTreeView* rows = nullptr;
        const QModelIndex comment = sheetCell(*window, QStringLiteral("Comment"), &rows);
        QVERIFY(comment.isValid());
        rows->doItemsLayout();
        rows->scrollTo(comment);
        const QPoint at = rows->visualRect(comment).center();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
        // The editor gives its text field the focus once it has started.
        QPlainTextEdit* text = nullptr;
        QTRY_VERIFY((text = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())) &&
                    rows->indexWidget(comment)->isAncestorOf(text));
        QTest::keyClicks(text, QStringLiteral("pump hall"));
        QTest::keyClick(text, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->Core()->IsModified());
        QVERIFY(zm_ide_test::projectXml(m_sProject).contains("pump hall"));

        // The page's close button leaves the focus in the field too.
        QTest::mouseClick(password, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), password);
        QTest::keyClicks(password, QStringLiteral("Gauge-3level"));
        auto* tabs = window->TabView()->findChild<QTabWidget*>();
        QVERIFY(tabs);
        QWidget* close = tabs->tabBar()->tabButton(tabs->currentIndex(), QTabBar::RightSide);
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!shown<QLineEdit>(*window, "lePassword"));
        QVERIFY(window->Core()->IsModified());
        window->Ui()->actionSave->trigger();
        QTRY_VERIFY(!window->Core()->IsModified());
        QVERIFY(
            ZMPasswordVerifier::Check(savedVerifier(m_sProject), QStringLiteral("Gauge-3level")));
        QVERIFY(window->DoExit(false));
    }

    // The stages run in the worker while the window answers: held before the variables, the
    // progress bar shows the elements written so far, and it is full once the export has ended.
    void theProgressBarCountsWhatIsWrittenWhileTheWindowAnswers()
    {
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        int heldAt = -1, heldOf = -1, endedAt = -1, endedOf = 0;
        const HeldStage held(ZMExportThreadStage::Variables);
        QTimer::singleShot(0, window.get(), [&]() {
            auto* dialog = qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("pbProgress"));
            QVERIFY(bar);
            QTRY_VERIFY_WITH_TIMEOUT(held.Reached(), zm_test::Scaled(20000));
            QTRY_VERIFY(bar->value() > 0);
            heldAt = bar->value();
            heldOf = bar->maximum();
            held.Release();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->IsRunning(), zm_test::Scaled(20000));
            endedAt = bar->value();
            endedOf = bar->maximum();
            dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
        });
        WaitCursor guard;
        QVERIFY(window->DoProjectSaveForRTM(guard));
        QVERIFY2(heldAt > 0 && heldAt < heldOf,
                 qPrintable(QString("%1 of %2").arg(heldAt).arg(heldOf)));
        QCOMPARE(endedAt, endedOf);
        QVERIFY(QFile::exists(m_sRuntimeFile));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // A click on a filter button hides its category and a second click shows it again, the other
    // categories staying as they are; the counts in the captions never change.
    void aClickOnAFilterTogglesItsCategory()
    {
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, false);
        bool checked = false;
        QTimer::singleShot(0, window.get(), [&]() {
            auto* dialog = qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->IsRunning(), zm_test::Scaled(20000));
            auto* list = dialog->findChild<QListView*>("lvMessages");
            auto* messages = dialog->findChild<QToolButton*>("tbMessages");
            auto* errors = dialog->findChild<QToolButton*>("tbErrors");
            const auto shown = [list]() {
                QStringList rows;
                for (int row = 0; row < list->model()->rowCount(); ++row)
                    rows << list->model()->index(row, 0).data().toString();
                return rows;
            };
            // The lines of the categories given, in the order they came.
            const auto of = [dialog](QList<ZMExportMessageCategory> categories) {
                QStringList lines;
                for (const ZMExportFilterItem& line : dialog->Lines())
                    if (categories.contains(line.category))
                        lines << line.text;
                return lines;
            };
            using C = ZMExportMessageCategory;
            const QStringList all = of({C::Error, C::Warning, C::Message});
            QCOMPARE(of({C::Error}).size(), 2); // the start screen, and the export's failure
            QVERIFY(!of({C::Message}).isEmpty());
            const QString captions = messages->text() + errors->text();
            QCOMPARE(errors->text(), QString("Errors (2)"));
            QCOMPARE(shown(), all);
            QTest::mouseClick(errors, Qt::LeftButton);
            QCOMPARE(shown(), of({C::Warning, C::Message}));
            QVERIFY(!errors->isChecked() && messages->isChecked());
            QTest::mouseClick(messages, Qt::LeftButton);
            QCOMPARE(shown(), of({C::Warning}));
            QTest::mouseClick(errors, Qt::LeftButton);
            QCOMPARE(shown(), of({C::Error, C::Warning}));
            QTest::mouseClick(messages, Qt::LeftButton);
            QCOMPARE(shown(), all);
            QVERIFY(errors->isChecked() && messages->isChecked());
            QCOMPARE(messages->text() + errors->text(), captions);
            dialog->findChild<QPushButton*>("pbOK")->click();
            checked = true;
        });
        WaitCursor guard;
        QVERIFY(window->DoProjectSaveForRTM(guard));
        QVERIFY(checked);
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // Nobody can log in to the fixture as it is: the export names the reason and the place in
    // a warning, and writes the file, whose runtime says so again as it opens it.
    void aProjectNobodyCanLogInToIsWarnedOf()
    {
        auto window = openWindow(false);
        QVERIFY(window);
        setStartScreen(*window, true);
        auto seen = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, zm_test::Scaled(20000));
        const int warning = seen->lines.indexOf(QRegularExpression("WARNING: Nobody can log in.*"));
        QVERIFY2(warning >= 0, qPrintable(seen->lines.join('\n')));
        QCOMPARE(seen->categories.at(warning), ZMExportMessageCategory::Warning);
        QVERIFY(seen->lines.at(warning).contains("\"Disable the password system\""));
        // The error line is wider than the screen: the dialog takes the screen's width, no more,
        // and the line's tool tip carries it whole, wrapped.
        QVERIFY(seen->insideScreen);
        QVERIFY(seen->spansScreen);
        QVERIFY(seen->tipsWrap);
        QCOMPARE(seen->tips.at(warning), seen->lines.at(warning));
        QCOMPARE(seen->lines.last(), QString("The export completed successfully - OK."));
        QVERIFY(QFile::exists(m_sRuntimeFile));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // Project > Properties shows the project's own rows and, in "Project", the password row, whose
    // text lasts in memory only: the saved project does not hold it.
    void theProjectsPropertiesOfferThePasswordRowThatNoFileKeeps()
    {
        auto window = openWindow();
        QVERIFY(window);
        window->Ui()->actionProject_Properties->trigger();
        QTreeView* rows = nullptr;
        QTRY_VERIFY(sheetCell(*window, QStringLiteral("Owner"), &rows).isValid());
        QVERIFY(sheetCell(*window, QStringLiteral("Password"), &rows).isValid());
        window->Core()->GetProjectSettings()->m_sPassword = QStringLiteral("Kept-1n-memory");
        const QByteArray before = bytesOf(m_sProject);
        window->Core()->SetModified(true);
        window->Ui()->actionSave->trigger();
        QTRY_VERIFY(!window->Core()->IsModified());
        const QByteArray saved = bytesOf(m_sProject);
        QVERIFY(saved != before);
        QVERIFY(!saved.contains("Kept-1n-memory"));
        QVERIFY(!QByteArray::fromBase64(saved).contains("Kept-1n-memory"));
        QVERIFY(window->DoExit(false));
    }

    // The archive's password with no key to protect it with: Save and F5 each fail and say why
    // in the window, rather than keep an empty password under a report of success.
    void aPasswordThatCannotBeStoredFailsTheSaveAndTheExport()
    {
        const QString noKey = m_sProject + QStringLiteral("/password.key");
        ZMProtectedPassword::SetKeyFilePath(noKey);
        ZMProtectedPassword::ReleaseKey();
        const auto restore = qScopeGuard([] {
            ZMProtectedPassword::SetKeyFilePath(QString());
            ZMProtectedPassword::ReleaseKey();
        });
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        auto* arm = dynamic_cast<ZMCoreARMElement*>(
            firstOfType(window->Core()->GetCoreElements(), ZMElementType::ARM));
        QVERIFY(arm);
        arm->GetSettings().setArchivePassword(QStringLiteral("Archive-Pa55"));
        const QByteArray before = bytesOf(m_sProject);

        window->Core()->SetModified(true);
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        window->Ui()->actionSave->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(box->shown, zm_test::Scaled(20000));
        QVERIFY2(box->text.contains(noKey), qPrintable(box->text));
        QVERIFY2(box->text.contains("The project is not saved"), qPrintable(box->text));
        QVERIFY(window->Core()->IsModified());
        QCOMPARE(bytesOf(m_sProject), before);

        window->Core()->SetModified(false);
        auto seen = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, zm_test::Scaled(20000));
        const int error = seen->lines.indexOf(
            QRegularExpression("ERROR: A password of the project cannot be stored.*"));
        QVERIFY2(error >= 0, qPrintable(seen->lines.join('\n')));
        QCOMPARE(seen->categories.at(error), ZMExportMessageCategory::Error);
        QVERIFY2(seen->lines.at(error).contains(noKey), qPrintable(seen->lines.at(error)));
        QCOMPARE(seen->lines.last(), QString("The export failed with an error - FAIL."));
        QVERIFY(!QFile::exists(m_sRuntimeFile));
        QVERIFY(window->DoExit(false));
    }

    // F5 over a serving workstation: a server open to every address and interface is told and
    // still exported; so is an allow-list the server cannot read, whose server would not run
    // (the runtime's event log then says so).
    void theServerReachIsCheckedByTheExport()
    {
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        auto* arm = dynamic_cast<ZMCoreARMElement*>(
            firstOfType(window->Core()->GetCoreElements(), ZMElementType::ARM));
        QVERIFY(arm);
        ZMARMSettings& settings = arm->GetSettings();
        settings.setUseServer(true);
        settings.setServerBindingIP(QString());
        settings.setServerAllowedIPs(QString());
        auto open = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(open->shown, zm_test::Scaled(20000));
        const int everyAddress =
            open->lines.indexOf(QRegularExpression(".*serves every address.*"));
        QVERIFY2(everyAddress >= 0, qPrintable(open->lines.join('\n')));
        QCOMPARE(open->categories.at(everyAddress), ZMExportMessageCategory::Warning);
        const QRegularExpression everyInterface(".*listens on every network interface.*");
        QVERIFY(open->lines.indexOf(everyInterface) >= 0);
        QCOMPARE(open->lines.last(), QString("The export completed successfully - OK."));
        QVERIFY(QFile::remove(m_sRuntimeFile));

        settings.setServerBindingIP(QStringLiteral("127.0.0.1"));
        settings.setServerAllowedIPs(QStringLiteral("10.0.0.1 station7"));
        auto unreadable = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(unreadable->shown, zm_test::Scaled(20000));
        const int warning =
            unreadable->lines.indexOf(QRegularExpression("WARNING: \"station7\".*"));
        QVERIFY2(warning >= 0, qPrintable(unreadable->lines.join('\n')));
        QCOMPARE(unreadable->categories.at(warning), ZMExportMessageCategory::Warning);
        QCOMPARE(unreadable->lines.last(), QString("The export completed successfully - OK."));
        QVERIFY(QFile::exists(m_sRuntimeFile));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    void theSuperuserIsRefusedBeforeAnythingElse_data()
    {
        QTest::addColumn<bool>("start");
        QTest::newRow("export") << false;
        QTest::newRow("start") << true;
    }

    void theSuperuserIsRefusedBeforeAnythingElse()
    {
        QFETCH(bool, start);
        auto window = openWindow();
        QVERIFY(window);
        MainWindow::SetRealUserIdForTests(0);
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        if (start)
            window->Ui()->actionStart_RTM->trigger();
        else
            window->Ui()->actionSave_for_RTM->trigger();
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->text, QString("You are working as a superuser! Skip."));
        QCOMPARE(seen->icon, QMessageBox::Critical);
        QVERIFY(!QDir(m_pDir->filePath("plant.main")).exists());
        QVERIFY(!QFile::exists(m_pDir->filePath("zm_rtm.txt")));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    void aWorkstationNameThatLeavesItsFolderIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("slash") << "../../elsewhere";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }

    void aWorkstationNameThatLeavesItsFolderIsRefused()
    {
        QFETCH(QString, name);
        auto window = openWindow();
        QVERIFY(window);
        window->Core()->GetArmsElementList().first()->SetName(name);
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        WaitCursor guard;
        QVERIFY(!window->DoProjectSaveForRTM(guard));
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->text, ZMCoreARMElement::NameRefusal(name));
        QVERIFY(seen->text.startsWith(
            QString("The ARM name \"%1\" cannot be used as a folder name: ").arg(name)));
        QCOMPARE(QDir(m_pDir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    void aStartWithoutExportOrRuntimeIsReported()
    {
        auto window = openWindow();
        QVERIFY(window);
        auto missingFile = zm_ide_test::answerNextBox(QMessageBox::Ok);
        WaitCursor guard;
        QVERIFY(!window->DoStartRTM(guard));
        QTRY_VERIFY(missingFile->shown);
        // F6 before any F5: the engineer is told what is missing and how to make it.
        QCOMPARE(missingFile->text,
                 QString("File \"%1\" not found! The project has not been saved for the runtime "
                         "yet: save it with F5 (Tools > Save for EM), then start it.")
                     .arg(m_sRuntimeFile));
        QVERIFY(!QFile::exists(m_pDir->filePath("zm_rtm.txt")));

        // A runtime program that cannot be started: the failed start is reported.
        QVERIFY(QDir().mkpath(QFileInfo(m_sRuntimeFile).path()));
        QFile runtimeFile(m_sRuntimeFile);
        QVERIFY(runtimeFile.open(QIODevice::WriteOnly));
        runtimeFile.close();
        QTemporaryDir programDir;
        QFile program(programDir.filePath("zm_rtm"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("not a program");
        program.close();
        zm_ide::Settings::instance()->SetProgramDirPath(programDir.path());
        auto failed = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QVERIFY(!window->DoStartRTM(guard));
        QTRY_VERIFY(failed->shown);
        QCOMPARE(
            failed->text,
            QString("Program \"%1\" could not be started!").arg(programDir.filePath("zm_rtm")));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // The file is written as the stages go: an export closed half-way leaves the last good file
    // as it was and nothing beside it.
    void closingTheExportHalfWayLeavesTheLastGoodFileAlone()
    {
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        auto first = exportProject(*window);
        QTRY_VERIFY_WITH_TIMEOUT(first->shown, zm_test::Scaled(20000));
        const QByteArray good = bytesOf(m_sRuntimeFile);
        QVERIFY(!good.isEmpty());

        bool closed = false;
        QStringList lines;
        // The worker is held before the dictionaries' stage, and the dialog closed there once
        // the users' last line is shown.
        const HeldStage held(ZMExportThreadStage::Dictionaries);
        QTimer::singleShot(0, window.get(), [&]() {
            auto* dialog = qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* list = dialog->findChild<QListView*>(QStringLiteral("lvMessages"));
            QVERIFY(list);
            QTRY_VERIFY_WITH_TIMEOUT(held.Reached(), zm_test::Scaled(20000));
            QAbstractItemModel* model = list->model();
            QTRY_COMPARE(model->index(model->rowCount() - 1, 0).data().toString(),
                         QString("Save users settings - OK."));
            dialog->close();
            held.Release();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), zm_test::Scaled(20000));
            for (const ZMExportFilterItem& line : dialog->Lines())
                lines << line.text;
            closed = true;
        });
        WaitCursor guard;
        QVERIFY(window->DoProjectSaveForRTM(guard));
        QVERIFY(closed);
        QCOMPARE(lines.last(), QString("The export process ended abnormally. Cancel."));
        QVERIFY(!lines.contains("Save dictionaries settings..."));
        QVERIFY(!lines.contains("Save drivers settings - OK."));
        QCOMPARE(bytesOf(m_sRuntimeFile), good);
        QCOMPARE(QDir(QFileInfo(m_sRuntimeFile).path()).entryList(QDir::Files),
                 QStringList{"plant.main.rtm"});
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    void closingTheExportWhileItRunsAbortsAfterTheStageAndWritesNothing()
    {
        auto window = openWindow();
        QVERIFY(window);
        setStartScreen(*window, true);
        bool closed = false;
        QStringList lines;
        const HeldStage held(ZMExportThreadStage::Start);
        QTimer::singleShot(0, window.get(), [&]() {
            auto* dialog = qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Before the worker's first stage: closed while it runs.
            QTRY_VERIFY_WITH_TIMEOUT(held.Reached(), zm_test::Scaled(20000));
            QVERIFY(dialog->IsRunning());
            dialog->close();
            QVERIFY(dialog->isVisible());
            held.Release();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), zm_test::Scaled(20000));
            for (const ZMExportFilterItem& line : dialog->Lines())
                lines << line.text;
            closed = true;
        });
        WaitCursor guard;
        QVERIFY(window->DoProjectSaveForRTM(guard));
        QVERIFY(closed);
        QCOMPARE(lines.last(), QString("The export process ended abnormally. Cancel."));
        QVERIFY(!lines.contains("The export completed successfully - OK."));
        QVERIFY(!QFile::exists(m_sRuntimeFile));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }
};

QTEST_MAIN(SaveForRTMTest)
#include "tst_zm_ide_mainwindow_save_for_rtm.moc"
