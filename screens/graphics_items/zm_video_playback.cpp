#include "screens/graphics_items/zm_video_playback.h"

#include "core/base/zm_busy_cursor.h"
#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_resources_painting.h"
#include "screens/graphics_items_settings/zm_resources_settings.h"

#include "zm_common/files/zm_guarded_file.h"
#include "zm_common/files/zm_trusted_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlaylist>
#include <QMovie>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>
#include <QTransform>
#include <QUrl>

#include <cmath>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes data to path, replacing what is there; false when it cannot. The temporary folder is
// everyone's: a link planted at the name is replaced, never written through, and a name another
// user holds there is not taken. A failure is told on standard output as "Error at remove: " when
// something other than a file (a folder) stands at the name, else "Error at file open: ", each
// with the path; the reason follows on standard error, with the owner of another user's file at
// the name and how to get past it.
bool writeClip(const QString& path, const QByteArray& data)
{
    std::string why;
    const std::string name = QFile::encodeName(path).toStdString();
    if (zm_guarded_file::Replace(name, data.constData(), std::size_t(data.size()), 0600, why))
        return true;
    struct stat at
    {
    };
    const bool notAFile =
        ::lstat(name.c_str(), &at) == 0 && !S_ISREG(at.st_mode) && !S_ISLNK(at.st_mode);
    std::cout << (notAFile ? "Error at remove: " : "Error at file open: ") << path.toStdString()
              << std::endl;
    std::cerr << "The video clip cannot be written: " << why;
    // The temporary folder is shared by the users of the machine: another user's runtime may
    // have left a clip of the same name there.
    if (::lstat(name.c_str(), &at) == 0 && at.st_uid != ::geteuid())
        std::cerr << ". It belongs to the user \""
                  << zm_trusted_file::UserName(at.st_uid).toStdString()
                  << "\": ask that user or an administrator to remove it, or start the runtime "
                     "with TMPDIR set to a folder of this user's own";
    std::cerr << std::endl;
    return false;
}

QTransform mirrorAbout(const QRectF& r, bool leftRight, bool topBottom)
{
    const QPointF c = r.center();
    return QTransform::fromTranslate(-c.x(), -c.y()) *
           QTransform::fromScale(leftRight ? -1 : 1, topBottom ? -1 : 1) *
           QTransform::fromTranslate(c.x(), c.y());
}

// The mirror flags a child is given: each flag inverted by a negative extent on its axis, so an
// edge dragged past the opposite one mirrors a GIF at once, as it does the pictures.
bool leftRightOf(const ZMItemPaintFrame& f)
{
    return f.flipLeftRight != (f.rect.width() < 0);
}

bool topBottomOf(const ZMItemPaintFrame& f)
{
    return f.flipTopBottom != (f.rect.height() < 0);
}

} // namespace

QString ZMVideoClipPath(const QString& fileName)
{
    QString folder = QStandardPaths::standardLocations(QStandardPaths::TempLocation).value(0);
    if (folder.isEmpty())
        folder = QDir::homePath();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The name comes from the project file: only its last part, so that it names a file of the
    // temporary folder and nothing outside it.
    QString name =
        QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        name = QStringLiteral("zm_clip");
    return folder + name;
}

ZMVideoGraphicsSlaveItem::ZMVideoGraphicsSlaveItem(const QByteArray& data, const QString& fileName,
                                                   QGraphicsItem* parent)
    : QGraphicsVideoItem(parent), m_Data(data), m_FileName(fileName),
      m_pPlayer(new QMediaPlayer(this)), m_Playlist(QSharedPointer<QMediaPlaylist>::create())
{
    setFlag(QGraphicsItem::ItemStacksBehindParent, true);
    m_pPlayer->setVideoOutput(this);
    m_pPlayer->setVolume(m_iVolume);
    m_Playlist->setPlaybackMode(QMediaPlaylist::Loop);
    QObject::connect(m_pPlayer, &QMediaPlayer::mediaStatusChanged, this,
                     [this](QMediaPlayer::MediaStatus status) { onMediaStatusChanged(status); });
}

ZMVideoGraphicsSlaveItem::~ZMVideoGraphicsSlaveItem()
{
    // The player goes before the video output it renders into and the playlist it reads.
    m_pPlayer->stop();
    m_pPlayer->setMedia(QMediaContent());
    delete m_pPlayer;
}

void ZMVideoGraphicsSlaveItem::Init()
{
    const QString path = ZMVideoClipPath(m_FileName);
    if (!writeClip(path, m_Data))
        return;
    m_Playlist->addMedia(QMediaContent(QUrl::fromLocalFile(path)));
    m_Playlist->setPlaybackMode(QMediaPlaylist::Loop);
}

bool ZMVideoGraphicsSlaveItem::Play(bool play)
{
    if (play == m_bPlay)
        return m_bPlay;
    m_bPlay = play;
    if (play) {
        QTimer::singleShot(100, this, [this] {
            if (!m_bPlay)
                return;
            // Giving the player its clip may take a while (the media back end opens the file).
            const ZMBusyCursor busy;
            m_pPlayer->setMedia(QMediaContent(m_Playlist.data(), QUrl(), false));
        });
    } else {
        m_pPlayer->pause();
        m_pPlayer->setPosition(0);
    }
    return m_bPlay;
}

void ZMVideoGraphicsSlaveItem::SetVolume(int volume)
{
    if (volume == m_iVolume)
        return;
    m_iVolume = volume;
    m_pPlayer->setVolume(volume);
}

