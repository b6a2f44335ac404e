#include "zm_rtm/sound_system/zm_sound_player.h"

#include <QBuffer>
#include <QMediaContent>
#include <QSignalBlocker>

ZMMediaSoundPlayer::ZMMediaSoundPlayer(QObject* parent)
    : ZMSoundPlayer(parent), m_pPlayer(new QMediaPlayer(this)), m_pBuffer(new QBuffer(m_pPlayer))
{
    connect(m_pPlayer, &QMediaPlayer::mediaStatusChanged, this, &ZMSoundPlayer::mediaStatusChanged);
}

ZMMediaSoundPlayer::~ZMMediaSoundPlayer()
{
    m_pPlayer->stop();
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
    m_pPlayer->stop();
}
