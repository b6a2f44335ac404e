#pragma once

// The runtime's message sounds: one sound at a time, chosen by priority and playback mode, played
// from the sound files of the program's sounds folder. A request (OnSoundOn) is only stored; a
// timer 50 ms after the request decides whether it replaces the sound that holds the system:
// it does when its mode or its priority is greater than those of the present sound (a free
// system has priority -1 and mode 0). Mode 0 plays once and frees the system at its end; any
// other mode plays the sound over and over until it is switched off or outbid. The request stays
// stored after it started, so it does not start twice; a switch-off forgets it.
//
// A request may name whom it sounds for (ZMSoundOwner: the event-log record that asked for it and
// the source it tells of, a tag's limits). EndFor ends what sounds for an owner, the sound that
// plays or the request that waits, and nothing else: the operator's acknowledgement of the record
// silences the horn it started.
//
// Ownership: a process-wide singleton; instance() creates it (GUI thread, when a project is
// opened), releaseInstance() deletes it. It owns its player and the cache of sound files, each
// file read from disk once per sound system.
// Thread: OnSoundOn may run on any thread and touches only the stored request, under the sound
// lock; senders on other threads use onThreadSoundOn, which is delivered queued and never waits
// for the GUI thread, and so are RequestFor and EndFor, in the order they were made. Everything
// else runs on the GUI thread.
// Errors: a sound file that is missing or cannot be read, or a name that leads out of the sounds
// folder, is skipped, and the system is free for the next request; a player that fails to play
// switches the sound off. A file that cannot be read is told once, with the file and the mend,
// on the status bar (the health notice "Sound files"), in one line on standard error and through
// onFileUnreadable, which the runtime writes as a system record; its next requests tell nothing
// new, and once it reads again the notice forgets it.
// A sound that plays into no sound output (no sound server, no usable device) is not heard: the
// first such sound of an outage tells it on the status bar (the runtime's health notice
// "Sound"), in one line on standard error and through onOutputChanged, which the runtime writes
// as a system record; the first sound heard again clears the notice and tells it once more. The
// sounds in between tell nothing new.

#include "zm_common/values/zm_types.h"
#include "zm_common/process/zm_lazy_singleton.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <mutex>

class QTimer;
class ZMSoundPlayer;

// Whom a sound sounds for: the serial of the event-log record that asked for it (-1 for none)
// and the source it tells of (empty for none). Matched by either part that is set.
struct ZMSoundOwner
{
    Zm::int64_t record = -1;
    QString source;

    bool Matches(const ZMSoundOwner& other) const
    {
        return (record >= 0 && record == other.record) ||
               (!source.isEmpty() && source == other.source);
    }
};

class ZMSoundSystem : public QObject, public ZMLazySingleton<ZMSoundSystem>
{
    Q_OBJECT

public:
    // Makes the player of a new sound system, owned by parent.
    using PlayerFactory = std::function<ZMSoundPlayer*(QObject* parent)>;

    static constexpr int kUpdatePeriodMs = 50;
    static constexpr int kVolume = 50;

    // The player of sound systems made from now on; an empty factory brings back Qt Multimedia.
    static void SetPlayerFactory(PlayerFactory factory);

    // folder + file with one "/" between them and every back slash turned into "/".
    static QString SoundFilePath(const QString& folder, const QString& file);

    // The priority and mode of the sound that holds the system; -1 and 0 when it is free.
    Zm::int32_t CurrentPriority() const;
    Zm::int32_t CurrentMode() const;
    // Whether a sound holds the system (playing, or continuous and not switched off).
    bool IsHeld() const;

    // A request as OnSoundOn's, on behalf of owner. From another thread it is handed over queued,
    // in order with EndFor, and never waits for the GUI thread.
    void RequestFor(const ZMSoundOwner& owner, const QString& file, Zm::int32_t loop,
                    Zm::int32_t priority);
    // Ends what sounds for owner: the sound that holds the system (switched off as OnSoundOff
    // does) or the request that waits (forgotten). Any thread, handed over as RequestFor is.
    void EndFor(const ZMSoundOwner& owner);