void ZMVideoGraphicsSlaveItem::onMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    // A load that completes after playing was switched off stays paused, as the parent expects.
    if (status == QMediaPlayer::LoadedMedia && m_bPlay)
        m_pPlayer->play();
}

ZMGraphicsMovieItem::ZMGraphicsMovieItem(const QByteArray& data, const QString& fileName,
                                         QGraphicsItem* parent)
    : QGraphicsItem(parent), m_Data(data), m_FileName(fileName)
{
    setFlag(QGraphicsItem::ItemStacksBehindParent, true);
}

ZMGraphicsMovieItem::~ZMGraphicsMovieItem()
{
    if (m_Movie) {
        // Stopped first, so that no frame reaches this item while it goes.
        m_Movie->stop();
        QObject::disconnect(m_FrameConnection);
        delete m_Movie;
    }
}

void ZMGraphicsMovieItem::Init()
{
    const QString path = ZMVideoClipPath(m_FileName);
    if (!writeClip(path, m_Data))
        return;
    prepareGeometryChange();
    m_Movie = new QMovie(path, QByteArray());
    m_FrameConnection = QObject::connect(
        m_Movie, &QMovie::frameChanged, m_Movie, [this](int) { update(); }, Qt::DirectConnection);
    if (m_bPlay)
        m_Movie->start();
}

bool ZMGraphicsMovieItem::Play(bool play)
{
    if (play == m_bPlay)
        return m_bPlay;
    m_bPlay = play;
    if (m_Movie) {
        if (play)
            m_Movie->start();
        else
            m_Movie->stop();
    }
    return m_bPlay;
}

void ZMGraphicsMovieItem::setSize(const QSizeF& size)
{
    if (size.width() != m_Size.width() || size.height() != m_Size.height()) {
        prepareGeometryChange();
        m_Size = size;
    }
}

QRectF ZMGraphicsMovieItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_Size);
}

void ZMGraphicsMovieItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_Movie)
        return;
    const QRectF target = boundingRect();
    const QPixmap frame = m_Movie->currentPixmap();
    if (frame.isNull())
        return;
    painter->save();
    painter->setTransform(mirrorAbout(target, m_bFlipVertically, m_bFlipHorizontally), true);
    painter->drawPixmap(target, frame, QRectF(m_Movie->frameRect()));
    painter->restore();
}

double ZMVideoPlayback::Paint(QPainter* painter, const ZMResourcesVideoSettings& s,
                              const ZMItemPaintFrame& f, const std::function<void()>& schedule)
{
    const double opacity = zm_item_paint::Opacity(s.Transparency(), s.Visibility());
    const QRectF r = f.rect.normalized();
    const bool gif = s.IsGif();
    if (!m_pVideo && !m_pMovie) {
        schedule();
    } else if (gif && m_pMovie) {
        m_pMovie->setPos(r.topLeft());
        m_pMovie->setSize(r.size());
        m_pMovie->setFlipHorizontally(topBottomOf(f));
        m_pMovie->setFlipVertically(leftRightOf(f));
        m_pMovie->setOpacity(opacity);
        m_pMovie->setVisible(s.GetPlay());
        m_pMovie->Play(s.GetPlay());
        if (s.GetPlay())
            return opacity;
    } else if (!gif && m_pVideo) {
        m_pVideo->setPos(r.topLeft());
        if (m_pVideo->size() != r.size())
            m_pVideo->setSize(r.size());
        if (m_pVideo->opacity() != opacity)
            m_pVideo->setOpacity(opacity);
        m_pVideo->SetVolume(s.GetVolume());
        m_pVideo->setVisible(s.GetPlay());
        m_pVideo->Play(s.GetPlay());
        if (s.GetPlay())
            return opacity;
    } else {
        // The clip changed its kind after the child was made: the child stays, nothing is drawn.
        return opacity;
    }
    return zm_resources_paint::PaintVideoFrame(painter, s, f);
}

void ZMVideoPlayback::Create(const ZMResourcesVideoSettings& s, QGraphicsItem* owner,
                             const ZMItemPaintFrame& f)
{
    if (m_pVideo || m_pMovie)
        return;
    const QRectF r = f.rect.normalized();
    const QSizeF size(std::trunc(r.width()), std::trunc(r.height()));
    const double opacity = zm_item_paint::Opacity(s.Transparency(), s.Visibility());
    if (s.IsGif()) {
        m_pMovie = new ZMGraphicsMovieItem(s.GetImage(), s.GetFileName(), owner);
        m_pMovie->setOpacity(opacity);
        m_pMovie->hide();
        m_pMovie->setPos(r.topLeft());
        m_pMovie->setSize(size);
        m_pMovie->setFlipHorizontally(topBottomOf(f));
        m_pMovie->setFlipVertically(leftRightOf(f));
        m_pMovie->Init();
    } else {
        m_pVideo = new ZMVideoGraphicsSlaveItem(s.GetImage(), s.GetFileName(), owner);
        m_pVideo->setOpacity(opacity);
        m_pVideo->hide();
        m_pVideo->setAspectRatioMode(Qt::IgnoreAspectRatio);
        m_pVideo->setPos(r.topLeft());
        m_pVideo->setSize(size);
        m_pVideo->setFlipHorizontally(topBottomOf(f));
        m_pVideo->setFlipVertically(leftRightOf(f));
        m_pVideo->Init();
    }
}

void ZMVideoPlayback::Halt()
{
    if (m_pMovie)
        m_pMovie->Play(false);
    if (m_pVideo)
        m_pVideo->Play(false);
}
