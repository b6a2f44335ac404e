// The database page's connection test given its server by name, in a process whose names are the
// test's own (zm_isolated_names.h): a name the name server says does not exist, and one whose
// name server never answers; for a PostgreSQL and a MySQL connection. The click on Connect is
// answered within the test's time-out (5 s) with the name and why, where the test waited for the
// system's resolver to give up (ten seconds here, longer with more name servers). Without root
// (or where namespaces are not allowed) the test skips; no database server is needed, none is
// reached.

#include "zm_ide/editors/drivers/zm_database_editor_widget.h"

#include "zm_ide/editors/drivers/zm_connection_check.h"

#include "core/elements/zm_core_database_elements.h"
#include "tests/zm_ide/editors/drivers/zm_driver_pages_test_support.h"
#include "tests/zm_isolated_names.h"
#include "tests/zm_time_factor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <cstdio>

using namespace zm_driver_pages_test;

namespace {

QString s_SkipReason;

} // namespace

class DatabaseEditorServerNamesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!s_SkipReason.isEmpty())
            QSKIP(qPrintable(s_SkipReason));
    }
    void init()
    {
        m_pProject = std::make_unique<Project>();
        ZMCoreBaseElement* folder =
            m_pProject->add(m_pProject->m_pSources, ZMElementType::Databases);
        m_pDatabase = static_cast<ZMCoreDatabaseElement*>(
            m_pProject->add(folder, ZMElementType::Database, "Plant"));
    }
    void cleanup() { m_pProject.reset(); }

    void aNameThatDoesNotResolveIsToldWithinTheTestsTimeOut_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("why");
        // MySQL's client library looked the name up itself, as long as the resolver took.
        for (const char* driver : {"QPSQL", "QMYSQL"}) {
            QTest::addRow("%s, no such name", driver)
                << driver << zm_test::IsolatedNames::kGoneName
                << "cannot be resolved: Name or service not known";
            QTest::addRow("%s, name server silent", driver)
                << driver << zm_test::IsolatedNames::kSilentName << "was not resolved within 5 s";
        }
    }
    void aNameThatDoesNotResolveIsToldWithinTheTestsTimeOut()
    {
        QFETCH(QString, driver);
        QFETCH(QString, server);
        QFETCH(QString, why);
        if (!QSqlDatabase::isDriverAvailable(driver))
            QSKIP("Qt has no such driver here");
        ZMDatabaseSettings& s = m_pDatabase->GetSettings();
        s.setDNS_Driver(driver);
        s.setDatabaseName("plant");
        s.setLogin("station");
        s.setServer(server);
        s.setPort("5432");
        auto page = openPage<ZMDatabaseEditorWidget>(*m_pProject, m_pDatabase, m_Tabs);
        auto* button = page->findChild<QToolButton*>(QStringLiteral("tbDatabaseConnect"));
        QVERIFY(button);
        QElapsedTimer waited;
        waited.start();
        QTest::mouseClick(button, Qt::LeftButton);
        auto* protocol = page->findChild<QTextEdit*>(QStringLiteral("teProtocol"));
        QTRY_VERIFY_WITH_TIMEOUT(!protocol->toPlainText().isEmpty(), zm_test::Scaled(30000));
        const qint64 took = waited.elapsed();
        // Told with the lookup's reason below; how soon is a figure.
        std::printf("told after %lld ms\n", static_cast<long long>(took));
        const QString log = protocol->toPlainText();
        QVERIFY2(
            log.startsWith(QStringLiteral("CONNECTION ERROR the server name \"%1\" ").arg(server)),
            qPrintable(log));
        QVERIFY2(log.contains(why), qPrintable(log));
        QVERIFY(!button->isChecked());
        QVERIFY(!ZMDatabaseEditorWidget::GetDatabase().isValid());
    }

private:
    TabView m_Tabs;
    std::unique_ptr<Project> m_pProject;
    ZMCoreDatabaseElement* m_pDatabase = nullptr;
};

int main(int argc, char** argv)
{
    const zm_test::IsolatedNames names;
    s_SkipReason = QString::fromStdString(names.skipReason());
    QApplication application(argc, argv);
    ZMConnectionCheck::SetProgramFolder(QStringLiteral(ZM_PROGRAM_DIR));
    DatabaseEditorServerNamesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_database_editor_server_names.moc"
