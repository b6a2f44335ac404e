// The project commands without a window: a stand-in site answers their boxes and dialogs and
// logs what the window would be asked to do, over real project files in a temporary folder. The
// order of the steps is checked where it matters to the window (the panels let go before the
// project is closed, the layout of the old load state is stored before the new one is restored).

#include "zm_ide/project_services/zm_project_commands.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "kit/zm_wait_cursor.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Answers the boxes from a list (the escape button once it is used up) and logs every call, a
// dialog shown under the busy cursor marked so.
class StandInSite : public IZMProjectCommandsSite
{
public:
    // One entry for each call in the order they came, which is what the tests compare. The
    // prefixes "ask: ", "inform: " and "later: " tell the ways of reporting apart, and "busy " in
    // front marks a call made under the busy cursor.
    QStringList log;
    // Taken from the front, one for each box, so the list must follow the order in which the
    // command asks.
    QList<QMessageBox::StandardButton> answers;
    // Grows by one with each "ask: " entry but is not emptied when a test clears the log, so a
    // test reads the last icon or clears this list itself.
    QList<QMessageBox::Icon> icons;
    ButtonTexts buttonTexts; // of the last box
    // Empty stands for a cancelled dialog; the same holds for fileToSaveAs.
    QString fileToOpen;
    QString fileToSaveAs;
    QString dialogFolder;
    QString dialogFilter;
    bool newChosen = false;
    QString newTemplate;
    QString newTarget;
    // The project the panels would be holding; null before the first attach and after a detach.
    ZMCore* attached = nullptr;

    // Receives the caller's guard, so unlike the dialogs below its entry carries no busy mark. The
    // buttons offered and the default button are ignored; of the arguments, the escape button
    // alone decides an answer that was not prepared.
    QMessageBox::StandardButton Ask(WaitCursor&, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons, QMessageBox::StandardButton,
                                    QMessageBox::StandardButton escapeButton,
                                    const ButtonTexts& texts) override
    {
        icons << icon;
        buttonTexts = texts;
        log << "ask: " + text;
        return answers.isEmpty() ? escapeButton : answers.takeFirst();
    }
    void Inform(const QString& text) override { log << busy() + "inform: " + text; }
    void ReportOpenErrorLater(const QString& text) override { log << busy() + "later: " + text; }
    QString ChooseFileToOpen(const QString& folder, const QString& filter) override
    {
        dialogFolder = folder;
        dialogFilter = filter;
        log << busy() + "open dialog";
        return fileToOpen;
    }
    QString ChooseFileToSaveAs(const QString& folder, const QString& filter) override
    {
        dialogFolder = folder;
        dialogFilter = filter;
        log << busy() + "save-as dialog";
        return fileToSaveAs;
    }
    // Fills both names even when it returns false, so a command that went by the names instead of
    // the result would be caught going on after a cancelled dialog.
    bool ChooseNewProject(QString& templateFile, QString& projectFile) override
    {
        log << busy() + "new dialog";
        templateFile = newTemplate;
        projectFile = newTarget;
        return newChosen;
    }
    void WatchLoading(ZMCore*) override { log << "watch"; }
    void AttachProject(ZMCore* core) override
    {
        attached = core;
        log << "attach";
    }
    // Logged apart from the detach and leaves attached as it is: the panels let go first, and the
    // project is taken from them in a second step.
    void ReleaseProject() override { log << "release"; }
    void DetachProject() override
    {
        attached = nullptr;
        log << "detach";
    }
    // The load state is read at the moment of the call, so the entry shows under which state the
    // layout would be stored. This is what makes a save that comes too late, after the state has
    // changed, visible in the log.
    void SaveLayout() override { log << "save layout " + state(); }
    void RestoreLayout() override { log << "restore layout " + state(); }
    void ShowTitle() override { log << "title"; }
    void RefreshRecentListLater() override { log << "recent later"; }
    void StopUpdates() override { log << "stop updates"; }

private:
    // The count covers the guards alive anywhere, not just the one handed to a command, so a guard
    // left on further up the call chain marks the entry as well.
    static QString busy() { return WaitCursor::Count ? QStringLiteral("busy ") : QString(); }
    static QString state()
    {
        return zm_ide::Settings::instance()->GetLoadState() == zm_ide::Loaded
                   ? QStringLiteral("loaded")
                   : QStringLiteral("not loaded");
    }
};

// Holds the "ask: " prefix that Ask writes, so it compares directly with a log entry.
const QString kSaveQuestion = QStringLiteral("ask: Project data has been changed. Save changes?");

// Without a log prefix, because the same text is told in two ways: "later: " when opening a file
// fails and "ask: " for an entry of the recent list.
QString notExists(const QString& name)
{
    return QStringLiteral("File opening error: \"%1\". File not exists.").arg(name);
}

// Truncates, so a shorter text leaves no rest of the old content. The assertion returns from this
// helper alone; the calling test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same here; tests that care check for existence as well.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

zm_ide::Settings* settings()
{
    return zm_ide::Settings::instance();
}

class ProjectCommands : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "tst_zm_project_commands";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        // The store is static and outlives the single test, so what the test before stored has to
        // be dropped here.
        store().clear();
        m_sProject = zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station");
    }
    static zm_ide_test::SettingsStore& store()
    {
        static zm_ide_test::SettingsStore settingsStore;
        return settingsStore;
    }
    // The guard lives through the whole call, as in a window that shows the busy cursor while it
    // opens a project. A dialog shown without lifting it would therefore be logged with the busy
    // mark.
    bool open(const QString& name, bool isNew = false)
    {
        WaitCursor guard;
        return commands.Open(name, guard, isNew);
    }
    // Opens the fixture and forgets the log of it.
    void openFixture()
    {
        // The assertion ends this helper and not the test that called it. It also fails when the
        // fixture is already open, since opening an open project returns false.
        ASSERT_TRUE(open(m_sProject));
        site.log.clear();
    }
    QString path(const QString& name) const { return m_Dir.filePath(name); }

    // Declared first and so destroyed last: the commands, which may still hold an open project, go
    // while the singletons' reset is still to come.
    ZMSingletonReset<zm_ide::Settings, ZMCoreIDContainer, ZMCoreConfigContainer,
                     ZMCoreChangeContainer>
        m_Singletons;
    QTemporaryDir m_Dir;
    QString m_sProject;
    StandInSite site;
    // Has to stand after site: members are built in the order they are declared, so the site
    // exists when the commands receive it and is still there when they are destroyed.
    ZMProjectCommands commands{site};
};

} // namespace

