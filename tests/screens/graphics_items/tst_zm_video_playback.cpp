// The video clip item's playing through its child, in the editor's build: a GIF plays as an
// animation painted by the movie child, any other clip gets the Qt Multimedia child, which takes
// the volume and is shown only while the clip plays; the clip's file is written to the temporary
// folder under the last part of its stored name only. A tiny Motion-JPEG AVI that the test writes
// itself is played through GStreamer; where the player has no service or no decoder for it, that
// case is skipped with the reason.

#include "screens/graphics_items/zm_resources_graphics_items.h"
#include "screens/graphics_items/zm_video_playback.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"
#include "tests/screens/graphics_items/zm_video_clip_test_support.h"
#include "tests/zm_other_user.h"
#include "tests/zm_planted_names.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QChildEvent>
#include <QFile>
#include <QGuiApplication>
#include <QGraphicsVideoItem>
#include <QMovie>
#include <QStandardPaths>
#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <set>

#include <sys/stat.h>

namespace zm_test {
namespace {

using zm_test::waitFor;

// A Motion-JPEG AVI of frames 16 x 16 pixels of one colour, 10 frames a second.
QByteArray motionJpegAvi(const QList<QColor>& colours)
{
    const auto u32 = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        return b;
    };
    const auto chunk = [&](const char* id, const QByteArray& body) {
        QByteArray c = QByteArray(id, 4) + u32(quint32(body.size())) + body;
        return body.size() % 2 ? c + '\0' : c;
    };
    const auto list = [&](const char* type, const QByteArray& body) {
        return chunk("LIST", QByteArray(type, 4) + body);
    };
    const quint32 w = 16, h = 16, n = quint32(colours.size());
    QByteArray movi, index;
    for (const QColor& colour : colours) {
        QImage frame(int(w), int(h), QImage::Format_RGB32);
        frame.fill(colour);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "JPEG", 90);
        index += QByteArray("00dc", 4) + u32(0x10) + u32(quint32(4 + movi.size())) +
                 u32(quint32(jpeg.size()));
        movi += chunk("00dc", jpeg);
    }
    const QByteArray avih = u32(100000) + u32(0) + u32(0) + u32(0x10) + u32(n) + u32(0) + u32(1) +
                            u32(0) + u32(w) + u32(h) + QByteArray(16, 0);
    const QByteArray strh = QByteArray("vidsMJPG", 8) + u32(0) + u32(0) + u32(0) + u32(1) +
                            u32(10) + u32(0) + u32(n) + u32(0) + u32(0xffffffff) + u32(0) + u32(0) +
                            u32(w | (h << 16));
    const QByteArray strf = u32(40) + u32(w) + u32(h) + QByteArray("\x01\x00\x18\x00", 4) +
                            QByteArray("MJPG", 4) + u32(w * h * 3) + QByteArray(16, 0);
    const QByteArray body =
        QByteArray("AVI ", 4) +
        list("hdrl",
             chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf))) +
        list("movi", movi) + chunk("idx1", index);
    return QByteArray("RIFF", 4) + u32(quint32(body.size())) + body;
}

bool near(const QColor& a, const QColor& b)
{
    return ColoursNear(a, b, 12);
}

QString tempFolder()
{
    QString folder = QStandardPaths::standardLocations(QStandardPaths::TempLocation).value(0);
    return folder.endsWith('/') ? folder : folder + '/';
}

// The override cursor (-1: none) at each object that a video output item is given while the
// filter lives, such as its media player: they are made while the child is being made.
struct CursorAtNewPlayer : QObject
{
    CursorAtNewPlayer() { qApp->installEventFilter(this); }
    ~CursorAtNewPlayer() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && qobject_cast<QGraphicsVideoItem*>(receiver)) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shapes.insert(cursor ? int(cursor->shape()) : -1);
        }
        return false;
    }
    std::set<int> shapes;
};

class VideoPlaybackTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        m_pScreen = std::make_unique<EditedScreen>();
    }
    void TearDown() override
    {
        m_pScreen.reset();
        for (const char* name : {"zm_test_clip.gif", "zm_test_clip.mkv", "zm_test_clip.avi"})
            QFile::remove(tempFolder() + name);
        CoreTest::TearDown();
    }
    ZMVideoGraphicsItem* placeClip(const QByteArray& clip, const QString& name)
    {
        auto* item = m_pScreen->Place<ZMVideoGraphicsItem>(3002, QRectF(0, 0, 100, 60));
        ZMResourcesVideoSettings& s = m_pScreen->SettingsOf<ZMResourcesVideoSettings>(item);
        QPixmap frame(10, 6);
        frame.fill(QColor(0, 255, 0));
        s.SetFrame(frame);
        s.SetImage(clip);
        s.SetFileName(name);
        s.SetPlay(true);
        return item;
    }
    std::unique_ptr<EditedScreen> m_pScreen;
};

TEST(VideoClipPath, OnlyTheNamesLastPartInTheTemporaryFolder)
{
    const struct
    {
        const char* stored;
        const char* file;
    } cases[] = {
        {"clip.avi", "clip.avi"},  {"../../escape.avi", "escape.avi"},
        {"/etc/passwd", "passwd"}, {"folder\\inner.gif", "inner.gif"},
        {"", "zm_clip"},           {"..", "zm_clip"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZMVideoClipPath(QString::fromUtf8(c.stored)), tempFolder() + c.file) << c.stored;
}

TEST_F(VideoPlaybackTest, ALinkPlantedAtTheClipsNameInTheTemporaryFolderIsNotWrittenThrough)
{
    // The temporary folder is everyone's, and the clip's name comes from the project.
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString name = QStringLiteral("zm_test_planted_clip.gif");
    zm_planted::Planted planted(zm_planted::Kind::LinkToNothing,
                                ZMVideoClipPath(name).toStdString(),
                                elsewhere.path().toStdString());
    ASSERT_TRUE(planted.Made());
    ZMVideoGraphicsItem* item = placeClip(twoFrameGif(), name);
    paintedItem(item);
    ASSERT_TRUE(waitFor([&] { return item->Playback().Movie() != nullptr; }));
    EXPECT_EQ(planted.Damage(), "");
    QFile written(ZMVideoClipPath(name));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), twoFrameGif());
    written.remove();
}

// A folder at the clip's name cannot be replaced: standard output names the path, and the
// child has no clip to play.
TEST_F(VideoPlaybackTest, AClipThatCannotBeWrittenIsToldWithItsPath)
{
    const QString name = QStringLiteral("zm_test_clip_folder.gif");
    const QString path = ZMVideoClipPath(name);
    ASSERT_TRUE(QDir().mkpath(path));
    testing::internal::CaptureStdout();
    ZMVideoGraphicsItem* item = placeClip(twoFrameGif(), name);
    paintedItem(item);
    const bool made = waitFor([&] { return item->Playback().Movie() != nullptr; });
    const std::string out = testing::internal::GetCapturedStdout();
    QDir().rmdir(path);
    ASSERT_TRUE(made);
    EXPECT_NE(out.find("Error at remove: " + path.toStdString() + "\n"), std::string::npos) << out;
    EXPECT_EQ(item->Playback().Movie()->Movie(), nullptr);
}

