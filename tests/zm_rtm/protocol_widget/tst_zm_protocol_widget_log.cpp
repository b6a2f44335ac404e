// The event-log widget against the real event log: records appear as they are made (also from
// another thread), a right-click acknowledgement reaches the log and its file, also through a
// filter, the table shows a snapshot the makers cannot change under it, the filter dialog, and
// the save button's CSV file, or the runtime's box saying why there is none.

#include "protocol/zm_graphics_protocol_widget.h"
#include "protocol/zm_protocol_filter.h"
#include "tests/zm_rtm/event_log/zm_event_log_test_support.h"
#include "zm_rtm/protocol_widget/zm_protocol_widget_log.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QGroupBox>
#include <QFrame>
#include <QLocale>
#include <QLabel>
#include <QGridLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>

#include <thread>

namespace {

QApplication& widgetApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_protocol_widget_log";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

class ProtocolWidgetLogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { widgetApplication(); }
    void SetUp() override
    {
        zm_rtm::InstallProtocolWidgetLog();
        harness.arm.setMaximumNumberOfRecords(100);
        // Nobody is logged in and the right to acknowledge is not asked.
        harness.arm.setDisablePasswordSystem(true);
        log = harness.Open();
        log->OnStart();
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
    }
    void TearDown() override
    {
        if (ZMProtocolSystem::isInstance())
            log->OnStop();
    }

    void make(int count, const char* category = "normal")
    {
        for (int i = 0; i < count; ++i)
            log->ShowCustomMessage(QString::fromLatin1(category), i,
                                   QStringLiteral("message %1").arg(i), QStringLiteral("Tag"));
    }
    static bool rowsAre(ZMGraphicsProtocolWidget& widget, int rows)
    {
        return SpinUntil([&] { return widget.currentModel()->rowCount() == rows; });
    }
    QList<ZMProtocolMessageItem> fileRecords() const
    {
        QFile file(harness.LogFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        boost::property_tree::ptree document;
        zm_protocol_file::Decode(file.readAll(), document);
        return zm_protocol_file::Records(document);
    }
    // A right press on the cell of row in the table's own coordinates.
    static void rightClick(ZMGraphicsProtocolWidget& widget, int row)
    {
        QTableView* table = widget.tableView();
        const QRect cell = table->visualRect(table->model()->index(row, 1));
        QTest::mousePress(table->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    }

    ZMEventLogHarness harness;
    ZMProtocolSystem* log = nullptr;
};

TEST_F(ProtocolWidgetLogTest, RecordsAppearAsTheyAreMadeAlsoFromAnotherThread)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(600, 300);
    widget.show();
    make(2);
    ASSERT_TRUE(rowsAre(widget, 2));
    std::thread worker([this] { make(3, "alarm"); });
    worker.join();
    ASSERT_TRUE(rowsAre(widget, 5));
    EXPECT_EQ(widget.counterText(), QStringLiteral("Number of records: 5"));
    EXPECT_EQ(widget.currentModel()->index(4, 4).data().toString(), QStringLiteral("alarm"));
    EXPECT_EQ(widget.currentModel()->index(4, 2).data().toString(), QStringLiteral("message 2"));
}

TEST_F(ProtocolWidgetLogTest, ARightClickAcknowledgesTheRecordOnceInTheLogAndItsFile)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(600, 300);
    widget.show();
    make(3);
    ASSERT_TRUE(rowsAre(widget, 3));
    rightClick(widget, 1);
    const QString confirmation = log->GetListSnapshot().records[1].getConfirmationTime();
    ASSERT_FALSE(confirmation.isEmpty());
    // The time and a blank; nobody is logged in while the password system is off.
    EXPECT_TRUE(QDateTime::fromString(confirmation.trimmed(),
                                      QString::fromLatin1(ZMProtocolMessageItem::kTimeFormat))
                    .isValid())
        << confirmation.toStdString();
    EXPECT_EQ(widget.currentModel()->index(1, 5).data().toString(), confirmation);
    ASSERT_TRUE(SpinUntil([&] {
        const auto records = fileRecords();
        return records.size() == 3 && records[1].getConfirmationTime() == confirmation;
    }));
    QTest::qWait(5);
    rightClick(widget, 1);
    EXPECT_EQ(log->GetListSnapshot().records[1].getConfirmationTime(), confirmation);
    EXPECT_TRUE(log->GetListSnapshot().records[0].getConfirmationTime().isEmpty());
}

