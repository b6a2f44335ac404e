#include "zm_rtm/sound_system/zm_sound_system.h"

#include "zm_rtm/settings_program/zm_rtm_health.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/sound_system/zm_sound_player.h"
#include "zm_common/files/zm_guarded_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {

// An alarm sound lasts seconds; a file far longer is no sound of a project.
constexpr long long kMaxSoundBytes = 64 << 20;

// The sound system's line on the status bar while sounds cannot be heard.
const QString kHealthPart = QStringLiteral("Sound");
// Its line while sound files of the project cannot be read.
const QString kFilesHealthPart = QStringLiteral("Sound files");

QString stamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

ZMSoundSystem::PlayerFactory& playerFactory()
{
    static ZMSoundSystem::PlayerFactory factory;
    return factory;
}

// Whether path names a file below folder once "." and ".." are resolved.
bool insideFolder(const QString& folder, const QString& path)
{
    const QString root =
        QDir::cleanPath(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString clean = QDir::cleanPath(path);
    return !root.isEmpty() && clean.startsWith(root + QLatin1Char('/')) &&
           clean.size() > root.size() + 1;
}

} // namespace

template class ZMLazySingleton<ZMSoundSystem>;

void ZMSoundSystem::SetPlayerFactory(PlayerFactory factory)
{
    playerFactory() = std::move(factory);
}

QString ZMSoundSystem::SoundFilePath(const QString& folder, const QString& file)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    path += file;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

ZMSoundSystem::ZMSoundSystem()
    : m_pPlayer(playerFactory() ? playerFactory()(this) : new ZMMediaSoundPlayer(this)),
      m_pTimer(new QTimer(this))
{
    // The queued hand-over carries these types by the names of the signatures.
    qRegisterMetaType<Zm::int32_t>("Zm::int32_t");
    connect(this, &ZMSoundSystem::onSoundOn, this, &ZMSoundSystem::OnSoundOn);
    // Queued: a maker on another thread holds the event log's lock and must never wait for the
    // GUI thread.
    connect(this, &ZMSoundSystem::onThreadSoundOn, this, &ZMSoundSystem::OnSoundOn,
            Qt::QueuedConnection);
    connect(this, qOverload<const Zm::int32_t&, const QString&>(&ZMSoundSystem::onSoundOff), this,
            qOverload<const Zm::int32_t&, const QString&>(&ZMSoundSystem::OnSoundOff));
    connect(this, qOverload<>(&ZMSoundSystem::onSoundOff), this,
            qOverload<>(&ZMSoundSystem::OnSoundOff));
    connect(m_pPlayer, &ZMSoundPlayer::outputChecked, this, &ZMSoundSystem::outputChecked);
    connect(m_pTimer, &QTimer::timeout, this, &ZMSoundSystem::OnUpdateTimer);
    // Only a new request can change what plays, so the timer runs once after each request and
    // the GUI thread sleeps while nothing is asked.
    m_pTimer->setSingleShot(true);
    m_pTimer->setInterval(kUpdatePeriodMs);
}

ZMSoundSystem::~ZMSoundSystem()
{
    m_pTimer->stop();
    m_pPlayer->Stop();
    // The closed project's sounds are no more; the next project's first sound tells anew.
    if (!m_sOutputProblem.isEmpty())
        ZMRuntimeHealth::instance().SetNotice(kHealthPart, QString());
    if (!m_mUnreadable.isEmpty())
        ZMRuntimeHealth::instance().SetNotice(kFilesHealthPart, QString());
}

QString ZMSoundSystem::OutputProblem() const
{
    return m_sOutputProblem;
}

int ZMSoundSystem::UnheardSounds() const
{
    return m_iUnheard;
}

void ZMSoundSystem::outputChecked(bool works, const QString& reason)
{
    const bool newSound = std::exchange(m_bNewSoundStarted, false);
    if (works) {
        if (!m_sOutputProblem.isEmpty())
            tellOutputBack();
        return;
    }
    const QString why = reason.isEmpty() ? tr("the media player gives no reason") : reason;
    if (m_sOutputProblem.isEmpty())
        tellOutputLost(why);
    if (newSound)
        ++m_iUnheard;
}

