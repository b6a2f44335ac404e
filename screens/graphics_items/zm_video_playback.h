#pragma once

// The playing of a video clip element's clip, shared by the editor's and the runtime's video
// items. The clip lives in the project as bytes; the players read files, so the child that plays
// it first writes the bytes to a file of the clip's name in the temporary folder (replacing a file
// of that name; only the name's last part is used, so a stored name cannot reach another folder).
// A clip that starts with a GIF signature plays as an animation (ZMGraphicsMovieItem, through
// QMovie); any other through Qt Multimedia (ZMVideoGraphicsSlaveItem, a QMediaPlayer looping a
// playlist of the file into a QGraphicsVideoItem). Both children stack behind the video item, which
// places, sizes, fades and shows them from its paint and draws its preview frame over them while
// the clip does not play.
//
// Ownership: the children are child graphics items of the video item and die with it;
// ZMVideoPlayback is a member of the item. Thread: GUI thread only. Errors: a file that cannot be
// replaced or written is reported on standard output ("Error at remove: ", "Error at file open: ")
// and the child then shows nothing; a clip the player cannot decode shows nothing, without a
// message.

#include "screens/graphics_items/zm_item_paint_frame.h"

#include <QByteArray>
#include <QGraphicsItem>
#include <QGraphicsVideoItem>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QSharedPointer>
#include <QString>

#include <functional>

class QMediaPlaylist;
class QMovie;
class QPainter;
class ZMResourcesVideoSettings;

// The path the clip of fileName is written to: the first temporary location (the home folder
// when there is none), with "/" separators, followed by the name's last part.
QString ZMVideoClipPath(const QString& fileName);

class ZMVideoGraphicsSlaveItem : public QGraphicsVideoItem
{
public:
    ZMVideoGraphicsSlaveItem(const QByteArray& data, const QString& fileName,
                             QGraphicsItem* parent);
    ~ZMVideoGraphicsSlaveItem() override;

    // Writes the clip's file and puts it into the looping playlist.
    void Init();
    // Playing on gives the player the playlist 100 ms later and plays once it is loaded; off
    // pauses and rewinds. Returns the play state.
    bool Play(bool play);
    void SetVolume(int volume);
    QMediaPlayer* Player() const { return m_pPlayer; }
    bool flipVertically() const { return m_bFlipVertically; }
    void setFlipVertically(bool flip) { m_bFlipVertically = flip; }
    bool flipHorizontally() const { return m_bFlipHorizontally; }
    void setFlipHorizontally(bool flip) { m_bFlipHorizontally = flip; }

private:
    void onMediaStatusChanged(QMediaPlayer::MediaStatus status);

    QByteArray m_Data;
    QString m_FileName;
    QMediaPlayer* m_pPlayer;
    bool m_bPlay = false;
    int m_iVolume = 50;
    QSharedPointer<QMediaPlaylist> m_Playlist;
    bool m_bFlipVertically = false;
    bool m_bFlipHorizontally = false;
};

class ZMGraphicsMovieItem : public QObject, public QGraphicsItem
{
public:
    ZMGraphicsMovieItem(const QByteArray& data, const QString& fileName, QGraphicsItem* parent);
    ~ZMGraphicsMovieItem() override;

    // Writes the GIF's file and opens a stopped movie on it, each new frame repainting the item.
    void Init();
    bool Play(bool play);
    QSizeF size() const { return m_Size; }
    void setSize(const QSizeF& size);
    QMovie* Movie() const { return m_Movie; }
    bool flipVertically() const { return m_bFlipVertically; }
    void setFlipVertically(bool flip) { m_bFlipVertically = flip; }
    bool flipHorizontally() const { return m_bFlipHorizontally; }
    void setFlipHorizontally(bool flip) { m_bFlipHorizontally = flip; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QSizeF m_Size{100, 100};
    QByteArray m_Data;
    QString m_FileName;
    QMovie* m_Movie = nullptr;
    QMetaObject::Connection m_FrameConnection;
    bool m_bPlay = false;
    bool m_bFlipVertically = false;
    bool m_bFlipHorizontally = false;
};

// The video item's part in playing: its one child, made 100 ms after the first paint that finds
// the element, and driven by every later paint.
class ZMVideoPlayback
{
public:
    // The paint of a video item with its element; schedule is called while there is no child yet
    // and must have Create called with the element's settings 100 ms later. Returns the opacity.
    double Paint(QPainter* painter, const ZMResourcesVideoSettings& s, const ZMItemPaintFrame& f,
                 const std::function<void()>& schedule);
    // Makes the child for the clip's kind, hidden and stopped; nothing when it exists.
    void Create(const ZMResourcesVideoSettings& s, QGraphicsItem* owner, const ZMItemPaintFrame& f);
    // Stops a GIF and pauses a clip back at its start; the child stays as shown until the next
    // paint.
    void Halt();

    ZMVideoGraphicsSlaveItem* Video() const { return m_pVideo; }
    ZMGraphicsMovieItem* Movie() const { return m_pMovie; }

private:
    ZMVideoGraphicsSlaveItem* m_pVideo = nullptr;
    ZMGraphicsMovieItem* m_pMovie = nullptr;
};
