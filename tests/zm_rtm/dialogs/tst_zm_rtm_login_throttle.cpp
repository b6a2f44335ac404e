// The login throttle across restarts of the runtime: a throttle made anew on the state file, as
// the next run makes it, goes on with the failures and the wait of the run before; the file is
// the owner's alone and no link planted at its name is followed; a damaged or absurd stored
// state is bounded or not taken.

#include "zm_rtm/dialogs/zm_rtm_login_throttle.h"

#include "tests/zm_file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class LoginThrottleTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void theWaitHoldsAcrossARestart();
    void theStateIsTheOwnersAloneAndAPlantedLinkIsNotFollowed();
    void aDamagedOrAbsurdStateIsBoundedOrNotTaken_data();
    void aDamagedOrAbsurdStateIsBoundedOrNotTaken();
    void aClockSetBackDoesNotLengthenTheWait();
    void aStateTheDiskCannotTakeIsToldWithTheSystemsReason();

private:
    QString stateFile() const { return m_Dir.filePath(QStringLiteral("state/login_throttle")); }
    // A throttle of the next run, on the stepped clock.
    ZMLoginThrottle restarted() const
    {
        return ZMLoginThrottle(stateFile(), [this] { return m_iNowMs; });
    }
    void writeState(const QByteArray& bytes) const;

    QTemporaryDir m_Dir;
    static constexpr qint64 kStartMs = 1700000000000;
    qint64 m_iNowMs = kStartMs;
};

void LoginThrottleTest::init()
{
    QDir(m_Dir.filePath(QStringLiteral("state"))).removeRecursively();
    m_iNowMs = kStartMs;
}

void LoginThrottleTest::writeState(const QByteArray& bytes) const
{
    QVERIFY(QDir().mkpath(QFileInfo(stateFile()).absolutePath()));
    QFile file(stateFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void LoginThrottleTest::theWaitHoldsAcrossARestart()
{
    {
        ZMLoginThrottle first = restarted();
        for (int i = 0; i < 4; ++i)
            first.Failed();
        QCOMPARE(first.RemainingWaitMs(), qint64(10000));
    }
    ZMLoginThrottle second = restarted();
    QCOMPARE(second.Failures(), 4);
    QCOMPARE(second.RemainingWaitMs(), qint64(10000));

    // The time the runtime was down counts against the wait.
    m_iNowMs += 4000;
    QCOMPARE(restarted().RemainingWaitMs(), qint64(6000));
    m_iNowMs += 6000;
    second.Failed();
    QCOMPARE(restarted().Failures(), 5);
    QCOMPARE(restarted().RemainingWaitMs(), qint64(20000));

    second.Succeeded();
    QCOMPARE(restarted().Failures(), 0);
    QCOMPARE(restarted().RemainingWaitMs(), qint64(0));
}

void LoginThrottleTest::theStateIsTheOwnersAloneAndAPlantedLinkIsNotFollowed()
{
    const QString victim = m_Dir.filePath(QStringLiteral("victim.txt"));
    QFile::remove(victim);
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("3 99999999999999\n"), qint64(17));
    }
    QVERIFY(QDir().mkpath(QFileInfo(stateFile()).absolutePath()));
    QVERIFY(QFile::link(victim, stateFile()));

    // Read through the link, the victim's text would count as three failures.
    ZMLoginThrottle throttle = restarted();
    QCOMPARE(throttle.Failures(), 0);
    throttle.Failed();
    QVERIFY(!QFileInfo(stateFile()).isSymLink());
    QCOMPARE(QFileInfo(stateFile()).permissions(),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser);
    QFile file(victim);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("3 99999999999999\n"));
    QCOMPARE(restarted().Failures(), 1);
}

void LoginThrottleTest::aDamagedOrAbsurdStateIsBoundedOrNotTaken_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("failures");
    QTest::addColumn<qint64>("wait");
    // Each case starts at kStartMs, 1700000000000.
    QTest::newRow("as the runtime wrote it")
        << QByteArray("3 1700000002000\n") << 3 << qint64(2000);
    QTest::newRow("a wait ended long ago") << QByteArray("5 1600000000000\n") << 5 << qint64(0);
    QTest::newRow("a wait of ten days: cut to the count's")
        << QByteArray("4 1700864000000\n") << 4 << qint64(10000);
    QTest::newRow("a wait beyond any clock")
        << QByteArray("9 9223372036854775807\n") << 9 << qint64(300000);
    QTest::newRow("not numbers") << QByteArray("three soon\n") << 0 << qint64(0);
    QTest::newRow("one number") << QByteArray("3\n") << 0 << qint64(0);
    QTest::newRow("a negative count") << QByteArray("-1 1700000002000\n") << 0 << qint64(0);
    QTest::newRow("a count no run reaches")
        << QByteArray("2000000 1700000002000\n") << 0 << qint64(0);
    QTest::newRow("longer than any state")
        << (QByteArray("3 1700000002000") + QByteArray(100, ' ') + '\n') << 0 << qint64(0);
    QTest::newRow("empty") << QByteArray() << 0 << qint64(0);
}

void LoginThrottleTest::aDamagedOrAbsurdStateIsBoundedOrNotTaken()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, failures);
    QFETCH(qint64, wait);
    writeState(stored);
    ZMLoginThrottle throttle = restarted();
    QCOMPARE(throttle.Failures(), failures);
    QCOMPARE(throttle.RemainingWaitMs(), wait);
}

void LoginThrottleTest::aClockSetBackDoesNotLengthenTheWait()
{
    ZMLoginThrottle throttle = restarted();
    for (int i = 0; i < 3; ++i)
        throttle.Failed();
    m_iNowMs -= 3600000;
    QCOMPARE(throttle.RemainingWaitMs(), qint64(5000));
}

// A disk that takes only a part of the state (full, or a file size limit, met here as EFBIG):
// the state that stood stays, and the warning for a station nobody watches says why and where to
// make room, not a reason left over from an earlier call.
void LoginThrottleTest::aStateTheDiskCannotTakeIsToldWithTheSystemsReason()
{
    ZMLoginThrottle throttle = restarted();
    throttle.Failed();
    QFile file(stateFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    file.close();
    const QString folder = QFileInfo(stateFile()).absolutePath();
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("The login throttle's state cannot be written "
                                                   "to %1 (File too large): a restart would "
                                                   "forget the failed logins. Make \"%2\" "
                                                   "writable with free space, or raise the "
                                                   "file size limit.")
                                        .arg(stateFile(), folder)));
    zm_test::FileSizeLimit limit(4);
    QVERIFY(limit.Set());
    throttle.Failed();
    limit.Lift();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"login_throttle"});
}

QTEST_GUILESS_MAIN(LoginThrottleTest)
#include "tst_zm_rtm_login_throttle.moc"