    // Why sounds are not heard now (the player's reason); empty while they are, or before the
    // first sound says.
    QString OutputProblem() const;
    // The sounds not heard in the present outage, or in the last one once sound works again.
    int UnheardSounds() const;

signals:
    void onSoundOn(const Zm::int32_t& number, const QString& message, const QString& file,
                   const Zm::int32_t& loop, const Zm::int32_t& category);
    void onThreadSoundOn(const Zm::int32_t& number, const QString& message, const QString& file,
                         const Zm::int32_t& loop, const Zm::int32_t& category);
    void onSoundOff(const Zm::int32_t& number, const QString& message);
    void onSoundOff();
    // Sound output was lost (works false) or works again: text says so, for the event log.
    void onOutputChanged(bool works, const QString& text);
    // A sound file cannot be read, first told: text names it and the mend, for the event log.
    void onFileUnreadable(const QString& text);

private slots:
    void OnUpdateTimer();
    void OnMediaStatusChanged1(QMediaPlayer::MediaStatus status);
    void OnMediaStatusChanged2(QMediaPlayer::MediaStatus status);

public slots:
    // Stores the request, replacing one stored before; number and message only travel with it.
    void OnSoundOn(const Zm::int32_t& number, const QString& message, const QString& file,
                   const Zm::int32_t& loop, const Zm::int32_t& priority);
    // Frees the system, forgets the stored request's claim and stops the player; the first
    // form's arguments are not used.
    void OnSoundOff(const Zm::int32_t& number, const QString& message);
    void OnSoundOff();

private:
    friend class ZMLazySingleton<ZMSoundSystem>;
    ZMSoundSystem();
    ~ZMSoundSystem() override;

    // The sound file's bytes from the cache, read into it on first use; false with why when the
    // file cannot be read or is refused (a link, a pipe, a folder, a file longer than a sound).
    bool soundBytes(const QString& path, QByteArray& bytes, QString& why);
    void connectEndHandling(bool once);
    // The player's verdict on the sound it started: an outage begins or ends here.
    void outputChecked(bool works, const QString& reason);
    void tellOutputLost(const QString& reason);
    void tellOutputBack();
    // A request's file that cannot be read (path, as the folder and the name make it), and the
    // file that reads again.
    void tellUnreadable(const QString& path, const QString& why);
    void forgetUnreadable(const QString& path);
    void showUnreadable();
    // Stores the request under the lock and asks for the timer (any thread).
    void store(const ZMSoundOwner& owner, Zm::int32_t number, const QString& message,
               const QString& file, Zm::int32_t loop, Zm::int32_t priority);
    // Runs work on the GUI thread: at once there, queued from any other.
    template <class Work> void onOwnThread(Work work);
    // With the sound lock held: whether a sound holds the system (a free one has -1 and 0).
    bool heldLocked() const { return m_iCurrentPriority != -1 || m_iCurrentMode != 0; }

    struct Request
    {
        Zm::int32_t number = 0;
        QString message;
        QString file;
        Zm::int32_t mode = 0;
        Zm::int32_t priority = -1;
        ZMSoundOwner owner;
    };

    mutable std::mutex m_Lock;
    ZMSoundPlayer* m_pPlayer;
    QTimer* m_pTimer;
    Zm::int32_t m_iCurrentPriority = -1;
    Zm::int32_t m_iCurrentMode = 0;
    Request m_Pending;
    ZMSoundOwner m_CurrentOwner;
    QByteArray m_CurrentBytes;
    QMap<QString, QByteArray> m_mCache;
    QMetaObject::Connection m_EndHandling;
    bool m_bEndHandlingOnce = true;
    // GUI thread only: the outage, if any, since when, and the sounds it kept from being heard.
    QString m_sOutputProblem;
    QDateTime m_OutageSince;
    int m_iUnheard = 0;
    // GUI thread only: the files told as unreadable, with why, until they read again.
    QMap<QString, QString> m_mUnreadable;
    // A sound was started and its verdict is not in yet (a replay is no new sound).
    bool m_bNewSoundStarted = false;
};

extern template class ZMLazySingleton<ZMSoundSystem>;
