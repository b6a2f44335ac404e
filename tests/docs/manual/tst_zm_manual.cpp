// The manual as both programs' Help finds it: the help client, configured as each program
// configures it on the build's program directory, finds its documentation folder; the collection
// there registers the program's documentation, whose contents page lists every page of it; every
// link of every page leads to a page and place that are there, every picture is there and shows
// something (not a window shot before it was drawn, all of one colour), and the FBD chapter lists
// the catalogue's blocks.

#include "kit/zm_help_client.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHelpEngineCore>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace {

// A screenshot shows windows with text and frames, a window shot before it was drawn one colour
// alone: the emptiest picture of the manual, the start page on its dark ground, has 94.5 % of
// one colour.
constexpr double kMostOfOneColour = 0.99;

// The share of the picture's pixels that have its most frequent colour; 1 for a picture that
// cannot be read.
double largestColourShare(const QImage& image)
{
    if (image.isNull())
        return 1;
    QHash<QRgb, int> counts;
    int largest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            largest = std::max(largest, ++counts[image.pixel(x, y)]);
    }
    return double(largest) / (double(image.width()) * image.height());
}

struct ProgramHelp
{
    const char* program;
    ZMHelpClient::Config config;
    QString nameSpace;
};

class ManualTest : public ::testing::TestWithParam<ProgramHelp>
{
protected:
    ZMSingletonReset<ZMHelpClient> m_helpClient;
    void SetUp() override
    {
        ZMHelpClient::Config config = GetParam().config;
        config.programDir = QStringLiteral(ZM_PROGRAM_DIR);
        ZMHelpClient::Configure(config);
    }
    void TearDown() override { ZMHelpClient::Configure(ZMHelpClient::Config()); }
    static QByteArray page(QHelpEngineCore& engine, const QString& name)
    {
        return engine.fileData(QUrl(GetParam().config.addressPrefix + name));
    }
};

TEST_P(ManualTest, HelpFindsTheCollectionWithEveryChapterAndPicture)
{
    ZMHelpClient* client = ZMHelpClient::instance(nullptr);
    ASSERT_FALSE(client->getDocumentationDirectory().isEmpty())
        << "The documentation directory cannot be found.";
    // The engine may write to its collection: it reads a copy of the folder.
    QTemporaryDir copy;
    const QDir folder(client->getDocumentationDirectory());
    for (const QString& file : folder.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(folder.filePath(file), copy.filePath(file)));
    QHelpEngineCore engine(copy.filePath(QFileInfo(client->collectionFile()).fileName()));
    ASSERT_TRUE(engine.setupData()) << engine.error().toStdString();
    EXPECT_TRUE(engine.registeredDocumentations().contains(GetParam().nameSpace));

    const QString contents = QString::fromUtf8(page(engine, QStringLiteral("index.html")));
    ASSERT_TRUE(contents.contains(QLatin1String("ZM SCADA manual")));
    QSet<QString> chapters;
    const QRegularExpression chapterLink(QStringLiteral("href=\"([a-z-]+\\.html)\""));
    for (auto match = chapterLink.globalMatch(contents); match.hasNext();)
        chapters.insert(match.next().captured(1));

    // Every page of the collection is a chapter of the contents, so none is out of reach.
    QStringList pages;
    for (const QUrl& url : engine.files(GetParam().nameSpace, QString(), QStringLiteral("html")))
        pages << url.fileName();
    ASSERT_TRUE(pages.contains(QStringLiteral("getting-started.html")))
        << pages.join(' ').toStdString();
    for (const QString& file : pages) {
        if (file != QLatin1String("index.html")) {
            EXPECT_TRUE(chapters.contains(file)) << file.toStdString() << " is in no contents line";
        }
    }

    // Every link of every page leads to a page of the collection, and to the place on it that
    // it names; every picture is there.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#:]*)(?:#([^\"]*))?\""));
    const QRegularExpression picture(QStringLiteral("src=\"([^\"]+)\""));
    for (const QString& file : pages) {
        const QString text = QString::fromUtf8(page(engine, file));
        EXPECT_TRUE(text.contains(QLatin1String("<h1>"))) << file.toStdString();
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QString target = found.captured(1).isEmpty() ? file : found.captured(1);
            const QString anchor = found.captured(2);
            if (target == QLatin1String("style.css"))
                continue;
            const QString linked = QString::fromUtf8(page(engine, target));
            EXPECT_FALSE(linked.isEmpty())
                << file.toStdString() << " links " << target.toStdString();
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(linked.contains(QStringLiteral("id=\"%1\"").arg(anchor)))
                    << file.toStdString() << " links " << target.toStdString() << "#"
                    << anchor.toStdString() << ", a place that page does not have";
            }
        }
        for (auto shown = picture.globalMatch(text); shown.hasNext();) {
            const QString image = shown.next().captured(1);
            const QByteArray data = page(engine, image);
            EXPECT_FALSE(data.isEmpty()) << file.toStdString() << " shows " << image.toStdString();
            if (!data.isEmpty()) {
                EXPECT_LT(largestColourShare(QImage::fromData(data)), kMostOfOneColour)
                    << file.toStdString() << " shows " << image.toStdString()
                    << ", which is (nearly) of one colour: a window shot before it was drawn";
            }
        }
    }

    // Written from the block catalogue at build time: a block of the first and of the last tab.
    const QString blocks = QString::fromUtf8(page(engine, QStringLiteral("fbd-blocks.html")));
    EXPECT_TRUE(blocks.contains(QLatin1String("<td>Logic Multiplying</td>")));
    EXPECT_TRUE(blocks.contains(QLatin1String("<h2>Filters</h2>")));
    // It tells how a link is drawn, which a drag alone does not do.
    EXPECT_TRUE(blocks.contains(QLatin1String("then hold <b>Ctrl</b> and drag from its pin")));
}

ZMHelpClient::Config developmentEnvironment()
{
    return ZMHelpClient::Config();
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ManualTest,
                         ::testing::Values(ProgramHelp{"zm_ide", developmentEnvironment(),
                                                       QStringLiteral("zm.brivel.ide.zmhelp")},
                                           ProgramHelp{"zm_rtm", ZMHelpClient::Config::Runtime(),
                                                       QStringLiteral("zm.brivel.rtm.zmhelp")}),
                         [](const ::testing::TestParamInfo<ProgramHelp>& info) {
                             return std::string(info.param.program);
                         });

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
