// The event-log table without the runtime: the model over a source's snapshot and its one edit,
// the filter's rules, the CSV file and the PDF read back, the style sheets and when the widget
// applies them, and its opacity and tooltip.

#include "protocol/zm_graphics_protocol_widget.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_program_files.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"
#include "tests/zm_file_size_limit.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

const QDateTime kBase(QDate(2026, 12, 19), QTime(9, 0));

ZMProtocolMessageItem record(int minute, const char* category, const QString& message,
                             const QString& confirmation = QString())
{
    return ZMProtocolMessageItem(minute, QString::fromLatin1(category), message,
                                 QStringLiteral("Petrov"), kBase.addSecs(60 * minute),
                                 QStringLiteral("Tag"), confirmation);
}

// A log that keeps its records by serial, as the runtime's does.
class FakeLog : public ZMProtocolLogSource
{
public:
    ZMProtocolRecords Snapshot() const override { return m_Records; }
    bool Acknowledge(qint64 serial, const QString& text) override
    {
        acknowledged << qMakePair(serial, text);
        const qint64 row = m_Records.serials.isEmpty() ? serial - m_Records.firstSerial
                                                       : m_Records.serials.indexOf(serial);
        if (row < 0 || row >= m_Records.records.size() ||
            !m_Records.records[int(row)].getConfirmationTime().isEmpty())
            return false;
        m_Records.records[int(row)].setConfirmationTime(text);
        return true;
    }
    bool IsRunning() const override { return running; }
    QString OperatorName() const override { return QStringLiteral("Petrov"); }

    ZMProtocolRecords m_Records;
    QList<QPair<qint64, QString>> acknowledged;
    bool running = true;
};

class ProtocolTableTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreCategoriesContainer> m_categories;
    void SetUp() override
    {
        zm_test::ensureApplication();
        ZMProtocolLogSource::Install(&log);
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        ZMCoreCategoriesContainer::instance();
    }
    void TearDown() override
    {
        ZMProtocolLogSource::Install(nullptr);
        ZMCoreProgramFiles::Reset();
    }
    FakeLog log;
};

TEST_F(ProtocolTableTest, TheModelShowsSixColumnsOfItsSnapshot)
{
    log.m_Records = {{record(1, "normal", "Start"), record(2, "alarm", "High")}, 40, {}};
    ZMGraphicsProtocolWidgetModel model;
    model.Update();
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 6);
    QStringList headers;
    for (int c = 0; c < 6; ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers,
              (QStringList{"Time", "Sender", "Message", "User", "Category", "Confirmation time"}));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("19.12.2026 09:02:00:000"));
    EXPECT_EQ(model.index(1, 2).data().toString(), QStringLiteral("High"));
    EXPECT_EQ(model.index(1, 4).data().toString(), QStringLiteral("alarm"));
    EXPECT_FALSE(model.index(1, 2).data(Qt::EditRole).isValid());
    // The log changes; the rows wait for the next update.
    log.m_Records.records.append(record(3, "normal", "Later"));
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(ProtocolTableTest, AnAcknowledgementNamesItsRecordBySerialAndHappensOnce)
{
    log.m_Records = {{record(1, "normal", "a"), record(2, "normal", "b")}, 40, {}};
    ZMGraphicsProtocolWidgetModel model;
    model.Update();
    EXPECT_FALSE(model.setData(model.index(1, 4), "x", Qt::EditRole));
    EXPECT_FALSE(model.setData(model.index(1, 5), "x", Qt::DisplayRole));
    EXPECT_TRUE(model.setData(model.index(1, 5), "first", Qt::EditRole));
    EXPECT_FALSE(model.setData(model.index(1, 5), "second", Qt::EditRole));
    ASSERT_EQ(log.acknowledged.size(), 1);
    EXPECT_EQ(log.acknowledged[0].first, 41);
    EXPECT_EQ(model.index(1, 5).data().toString(), QStringLiteral("first"));
    // A log that refuses (the record was dropped meanwhile) leaves the row as it was.
    log.m_Records.firstSerial = 100;
    EXPECT_FALSE(model.setData(model.index(0, 5), "late", Qt::EditRole));
    EXPECT_TRUE(model.index(0, 5).data().toString().isEmpty());
    // A record that went from the middle leaves each other one its own serial.
    log.m_Records = {{record(1, "normal", "a"), record(3, "normal", "c")}, 40, {40, 42}};
    model.Update();
    EXPECT_TRUE(model.setData(model.index(1, 5), "c seen", Qt::EditRole));
    EXPECT_EQ(log.acknowledged.last().first, 42);
    EXPECT_EQ(log.m_Records.records[1].getConfirmationTime(), QStringLiteral("c seen"));
}

