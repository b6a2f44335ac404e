// The sound system's rules of priority, mode and repetition, against a recording player.

#include "zm_rtm/settings_program/zm_rtm_health.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/sound_system/zm_sound_player.h"
#include "zm_rtm/sound_system/zm_sound_system.h"
#include "tests/zm_planted_names.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <thread>

namespace {

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "tst_zm_sound_system";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class RecordingPlayer : public ZMSoundPlayer
{
public:
    void Play(const QByteArray& bytes, int volume) override
    {
        played << QString::fromLatin1(bytes);
        lastVolume = volume;
    }
    void Replay() override { ++replays; }
    void Stop() override { ++stops; }
    // What a real player reports at the end of a sound.
    void End() { emit mediaStatusChanged(QMediaPlayer::EndOfMedia); }
    // What a real player tells once a start has reached a sound output, or has not.
    void Heard() { emit outputChecked(true, QString()); }
    void NotHeard(const char* reason) { emit outputChecked(false, QLatin1String(reason)); }

    QStringList played;
    int lastVolume = -1;
    int replays = 0;
    int stops = 0;
};

class SoundSystemTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMSoundSystem, zm_rtm::Settings> m_singletons;
    void SetUp() override
    {
        application();
        ASSERT_TRUE(m_Dir.isValid());
        zm_rtm::Settings::instance()->SetProgramDirPath(m_Dir.path());
        QDir(m_Dir.path()).mkdir(QStringLiteral("Sounds"));
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            writeSound(name, name);
        ZMSoundSystem::SetPlayerFactory([this](QObject* parent) {
            m_pPlayer = new RecordingPlayer;
            m_pPlayer->setParent(parent);
            return m_pPlayer;
        });
        m_pSound = ZMSoundSystem::instance();
    }
    void TearDown() override { ZMSoundSystem::SetPlayerFactory({}); }
    void writeSound(const char* name, const char* contents)
    {
        QFile file(m_Dir.filePath(QStringLiteral("Sounds/") + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void request(const char* file, int mode, int priority)
    {
        m_pSound->OnSoundOn(0, QString(), QString::fromLatin1(file), mode, priority);
    }
    // One run of the 50 ms decision.
    void tick() { QMetaObject::invokeMethod(m_pSound, "OnUpdateTimer", Qt::DirectConnection); }
    bool free() const { return m_pSound->CurrentPriority() == -1 && m_pSound->CurrentMode() == 0; }

    QTemporaryDir m_Dir;
    RecordingPlayer* m_pPlayer = nullptr;
    ZMSoundSystem* m_pSound = nullptr;
};

TEST_F(SoundSystemTest, AFreeSystemPlaysARequestAtTheNextTickAndIsFreeAfterIt)
{
    request("a.wav", 0, 0);
    EXPECT_TRUE(m_pPlayer->played.isEmpty());
    // The timer runs by itself.
    QTest::qWait(3 * ZMSoundSystem::kUpdatePeriodMs);
    EXPECT_EQ(m_pPlayer->played, QStringList{"a.wav"});
    EXPECT_EQ(m_pPlayer->lastVolume, ZMSoundSystem::kVolume);
    EXPECT_FALSE(free());
    tick();
    EXPECT_EQ(m_pPlayer->played.size(), 1); // the same request does not start twice
    m_pPlayer->End();
    EXPECT_TRUE(free());
}

TEST_F(SoundSystemTest, AWeakerRequestWaitsInVainAndAContinuousOneOutbidsAOnceSound)
{
    request("a.wav", 0, 5);
    tick();
    request("b.wav", 0, 3);
    tick();
    EXPECT_EQ(m_pPlayer->played, QStringList{"a.wav"});
    m_pPlayer->End();
    tick();
    EXPECT_EQ(m_pPlayer->played, QStringList{"a.wav"}); // forgotten with the end of a.wav

    request("a.wav", 0, 5);
    tick();
    request("c.wav", 1, 3);
    tick();
    EXPECT_EQ(m_pPlayer->played, (QStringList{"a.wav", "a.wav", "c.wav"}));
    EXPECT_EQ(m_pSound->CurrentMode(), 1);
}

TEST_F(SoundSystemTest, OfTwoRequestsWithinOnePeriodOnlyTheLastCounts)
{
    request("a.wav", 0, 1);
    request("b.wav", 0, 0);
    tick();
    EXPECT_EQ(m_pPlayer->played, QStringList{"b.wav"});
}

TEST_F(SoundSystemTest, AContinuousSoundRepeatsAndHoldsUntilSwitchedOff)
{
    request("a.wav", 1, 2);
    tick();
    m_pPlayer->End();
    m_pPlayer->End();
    EXPECT_EQ(m_pPlayer->replays, 2);
    EXPECT_FALSE(free());
    request("b.wav", 1, 2);
    tick();
    request("b.wav", 0, 1);
    tick();
    EXPECT_EQ(m_pPlayer->played, QStringList{"a.wav"});
    // A player failure or the operator's switch-off frees it.
    emit m_pPlayer->mediaStatusChanged(QMediaPlayer::InvalidMedia);
    EXPECT_TRUE(free());
    request("b.wav", 0, 0);
    tick();
    EXPECT_EQ(m_pPlayer->played.last(), QStringLiteral("b.wav"));
    // The end handling follows the present sound's mode: this one ends once.
    m_pPlayer->End();
    EXPECT_TRUE(free());
    EXPECT_EQ(m_pPlayer->replays, 2);

    request("c.wav", 1, 0);
    tick();
    const int stops = m_pPlayer->stops;
    emit m_pSound->onSoundOff();
    EXPECT_TRUE(free());
    EXPECT_GT(m_pPlayer->stops, stops);
    tick();
    EXPECT_EQ(m_pPlayer->played.size(), 3); // the switched-off request does not come back
}

// A missing sound file once held the system, muting every later request of the same or lower
// priority until sounds were switched off.
QStringList g_Warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_Warnings << text;
}

TEST_F(SoundSystemTest, AMissingFileIsSkippedAndLaterRequestsPlay)
{
    g_Warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    request("absent.wav", 0, 4);
    tick();
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_Warnings.size(), 1);
    EXPECT_TRUE(g_Warnings.first().contains(QStringLiteral("Sounds/absent.wav")));
    EXPECT_TRUE(m_pPlayer->played.isEmpty());
    EXPECT_TRUE(free());
    request("a.wav", 0, 4);
    tick();
    EXPECT_EQ(m_pPlayer->played, QStringList{"a.wav"});
}

TEST_F(SoundSystemTest, ANameLeadingOutOfTheSoundsFolderIsSkipped)
{
    {
        QFile outside(m_Dir.filePath(QStringLiteral("secret.wav")));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write("secret");
    }
    for (const char* name : {"../secret.wav", "..\\secret.wav", "sub/../../secret.wav"}) {
        request(name, 0, 1);
        tick();
        EXPECT_TRUE(free()) << name;
    }
    EXPECT_TRUE(m_pPlayer->played.isEmpty());
    QDir(m_Dir.path()).mkpath(QStringLiteral("Sounds/alarms"));
    writeSound("alarms/d.wav", "alarms/d.wav");
    request("alarms/./d.wav", 0, 1);
    tick();
    EXPECT_EQ(m_pPlayer->played, QStringList{"alarms/d.wav"});
}

TEST_F(SoundSystemTest, WhatIsPlantedAtASoundsNameIsNotPlayed)
{
    using zm_planted::Kind;
    const struct
    {
        Kind kind;
        const char* name; // one of its own: a sound once read is kept
        const char* why;
    } cases[] = {
        {Kind::LinkToFile, "link.wav", "is a symbolic link: it is not followed"},
        {Kind::Pipe, "pipe.wav", "is not a regular file (a pipe, a folder or a device)"},
        {Kind::Oversized, "long.wav",
         "is longer than 67108864 bytes, more than any such file holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zm_planted::Name(c.kind));
        const QString path = m_Dir.filePath(QStringLiteral("Sounds/") + c.name);
        zm_planted::Planted planted(c.kind, path.toStdString(), m_Dir.path().toStdString(),
                                    (64 << 20) + 1);
        ASSERT_TRUE(planted.Made());
        g_Warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        request(c.name, 0, 4);
        // The decision runs aside, so that a read waiting on the pipe is seen and let go.
        std::future<void> decided = std::async(std::launch::async, [this] { tick(); });
        const bool waited = decided.wait_for(std::chrono::seconds(30)) != std::future_status::ready;
        planted.Release();
        decided.get();
        qInstallMessageHandler(previous);
        EXPECT_FALSE(waited) << "the sound system waited on the pipe";
        EXPECT_TRUE(m_pPlayer->played.isEmpty());
        EXPECT_EQ(g_Warnings.size(), 1);
        EXPECT_TRUE(g_Warnings.value(0).contains(path + QLatin1Char(' ') + c.why))
            << g_Warnings.value(0).toStdString();
        EXPECT_TRUE(free());
        // What a case played ends, so that the next case meets a free system.
        m_pPlayer->End();
        m_pPlayer->played.clear();
    }
}

// A station without a sound server once "played" its alarms in silence and told nobody: an
// outage is told once, on the status bar, in one line on standard error and in one record, and
// again once when a sound is heard again; the sounds between, replays among them, add nothing.
TEST_F(SoundSystemTest, SoundsThatCannotBeHeardAreToldOncePerOutageAndAgainWhenHeard)
{
    QSignalSpy told(m_pSound, &ZMSoundSystem::onOutputChanged);
    auto notice = [] {
        return ZMRuntimeHealth::instance().Notices().value(QStringLiteral("Sound"));
    };
    g_Warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    request("a.wav", 0, 0);
    tick();
    m_pPlayer->NotHeard("Failed to connect: Connection refused");
    EXPECT_EQ(m_pSound->OutputProblem(), QStringLiteral("Failed to connect: Connection refused"));
    EXPECT_TRUE(notice().contains(QStringLiteral("no sound output (Failed to connect: Connection "
                                                 "refused)")))
        << notice().toStdString();
    EXPECT_TRUE(notice().contains(QStringLiteral("PulseAudio")));
    ASSERT_EQ(told.size(), 1);
    EXPECT_FALSE(told.at(0).at(0).toBool());
    EXPECT_EQ(told.at(0).at(1).toString(),
              QStringLiteral("No sound output (Failed to connect: Connection refused): the sounds "
                             "of alarms cannot be heard; check the sound server (PulseAudio) of "
                             "this user."));
    m_pPlayer->End();

    // A continuous alarm, replayed into nothing, and a once sound after it.
    request("b.wav", 1, 0);
    tick();
    m_pPlayer->NotHeard("Failed to connect: Connection refused");
    for (int replay = 0; replay < 3; ++replay) {
        m_pPlayer->End();
        m_pPlayer->NotHeard("Failed to connect: Connection refused");
    }
    m_pSound->OnSoundOff();
    request("c.wav", 0, 0);
    tick();
    m_pPlayer->NotHeard("another reason");
    m_pPlayer->End();
    qInstallMessageHandler(previous);
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(g_Warnings,
              QStringList{QStringLiteral("no sound output: Failed to connect: Connection refused; "
                                         "check the sound server (PulseAudio) of this user")});
    EXPECT_EQ(m_pSound->UnheardSounds(), 3);
    EXPECT_EQ(m_pPlayer->replays, 3);

    request("a.wav", 0, 0);
    tick();
    m_pPlayer->Heard();
    EXPECT_TRUE(m_pSound->OutputProblem().isEmpty());
    EXPECT_TRUE(notice().isEmpty()) << notice().toStdString();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told.at(1).at(0).toBool());
    const QString back = told.at(1).at(1).toString();
    EXPECT_TRUE(back.startsWith(QStringLiteral("Sound works again: no sound could be heard from ")))
        << back.toStdString();
    EXPECT_TRUE(back.endsWith(QStringLiteral("(Failed to connect: Connection refused); 3 sound(s) "
                                             "were not heard.")))
        << back.toStdString();
    m_pPlayer->End();
    request("b.wav", 0, 0);
    tick();
    m_pPlayer->Heard();
    EXPECT_EQ(told.size(), 2);

    // The next outage is told anew, and a closed project leaves no notice behind.
    m_pPlayer->End();
    request("c.wav", 0, 0);
    tick();
    m_pPlayer->NotHeard("Device busy");
    EXPECT_EQ(told.size(), 3);
    EXPECT_EQ(m_pSound->UnheardSounds(), 1);
    EXPECT_FALSE(notice().isEmpty());
    ZMSoundSystem::releaseInstance();
    EXPECT_TRUE(notice().isEmpty()) << notice().toStdString();
}

TEST_F(SoundSystemTest, ASoundFileIsReadFromDiskOnce)
{
    request("a.wav", 0, 0);
    tick();
    m_pPlayer->End();
    writeSound("a.wav", "changed on disk");
    request("a.wav", 0, 0);
    tick();
    EXPECT_EQ(m_pPlayer->played, (QStringList{"a.wav", "a.wav"}));
}

TEST_F(SoundSystemTest, RequestsFromAnotherThreadAreQueuedToTheSoundSystem)
{
    std::thread sender(
        [this] { emit m_pSound->onThreadSoundOn(0, QString(), QStringLiteral("b.wav"), 0, 7); });
    sender.join();
    tick();
    EXPECT_TRUE(m_pPlayer->played.isEmpty()); // not delivered yet
    QCoreApplication::sendPostedEvents(m_pSound, QEvent::MetaCall);
    tick();
    EXPECT_EQ(m_pPlayer->played, QStringList{"b.wav"});
    EXPECT_EQ(m_pSound->CurrentPriority(), 7);
}

// A sound on behalf of an owner ends by its record or its source and by nothing else's; a request
// that waits is forgotten with its owner's end, and one that plays is switched off.
TEST_F(SoundSystemTest, AnOwnersEndEndsItsSoundOnlyWhetherPlayingOrWaiting)
{
    m_pSound->RequestFor({4, QStringLiteral("limits of Level")}, QStringLiteral("a.wav"), 1, 0);
    tick();
    ASSERT_EQ(m_pPlayer->played, QStringList{"a.wav"});
    for (const ZMSoundOwner& other :
         {ZMSoundOwner{5, QString()}, ZMSoundOwner{-1, QStringLiteral("limits of Flow")},
          ZMSoundOwner{-1, QString()}}) {
        m_pSound->EndFor(other);
        EXPECT_TRUE(m_pSound->IsHeld()) << other.record << other.source.toStdString();
    }
    const int stops = m_pPlayer->stops;
    m_pSound->EndFor({-1, QStringLiteral("limits of Level")});
    EXPECT_TRUE(free());
    EXPECT_GT(m_pPlayer->stops, stops);

    // A request ended before its tick never plays; its end stops nobody else's sound.
    request("b.wav", 1, 0);
    tick();
    m_pSound->RequestFor({6, QString()}, QStringLiteral("c.wav"), 1, 9);
    m_pSound->EndFor({6, QString()});
    tick();
    EXPECT_EQ(m_pPlayer->played, (QStringList{"a.wav", "b.wav"}));
    EXPECT_TRUE(m_pSound->IsHeld());
    m_pSound->EndFor({4, QString()}); // the record of a sound ended before
    EXPECT_TRUE(m_pSound->IsHeld());
}

// A worker that asks for a sound and ends it again (a value that falls back within one poll) is
// heard in that order: the end is not overtaken by the queued request.
TEST_F(SoundSystemTest, ARequestAndItsEndFromAnotherThreadArriveInOrder)
{
    std::thread([this] {
        m_pSound->RequestFor({7, QString()}, QStringLiteral("a.wav"), 1, 0);
        m_pSound->EndFor({7, QString()});
    }).join();
    QCoreApplication::sendPostedEvents(m_pSound, QEvent::MetaCall);
    tick();
    EXPECT_TRUE(m_pPlayer->played.isEmpty());
    EXPECT_TRUE(free());

    std::thread([this] {
        m_pSound->RequestFor({8, QString()}, QStringLiteral("b.wav"), 1, 0);
    }).join();
    QCoreApplication::sendPostedEvents(m_pSound, QEvent::MetaCall);
    tick();
    EXPECT_EQ(m_pPlayer->played, QStringList{"b.wav"});
    std::thread([this] { m_pSound->EndFor({8, QString()}); }).join();
    EXPECT_FALSE(free()); // not delivered yet
    QCoreApplication::sendPostedEvents(m_pSound, QEvent::MetaCall);
    EXPECT_TRUE(free());
}

TEST(SoundFilePath, JoinsWithOneSlashAndTurnsBackSlashes)
{
    EXPECT_EQ(
        ZMSoundSystem::SoundFilePath(QStringLiteral("C:\\zm\\Sounds"), QStringLiteral("a.wav")),
        QStringLiteral("C:/zm/Sounds/a.wav"));
    EXPECT_EQ(ZMSoundSystem::SoundFilePath(QStringLiteral("/opt/zm/Sounds/"),
                                           QStringLiteral("alarms\\b.wav")),
              QStringLiteral("/opt/zm/Sounds/alarms/b.wav"));
}

} // namespace
