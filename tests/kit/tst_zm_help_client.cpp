// The help client's refusals: no documentation folder, and a viewer program that cannot be
// started, shown in a box or handed to the program's reporter; the viewer gets the collection
// through an argument list.

#include "kit/zm_help_client.h"

#include "kit/zm_wait_cursor.h"
#include "tests/kit/zm_kit_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace {

class ZMHelpClientTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMHelpClient> m_helpClient;
    void SetUp() override
    {
        zm_kit_test::application();
        ASSERT_TRUE(m_program.isValid());
        m_config = ZMHelpClient::Config::Runtime();
        m_config.programDir = m_program.path();
        // A name with blanks and a quote, which a shell would have split.
        m_config.viewerPath = m_program.path() + QStringLiteral("/no such 'assistant'");
        ZMHelpClient::Configure(m_config);
    }

    void TearDown() override { ZMHelpClient::Configure(ZMHelpClient::Config()); }

    // Runs startHelpClient and returns the title and text of the box it shows.
    QPair<QString, QString> startAndCatchBox(bool* started)
    {
        QPair<QString, QString> box;
        zm_kit_test::answerNextMessageBox([&box](QMessageBox& shown) {
            box = {shown.windowTitle(), shown.text()};
        });
        *started = ZMHelpClient::instance(nullptr)->startHelpClient();
        return box;
    }

    QTemporaryDir m_program;
    ZMHelpClient::Config m_config;
};

TEST_F(ZMHelpClientTest, MissingDocumentationFolderIsReported)
{
    bool started = true;
    const auto box = startAndCatchBox(&started);
    EXPECT_FALSE(started);
    EXPECT_EQ(box.first, QStringLiteral("Error"));
    EXPECT_EQ(box.second, QStringLiteral("The documentation directory cannot be found."));
    EXPECT_EQ(WaitCursor::Count, 0);
}

TEST_F(ZMHelpClientTest, ViewerThatCannotStartIsNamedWithTheError)
{
    ASSERT_TRUE(QDir(m_program.path()).mkdir(QStringLiteral("Help_im")));
    ZMHelpClient* client = ZMHelpClient::instance(nullptr);
    EXPECT_EQ(client->getDocumentationDirectory(), m_program.path() + "/Help_im");
    EXPECT_EQ(client->viewerArguments(),
              QStringList({"-collectionFile", m_program.path() + "/Help_im/zmhelp_im.qhc",
                           "-enableRemoteControl"}));

    bool started = true;
    const auto box = startAndCatchBox(&started);
    EXPECT_FALSE(started);
    EXPECT_EQ(box.first, QStringLiteral("Error"));
    const QString prefix = QStringLiteral("Could not start Qt Assistant from %1: ")
                               .arg(QDir::toNativeSeparators(m_config.viewerPath));
    EXPECT_TRUE(box.second.startsWith(prefix)) << box.second.toStdString();
    EXPECT_TRUE(box.second.endsWith(QLatin1Char('.')));
    EXPECT_GT(box.second.size(), prefix.size() + 1) << "the process's error text is missing";

    // The client stays usable: the next try reports again.
    const auto second = startAndCatchBox(&started);
    EXPECT_FALSE(started);
    EXPECT_EQ(second.second, box.second);
}

TEST_F(ZMHelpClientTest, AReporterTakesTheRefusalInsteadOfTheBox)
{
    QList<QPair<QWidget*, QString>> reported;
    m_config.reportError = [&reported](QWidget* parent, const QString& text) {
        reported.append({parent, text});
    };
    ZMHelpClient::Configure(m_config);
    // A box shown in spite of the reporter would wait for a user: it is closed here and counted.
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->reject();
        }
    });
    closer.start(10);
    QWidget parent;

    EXPECT_FALSE(ZMHelpClient::instance(&parent)->startHelpClient());
    EXPECT_EQ(boxes, 0);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.first().first, &parent);
    EXPECT_EQ(reported.first().second,
              QStringLiteral("The documentation directory cannot be found."));
    EXPECT_EQ(WaitCursor::Count, 0);
}

TEST_F(ZMHelpClientTest, DevelopmentEnvironmentNamesAreTheDefault)
{
    ZMHelpClient::Config config;
    config.programDir = m_program.path();
    ZMHelpClient::Configure(config);
    ASSERT_TRUE(QDir(m_program.path()).mkdir(QStringLiteral("Help")));
    ZMHelpClient* client = ZMHelpClient::instance(nullptr);
    EXPECT_EQ(client->collectionFile(), m_program.path() + "/Help/zmhelp.qhc");
    EXPECT_TRUE(client->viewerProgram().endsWith(QStringLiteral("/assistant")));
}

} // namespace