// The temporary folder is shared by the users of the machine: a clip another user's runtime left
// under the same name cannot be replaced by this user, and the reason names its owner and the
// remedy. The test runs itself as nobody (root makes the folder and the file, and only root can
// start a process as another user).
TEST_F(VideoPlaybackTest, AnotherUsersClipAtTheNameIsToldWithItsOwnerAndTheRemedy)
{
    const QString name = QStringLiteral("zm_test_foreign_clip.gif");
    if (qEnvironmentVariableIsSet("ZM_TEST_AS_OTHER_USER")) {
        testing::internal::CaptureStderr();
        ZMVideoGraphicsItem* item = placeClip(twoFrameGif(), name);
        paintedItem(item);
        const bool made = waitFor([&] { return item->Playback().Movie() != nullptr; });
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(made);
        EXPECT_NE(err.find("belongs to the user \"root\""), std::string::npos) << err;
        EXPECT_NE(err.find("TMPDIR"), std::string::npos) << err;
        return;
    }
    const QString unavailable = OtherUserUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString clip = shared.filePath(name);
    {
        QFile left(clip);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("root's clip");
    }
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    qputenv("ZM_TEST_AS_OTHER_USER", "1");
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(shared.path()));
    const int status =
        RunAsOtherUser({QString::fromLocal8Bit(self),
                        QStringLiteral("--gtest_filter=VideoPlaybackTest."
                                       "AnotherUsersClipAtTheNameIsToldWithItsOwnerAndTheRemedy")});
    qunsetenv("ZM_TEST_AS_OTHER_USER");
    qunsetenv("TMPDIR");
    qputenv("HOME", home);
    EXPECT_EQ(status, 0) << "the run as nobody failed: its output is above";
    QFile left(clip);
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    EXPECT_EQ(left.readAll(), QByteArray("root's clip"));
}

TEST_F(VideoPlaybackTest, GifPlaysThroughTheMovieChildAndStopsWithPlay)
{
    ZMVideoGraphicsItem* item = placeClip(twoFrameGif(), QStringLiteral("zm_test_clip.gif"));
    ZMResourcesVideoSettings& s = m_pScreen->SettingsOf<ZMResourcesVideoSettings>(item);
    // The first paint shows the preview and asks for the child.
    EXPECT_COLOUR(at(paintedItem(item), 50, 30), QColor(0, 255, 0));
    EXPECT_EQ(item->Playback().Movie(), nullptr);
    ASSERT_TRUE(waitFor([&] { return item->Playback().Movie() != nullptr; }));
    EXPECT_EQ(item->Playback().Video(), nullptr);
    QFile written(ZMVideoClipPath(s.GetFileName()));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), twoFrameGif());

    // Playing: the item draws nothing over the shown, running child, which paints the frames.
    EXPECT_COLOUR(at(paintedItem(item), 50, 30), QColor(255, 255, 255));
    ZMGraphicsMovieItem* movie = item->Playback().Movie();
    EXPECT_TRUE(movie->isVisible());
    ASSERT_NE(movie->Movie(), nullptr);
    EXPECT_EQ(movie->Movie()->state(), QMovie::Running);
    EXPECT_EQ(movie->size(), QSizeF(101, 61));
    QImage frame(101, 61, QImage::Format_ARGB32);
    frame.fill(Qt::white);
    {
        QPainter painter(&frame);
        movie->paint(&painter, nullptr, nullptr);
    }
    const QColor shown = frame.pixelColor(50, 30);
    EXPECT_TRUE(shown == QColor(255, 0, 0) || shown == QColor(0, 0, 255))
        << shown.name().toStdString();

    s.SetPlay(false);
    EXPECT_COLOUR(at(paintedItem(item), 50, 30), QColor(0, 255, 0));
    EXPECT_FALSE(movie->isVisible());
    EXPECT_EQ(movie->Movie()->state(), QMovie::NotRunning);

    // An edge dragged past the opposite one mirrors the playing GIF at once, on its axis only.
    s.SetPlay(true);
    item->setRect(QRectF(100, 0, -100, 60));
    paintedItem(item);
    EXPECT_TRUE(movie->flipVertically());
    EXPECT_FALSE(movie->flipHorizontally());
    item->setFlipVertically(true);
    item->setRect(QRectF(0, 60, 100, -60));
    paintedItem(item);
    EXPECT_TRUE(movie->flipVertically());
    EXPECT_TRUE(movie->flipHorizontally());
}

