#pragma once

// What the sound system needs of a media player: play a sound held in memory, play it again from
// its start, stop, and tell how the media stands. ZMMediaSoundPlayer plays through Qt
// Multimedia; tests stand in a recording player to check the sound system's rules.
//
// Ownership: the sound system owns its player. Thread: the GUI thread only.
// Errors: a sound that cannot be played is told through mediaStatusChanged (InvalidMedia or
// NoMedia); a sound that plays into no sound output (no sound server, no usable device) is told
// through outputChecked; nothing throws.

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
    // Once per start (Play or Replay) when it is known whether the sound reaches a sound
    // output: works false with the media back end's reason when it plays into nothing.
    void outputChecked(bool works, const QString& reason);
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

    // Takes a warning of the media back end told while this player starts a sound on the
    // calling thread: true when it tells why the sound reaches no output (it is then kept as
    // the reason and not printed). Called by the message filter the player installs.
    bool TakeBackEndWarning(const QString& text);

private:
    void start();
    void onStatus(QMediaPlayer::MediaStatus status);
    void onError(QMediaPlayer::Error error);
    // Tells outputChecked for the present start, once, and stops listening to the back end.
    void judge(bool works, QString reason);
    void stopListening();

    QMediaPlayer* m_pPlayer;
    // The player reads the present sound from this in-memory device.
    QBuffer* m_pBuffer;
    QByteArray m_Bytes;
    int m_iVolume = 0;
    // Counts Play and Stop calls, so that a replay queued before one of them is dropped.
    unsigned m_uGeneration = 0;
    // While a start is not yet judged: the back end's warnings are heard, the first kept.
    bool m_bListening = false;
    QString m_sWarning;
};