TEST_F(ProtocolTableTest, TheFilterRulesEachCountOnlyWhenSwitchedOn)
{
    const ZMProtocolMessageItem alarm = record(10, "alarm", "a");
    const ZMProtocolMessageItem seen = record(10, "warning", "w", QStringLiteral("seen"));
    const QDateTime at = kBase.addSecs(600);
    struct Case
    {
        const char* name;
        ZMProtocolFilterRules rules;
        bool alarmPasses;
        bool seenPasses;
    };
    const auto rules = [](auto change) {
        ZMProtocolFilterRules r;
        change(r);
        return r;
    };
    const Case cases[] = {
        {"nothing switched on", {}, true, true},
        {"category", rules([](auto& r) {
             r.categoryConsidered = true;
             r.category = "ALARM";
         }),
         true, false},
        {"category part of another id", rules([](auto& r) {
             r.categoryConsidered = true;
             r.category = "arn";
         }),
         false, false},
        {"category with a longer id of its own", rules([](auto& r) {
             r.categoryConsidered = true;
             r.category = "alarm1";
         }),
         false, false},
        {"empty category", rules([](auto& r) { r.categoryConsidered = true; }), true, true},
        {"category given but off", rules([](auto& r) { r.category = "alarm"; }), true, true},
        {"time bounds are included", rules([&](auto& r) {
             r.timeConsidered = true;
             r.from = at;
             r.to = at;
         }),
         true, true},
        {"a millisecond after the end", rules([&](auto& r) {
             r.timeConsidered = true;
             r.from = at.addSecs(-60);
             r.to = at.addMSecs(-1);
         }),
         false, false},
        // Without a category the other rules still count.
        {"acknowledged only, no category", rules([](auto& r) {
             r.acknowledgementConsidered = true;
             r.wantAcknowledged = true;
         }),
         false, true},
        {"unacknowledged only", rules([](auto& r) {
             r.acknowledgementConsidered = true;
             r.wantAcknowledged = false;
         }),
         true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZMFilterProxyModel::Accepts(c.rules, alarm), c.alarmPasses) << c.name;
        EXPECT_EQ(ZMFilterProxyModel::Accepts(c.rules, seen), c.seenPasses) << c.name;
    }
}

TEST_F(ProtocolTableTest, ACategoryFilterPassesThatCategoryOnly)
{
    const char* const shipped[] = {"alarm", "alarm1", "warning", "warning1", "normal"};
    const struct
    {
        const char* filter;
        const char* passes; // the one id that passes; empty: every one
    } cases[] = {
        {"alarm", "alarm"},     {"Alarm", "alarm"},       {"alarm1", "alarm1"},
        {"warning", "warning"}, {"WARNING1", "warning1"}, {"", ""},
    };
    for (const auto& c : cases) {
        ZMProtocolFilterRules rules;
        rules.categoryConsidered = true;
        rules.category = QLatin1String(c.filter);
        for (const char* id : shipped) {
            const bool expected = !*c.passes || qstrcmp(c.passes, id) == 0;
            EXPECT_EQ(ZMFilterProxyModel::Accepts(rules, record(1, id, "m")), expected)
                << "filter \"" << c.filter << "\", record of " << id;
        }
    }
}

