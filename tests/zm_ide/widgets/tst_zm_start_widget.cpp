// The start page and its tiles, headless: the recent list with and without an open project and
// its numbering, the example list from the description file, an example copied once and opened
// as the copy (one the user may save, from a read-only installation too), a copy that fails
// being reported; the tiles' texts and clicks and the panel divider's arrow and toggles.

#include "zm_ide/widgets/zm_start_widget.h"

#include "core/base/zm_core.h"
#include "tests/zm_file_size_limit.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/editor_base/zm_screen_delimeter_control_widget.h"
#include "zm_ide/widgets/zm_start_widget_tiles.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList recentTexts(const ZMStartWidget& page)
{
    QStringList texts;
    for (QWidget* widget : page.RecentEntries()) {
        if (auto* tile = qobject_cast<ZMRecentFileWidget*>(widget))
            texts << tile->Labels().number->text() + ":" + tile->File();
        else if (auto* open = qobject_cast<ZMOpenFileWidget*>(widget))
            texts << "open:" + open->File();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text().trimmed();
    }
    return texts;
}

QList<ZMRecentFileWidget*> exampleTiles(const ZMStartWidget& page)
{
    QList<ZMRecentFileWidget*> tiles;
    for (int i = 0; i < page.DemoLayout()->count(); ++i)
        if (auto* tile = qobject_cast<ZMRecentFileWidget*>(page.DemoLayout()->itemAt(i)->widget()))
            tiles << tile;
    return tiles;
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// While one lives the process runs as the unprivileged user "nobody" (when it runs as root; as
// itself otherwise), as an engineer who did not install the program; root again afterwards.
class AsUnprivilegedUser
{
public:
    static constexpr uid_t kNobody = 65534;
    AsUnprivilegedUser()
    {
        m_bRoot = ::geteuid() == 0;
        m_bDropped = !m_bRoot || (::setresgid(kNobody, kNobody, 0) == 0 &&
                                  ::setresuid(kNobody, kNobody, 0) == 0);
    }
    ~AsUnprivilegedUser()
    {
        if (m_bRoot) {
            const bool back = ::setresuid(0, 0, 0) == 0 && ::setresgid(0, 0, 0) == 0;
            Q_UNUSED(back);
        }
    }
    bool Dropped() const { return m_bDropped; }

private:
    bool m_bRoot = false;
    bool m_bDropped = false;
};

} // namespace

class StartWidgetTest : public QObject
{
    Q_OBJECT

private:
    zm_ide_test::SettingsStore m_Store;
    std::unique_ptr<QTemporaryDir> m_pDir;

private slots:
    void initTestCase() { qRegisterMetaType<Zm::bool_t>("Zm::bool_t"); }

    void init()
    {
        m_Store.clear();
        m_pDir = std::make_unique<QTemporaryDir>();
        zm_ide::Settings* settings = zm_ide::Settings::instance();
        settings->SetProgramDirPath(m_pDir->filePath("program"));
        settings->ClearRecentFiles();
        for (const char* file : {"/p/c.prj", "/p/b.prj", "/p/a.prj"})
            settings->AddRecentFile(QLatin1String(file));
    }

    void cleanup()
    {
        m_pDir.reset();
        zm_ide::Settings::releaseInstance();
    }

    void theRecentListNumbersFromOneWithOrWithoutAnOpenProject()
    {
        ZMStartWidget page;
        page.OnUpdateRecentRecords();
        QCOMPARE(recentTexts(page),
                 (QStringList{"Recent projects:", "1:/p/a.prj", "2:/p/b.prj", "3:/p/c.prj"}));

        // With a project open the newest entry is the open project.
        zm_ide::Settings::instance()->SetLastProjectFileName("/p/a.prj");
        ZMCore project;
        page.SetCore(&project);
        page.OnUpdateRecentRecords();
        QCOMPARE(recentTexts(page),
                 (QStringList{"The open project:", "open:/p/a.prj",
                              "Other recent projects:", "1:/p/b.prj", "2:/p/c.prj"}));
        page.SetCore(nullptr);
        zm_ide::Settings::instance()->SetMaxRecentFiles(2);
        page.OnUpdateRecentRecords();
        QCOMPARE(recentTexts(page), (QStringList{"Recent projects:", "1:/p/a.prj", "2:/p/b.prj"}));
    }

