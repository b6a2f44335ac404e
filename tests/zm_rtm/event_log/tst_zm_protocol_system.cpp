// The event log against real dictionaries, the installed system messages and categories, and
// real files in a temporary folder.

#include "tests/zm_rtm/event_log/zm_event_log_test_support.h"
#include "tests/zm_time_factor.h"
#include "core/base/zm_main_thread_stage.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"
#include "zm_rtm/sound_system/zm_sound_player.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <limits>
#include <thread>

#include <sys/stat.h>

namespace {

struct RecordingPlayer : ZMSoundPlayer
{
    void Play(const QByteArray& bytes, int) override { played << bytes; }
    void Replay() override {}
    void Stop() override {}
    QList<QByteArray> played;
};

class EventLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness.AddPlain(10, "Pump",
                         {DictionaryRow(1, "normal", "Running", "run.wav"),
                          DictionaryRow(2, "warning", "Stopped"),
                          DictionaryRow(3, "alarm", "Disabled", "none", 0, true),
                          DictionaryRow(4, "normal", "Stage ## (### %1)")});
        harness.AddBits(11, "Valves", 8, [](ZMDictionaryMessageList& rows) {
            rows[15].sound = QStringLiteral("bit.wav");
            rows[15].category = QStringLiteral("alarm");
            rows[2].tempDisable = true;
        });
        harness.AddBits(12, "Wide", 32);
        harness.AddBorder(13, "Level",
                          {DictionaryRow(0, "normal", "Level ### now"),
                           DictionaryRow(1, "warning", "High: ## (was ###)"),
                           DictionaryRow(2, "alarm", "Off", "none", 0, true)});
    }
    void TearDown() override { ZMSoundSystem::SetPlayerFactory({}); }

    ZMProtocolSystem* open(unsigned maximum = 100)
    {
        harness.arm.setMaximumNumberOfRecords(maximum);
        return harness.Open();
    }
    static QList<ZMProtocolMessageItem> records()
    {
        return ZMProtocolSystem::instance()->GetListSnapshot().records;
    }
    static QStringList messages()
    {
        QStringList texts;
        for (const auto& record : records())
            texts << record.getMessage();
        return texts;
    }
    QList<ZMProtocolMessageItem> fileRecords() const { return recordsOf(harness.LogFile()); }
    static QList<ZMProtocolMessageItem> recordsOf(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        boost::property_tree::ptree document;
        zm_protocol_file::Decode(file.readAll(), document);
        return zm_protocol_file::Records(document);
    }

    ZMEventLogHarness harness;
};

// Runs the event loop until a timer of twice the model update period, started once the events
// already posted were delivered, fires. A model update asked for before it then came before it:
// the loop fires timers in the order their times fall due, however late it runs.
bool spinPastAModelUpdatePeriod()
{
    QCoreApplication::sendPostedEvents();
    QTimer fence;
    fence.setSingleShot(true);
    fence.setTimerType(Qt::PreciseTimer);
    QSignalSpy fired(&fence, &QTimer::timeout);
    fence.start(2 * ZMProtocolSystem::kModelUpdatePeriodMs);
    return fired.wait(60000);
}

// --- Makers

TEST_F(EventLogTest, SystemAndCustomMessagesAreRecordedWithTheirFields)
{
    ZMProtocolSystem* log = open();
    const QDateTime before = QDateTime::currentDateTime();
    log->ShowSystemMessage(1, QStringLiteral("Main window"));
    log->ShowSystemMessage(99, QStringLiteral("Main window"));
    log->ShowCustomMessage(QStringLiteral("operator"), 17, QStringLiteral("Hello"),
                           QStringLiteral("R5"));
    log->ShowCustomMessageWhithOperator(QStringLiteral("operator"), 18, QStringLiteral("Hi"),
                                        QStringLiteral("Petrov P."), QStringLiteral("R5"));
    const QList<ZMProtocolMessageItem> list = records();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].getValue(), 1);
    EXPECT_EQ(list[0].getCategory(), QStringLiteral("system"));
    EXPECT_EQ(list[0].getMessage(), QStringLiteral("The project is started"));
    EXPECT_EQ(list[0].getSender(), QStringLiteral("Main window"));
    EXPECT_TRUE(list[0].getUser().isEmpty());
    EXPECT_GE(list[0].getTime(), before);
    EXPECT_EQ(list[1].getValue(), 17);
    EXPECT_EQ(list[2].getUser(), QStringLiteral("Petrov P."));
    EXPECT_EQ(log->ReturnLastMessageItem().getMessage(), QStringLiteral("Hi"));
}

TEST_F(EventLogTest, RecordsCarryTheOperatorOnDuty)
{
    harness.arm.setDisablePasswordSystem(false);
    ChildElements_sp_t groups{
        QSharedPointer<ZMCoreBaseElement>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            nullptr, ZMElementType::Group_Users, 0, QString(), 200))};
    ZMCoreBaseElement* user = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        groups.first().data(), ZMElementType::Standard_User, 0, QString(), 201);
    groups.first()->Add(user);
    ZMProtocolSystem* log = open();
    ZMUsersContainer::instance(groups)->SetCurrent(user);
    ZMUsersContainer::instance()->SetCurrentFIO(QStringLiteral("Petrov"), QStringLiteral("Pyotr"),
                                                QStringLiteral("Ivanovich"));
    log->ShowSystemMessage(1, QStringLiteral("Main window"));
    log->ShowMessage(QDateTime::currentDateTime(), 10, 0, 1, QStringLiteral("Tag"));
    log->ShowCustomMessage(QStringLiteral("operator"), 5, QStringLiteral("Hi"), QString());
    ZMUsersContainer::releaseInstance();
    ASSERT_EQ(records().size(), 3);
    for (const auto& record : records())
        EXPECT_EQ(record.getUser(), QStringLiteral("Petrov P. I."))
            << record.getMessage().toStdString();
}

TEST_F(EventLogTest, AMissingSystemCodeMakesNoRecordAndNoModelUpdate)
{
    ZMProtocolSystem* log = open();
    QSignalSpy updates(log, &ZMProtocolSystem::onUpdateModel);
    log->ShowSystemMessage(99, QStringLiteral("Main window"));
    ASSERT_TRUE(spinPastAModelUpdatePeriod());
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(updates.count(), 0);
    log->ShowSystemMessage(2, QStringLiteral("Main window"));
    log->ShowSystemMessage(3, QStringLiteral("Main window"));
    // However many records arrive, the widgets hear of them once per period.
    EXPECT_TRUE(updates.wait(60000));
    ASSERT_TRUE(spinPastAModelUpdatePeriod());
    EXPECT_EQ(updates.count(), 1);
}

TEST_F(EventLogTest, PlainDictionaryMessagesByTheTruncatedCurrentValue)
{
    ZMProtocolSystem* log = open();
    const QDateTime time(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
    log->ShowMessage(time, 10, -1.7, 2.9, QStringLiteral("Tag 1"));
    log->ShowMessage(time, 10, 0, 3, QStringLiteral("Tag 1")); // disabled
    log->ShowMessage(time, 10, 0, 7, QStringLiteral("Tag 1")); // no such value
    log->ShowMessage(time, -1, 0, 1, QStringLiteral("Tag 1"));
    log->ShowMessage(time, 999, 0, 1, QStringLiteral("Tag 1")); // no element
    log->ShowMessage(time, 13, 0, 1, QStringLiteral("Tag 1"));  // a border dictionary
    const QList<ZMProtocolMessageItem> list = records();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].getValue(), 2);
    EXPECT_EQ(list[0].getMessage(), QStringLiteral("Stopped"));
    EXPECT_EQ(list[0].getCategory(), QStringLiteral("warning"));
    EXPECT_EQ(list[0].getTime(), time);
    EXPECT_EQ(list[0].getSender(), QStringLiteral("Tag 1"));
    // The row's text as it stands: "##" and "###" are a limit message's, not a plain row's.
    log->ShowMessage(time, 10, 0, 4.25, QStringLiteral("Tag 1"));
    EXPECT_EQ(records().last().getMessage(), QStringLiteral("Stage ## (### %1)"));
}

