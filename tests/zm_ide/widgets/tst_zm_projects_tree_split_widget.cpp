// The project tree panel opens as many views as the project's stored count asks for, two when the
// count is missing or below one, and no more than fit on a screen when a damaged settings file
// holds a count of thousands of millions; the stored heights come back only for that many views.
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include <QSettings>
#include <QSplitter>
#include <QtTest>

namespace {

// The panel's numbers are stored as the four bytes of a 32-bit integer.
QByteArray number(qint32 value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

class ProjectsTreeSplitWidgetTest : public QObject
{
    Q_OBJECT

private:
    QString group() const { return m_sProject + QStringLiteral("/ProjectNavigator"); }

    // The panel's settings group of the project holds entries before the project is attached.
    void store(const QList<QPair<QString, QByteArray>>& entries)
    {
        const zm_ide::Settings* settings = zm_ide::Settings::instance();
        QSettings store(settings->GetProgramOrganization(), settings->GetProgramApplication());
        store.remove(group());
        store.beginGroup(group());
        for (const auto& entry : entries)
            store.setValue(entry.first, entry.second);
        store.endGroup();
        store.sync();
    }

    zm_ide_test::SettingsStore m_Store;
    QTemporaryDir m_Dir;
    QString m_sProject;
    ZMCore* m_pCore = nullptr;

private slots:
    void init()
    {
        m_sProject = zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station");
        zm_ide::Settings::instance()->SetLastProjectFileName(m_sProject);
        m_pCore = new ZMCore;
        QVERIFY2(m_pCore->ZMOpen(m_sProject, false, nullptr), qPrintable(m_pCore->GetLastSError()));
    }

    void cleanup()
    {
        delete m_pCore;
        ZMCoreIDContainer::releaseInstance();
        ZMProjectsTreeWidgetContainer::releaseInstance();
    }

    void theStoredCountGivesTheViews_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<int>("views");
        QTest::newRow("none stored") << QByteArray() << 2;
        QTest::newRow("zero") << number(0) << 2;
        QTest::newRow("negative") << number(-1) << 2;
        QTest::newRow("one") << number(1) << 1;
        QTest::newRow("three") << number(3) << 3;
        // Looping over it, one view at a time, runs into the test's time-out.
        QTest::newRow("damaged") << number(2000000000) << 16;
    }
    void theStoredCountGivesTheViews()
    {
        QFETCH(QByteArray, count);
        QFETCH(int, views);
        if (count.isEmpty())
            store({});
        else
            store({{QStringLiteral("Count"), count}});
        ZMProjectsTreeSplitWidget panel;
        panel.resize(400, 4000);
        panel.SetCore(m_pCore);
        QCOMPARE(panel.TreeWidgets().size(), views);
        panel.SetCore(nullptr);
    }

    void theHeightsComeBackOnlyForTheViewsTheyWereStoredFor()
    {
        store({{QStringLiteral("Count"), number(3)}});
        QList<int> stored;
        {
            ZMProjectsTreeSplitWidget panel;
            panel.resize(400, 900);
            panel.show();
            QVERIFY(QTest::qWaitForWindowExposed(&panel));
            panel.SetCore(m_pCore);
            panel.Splitter()->setSizes({100, 300, 400});
            stored = panel.Splitter()->sizes();
            panel.SetCore(nullptr);
        }
        ZMProjectsTreeSplitWidget again;
        again.resize(400, 900);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        again.SetCore(m_pCore);
        QCOMPARE(again.Splitter()->sizes(), stored);
        again.SetCore(nullptr);

        // Three heights stored, two views asked for: the splitter keeps its own.
        const zm_ide::Settings* settings = zm_ide::Settings::instance();
        {
            QSettings s(settings->GetProgramOrganization(), settings->GetProgramApplication());
            s.setValue(group() + QStringLiteral("/Count"), number(2));
            s.sync();
        }
        ZMProjectsTreeSplitWidget two;
        two.resize(400, 900);
        two.show();
        QVERIFY(QTest::qWaitForWindowExposed(&two));
        two.SetCore(m_pCore);
        QCOMPARE(two.TreeWidgets().size(), 2);
        QVERIFY(two.Splitter()->sizes() != stored.mid(0, 2));
        two.SetCore(nullptr);
    }
};

QTEST_MAIN(ProjectsTreeSplitWidgetTest)
#include "tst_zm_projects_tree_split_widget.moc"
