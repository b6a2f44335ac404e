#pragma once

// What the sound system needs of a media player: play a sound held in memory, play it again from
// its start, stop, and tell how the media stands. ZMMediaSoundPlayer plays through Qt
// Multimedia; tests stand in a recording player to check the sound system's rules.
//
// Ownership: the sound system owns its player. Thread: the GUI thread only.
// Errors: a sound that cannot be played is told through mediaStatusChanged (InvalidMedia or
// NoMedia); nothing throws.

#include <QByteArray>
#include <QMediaPlayer>
#include <QObject>

#include <memory>

class ZMSoundPlayer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ZMSoundPlayer() override = default;

    // Starts bytes (a whole sound file) at volume, 0 to 100, replacing any sound playing.
    virtual void Play(const QByteArray& bytes, int volume) = 0;
    // Plays the present sound again from its start, soon after the call (it may be called from
    // the player's own status signal); a Stop or Play before then cancels it.
    virtual void Replay() = 0;
    virtual void Stop() = 0;

signals:
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
};

class QBuffer;

class ZMMediaSoundPlayer : public ZMSoundPlayer
{
    Q_OBJECT

public:
    explicit ZMMediaSoundPlayer(QObject* parent = nullptr);
    ~ZMMediaSoundPlayer() override;

    void Play(const QByteArray& bytes, int volume) override;
    void Replay() override;
    void Stop() override;

private:
    void start();

    QMediaPlayer* m_pPlayer;
    // The player reads the present sound from this in-memory device.
    QBuffer* m_pBuffer;
    QByteArray m_Bytes;
    int m_iVolume = 0;
    // Counts Play and Stop calls, so that a replay queued before one of them is dropped.
    unsigned m_uGeneration = 0;
};
