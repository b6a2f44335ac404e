// Commands from the fire-alarm command window to a control panel played by a libmodbus slave on
// 127.0.0.1, through the runtime's own services: the users container decides the operator's
// right on the item's screen and the event log records the outcome under the operator's name.
// A command reaches the slave's register through the driver's write stage and is recorded as
// sent; without the right nothing is written; with the slave gone the command is recorded failed
// and withdrawn; either outcome is recorded in the name of the operator who gave the command,
// whoever is on duty by then; to a register fed by a link (whose value the write stage would send
// in the command's place) the command is refused, naming the link, and nothing of it is written.

#include "screens/graphics_items/zm_dezedo_a_command_dialog.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_program_files.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "tests/zm_rtm/drivers/zm_dezedo_a_modbus_test_support.h"
#include "tests/zm_rtm/zm_users_test_support.h"
#include "zm_rtm/event_log/zm_protocol_system.h"
#include "zm_rtm/widgets/zm_dezedo_a_command_services_rtm.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

using namespace zm_test;

namespace {

constexpr long kRegisterId = 10;
constexpr int kRegisterAddress = 1021; // loop 0, address 21 of an annunciator's controller
constexpr long kScreenId = 30;
constexpr long kItemId = 31;
constexpr ushort kOutput = 3;

class FireAlarmCommandModbusTest : public FireAlarmModbusFixture
{
protected:
    void SetUp() override
    {
        FireAlarmModbusFixture::SetUp();
        users.emplace();
        zm_rtm::Settings::instance()->SetCurrentProjectFileName(dir.filePath("plant.rtm"));
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        ZMCoreCategoriesContainer::instance();
        ZMProtocolSystem::instance();
        zm_rtm::InstallFireAlarmCommandServices();
        ZMKdrnCommandDialog::SetDeliveryTimeout(1500);

        ZMCoreUsersStandardGroupElement* operators = users->AddGroup();
        operators->GetSettings()->setScreensID({kScreenId});
        ZMCoreUsersStandardGroupElement* visitors = users->AddGroup();
        op = users->AddUser(operators, "op", "pw");
        op->GetSettings()->setSurname(QStringLiteral("Petrov"));
        visitor = users->AddUser(visitors, "guest", "pw");
        visitor->GetSettings()->setSurname(QStringLiteral("Guest"));
        users->Container()->SetCurrent(op);

        reg = addHolding(kRegisterId, QStringLiteral("KDRN 21"), kRegisterAddress, 2);
        screen = std::make_unique<ZMCoreScreenElement>(nullptr, ZMElementType::Screen, kScreenId,
                                                       QStringLiteral("Hall"), false, 1, QString());
        screen->Add(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            screen.get(), ZMElementType::Screen_Graphics_Item, kItemId, QStringLiteral("Notifier"),
            20, QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName), false));
        startRun();
        ASSERT_TRUE(cycleUntil([&] { return slave.connectionCount() > 0; }));
    }
    void TearDown() override
    {
        stopRun();
        delete ZMKdrnCommandDialog::activeDialog;
        ZMKdrnCommandDialog::SetDeliveryTimeout(0);
        zm_rtm::RemoveFireAlarmCommandServices();
        ZMProtocolSystem::releaseInstance();
        ZMCoreCategoriesContainer::releaseInstance();
        ZMCoreProgramFiles::Reset();
        screen.reset();
        users.reset();
        FireAlarmModbusFixture::TearDown();
    }

    // "Turn on" for annunciator output 3, opened from the item on the screen.
    ZMKdrnCommandDialog* turnOn()
    {
        ZMKdrnCommandDialog* w =
            ZMKdrnCommandDialog::createDialog(QStringLiteral("Notifier-") + QChar(kOutput),
                                              kRegisterId, QStringLiteral("Siren 3"), nullptr);
        w->SetOrigin(kItemId);
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Turn on"))
                b->click();
        return w;
    }
    // Cycles with the GUI's events until the window's command is no longer on its way.
    bool settled(ZMKdrnCommandDialog* w)
    {
        return cycleUntil([&] { return w->LastOutcome() != ZMKdrnCommandDialog::Outcome::Sending; },
                          [] { QCoreApplication::processEvents(); });
    }
    ZMProtocolMessageItem lastRecord()
    {
        return ZMProtocolSystem::instance()->ReturnLastMessageItem();
    }
    std::size_t writes()
    {
        std::size_t count = 0;
        for (const auto& request : slave.requests())
            if (request.function == 6 || request.function == 16)
                ++count;
        return count;
    }

    QTemporaryDir dir;
    std::optional<UsersFixture> users;
    ZMCoreUserStandardElement* op = nullptr;
    ZMCoreUserStandardElement* visitor = nullptr;
    ZMCoreDriverModbusRegisterElement* reg = nullptr;
    std::unique_ptr<ZMCoreScreenElement> screen;
};