TEST_F(ProtocolWidgetLogTest, ThroughAFilterTheClickedRowsOwnRecordIsAcknowledged)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(600, 300);
    widget.show();
    for (int i = 0; i < 8; ++i)
        log->ShowCustomMessage(i % 2 ? QStringLiteral("alarm") : QStringLiteral("normal"), i,
                               QStringLiteral("record %1").arg(i), QStringLiteral("Tag"));
    ASSERT_TRUE(rowsAre(widget, 8));
    ZMProtocolFilterRules rules;
    rules.categoryConsidered = true;
    rules.category = QStringLiteral("alarm");
    widget.ApplyFilter(rules);
    ASSERT_EQ(widget.currentModel()->rowCount(), 4);
    EXPECT_EQ(widget.counterText(), QStringLiteral("Number of records: 4"));
    rightClick(widget, 2);
    const auto records = log->GetListSnapshot().records;
    for (int i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].getConfirmationTime().isEmpty(), i != 5) << i;

    // Unacknowledged alarms only: the acknowledged one has gone from the table.
    rules.acknowledgementConsidered = true;
    rules.wantAcknowledged = false;
    widget.ApplyFilter(rules);
    EXPECT_EQ(widget.currentModel()->rowCount(), 3);
}

// Records that come while the operator points at a row leave the rows where they are, so that
// the right press acknowledges the record the operator looked at; once the pointer leaves the
// table it follows the newest record again.
TEST_F(ProtocolWidgetLogTest, RecordsComingWhileThePointerIsOverTheRowsLeaveThemUnderIt)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(600, 300);
    widget.show();
    make(40);
    ASSERT_TRUE(rowsAre(widget, 40));
    QTableView* table = widget.tableView();
    QWidget* viewport = table->viewport();
    QTRY_VERIFY(table->verticalScrollBar()->value() == table->verticalScrollBar()->maximum());
    const QPoint pointer(viewport->width() / 2, viewport->height() / 2);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(viewport, &enter);
    const QString pointedAt = table->indexAt(pointer).siblingAtColumn(2).data().toString();
    ASSERT_FALSE(pointedAt.isEmpty());

    make(5, "alarm");
    ASSERT_TRUE(rowsAre(widget, 45));
    QApplication::processEvents();
    EXPECT_EQ(table->indexAt(pointer).siblingAtColumn(2).data().toString().toStdString(),
              pointedAt.toStdString());
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, pointer);
    const auto records = log->GetListSnapshot().records;
    for (int i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].getConfirmationTime().isEmpty(),
                  records[i].getMessage() != pointedAt || records[i].getCategory() != "normal")
            << i;

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport, &leave);
    QTRY_VERIFY(table->verticalScrollBar()->value() == table->verticalScrollBar()->maximum());
    make(1, "alarm");
    ASSERT_TRUE(rowsAre(widget, 46));
    QTRY_VERIFY(table->verticalScrollBar()->value() == table->verticalScrollBar()->maximum());
}

TEST_F(ProtocolWidgetLogTest, NothingIsAcknowledgedWhileTheRuntimeIsStopped)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(600, 300);
    widget.show();
    make(1);
    ASSERT_TRUE(rowsAre(widget, 1));
    zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectLoaded);
    rightClick(widget, 0);
    EXPECT_TRUE(log->GetListSnapshot().records[0].getConfirmationTime().isEmpty());
}