void ZMSoundSystem::tellOutputLost(const QString& reason)
{
    m_sOutputProblem = reason;
    m_OutageSince = QDateTime::currentDateTime();
    m_iUnheard = 0;
    // A station nobody watches keeps one line per outage, with where to mend it.
    qWarning().noquote() << QStringLiteral("no sound output: %1; check the sound server "
                                           "(PulseAudio) of this user")
                                .arg(reason);
    ZMRuntimeHealth::instance().SetNotice(
        kHealthPart, tr("no sound output (%1): alarms cannot be heard; check the sound server "
                        "(PulseAudio) of this user")
                         .arg(reason));
    emit onOutputChanged(false, tr("No sound output (%1): the sounds of alarms cannot be heard; "
                                   "check the sound server (PulseAudio) of this user.")
                                    .arg(reason));
}

void ZMSoundSystem::tellOutputBack()
{
    const QString reason = std::exchange(m_sOutputProblem, QString());
    ZMRuntimeHealth::instance().SetNotice(kHealthPart, QString());
    emit onOutputChanged(
        true, tr("Sound works again: no sound could be heard from %1 to %2 (%3); "
                 "%n sound(s) were not heard.",
                 nullptr, m_iUnheard)
                  .arg(stamp(m_OutageSince), stamp(QDateTime::currentDateTime()), reason));
}

void ZMSoundSystem::tellUnreadable(const QString& path, const QString& why)
{
    if (m_mUnreadable.contains(path))
        return;
    m_mUnreadable.insert(path, why);
    const QString folder = QDir::cleanPath(zm_rtm::Settings::instance()->GetSoundsDirPath());
    const QString text = tr("Sound file \"%1\" cannot be read (%2): the messages that name it "
                            "sound nothing. Put the file into the sounds folder \"%3\", or "
                            "choose another sound for them in the project's message dictionary.")
                             .arg(path, why, folder);
    qWarning().noquote() << text;
    showUnreadable();
    emit onFileUnreadable(text);
}

void ZMSoundSystem::forgetUnreadable(const QString& path)
{
    if (m_mUnreadable.remove(path) > 0)
        showUnreadable();
}

void ZMSoundSystem::showUnreadable()
{
    QStringList files;
    for (auto it = m_mUnreadable.cbegin(); it != m_mUnreadable.cend(); ++it)
        files << QStringLiteral("\"%1\" (%2)").arg(it.key(), it.value());
    const QString folder = QDir::cleanPath(zm_rtm::Settings::instance()->GetSoundsDirPath());
    ZMRuntimeHealth::instance().SetNotice(
        kFilesHealthPart,
        files.isEmpty()
            ? QString()
            : tr("%1 cannot be read, their messages sound nothing; put the files into \"%2\" "
                 "or choose other sounds in the message dictionary")
                  .arg(files.join(QStringLiteral(", ")), folder));
}

Zm::int32_t ZMSoundSystem::CurrentPriority() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_iCurrentPriority;
}

Zm::int32_t ZMSoundSystem::CurrentMode() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_iCurrentMode;
}

bool ZMSoundSystem::IsHeld() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return heldLocked();
}

template <class Work> void ZMSoundSystem::onOwnThread(Work work)
{
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void ZMSoundSystem::RequestFor(const ZMSoundOwner& owner, const QString& file, Zm::int32_t loop,
                               Zm::int32_t priority)
{
    onOwnThread(
        [this, owner, file, loop, priority] { store(owner, 0, QString(), file, loop, priority); });
}

void ZMSoundSystem::EndFor(const ZMSoundOwner& owner)
{
    onOwnThread([this, owner] {
        bool playing = false;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (owner.Matches(m_Pending.owner)) {
                m_Pending.mode = 0;
                m_Pending.priority = -1;
            }
            playing = heldLocked() && owner.Matches(m_CurrentOwner);
        }
        if (playing)
            OnSoundOff();
    });
}

void ZMSoundSystem::OnSoundOn(const Zm::int32_t& number, const QString& message,
                              const QString& file, const Zm::int32_t& loop,
                              const Zm::int32_t& priority)
{
    store(ZMSoundOwner(), number, message, file, loop, priority);
}

