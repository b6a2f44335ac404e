// The manual as both programs' Help finds it: the help client, configured as each program
// configures it on the build's program directory, finds its documentation folder; the collection
// there registers the program's documentation, whose address prefix leads to the contents page,
// to every chapter it links and to the pictures, and the FBD chapter lists the catalogue's blocks.

#include "kit/zm_help_client.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace {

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
    int chapters = 0;
    const QRegularExpression link(QStringLiteral("href=\"([a-z-]+\\.html)\""));
    for (auto match = link.globalMatch(contents); match.hasNext(); ++chapters) {
        const QString chapter = match.next().captured(1);
        const QString text = QString::fromUtf8(page(engine, chapter));
        EXPECT_TRUE(text.contains(QLatin1String("<h1>"))) << chapter.toStdString();
        const QRegularExpression picture(QStringLiteral("src=\"([^\"]+)\""));
        for (auto shown = picture.globalMatch(text); shown.hasNext();) {
            const QString file = shown.next().captured(1);
            EXPECT_FALSE(page(engine, file).isEmpty()) << file.toStdString();
        }
    }
    EXPECT_EQ(chapters, 5);

    // Written from the block catalogue at build time: a block of the first and of the last tab.
    const QString blocks = QString::fromUtf8(page(engine, QStringLiteral("fbd-blocks.html")));
    EXPECT_TRUE(blocks.contains(QLatin1String("<td>Logic Multiplying</td>")));
    EXPECT_TRUE(blocks.contains(QLatin1String("<h2>Filters</h2>")));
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