// A screen opened over a log that holds records shows each column as wide as its texts, looking
// at every record it holds then: a long message whole, even far down, an empty column narrow.
TEST_F(ProtocolWidgetLogTest, TheColumnsOpenAsWideAsTheRecordsTheLogHolds)
{
    make(60);
    const QString longMessage = QStringLiteral("pressure of the second feed pump beyond its limit");
    log->ShowCustomMessage(QStringLiteral("normal"), 1, longMessage, QStringLiteral("Tag"));
    ASSERT_TRUE(SpinUntil([&] { return log->GetListSnapshot().records.size() == 61; }));
    ZMGraphicsProtocolWidget widget(nullptr);
    QTableView* table = widget.tableView();
    ASSERT_EQ(table->model()->rowCount(), 61);
    EXPECT_GE(table->columnWidth(2), table->fontMetrics().horizontalAdvance(longMessage));
    EXPECT_GT(table->columnWidth(2), 200);
    EXPECT_LT(table->columnWidth(3), 200); // "User": nobody is logged in
}

// A screen opened over an empty log (a new project's) fits its columns to the records as they
// come: their times and senders are read whole, not cut to the columns' titles or to the first
// record's texts, and a long message widens its column to what the others leave; once the
// operator sizes a column, the widths stay as the operator left them.
TEST_F(ProtocolWidgetLogTest, ColumnsOpenedOverAnEmptyLogGrowToTheRecordsThatCome)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(900, 300);
    widget.show();
    QTableView* table = widget.tableView();
    ASSERT_EQ(table->model()->rowCount(), 0);
    const auto fits = [table](int row, int column) {
        const QString text = table->model()->index(row, column).data().toString();
        return table->columnWidth(column) >= table->fontMetrics().horizontalAdvance(text);
    };
    log->ShowCustomMessage(QStringLiteral("normal"), 1, QStringLiteral("Start"),
                           QStringLiteral("Tag"));
    ASSERT_TRUE(rowsAre(widget, 1));
    EXPECT_TRUE(fits(0, 0));
    const QString message = QStringLiteral("pressure of the second feed pump beyond its limit");
    log->ShowCustomMessage(QStringLiteral("normal"), 1, message,
                           QStringLiteral("Second feed pump register"));
    ASSERT_TRUE(rowsAre(widget, 2));
    EXPECT_TRUE(fits(1, 1));
    // The message column takes what the others leave: a message wider than a column's default
    // width shows whole where the table has the room.
    EXPECT_TRUE(fits(1, 2));
    EXPECT_GT(table->columnWidth(2), table->horizontalHeader()->defaultSectionSize());

    // The operator narrows the message column by its header's edge.
    QHeaderView* header = table->horizontalHeader();
    const int edge = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QMouseEvent drag(QEvent::MouseMove, QPointF(edge - 150, y), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &drag);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge - 150, y));
    const int narrowed = table->columnWidth(2);
    ASSERT_LT(narrowed, table->fontMetrics().horizontalAdvance(message));
    log->ShowCustomMessage(QStringLiteral("normal"), 1, message + message, QStringLiteral("Tag"));
    ASSERT_TRUE(rowsAre(widget, 3));
    EXPECT_EQ(table->columnWidth(2), narrowed);
}

TEST_F(ProtocolWidgetLogTest, TheTableKeepsItsSnapshotWhileMakersAddRecords)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    make(2);
    ASSERT_TRUE(rowsAre(widget, 2));
    // Records made since the last update do not reach the rows until the next one.
    make(1);
    EXPECT_EQ(widget.getModel()->rowCount(), 2);
    EXPECT_EQ(widget.getModel()->index(1, 2).data().toString(), QStringLiteral("message 1"));
    ASSERT_TRUE(rowsAre(widget, 3));
}

} // namespace