void ZMSoundSystem::store(const ZMSoundOwner& owner, Zm::int32_t number, const QString& message,
                          const QString& file, Zm::int32_t loop, Zm::int32_t priority)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Pending = {number, message, file, loop, priority, owner};
    }
    // Queued: this may run on any thread, and the timer belongs to the GUI thread.
    QMetaObject::invokeMethod(
        m_pTimer,
        [timer = m_pTimer] {
            if (!timer->isActive())
                timer->start();
        },
        Qt::QueuedConnection);
}

void ZMSoundSystem::OnSoundOff(const Zm::int32_t&, const QString&)
{
    OnSoundOff();
}

void ZMSoundSystem::OnSoundOff()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_iCurrentPriority = -1;
        m_iCurrentMode = 0;
        m_CurrentOwner = ZMSoundOwner();
        m_Pending.mode = 0;
        m_Pending.priority = -1;
    }
    m_pPlayer->Stop();
}

void ZMSoundSystem::OnUpdateTimer()
{
    QString file;
    Zm::int32_t mode = 0;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Pending.mode <= m_iCurrentMode && m_Pending.priority <= m_iCurrentPriority)
            return;
        m_iCurrentPriority = m_Pending.priority;
        m_iCurrentMode = m_Pending.mode;
        m_CurrentOwner = m_Pending.owner;
        file = m_Pending.file;
        mode = m_Pending.mode;
    }
    const QString folder = zm_rtm::Settings::instance()->GetSoundsDirPath();
    const QString path = QDir::cleanPath(SoundFilePath(folder, file));
    m_pPlayer->Stop();
    QString why;
    // Sound names come from the project; they never reach files elsewhere.
    const bool inside = insideFolder(folder, path);
    if (!inside || !soundBytes(path, m_CurrentBytes, why)) {
        // A missing sound must not silence the messages after it: the system is free again.
        tellUnreadable(inside ? path : file,
                       inside ? why : tr("it lies outside the sounds folder"));
        OnSoundOff();
        return;
    }
    forgetUnreadable(path);
    connectEndHandling(mode == 0);
    m_bNewSoundStarted = true;
    m_pPlayer->Play(m_CurrentBytes, kVolume);
}

bool ZMSoundSystem::soundBytes(const QString& path, QByteArray& bytes, QString& why)
{
    const auto cached = m_mCache.constFind(path);
    if (cached != m_mCache.constEnd() && QFileInfo::exists(path)) {
        bytes = *cached;
        return true;
    }
    // Anyone who may add a sound may plant at its name: a link is not followed to a file elsewhere,
    // a pipe is not waited on, and a file longer than any sound is not read.
    std::string contents;
    std::string reason;
    if (!zm_guarded_file::ReadWhole(QFile::encodeName(path).toStdString(), kMaxSoundBytes, contents,
                                    reason)) {
        why = QString::fromStdString(reason);
        return false;
    }
    bytes = QByteArray(contents.data(), int(contents.size()));
    m_mCache.insert(path, bytes);
    return true;
}

void ZMSoundSystem::connectEndHandling(bool once)
{
    if (m_EndHandling && m_bEndHandlingOnce == once)
        return;
    disconnect(m_EndHandling);
    m_bEndHandlingOnce = once;
    m_EndHandling = once ? connect(m_pPlayer, &ZMSoundPlayer::mediaStatusChanged, this,
                                   &ZMSoundSystem::OnMediaStatusChanged1)
                         : connect(m_pPlayer, &ZMSoundPlayer::mediaStatusChanged, this,
                                   &ZMSoundSystem::OnMediaStatusChanged2);
}

void ZMSoundSystem::OnMediaStatusChanged1(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::UnknownMediaStatus:
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::EndOfMedia:
    case QMediaPlayer::InvalidMedia:
        OnSoundOff();
        break;
    default:
        break;
    }
}

void ZMSoundSystem::OnMediaStatusChanged2(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::UnknownMediaStatus:
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::InvalidMedia:
        OnSoundOff();
        break;
    case QMediaPlayer::EndOfMedia: {
        // A continuous sound keeps sounding while it holds the system; an end reported after it
        // was switched off must not start it again.
        bool holding = false;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            holding = m_iCurrentMode != 0;
        }
        if (holding)
            m_pPlayer->Replay();
        break;
    }
    default:
        break;
    }
}