TEST_F(EventLogTest, BitDictionariesMakeOneMessagePerChangedBit)
{
    ZMProtocolSystem* log = open();
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime old(QDate(2000, 1, 1), QTime(0, 0));
    log->ShowMessage(old, 11, 0x0F, 0x1E, QStringLiteral("Tag"));
    EXPECT_EQ(messages(), (QStringList{"<Bit_0_Off>", "<Bit_4_On>"}));
    for (const auto& record : records()) {
        EXPECT_EQ(record.getValue(), 0);
        EXPECT_GE(record.getTime(), before); // now, not the time of the change
    }
    // Only the low byte counts; a disabled row is skipped.
    log->ShowMessage(old, 11, 256, 512, QStringLiteral("Tag"));
    log->ShowMessage(old, 11, 0x02, 0x00, QStringLiteral("Tag"));
    EXPECT_EQ(records().size(), 2);
    log->ShowMessage(old, 11, 0x00, 0x80, QStringLiteral("Tag"));
    EXPECT_EQ(records().last().getMessage(), QStringLiteral("<Bit_7_On>"));
    // 32 bits: the values are read as 64-bit numbers before their low half is compared.
    log->ShowMessage(old, 12, 4294967296.0 + 1, 2147483648.0, QStringLiteral("Wide"));
    EXPECT_EQ(messages().mid(3), (QStringList{"<Bit_0_Off>", "<Bit_31_On>"}));
}