namespace {

TEST_F(ProtocolWidgetLogTest, TheFilterDialogAppliesResetsAndGoesWhenTheRuntimeStops)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(600, 300);
    widget.show();
    for (int i = 0; i < 6; ++i)
        log->ShowCustomMessage(i < 2 ? QStringLiteral("alarm") : QStringLiteral("normal"), i,
                               QStringLiteral("record %1").arg(i), QStringLiteral("Tag"));
    ASSERT_TRUE(rowsAre(widget, 6));
    QTest::mouseClick(widget.button("tbFilter"), Qt::LeftButton);
    ZMProtocolFilter* dialog = widget.filterDialog();
    ASSERT_NE(dialog, nullptr);
    auto* categories = dialog->findChild<QComboBox*>(QStringLiteral("cbCategories"));
    ASSERT_NE(categories, nullptr);
    categories->setCurrentIndex(categories->findData(QStringLiteral("alarm")));
    dialog->findChild<QGroupBox*>(QStringLiteral("gbCategory"))->setChecked(true);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbApply")), Qt::LeftButton);
    EXPECT_EQ(widget.currentModel()->rowCount(), 2);
    EXPECT_TRUE(dialog->isVisible());
    // New records are filtered as they come.
    log->ShowCustomMessage(QStringLiteral("alarm"), 9, QStringLiteral("late"), QString());
    ASSERT_TRUE(rowsAre(widget, 3));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbReset")), Qt::LeftButton);
    EXPECT_EQ(widget.currentModel()->rowCount(), 7);
    EXPECT_FALSE(dialog->findChild<QGroupBox*>(QStringLiteral("gbCategory"))->isChecked());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbOK")), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());

    zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectLoaded);
    ASSERT_TRUE(SpinUntil([&] { return widget.filterDialog() == nullptr; }, 1000));
    EXPECT_EQ(widget.currentModel(), widget.getModel());
}

// Cancel hides the dialog and keeps both the filter and the dialog's choices for the next Filter
// click; closing the dialog's window removes the filter and the dialog, and the next click builds
// a fresh one.
TEST_F(ProtocolWidgetLogTest, CancelKeepsTheFilterAndClosingTheDialogRemovesIt)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.show();
    make(2, "alarm");
    make(3);
    ASSERT_TRUE(rowsAre(widget, 5));
    QTest::mouseClick(widget.button("tbFilter"), Qt::LeftButton);
    QPointer<ZMProtocolFilter> dialog = widget.filterDialog();
    ASSERT_NE(dialog, nullptr);
    auto* categories = dialog->findChild<QComboBox*>(QStringLiteral("cbCategories"));
    categories->setCurrentIndex(categories->findData(QStringLiteral("alarm")));
    auto* category = dialog->findChild<QGroupBox*>(QStringLiteral("gbCategory"));
    category->setChecked(true);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbApply")), Qt::LeftButton);
    ASSERT_EQ(widget.currentModel()->rowCount(), 2);

    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbCancel")), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(widget.currentModel()->rowCount(), 2);
    EXPECT_EQ(widget.counterText(), QStringLiteral("Number of records: 2"));
    QTest::mouseClick(widget.button("tbFilter"), Qt::LeftButton);
    EXPECT_EQ(widget.filterDialog(), dialog.data());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(category->isChecked());
    EXPECT_EQ(categories->currentData().toString(), QStringLiteral("alarm"));

    dialog->close();
    EXPECT_EQ(widget.filterDialog(), nullptr);
    EXPECT_EQ(widget.currentModel(), widget.getModel());
    EXPECT_EQ(widget.counterText(), QStringLiteral("Number of records: 5"));
    ASSERT_TRUE(SpinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }));
    QTest::mouseClick(widget.button("tbFilter"), Qt::LeftButton);
    ASSERT_NE(widget.filterDialog(), nullptr);
    EXPECT_FALSE(
        widget.filterDialog()->findChild<QGroupBox*>(QStringLiteral("gbCategory"))->isChecked());
}