    void aClickOnARecentTileThatRenewsTheListLeavesThePageWhole_data()
    {
        // Opening the clicked project renews the list from inside the click, as the main
        // window does once the project is open: the tile clicked is replaced during its own
        // mouse handler. The opening runs the waiting events while it loads, and the list is
        // renewed from one of them: the tile's deferred deletion then happens before its
        // handler has returned.
        QTest::addColumn<bool>("renewedInAnEventWhileOpening");
        QTest::newRow("renewed in the click") << false;
        QTest::newRow("renewed while the project opens") << true;
    }
    void aClickOnARecentTileThatRenewsTheListLeavesThePageWhole()
    {
        QFETCH(bool, renewedInAnEventWhileOpening);
        zm_ide::Settings* settings = zm_ide::Settings::instance();
        ZMStartWidget page;
        page.resize(900, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QStringList opened;
        connect(&page, &ZMStartWidget::onRecentFileClicked, &page, [&](const QString& file) {
            opened << file;
            const auto renew = [&page, settings, file] {
                settings->AddRecentFile(file);
                page.OnUpdateRecentRecords();
            };
            if (!renewedInAnEventWhileOpening) {
                renew();
                return;
            }
            // The loading reports its progress more than once, each time running what waits.
            QTimer::singleShot(0, &page, renew);
            for (int step = 0; step < 3; ++step)
                QCoreApplication::processEvents();
        });
        page.OnUpdateRecentRecords();
        const auto tileOf = [&](const QString& file) -> ZMRecentFileWidget* {
            for (QWidget* widget : page.RecentEntries())
                if (auto* tile = qobject_cast<ZMRecentFileWidget*>(widget))
                    if (tile->File() == file)
                        return tile;
            return nullptr;
        };
        const QPointer<ZMRecentFileWidget> tile = tileOf("/p/c.prj");
        QVERIFY(tile);
        QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(2, 2));
        if (tile)
            QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(2, 2));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(opened, QStringList{"/p/c.prj"});
        QCOMPARE(recentTexts(page),
                 (QStringList{"Recent projects:", "1:/p/c.prj", "2:/p/a.prj", "3:/p/b.prj"}));
    }

    // Beside the default docks of a 1600 x 1000 window the page has some 900 pixels: the
    // examples' titles and paths are shown whole ("Pump station (M" and paths cut mid-word were
    // seen), the recent list giving way.
    void theExamplesTitlesAndPathsFitBesideTheDocks()
    {
        const QString program = m_pDir->filePath("program");
        write(program + "/DEMO/description.xml",
              "<SCADA><section title=\"Examples\">"
              "<link_file title=\"Generator demo\" "
              "location=\"/DEMO/generator_demo/generator_demo.zm_scada_prj\"/>"
              "<link_file title=\"Pump station (Modbus TCP)\" "
              "location=\"/DEMO/pump_station/pump_station.zm_scada_prj\"/>"
              "</section></SCADA>");
        ZMStartWidget page;
        page.resize(900, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCoreApplication::processEvents();
        const QList<ZMRecentFileWidget*> tiles = exampleTiles(page);
        QCOMPARE(tiles.size(), 2);
        for (ZMRecentFileWidget* tile : tiles) {
            for (QLabel* label : {tile->Labels().title, tile->Labels().path}) {
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(QStringLiteral("%1: needs %2, has %3")
                                        .arg(label->text())
                                        .arg(label->fontMetrics().horizontalAdvance(label->text()))
                                        .arg(label->width())));
                // Whole, and on one line.
                QVERIFY(label->height() < 2 * label->fontMetrics().height());
            }
        }
    }

    void anExampleIsCopiedOnceAndTheCopyIsOpened()
    {
        const QString program = m_pDir->filePath("program");
        write(program + "/DEMO/description.xml",
              "<SCADA><section title=\"Water\"><link_file title=\"Pumps\" "
              "location=\"/DEMO/pumps/pumps.prj\"/></section><other/></SCADA>");
        write(program + "/DEMO/pumps/pumps.prj", "delivered");
        ZMStartWidget page;
        const QList<ZMRecentFileWidget*> tiles = exampleTiles(page);
        QCOMPARE(tiles.size(), 1);
        QCOMPARE(tiles[0]->File(), program + "/DEMO/pumps/pumps.prj");
        QCOMPARE(tiles[0]->Labels().title->text(), QString("Pumps"));
        QCOMPARE(tiles[0]->Labels().number->text(), QString());
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString copy = documents + "/DEMO/pumps/pumps.prj";
        QCOMPARE(tiles[0]->CopyFile(), copy);
        QDir(documents + "/DEMO").removeRecursively();

        QSignalSpy opened(&page, &ZMStartWidget::onRecentFileClicked);
        QTest::mouseClick(tiles[0], Qt::LeftButton);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), copy);
        QFile first(copy);
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("delivered"));
        first.close();

        // The user's work on the copy stays.
        write(copy, "edited");
        QTest::mouseClick(tiles[0], Qt::LeftButton);
        QCOMPARE(opened.count(), 2);
        QFile second(copy);
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(second.readAll(), QByteArray("edited"));
        QTest::mouseClick(tiles[0], Qt::RightButton);
        QCOMPARE(opened.count(), 2);
        QDir(documents + "/DEMO").removeRecursively();
    }

    // The program folder as an installation leaves it: root's, and read-only. The copy of an
    // example is the engineer's own to edit: it opens, and it may be written.
    void theCopyOfAnInstalledExampleMayBeSavedByTheUser()
    {
        const QString program = m_pDir->filePath("program");
        write(program + "/DEMO/description.xml",
              "<SCADA><section title=\"Water\"><link_file title=\"Pumps\" "
              "location=\"/DEMO/pumps/pumps.prj\"/></section></SCADA>");
        write(program + "/DEMO/pumps/pumps.prj", "delivered");
        const QFileDevice::Permissions readOnly =
            QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(program + "/DEMO/pumps/pumps.prj", readOnly));
        const QString home = m_pDir->filePath("home");
        QVERIFY(QDir().mkpath(home));
        QVERIFY(::chmod(QFile::encodeName(m_pDir->path()).constData(), 0755) == 0);
        if (::geteuid() == 0)
            QVERIFY(::chown(QFile::encodeName(home).constData(), AsUnprivilegedUser::kNobody,
                            AsUnprivilegedUser::kNobody) == 0);
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home));
        ZMStartWidget page;
        qputenv("HOME", oldHome);
        const QList<ZMRecentFileWidget*> tiles = exampleTiles(page);
        QCOMPARE(tiles.size(), 1);
        const QString copy = tiles[0]->CopyFile();
        QVERIFY2(copy.startsWith(home + "/"), qPrintable(copy));

        QSignalSpy opened(&page, &ZMStartWidget::onRecentFileClicked);
        bool writable = false;
        {
            const AsUnprivilegedUser engineer;
            QVERIFY(engineer.Dropped());
            QTest::mouseClick(tiles[0], Qt::LeftButton);
            QFile saved(copy);
            writable = saved.open(QIODevice::ReadWrite);
        }
        QCOMPARE(opened.count(), 1);
        QVERIFY2(writable, qPrintable(QString::number(int(QFile::permissions(copy)), 16)));
        QCOMPARE(QFile::permissions(program + "/DEMO/pumps/pumps.prj") & readOnly, readOnly);
    }

    void anExampleThatCannotBeCopiedIsReported()
    {
        ZMStartWidget page;
        QSignalSpy opened(&page, &ZMStartWidget::onRecentFileClicked);
        const QString copy = m_pDir->filePath("copies/missing.prj");
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        page.OnRecentFileClicked1(m_pDir->filePath("no such example.prj"), copy);
        QTRY_VERIFY(seen->shown);
        // The system's reason, not only that it failed.
        QCOMPARE(
            seen->text,
            QString("The example \"%1\" cannot be copied to \"%2\": No such file or directory.")
                .arg(m_pDir->filePath("no such example.prj"), copy));
        QCOMPARE(seen->icon, QMessageBox::Critical);
        QCOMPARE(opened.count(), 0);
        QVERIFY(!QFile::exists(copy));

        // A folder that a file stands in the way of is refused with the place and the reason.
        write(m_pDir->filePath("blocked"), "a file, not a folder");
        const QString blocked = m_pDir->filePath("blocked/DEMO/example.prj");
        auto refused = zm_ide_test::answerNextBox(QMessageBox::Ok);
        page.OnRecentFileClicked1(m_pDir->filePath("no such example.prj"), blocked);
        QTRY_VERIFY(refused->shown);
        QVERIFY2(refused->text.startsWith(QString("The example cannot be copied to \"%1\": ")
                                              .arg(m_pDir->filePath("blocked/DEMO"))),
                 qPrintable(refused->text));
        QVERIFY2(refused->text.contains("Not a directory"), qPrintable(refused->text));
        QCOMPARE(opened.count(), 0);
    }

    // A disk that cannot take the copy (full, or a file size limit, met here as EFBIG): no
    // part of it is left to be opened later as the example, and the refusal says where to make
    // room.
    void anExampleTheDiskCannotTakeLeavesNoPartOfACopy()
    {
        const QString example = m_pDir->filePath("program/DEMO/pumps.prj");
        write(example, QByteArray(4000, 'e'));
        const QString folder = m_pDir->filePath("copies");
        QVERIFY(QDir().mkpath(folder));
        const QString copy = folder + "/pumps.prj";
        ZMStartWidget page;
        QSignalSpy opened(&page, &ZMStartWidget::onRecentFileClicked);
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        {
            zm_test::FileSizeLimit limit(1000);
            QVERIFY(limit.Set());
            page.OnRecentFileClicked1(example, copy);
        }
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->text,
                 QString("The example \"%1\" cannot be copied to \"%2\": File too large.\nFree "
                         "space in \"%3\" or make it writable, or open the example with File > "
                         "Open and save it elsewhere.")
                     .arg(example, copy, folder));
        QCOMPARE(opened.count(), 0);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        // With room again the copy is whole and opens.
        page.OnRecentFileClicked1(example, copy);
        QCOMPARE(opened.count(), 1);
        QFile copied(copy);
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray(4000, 'e'));
    }

    void aDescriptionThatIsNoXmlLeavesTheExamplesEmpty()
    {
        write(m_pDir->filePath("program/DEMO/description.xml"), "<SCADA><section title=");
        ZMStartWidget page;
        QCOMPARE(page.DemoLayout()->count(), 0);
    }

    void tilesShowTheFileWithSlashesAndTheirTitleOnlyWhileEnabled()
    {
        ZMRecentFileWidget tile;
        tile.setFile("C:\\work\\plant.prj", 3);
        QCOMPARE(tile.Labels().number->text(), QString("3"));
        QCOMPARE(tile.Labels().path->text(), QString("C:/work"));
        tile.setTitle("Plant");
        QCOMPARE(tile.Labels().title->text(), QString("Plant"));
        tile.setEnabled(false);
        QCOMPARE(tile.Labels().title->text(), QString("C:\\work\\plant.prj").section('\\', -1));
        tile.setEnabled(true);
        QCOMPARE(tile.Labels().title->text(), QString("Plant"));
        tile.setFile("/p/a.prj", -1);
        QCOMPARE(tile.Labels().number->text(), QString());
    }

    void theDividerTogglesAndTurnsItsArrow()
    {
        ZMScreenDelimeterControlWidget divider;
        divider.resize(35, 635);
        // Folded, direction 1: pointing right, 25 wide and 27 high.
        const QPolygonF folded = divider.Arrow(35, 635);
        QCOMPARE(folded.boundingRect().width(), 25.0);
        QCOMPARE(folded.boundingRect().height(), 27.0);
        QVERIFY(folded.at(1).x() > folded.at(0).x());
        QSignalSpy toggled(&divider, &ZMScreenDelimeterControlWidget::toggled);
        QTest::mouseClick(&divider, Qt::LeftButton);
        QTest::mouseClick(&divider, Qt::RightButton);
        QCOMPARE(toggled.count(), 2);
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
        QCOMPARE(toggled.at(1).at(0).toBool(), false);
        QTest::mouseClick(&divider, Qt::LeftButton);
        QVERIFY(divider.Arrow(35, 635).at(1).x() < divider.Arrow(35, 635).at(0).x());
        divider.setDirection(ZMScreenDelimeterControlWidget::Direction0);
        QVERIFY(divider.Arrow(35, 635).at(1).x() > divider.Arrow(35, 635).at(0).x());
    }
};

QTEST_MAIN(StartWidgetTest)
#include "tst_zm_start_widget.moc"