TEST_F(FireAlarmCommandModbusTest, ACommandReachesThePanelsRegisterAndIsRecordedSent)
{
    ZMKdrnCommandDialog* w = turnOn();
    ASSERT_TRUE(settled(w));
    EXPECT_EQ(w->LastOutcome(), ZMKdrnCommandDialog::Outcome::Sent);
    EXPECT_TRUE(
        ZMModbusTestSlave::waitFor([&] { return slave.holding(kRegisterAddress) == 22145; }));
    const ZMProtocolMessageItem record = lastRecord();
    EXPECT_EQ(record.getMessage(), QStringLiteral("Команда Пуск"));
    EXPECT_EQ(record.getCategory(), QStringLiteral("command"));
    EXPECT_EQ(record.getUser(), QStringLiteral("Petrov"));
    EXPECT_EQ(record.getSender(), QStringLiteral("Siren 3"));
}

TEST_F(FireAlarmCommandModbusTest, WithoutTheRightNothingIsWritten)
{
    users->Container()->SetCurrent(visitor);
    slave.clearRequests();
    ZMKdrnCommandDialog* w = turnOn();
    EXPECT_EQ(w->LastOutcome(), ZMKdrnCommandDialog::Outcome::Refused);
    for (int i = 0; i < 5; ++i)
        cycle();
    EXPECT_EQ(writes(), 0u);
    EXPECT_EQ(slave.holding(kRegisterAddress), 0);
    EXPECT_FALSE(reg->dataChanged());
    const ZMProtocolMessageItem record = lastRecord();
    EXPECT_TRUE(record.getMessage().startsWith(QStringLiteral("Команда Пуск: refused")));
    EXPECT_EQ(record.getUser(), QStringLiteral("Guest"));
}

TEST_F(FireAlarmCommandModbusTest, ACommandToAPanelThatIsGoneIsRecordedFailed)
{
    auto* status =
        addChild(driver, new ZMCoreDriverModbusErrorErrorElement(
                             driver, ZMElementType::Modbus_Error, 11, QStringLiteral("Error")));
    // The panel is gone when the run starts: the driver never reaches it.
    stopRun();
    slave.stop();
    stopped = false;
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return valueOf(status) == 7.0; })); // both connections down
    ZMKdrnCommandDialog* w = turnOn();
    ASSERT_TRUE(settled(w));
    EXPECT_EQ(w->LastOutcome(), ZMKdrnCommandDialog::Outcome::Failed);
    EXPECT_TRUE(w->StatusLabel()->text().startsWith(QStringLiteral("Failed")));
    const ZMProtocolMessageItem record = lastRecord();
    EXPECT_TRUE(record.getMessage().startsWith(QStringLiteral("Команда Пуск: failed")));
    EXPECT_EQ(record.getUser(), QStringLiteral("Petrov"));
    // Withdrawn: the failed command does not go out when the panel comes back.
    EXPECT_FALSE(reg->dataChanged());
}

TEST_F(FireAlarmCommandModbusTest, ACommandAfterThePanelStopsMidRunIsRecordedFailed)
{
    auto* status =
        addChild(driver, new ZMCoreDriverModbusErrorErrorElement(
                             driver, ZMElementType::Modbus_Error, 11, QStringLiteral("Error")));
    const int port = slave.port();
    std::optional<ZMModbusTestSlave> panel;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            // The panel is back on its port for a new run.
            panel.emplace(port);
            stopped = false;
            startRun();
        }
        ZMModbusTestSlave& current = panel ? *panel : slave;
        ASSERT_TRUE(cycleUntil([&] { return valueOf(status) == 0.0; }));
        current.stop();
        ZMKdrnCommandDialog* w = turnOn();
        ASSERT_TRUE(settled(w));
        EXPECT_EQ(w->LastOutcome(), ZMKdrnCommandDialog::Outcome::Failed);
        // Not sent, or sent into the closing connection and never answered: not confirmed.
        const QString record = lastRecord().getMessage();
        EXPECT_TRUE(record.startsWith(QStringLiteral("Команда Пуск: failed")) ||
                    record.startsWith(QStringLiteral("Команда Пуск: not confirmed")))
            << record.toStdString();
        EXPECT_FALSE(reg->dataChanged());
        EXPECT_EQ(valueOf(status), 7.0); // nothing listens, so nothing is up
        EXPECT_NE(current.holding(kRegisterAddress), 22145);
        stopRun();
    }
}