// What the operator sees of the filter dialog before choosing anything: its labels, its calendar
// in Russian, no time before 17.09.1752, and a sunken line above its buttons.
TEST_F(ProtocolWidgetLogTest, TheFilterDialogShowsItsFormInRussianWithALineAboveTheButtons)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.show();
    QTest::mouseClick(widget.button("tbFilter"), Qt::LeftButton);
    ZMProtocolFilter* dialog = widget.filterDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->layout()->sizeConstraint(), QLayout::SetMinimumSize);
    for (const char* name : {"lbFrom", "lbTo"}) {
        auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter) << name;
    }
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("lbFrom"))->text(),
              QStringLiteral("From:"));
    for (const char* name : {"dtFrom", "dtTo"}) {
        auto* edit = dialog->findChild<QDateTimeEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_EQ(edit->locale(), QLocale(QLocale::Russian, QLocale::Russia)) << name;
        EXPECT_TRUE(edit->calendarPopup()) << name;
    }
    auto* from = dialog->findChild<QDateTimeEdit*>(QStringLiteral("dtFrom"));
    from->setDate(QDate(1700, 1, 1));
    EXPECT_EQ(from->date(), QDate(1752, 9, 17));
    auto* line = dialog->findChild<QFrame*>(QStringLiteral("line"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
    EXPECT_LT(line->geometry().bottom(),
              dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->geometry().top());
    EXPECT_GT(line->geometry().top(),
              dialog->findChild<QGroupBox*>(QStringLiteral("gbAcknowledge"))->geometry().bottom());
    auto* grid = qobject_cast<QGridLayout*>(
        dialog->findChild<QGroupBox*>(QStringLiteral("gbAcknowledge"))->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->horizontalSpacing(), 6);
    EXPECT_EQ(grid->verticalSpacing(), 2);
}

// The save button as the operator presses it: the file dialog is answered with fileName, and
// the runtime's boxes shown meanwhile are recorded (answered OK).
std::vector<zm_rtm::MessageBoxRequest> saveThroughTheButton(ZMGraphicsProtocolWidget& widget,
                                                            const QString& fileName)
{
    std::vector<zm_rtm::MessageBoxRequest> boxes;
    zm_rtm::SetMessageBoxRunner([&boxes](const zm_rtm::MessageBoxRequest& request) {
        boxes.push_back(request);
        return QMessageBox::Ok;
    });
    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The window of a save that worked stays until its "Ok" is pressed.
        if (modal && modal->objectName() == QLatin1String("savingWindow")) {
            for (QPushButton* button : modal->findChildren<QPushButton*>())
                if (button->text() == QLatin1String("Ok"))
                    button->click();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || answered)
            return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        answered = true;
        name->setText(fileName);
        static_cast<QDialog*>(dialog)->accept();
    });
    answer.start(20);
    QTest::mouseClick(widget.button("tbSave"), Qt::LeftButton);
    answer.stop();
    zm_rtm::SetMessageBoxRunner({});
    EXPECT_TRUE(answered) << "no file dialog was shown";
    return boxes;
}

TEST_F(ProtocolWidgetLogTest, TheSaveButtonWritesTheRowsOrTellsTheOperatorWhyNot)
{
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.resize(600, 300);
    widget.show();
    make(3);
    ASSERT_TRUE(rowsAre(widget, 3));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const QString written = dir.filePath(QStringLiteral("events.csv"));
    EXPECT_TRUE(saveThroughTheButton(widget, written).empty());
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("message 2"));

    // A folder that cannot be written, even by root: the "folder" is a file.
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString refused = notAFolder + QStringLiteral("/events.csv");
    const auto boxes = saveThroughTheButton(widget, refused);
    EXPECT_FALSE(QFileInfo::exists(refused));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.contains(refused)) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("was not saved")))
        << boxes[0].text.toStdString();
}

// On an account without a documents folder (a fresh one, a service's) the chooser opens in the
// home folder with no name typed: handed the missing folder, it offered "Documents" as the file's
// name, and a Save pressed at once wrote Documents.csv into the home folder.
TEST_F(ProtocolWidgetLogTest, TheSaveChooserOpensInAFolderThatExistsWithNoNameTyped)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    ZMGraphicsProtocolWidget widget(nullptr);
    widget.show();
    make(1);
    ASSERT_TRUE(rowsAre(widget, 1));

    QString folder;
    QString typed = QStringLiteral("(no chooser)");
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name =
            dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return;
        folder = dialog->directory().absolutePath();
        typed = name->text();
        dialog->reject();
    });
    answer.start(20);
    QTest::mouseClick(widget.button("tbSave"), Qt::LeftButton);
    answer.stop();
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);

    EXPECT_EQ(folder, QDir(home.path()).absolutePath());
    EXPECT_EQ(typed, QString());
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