// No number is no value of a dictionary: it recorded the message of 0, and each set bit of a bit
// dictionary as cleared.
TEST_F(EventLogTest, NoNumberMakesNoDictionaryMessage)
{
    harness.AddPlain(15, "Gate", {DictionaryRow(0, "alarm", "Gate shut")});
    ZMProtocolSystem* log = open();
    const QDateTime time(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
    const double noNumber = std::numeric_limits<double>::quiet_NaN();
    log->ShowMessage(time, 15, 1, noNumber, QStringLiteral("Gate"));
    log->ShowMessage(time, 11, 0x0F, noNumber, QStringLiteral("Valves"));
    log->ShowMessage(time, 12, 0xFFFFFFFF, noNumber, QStringLiteral("Wide"));
    EXPECT_EQ(messages(), QStringList());
    // A number again counts from no bits set.
    log->ShowMessage(time, 11, noNumber, 0x01, QStringLiteral("Valves"));
    log->ShowMessage(time, 15, noNumber, 0, QStringLiteral("Gate"));
    EXPECT_EQ(messages(), (QStringList{"<Bit_0_On>", "Gate shut"}));
}

TEST_F(EventLogTest, LimitMessagesFillInTheValueAndTheUnit)
{
    ZMProtocolSystem* log = open();
    const struct
    {
        double zone;
        const char* unit;
        const char* text;
    } cases[] = {
        {0, "m", "Level 12.5 m now"},
        {0, "...", "Level 12.5 now"},
        {0, "", "Level 12.5 now"},
        {1.9, "m", "High: 12.5 (was 12.5 m)"},
        {0, "%1 ##", "Level 12.5 %1 ## now"},
    };
    for (const auto& c : cases)
        log->ShowBordersMessage(13, c.zone, QStringLiteral("Tank"), QString::fromUtf8(c.unit),
                                12.5);
    log->ShowBordersMessage(13, 2, QStringLiteral("Tank"), QStringLiteral("m"), 12.5); // disabled
    log->ShowBordersMessage(10, 1, QStringLiteral("Tank"), QStringLiteral("m"), 12.5); // plain
    log->ShowBordersMessage(-3, 1, QStringLiteral("Tank"), QStringLiteral("m"), 12.5);
    QStringList expected;
    for (const auto& c : cases)
        expected << QString::fromUtf8(c.text);
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(records()[3].getValue(), 1);
}

// A whole number is shown with all its digits, whatever its size: an operator reading "3e+09"
// reads another number than the device holds. Others keep six significant digits.
TEST_F(EventLogTest, LimitMessagesShowWholeNumbersWhole)
{
    ZMProtocolSystem* log = open();
    const struct
    {
        double value;
        const char* shown;
    } cases[] = {
        {3000000000.0, "3000000000"},
        {-2147483649.0, "-2147483649"},
        {1234567.0, "1234567"},
        {9007199254740992.0, "9007199254740992"},
        {0.0, "0"},
        {1234567.5, "1.23457e+06"},
        {0.000125, "0.000125"},
    };
    QStringList expected;
    for (const auto& c : cases) {
        log->ShowBordersMessage(13, 0, QStringLiteral("Tank"), QStringLiteral("m"), c.value);
        expected << QStringLiteral("Level %1 m now").arg(QLatin1String(c.shown));
    }
    EXPECT_EQ(messages(), expected);
}

// A limit of 0 keeps no record, in the list or in the file, and the log goes on taking messages.
TEST_F(EventLogTest, TheRecordLimitDropsTheOldestRecords)
{
    const struct
    {
        unsigned maximum;
        QStringList kept;
    } cases[] = {{3, {"2", "3", "4"}}, {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        ZMProtocolSystem* log = open(c.maximum);
        for (int i = 1; i <= 4; ++i)
            log->ShowCustomMessage(QStringLiteral("normal"), i, QString::number(i), QString());
        EXPECT_EQ(messages(), c.kept);
        log->OnStart();
        log->OnStop();
        QStringList inFile;
        for (const auto& record : fileRecords())
            inFile << record.getMessage();
        EXPECT_EQ(inFile, c.kept);
        ZMEventLogHarness::Release();
        QFile::remove(harness.LogFile());
    }
}

// What outside clients' doings leave (connections, goings, refusals, writes, the counts of what
// was left out) holds at most a tenth of the log, the newest of it: a client that never stops
// pushes out its own kind's oldest records only, and every record of the station's own stays,
// also one under a client's sender in another category. The file holds what the list holds.
TEST_F(EventLogTest, OutsideClientsRecordsTakeATenthOfTheLogAndNeverPushTheStationsOwnOut)
{
    ZMProtocolSystem* log = open(1000);
    log->ShowSystemMessage(1, QStringLiteral("Main window"));
    const struct
    {
        const char* category;
        QString sender;
    } outside[] = {{"system", zm_rtm::ClientConnectedSender()},
                   {"system", zm_rtm::ClientGoneSender()},
                   {"system", zm_rtm::ClientsSender()},
                   {"command", zm_rtm::RemoteCommandSender()}},
      own[] = {{"normal", zm_rtm::ClientConnectedSender()},
               {"command", QStringLiteral("Main window")},
               {"malfunction", QStringLiteral("R5 server")},
               {"system", zm_rtm::RemoteCommandSender()}};
    QStringList owned{QStringLiteral("The project is started")};
    for (int i = 0; i < 10000; ++i) {
        const auto& kind = outside[i % 4];
        if (kind.sender == zm_rtm::ClientConnectedSender())
            EXPECT_TRUE(log->ShowClientConnectionRecord(QStringLiteral("c%1").arg(i), kind.sender));
        else
            log->ShowCustomMessageWhithOperator(QString::fromLatin1(kind.category), 0,
                                                QStringLiteral("c%1").arg(i),
                                                QStringLiteral("intruder"), kind.sender);
        if (i % 250 == 0) {
            owned << QStringLiteral("own%1").arg(i);
            const auto& mine = own[(i / 250) % 4];
            log->ShowCustomMessage(QString::fromLatin1(mine.category), 0, owned.last(),
                                   mine.sender);
        }
    }
    QStringList kept;
    QStringList clients;
    for (const QString& text : messages())
        (text.startsWith(QLatin1Char('c')) ? clients : kept) << text;
    EXPECT_EQ(kept, owned);
    ASSERT_EQ(clients.size(), 100);
    EXPECT_EQ(clients.first(), QStringLiteral("c9900"));
    EXPECT_EQ(clients.last(), QStringLiteral("c9999"));
    log->OnStart();
    log->OnStop();
    EXPECT_EQ(fileRecords(), records());
    // Read back, the log knows which of its records are the clients'.
    log = harness.Reopen();
    log->ShowCustomMessage(QStringLiteral("command"), 0, QStringLiteral("c10000"),
                           zm_rtm::RemoteCommandSender());
    EXPECT_EQ(messages().filter(QRegularExpression(QStringLiteral("^c"))).size(), 100);
    EXPECT_FALSE(messages().contains(QStringLiteral("c9900")));
    EXPECT_EQ(messages().filter(QStringLiteral("own")).size(), owned.size() - 1);
}

// Records going from the middle leave every other record its serial number: an acknowledgement
// by serial or by row reaches the record meant, in the list and in the file. A log full of the
// station's own records has no room for a client's.
TEST_F(EventLogTest, RecordsKeepTheirSerialsWhenClientsRecordsGoFromTheMiddle)
{
    ZMProtocolSystem* log = open(20);
    log->ShowCustomMessage(QStringLiteral("normal"), 0, QStringLiteral("a"), QString());
    for (const char* text : {"c1", "c2", "c3"})
        EXPECT_TRUE(
            log->ShowClientConnectionRecord(QString::fromLatin1(text), zm_rtm::ClientGoneSender()));
    log->ShowCustomMessage(QStringLiteral("normal"), 0, QStringLiteral("b"), QString());
    const ZMProtocolListSnapshot snapshot = log->GetListSnapshot();
    EXPECT_EQ(messages(), (QStringList{"a", "c2", "c3", "b"}));
    EXPECT_EQ(snapshot.serials, (QList<Zm::int64_t>{0, 2, 3, 4}));
    EXPECT_EQ(snapshot.firstSerial, 0);
    Zm::int64_t newest = -1;
    EXPECT_EQ(log->ReturnLastMessageItem(newest).getMessage(), QStringLiteral("b"));
    EXPECT_EQ(newest, 4);
    EXPECT_FALSE(log->AcknowledgeRecord(1, QStringLiteral("gone")));
    EXPECT_TRUE(log->AcknowledgeRecord(4, QStringLiteral("ack b")));
    EXPECT_TRUE(log->SaveAcknowledge(1, QStringLiteral("ack c2")));
    log->OnStart();
    log->OnStop();
    ASSERT_EQ(fileRecords(), records());
    EXPECT_EQ(records()[1].getConfirmationTime(), QStringLiteral("ack c2"));
    EXPECT_EQ(records()[3].getConfirmationTime(), QStringLiteral("ack b"));
    // The station's own fill the log, dropping the oldest whatever they are.
    for (int i = 0; i < 20; ++i)
        log->ShowCustomMessage(QStringLiteral("normal"), i, QString::number(i), QString());
    EXPECT_EQ(records().size(), 20);
    EXPECT_FALSE(log->ShowClientConnectionRecord(QStringLiteral("c4"), zm_rtm::ClientGoneSender()));
    EXPECT_EQ(messages().first(), QStringLiteral("0"));
    log->OnStart();
    log->OnStop();
    EXPECT_EQ(fileRecords(), records());
}

TEST_F(EventLogTest, SoundsAreAskedForOnlyWhileTheRuntimeRuns)
{
    auto* player = new RecordingPlayer;
    ZMSoundSystem::SetPlayerFactory([player](QObject* parent) {
        player->setParent(parent);
        return player;
    });
    zm_rtm::Settings::instance()->SetProgramDirPath(harness.dir.path());
    QDir(harness.dir.path()).mkdir(QStringLiteral("Sounds"));
    for (const char* name : {"Sounds/run.wav", "Sounds/bit.wav"}) {
        QFile file(harness.dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    ZMSoundSystem* sound = ZMSoundSystem::instance();
    ZMProtocolSystem* log = open();

    log->ShowMessage(QDateTime::currentDateTime(), 10, 0, 1, QStringLiteral("Tag"));
    QTest::qWait(120);
    EXPECT_TRUE(player->played.isEmpty());
    EXPECT_EQ(records().size(), 1);

    zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
    // From the worker thread the request is handed over without waiting for this thread.
    std::thread worker(
        [log] { log->ShowMessage(QDateTime::currentDateTime(), 10, 0, 1, QStringLiteral("Tag")); });
    worker.join();
    ASSERT_TRUE(SpinUntil([player] { return !player->played.isEmpty(); }));
    EXPECT_EQ(player->played.last(), QByteArray("Sounds/run.wav"));
    EXPECT_EQ(sound->CurrentPriority(), 0);
    // A bit message asks with its category's priority.
    log->ShowMessage(QDateTime::currentDateTime(), 11, 0, 0x80, QStringLiteral("Tag"));
    ASSERT_TRUE(SpinUntil([player] { return player->played.size() == 2; }));
    EXPECT_EQ(player->played.last(), QByteArray("Sounds/bit.wav"));
    EXPECT_EQ(sound->CurrentPriority(),
              ZMCoreCategoriesContainer::instance()->GetPriority(QStringLiteral("alarm")));
    EXPECT_GT(sound->CurrentPriority(), 0);
}

// A limit's horn sounds until its record is acknowledged: the tag back in its normal band (with
// no row for that band in the dictionary), another tag's return, another dictionary's or another
// record's acknowledgement leave it sounding.
TEST_F(EventLogTest, ALimitsHornEndsWithItsRecordAcknowledgedOnly)
{
    harness.AddBorder(14, "Tank limits", {DictionaryRow(3, "alarm", "High", "horn.wav", 1)});
    ZMSoundSystem::SetPlayerFactory([](QObject* parent) {
        auto* player = new RecordingPlayer;
        player->setParent(parent);
        return player;
    });
    zm_rtm::Settings::instance()->SetProgramDirPath(harness.dir.path());
    QDir(harness.dir.path()).mkdir(QStringLiteral("Sounds"));
    QFile horn(harness.dir.filePath(QStringLiteral("Sounds/horn.wav")));
    ASSERT_TRUE(horn.open(QIODevice::WriteOnly));
    horn.write("horn");
    horn.close();
    ZMSoundSystem* sound = ZMSoundSystem::instance();
    ZMProtocolSystem* log = open();
    zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
    const auto held = [sound] { return sound->IsHeld(); };
    const auto border = [log](long id, int zone, const char* tag) {
        log->ShowBordersMessage(id, zone, QLatin1String(tag), QStringLiteral("m"), 9);
    };

    // From the worker thread, as the drivers make them.
    std::thread([&border] { border(14, 3, "Tank"); }).join();
    ASSERT_TRUE(SpinUntil(held));
    Zm::int64_t alarm = -1;
    log->ReturnLastMessageItem(alarm);
    border(14, 0, "Other tank");
    border(13, 0, "Tank");
    Zm::int64_t other = -1;
    log->ReturnLastMessageItem(other);
    ASSERT_NE(other, alarm);
    const int recorded = records().size();
    border(14, 0, "Tank");
    QCoreApplication::processEvents();
    EXPECT_TRUE(held());
    EXPECT_EQ(records().size(), recorded);
    EXPECT_TRUE(log->AcknowledgeRecord(other, QStringLiteral("another")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(held());
    EXPECT_TRUE(log->AcknowledgeRecord(alarm, QStringLiteral("seen")));
    EXPECT_FALSE(held());
}

TEST_F(EventLogTest, TheDriversWriteThroughTheInstalledHooks)
{
    zm_rtm::InstallEventLog();
    const QDateTime utc(QDate(2024, 5, 6), QTime(7, 8, 9, 10), Qt::UTC);
    // Without an event log the hooks do nothing.
    zm_rtm::GetDriverServices().showMessage(utc, 10, 0, 1, QStringLiteral("Tag"));
    open();
    zm_rtm::GetDriverServices().showMessage(utc, 10, 0, 1, QStringLiteral("Tag"));
    zm_rtm::GetDriverServices().showBordersMessage(13, 1, QStringLiteral("Tank"),
                                                   QStringLiteral("m"), 4);
    zm_rtm::ResetDriverServices();
    EXPECT_EQ(messages(), (QStringList{"Running", "High: 4 (was 4 m)"}));
    // Records keep local time, as every other record does.
    EXPECT_EQ(records().first().getTime(), utc);
    EXPECT_EQ(records().first().getTime().timeSpec(), Qt::LocalTime);
}

TEST_F(EventLogTest, AMessageVariableWritesThroughTheInstalledHook)
{
    zm_rtm::InstallEventLog();
    open();
    ZMCoreSystemMessageVariableElement variable(nullptr, ZMElementType::Sys_Var_Message, 100,
                                                QStringLiteral("Pump state"));
    variable.GetSettings().setMessageLogIndex(10);
    variable.AddLink(101, ZMLinkType::event_link, tdIN, dtLREAL, true, QString(), QString(), true);
    variable.ExecuteThread(ZMStageInit, nullptr, -1, -1);
    variable.setData(CZMData(dtINT, zmdtValue, 2), true, true, true);
    variable.ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
    ZMCoreSystemMessageVariableElement::SetMessageLog({});
    EXPECT_EQ(messages(), QStringList{"Stopped"});
    EXPECT_EQ(records().first().getSender(), QStringLiteral("Pump state"));
}

TEST_F(EventLogTest, AMessageVariableMarksTheRecordsOfUnreliableValues)
{
    zm_rtm::InstallEventLog();
    open();
    const auto cleanup = qScopeGuard([] { ZMCoreSystemMessageVariableElement::SetMessageLog({}); });
    std::unique_ptr<ZMCoreBaseElement> sourceElement(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, ZMElementType::Channel, 0,
                                                         QString(), 102));
    auto* source = dynamic_cast<IZMCoreDatableElement*>(sourceElement.get());
    ASSERT_NE(source, nullptr);
    // One variable on the plain dictionary, one on the bit dictionary, fed by the same source.
    ZMCoreSystemMessageVariableElement plain(nullptr, ZMElementType::Sys_Var_Message, 100,
                                             QStringLiteral("Pump state"));
    plain.GetSettings().setMessageLogIndex(10);
    ZMCoreSystemMessageVariableElement bits(nullptr, ZMElementType::Sys_Var_Message, 101,
                                            QStringLiteral("Valve bits"));
    bits.GetSettings().setMessageLogIndex(11);
    for (ZMCoreSystemMessageVariableElement* variable : {&plain, &bits}) {
        variable->AddLink(102, ZMLinkType::property, tdIN, dtLREAL, false, QString(), QString(),
                          true);
        variable->ExecuteThread(ZMStageInit, nullptr, -1, -1);
    }
    const auto feed = [&](int value, bool unreliable) {
        source->setValueUnreliable(unreliable);
        source->setData(CZMData(dtINT, zmdtValue, value), true, false, true);
        plain.ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
        bits.ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
    };
    feed(1, false); // bit 0 set: "Running" and the bit's record, as ever
    feed(2, true);  // bits 0 and 1 change while the source cannot be trusted
    feed(1, false);

    QStringList seen;
    for (const auto& record : records())
        seen << record.getSender() + QLatin1Char('|') + record.getCategory() + QLatin1Char('|') +
                    record.getMessage();
    EXPECT_EQ(seen.filter(QStringLiteral("Pump state|")),
              (QStringList{"Pump state|normal|Running", "Pump state|unreliable|Stopped",
                           "Pump state|normal|Running"}));
    const QStringList bitRecords = seen.filter(QStringLiteral("Valve bits|"));
    // Bit 0 set; bit 0 cleared and bit 1 set while unreliable (both marked); bit 0 set again
    // (bit 1 cleared is a disabled row).
    ASSERT_EQ(bitRecords.size(), 4);
    EXPECT_FALSE(bitRecords[0].contains(QLatin1String("|unreliable|")));
    EXPECT_TRUE(bitRecords[1].contains(QLatin1String("|unreliable|")));
    EXPECT_TRUE(bitRecords[2].contains(QLatin1String("|unreliable|")));
    EXPECT_FALSE(bitRecords[3].contains(QLatin1String("|unreliable|")));
    // The event log view names the category with the installed categories' display text.
    EXPECT_EQ(ZMCoreCategoriesContainer::instance()->GetTranslate(QStringLiteral("unreliable")),
              QStringLiteral("Unreliable"));
}

// A state word of 32 bits reaches its dictionary whole through a message variable: the bits past
// the low byte are told, and a word that stays is told once.
TEST_F(EventLogTest, AMessageVariableTellsEveryBitOfAWideStateWordOnce)
{
    zm_rtm::InstallEventLog();
    open();
    const auto cleanup = qScopeGuard([] { ZMCoreSystemMessageVariableElement::SetMessageLog({}); });
    std::unique_ptr<ZMCoreBaseElement> sourceElement(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, ZMElementType::Channel, 0,
                                                         QString(), 102));
    auto* source = dynamic_cast<IZMCoreDatableElement*>(sourceElement.get());
    ASSERT_NE(source, nullptr);
    ZMCoreSystemMessageVariableElement word(nullptr, ZMElementType::Sys_Var_Message, 100,
                                            QStringLiteral("Valve word"));
    word.GetSettings().setMessageLogIndex(12);
    word.AddLink(102, ZMLinkType::property, tdIN, dtLREAL, false, QString(), QString(), true);
    word.ExecuteThread(ZMStageInit, nullptr, -1, -1);
    for (const double value : {65536.0, 65536.0, 2147549184.0, 2147549184.0}) {
        source->setData(CZMData(dtLREAL, zmdtValue, value), true, false, true);
        word.ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
    }
    EXPECT_EQ(messages(), (QStringList{"<Bit_16_On>", "<Bit_31_On>"}));
}

// --- The file

TEST_F(EventLogTest, TheFileFollowsTheRecordsWhileRunningAndDecodesExactly)
{
    ZMProtocolSystem* log = open();
    EXPECT_EQ(log->FileName(), harness.LogFile());
    log->OnStart();
    log->OnStart(); // a second start changes nothing
    log->ShowCustomMessageWhithOperator(QStringLiteral("normal"), 3, QStringLiteral("Start & go"),
                                        QString(), QStringLiteral("System"));
    ASSERT_TRUE(SpinUntil([this] { return fileRecords().size() == 1; }));
    const ZMProtocolMessageItem record = records().first();
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA><record value=\"3\" datetime=\"" +
        record.getTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss:zzz")).toLatin1() +
        "\" category=\"normal\" message=\"Start &amp; go\" user=\"\" sender=\"System\" "
        "conf_datetime=\"\" utc_offset=\"" +
        QByteArray::number(record.getTime().offsetFromUtc()) + "\"/></ZM_SCADA>";
    EXPECT_EQ(DecodedLogFile(harness.LogFile()), expected);

    // An acknowledgement reaches the file within a tick or two.
    EXPECT_TRUE(log->SaveAcknowledge(0, QStringLiteral("19.12.2026 09:00:00:000 Petrov")));
    EXPECT_FALSE(log->SaveAcknowledge(0, QStringLiteral("again")));
    EXPECT_FALSE(log->SaveAcknowledge(1, QStringLiteral("none there")));
    EXPECT_EQ(records().first().getConfirmationTime(),
              QStringLiteral("19.12.2026 09:00:00:000 Petrov"));
    ASSERT_TRUE(SpinUntil([this] {
        const auto list = fileRecords();
        return !list.isEmpty() && !list.first().getConfirmationTime().isEmpty();
    }));
    log->OnStop();
}

TEST_F(EventLogTest, ARecordAcknowledgedBeforeItReachesTheDocumentKeepsItsConfirmation)
{
    ZMProtocolSystem* log = open();
    log->ShowCustomMessage(QStringLiteral("normal"), 1, QStringLiteral("fresh"), QString());
    // The record's way to the document is still queued.
    EXPECT_TRUE(log->SaveAcknowledge(0, QStringLiteral("seen")));
    log->OnStart();
    log->OnStop();
    ASSERT_EQ(fileRecords().size(), 1);
    EXPECT_EQ(fileRecords().first().getConfirmationTime(), QStringLiteral("seen"));
}

TEST_F(EventLogTest, AReloadedLogKeepsItsRecordsUntilTheNextOneIsAdded)
{
    ZMProtocolSystem* log = open(5);
    for (int i = 1; i <= 5; ++i)
        log->ShowCustomMessageWhithOperator(QStringLiteral("alarm"), i, QString::number(i),
                                            QStringLiteral("Petrov"), QStringLiteral("Tag"));
    log->SaveAcknowledge(1, QStringLiteral("seen"));
    log->OnStart();
    log->OnStop();
    const QList<ZMProtocolMessageItem> written = records();
    const QByteArray fileBefore = DecodedLogFile(harness.LogFile());

    ZMCoreArmSettingsContainer::releaseInstance();
    harness.arm.setMaximumNumberOfRecords(2);
    ZMCoreArmSettingsContainer::instance(harness.arm);
    log = harness.Reopen();
    EXPECT_EQ(records(), written);
    // Loading alone does not write, not even when the project closes.
    log->OnStart();
    QTest::qWait(250);
    log->OnStop();
    harness.Reopen();
    EXPECT_EQ(DecodedLogFile(harness.LogFile()), fileBefore);
    log = ZMProtocolSystem::instance();
    log->ShowCustomMessage(QStringLiteral("normal"), 6, QStringLiteral("6"), QString());
    EXPECT_EQ(messages(), (QStringList{"5", "6"}));
    log->OnStart();
    log->OnStop();
    ASSERT_EQ(fileRecords().size(), 2);
    EXPECT_EQ(fileRecords().first().getUser(), QStringLiteral("Petrov"));
}

// After a restart the list holds the run before's records read from the file, and a full log
// drops the oldest of them as new ones come: an acknowledgement then still lands on the record
// the operator chose, in the list and in the file, and on no other.
TEST_F(EventLogTest, AnAcknowledgementAfterARestartInAFullLogLandsOnTheRecordChosen)
{
    ZMProtocolSystem* log = open(4);
    for (int i = 1; i <= 4; ++i)
        log->ShowCustomMessage(QStringLiteral("alarm"), i, QString::number(i), QString());
    log->OnStart();
    log->OnStop();
    log = harness.Reopen();
    ASSERT_EQ(messages(), (QStringList{"1", "2", "3", "4"}));
    log->OnStart();
    for (int i = 5; i <= 6; ++i)
        log->ShowCustomMessage(QStringLiteral("alarm"), i, QString::number(i), QString());
    ASSERT_EQ(messages(), (QStringList{"3", "4", "5", "6"}));
    EXPECT_TRUE(log->SaveAcknowledge(0, QStringLiteral("seen 3")));
    EXPECT_TRUE(log->SaveAcknowledge(3, QStringLiteral("seen 6")));
    log->OnStop();
    // Each record as "message=confirmation".
    auto confirmations = [](const QList<ZMProtocolMessageItem>& list) {
        QStringList texts;
        for (const ZMProtocolMessageItem& record : list)
            texts << record.getMessage() + QLatin1Char('=') + record.getConfirmationTime();
        return texts;
    };
    const QStringList wanted{"3=seen 3", "4=", "5=", "6=seen 6"};
    EXPECT_EQ(confirmations(records()), wanted);
    EXPECT_EQ(confirmations(fileRecords()), wanted);
    // And read back at the next start as stored.
    harness.Reopen();
    EXPECT_EQ(confirmations(records()), wanted);
}

TEST_F(EventLogTest, WithoutLoadOnStartTheLogStartsEmpty)
{
    harness.arm.setLoadProtocolOnStart(false);
    QString error;
    {
        boost::property_tree::ptree document;
        ZMProtocolMessageItem(1, {}, QStringLiteral("old"), {}, {}, {}, {})
            .Save(zm_protocol_file::Root(document));
        ASSERT_TRUE(zm_protocol_file::WriteWhole(harness.LogFile(),
                                                 zm_protocol_file::Encode(document), error));
    }
    open();
    EXPECT_TRUE(records().isEmpty());
}

// The log file was once truncated in place, and a kill during a write left half a file.
TEST_F(EventLogTest, ADamagedFileIsKeptAsideReportedOnceAndANewLogStarts)
{
    {
        QFile file(harness.LogFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<?xml version=\"1.0\"?><ZM_SCADA><record value=\"1\"").toBase64());
    }
    ZMProtocolSystem* log = open();
    ASSERT_EQ(harness.errors.size(), 1);
    EXPECT_TRUE(
        harness.errors.first().startsWith(QStringLiteral("Error on loading protocol file: ")))
        << harness.errors.first().toStdString();
    const QStringList kept =
        QDir(harness.dir.path()).entryList({QStringLiteral("plant.zmptk.damaged-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(DecodedLogFile(harness.dir.filePath(kept.first())).startsWith("<?xml"));
    // The operator finds the reason in the new log itself, with the name the old one is kept as.
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records().first().getCategory(), QStringLiteral("system"));
    EXPECT_TRUE(records().first().getMessage().contains(kept.first()))
        << records().first().getMessage().toStdString();

    log->ShowCustomMessage(QStringLiteral("normal"), 1, QStringLiteral("new"), QString());
    log->OnStart();
    log->OnStop();
    ASSERT_EQ(fileRecords().size(), 2);
    EXPECT_EQ(fileRecords().last().getMessage(), QStringLiteral("new"));
    EXPECT_EQ(QDir(harness.dir.path()).entryList({QStringLiteral("plant.zmptk.damaged-*")}).size(),
              1);
}

// A faulty disk changed a byte of the second of three records: the other two stay in the log
// the station goes on with, and the damaged file is kept whole beside it.
TEST_F(EventLogTest, ADamagedFileLeavesTheRecordsTheDamageDidNotReachInTheLog)
{
    boost::property_tree::ptree document;
    QList<ZMProtocolMessageItem> stored;
    for (int i = 1; i <= 3; ++i) {
        stored << ZMProtocolMessageItem(
            i, QStringLiteral("alarm"), QStringLiteral("old %1").arg(i), QStringLiteral("Petrov"),
            QDateTime(QDate(2026, 5, 4), QTime(3, 2, i)), QStringLiteral("Pump"), QString());
        stored.last().Save(zm_protocol_file::Root(document));
    }
    QByteArray contents = zm_protocol_file::Encode(document);
    contents[QByteArray::fromBase64(contents).indexOf("old 2") / 3 * 4 + 1] = '*';
    {
        QFile file(harness.LogFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    ZMProtocolSystem* log = open();
    ASSERT_EQ(harness.errors.size(), 1);
    const QStringList kept =
        QDir(harness.dir.path()).entryList({QStringLiteral("plant.zmptk.damaged-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    {
        QFile file(harness.dir.filePath(kept.first()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), contents);
    }
    ASSERT_EQ(records().size(), 3);
    EXPECT_EQ(records().mid(0, 2), (QList<ZMProtocolMessageItem>{stored[0], stored[2]}));
    const QString told = records().last().getMessage();
    EXPECT_TRUE(told.contains(kept.first()) && told.contains(QStringLiteral("2 records")))
        << told.toStdString();

    log->ShowCustomMessage(QStringLiteral("normal"), 1, QStringLiteral("new"), QString());
    log->OnStart();
    log->OnStop();
    ASSERT_EQ(fileRecords().size(), 4);
    EXPECT_EQ(fileRecords().mid(0, 2), records().mid(0, 2));
    EXPECT_EQ(fileRecords().last().getMessage(), QStringLiteral("new"));
}

// A pipe, a folder or a link planted at the log's name is neither waited on nor read through:
// it is told and set aside, and a new log starts.
TEST_F(EventLogTest, WhatStandsAtTheLogsNameInsteadOfAFileIsRefusedWithoutWaiting)
{
    const QString elsewhere = harness.dir.filePath(QStringLiteral("elsewhere"));
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<?xml version=\"1.0\"?><ZM_SCADA/>").toBase64());
    }
    const struct
    {
        const char* name;
        std::function<bool()> plant;
    } cases[] = {
        {"fifo",
         [&] { return ::mkfifo(QFile::encodeName(harness.LogFile()).constData(), 0600) == 0; }},
        {"folder", [&] { return QDir().mkdir(harness.LogFile()); }},
        {"symbolic link", [&] { return QFile::link(elsewhere, harness.LogFile()); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.plant()) << c.name;
        harness.errors.clear();
        open();
        ASSERT_EQ(harness.errors.size(), 1) << c.name;
        EXPECT_TRUE(harness.errors.first().startsWith(
            QStringLiteral("The event log \"%1\" is not a regular file").arg(harness.LogFile())))
            << harness.errors.first().toStdString();
        // Set aside: at the name there is now nothing or the new log.
        struct stat at;
        EXPECT_TRUE(::lstat(QFile::encodeName(harness.LogFile()).constData(), &at) != 0 ||
                    S_ISREG(at.st_mode))
            << c.name;
        ZMProtocolSystem::releaseInstance();
        QFile::remove(harness.LogFile());
    }
}

// A log file longer than any log of the most records (grown by hand, or planted) is set aside
// without being read into memory; a sparse file stands in for one that long.
TEST_F(EventLogTest, ALogFileLongerThanAnyLogIsSetAsideUnread)
{
    {
        QFile file(harness.LogFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<?xml version=\"1.0\"?><ZM_SCADA/>").toBase64());
        ASSERT_TRUE(file.resize((qint64(1) << 30) + 1));
    }
    harness.errors.clear();
    open();
    ASSERT_EQ(harness.errors.size(), 1);
    EXPECT_EQ(harness.errors.first(),
              QStringLiteral("The event log \"%1\" is 1073741825 bytes long, more than the "
                             "1073741824 a log may take: it is not read.")
                  .arg(harness.LogFile()))
        << harness.errors.first().toStdString();
    EXPECT_EQ(QDir(harness.dir.path()).entryList({QStringLiteral("plant.zmptk.damaged-*")}).size(),
              1);
}

// The box once was modal: a station started with "/run" waited for someone to press OK before
// it started the project. Opening the log returns with the notice still on screen.
TEST_F(EventLogTest, ADamagedFileAtStartIsANoticeThatDoesNotWait)
{
    ZMProtocolSystem::SetLoadErrorReporter({});
    {
        QFile file(harness.LogFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<?xml version=\"1.0\"?><ZM_SCADA><record").toBase64());
    }
    open();
    QMessageBox* notice = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            notice = box;
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isModal());
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Error on loading protocol file: ")));
    notice->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records().first().getCategory(), QStringLiteral("system"));
}

// The notice is one of the runtime's boxes: a test's runner is handed it, and no window opens.
TEST_F(EventLogTest, ADamagedFileAtStartIsToldThroughTheRuntimesRunner)
{
    ZMProtocolSystem::SetLoadErrorReporter({});
    QList<zm_rtm::MessageBoxRequest> shown;
    zm_rtm::SetMessageBoxRunner([&](const zm_rtm::MessageBoxRequest& request) {
        shown << request;
        return QMessageBox::Ok;
    });
    const auto restore = qScopeGuard([] { zm_rtm::SetMessageBoxRunner({}); });
    {
        QFile file(harness.LogFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<?xml version=\"1.0\"?><ZM_SCADA><record").toBase64());
    }
    open();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Error on loading protocol file: ")));
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(widget) && widget->isVisible());
}

// Records made while the runtime was stopped were lost when the project closed first.
TEST_F(EventLogTest, RecordsMadeWhileStoppedAreWrittenWhenTheProjectCloses)
{
    ZMProtocolSystem* log = open();
    log->ShowSystemMessage(0, QStringLiteral("Main window"));
    log->OnStart();
    log->OnStop();
    ASSERT_EQ(fileRecords().size(), 1);
    log->ShowSystemMessage(3, QStringLiteral("Main window"));
    ZMProtocolSystem::releaseInstance();
    ASSERT_EQ(fileRecords().size(), 2);
    EXPECT_EQ(fileRecords().last().getMessage(), QStringLiteral("The project is closed"));
}

namespace {
QStringList* g_pWarnings = nullptr;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && g_pWarnings)
        *g_pWarnings << text;
}
} // namespace

