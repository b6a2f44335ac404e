// The project templates and example projects the build installs in the program folder, in the
// real main window: File > New lists "Empty project" and "Generator demo" and makes a project from
// the chosen one; the empty project's export is refused until its administrator has a password
// (no project starts with a known one) and then passes without a warning; every example the start
// page lists is there, opens without a warning about the values it holds and exports without an
// error or a warning of its own making, and a copy with a byte changed in a stored name of a
// screen item tells that name; every template and example is readable by every user.
// The examples and templates hold no path into the folder they were written in: written into a
// program folder that is then renamed and copied elsewhere, every picture they show is found from
// the copy.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"
#include "zm_ide/dialogs/zm_new_project_dialog.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QDirIterator>
#include <QDomDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Every element of the tree below list, pre-order.
void walk(const ChildElements_sp_t& list, const std::function<void(ZMCoreBaseElement*)>& visit)
{
    for (const auto& element : list) {
        visit(element.data());
        walk(element->GetChildren(), visit);
    }
}

template <class E> QList<E*> allOf(ZMCore& core)
{
    QList<E*> found;
    walk(core.GetCoreElements(), [&found](ZMCoreBaseElement* element) {
        if (auto* e = dynamic_cast<E*>(element))
            found.append(e);
    });
    return found;
}

// Lets the export dialog finish, keeps its lines and closes it.
QList<ZMExportFilterItem> exportLines(MainWindow& window)
{
    QList<ZMExportFilterItem> lines;
    bool seen = false;
    auto* timer = new QTimer(&window);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &lines, &seen]() {
        auto* dialog = qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->IsRunning())
            return;
        timer->stop();
        timer->deleteLater();
        lines = dialog->Lines();
        seen = true;
        dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    });
    timer->start();
    window.Ui()->actionSave_for_RTM->trigger();
    // The export runs modally inside trigger(); a dialog left open would hang it, so this waits
    // only for what is left.
    if (!QTest::qWaitFor([&seen]() { return seen; }, zm_test::Scaled(20000)))
        qWarning("the export dialog did not finish");
    return lines;
}

QStringList linesOf(const QList<ZMExportFilterItem>& lines, ZMExportMessageCategory category)
{
    QStringList found;
    for (const ZMExportFilterItem& line : lines) {
        if (line.category == category)
            found << line.text;
    }
    return found;
}

QStringList errorsOf(const QList<ZMExportFilterItem>& lines)
{
    return linesOf(lines, ZMExportMessageCategory::Error);
}

// The warnings the shipped projects may give: an example that lets anyone in says so.
QStringList unexpectedWarnings(const QList<ZMExportFilterItem>& lines)
{
    QStringList warnings = linesOf(lines, ZMExportMessageCategory::Warning);
    warnings.removeAll(QStringLiteral("The password system is disabled."));
    // The demo's slider and buttons show the generators on purpose, each kind animated: the
    // runtime greys the slider's track, takes no click on a button and says why.
    warnings.erase(
        std::remove_if(
            warnings.begin(), warnings.end(),
            [](const QString& line) {
                return line.contains(QStringLiteral("The slider \"SawSlider\" on the screen ")) ||
                       (line.contains(QStringLiteral("\"Demo\" shows ")) &&
                        line.contains(QStringLiteral("the operator cannot change it at run time")));
            }),
        warnings.end());
    return warnings;
}

// The warnings of a project's loading about the values it holds ("The element ...").
QStringList& loadWarnings()
{
    static QStringList warnings;
    return warnings;
}

QtMessageHandler& shownHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Keeps them and hands every message on to the handler it replaced.
void keepLoadWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QStringLiteral("The element ")))
        loadWarnings() << text;
    if (shownHandler())
        shownHandler()(type, context, text);
}

// The texts of the project files below folder (a project file is Base64 of its XML).
QMap<QString, QByteArray> projectTexts(const QString& folder)
{
    QMap<QString, QByteArray> texts;
    QDirIterator it(folder, {QStringLiteral("*.zmtemplate"), QStringLiteral("*.zm_scada_prj")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            texts.insert(file.fileName(), QByteArray::fromBase64(file.readAll()));
    }
    return texts;
}

// Copies the folder from with everything below it to to.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

} // namespace

class ProjectTemplatesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> makeWindow()
    {
        auto window = std::make_unique<MainWindow>(nullptr);
        // The folder the build installs the programs, templates and examples in (the window
        // takes the test program's own folder at first).
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        window->resize(1000, 700);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not exposed");
        return window;
    }

    zm_ide_test::SettingsStore m_Store;
    std::unique_ptr<QTemporaryDir> m_pDir;

private slots:
    void init()
    {
        m_Store.clear();
        m_pDir = std::make_unique<QTemporaryDir>();
        // The tests run as root; the export refuses the superuser.
        MainWindow::SetRealUserIdForTests(1000);
    }

    void cleanup()
    {
        MainWindow::SetRealUserIdForTests(-1);
        m_pDir.reset();
        zm_ide::Settings::releaseInstance();
    }

    void fileNewMakesAnEmptyProjectThatExportsOnceTheAdministratorHasAPassword()
    {
        // A fresh account: no documents folder, which File > New proposes and makes.
        const QByteArray oldHome = qgetenv("HOME");
        const QString home = m_pDir->filePath("home");
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", QFile::encodeName(home));
        auto window = makeWindow();
        // The dialog is answered from inside File > New; what it listed is checked afterwards.
        QStringList names;
        QTimer::singleShot(0, window.get(), [&]() {
            auto* dialog = qobject_cast<ZMNewProjectDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            for (int row = 0; row < dialog->Templates()->count(); ++row)
                names << dialog->Templates()->item(row)->text();
            if (names.value(0) != QLatin1String("Empty project"))
                return dialog->reject();
            dialog->Templates()->item(0)->setSelected(true);
            dialog->NameEdit()->setText(QStringLiteral("first"));
            dialog->OKButton()->click();
        });
        window->Ui()->actionNew->trigger();
        QCOMPARE(names, (QStringList{"Empty project", "Generator demo"}));
        qputenv("HOME", oldHome);
        const QString project = home + "/Documents/first.zm_scada_prj";
        QCOMPARE(zm_ide::Settings::instance()->GetCurrentProjectFileName(), project);
        ZMCore& core = *window->Core();

        const QList<ZMCoreARMElement*> workstations = allOf<ZMCoreARMElement>(core);
        QCOMPARE(workstations.size(), 1);
        QVERIFY(!workstations[0]->GetSettings().DisablePasswordSystem());
        const QList<ZMCoreScreenElement*> screens = allOf<ZMCoreScreenElement>(core);
        QCOMPARE(screens.size(), 1);
        QVERIFY(screens[0]->GetSettings().getSetAsStart());
        const QList<ZMCoreUserDefaultElement*> users = allOf<ZMCoreUserDefaultElement>(core);
        QCOMPARE(users.size(), 1);
        QCOMPARE(users[0]->GetSettings()->Login(), QString("admin"));
        QVERIFY(!users[0]->GetSettings()->HasPassword());
        bool hasDrivers = false;
        for (const auto& top : core.GetCoreElements())
            hasDrivers |= top->GetType() == ZMElementType::Sources_Destinations;
        QVERIFY(hasDrivers);

        // No known password: the first F5 asks for one and writes nothing.
        const QString runtimeFile = home + "/Documents/first/Workstation/first.rtm";
        const QStringList refused = errorsOf(exportLines(*window));
        QVERIFY2(
            refused.contains("ERROR: The user \"Administrator\" has incorrectly filled in data. "
                             "It has no password: type one in \"Password\" on the user's "
                             "page (double-click this line)."),
            qPrintable(refused.join('\n')));
        QVERIFY(!QFile::exists(runtimeFile));

        users[0]->GetSettings()->setPassword(QStringLiteral("S3t-by-the-engineer"),
                                             workstations[0]->GetSettings().PasswordRules());
        const QList<ZMExportFilterItem> lines = exportLines(*window);
        QVERIFY2(errorsOf(lines).isEmpty(), qPrintable(errorsOf(lines).join('\n')));
        // Nothing else to mend: no warning either.
        QVERIFY2(linesOf(lines, ZMExportMessageCategory::Warning).isEmpty(),
                 qPrintable(linesOf(lines, ZMExportMessageCategory::Warning).join('\n')));
        QCOMPARE(lines.last().text, QString("The export completed successfully - OK."));
        QVERIFY(QFile::exists(runtimeFile));
        core.SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // Every user of the installation makes projects from the templates and opens the examples:
    // they hold no user's password, so unlike a project saved from them, anyone may read them.
    void everyTemplateAndExampleIsReadableByEveryUser()
    {
        QStringList files;
        for (const char* folder : {"Templates", "DEMO"}) {
            QDirIterator it(QStringLiteral(ZM_PROGRAM_DIR "/") + QLatin1String(folder),
                            {QStringLiteral("*.zmtemplate"), QStringLiteral("*.zm_scada_prj")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        }
        // Among them the two templates of File > New and the two examples of the start page.
        for (const char* known :
             {"Templates/Empty project.zmtemplate", "Templates/Generator demo.zmtemplate",
              "DEMO/generator_demo/generator_demo.zm_scada_prj",
              "DEMO/pump_station/pump_station.zm_scada_prj"})
            QVERIFY2(files.contains(QStringLiteral(ZM_PROGRAM_DIR "/") + QLatin1String(known)),
                     known);
        const QFileDevice::Permissions everyone =
            QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        for (const QString& file : files)
            QVERIFY2((QFileInfo(file).permissions() & everyone) == everyone, qPrintable(file));
    }

    void everyListedExampleOpensAndExportsWithoutAnError()
    {
        QFile description(QStringLiteral(ZM_PROGRAM_DIR "/DEMO/description.xml"));
        QVERIFY(description.open(QIODevice::ReadOnly));
        QDomDocument xml;
        QVERIFY(xml.setContent(&description));
        QCOMPARE(xml.documentElement().tagName(), QString("SCADA"));
        const QDomNodeList links = xml.elementsByTagName(QStringLiteral("link_file"));
        QCOMPARE(links.size(), 2);
        for (int i = 0; i < links.size(); ++i) {
            const QDomElement link = links.at(i).toElement();
            QVERIFY(!link.attribute("title").isEmpty());
            const QString example =
                QStringLiteral(ZM_PROGRAM_DIR "/") + link.attribute("location").mid(1);
            QVERIFY2(QFile::exists(example), qPrintable(example));
            // Exported from a copy, as the start page opens one.
            const QString copy = m_pDir->filePath(QFileInfo(example).fileName());
            QVERIFY(QFile::copy(example, copy));
            auto window = makeWindow();
            WaitCursor guard;
            loadWarnings().clear();
            shownHandler() = qInstallMessageHandler(keepLoadWarning);
            const bool opened = window->DoProjectOpen(copy, guard, false);
            qInstallMessageHandler(shownHandler());
            QVERIFY2(opened, qPrintable(copy));
            // A value the example's writer stored outside its range is taken back on every open.
            QVERIFY2(loadWarnings().isEmpty(), qPrintable(loadWarnings().join('\n')));
            const QList<ZMExportFilterItem> lines = exportLines(*window);
            QVERIFY2(errorsOf(lines).isEmpty(), qPrintable(errorsOf(lines).join('\n')));
            QVERIFY2(unexpectedWarnings(lines).isEmpty(),
                     qPrintable(unexpectedWarnings(lines).join('\n')));
            QCOMPARE(lines.last().text, QString("The export completed successfully - OK."));
            window->Core()->SetModified(false);
            QVERIFY(window->DoExit(false));
        }
    }

    // A byte changed in a stored name of a screen item of an example: the open tells that name
    // with the item's name and id, the file and where to mend it, and the project opens.
    void aChangedByteInAScreenItemsStoredNameIsToldOnOpening()
    {
        QFile example(
            QStringLiteral(ZM_PROGRAM_DIR "/DEMO/pump_station/pump_station.zm_scada_prj"));
        QVERIFY(example.open(QIODevice::ReadOnly));
        QByteArray xml = QByteArray::fromBase64(example.readAll());
        const int item = xml.indexOf("<property name=\"elementname\" title=\"LevelTrend\"");
        const QByteArray key = "<property name=\"transparency\"";
        const int property = item < 0 ? -1 : xml.indexOf(key, item);
        QVERIFY(property > 0);
        xml.replace(property, key.size(), "<property name=\"transparencz\"");
        const QString copy = m_pDir->filePath(QStringLiteral("pump_station.zm_scada_prj"));
        QFile out(copy);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(xml.toBase64());
        out.close();
        auto window = makeWindow();
        WaitCursor guard;
        loadWarnings().clear();
        const std::shared_ptr<zm_ide_test::BoxSeen> box =
            zm_ide_test::answerNextBox(QMessageBox::Ok);
        shownHandler() = qInstallMessageHandler(keepLoadWarning);
        const bool opened = window->DoProjectOpen(copy, guard, false);
        qInstallMessageHandler(shownHandler());
        QVERIFY2(opened, qPrintable(copy));
        // Told on standard error and in the box the engineer answers.
        QCOMPARE(loadWarnings().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(box->shown, zm_test::Scaled(20000));
        QCOMPARE(box->text, loadWarnings().first());
        const QString told = loadWarnings().first();
        for (const QString& named :
             {QStringLiteral("The element \"LevelTrend\" (id "),
              QStringLiteral(" in the file \"%1\": \"transparencz\" is no property").arg(copy),
              QStringLiteral(
                  "Set the value again in the element's properties and save the project.")})
            QVERIFY2(told.contains(named), qPrintable(told));
        window->Core()->SetModified(false);
        QVERIFY(window->DoExit(false));
    }

    // The build writes the examples and templates into its program folder; the programs are
    // installed, or the build folder moved, elsewhere, and a user copies an example from the
    // start page into the documents folder. Every picture is found from there all the same.
    void everyPictureIsFoundFromACopyOfAMovedProgramFolder()
    {
        const QMap<QString, QByteArray> installed = projectTexts(QStringLiteral(ZM_PROGRAM_DIR));
        for (auto it = installed.cbegin(); it != installed.cend(); ++it)
            QVERIFY2(!it.value().contains(ZM_PROGRAM_DIR), qPrintable(it.key()));

        // Written as the build writes them, into a build folder of the test's own.
        const QString built = m_pDir->filePath("build");
        QProcess assets;
        assets.setProcessChannelMode(QProcess::MergedChannels);
        assets.start(QStringLiteral(ZM_PROJECT_ASSETS), {built + "/bin"});
        QVERIFY(assets.waitForFinished(zm_test::Scaled(120000)));
        QVERIFY2(assets.exitCode() == 0, assets.readAll().constData());
        const QString renamed = m_pDir->filePath("build-renamed");
        QVERIFY(QDir().rename(built, renamed));
        const QString programs = m_pDir->filePath("elsewhere/bin");
        QVERIFY(copyTree(renamed + "/bin", programs));
        const QString helper = programs + "/zm_example_pictures_helper";
        QVERIFY(QFile::copy(QStringLiteral(ZM_EXAMPLE_PICTURES_HELPER), helper));
        QVERIFY(QFile::setPermissions(helper, QFile::permissions(helper) | QFile::ExeOwner));

        const QMap<QString, QByteArray> written = projectTexts(programs);
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            QVERIFY2(!it.value().contains(m_pDir->path().toUtf8()), qPrintable(it.key()));
        QStringList projects = written.keys();
        // The start page's copies, as it makes them: the project file alone.
        QFile description(programs + "/DEMO/description.xml");
        QVERIFY(description.open(QIODevice::ReadOnly));
        QDomDocument xml;
        QVERIFY(xml.setContent(&description));
        const QDomNodeList links = xml.elementsByTagName(QStringLiteral("link_file"));
        QVERIFY(links.size() > 0);
        for (int i = 0; i < links.size(); ++i) {
            const QString location = links.at(i).toElement().attribute("location");
            const QString copy = m_pDir->filePath("Documents") + location;
            QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
            QVERIFY2(QFile::copy(programs + location, copy), qPrintable(location));
            projects << copy;
        }

        QProcess open;
        open.start(helper, projects);
        QVERIFY(open.waitForFinished(zm_test::Scaled(120000)));
        const QStringList lines =
            QString::fromLocal8Bit(open.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        const QString told = lines.join('\n') + QString::fromLocal8Bit(open.readAllStandardError());
        QVERIFY2(open.exitCode() == 0, qPrintable(told));
        const QStringList pictures = lines.filter(QRegularExpression("^picture "));
        // The generator demo's example, its copy and its template each show one.
        QVERIFY2(pictures.size() >= 3, qPrintable(told));
        QCOMPARE(pictures.filter(QRegularExpression(" found$")), pictures);
    }
};

QTEST_MAIN(ProjectTemplatesTest)
#include "tst_zm_ide_project_templates.moc"