TEST_F(ProjectCommands, OpeningHandsTheProjectToThePanelsAndRemembersIt)
{
    ASSERT_TRUE(open(m_sProject));
    ASSERT_NE(commands.Core(), nullptr);
    EXPECT_EQ(site.attached, commands.Core());
    // The old load state's layout is stored before the project loads, the new one restored after.
    EXPECT_EQ(site.log, QStringList({"save layout not loaded", "watch", "attach", "recent later",
                                     "restore layout loaded", "title"}));
    EXPECT_EQ(settings()->GetLoadState(), zm_ide::Loaded);
    EXPECT_EQ(settings()->GetCurrentProjectFileName(), m_sProject);
    EXPECT_EQ(settings()->GetLastProjectFileName(), m_sProject);
    EXPECT_EQ(settings()->GetRecentFilesList(), QStringList{m_sProject});
    EXPECT_EQ(ZMCoreChangeContainer::instance()->m_pZMCore, commands.Core());
    EXPECT_EQ(ZMCoreConfigContainer::instance()->m_pZMCore, commands.Core());
    // The recent list is stored at once, not only when the program ends.
    settings()->LoadRecentFiles();
    EXPECT_EQ(settings()->GetRecentFilesList(), QStringList{m_sProject});
}

TEST_F(ProjectCommands, OpeningTheOpenProjectAgainOnlySaysSo)
{
    openFixture();
    ZMCore* core = commands.Core();
    // False means that nothing was opened, not that there is no project: the open one stays in
    // place, as the unchanged pointer below shows.
    EXPECT_FALSE(open(m_sProject));
    EXPECT_EQ(site.log, QStringList{"inform: Project \"" + m_sProject + "\" is already open."});
    EXPECT_EQ(commands.Core(), core);
    // Opened as new (after a save as or from a template) it is read again.
    EXPECT_TRUE(open(m_sProject, true));
    // Compared with null and not with the old pointer: the project read again may lie at the
    // address of the one just freed, so a different address could not be relied on.
    EXPECT_NE(commands.Core(), nullptr);
}