// A log of the records with these messages, each valued and timed by its length (so that a
// record is the same in any log); an acknowledged message ends in "!".
QByteArray logOf(const QStringList& messages)
{
    boost::property_tree::ptree document;
    auto& root = zm_protocol_file::Root(document);
    for (int i = 0; i < messages.size(); ++i) {
        QString message = messages[i];
        const bool acknowledged = message.endsWith(QLatin1Char('!'));
        if (acknowledged)
            message.chop(1);
        ZMProtocolMessageItem(message.size(), QStringLiteral("normal"), message, {},
                              QDateTime(QDate(2026, 5, 1), QTime(8, 0)).addMSecs(message.size()),
                              QStringLiteral("Pump"),
                              acknowledged ? QStringLiteral("01.05.2026 08:01:00:000 Ann")
                                           : QString())
            .Save(root);
    }
    return zm_protocol_file::Encode(document);
}

// A run killed between the log's temporary file and its rename left the temporary file, one
// kind per row. A whole one that holds the log's records and newer ones is what the rename
// would have made the log: it is taken, and its newest records are read back. One cut or
// damaged, or whole but another log's, is kept aside under a name that says so. Both are told on
// standard error and in the first record of the run; one that holds nothing new goes quietly.
TEST_F(EventLogTest, AStartTakesAWholeNewerTemporaryFileAsTheLogAndKeepsATornOneAside)
{
    enum class Fate
    {
        Taken,
        KeptTorn,
        KeptUnmatched,
        Removed,
    };
    struct Case
    {
        const char* what;
        QStringList log; // empty: no log file
        QByteArray temporary;
        Fate fate;
        QStringList read;          // the messages read back, less the run's own record
        bool acknowledged = false; // the first of them
    };
    const QStringList oldOnly{QStringLiteral("old")};
    const QStringList oldAndNewer{QStringLiteral("old"), QStringLiteral("newer")};
    const QByteArray whole = logOf(oldAndNewer);
    QByteArray changed = whole;
    changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
    const Case cases[] = {
        {"half a log", oldOnly, "half a log", Fate::KeptTorn, oldOnly},
        {"whole, with a newer record", oldOnly, whole, Fate::Taken, oldAndNewer},
        {"whole, the first write of the log", {}, whole, Fate::Taken, oldAndNewer},
        {"whole, with an acknowledgement", oldOnly, logOf({QStringLiteral("old!")}), Fate::Taken,
         oldOnly, true},
        {"whole, the oldest dropped by the limit",
         {QStringLiteral("a"), QStringLiteral("bb")},
         logOf({QStringLiteral("bb"), QStringLiteral("ccc")}),
         Fate::Taken,
         {QStringLiteral("bb"), QStringLiteral("ccc")}},
        {"the whole one cut at its end", oldOnly, whole.left(whole.size() - 6), Fate::KeptTorn,
         oldOnly},
        {"the whole one with a byte changed", oldOnly, changed, Fate::KeptTorn, oldOnly},
        {"whole, the same as the log", oldOnly, logOf(oldOnly), Fate::Removed, oldOnly},
        {"whole, another log", oldOnly, logOf({QStringLiteral("other")}), Fate::KeptUnmatched,
         oldOnly},
    };
    const QString temporary = harness.LogFile() + QStringLiteral(".q7Rz0K");
    const QString unsaved = harness.LogFile() + QStringLiteral(".unsaved-20260101-000000-000");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        if (!c.log.isEmpty()) {
            ASSERT_TRUE(zm_protocol_file::WriteWhole(harness.LogFile(), logOf(c.log), error));
        }
        for (const auto& [name, contents] :
             {std::pair{temporary, c.temporary}, std::pair{unsaved, QByteArray("other things")}}) {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        QStringList warnings;
        {
            g_pWarnings = &warnings;
            const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
            const auto restoreHandler = qScopeGuard([previous] {
                qInstallMessageHandler(previous);
                g_pWarnings = nullptr;
            });
            open(3);
        }

        EXPECT_FALSE(QFile::exists(temporary));
        EXPECT_TRUE(QFile::exists(unsaved)) << "no other file beside the log is touched";
        const QString kind = c.fate == Fate::KeptTorn        ? QStringLiteral(".torn-")
                             : c.fate == Fate::KeptUnmatched ? QStringLiteral(".unmatched-")
                                                             : QString();
        const QStringList kept = QDir(harness.dir.path())
                                     .entryList({QStringLiteral("plant.zmptk.torn-*"),
                                                 QStringLiteral("plant.zmptk.unmatched-*")});
        ASSERT_EQ(kept.size(), kind.isEmpty() ? 0 : 1) << kept.join(' ').toStdString();
        QStringList read = messages();
        const bool told = c.fate != Fate::Removed;
        ASSERT_EQ(read.size(), c.read.size() + (told ? 1 : 0)) << read.join('|').toStdString();
        if (told) {
            const QString record = read.takeLast();
            const QString named = kind.isEmpty() ? temporary : harness.dir.filePath(kept.first());
            EXPECT_TRUE(record.contains(named)) << record.toStdString();
            ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
            EXPECT_EQ(warnings.first(), record);
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        }
        EXPECT_EQ(read, c.read);
        if (c.fate == Fate::KeptTorn) {
            QFile file(harness.dir.filePath(kept.first()));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.temporary) << "kept as it was";
        }
        EXPECT_EQ(records().first().getConfirmationTime().isEmpty(), !c.acknowledged);
        ZMProtocolSystem::releaseInstance();
        for (const QString& name : QDir(harness.dir.path()).entryList({QStringLiteral("plant.*")}))
            QFile::remove(harness.dir.filePath(name));
    }
}

