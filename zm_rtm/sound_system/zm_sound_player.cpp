#include "zm_rtm/sound_system/zm_sound_player.h"

#include <QBuffer>
#include <QMediaContent>
#include <QSignalBlocker>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace {

// Qt Multimedia's GStreamer player prints each warning of its pipeline as Warning: "<text>" in
// the default category, among them the audio sink's failure to reach a sound server: the only
// trace of a sound that "plays" into nothing, printed anew at every start.
const QString kBackEndWarning = QStringLiteral("Warning: ");

// The player that starts a sound now, and its thread: only that thread's warnings are its own.
std::atomic<ZMMediaSoundPlayer*> g_listener{nullptr};
std::atomic<QThread*> g_listenerThread{nullptr};
std::atomic<QtMessageHandler> g_previousHandler{nullptr};

void filterBackEndWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && QThread::currentThread() == g_listenerThread.load() &&
        context.category && qstrcmp(context.category, "default") == 0) {
        ZMMediaSoundPlayer* player = g_listener.load();
        if (player && player->TakeBackEndWarning(text))
            return;
    }
    if (const QtMessageHandler previous = g_previousHandler.load())
        previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void installFilterOnce()
{
    static const bool installed = [] {
        g_previousHandler = qInstallMessageHandler(filterBackEndWarnings);
        return true;
    }();
    (void)installed;
}

// The text of a warning as QDebug quoted it: Warning: "Failed to connect: ..."
QString warningText(const QString& text)
{
    QString reason = text.mid(kBackEndWarning.size()).trimmed();
    if (reason.size() >= 2 && reason.startsWith(QLatin1Char('"')) &&
        reason.endsWith(QLatin1Char('"')))
        reason =
            reason.mid(1, reason.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return reason;
}

// Errors of the player's resources, not of the sound file: nothing can be heard.
bool outputError(QMediaPlayer::Error error)
{
    return error == QMediaPlayer::ResourceError || error == QMediaPlayer::AccessDeniedError ||
           error == QMediaPlayer::ServiceMissingError;
}

} // namespace

ZMMediaSoundPlayer::ZMMediaSoundPlayer(QObject* parent)
    : ZMSoundPlayer(parent), m_pPlayer(new QMediaPlayer(this)), m_pBuffer(new QBuffer(m_pPlayer))
{
    installFilterOnce();
    connect(m_pPlayer, &QMediaPlayer::mediaStatusChanged, this, &ZMMediaSoundPlayer::onStatus);
    connect(m_pPlayer, qOverload<QMediaPlayer::Error>(&QMediaPlayer::error), this,
            &ZMMediaSoundPlayer::onError);
}

ZMMediaSoundPlayer::~ZMMediaSoundPlayer()
{
    stopListening();
    m_pPlayer->stop();
}

bool ZMMediaSoundPlayer::TakeBackEndWarning(const QString& text)
{
    if (!m_bListening || !text.startsWith(kBackEndWarning))
        return false;
    if (m_sWarning.isEmpty())
        m_sWarning = warningText(text);
    return true;
}

void ZMMediaSoundPlayer::onStatus(QMediaPlayer::MediaStatus status)
{
    // The sink is chosen, or has failed, before the stream is buffered: judged first, so that
    // the end of the sound meets a sound system that knows whether it was heard.
    if (m_bListening) {
        if (status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia)
            judge(m_sWarning.isEmpty(), m_sWarning);
        else if (status == QMediaPlayer::InvalidMedia)
            stopListening(); // the file's fault, not the output's
    }
    emit mediaStatusChanged(status);
}

void ZMMediaSoundPlayer::onError(QMediaPlayer::Error error)
{
    if (!m_bListening)
        return;
    if (outputError(error))
        judge(false, m_pPlayer->errorString());
    else
        stopListening();
}

void ZMMediaSoundPlayer::judge(bool works, QString reason)
{
    stopListening();
    emit outputChecked(works, reason);
}

void ZMMediaSoundPlayer::stopListening()
{
    m_bListening = false;
    m_sWarning.clear();
    if (g_listener.load() == this) {
        g_listenerThread = nullptr;
        g_listener = nullptr;
    }
}

void ZMMediaSoundPlayer::Play(const QByteArray& bytes, int volume)
{
    ++m_uGeneration;
    m_Bytes = bytes;
    m_iVolume = volume;
    start();
}

void ZMMediaSoundPlayer::start()
{
    {
        // Letting go of the old sound is no end of the new one: its status changes stay unheard.
        const QSignalBlocker quiet(m_pPlayer);
        m_pPlayer->stop();
        m_pPlayer->setMedia(QMediaContent());
    }
    m_pBuffer->close();
    m_bListening = true;
    m_sWarning.clear();
    g_listener = this;
    g_listenerThread = thread();
    m_pBuffer->setData(m_Bytes);
    m_pBuffer->open(QIODevice::ReadOnly);
    m_pPlayer->setMedia(QMediaContent(), m_pBuffer);
    m_pPlayer->setVolume(m_iVolume);
    m_pPlayer->play();
}

void ZMMediaSoundPlayer::Replay()
{
    // Queued: the media is not replaced inside the player's own status signal. The stream is set
    // up anew rather than rewound, which every back end supports.
    const unsigned generation = m_uGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_uGeneration)
                start();
        },
        Qt::QueuedConnection);
}

void ZMMediaSoundPlayer::Stop()
{
    ++m_uGeneration;
    // A stop is asked for, so nobody needs to hear of it.
    const QSignalBlocker quiet(m_pPlayer);
    stopListening();
    m_pPlayer->stop();
}
