// Mouse events go through the window system's path (QWindow), as a hand's do.
#define QTEST_QPA_MOUSE_HANDLING

// The manual's chapter "Users, groups and screen rights" in the development environment's real
// main window, step by step as the chapter gives them, on an X server of its own as a made-up
// user (zm_e2e_fresh_account.h): a project as File > New makes it, whose administrator gets a
// password; a users group added through the right-click menu of "Users" and renamed; on its page
// the right "Start EM" ticked, "Stop RTM" and "Debug" left as they are, and the start screen
// clicked in "Access to screens"; a user added to the group through its menu, renamed, and its
// login, password, surname and name typed on its page; F5. The saved project file is read back
// for the group's rights and screen and the user's login; the runtime project file F5 writes is
// the runtime half's input (tst_e2e_users_rights_rtm), which logs in as that user.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "kit/zm_wait_cursor.h"
#include "tests/e2e/zm_e2e_fresh_account.h"
#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/e2e/zm_e2e_users_rights.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/editors/elements/zm_users_group_editor_widget.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using T = ZMElementType;
using zm_e2e::firstOfType;
using zm_e2e::outputDir;
namespace names = zm_e2e::users_rights;

} // namespace

class UsersRightsIdeTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    ZMCore& core() const { return *m_pWindow->Core(); }

    QTemporaryDir m_Dir;
    QString m_sProjectFile;
    ZMCoreUsersStandardGroupElement* m_pGroup = nullptr;
    ZMCoreUserStandardElement* m_pUser = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(outputDir()));
        QFile::remove(outputDir() + QLatin1Char('/') + names::kRuntimeFile);
        m_sProjectFile = m_Dir.filePath(QStringLiteral("plant.zm_scada_prj"));
        openEmptyProject(m_sProjectFile, 1100, 800);
    }

    void cleanupTestCase() { exitWithoutSaving(); }

    // Before the chapter: the administrator has a password, as the first project's chapter
    // leaves it.
    void theAdministratorHasAPassword()
    {
        auto* admin = dynamic_cast<ZMCoreUserDefaultElement*>(
            firstOfType(core().GetCoreElements(), T::Default_User));
        QVERIFY(admin);
        openPage(admin);
        QVERIFY(typeIntoField(QStringLiteral("lePassword"),
                              QLatin1String(names::kAdministratorPassword)));
        QTRY_VERIFY(admin->GetSettings()->HasPassword());
    }

    // Step 1: "Users" > Add > Users, renamed.
    void aGroupAddedThroughTheUsersFolder()
    {
        ZMCoreBaseElement* folder = firstOfType(core().GetCoreElements(), T::Users);
        QVERIFY(folder);
        m_pGroup = dynamic_cast<ZMCoreUsersStandardGroupElement*>(
            addThroughTheMenu(folder, {QStringLiteral("Users")}));
        QVERIFY(m_pGroup);
        rename(m_pGroup, QLatin1String(names::kGroup));
        // A new group may do nothing.
        QVERIFY(!m_pGroup->GetSettings()->StartRTM());
        QVERIFY(m_pGroup->GetSettings()->screensID().isEmpty());
    }

    // Step 2: on the group's page "Start EM" ticked and the start screen clicked in "Access to
    // screens"; "Stop RTM", "Receipt" and "Debug" stay unticked.
    void theGroupMayStartTheRuntimeAndOperateTheStartScreen()
    {
        QVERIFY(m_pGroup);
        openPage(m_pGroup);
        ZMUsersGroupEditorWidget* page = nullptr;
        QTRY_VERIFY((page = visible<ZMUsersGroupEditorWidget>()) != nullptr);
        // Every right the page lets the engineer change is a row of the chapter's table.
        QFile chapter(QStringLiteral(ZM_SOURCE_DIR "/docs/manual/html/users-rights.html"));
        QVERIFY(chapter.open(QIODevice::ReadOnly));
        const QString table = QString::fromUtf8(chapter.readAll());
        for (QCheckBox* box : page->findChildren<QCheckBox*>()) {
            if (box->isEnabled())
                QVERIFY2(table.contains(QStringLiteral("<td>%1</td>").arg(box->text())),
                         qPrintable(box->text()));
        }
        QCheckBox* start = page->RightBox(QStringLiteral("cbStartRTM"));
        QVERIFY(start && start->text() == QLatin1String("Start EM"));
        QCheckBox* stop = page->RightBox(QStringLiteral("cbStopRTM"));
        QVERIFY(stop && stop->text() == QLatin1String("Stop RTM") && !stop->isChecked());
        QTest::mouseClick(start, Qt::LeftButton, Qt::NoModifier, QPoint(8, start->height() / 2));
        QTRY_VERIFY(m_pGroup->GetSettings()->StartRTM());

        auto* screen =
            dynamic_cast<ZMCoreScreenElement*>(firstOfType(core().GetCoreElements(), T::Screen));
        QVERIFY(screen);
        QListWidget* screens = page->ScreensList();
        const QList<QListWidgetItem*> rows =
            screens->findItems(screen->GetName(), Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(screen->GetName(), QString("Start screen"));
        QTest::mouseClick(screens->viewport(), Qt::LeftButton, Qt::NoModifier,
                          screens->visualItemRect(rows[0]).center());
        QTRY_COMPARE(m_pGroup->GetSettings()->screensID(), QList<long>{screen->GetID()});
        QCOMPARE(rows[0]->checkState(), Qt::Checked);
        QVERIFY(!m_pGroup->GetSettings()->StopRTM() && !m_pGroup->GetSettings()->Receipt() &&
                !m_pGroup->GetSettings()->Debug());
        screenshot("users_01_group");
    }

    // Step 3: the group > Add > User, renamed, its login, password, surname and name typed.
    void aUserOfTheGroupWithALoginAndAPassword()
    {
        QVERIFY(m_pGroup);
        m_pUser = dynamic_cast<ZMCoreUserStandardElement*>(
            addThroughTheMenu(m_pGroup, {QStringLiteral("User")}));
        QVERIFY(m_pUser);
        rename(m_pUser, QLatin1String(names::kUser));
        openPage(m_pUser);
        QVERIFY(typeIntoField(QStringLiteral("leLogin"), QLatin1String(names::kLogin)));
        QVERIFY(typeIntoField(QStringLiteral("lePassword"), QLatin1String(names::kPassword)));
        QVERIFY(typeIntoField(QStringLiteral("leSurname"), QLatin1String(names::kSurname)));
        QVERIFY(typeIntoField(QStringLiteral("leName_2"), QLatin1String(names::kName)));
        const ZMUserStandardSettings& account = *m_pUser->GetSettings();
        QTRY_VERIFY(account.HasPassword());
        QCOMPARE(account.Login(), QString("operator"));
        QCOMPARE(account.Surname(), QString("Smith"));
        QCOMPARE(account.Name(), QString("Anna"));
        screenshot("users_02_user");
    }

    // Step 4: F5 saves (answered yes) and exports; the saved file holds the group's one right,
    // its screen and the user's login.
    void f5ExportsTheProjectWithTheGroupAndItsUser()
    {
        QVERIFY(m_pGroup && m_pUser);
        auto save = zm_ide_test::answerNextBox(QMessageBox::Yes);
        const ExportSeen exported = pressF5("users_03_f5");
        QVERIFY(save->shown);
        QVERIFY(!exported.shown.isEmpty());
        QVERIFY2(exported.shown.last() == QLatin1String("The export completed successfully - OK."),
                 qPrintable(exported.shown.join('\n')));
        const QString file = m_Dir.filePath(QStringLiteral("plant/Workstation/plant.rtm"));
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QVERIFY(QFile::copy(file, outputDir() + QLatin1Char('/') + names::kRuntimeFile));

        const QString xml = QString::fromUtf8(zm_ide_test::projectXml(m_sProjectFile));
        const long screen = firstOfType(core().GetCoreElements(), T::Screen)->GetID();
        // The group's rights word, "Start EM" alone (bit 0x10) as Base64 of its four bytes, then
        // its screen; the user's account begins with the login, as Base64.
        const QRegularExpression group(
            QStringLiteral("title=\"Operators\"[^<]*(<property [^>]*>\\s*)*?<property "
                           "name=\"user_standard\" value=\"EAAAAA==\"/>\\s*<property "
                           "name=\"access_screen_id\" value=\"%1\"/>\\s*<element "
                           "type=\"standard_user\">[^<]*(<property [^>]*>\\s*)*?<property "
                           "name=\"user_standard\" value=\"b3BlcmF0b3IA")
                .arg(screen));
        QVERIFY2(group.match(xml).hasMatch(),
                 qPrintable(xml.mid(xml.indexOf(QLatin1String("group_users")) - 20, 3000)));
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    UsersRightsIdeTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}
#include "tst_e2e_users_rights_ide.moc"
