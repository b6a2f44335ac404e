// The picture of an image-from-file element read from its file: a good picture is read once and
// kept; a missing path, a device, a directory, a file that is no picture and a picture whose
// header announces a huge size give the missing-picture state (the null image) at once and are
// logged once, however often the item paints.

#include "screens/graphics_items/zm_resources_from_file_image.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <chrono>

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_resources_from_file_image";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

int g_Warnings = 0;

void countWarnings(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtWarningMsg)
        ++g_Warnings;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header announces width x height pixels, with no picture data after it.
QByteArray announcedPng(quint32 width, quint32 height)
{
    QByteArray header("IHDR");
    char numbers[8];
    qToBigEndian(width, numbers);
    qToBigEndian(height, numbers + 4);
    header.append(numbers, 8);
    header.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D");
    png.append(header);
    char crc[4];
    qToBigEndian(crc32(header), crc);
    png.append(crc, 4);
    return png;
}

class ImageFileSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(m_Dir.isValid());
        g_Warnings = 0;
        m_pPrevious = qInstallMessageHandler(countWarnings);
    }
    void TearDown() override { qInstallMessageHandler(m_pPrevious); }

    QString write(const char* name, const QByteArray& bytes)
    {
        QFile file(m_Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir m_Dir;
    QtMessageHandler m_pPrevious = nullptr;
};

// A picture read is kept while its name stays: the file is not looked at again, so a paint does
// no file access, and a file replaced or removed under that name leaves the picture as read. A
// new name reads its file, and coming back to the first name reads that one again.
TEST_F(ImageFileSourceTest, AGoodPictureIsReadOnceAndKeptWhileItsNameStays)
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(QColor(200, 10, 20));
    const QString path = m_Dir.filePath("good.png");
    ASSERT_TRUE(image.save(path));
    ZMImageFileSource source;
    EXPECT_EQ(source.Picture(path).size(), QSize(6, 4));
    EXPECT_EQ(source.Picture(path).pixelColor(2, 2), QColor(200, 10, 20));

    QImage replaced(9, 9, QImage::Format_ARGB32);
    replaced.fill(QColor(10, 200, 20));
    ASSERT_TRUE(replaced.save(path));
    EXPECT_EQ(source.Picture(path).size(), QSize(6, 4));
    ASSERT_TRUE(QFile::rename(path, m_Dir.filePath("aside.png")));
    EXPECT_EQ(source.Picture(path).size(), QSize(6, 4));

    EXPECT_EQ(source.Picture(m_Dir.filePath("aside.png")).size(), QSize(9, 9));
    ASSERT_TRUE(QFile::rename(m_Dir.filePath("aside.png"), path));
    EXPECT_EQ(source.Picture(path).size(), QSize(9, 9));
    EXPECT_TRUE(source.Picture(QString()).isNull());
    EXPECT_EQ(g_Warnings, 0);
    EXPECT_EQ(ZMImageFileSource::Resolved("./pics/a.png"),
              QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("./pics/a.png"));
    EXPECT_EQ(ZMImageFileSource::Resolved("/abs/a.png"), "/abs/a.png");
}

TEST_F(ImageFileSourceTest, BadPathsShowTheMissingPictureAndAreLoggedOnce)
{
    const QString cases[] = {
        m_Dir.filePath("missing.png"),
        m_Dir.path(),
        QStringLiteral("/dev/zero"),
        write("text.png", "no picture at all"),
        write("huge.png", announcedPng(20000, 20000)),
        write("truncated.png", announcedPng(10, 10)),
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        ZMImageFileSource source;
        g_Warnings = 0;
        const auto started = std::chrono::steady_clock::now();
        for (int paint = 0; paint < 3; ++paint)
            EXPECT_TRUE(source.Picture(path).isNull());
        RecordProperty("three_paints_ms_" + QFileInfo(path).fileName().toStdString(),
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - started)
                                            .count()));
        EXPECT_EQ(g_Warnings, 1);
    }
}

} // namespace