// The real file code killed after it synced the grown log to its temporary file and before the
// rename: the next start of the event log reads the grown log, all of it.
TEST_F(EventLogTest, ALogWriteKilledBeforeItsRenameIsReadWholeAtTheNextStart)
{
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZM_KILL_FOLDERS"), harness.dir.path());
    environment.insert(QStringLiteral("ZM_KILL_AT"), QStringLiteral("rename:1"));
    writer.setProcessEnvironment(environment);
    writer.start(QStringLiteral(ZM_KILL_HELPER_PATH), {harness.LogFile()});
    ASSERT_TRUE(writer.waitForStarted(zm_test::Scaled(5000)));
    ASSERT_TRUE(writer.waitForFinished(zm_test::Scaled(30000)));
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit)
        << writer.readAllStandardError().toStdString();
    ASSERT_EQ(recordsOf(harness.LogFile()).size(), 3) << "the log as the last rename left it";

    open();
    QStringList read = messages();
    ASSERT_EQ(read.size(), 6) << read.join('|').toStdString();
    EXPECT_TRUE(read.takeLast().contains(QStringLiteral("is taken as the log")));
    EXPECT_EQ(read, QVector<QString>(5, QStringLiteral("old")).toList());
    EXPECT_EQ(recordsOf(harness.LogFile()).size(), 5);
    EXPECT_TRUE(QDir(harness.dir.path()).entryList({QStringLiteral("plant.zmptk.*")}).isEmpty());
}