TEST_F(ProtocolTableTest, TheCsvFileQuotesWhatWouldBreakItsFieldsAndHoldsTheFilteredRows)
{
    log.m_Records = {{record(1, "normal", "plain"), record(2, "alarm", "a, b"),
                      record(3, "alarm", "say \"hi\"\nnow")},
                     0,
                     {}};
    ZMGraphicsProtocolWidget widget(nullptr);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("log.csv"));
    ASSERT_TRUE(widget.SaveCsv(file));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QString normal = ZMCoreCategoriesContainer::instance()->GetTranslate("normal");
    const QString alarm = ZMCoreCategoriesContainer::instance()->GetTranslate("alarm");
    EXPECT_EQ(QString::fromUtf8(read.readAll()),
              "19.12.2026 09:01:00:000,Tag,plain,Petrov," + normal + ",\n" +
                  "19.12.2026 09:02:00:000,Tag,\"a, b\",Petrov," + alarm + ",\n" +
                  "19.12.2026 09:03:00:000,Tag,\"say \"\"hi\"\"\nnow\",Petrov," + alarm + ",\n");
    read.close();

    ZMProtocolFilterRules rules;
    rules.categoryConsidered = true;
    rules.category = QStringLiteral("normal");
    widget.ApplyFilter(rules);
    ASSERT_TRUE(widget.SaveCsv(file));
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(),
              "19.12.2026 09:01:00:000,Tag,plain,Petrov," + normal.toUtf8() + ",\n");
    EXPECT_FALSE(widget.SaveCsv(dir.filePath(QStringLiteral("missing/folder/log.csv"))));
}

// A full log drops its oldest record for each that comes while the save lets events in: the rows
// move up under the save, which went on by position and left a row out of the file for each. Each
// record shown or come meanwhile is in the file once, in order, also through the filter.
TEST_F(ProtocolTableTest, RecordsComingIntoAFullLogWhileItIsSavedAreWrittenOnceAndNoneLeftOut)
{
    const auto records = [](int first, int last) {
        QList<ZMProtocolMessageItem> made;
        for (int m = first; m <= last; ++m)
            made.append(record(m, "normal", QStringLiteral("m%1").arg(m)));
        return made;
    };
    const auto messages = [](const QString& path) {
        QFile read(path);
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        QStringList found;
        for (const QByteArray& line : read.readAll().split('\n'))
            if (!line.isEmpty())
                found << QString::fromUtf8(line.split(',').value(2));
        return found;
    };
    for (const bool filtered : {false, true}) {
        log.m_Records = {records(1, 5), 10, {}};
        ZMGraphicsProtocolWidget widget(nullptr);
        if (filtered) {
            ZMProtocolFilterRules rules;
            rules.categoryConsidered = true;
            rules.category = QStringLiteral("normal");
            widget.ApplyFilter(rules);
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("log.csv"));
        // After the second row written and the fourth, two records come and the two oldest go.
        int next = 6;
        int written = 0;
        ASSERT_TRUE(widget.SaveCsv(file, nullptr, [&](int, int) {
            ++written;
            if (written == 2 || written == 4) {
                log.m_Records.records = log.m_Records.records.mid(2) + records(next, next + 1);
                log.m_Records.firstSerial += 2;
                next += 2;
                widget.getModel()->Update();
            }
            return true;
        }));
        QStringList expected;
        for (int m = 1; m <= 9; ++m)
            expected << QStringLiteral("m%1").arg(m);
        EXPECT_EQ(messages(file), expected) << (filtered ? "filtered" : "whole");
    }
}

// The operator filters the log and resets it all day while its screen stays open: the table
// shows the filter and the records by turns, and each turn leaves no selection model behind (the
// view makes one for every model it is given), while a row can still be selected.
TEST_F(ProtocolTableTest, FiltersAppliedAndResetAllDayLeaveNoSelectionModelBehind)
{
    log.m_Records = {{record(1, "normal", "plain"), record(2, "alarm", "high")}, 0, {}};
    ZMGraphicsProtocolWidget widget(nullptr);
    auto* table = widget.findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    ZMProtocolFilterRules rules;
    rules.categoryConsidered = true;
    rules.category = QStringLiteral("alarm");
    const auto selectionModels = [&] { return widget.findChildren<QItemSelectionModel*>().size(); };
    widget.ApplyFilter(rules);
    widget.ResetFilter();
    const int settled = selectionModels();
    for (int turn = 0; turn < 50; ++turn) {
        widget.ApplyFilter(rules);
        ASSERT_EQ(table->model()->rowCount(), 1);
        widget.ResetFilter();
        ASSERT_EQ(table->model()->rowCount(), 2);
    }
    EXPECT_EQ(selectionModels(), settled);
    table->selectRow(1);
    ASSERT_NE(table->selectionModel(), nullptr);
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->horizontalHeader()->selectionModel(), table->selectionModel());
}

