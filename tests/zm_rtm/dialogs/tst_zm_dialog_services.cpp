// The dialogs' real services: what the login and operator-name dialogs report reaches the event
// log as its records, with the sender and without the typed password.

#include "zm_rtm/dialogs/zm_dialog_services.h"

#include "tests/zm_common/zm_password_test_support.h"
#include "tests/zm_rtm/event_log/zm_event_log_test_support.h"
#include "tests/zm_rtm/zm_users_test_support.h"
#include "zm_rtm/dialogs/zm_rtm_change_fio_dialog.h"
#include "zm_rtm/dialogs/zm_rtm_login_dialog.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include <QApplication>
#include <QLineEdit>

#include <memory>

namespace {

// Made before the event log's harness, which takes the application there is; kept to the end of
// the process like the harness's own.
QApplication& widgetsApplication()
{
    static int argc = 1;
    static char name[] = "zm_dialog_services_test";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

class DialogServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        widgetsApplication();
        m_pHarness = std::make_unique<ZMEventLogHarness>();
        m_pUsers = std::make_unique<zm_test::UsersFixture>();
        m_pOperator = m_pUsers->AddUser(m_pUsers->AddGroup(), "op", "s3cret-word");
        m_pUsers->Container();
        m_pHarness->Open();
        zm_rtm::ResetDialogServices();
        // Only the message boxes are kept away; the event log is the real one.
        zm_rtm::SetMessageBoxRunner(
            [](const zm_rtm::MessageBoxRequest&) { return QMessageBox::Ok; });
    }
    void TearDown() override
    {
        zm_rtm::SetMessageBoxRunner({});
        zm_rtm::ResetDialogServices();
        m_pUsers.reset();
        m_pHarness.reset();
    }

    static QList<ZMProtocolMessageItem> records()
    {
        return ZMProtocolSystem::instance()->GetListSnapshot().records;
    }

    std::unique_ptr<ZMEventLogHarness> m_pHarness;
    std::unique_ptr<zm_test::UsersFixture> m_pUsers;
    ZMCoreUserStandardElement* m_pOperator = nullptr;
};

TEST_F(DialogServicesTest, FailedLoginIsASystemMessageWithoutThePassword)
{
    ZMRTMLoginDialog dialog(ZMRTMLoginDialog::OpenProject, QString());
    dialog.findChild<QLineEdit*>(QStringLiteral("leLogin"))->setText(QStringLiteral("op"));
    dialog.findChild<QLineEdit*>(QStringLiteral("lePassword"))->setText(QStringLiteral("guess-1"));
    dialog.on_pbDone_clicked();

    const QList<ZMProtocolMessageItem> list = records();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].getValue(), 11);
    EXPECT_EQ(list[0].getSender(), QStringLiteral("System"));
    EXPECT_FALSE(list[0].getMessage().isEmpty());
    EXPECT_FALSE(list[0].getMessage().contains(QStringLiteral("guess-1")));
}

TEST_F(DialogServicesTest, ChangeOfNameIsARecordOfTheOperator)
{
    zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
    m_pUsers->Container()->SetCurrent(m_pOperator);
    ZMRTMChangeFIODialog dialog;
    dialog.findChild<QLineEdit*>(QStringLiteral("leSurname"))->setText(QStringLiteral("Abc"));
    dialog.findChild<QLineEdit*>(QStringLiteral("leName"))->setText(QStringLiteral("Def"));
    dialog.on_pbOK_clicked();

    const ZMProtocolMessageItem last = ZMProtocolSystem::instance()->ReturnLastMessageItem();
    EXPECT_EQ(last.getCategory(), QStringLiteral("normal"));
    EXPECT_EQ(last.getMessage(),
              QString::fromUtf8("Изменение имени пользователя: \"\" -> \"Abc D.\""));
    EXPECT_EQ(last.getSender(), QStringLiteral("Operator"));
    EXPECT_EQ(last.getUser(), QStringLiteral("Abc D."));
}

} // namespace