// A failed open used to count as written, and a failed write was told to standard error only, as
// "(Unknown error)": the status bar now says why and how many records wait until the file takes
// them, and the log then records the outage.
TEST_F(EventLogTest, AFailedWriteIsShownWithItsCauseRetriedAndRecordedOnceTheFileTakesIt)
{
    const QString folder = harness.dir.filePath(QStringLiteral("later"));
    harness.arm.setProtocolFileName(folder + QStringLiteral("/events"));
    QStringList warnings;
    g_pWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    // Also when an assertion below ends the test early.
    const auto restoreHandler = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        g_pWarnings = nullptr;
    });
    ZMProtocolSystem* log = open();
    log->OnStart();
    const auto notice = [] { return ZMRuntimeHealth::instance().Notices().value("Event log"); };
    log->ShowCustomMessage(QStringLiteral("normal"), 1, QStringLiteral("kept"), QString());
    ASSERT_TRUE(SpinUntil([&] { return notice().contains(QStringLiteral("1 record")); }, 60000))
        << notice().toStdString();
    EXPECT_TRUE(notice().contains(QStringLiteral("No such file or directory")))
        << notice().toStdString();
    // The count a later attempt reports shows that the write was tried again.
    log->ShowCustomMessage(QStringLiteral("normal"), 2, QStringLiteral("also kept"), QString());
    ASSERT_TRUE(SpinUntil([&] { return notice().contains(QStringLiteral("2 record")); }, 60000))
        << notice().toStdString();
    qInstallMessageHandler(previous);
    g_pWarnings = nullptr;
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.first().contains(folder + QStringLiteral("/events.zmptk")));

    // Nothing new happens, yet the record reaches the file once it can be written.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(SpinUntil([&] { return QFile::exists(folder + QStringLiteral("/events.zmptk")); }));
    log->OnStop();
    EXPECT_TRUE(ZMRuntimeHealth::instance().Notices().isEmpty());
    const QList<ZMProtocolMessageItem> written =
        recordsOf(folder + QStringLiteral("/events.zmptk"));
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written[0].getMessage(), QStringLiteral("kept"));
    EXPECT_EQ(written[1].getMessage(), QStringLiteral("also kept"));
    EXPECT_EQ(written.last().getCategory(), QStringLiteral("system"));
    EXPECT_TRUE(written.last().getMessage().contains(QStringLiteral("No such file or directory")))
        << written.last().getMessage().toStdString();
}