// The event log's Save to a name where another user planted a link (a shared folder): the file
// the link points at keeps what it held and the reason names the link. Making another user's
// link needs the superuser, as the tests run in CI.
TEST_F(ProtocolTableTest, TheCsvFileIsNotWrittenThroughAnotherUsersLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a link that belongs to another user";
    log.m_Records = {{record(1, "normal", "plain")}, 0, {}};
    ZMGraphicsProtocolWidget widget(nullptr);
    QTemporaryDir dir;
    const QString mine = dir.filePath(QStringLiteral("mine.txt"));
    QFile file(mine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("my own notes");
    file.close();
    const QString target = dir.filePath(QStringLiteral("log.csv"));
    ASSERT_TRUE(QFile::link(mine, target));
    ASSERT_EQ(::lchown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    QString why;
    EXPECT_FALSE(widget.SaveCsv(target, &why));
    EXPECT_EQ(why, target + " is a symbolic link of another user (uid 65534): it is not followed");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("my own notes"));
}

// The event log's Save on a disk that cannot take the file (full, or a file size limit, met
// here as EFBIG): the earlier file at the name keeps what it held, no part of the new one is
// left, and the reason is the system's. A few rows reach the disk only when the file is closed,
// many on the way.
TEST_F(ProtocolTableTest, ACsvFileTheDiskCannotTakeLeavesTheEarlierOneAndSaysWhy)
{
    for (const int rows : {10, 2000}) {
        SCOPED_TRACE(rows);
        log.m_Records = {};
        for (int i = 0; i < rows; ++i)
            log.m_Records.records << record(i, "normal", QStringLiteral("row %1").arg(i));
        ZMGraphicsProtocolWidget widget(nullptr);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("log.csv"));
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier save\n");
        earlier.close();

        zm_test::FileSizeLimit limit(256);
        ASSERT_TRUE(limit.Set());
        QString why;
        const bool saved = widget.SaveCsv(target, &why);
        limit.Lift();

        EXPECT_FALSE(saved);
        EXPECT_EQ(why.toStdString(), "File too large");
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll().toStdString(), "the earlier save\n");
        earlier.close();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.csv"});
    }
}

TEST_F(ProtocolTableTest, PrintingWritesAPdfThatGrowsAPageForEveryFullPage)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(600, 300);
    QTemporaryDir dir;
    const auto printed = [&](int rows) {
        log.m_Records = {};
        for (int i = 0; i < rows; ++i)
            log.m_Records.records << record(i, "normal", QStringLiteral("row %1").arg(i));
        widget.OnUpdateModel();
        const QString file = dir.filePath(QStringLiteral("log%1.pdf").arg(rows));
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        widget.PrintTo(printer);
        QFile pdf(file);
        EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
        return pdf.readAll();
    };
    const QByteArray empty = printed(0);
    EXPECT_TRUE(empty.startsWith("%PDF"));
    EXPECT_EQ(empty.count("/Type /Page\n") + empty.count("/Type /Page\r"), 1);
    const QByteArray long_ = printed(60);
    EXPECT_GE(long_.count("/Type /Page\n") + long_.count("/Type /Page\r"), 2);
}

// A printer that keeps what is drawn on it: each cell's rectangle, each text and its page.
class RecordedPages : public QPrinter
{
public:
    struct Drawn
    {
        int page;
        QRectF rect; // null for a text
        QString text;
    };
    RecordedPages() : QPrinter(QPrinter::ScreenResolution), m_paint(this), m_print(this)
    {
        setEngines(&m_print, &m_paint);
    }
    std::vector<Drawn> drawn;
    int pages() const { return m_page + 1; }

private:
    class Paint : public QPaintEngine
    {
    public:
        explicit Paint(RecordedPages* pages) : QPaintEngine(AllFeatures), m_pages(pages) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawRects(const QRectF* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                m_pages->drawn.push_back({m_pages->m_page, rects[i], QString()});
        }
        void drawRects(const QRect* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                m_pages->drawn.push_back({m_pages->m_page, QRectF(rects[i]), QString()});
        }
        void drawTextItem(const QPointF&, const QTextItem& item) override
        {
            m_pages->drawn.push_back({m_pages->m_page, QRectF(), item.text()});
        }
        Type type() const override { return User; }

