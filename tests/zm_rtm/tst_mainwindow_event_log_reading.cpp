// The event log on a screen of the runtime's real main window, read as an operator reads it (the
// project, the device and the hands: zm_screen_widgets_test_support.h).
//
// New records move the table only while Autoscroll is on and the newest row is in view; an
// operator reading older rows keeps them in view, also while the oldest records are dropped at
// the log's limit; each start of the project follows the newest again, unless a selected row
// holds the rows. A message too long for its column ends in "…", and a drag on the column's
// header border widens it until the whole text shows. A value dictionary's record shows its
// row's text as it stands, "##" too (a limit message's mark). The category filter shows the records
// of that category alone: "Alarm" not those of "Alarm limit", "Warning" not those of "Warning
// limit"; without the category rule every record shows. A row clicked stays the current one while
// records come, so an arrow key goes on from it.

#include "tests/zm_rtm/zm_screen_widgets_test_support.h"

#include "protocol/zm_protocol_filter.h"
#include "protocol/zm_protocol_table_painting.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <climits>

using namespace zm_screen_widgets_test;

namespace {

// A paint device that keeps the texts painted on it where they can be seen (not in a transparent
// pen, as the table's style sheet paints the item texts under the delegate's): text items drawn
// one right after the other on a line (a fallback font's "…" comes as an item of its own) make
// one text.
class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(QSize size) : m_Size(size) {}
    QPaintEngine* paintEngine() const override { return &m_Engine; }
    const QStringList& texts() const { return m_Engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_Size.width();
        case PdmHeight:
            return m_Size.height();
        case PdmWidthMM:
            return m_Size.width() * 254 / 960;
        case PdmHeightMM:
            return m_Size.height() * 254 / 960;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 96; // the resolutions
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & QPaintEngine::DirtyPen)
                m_bSeen = state.pen().color().alpha() > 0 && state.pen().style() != Qt::NoPen;
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // The base's two polygon calls call each other: shapes are dropped here.
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            if (!m_bSeen)
                return;
            if (!texts.isEmpty() && qAbs(at.y() - m_End.y()) < 0.5 &&
                qAbs(at.x() - m_End.x()) < 0.5)
                texts.last() += item.text();
            else
                texts << item.text();
            m_End = at + QPointF(item.width(), 0);
        }
        Type type() const override { return QPaintEngine::User; }

        QStringList texts;
        QPointF m_End;       // where the last item ended
        bool m_bSeen = true; // whether the pen shows what it draws
    };

    mutable Engine m_Engine;
    QSize m_Size;
};

// Longer than the log is wide, so that even the room the other columns leave it cuts it.
const QString kLong = QStringLiteral(
    "Pump 3 discharge pressure above its limit: 12345.678 bar, the relief valve of the second "
    "line open, the standby pump started, the operator asked to check the line at once");

} // namespace

class EventLogReadingTest : public ScreenWidgetsWindowTest
{
    Q_OBJECT