// A real full disk: a small file system filled up before the log is written.
TEST_F(EventLogTest, AFullDiskIsNamedAsSuchAndTheRecordsArriveWhenSpaceReturns)
{
    const QString mountPoint = harness.dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), mountPoint}) != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint});
    });
    const QString filler = mountPoint + QStringLiteral("/filler");
    {
        QFile fill(filler);
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        while (fill.write(QByteArray(4096, 'x')) > 0 && fill.flush()) {
        }
    }
    harness.arm.setProtocolFileName(mountPoint + QStringLiteral("/events"));
    QStringList warnings;
    g_pWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    const auto restoreHandler = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        g_pWarnings = nullptr;
    });
    ZMProtocolSystem* log = open();
    log->OnStart();
    for (int i = 0; i < 20; ++i)
        log->ShowCustomMessage(QStringLiteral("normal"), i, QStringLiteral("record %1").arg(i),
                               QString());
    ASSERT_TRUE(SpinUntil([] {
        return ZMRuntimeHealth::instance()
            .Notices()
            .value("Event log")
            .contains(QStringLiteral("No space left on device"));
    })) << ZMRuntimeHealth::instance().Summary().toStdString();
    qInstallMessageHandler(previous);
    g_pWarnings = nullptr;
    // Standard error, for a station nobody watches, says where to make room.
    const QString told =
        QStringLiteral("The event log cannot be written to \"%1/events.zmptk\" (No space left on "
                       "device); it is tried again. Free space in \"%1\" (a full disk or quota), "
                       "or raise the file size limit (ulimit -f), then try again.")
            .arg(mountPoint);
    EXPECT_TRUE(warnings.contains(told)) << warnings.join('\n').toStdString();
    ASSERT_TRUE(QFile::remove(filler));
    ASSERT_TRUE(SpinUntil([] { return ZMRuntimeHealth::instance().Notices().isEmpty(); }));
    log->OnStop();
    const QList<ZMProtocolMessageItem> written =
        recordsOf(mountPoint + QStringLiteral("/events.zmptk"));
    ASSERT_EQ(written.size(), 21);
    EXPECT_EQ(written.at(19).getMessage(), QStringLiteral("record 19"));
    EXPECT_TRUE(written.last().getMessage().contains(QStringLiteral("No space left on device")));
    EXPECT_TRUE(
        QDir(mountPoint)
            .entryList({QStringLiteral("*.XXXXXX"), QStringLiteral("events.zmptk.*")}, QDir::Files)
            .isEmpty())
        << "no temporary file may be left";
}