    private:
        RecordedPages* m_pages;
    };
    // An A4 page at 96 dots an inch.
    class Print : public QPrintEngine
    {
    public:
        explicit Print(RecordedPages* pages) : m_pages(pages) {}
        bool newPage() override
        {
            ++m_pages->m_page;
            return true;
        }
        bool abort() override { return false; }
        int metric(QPaintDevice::PaintDeviceMetric metric) const override
        {
            switch (metric) {
            case QPaintDevice::PdmWidth:
                return 794;
            case QPaintDevice::PdmHeight:
                return 1123;
            case QPaintDevice::PdmDepth:
                return 32;
            default:
                return 96;
            }
        }
        QPrinter::PrinterState printerState() const override { return QPrinter::Active; }
        void setProperty(PrintEnginePropertyKey, const QVariant&) override {}
        QVariant property(PrintEnginePropertyKey) const override { return QVariant(); }

    private:
        RecordedPages* m_pages;
    };
    Paint m_paint;
    Print m_print;
    int m_page = 0;
};

// The printed header row is as high as the table's first row; an empty table, which has none,
// prints the title and the date alone. A page the last row filled is not followed by a blank one.
TEST_F(ProtocolTableTest, ThePrintedHeaderTakesTheFirstRowsHeightAndAFullLastPageEndsThePrint)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(600, 300);
    auto* table = widget.findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    // Rows of 40 from 200 on, until the next would start past 1123 - 40: 23 rows fill the page.
    constexpr int kFullPage = 23;
    const struct
    {
        const char* name;
        int rows;
        int firstRowHeight; // 0: as the table makes it
        int pages;
    } cases[] = {
        {"no rows", 0, 0, 1},
        {"a first row of 55", 3, 55, 1},
        {"a first row of 100", 3, 100, 1},
        {"one page full", kFullPage, 0, 1},
        {"one row past a full page", kFullPage + 1, 0, 2},
    };
    for (const auto& c : cases) {
        log.m_Records = {};
        for (int i = 0; i < c.rows; ++i)
            log.m_Records.records << record(i, "normal", QStringLiteral("row %1").arg(i));
        widget.OnUpdateModel();
        if (c.firstRowHeight > 0)
            table->setRowHeight(0, c.firstRowHeight);
        RecordedPages pages;
        widget.PrintTo(pages);
        EXPECT_EQ(pages.pages(), c.pages) << c.name;
        std::vector<double> headerHeights;
        QStringList texts;
        for (const auto& d : pages.drawn) {
            if (d.rect.isNull())
                texts << d.text;
            else if (d.page == 0 && d.rect.top() < 200)
                headerHeights.push_back(d.rect.height());
        }
        if (c.rows == 0) {
            EXPECT_TRUE(headerHeights.empty()) << c.name;
            EXPECT_EQ(texts.size(), 2) << c.name << ": " << texts.join('|').toStdString();
            EXPECT_EQ(texts.value(0), QStringLiteral("ZM SCADA")) << c.name;
            EXPECT_TRUE(texts.value(1).startsWith(QString::fromUtf8("Дата печати: "))) << c.name;
            continue;
        }
        EXPECT_EQ(headerHeights.size(), std::size_t(table->model()->columnCount())) << c.name;
        if (c.firstRowHeight > 0) {
            EXPECT_EQ(table->rowHeight(0), c.firstRowHeight) << c.name;
        }
        for (double height : headerHeights)
            EXPECT_EQ(height, table->rowHeight(0)) << c.name;

        EXPECT_TRUE(texts.contains(QStringLiteral("Message"))) << c.name;
    }
}