    QTableView* table() const { return eventLog()->tableView(); }
    const ZMGraphicsProtocolWidgetModel& rows() const { return *eventLog()->getModel(); }
    // The record in the table's top row shown whole, as its time and message.
    QString topRecord() const
    {
        int row = table()->rowAt(0);
        if (table()->rowViewportPosition(row) < 0)
            ++row;
        const QAbstractItemModel* model = table()->model();
        return model->index(row, 0).data().toString() + QLatin1Char(' ') +
               model->index(row, 2).data().toString();
    }
    bool showsNewest() const
    {
        const QScrollBar* bar = table()->verticalScrollBar();
        return bar->maximum() > 0 && bar->value() == bar->maximum();
    }
    // Whether one of the table's newest rows holds message (the runtime's own records, a
    // driver's among them, may come after it).
    bool holdsNewly(const QString& message) const
    {
        for (int r = rows().rowCount() - 1; r >= qMax(0, rows().rowCount() - 50); --r)
            if (rows().Record(r).getMessage() == message)
                return true;
        return false;
    }
    // count records "<name> i", then waits until the table holds the last.
    void addRecords(const QString& name, int count, const char* category = "normal")
    {
        for (int i = 0; i < count; ++i)
            ZMProtocolSystem::instance()->ShowCustomMessage(
                QLatin1String(category), i, QStringLiteral("%1 %2").arg(name).arg(i),
                QStringLiteral("Tag"));
        QTRY_VERIFY_WITH_TIMEOUT(holdsNewly(QStringLiteral("%1 %2").arg(name).arg(count - 1)),
                                 kBoundMs);
    }
    // The mouse wheel over the table, turned notches toward the older records.
    void wheelUp(int notches)
    {
        const QPoint at = hands().onView(kEventLog, table()->viewport());
        for (int i = 0; i < notches; ++i) {
            QWheelEvent event(at, view()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view()->viewport(), &event);
        }
    }
    // The texts the table's rows show now, as painted.
    QStringList paintedTexts() const
    {
        TextRecorder recorder(table()->viewport()->size());
        table()->viewport()->render(&recorder);
        return recorder.texts();
    }
    QString paintedStartingWith(const QString& start) const
    {
        for (const QString& text : paintedTexts())
            if (text.startsWith(start))
                return text;
        return QStringLiteral("(nothing painted starts with \"%1\")").arg(start);
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // With the Autoscroll button released, as a new log opens, each new record shows the newest,
    // also once the operator turned the wheel to older rows and took the pointer off them. Pressed,
    // the record in the top row stays there while records arrive; so it does while the full log
    // (1000 records) drops its oldest, shifting every row. Released again, the newest shows.
    void newRecordsMoveTheViewUnlessAutoscrollIsPressed()
    {
        startAs(kChief);
        addRecords(QStringLiteral("early"), 60);
        QToolButton* autoscroll = logButton("tbAutoScroll");
        QVERIFY(!autoscroll->isChecked());
        QVERIFY(showsNewest());

        addRecords(QStringLiteral("followed"), 5);
        QVERIFY2(showsNewest(), qPrintable(topRecord()));
        wheelUp(5);
        hands().move(hands().onView(kTrend, trend()), Qt::NoButton);
        QVERIFY(!showsNewest());
        addRecords(QStringLiteral("after reading"), 1);
        QVERIFY2(showsNewest(), qPrintable(topRecord()));

        clickOn(kEventLog, autoscroll);
        QVERIFY(autoscroll->isChecked());
        wheelUp(5);
        hands().move(hands().onView(kTrend, trend()), Qt::NoButton);
        QString top = topRecord();
        const int value = table()->verticalScrollBar()->value();
        addRecords(QStringLiteral("autoscroll pressed"), 5);
        QCOMPARE(topRecord(), top);
        QCOMPARE(table()->verticalScrollBar()->value(), value);
        clickOn(kEventLog, autoscroll);
        QVERIFY(!autoscroll->isChecked());
        QVERIFY(showsNewest());

        // The log full: each new record drops the oldest, so every row moves up by one.
        addRecords(QStringLiteral("filling"), 1000 - rows().rowCount());
        QCOMPARE(rows().rowCount(), 1000);
        QVERIFY(showsNewest());
        clickOn(kEventLog, autoscroll);
        wheelUp(5);
        hands().move(hands().onView(kTrend, trend()), Qt::NoButton);
        top = topRecord();
        const qint64 first = rows().SerialOf(0);
        addRecords(QStringLiteral("dropping"), 60);
        QVERIFY(rows().SerialOf(0) >= first + 60);
        QCOMPARE(topRecord(), top);
    }

    // A row clicked among older ones, then new records come (a few, or enough that the full log
    // drops its oldest): the row stays selected and is the current one, so Down selects the
    // record after it and the rows stay where they were. Before, every update lost the current
    // row and Down went to the oldest record, the table jumping there.
    void anArrowKeyAfterNewRecordsGoesOnFromTheRowClicked_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("a few records come") << false;
        QTest::newRow("the full log drops its oldest") << true;
    }
    void anArrowKeyAfterNewRecordsGoesOnFromTheRowClicked()
    {
        QFETCH(bool, full);
        startAs(kChief);
        addRecords(QStringLiteral("read"), full ? 1000 - rows().rowCount() : 60);
        wheelUp(5);
        const QPoint aim = table()->viewport()->rect().center();
        hands().click(hands().onView(kEventLog, table()->viewport(), aim));
        const auto selected = [this] {
            const QModelIndexList list = table()->selectionModel()->selectedRows();
            return list.size() == 1
                       ? table()->model()->index(list.first().row(), 2).data().toString()
                       : QStringLiteral("%1 rows selected").arg(list.size());
        };
        const QString clicked = selected();
        QVERIFY2(clicked.startsWith(QLatin1String("read ")), qPrintable(clicked));
        const QString top = topRecord();
        addRecords(QStringLiteral("new"), full ? 60 : 5);
        QCoreApplication::processEvents();
        QCOMPARE(selected(), clicked);
        QTest::keyClick(table(), Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(selected(), QStringLiteral("read %1").arg(clicked.mid(5).toInt() + 1));
        QCOMPARE(topRecord(), top);
    }

    void eachStartFollowsTheNewestAgainUnlessTheRowsAreHeld_data()
    {
        QTest::addColumn<bool>("pressAutoscroll");
        QTest::addColumn<bool>("selectRow");
        QTest::newRow("older rows read while stopped") << false << false;
        QTest::newRow("a row selected while stopped") << false << true;
        QTest::newRow("Autoscroll pressed while stopped") << true << false;
    }
    // The operator turns the wheel to older rows once the project is stopped and starts it again:
    // the log follows the newest records again, as at the first start. A row selected, or the
    // Autoscroll button pressed, holds the rows at the start as during a run: the record in the
    // top row stays.
    void eachStartFollowsTheNewestAgainUnlessTheRowsAreHeld()
    {
        QFETCH(bool, pressAutoscroll);
        QFETCH(bool, selectRow);
        startAs(kChief);
        addRecords(QStringLiteral("first run"), 60);
        QVERIFY(showsNewest());
        m_pWindow->DoStartStop();
        QTRY_COMPARE_WITH_TIMEOUT(state(), zm_rtm::ProjectLoaded, kBoundMs);
        if (pressAutoscroll)
            clickOn(kEventLog, logButton("tbAutoScroll"));
        wheelUp(5);
        if (selectRow) {
            const QPoint aim = table()->viewport()->rect().center();
            hands().click(hands().onView(kEventLog, table()->viewport(), aim));
        }
        hands().move(hands().onView(kTrend, trend()), Qt::NoButton);
        QVERIFY(!showsNewest());
        const QString top = topRecord();

        m_pWindow->DoStartStop();
        QTRY_COMPARE_WITH_TIMEOUT(state(), zm_rtm::ProjectRunning, kBoundMs);
        addRecords(QStringLiteral("second run"), 5);
        QCoreApplication::processEvents();
        if (selectRow || pressAutoscroll) {
            QCOMPARE(topRecord(), top);
            QVERIFY(!showsNewest());
        } else {
            QVERIFY2(showsNewest(), qPrintable(topRecord()));
        }
    }

    // A message wider than its column is painted cut with "…"; a drag of the column's right header
    // border widens the column by the drag, and the whole message shows.
    void aCutMessageEndsInAnEllipsisAndItsColumnWidensByADrag()
    {
        startAs(kChief);
        ZMProtocolSystem::instance()->ShowCustomMessage(QStringLiteral("alarm"), 3, kLong,
                                                        QStringLiteral("Pump 3"));
        QTRY_VERIFY_WITH_TIMEOUT(holdsNewly(kLong), kBoundMs);
        QHeaderView* header = eventLog()->header();
        const int width = header->sectionSize(2);
        QVERIFY2(table()->fontMetrics().horizontalAdvance(kLong) > width,
                 "the message fits its column: nothing to cut");
        const QString cut = paintedStartingWith(QStringLiteral("Pump 3 "));
        QVERIFY2(cut.endsWith(QChar(0x2026)) && kLong.startsWith(cut.chopped(1)), qPrintable(cut));

        const int border = header->sectionViewportPosition(2) + width - 1;
        const QPoint at = hands().onView(kEventLog, header->viewport(),
                                         QPoint(border, header->viewport()->height() / 2));
        const int wider = table()->fontMetrics().horizontalAdvance(kLong) - width + 60;
        drag(at, QPoint(wider, 0));
        QCOMPARE(header->sectionSize(2), width + wider);
        QCOMPARE(paintedStartingWith(QStringLiteral("Pump 3 ")), kLong);
    }

    // The device's stage register set to the dictionary's value: its record's message, in the log
    // and in the table, is the row's text as it stands, "##" included.
    void aValueDictionaryRecordShowsItsRowsTextAsItStands()
    {
        startAs(kChief);
        m_pDevice->setHolding(kStageAddress, kStage);
        const auto stageRow = [this] {
            for (int r = rows().rowCount() - 1; r >= 0; --r)
                if (rows().Record(r).getValue() == kStage &&
                    rows().Record(r).getCategory() == QLatin1String("normal"))
                    return r;
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stageRow() >= 0, kBoundMs);
        const QString expected = QString::fromLatin1(kStageMessage);
        QCOMPARE(rows().Record(stageRow()).getMessage(), expected);
        QCOMPARE(rows().index(stageRow(), 2).data().toString(), expected);
    }

    // Records of "alarm", "alarm1" ("Alarm limit"), "warning", "warning1" ("Warning limit") and
    // "normal": the filter's category, picked by its name and applied with the mouse, shows the
    // records of that category only; with the category rule off every record shows again.
    void theCategoryFilterShowsThatCategoryAlone()
    {
        startAs(kChief);
        for (const char* category : {"alarm", "alarm1", "warning", "warning1", "normal"})
            addRecords(QLatin1String(category), 3, category);
        ZMGraphicsProtocolWidget* log = eventLog();
        clickOn(kEventLog, logButton("tbFilter"));
        ZMProtocolFilter* dialog = log->filterDialog();
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), kBoundMs);
        auto* rule = dialog->findChild<QGroupBox*>(QStringLiteral("gbCategory"));
        auto* categories = dialog->findChild<QComboBox*>(QStringLiteral("cbCategories"));
        auto* apply = dialog->findChild<QPushButton*>(QStringLiteral("pbApply"));
        QTest::keyClick(rule, Qt::Key_Space);
        QVERIFY(rule->isChecked());