TEST_F(ProjectCommands, AFileThatDoesNotOpenIsToldLaterAndLeavesNoProject)
{
    const QString damaged = path("damaged.zm_scada_prj");
    writeFile(damaged, "no project at all");
    // The two cases fail at different depths: the missing file is refused before a project object
    // exists, the damaged one while the object is reading it, and that is why only the second logs
    // "watch".
    const struct
    {
        const char* what;
        QString file;
        bool made; // a project object was made and read the file
    } cases[] = {{"missing", path("missing.zm_scada_prj"), false}, {"damaged", damaged, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a project open, so the failed open also has to show that the old
        // project was closed. The case before left none open, or this would fail as already open.
        openFixture();
        EXPECT_FALSE(open(c.file));
        ASSERT_FALSE(site.log.isEmpty());
        // Told from the event loop, never under the busy cursor.
        EXPECT_TRUE(site.log.last().startsWith("later: ")) << qPrintable(site.log.last());
        // The text is compared in full just for the missing file; what is said of the damaged one
        // comes from reading it.
        if (!c.made) {
            EXPECT_EQ(site.log.last(), "later: " + notExists(c.file));
        }
        EXPECT_EQ(site.log.contains("watch"), c.made);
        EXPECT_FALSE(site.log.contains("attach"));
        EXPECT_EQ(commands.Core(), nullptr);
        EXPECT_EQ(site.attached, nullptr);
        EXPECT_EQ(settings()->GetLoadState(), zm_ide::NotLoaded);
        EXPECT_TRUE(settings()->GetCurrentProjectFileName().isEmpty());
        EXPECT_FALSE(settings()->GetRecentFilesList().contains(c.file));
    }
}

TEST_F(ProjectCommands, ClosingLetsThePanelsGoFirstAndReturnsToTheEmptyLayout)
{
    openFixture();
    WaitCursor guard;
    // The second argument says whether a modified project is asked about. This one is unmodified,
    // so passing true shows that the question depends on the change too.
    EXPECT_TRUE(commands.Close(guard, true));
    // An unmodified project is not asked about.
    EXPECT_EQ(site.log, QStringList({"release", "detach", "save layout loaded",
                                     "restore layout not loaded", "title"}));
    EXPECT_EQ(commands.Core(), nullptr);
    EXPECT_EQ(ZMCoreChangeContainer::instance()->m_pZMCore, nullptr);
    EXPECT_FALSE(ZMCoreIDContainer::isInstance());
    EXPECT_EQ(settings()->GetLoadState(), zm_ide::NotLoaded);
    EXPECT_TRUE(settings()->GetCurrentProjectFileName().isEmpty());
    // The last project stays for the next File > Open.
    EXPECT_EQ(settings()->GetLastProjectFileName(), m_sProject);
    site.log.clear();
    // Closing with nothing open succeeds and touches nothing, so a caller can close without first
    // checking for a project.
    EXPECT_TRUE(commands.Close(guard, true));
    EXPECT_TRUE(site.log.isEmpty());
}

TEST_F(ProjectCommands, AModifiedProjectIsAskedAboutBeforeItCloses)
{
    // In each case the answer settles two things apart: whether the project goes and whether its
    // file is written. No and Yes both close; only Yes may change the file.
    const struct
    {
        const char* what;
        QMessageBox::StandardButton answer;
        bool closed;
        bool written;
    } cases[] = {{"cancel keeps it open", QMessageBox::Cancel, false, false},
                 {"no discards the change", QMessageBox::No, true, false},
                 {"yes saves it", QMessageBox::Yes, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openFixture();
        // Read inside the loop, so the comparison below covers this case's close alone.
        const QByteArray before = readFile(m_sProject);
        commands.Core()->SetModified(true);
        site.answers = {c.answer};
        WaitCursor guard;
        EXPECT_EQ(bool(commands.Close(guard, true)), c.closed);
        EXPECT_EQ(site.log.value(0), kSaveQuestion);
        EXPECT_EQ(site.icons.value(0), QMessageBox::Question);
        EXPECT_EQ(commands.Core() == nullptr, c.closed);
        EXPECT_EQ(site.log.contains("release"), c.closed);
        // Differing bytes stand for a write: a save is expected to give other bytes than the
        // fixture's, although only the modified flag was set and no value was edited.
        EXPECT_EQ(readFile(m_sProject) != before, c.written);
        // Closed without asking, the change is dropped unasked.
        if (!c.closed) {
            EXPECT_TRUE(commands.Close(guard, false));
        }
        // openFixture clears the log but not the icons; without this, value(0) in the next case
        // would still show this case's box.
        site.icons.clear();
    }
}

TEST_F(ProjectCommands, OpeningAnotherProjectClosesTheModifiedOneOnlyAsItsAnswerSays)
{
    // A second copy of the same fixture under another name, so the two projects differ in their
    // path and not in their content.
    const QString other =
        zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station", "other.zm_scada_prj");
    openFixture();
    ZMCore* first = commands.Core();
    first->SetModified(true);
    site.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(open(other));
    // Comparing pointers is sound here because the first project was kept and its address cannot
    // have been given to another.
    EXPECT_EQ(commands.Core(), first);
    EXPECT_EQ(settings()->GetCurrentProjectFileName(), m_sProject);
    site.answers = {QMessageBox::No};
    EXPECT_TRUE(open(other));
    EXPECT_EQ(settings()->GetCurrentProjectFileName(), other);
    // The newest comes first. The cancelled attempt left no trace: the other project entered the
    // list once it was really opened.
    EXPECT_EQ(settings()->GetRecentFilesList(), QStringList({other, m_sProject}));
}

TEST_F(ProjectCommands, ASaveThatFailsIsToldAndStopsTheCaller)
{
    openFixture();
    commands.Core()->SetModified(true);
    // The project's file now lies in a folder that is not there.
    const QString unreachable = path("gone/project.zm_scada_prj");
    // Save takes its target from the last project's file name. A folder that does not exist fails
    // for the superuser as well, whom missing write permission would not stop.
    settings()->SetLastProjectFileName(unreachable);
    WaitCursor guard;
    EXPECT_FALSE(commands.Save(guard, false));
    ASSERT_EQ(site.log.size(), 1);
    // Just the first line is compared; what follows the line break depends on why the system
    // refused.
    EXPECT_TRUE(site.log[0].startsWith("ask: Error save the file \"" + unreachable + "\".\n"))
        << qPrintable(site.log[0]);
    EXPECT_EQ(site.icons.value(0), QMessageBox::Critical);
    // Closing with the question answered Yes stays open when the save fails.
    site.log.clear();
    site.answers = {QMessageBox::Yes};
    // The failed save makes Close return false before the panels are told, so the change stays in
    // memory with the project still attached.
    EXPECT_FALSE(commands.Close(guard, true));
    EXPECT_NE(commands.Core(), nullptr);
    EXPECT_FALSE(site.log.contains("release"));
}

TEST_F(ProjectCommands, SaveAsWritesTheNewFileAndReopensItAsTheProject)
{
    openFixture();
    const QString target = path("old.zm_scada_prj");
    writeFile(target, "an older project");
    WaitCursor guard;
    EXPECT_FALSE(commands.SaveAs(m_sProject, guard)); // its own name: nothing done
    EXPECT_TRUE(site.log.isEmpty());
    EXPECT_TRUE(commands.SaveAs(target, guard));
    // Looks for the station's name inside the written project, which shows that the older text at
    // the target was replaced by this project and not merely that a file exists.
    EXPECT_TRUE(zm_ide_test::projectXml(target).contains("Pump station"));
    EXPECT_EQ(settings()->GetCurrentProjectFileName(), target);
    EXPECT_NE(commands.Core(), nullptr);
    // The old project was closed without a question, the new file opened.
    EXPECT_FALSE(site.log.contains(kSaveQuestion));
    EXPECT_TRUE(site.log.contains("release"));
    EXPECT_EQ(site.log.last(), "title");
}

TEST_F(ProjectCommands, SaveAsOntoAFolderIsToldAndTouchesNothing)
{
    openFixture();
    const QString target = path("taken.zm_scada_prj");
    // A folder stands at the target's name. The file put into it below keeps it from being removed
    // the way an empty folder could be, and shows afterwards that nothing in it was touched.
    ASSERT_TRUE(QDir().mkpath(target));
    writeFile(target + "/keep.txt", "kept");
    WaitCursor guard;
    EXPECT_FALSE(commands.SaveAs(target, guard));
    ASSERT_EQ(site.log.size(), 1);
    EXPECT_TRUE(site.log[0].startsWith("ask: Error save the file \"" + target + "\".\n"));
    EXPECT_EQ(readFile(target + "/keep.txt"), QByteArray("kept"));
    EXPECT_EQ(settings()->GetCurrentProjectFileName(), m_sProject);
}

TEST_F(ProjectCommands, SaveAsAsksAboutTheChangeThenOffersTheProjectsFolder)
{
    openFixture();
    commands.Core()->SetModified(true);
    site.answers = {QMessageBox::No};
    WaitCursor guard;
    // No name chosen: nothing saved, the project stays.
    EXPECT_FALSE(commands.SaveAs(guard));
    // The order matters: the change is settled before a name is chosen. The empty file name then
    // counts as a cancelled dialog, so the second step ends the command.
    EXPECT_EQ(site.log, QStringList({kSaveQuestion, "save-as dialog"}));
    EXPECT_EQ(site.dialogFolder, m_Dir.path());
    EXPECT_EQ(site.dialogFilter, settings()->GetProgramFilterFiles());
    EXPECT_EQ(settings()->GetCurrentProjectFileName(), m_sProject);
    site.fileToSaveAs = path("copy.zm_scada_prj");
    site.answers = {QMessageBox::No};
    EXPECT_TRUE(commands.SaveAs(guard));
    EXPECT_EQ(settings()->GetCurrentProjectFileName(), site.fileToSaveAs);
    // Without a project there is nothing to save as.
    EXPECT_TRUE(commands.Close(guard, false));
    site.log.clear();
    EXPECT_FALSE(commands.SaveAs(guard));
    EXPECT_TRUE(site.log.isEmpty());
}

// The user's documents folder where it is there, else the home folder (a fresh account has
// none): each case in a home of the test's own, so the machine's folders decide nothing.
TEST_F(ProjectCommands, FileOpenStartsInTheLastProjectsFolderOrTheDocuments)
{
    const QString home = path("home");
    ASSERT_TRUE(QDir().mkpath(home));
    // Changes HOME for the length of the test and puts it back in the destructor, which also runs
    // when an assertion leaves the test early.
    struct HomeAt
    {
        explicit HomeAt(const QString& home) { qputenv("HOME", QFile::encodeName(home)); }
        ~HomeAt() { qputenv("HOME", old); }
        // A default member initializer runs before the constructor's body, so this reads the old
        // HOME before the new one is set.
        const QByteArray old = qgetenv("HOME");
    } homeAt(home);
    const QString documents = home + "/Documents";
    const struct
    {
        const char* what;
        QString last;
        bool documentsThere;
        QString folder;
    } cases[] = {{"no last project, no documents", QString(), false, home},
                 {"no last project", QString(), true, documents},
                 {"its folder", m_sProject, true, m_Dir.path()},
                 {"a folder that is gone", path("gone/p.zm_scada_prj"), true, documents},
                 {"a folder that is gone, no documents", path("gone/p.zm_scada_prj"), false, home}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case makes or removes the folder itself, so the result does not hang on the order
        // of the cases.
        if (c.documentsThere)
            ASSERT_TRUE(QDir().mkpath(documents));
        else
            ASSERT_TRUE(QDir(documents).removeRecursively());
        // Checks the premise that Qt's documents folder follows the changed HOME. A user directory
        // setting taken from elsewhere would stop the test here rather than show up as a puzzling
        // folder below.
        ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
        settings()->SetLastProjectFileName(c.last);
        site.log.clear();
        // fileToOpen is still empty, so the dialog counts as cancelled; what matters here is the
        // folder it was offered.
        EXPECT_FALSE(commands.Open());
        EXPECT_EQ(site.log, QStringList{"open dialog"});
        EXPECT_EQ(site.dialogFolder, c.folder);
        EXPECT_EQ(site.dialogFilter, settings()->GetProgramFilterFiles());
    }
    site.fileToOpen = m_sProject;
    EXPECT_TRUE(commands.Open());
    EXPECT_EQ(settings()->GetCurrentProjectFileName(), m_sProject);
}

TEST_F(ProjectCommands, ANewProjectReplacesTheTargetOnlyOnceTheTemplateIsCopied)
{
    const QString source = zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station", "t.zmtemplate");
    // Made readable by group and others on purpose: if the permissions were merely copied along
    // with the content, the check for an owner-only file further down would fail.
    ASSERT_TRUE(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // A folder exists but cannot be copied as a file, so it passes the check for a missing
    // template and fails at the copy, for the superuser too.
    const QString folder = path("folder.zmtemplate");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = path("new.zm_scada_prj");
    const QString writable =
        QString("Choose another folder in File > New, or make \"%1\" writable.").arg(m_Dir.path());
    // What failed (empty: nothing told) and, in the last line, what to do; a failed copy has the
    // system's reason between them.
    const struct
    {
        const char* what;
        QString source;
        bool made;
        QString failed;
        QString remedy;
    } cases[] = {
        {"a missing template", path("no.zmtemplate"), false,
         QString("The template \"%1\" does not exist.").arg(path("no.zmtemplate")),
         QString("Choose another template in File > New, or put the file back into \"%1\".")
             .arg(m_Dir.path())},
        {"a template that cannot be copied", folder, false,
         QString("Error on copy \"%1\" to \"%2\"!").arg(folder, target), writable},
        {"a template", source, true, QString(), QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so a failed one can show that the older project survived.
        writeFile(target, "an older project");
        site.log.clear();
        WaitCursor guard;
        EXPECT_EQ(bool(commands.New(c.source, target, guard)), c.made);
        // A half-made copy would lie beside the target under this name; neither a failure nor a
        // success may leave it there.
        EXPECT_FALSE(QFile::exists(target + ".partial"));
        // Both sides are truth values: the older text must still be there exactly when no project
        // was made.
        EXPECT_EQ(readFile(target) == "an older project", !c.made);
        EXPECT_EQ(commands.Core() != nullptr, c.made);
        // Likewise an equivalence: a box comes first in the log when a failure is expected and
        // does not when none is.
        ASSERT_EQ(!site.log.isEmpty() && site.log[0].startsWith("ask: "), !c.failed.isEmpty());
        if (c.failed.isEmpty())
            continue;
        // Cuts off the five characters of "ask: ", leaving the message. The missing template gives
        // two lines, what failed and the remedy; a failed copy can have the system's reason as a
        // third between them.
        const QStringList lines = site.log[0].mid(5).split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.first(), c.failed);
        EXPECT_EQ(lines.last(), c.remedy);
        if (lines.size() == 3) {
            EXPECT_FALSE(lines[1].isEmpty());
        }
    }
    // The copy holds the template's password verifiers, which only the owner may read, though
    // the template is readable by all.
    EXPECT_EQ(QFileInfo(target).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Opened as a new project: its date of creation is now.
    EXPECT_NE(commands.Core()->GetProjectSettings()->m_sDateOfCreation,
              QString("08:15:00 01-03-2024"));
    EXPECT_EQ(settings()->GetCurrentProjectFileName(), target);
}

TEST_F(ProjectCommands, ATargetThatCannotBeReplacedIsToldAndNothingIsLeftBesideIt)
{
    // The template is sound, so the copy itself succeeds and the failure comes at the later step,
    // when the target should give way to it.
    const QString source = zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station", "t.zmtemplate");
    // A folder with a file in it stands where the project should go.
    const QString target = path("taken.zm_scada_prj");
    ASSERT_TRUE(QDir().mkpath(target));
    writeFile(target + "/keep.txt", "kept");
    WaitCursor guard;
    EXPECT_FALSE(commands.New(source, target, guard));
    ASSERT_EQ(site.log.size(), 1);
    EXPECT_TRUE(site.log[0].startsWith(
        QString("ask: An error occurred while deleting a file \"%1\". Something went wrong!\n")
            .arg(target)))
        << qPrintable(site.log[0]);
    // The copy was already made when the target turned out to be irreplaceable, so it has to be
    // cleaned up again.
    EXPECT_FALSE(QFile::exists(target + ".partial"));
    EXPECT_EQ(readFile(target + "/keep.txt"), QByteArray("kept"));
    EXPECT_EQ(commands.Core(), nullptr);
}

// Another user's link planted at the new project's name (in a folder both write to) is not
// written through: the file it points at keeps what it held, and the refusal names the link.
// Making another user's link needs the superuser, as the tests run in CI.
TEST_F(ProjectCommands, ANewProjectIsNotWrittenThroughAnotherUsersLink)
{
    // Asks for the effective user, since that is the one whose rights decide whether lchown may
    // give the link away.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a link that belongs to another user";
    const QString source = zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station", "t.zmtemplate");
    const QString mine = path("mine.txt");
    writeFile(mine, "my own notes");
    const QString target = path("shared.zm_scada_prj");
    ASSERT_TRUE(QFile::link(mine, target));
    // lchown changes the owner of the link itself; chown would follow it and give away mine.txt
    // instead, leaving the link the test's own.
    ASSERT_EQ(::lchown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    WaitCursor guard;
    EXPECT_FALSE(commands.New(source, target, guard));
    ASSERT_EQ(site.log.size(), 1);
    EXPECT_TRUE(site.log[0].contains(
        QString("%1 is a symbolic link of another user (uid 65534): it is not followed")
            .arg(target)))
        << qPrintable(site.log[0]);
    // Had the copy been written through the link, the project would stand here in place of the
    // notes.
    EXPECT_EQ(readFile(mine), QByteArray("my own notes"));
    EXPECT_EQ(commands.Core(), nullptr);
}

TEST_F(ProjectCommands, FileNewGoesOnOnlyWhenTheDialogWasAccepted)
{
    // Nothing is chosen yet, so the dialog's false result has to end the command with no further
    // call to the site.
    EXPECT_FALSE(commands.New());
    EXPECT_EQ(site.log, QStringList{"new dialog"});
    site.newChosen = true;
    site.newTemplate = zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station", "t.zmtemplate");
    site.newTarget = path("made.zm_scada_prj");
    EXPECT_TRUE(commands.New());
    EXPECT_EQ(settings()->GetCurrentProjectFileName(), site.newTarget);
}

TEST_F(ProjectCommands, TheCommandLineOpensTheFirstArgumentThatIsNoOption)
{
    // The working directory belongs to the whole process and m_Dir is removed with the fixture, so
    // the old one is kept and set again at the end.
    const QString working = QDir::currentPath();
    QDir::setCurrent(m_Dir.path());
    // The first argument is the program's own name and is passed over even when it names a
    // project. After it, entries that are empty or start with a dash are skipped: in "zm_ide",
    // "-style", "", project, the fourth one is opened.
    const struct
    {
        const char* what;
        QStringList arguments;
        bool opens;
    } cases[] = {{"absolute", {"zm_ide", m_sProject}, true},
                 {"relative", {"zm_ide", "project.zm_scada_prj"}, true},
                 {"after an option and an empty one", {"zm_ide", "-style", "", m_sProject}, true},
                 {"the program's own name only", {m_sProject}, false},
                 {"none", {"zm_ide", "-reverse"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bool(commands.OpenFromCommandLine(c.arguments)), c.opens);
        // The relative name too must end up as the full path of the project in the settings.
        EXPECT_EQ(settings()->GetCurrentProjectFileName(), c.opens ? m_sProject : QString());
        WaitCursor guard;
        // Makes room for the next case, which opens the same file and would otherwise be told that
        // it is already open. Where nothing was opened this does nothing.
        commands.Close(guard, false);
    }
    QDir::setCurrent(working);
}

// A link at the name that leads nowhere, or round, is told as a file that is not there, followed
// by what stands there and the mend.
TEST_F(ProjectCommands, AFileMissingBehindALinkIsToldAsMissingWithTheLinksMend)
{
    const QString gone = path("gone.zm_scada_prj");
    const QString round = path("round.zm_scada_prj");
    // The link's target is a relative name, which the system resolves from the link's own folder;
    // nothing of that name is there, so the link dangles.
    ASSERT_TRUE(QFile::link(QStringLiteral("moved.zm_scada_prj"), gone));
    // This link and the one made next point at each other, so following either never reaches a
    // file and the system gives up with its error for too many links.
    ASSERT_TRUE(QFile::link(round + QStringLiteral("2"), round));
    ASSERT_TRUE(QFile::link(round, round + QStringLiteral("2")));
    const struct
    {
        QString file;
        QString why;
    } cases[] = {
        {gone, gone + QStringLiteral(" is a symbolic link to moved.zm_scada_prj, which does not "
                                     "exist: mend the link, or name the file itself.")},
        {round, round + QStringLiteral(" is a symbolic link that cannot be followed (Too many "
                                       "levels of symbolic links): mend the link, or name the "
                                       "file itself.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        site.log.clear();
        EXPECT_FALSE(open(c.file));
        ASSERT_FALSE(site.log.isEmpty());
        // The usual message for a missing file comes first and unchanged, and the reason is added
        // after a space.
        EXPECT_EQ(site.log.last(), "later: " + notExists(c.file) + " " + c.why);
        EXPECT_EQ(commands.Core(), nullptr);
    }
}

TEST_F(ProjectCommands, ARecentEntryThatIsGoneIsToldAtOnceAndTheProjectStays)
{
    openFixture();
    ZMCore* core = commands.Core();
    const QString gone = path("gone.zm_scada_prj");
    // Unlike open(), which closes the project before it finds the file missing, this checks the
    // entry first, so the open project is kept and a box tells of it directly.
    commands.OpenRecentEntry(gone);
    EXPECT_EQ(site.log, QStringList{"ask: " + notExists(gone)});
    EXPECT_EQ(site.icons.value(0), QMessageBox::Critical);
    EXPECT_EQ(commands.Core(), core);
    // An entry of the start tab is opened as named, with "/" for "\".
    WaitCursor guard;
    ASSERT_TRUE(commands.Close(guard, false));
    QString backslashed = m_sProject;
    // Turns /tmp/x/project into \tmp\x\project, the form the command has to turn back before it
    // looks for the file.
    backslashed.replace('/', '\\');
    EXPECT_TRUE(commands.OpenRecent(backslashed));
    EXPECT_EQ(settings()->GetCurrentProjectFileName(), m_sProject);
}

TEST_F(ProjectCommands, ClearingTheRecentListAsksFirstAndStoresTheEmptyList)
{
    for (int i = 0; i < 3; ++i)
        settings()->AddRecentFile(path(QString("p%1.zm_scada_prj").arg(i)));
    // Stored before the clearing, so that the empty list loaded at the end shows that the stored
    // one was overwritten and not that there had never been one.
    settings()->SaveRecentFiles();
    // No answer is prepared, so the question is escaped and the three entries stay.
    commands.ClearRecent();
    EXPECT_EQ(site.log, QStringList{"ask: Clear all?"});
    EXPECT_EQ(settings()->GetRecentFilesList().size(), 3);
    site.answers = {QMessageBox::Yes};
    site.log.clear();
    commands.ClearRecent();
    EXPECT_EQ(site.log, QStringList({"ask: Clear all?", "recent later"}));
    EXPECT_TRUE(settings()->GetRecentFilesList().isEmpty());
    // Loading replaces the list in memory with the stored one; entries would come back here if the
    // clearing had been kept in memory alone.
    settings()->LoadRecentFiles();
    EXPECT_TRUE(settings()->GetRecentFilesList().isEmpty());
}

TEST_F(ProjectCommands, TheRecentMenusShowAtMostTheirLengthNewestFirst)
{
    EXPECT_TRUE(ZMProjectCommands::RecentEntries().isEmpty());
    // Five entries fit while the list is filled. A length of 3 then shows p4, p3 and p2, the last
    // three added, and a length of 0 shows none, although the list itself still holds five.
    settings()->SetMaxRecentFiles(5);
    for (int i = 0; i < 5; ++i)
        settings()->AddRecentFile(path(QString("p%1.zm_scada_prj").arg(i)));
    // The options dialog shortens the length without shortening the list.
    settings()->m_ProgramSettings.SetMaxRecentFiles(3);
    EXPECT_EQ(
        ZMProjectCommands::RecentEntries(),
        QStringList({path("p4.zm_scada_prj"), path("p3.zm_scada_prj"), path("p2.zm_scada_prj")}));
    settings()->m_ProgramSettings.SetMaxRecentFiles(0);
    EXPECT_TRUE(ZMProjectCommands::RecentEntries().isEmpty());
}

TEST_F(ProjectCommands, ExitAsksThenClosesTheProjectAndStopsTheWindow)
{
    openFixture();
    EXPECT_FALSE(commands.Exit(true)); // the question is escaped: Cancel
    EXPECT_EQ(site.log, QStringList{"ask: Close the program?"});
    EXPECT_NE(commands.Core(), nullptr);
    site.log.clear();
    commands.Core()->SetModified(true);
    // One answer for each box in turn: Yes to closing the program, then Cancel to the project's
    // own question, which overrules the Yes.
    site.answers = {QMessageBox::Yes, QMessageBox::Cancel};
    // The project's own question can still keep the program.
    EXPECT_FALSE(commands.Exit(true));
    EXPECT_EQ(site.log, QStringList({"ask: Close the program?", kSaveQuestion}));
    site.log.clear();
    site.answers = {QMessageBox::No};
    // False leaves out the question about the program but not the one about the modified project,
    // so one answer is enough.
    EXPECT_TRUE(commands.Exit(false));
    EXPECT_EQ(site.log.value(0), kSaveQuestion);
    // Takes the last two entries. The layout is stored a final time after the project has closed,
    // hence under "not loaded", and the window's updates are stopped before that.
    EXPECT_EQ(site.log.mid(site.log.size() - 2),
              QStringList({"stop updates", "save layout not loaded"}));
    EXPECT_EQ(commands.Core(), nullptr);
}

TEST_F(ProjectCommands, NoDialogRunsUnderTheBusyCursor)
{
    // Stands for a caller that already shows the busy cursor. A command then has to lift this
    // guard for its dialog as well as its own, since the mark in the log goes by the total count.
    WaitCursor outer;
    ASSERT_EQ(WaitCursor::Count, 1);
    commands.Open();
    commands.New();
    openFixture();
    open(m_sProject); // "already open"
    open(path("missing.zm_scada_prj"));
    // The missing file left no project open, and the save-as dialog below is not reached without
    // one.
    openFixture();
    WaitCursor guard;
    commands.SaveAs(guard);
    for (const QString& entry : site.log)
        EXPECT_FALSE(entry.startsWith("busy ")) << qPrintable(entry);
    EXPECT_EQ(site.log.filter("dialog").size(), 1);
}

TEST_F(ProjectCommands, DiscardingFreesTheProjectWithoutAWord)
{
    openFixture();
    const QByteArray before = readFile(m_sProject);
    commands.Core()->SetModified(true);
    // Drops the project with its change and calls nothing on the site: no question, no release and
    // no detach reach the panels, so they must not be relying on those calls here.
    commands.Discard();
    EXPECT_EQ(commands.Core(), nullptr);
    EXPECT_TRUE(site.log.isEmpty());
    EXPECT_FALSE(ZMCoreIDContainer::isInstance());
    EXPECT_EQ(readFile(m_sProject), before);
}

namespace {

// Another program's hold on a project's lock: an open file description of its own, locked as a
// development environment locks it, with the record that names its holder.
class ForeignLock
{
public:
    // flock ties the lock to the open file description and not to the process, so this second
    // opening conflicts with the program's own lock although both are in one process. The file is
    // opened without truncating, which leaves a present holder's record whole.
    ForeignLock(const QString& project, const QByteArray& record)
        : m_Fd(::open(QFile::encodeName(project + ".lock").constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        // LOCK_NB makes a lock held elsewhere fail at once instead of waiting. The conditions run
        // in order, so the record is written only after the lock was won; an empty record counts
        // as written, 0 bytes out of 0.
        m_bHeld = m_Fd >= 0 && ::flock(m_Fd, LOCK_EX | LOCK_NB) == 0 &&
                  ::write(m_Fd, record.constData(), record.size()) == record.size();
    }
    // Closing the descriptor gives the lock up; the file and its record stay behind.
    ~ForeignLock()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    bool held() const { return m_bHeld; }

private:
    int m_Fd;
    bool m_bHeld = false;
};

const QByteArray kForeignRecord = "user=ana\nhost=plant-pc\npid=4242\nsince=2026-12-29T08:00:00\n";
// The same holder as kForeignRecord in the words shown to the user; the two have to be changed
// together.
const QString kForeignHolder =
    QStringLiteral("user ana on plant-pc, process 4242, since 2026-12-29T08:00:00");

// The reason goes into the middle of a sentence, so the texts passed in begin in lower case and
// have no full stop.
QString readOnlyQuestion(const QString& project, const QString& reason)
{
    return QStringLiteral("ask: The project \"%1\" is not opened for editing: %2.\nOpen it "
                          "read-only (it cannot be saved under its name), or cancel?")
        .arg(project, reason);
}

QString heldReason(const QString& holder)
{
    return "another development environment has it open (" + holder + ")";
}

// A piece of the question's text, used both to count such questions in the log and to build the
// full one.
const QString kChangedOnDisk =
    QStringLiteral("was changed on disk since it was opened or last saved here");

} // namespace

TEST_F(ProjectCommands, AProjectLockedElsewhereSaysWhoHasItAndOpensOnlyReadOnly)
{
    const QString lockPath = m_sProject + ".lock";
    const QString link = path("elsewhere.lock");
    // Held locks and lock files that cannot be made lead to the same question and differ in the
    // reason. In the overlong case 100 letters are cut to 64, the escape byte is shown as "?", and
    // the missing time reads "since ?".
    const struct
    {
        const char* what;
        QByteArray record;           // of another program that holds it; none: not held
        std::function<void()> plant; // what else stands at the lock's name
        QString reason;
    } cases[] = {
        {"held by another program", kForeignRecord, [] {}, heldReason(kForeignHolder)},
        // Only a short, printable part of a record is shown, whatever the file holds.
        {"held, its record overlong and unprintable",
         "user=" + QByteArray(100, 'a') + "\nhost=\x1b[31mred\npid=12\n", [] {},
         heldReason("user " + QString(64, 'a') + " on ?[31mred, process 12, since ?")},
        {"a link planted at its name",
         {},
         [&] { QFile::link(link, lockPath); },
         "it cannot be locked against a second development environment (the lock file " + lockPath +
             " cannot be made in the folder " + m_Dir.path() +
             ": Too many levels of symbolic links)"},
        {"a folder at its name",
         {},
         [&] { QDir().mkpath(lockPath); },
         "it cannot be locked against a second development environment (the lock file " + lockPath +
             " cannot be made in the folder " + m_Dir.path() + ": Is a directory)"},
        {"a FIFO at its name",
         {},
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(lockPath).constData(), 0644), 0); },
         "it cannot be locked against a second development environment (the lock file " + lockPath +
             " is not a plain file (remove what stands at that name))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        std::unique_ptr<ForeignLock> foreign;
        if (!c.record.isEmpty()) {
            foreign = std::make_unique<ForeignLock>(m_sProject, c.record);
            ASSERT_TRUE(foreign->held());
        }
        // Cancel opens nothing.
        site.log.clear();
        site.answers = {QMessageBox::Cancel};
        EXPECT_FALSE(open(m_sProject));
        // The layout is already stored when the lock is tried, so the question is the second
        // entry. A cancel ends there: no "watch" and no "attach" follow.
        EXPECT_EQ(site.log,
                  QStringList({"save layout not loaded", readOnlyQuestion(m_sProject, c.reason)}));
        EXPECT_EQ(site.icons.value(site.icons.size() - 1), QMessageBox::Warning);
        EXPECT_EQ(site.buttonTexts,
                  IZMProjectCommandsSite::ButtonTexts({{QMessageBox::Open, "Open read-only"}}));
        EXPECT_EQ(commands.Core(), nullptr);
        EXPECT_TRUE(settings()->GetCurrentProjectFileName().isEmpty());
        // Open read-only opens it, and the other's lock stays as it was.
        site.answers = {QMessageBox::Open};
        ASSERT_TRUE(open(m_sProject));
        EXPECT_NE(commands.Core(), nullptr);
        // The reason outlives the question: it is kept for as long as the project is open, for
        // later refusals to quote, and is empty again after the close.
        EXPECT_EQ(commands.ReadOnlyReason(), c.reason);
        WaitCursor guard;
        ASSERT_TRUE(commands.Close(guard, false));
        EXPECT_TRUE(commands.ReadOnlyReason().isEmpty());
        // Neither opening read-only nor closing again may rewrite or remove a lock file that
        // belongs to another holder.
        if (foreign) {
            EXPECT_EQ(readFile(lockPath), c.record);
        }
        foreign.reset();
        // remove() takes away a file, a link or a FIFO and rmdir() an empty folder; the call that
        // does not fit what stands there fails without effect. Either way the name is free for the
        // next case.
        QFile::remove(lockPath);
        QDir().rmdir(lockPath);
    }
}

TEST_F(ProjectCommands, TheOpenProjectIsLockedUntilItCloses)
{
    openFixture();
    const QString lockPath = m_sProject + ".lock";
    // The record names this program.
    const QString record = QString::fromUtf8(readFile(lockPath));
    // The line breaks on both sides make the whole line match, so process 42 is not found in a
    // record that names 4242.
    EXPECT_TRUE(record.contains(QString("\npid=%1\n").arg(QCoreApplication::applicationPid())))
        << qPrintable(record);
    EXPECT_TRUE(record.contains("\nhost=" + QSysInfo::machineHostName() + "\n"));
    // The temporary is destroyed at the end of the statement. Being refused the lock, it has
    // written nothing, and the program's record is undisturbed.
    EXPECT_FALSE(ForeignLock(m_sProject, "").held());
    WaitCursor guard;
    ASSERT_TRUE(commands.Close(guard, false));
    EXPECT_FALSE(QFileInfo::exists(lockPath));
    // With the lock file gone this makes a new one and wins the lock, which shows that the program
    // gave up the lock itself and not just the file's name.
    EXPECT_TRUE(ForeignLock(m_sProject, "").held());
}

TEST_F(ProjectCommands, AProjectOpenReadOnlyIsNeverWrittenUnderItsName)
{
    // Has to live to the end of the test, because the project is opened a second time further down
    // and must be found held again.
    ForeignLock foreign(m_sProject, kForeignRecord);
    ASSERT_TRUE(foreign.held());
    site.answers = {QMessageBox::Open};
    ASSERT_TRUE(open(m_sProject));
    const QString reason = heldReason(kForeignHolder);
    const QByteArray before = readFile(m_sProject);
    commands.Core()->SetModified(true);
    site.log.clear();
    // File > Save refuses and says why and what to do.
    WaitCursor guard;
    EXPECT_FALSE(commands.Save(guard, false));
    EXPECT_EQ(site.log, QStringList{QString("ask: The project \"%1\" is open read-only: %2.\nIt is "
                                            "not saved under its name; File > Save as keeps the "
                                            "changes under another name.")
                                        .arg(m_sProject, reason)});
    EXPECT_EQ(site.icons.value(site.icons.size() - 1), QMessageBox::Critical);
    // Closing asks whether to go on without the changes; Cancel keeps the project.
    const QString dropQuestion = QString("ask: The project \"%1\" is open read-only: %2.\nIts "
                                         "changes cannot be saved under its name. Go on without "
                                         "them?")
                                     .arg(m_sProject, reason);
    site.log.clear();
    site.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(commands.Close(guard, true));
    EXPECT_EQ(site.log, QStringList{dropQuestion});
    EXPECT_NE(commands.Core(), nullptr);
    // Save as onto its own name is refused and says why, the changes kept in memory.
    site.log.clear();
    // Choosing the project's own name in the dialog must not become a way round the read-only
    // state.
    site.fileToSaveAs = m_sProject;
    EXPECT_FALSE(commands.SaveAs(guard));
    EXPECT_EQ(site.log, (QStringList{"save-as dialog",
                                     QString("ask: The project \"%1\" is open read-only: %2.\nIt "
                                             "is not saved under its name: choose another name.")
                                         .arg(m_sProject, reason)}));
    EXPECT_TRUE(commands.Core()->IsModified());
    EXPECT_EQ(readFile(m_sProject), before);
    // Save as asks nothing first and keeps the changes under the new name, opened for editing.
    site.log.clear();
    site.fileToSaveAs = path("mine.zm_scada_prj");
    EXPECT_TRUE(commands.SaveAs(guard));
    // The dialog comes first: the changes go into the new file, so the question that offers to
    // drop them has no place here.
    EXPECT_EQ(site.log.value(0), "save-as dialog");
    EXPECT_TRUE(zm_ide_test::projectXml(site.fileToSaveAs).contains("Pump station"));
    EXPECT_TRUE(commands.ReadOnlyReason().isEmpty());
    EXPECT_EQ(readFile(m_sProject), before);
    // Opened read-only again, the drop question's Discard closes it unsaved.
    site.answers = {QMessageBox::Open};
    // The copy saved above is the open project now, so this closes it and meets the foreign lock
    // again, which is why an answer is prepared.
    ASSERT_TRUE(open(m_sProject));
    commands.Core()->SetModified(true);
    site.log.clear();
    site.answers = {QMessageBox::Discard};
    EXPECT_TRUE(commands.Close(guard, true));
    EXPECT_EQ(site.log.value(0), dropQuestion);
    EXPECT_EQ(readFile(m_sProject), before);
    // The other holder's record has come through two read-only openings, the refused saves and the
    // closes.
    EXPECT_EQ(readFile(m_sProject + ".lock"), kForeignRecord);
}

TEST_F(ProjectCommands, AFileAnotherEnvironmentHoldsIsNotWrittenOverBySaveAsOrNew)
{
    openFixture();
    const QString theirs =
        zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station", "theirs.zm_scada_prj");
    // Replaces the copied project with a short text, so a write by either command would show at
    // once.
    writeFile(theirs, "their project");
    ForeignLock foreign(theirs, kForeignRecord);
    ASSERT_TRUE(foreign.held());
    const QString told = QString("ask: The project \"%1\" is open in another development "
                                 "environment (%2) and is not written over.\nChoose another "
                                 "name, or close it there first.")
                             .arg(theirs, kForeignHolder);
    const QString source = zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station", "t.zmtemplate");
    // Both ways of writing onto a name chosen by the user have to refuse with the same message,
    // and the project that is open must stay open.
    const struct
    {
        const char* what;
        std::function<bool(WaitCursor&)> write;
    } cases[] = {
        {"save as", [&](WaitCursor& guard) { return commands.SaveAs(theirs, guard); }},
        {"new", [&](WaitCursor& guard) { return commands.New(source, theirs, guard); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        site.log.clear();
        WaitCursor guard;
        EXPECT_FALSE(c.write(guard));
        EXPECT_EQ(site.log, QStringList{told});
        EXPECT_EQ(readFile(theirs), QByteArray("their project"));
        EXPECT_EQ(settings()->GetCurrentProjectFileName(), m_sProject);
    }
}

TEST_F(ProjectCommands, ASaveOverAFileChangedOnDiskAsksFirst)
{
    const QString other =
        zm_ide_test::fixtureCopy(m_Dir.path(), "program_input_two_sources", "other.zm_scada_prj");
    // The question goes by content. One replaced byte keeps the length and is still noticed;
    // rewriting the same bytes gives the file a new time and is not asked about; a removed file
    // has nothing to lose and is written again.
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool asked;
    } cases[] = {
        {"untouched", [] {}, false},
        {"written by someone else",
         [&] { writeFile(m_sProject, readFile(m_sProject).replace(0, 1, "X")); }, true},
        {"replaced by another project",
         [&] {
             // QFile::copy does not overwrite an existing file, so the old one has to go first.
             QFile::remove(m_sProject);
             QFile::copy(other, m_sProject);
         },
         true},
        {"touched, the same bytes", [&] { writeFile(m_sProject, readFile(m_sProject)); }, false},
        {"removed", [&] { QFile::remove(m_sProject); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the fixture's content back, since the case before changed the file and saved over
        // it.
        zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station");
        openFixture();
        c.change();
        // Taken after the change, so the check below shows that Cancel left the other's version in
        // place and not the original.
        const QByteArray changed = readFile(m_sProject);
        commands.Core()->SetModified(true);
        // Cancel leaves the other's file and the project as they are.
        site.answers = {QMessageBox::Cancel};
        WaitCursor guard;
        // Where no question is expected the prepared Cancel goes unused; a question asked by
        // mistake would take it and make the save fail.
        EXPECT_EQ(bool(commands.Save(guard, false)), !c.asked);
        EXPECT_EQ(site.log.filter(kChangedOnDisk).size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(site.log,
                      QStringList{"ask: The project file \"" + m_sProject + "\" " + kChangedOnDisk +
                                  " (another program or development environment "
                                  "wrote it).\nOverwrite it with the project as it is "
                                  "here?"});
            EXPECT_EQ(site.icons.value(site.icons.size() - 1), QMessageBox::Warning);
            EXPECT_EQ(site.buttonTexts,
                      IZMProjectCommandsSite::ButtonTexts({{QMessageBox::Save, "Overwrite"}}));
            EXPECT_EQ(readFile(m_sProject), changed);
            EXPECT_TRUE(commands.Core()->IsModified());
            // Overwrite writes it.
            site.answers = {QMessageBox::Save};
            EXPECT_TRUE(commands.Save(guard, false));
        }
        EXPECT_TRUE(zm_ide_test::projectXml(m_sProject).contains("Pump station"));
        // What this program wrote is no change for its next save.
        site.log.clear();
        // The save just made has to become the new state to compare with; otherwise the program
        // would take its own writing for someone else's and ask here.
        commands.Core()->SetModified(true);
        EXPECT_TRUE(commands.Save(guard, false));
        EXPECT_TRUE(site.log.isEmpty()) << qPrintable(site.log.join('\n'));
        ASSERT_TRUE(commands.Close(guard, false));
    }
}

namespace {

// How long a development environment just started may take to open its project: its splash
// alone shows for a second, and the machine may be busy with other builds and tests.
constexpr int kProgramStartMs = 60000;

// True once the file holds text, waited for while the program runs.
bool waitForText(QProcess& program, const QString& file, const QByteArray& text)
{
    QDeadlineTimer deadline(kProgramStartMs);
    // Existence alone is not enough: the lock file is there a moment before its record is, so the
    // wait goes on until the text can be read.
    while (!QFileInfo::exists(file) || !readFile(file).contains(text)) {
        // Gives up early when the program has ended, since a program that failed to start up will
        // not write the text later.
        if (deadline.hasExpired() || program.state() != QProcess::Running)
            return false;
        // Serves as the pause between two looks and returns sooner if the program ends; waiting on
        // the process also brings its state up to date for the check above.
        program.waitForFinished(zm_test::Scaled(50));
    }
    return true;
}

} // namespace

TEST_F(ProjectCommands, AnotherRunningEnvironmentKeepsItsProjectAndItsKilledLockBlocksNothing)
{
    // Declared before the process and so destroyed after it. Should an assertion end the test
    // early, QProcess's destructor kills the program and waits for it, and the folder is removed
    // only then.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the program run without a display. The two entries after it give it a home and a
    // configuration folder of its own, apart from those of the user who runs the tests.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    other.setProcessEnvironment(environment);
    other.setProcessChannelMode(QProcess::ForwardedChannels);
    other.start(QStringLiteral(ZM_PROGRAM_DIR "/zm_ide"), {m_sProject});
    ASSERT_TRUE(other.waitForStarted(kProgramStartMs));
    const QString lockPath = m_sProject + ".lock";
    // Known as soon as the program has started, so the wait below looks for this very process in
    // the record and not for some older lock.
    const QByteArray pid = QByteArray::number(other.processId());
    ASSERT_TRUE(waitForText(other, lockPath, "\npid=" + pid + "\n"))
        << "zm_ide did not lock " << qPrintable(lockPath);

    // A second open is told who has the project and opens nothing when cancelled.
    site.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(open(m_sProject));
    // The first entry is the stored layout, the question comes second.
    const QString question = site.log.value(1);
    const QString user = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    // The time of locking is not known beforehand, so the comparison stops after "since ".
    EXPECT_TRUE(question.startsWith(
        QString("ask: The project \"%1\" is not opened for editing: another development "
                "environment has it open (user %2 on %3, process %4, since ")
            .arg(m_sProject, user, QSysInfo::machineHostName(), QString::fromLatin1(pid))))
        << qPrintable(question);
    EXPECT_EQ(commands.Core(), nullptr);

    // The holder killed, its lock file stays but the project opens for editing unasked.
    other.kill();
    // The lock is free only once the process is really gone, so the test must not open the project
    // before that.
    ASSERT_TRUE(other.waitForFinished(kProgramStartMs));
    ASSERT_TRUE(QFileInfo(lockPath).isFile());
    site.log.clear();
    ASSERT_TRUE(open(m_sProject));
    EXPECT_TRUE(site.log.filter("not opened for editing").isEmpty())
        << qPrintable(site.log.join('\n'));
    EXPECT_TRUE(commands.ReadOnlyReason().isEmpty());
    // The record left by the killed program was replaced by this one's, so a third environment
    // would be told the right holder.
    EXPECT_TRUE(readFile(lockPath).contains(
        "\npid=" + QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
}
