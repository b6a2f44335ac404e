// A number of a runtime project file past what the station bears, opened by the real runtime
// program as a station starts it (offscreen, "/run"): the pump station example, written as the
// development environment exports it, with one number of its file changed. The runtime opens
// it, tells on standard error which value of which element in which file it bounded and what it
// uses instead, and runs the start screen until it is stopped; a number the station bears loads
// without a word. So does the demo project whose clip's first frame announces 40000 x 40000
// pixels in a PNG of a few hundred kilobytes.

#include "tests/zm_free_port.h"
#include "tests/zm_png_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/demo/zm_demo_project.h"
#include "zm_rtm/demo/zm_example_projects.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

constexpr char kProgram[] = ZM_PROGRAM_DIR "/zm_rtm";
// How long a runtime may take to start or to end on a machine busy with other tests.
const int kWaitMs = zm_test::Scaled(90000);
constexpr char kStarted[] = "The project is started";
// What the runtime says of a stored property name no element of its kind reads.
constexpr char kUnknownName[] = "is no property an element of its kind reads";

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "tst_zm_rtm_stored_numbers_process";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}

struct Case
{
    const char* item; // an element of the start screen
    const char* key;
    const char* stored;
    const char* used; // null: loaded as stored, nothing told
};

// The file's text with the first value of key after the element named item set to value.
bool setValue(QByteArray& xml, const char* item, const char* key, const char* value)
{
    const int element = xml.indexOf(QByteArray("Start screen.") + item + "\">");
    const QByteArray head = QByteArray("<property name=\"") + key + "\" value=\"";
    const int property = element < 0 ? -1 : xml.indexOf(head, element);
    const int end = property < 0 ? -1 : xml.indexOf('"', property + head.size());
    if (end < 0)
        return false;
    xml.replace(property + head.size(), end - property - head.size(), value);
    return true;
}

class RuntimeStoredNumbersBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(QFile::exists(QLatin1String(kProgram)));
        for (const char* sub : {"home/.config", "home/.local/state", "tmp", "run"})
            ASSERT_TRUE(QDir().mkpath(m_Dir.filePath(QLatin1String(sub))));
        ASSERT_TRUE(QFile::setPermissions(m_Dir.filePath(QStringLiteral("run")),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    void TearDown() override
    {
        if (m_pRuntime && m_pRuntime->state() != QProcess::NotRunning) {
            m_pRuntime->kill();
            m_pRuntime->waitForFinished(kWaitMs);
        }
    }

    // The project's document, as the file holds it (Base64 of XML).
    QByteArray document()
    {
        QFile file(m_sProject);
        return file.open(QIODevice::ReadOnly) ? QByteArray::fromBase64(file.readAll())
                                              : QByteArray();
    }
    bool writeDocument(const QByteArray& xml)
    {
        QFile file(m_sProject);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(xml.toBase64()) > 0;
    }

    // Starts the runtime and checks that it started the project, ran it until stopped and
    // ended well; what it printed is then in m_Output.
    void runUntilStopped()
    {
        start();
        EXPECT_TRUE(waitForStart()) << "the runtime did not start the project:\n"
                                    << m_Output.constData();
        EXPECT_EQ(m_pRuntime->state(), QProcess::Running) << m_Output.constData();
        m_pRuntime->terminate();
        EXPECT_TRUE(m_pRuntime->waitForFinished(kWaitMs));
        m_Output += m_pRuntime->readAll();
        EXPECT_EQ(m_pRuntime->exitStatus(), QProcess::NormalExit) << m_Output.constData();
        EXPECT_EQ(m_pRuntime->exitCode(), 0) << m_Output.constData();
    }

    void start()
    {
        m_pRuntime = std::make_unique<QProcess>();
        const QString home = m_Dir.filePath(QStringLiteral("home"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"),
                           home + QStringLiteral("/.local/state"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           m_Dir.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("TMPDIR"), m_Dir.filePath(QStringLiteral("tmp")));
        m_pRuntime->setProcessEnvironment(environment);
        m_pRuntime->setProcessChannelMode(QProcess::MergedChannels);
        m_pRuntime->start(QLatin1String(kProgram),
                          {QStringLiteral("/project"), m_sProject, QStringLiteral("/full_screen"),
                           QStringLiteral("/run"), QStringLiteral("/hide_menu")});
        m_pRuntime->waitForStarted(kWaitMs);
    }

    // Whether the event log beside the project tells the run's start, while the runtime runs.
    bool waitForStart()
    {
        QFile log(m_sProject.left(m_sProject.lastIndexOf(QLatin1Char('.'))) +
                  QStringLiteral(".zmptk"));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWaitMs && m_pRuntime->state() == QProcess::Running) {
            m_Output += m_pRuntime->readAll();
            if (log.open(QIODevice::ReadOnly)) {
                const bool started = QByteArray::fromBase64(log.readAll()).contains(kStarted);
                log.close();
                if (started)
                    return true;
            }
            m_pRuntime->waitForReadyRead(zm_test::Scaled(200));
        }
        return false;
    }

    QTemporaryDir m_Dir;
    QString m_sProject = m_Dir.filePath(QStringLiteral("pump_station.rtm"));
    std::unique_ptr<QProcess> m_pRuntime;
    QByteArray m_Output;
};

class RuntimeStoredNumbers : public RuntimeStoredNumbersBase,
                             public ::testing::WithParamInterface<Case>
{
protected:
    // The pump station with the case's number, its device on a port nobody serves.
    bool writeProject(const Case& c)
    {
        QString error;
        if (!zm_examples::WritePumpStation(m_sProject, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        QByteArray xml = document();
        const QByteArray port = QByteArray::number(zm_test::FreeLoopbackPort());
        xml.replace("value=\"" + QByteArray::number(zm_examples::kSimulatorPort) + "\"",
                    "value=\"" + port + "\"");
        if (!setValue(xml, c.item, c.key, c.stored)) {
            ADD_FAILURE() << "the example has no " << c.key << " of " << c.item;
            return false;
        }
        return writeDocument(xml);
    }
};

TEST_P(RuntimeStoredNumbers, IsBoundedWithWordsNamingItOrLoadsAsStoredAndTheStationRuns)
{
    const Case& c = GetParam();
    ASSERT_TRUE(writeProject(c));
    runUntilStopped();
    const QString output = QString::fromUtf8(m_Output);
    // The example's names are all the runtime's own.
    EXPECT_FALSE(output.contains(kUnknownName)) << m_Output.constData();
    const QString key = QStringLiteral("\"%1\" holds ").arg(QLatin1String(c.key));
    if (!c.used) {
        EXPECT_FALSE(output.contains(key)) << m_Output.constData();
        return;
    }
    for (const QString& named :
         {QStringLiteral("\"%1\" (id ").arg(QLatin1String(c.item)), m_sProject, key,
          QStringLiteral("; %1 is used").arg(QLatin1String(c.used))})
        EXPECT_TRUE(output.contains(named))
            << "standard error does not name " << named.toStdString() << ":\n"
            << m_Output.constData();
}

// The trend and the event log host widgets whose picture is as large as the element: a side of
// 2^31 pixels asked for tens of gigabytes and ended the runtime as the screen was opened, and a
// widget placed at the end of an int overflowed its corners as it was painted, and so did the
// opacity of one stored with a transparency of -2^31.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeStoredNumbers,
    ::testing::Values(Case{"LevelTrend", "height", "2147483647", "8192"},
                      Case{"LevelTrend", "width", "4294967296", "8192"},
                      Case{"EventLog", "height", "9223372036854775808", "8192"},
                      Case{"EventLog", "width", "-2147483648", "-8192"},
                      Case{"LevelTrend", "left", "2147483647", "8192"},
                      Case{"LevelTrend", "height", "8192", nullptr},
                      // A linked number loads as stored, and the look takes it within 0 to 100.
                      Case{"LevelTrend", "transparency", "-2147483648", nullptr},
                      Case{"EventLog", "transparency", "-2147483648", nullptr}),
    [](const ::testing::TestParamInfo<Case>& info) {
        return std::string(info.param.item) + "_" + info.param.key + "_" +
               std::to_string(info.index);
    });

TEST_F(RuntimeStoredNumbersBase, AClipFramePastTheLargestScreensPixelsIsToldAndTheStationRuns)
{
    m_sProject = m_Dir.filePath(QStringLiteral("demo.rtm"));
    QString error;
    ASSERT_TRUE(zm_demo::WriteDemoProject(m_sProject, &error)) << error.toStdString();
    QByteArray xml = document();
    const QByteArray head = "<property name=\"frame\" ";
    const int frame = xml.indexOf(head);
    const int value = frame < 0 ? -1 : xml.indexOf("value=\"", frame) + 7;
    ASSERT_GT(value, 6) << "the demo holds no clip with a frame";
    xml.replace(value, xml.indexOf('"', value) - value, zm_test::BlackPng(40000).toBase64());
    ASSERT_TRUE(writeDocument(xml));
    runUntilStopped();
    EXPECT_TRUE(m_Output.contains("a picture of 40000 x 40000 pixels")) << m_Output.constData();
    EXPECT_FALSE(m_Output.contains(kUnknownName)) << m_Output.constData();
}

struct Renamed
{
    const char* element; // named so in the example
    const char* key;     // one of its stored properties
    const char* damaged; // the name with a byte changed
};

void PrintTo(const Renamed& c, std::ostream* os)
{
    *os << c.element << ": " << c.key << " as " << c.damaged;
}

class RuntimeDamagedNames : public RuntimeStoredNumbersBase,
                            public ::testing::WithParamInterface<Renamed>
{
};

// A byte changed in a stored property name of a screen item, a variable, a driver's settings or
// a tag: the runtime tells on standard error which element (name and id) of which file holds
// which name it does not read and where to get a whole file, and runs the station.
TEST_P(RuntimeDamagedNames, AreToldOnStandardErrorAndTheStationRuns)
{
    const Renamed& c = GetParam();
    QString error;
    ASSERT_TRUE(zm_examples::WritePumpStation(m_sProject, &error)) << error.toStdString();
    QByteArray xml = document();
    const QByteArray port = QByteArray::number(zm_test::FreeLoopbackPort());
    xml.replace("value=\"" + QByteArray::number(zm_examples::kSimulatorPort) + "\"",
                "value=\"" + port + "\"");
    const int element =
        xml.indexOf("<property name=\"elementname\" title=\"" + QByteArray(c.element) + "\"");
    // The record's id, the property before its name.
    const int id = xml.lastIndexOf("<property name=\"id\" ", element);
    const QByteArray head = "<property name=\"" + QByteArray(c.key) + "\"";
    const int property = element < 0 ? -1 : xml.indexOf(head, element);
    ASSERT_GT(property, 0) << "the example has no " << c.key << " of " << c.element;
    ASSERT_GT(id, 0);
    const int idAt = xml.indexOf("value=\"", id) + int(std::strlen("value=\""));
    const QByteArray idText = xml.mid(idAt, xml.indexOf('"', idAt) - idAt);
    xml.replace(property, head.size(), "<property name=\"" + QByteArray(c.damaged) + "\"");
    ASSERT_TRUE(writeDocument(xml));
    runUntilStopped();
    const QString output = QString::fromUtf8(m_Output);
    const QString told = QStringLiteral("The element \"%1\" (id %2) in the file \"%3\": \"%4\" %5")
                             .arg(QLatin1String(c.element), QLatin1String(idText), m_sProject,
                                  QLatin1String(c.damaged), QLatin1String(kUnknownName));
    EXPECT_TRUE(output.contains(told))
        << "standard error does not say " << told.toStdString() << ":\n"
        << m_Output.constData();
    EXPECT_TRUE(output.contains(QStringLiteral(
        "Export the project again in the development environment (F5) and open the new file.")))
        << m_Output.constData();
    EXPECT_EQ(output.count(QLatin1String(kUnknownName)), 1) << m_Output.constData();
}

INSTANTIATE_TEST_SUITE_P(Cases, RuntimeDamagedNames,
                         ::testing::Values(Renamed{"LevelTrend", "transparency", "transparencz"},
                                           Renamed{"Level", "dimension", "dimensiom"},
                                           Renamed{"Pump controller", "ip_address1", "ip_adress1"},
                                           Renamed{"Level register", "address", "adderss"}),
                         [](const ::testing::TestParamInfo<Renamed>& info) {
                             return std::string(info.param.key) + "_" + std::to_string(info.index);
                         });

} // namespace