// Closing the project with records the file cannot take keeps them beside the project.
TEST_F(EventLogTest, RecordsTheFileCannotTakeAtCloseGoToASecondFileBesideTheProject)
{
    const QString folder = harness.dir.filePath(QStringLiteral("missing"));
    harness.arm.setProtocolFileName(folder + QStringLiteral("/events"));
    QStringList warnings;
    g_pWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    ZMProtocolSystem* log = open();
    log->ShowCustomMessage(QStringLiteral("normal"), 1, QStringLiteral("one"), QString());
    log->ShowCustomMessage(QStringLiteral("normal"), 2, QStringLiteral("two"), QString());
    ZMEventLogHarness::Release();
    qInstallMessageHandler(previous);
    g_pWarnings = nullptr;
    const QStringList kept =
        QDir(harness.dir.path()).entryList({QStringLiteral("events.zmptk.unsaved-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << warnings.join('\n').toStdString();
    const QList<ZMProtocolMessageItem> saved = recordsOf(harness.dir.filePath(kept.first()));
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.last().getMessage(), QStringLiteral("two"));
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings.last().contains(QStringLiteral("2 unsaved records")))
        << warnings.last().toStdString();
    ZMRuntimeHealth::instance().SetNotice(QStringLiteral("Event log"), QString());
}

// A project folder the operator may only read takes neither the log nor the second file: the
// records go to the user's own state folder, and the warning says where.
TEST_F(EventLogTest, RecordsNoFolderBesideTheProjectTakesAtCloseGoToTheUsersOwnFolder)
{
    const QTemporaryDir state;
    const QByteArray previousState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const QString folder = harness.dir.filePath(QStringLiteral("missing"));
    harness.arm.setProtocolFileName(folder + QStringLiteral("/events"));
    QStringList warnings;
    g_pWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    ZMProtocolSystem* log = open();
    // The project itself lies in a folder that cannot be written here either.
    zm_rtm::Settings::instance()->SetCurrentProjectFileName(folder + QStringLiteral("/plant.rtm"));
    log->ShowCustomMessage(QStringLiteral("normal"), 1, QStringLiteral("one"), QString());
    log->ShowCustomMessage(QStringLiteral("normal"), 2, QStringLiteral("two"), QString());
    ZMEventLogHarness::Release();
    qInstallMessageHandler(previous);
    g_pWarnings = nullptr;
    if (previousState.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", previousState);
    const QString own = state.filePath(QStringLiteral("zm_scada/rtm/event_log"));
    const QStringList kept =
        QDir(own).entryList({QStringLiteral("events.zmptk.unsaved-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << warnings.join('\n').toStdString();
    const QList<ZMProtocolMessageItem> saved = recordsOf(own + QLatin1Char('/') + kept.first());
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.last().getMessage(), QStringLiteral("two"));
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings.last().contains(
        QStringLiteral("2 unsaved records is kept in \"%1/%2\"").arg(own, kept.first())))
        << warnings.last().toStdString();
    ZMRuntimeHealth::instance().SetNotice(QStringLiteral("Event log"), QString());
}

// The widget read the list while makers on other threads changed it.
TEST_F(EventLogTest, SnapshotsAreConsistentWhileAnotherThreadWrites)
{
    ZMProtocolSystem* log = open(50);
    std::atomic<bool> done{false};
    std::thread worker([log, &done] {
        for (int i = 0; i < 3000; ++i)
            log->ShowCustomMessage(QStringLiteral("normal"), i, QString::number(i), QString());
        done = true;
    });
    int checked = 0;
    while (!done || checked == 0) {
        const ZMProtocolListSnapshot snapshot = log->GetListSnapshot();
        ASSERT_LE(snapshot.records.size(), 50);
        for (int i = 0; i < snapshot.records.size(); ++i)
            ASSERT_EQ(snapshot.records[i].getValue(), snapshot.firstSerial + i);
        ++checked;
    }
    worker.join();
    EXPECT_EQ(log->GetListSnapshot().firstSerial, 2950);
    // The document catches up and holds the same records.
    log->OnStart();
    log->OnStop();
    EXPECT_EQ(fileRecords(), records());
}

} // namespace