        const struct
        {
            const char* name;
            const char* id;
        } cases[] = {
            {"Alarm", "alarm"},
            {"Alarm limit", "alarm1"},
            {"Warning", "warning"},
            {"Warning limit", "warning1"},
        };
        for (const auto& c : cases) {
            const int index = categories->findText(QLatin1String(c.name));
            QVERIFY2(index >= 0, c.name);
            categories->setCurrentIndex(index);
            QCOMPARE(categories->currentData().toString(), QLatin1String(c.id));
            QTest::mouseClick(apply, Qt::LeftButton);
            int expected = 0;
            for (int r = 0; r < rows().rowCount(); ++r)
                expected += rows().Record(r).getCategory() == QLatin1String(c.id);
            QVERIFY2(expected >= 3, c.name);
            const QAbstractItemModel* shown = log->currentModel();
            QStringList others;
            for (int r = 0; r < shown->rowCount(); ++r)
                if (shown->index(r, 4).data().toString() != QLatin1String(c.id))
                    others << shown->index(r, 2).data().toString();
            QVERIFY2(others.isEmpty(), qPrintable(QStringLiteral("%1 shows %2")
                                                      .arg(QLatin1String(c.name),
                                                           others.join(QStringLiteral(", ")))));
            QCOMPARE(shown->rowCount(), expected);
        }

        QTest::keyClick(rule, Qt::Key_Space);
        QVERIFY(!rule->isChecked());
        QTest::mouseClick(apply, Qt::LeftButton);
        QCOMPARE(log->currentModel()->rowCount(), rows().rowCount());
    }
};

QTEST_MAIN(EventLogReadingTest)
#include "tst_mainwindow_event_log_reading.moc"