// The operator on duty changes while a command is on its way: what became of it is recorded in
// the name of the one who gave it, and so is the value the driver holds for the panel.
TEST_F(FireAlarmCommandModbusTest, ACommandsOutcomeIsRecordedInTheNameOfWhoGaveIt)
{
    for (const bool panelAnswers : {true, false}) {
        SCOPED_TRACE(panelAnswers);
        users->Container()->SetCurrent(op);
        if (!panelAnswers)
            slave.stop();
        ZMKdrnCommandDialog* w = turnOn();
        EXPECT_EQ(reg->givenBy(ZMOutsideStoreIntoValueSlot(reg)).toStdString(), "Petrov");
        users->Container()->SetCurrent(visitor);
        ASSERT_TRUE(settled(w));
        EXPECT_EQ(w->LastOutcome(), panelAnswers ? ZMKdrnCommandDialog::Outcome::Sent
                                                 : ZMKdrnCommandDialog::Outcome::Failed);
        const ZMProtocolMessageItem record = lastRecord();
        // A stopped panel's connection may still take the command in as it closes: then it went
        // out and was never answered, not confirmed; either way in the giver's name.
        if (panelAnswers) {
            EXPECT_EQ(record.getMessage(), QStringLiteral("Команда Пуск"));
        } else {
            EXPECT_TRUE(
                record.getMessage() == QStringLiteral("Команда Пуск: failed, the command "
                                                      "did not reach the panel.") ||
                record.getMessage().startsWith(QStringLiteral("Команда Пуск: not confirmed")))
                << record.getMessage().toStdString();
        }
        EXPECT_EQ(record.getUser().toStdString(), "Petrov");
    }
}

TEST_F(FireAlarmCommandModbusTest, ACommandToARegisterFedByALinkIsRefusedNamingTheLink)
{
    stopRun();
    auto* mode = addRoot(
        new ZMCoreVariableElement(nullptr, ZMElementType::Channel, 40, QStringLiteral("Mode")));
    mode->GetSettings().setDimension(dtLINT);
    reg->GetSettings().GetLinks().LoadLink(kRegisterId, 40, ZMLinkType::property, tdIN, dtLINT,
                                           false, QString(), QString(), QString());
    mode->GetSettings().GetLinks().LoadLink(40, kRegisterId, ZMLinkType::property, tdOUT, dtLINT,
                                            false, QString(), QString(), QString());
    stopped = false;
    startRun();
    // The operator sets the mode; the link takes it to the panel.
    mode->setData(CZMData(dtLINT, zmdtValue, 5), true, false, true);
    ASSERT_TRUE(cycleUntil([&] { return slave.holding(kRegisterAddress) == 5; }));
    ZMKdrnCommandDialog* w = turnOn();
    for (int i = 0; i < 5; ++i)
        cycle();
    EXPECT_EQ(w->LastOutcome(), ZMKdrnCommandDialog::Outcome::Refused);
    EXPECT_EQ(w->StatusLabel()->text(),
              QStringLiteral("Refused: a link from \"Mode\" (id 40) sets its value; nothing was "
                             "sent."));
    EXPECT_EQ(slave.holding(kRegisterAddress), 5);
    for (const auto& request : slave.requests())
        for (std::uint16_t written : request.values)
            EXPECT_NE(written, 22145);
    const ZMProtocolMessageItem record = lastRecord();
    EXPECT_EQ(record.getMessage(), QStringLiteral("Команда Пуск: refused, a link from \"Mode\" (id "
                                                  "40) sets its value."));
    EXPECT_EQ(record.getUser(), QStringLiteral("Petrov"));
}

} // namespace