TEST_F(ProtocolTableTest, GradientsAreWrittenInTheStyleSheetsForm)
{
    EXPECT_EQ(ProtocolGradientBackground(1, Qt::red, Qt::blue, 40, false),
              "qlineargradient(x1:0, y1:0, x2:0, y2:5, stop: 0 #ff0000, stop: 0.4 #0000ff )");
    EXPECT_EQ(ProtocolGradientBackground(0, Qt::red, Qt::blue, 40, false), "#ff0000");
    EXPECT_EQ(ProtocolGradientBackground(3, Qt::red, Qt::blue, 70, true),
              "qradialgradient(cx: 0.5, cy: 0.5, fx: 0.5, fy: 1, radius: 2, stop: 0 #ff0000, "
              "stop: 0.7 #0000ff)");
    EXPECT_EQ(ProtocolGradientBackground(7, Qt::red, Qt::blue, 70, true), "");
    ZMProtocolSettings settings;
    settings.SetTextFont(QStringLiteral("Serif,14,Bold,Italic"));
    const ProtocolStyleSheets sheets = BuildProtocolStyleSheets(settings);
    EXPECT_TRUE(sheets.label.contains("font-family: Serif; font-size: 14px; font-weight: bold; "
                                      "font-style: italic;"))
        << sheets.label.toStdString();
    EXPECT_TRUE(sheets.table.contains("QTableView::item:selected {background-color: #808080"));
}

// Counts the style changes a widget goes through.
class StyleChanges : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        return false;
    }
    int count = 0;
};

TEST_F(ProtocolTableTest, PaintsDoNotReapplyTheStyleSheetsOnlyASettingsChangeDoes)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(600, 300);
    widget.show();
    widget.grab();
    StyleChanges changes;
    widget.tableView()->installEventFilter(&changes);
    for (int i = 0; i < 5; ++i) {
        widget.update();
        widget.grab();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(changes.count, 0);
    widget.init(); // the same look: nothing to restyle
    EXPECT_EQ(changes.count, 0);
}

// Counts the paints a widget receives.
class Paints : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

TEST_F(ProtocolTableTest, AnIdleWidgetIsNotRepainted)
{
    log.m_Records = {{record(1, "normal", "a"), record(2, "alarm", "b")}, 0, {}};
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(455, 180);
    widget.show();
    QTest::qWait(100);
    Paints paints;
    widget.installEventFilter(&paints);
    widget.tableView()->viewport()->installEventFilter(&paints);
    QTest::qWait(300);
    EXPECT_EQ(paints.count, 0);
}

TEST_F(ProtocolTableTest, OpacityAndTooltipFollowTheSettings)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(300, 200);
    auto& settings = const_cast<ZMProtocolSettings&>(widget.getSettings());
    settings.setTransparency(25);
    widget.grab();
    EXPECT_DOUBLE_EQ(widget.GetOpacityValue(), 0.75);
    settings.setVisibility(false);
    widget.grab();
    EXPECT_DOUBLE_EQ(widget.GetOpacityValue(), 0.0);
    settings.setTooltip(QStringLiteral("a#comma#b#dash#c#semicolon#d"));
    EXPECT_EQ(widget.GetToolTip(), QStringLiteral("a,b-c;d"));
}

// The Autoscroll button starts released, and each update then shows the newest record, also
// after the operator went to the oldest; pressed, a new record leaves the view where it is.
TEST_F(ProtocolTableTest, AutoscrollPressedKeepsTheViewAndReleasedShowsTheNewest)
{
    for (const bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "released");
        log.m_Records.records.clear();
        ZMGraphicsProtocolWidget widget(nullptr);
        widget.resize(400, 200);
        widget.show();
        for (int i = 0; i < 50; ++i)
            log.m_Records.records << record(i, "normal", QStringLiteral("row %1").arg(i));
        widget.OnUpdateModel();
        QScrollBar* bar = widget.tableView()->verticalScrollBar();
        QCoreApplication::processEvents();
        EXPECT_FALSE(widget.button("tbAutoScroll")->isChecked());
        EXPECT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), bar->maximum());
        widget.on_tbUp_clicked();
        widget.button("tbAutoScroll")->setChecked(pressed);
        log.m_Records.records << record(51, "normal", QStringLiteral("new"));
        widget.OnUpdateModel();
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), pressed ? 0 : bar->maximum());
    }
}

} // namespace