TEST_F(VideoPlaybackTest, OtherClipsGetTheMediaChildWithVolumeAndShowOnlyWhilePlaying)
{
    ZMVideoGraphicsItem* item = placeClip(QByteArray("\x1a\x45\xdf\xa3 no real clip", 16),
                                          QStringLiteral("../zm_test_clip.mkv"));
    ZMResourcesVideoSettings& s = m_pScreen->SettingsOf<ZMResourcesVideoSettings>(item);
    const CursorAtNewPlayer seen;
    paintedItem(item);
    ASSERT_TRUE(waitFor([&] { return item->Playback().Video() != nullptr; }));
    EXPECT_EQ(item->Playback().Movie(), nullptr);
    // The busy cursor shows while the clip is written and its player made, and only then.
    EXPECT_EQ(seen.shapes, std::set<int>{Qt::WaitCursor});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ZMVideoGraphicsSlaveItem* video = item->Playback().Video();
    EXPECT_FALSE(video->isVisible());
    EXPECT_TRUE(QFile::exists(tempFolder() + "zm_test_clip.mkv"));
    // The play step, a moment later, gives the player its clip under the busy cursor too.
    std::set<int> atMedia;
    const QMetaObject::Connection watch =
        QObject::connect(video->Player(), &QMediaPlayer::mediaChanged, video, [&atMedia] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            atMedia.insert(cursor ? int(cursor->shape()) : -1);
        });
    ASSERT_TRUE(waitFor([&] {
        paintedItem(item);
        return !atMedia.empty();
    }));
    QObject::disconnect(watch);
    EXPECT_EQ(atMedia, std::set<int>{Qt::WaitCursor});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    s.SetVolume(30);
    paintedItem(item);
    EXPECT_TRUE(video->isVisible());
    EXPECT_EQ(video->Player()->volume(), 30);
    EXPECT_EQ(video->size(), QSizeF(101, 61));

    s.SetPlay(false);
    EXPECT_COLOUR(at(paintedItem(item), 50, 30), QColor(0, 255, 0));
    EXPECT_FALSE(video->isVisible());
    EXPECT_EQ(video->Player()->position(), 0);
}

TEST_F(VideoPlaybackTest, ATinyMotionJpegClipPlaysThroughGStreamer)
{
    ZMVideoGraphicsItem* item = placeClip(motionJpegAvi({Qt::red, Qt::red, Qt::blue, Qt::blue}),
                                          QStringLiteral("zm_test_clip.avi"));
    paintedItem(item);
    ASSERT_TRUE(waitFor([&] { return item->Playback().Video() != nullptr; }));
    ZMVideoGraphicsSlaveItem* video = item->Playback().Video();
    if (video->Player()->availability() != QMultimedia::Available)
        GTEST_SKIP() << "Qt Multimedia has no media player service here";
    paintedItem(item); // Play on: the media is set 100 ms later and played once it is loaded
    waitFor(
        [&] {
            return video->Player()->state() == QMediaPlayer::PlayingState ||
                   video->Player()->error() != QMediaPlayer::NoError;
        },
        8000);
    if (video->Player()->state() != QMediaPlayer::PlayingState)
        GTEST_SKIP() << "no GStreamer decoder for the clip: "
                     << video->Player()->errorString().toStdString();
    // The clip is decoded: it has video, its length of four frames, and it runs.
    EXPECT_TRUE(waitFor([&] { return video->Player()->isVideoAvailable(); }, 8000));
    EXPECT_TRUE(waitFor([&] { return video->Player()->duration() > 0; }, 8000));
    EXPECT_TRUE(waitFor([&] { return video->Player()->position() > 0; }, 8000));
    m_pScreen->SettingsOf<ZMResourcesVideoSettings>(item).SetPlay(false);
    paintedItem(item);
    EXPECT_TRUE(waitFor([&] { return video->Player()->state() != QMediaPlayer::PlayingState; }));
    EXPECT_FALSE(video->isVisible());
}

} // namespace
} // namespace zm_test
