// The trend chart widget: curves built from the settings, points handed over from another
// thread as one redraw per cycle, the window following the newest point and the scroll buttons,
// a window of thirty days, and the look of the settings.

#include "chart/zm_graphics_chart_widget.h"

#include "chart/zm_graphics_chart_widget_settings.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "protocol/zm_graphics_protocol_widget.h"
#include "protocol/zm_protocol_log_source.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>
#include <QtCharts/QXYSeries>

#include <functional>
#include <map>
#include <string>
#include <thread>

namespace {

using Element = ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>;

QList<QPointF> points(qint64 fromMs, int count, qint64 stepMs)
{
    QList<QPointF> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list << QPointF(double(fromMs + i * stepMs), i % 100);
    return list;
}

class ChartWidgetTest : public zm_test::FactoryTest
{
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        element = std::make_unique<Element>(nullptr, ZMElementType::Screen_Graphics_Item, 7,
                                            QStringLiteral("chart"), 2700, QString());
        widget = std::make_unique<ZMGraphicsChartWidget>(nullptr);
        widget->setHolder(element.get());
    }
    void TearDown() override
    {
        widget.reset();
        element.reset();
        FactoryTest::TearDown();
    }
    ZMChartSettings& settings() { return element->GetSettings(); }
    void addCurves(int count)
    {
        auto& list = settings().GetCurvesContainer()->GetCurvesSettings();
        while (list.size() < count)
            list << ZMCurveSettings_sp::create(list.size(), settings().m_iBuffer);
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<Element> element;
    std::unique_ptr<ZMGraphicsChartWidget> widget;
};

TEST_F(ChartWidgetTest, HandOversBeforeInitAreIgnored)
{
    widget->SafeUpdate(0, points(QDateTime::currentMSecsSinceEpoch(), 3, 1000));
    settle();
    EXPECT_EQ(widget->RedrawCount(), 0);
    widget->init();
    ASSERT_EQ(widget->series().size(), 1);
    EXPECT_EQ(widget->series()[0]->count(), 0);
}

TEST_F(ChartWidgetTest, EightCurvesFromTheWorkerAreOneRedrawWithAllTheirPoints)
{
    addCurves(8);
    settings().GetCurvesContainer()->GetCurvesSettings()[3]->setCurveType(1);
    widget->init();
    ASSERT_EQ(widget->series().size(), 8);
    EXPECT_NE(qobject_cast<QtCharts::QSplineSeries*>(widget->series()[3]), nullptr);
    const qint64 start = widget->Window().Start();
    std::thread worker([&] {
        for (int curve = 0; curve < 8; ++curve)
            widget->SafeUpdate(curve, points(start, 500, 100));
        widget->SafeUpdate(8, points(start, 5, 100)); // no such curve
    });
    worker.join();
    settle();
    EXPECT_EQ(widget->RedrawCount(), 1);
    for (QtCharts::QXYSeries* series : widget->series())
        EXPECT_EQ(series->count(), 500);
}

TEST_F(ChartWidgetTest, FollowingMovesTheWindowByADivisionAndPagingBackStopsIt)
{
    settings().setRange(60);
    settings().setUnits(0);
    widget->init();
    const qint64 end = widget->Window().End();
    widget->SafeUpdate(0, points(end - 1000, 2, 1500)); // the newest half a second past the end
    settle();
    EXPECT_EQ(widget->Window().End(), end + 10000);
    EXPECT_EQ(widget->timeAxis()->max().toMSecsSinceEpoch(), end + 10000);

    widget->on_tbBackPage_clicked();
    EXPECT_EQ(widget->timeAxis()->max().toMSecsSinceEpoch(), end - 50000);
    widget->SafeUpdate(0, points(end, 3, 30000));
    settle();
    EXPECT_EQ(widget->series()[0]->count(), 3);
    EXPECT_EQ(widget->Window().End(), end - 50000);
    widget->on_tbByEnd_clicked();
    EXPECT_TRUE(widget->Window().Following());
    EXPECT_GE(widget->Window().End(), QDateTime::currentMSecsSinceEpoch());
}

// "Back to the beginning" shows the window over the oldest first point of the curves that hold
// points, also while another curve holds none yet (its device has not answered, or it has no
// link): a curve without points once kept the button from doing anything at all.
TEST_F(ChartWidgetTest, BackToTheBeginningShowsTheOldestPointBesideACurveWithoutPoints)
{
    settings().setRange(60);
    settings().setUnits(1);
    addCurves(3);
    widget->init();
    const auto at = [](int hour, int minute) {
        return QDateTime(QDate(2026, 12, 19), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch();
    };
    widget->SafeUpdate(0, points(at(9, 12), 3, 60000));
    widget->SafeUpdate(1, points(at(8, 55), 3, 60000));
    settle();
    ASSERT_EQ(widget->series()[2]->count(), 0);

    widget->on_tbBackBegin_clicked();
    EXPECT_FALSE(widget->Window().Following());
    EXPECT_EQ(widget->Window().Start(), at(8, 30));
    EXPECT_EQ(widget->Window().End(), at(9, 30));
    EXPECT_EQ(widget->timeAxis()->min().toMSecsSinceEpoch(), at(8, 30));
}

TEST_F(ChartWidgetTest, AWindowOfThirtyDaysIsShownWhole)
{
    settings().setRange(30);
    settings().setUnits(3);
    settings().setTimeSplitting(0);
    widget->init();
    const qint64 shown = widget->timeAxis()->max().toMSecsSinceEpoch() -
                         widget->timeAxis()->min().toMSecsSinceEpoch();
    EXPECT_EQ(shown, qint64(30) * 86400000);
    // No usable division: following steps by whole windows and ends.
    const qint64 end = widget->Window().End();
    widget->SafeUpdate(0, points(end + 1, 1, 1));
    settle();
    EXPECT_EQ(widget->Window().End(), end + qint64(30) * 86400000);
}

TEST_F(ChartWidgetTest, TheLookFollowsTheSettings)
{
    settings().setTransparency(40);
    settings().setTooltip(QStringLiteral("T#comma#1#dash#2#semicolon#"));
    settings().setUsePanelWithButtons(false);
    widget->init();
    widget->resize(400, 300);
    widget->grab();
    EXPECT_DOUBLE_EQ(widget->GetOpacityValue(), 0.6);
    EXPECT_EQ(widget->GetToolTip(), QStringLiteral("T,1-2;"));
    EXPECT_FALSE(
        widget->findChild<QWidget*>(QStringLiteral("widgetButtons"))->isVisibleTo(widget.get()));
}

// Each font setting is drawn at the whole pixel size its points make on the primary screen,
// bold, italic and underlined only by the words the font editor writes, letter for letter.
TEST_F(ChartWidgetTest, EachFontSettingIsDrawnAtTheWholePixelsOfItsPoints)
{
    QtCharts::QChart* chart = widget->findChild<QtCharts::QChartView*>()->chart();
    auto* heading = widget->findChild<QLabel*>(QStringLiteral("label_2"));
    ASSERT_NE(heading, nullptr);
    const struct
    {
        const char* name;
        void (ZMChartSettings::*set)(const QString&);
        std::function<QFont()> shown;
    } fonts[] = {
        {"heading", &ZMChartSettings::setHeadingFont, [&] { return heading->font(); }},
        {"legend", &ZMChartSettings::setLegendFont, [&] { return chart->legend()->font(); }},
        {"time labels", &ZMChartSettings::setTimeSignatureFont,
         [&] { return chart->axes(Qt::Horizontal).value(0)->labelsFont(); }},
        {"value labels", &ZMChartSettings::setValuesSignatureFont,
         [&] { return chart->axes(Qt::Vertical).value(0)->labelsFont(); }},
    };
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    const struct
    {
        const char* text;
        int points;
        bool bold, italic, underline;
    } cases[] = {
        {"Serif,11,Bold", 11, true, false, false},
        {"Serif,7,Italic,Underline", 7, false, true, true},
        {"Serif,10,bold,ITALIC", 10, false, false, false},
    };
    for (const auto& font : fonts) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(font.name) + ": " + c.text);
            (settings().*font.set)(QString::fromLatin1(c.text));
            widget->init();
            const QFont shown = font.shown();
            EXPECT_EQ(shown.family(), QStringLiteral("Serif"));
            EXPECT_EQ(shown.pixelSize(), int(c.points * dpi / 72.0));
            EXPECT_EQ(shown.weight(), c.bold ? 75 : 50);
            EXPECT_EQ(shown.italic(), c.italic);
            EXPECT_EQ(shown.underline(), c.underline);
        }
    }
}

// A division count a file holds, up to the top of an int, loads and saves as stored without a
// word; each axis lays out a label per division, so the chart shows at most a hundred.
TEST_F(ChartWidgetTest, AnAxisReadWithAHugeSplittingLaysOutAtMostAHundredDivisions)
{
    QStringList messages;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&messages](ZMCoreMessageKind, const QString& text) { messages << text; });
    const struct
    {
        const char* key;
        Qt::Orientation axis;
    } rows[] = {{"time_splitting", Qt::Horizontal}, {"values_splitting", Qt::Vertical}};
    for (const auto& row : rows)
        for (const char* stored : {"65535", "2147483647"}) {
            SCOPED_TRACE(testing::Message() << row.key << " = " << stored);
            zm_ptree::ptree saved;
            element->Save(saved, std::string());
            for (auto& child : saved)
                if (child.second.get("<xmlattr>.name", "") == row.key)
                    child.second.put("<xmlattr>.value", stored);
            Element read(nullptr, ZMElementType::Screen_Graphics_Item, 8, QStringLiteral("chart"),
                         2700, QString());
            read.Load(saved, std::string());
            zm_ptree::ptree again;
            read.Save(again, std::string());
            for (const auto& child : again) {
                if (child.second.get("<xmlattr>.name", "") == row.key) {
                    EXPECT_EQ(child.second.get("<xmlattr>.value", ""), stored);
                }
            }
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            ZMGraphicsChartWidget chart(nullptr);
            chart.setHolder(&read);
            chart.init();
            ASSERT_FALSE(chart.series().isEmpty());
            int ticks = 0;
            for (QtCharts::QAbstractAxis* axis : chart.series()[0]->attachedAxes()) {
                if (axis->orientation() != row.axis)
                    continue;
                if (auto* time = qobject_cast<QtCharts::QDateTimeAxis*>(axis))
                    ticks = time->tickCount();
                else if (auto* value = qobject_cast<QtCharts::QValueAxis*>(axis))
                    ticks = value->tickCount();
            }
            EXPECT_EQ(ticks, 101);
            if (ticks <= 101) {
                chart.resize(500, 270);
                EXPECT_FALSE(chart.grab().isNull());
            }
        }
    ZMCoreIDEServices::instance()->SetMessageHandler({});
}

// The editor's preview takes dropped variables and has no points to scroll over: its buttons are
// shown disabled and a click on one leaves the window where it is.
TEST_F(ChartWidgetTest, TheScrollButtonsCarryTheirIconsAndAreDisabledInTheEditor)
{
    settings().setUsePanelWithButtons(true);
    widget->init();
    widget->show();
    EXPECT_TRUE(widget->acceptDrops());
    const qint64 end = widget->Window().End();
    const char* const names[] = {"tbBackBegin",     "tbBackPage",  "tbBackDivision",
                                 "tbAheadDivision", "tmAheadPage", "tbByEnd"};
    for (const char* name : names) {
        auto* button = widget->findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->icon().pixmap(25, 25).isNull()) << name;
        EXPECT_TRUE(button->toolTip().isEmpty()) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(widget->Window().End(), end) << name;
        EXPECT_TRUE(widget->Window().Following()) << name;
    }
}

// A screen shown again makes its event log and its trend anew. Icons read anew from their files
// would be new pixmaps each time, whose scaled copies Qt's pixmap cache files under new keys, and
// whose keys it keeps for good: every screen shown grew it.
TEST_F(ChartWidgetTest, EachEmbeddedWidgetMadeAgainShowsTheIconsOfTheFirst)
{
    for (int typeId : {2600, 2700}) {
        std::map<std::string, qint64> first;
        for (int made = 0; made < 2; ++made) {
            const auto item = zm_test::owned(
                ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, QString(), {}, nullptr));
            auto* general = dynamic_cast<ZMGraphicsGeneralWidgetItem*>(item.get());
            ASSERT_NE(general, nullptr) << typeId;
            std::map<std::string, qint64> keys;
            for (const QToolButton* button :
                 dynamic_cast<QWidget*>(general->graphicsWidget())->findChildren<QToolButton*>()) {
                if (!button->icon().isNull())
                    keys[button->objectName().toStdString()] = button->icon().cacheKey();
            }
            ASSERT_FALSE(keys.empty()) << typeId;
            if (made == 0)
                first = keys;
            else
                EXPECT_EQ(keys, first) << "the buttons of widget type " << typeId;
        }
    }
}

TEST_F(ChartWidgetTest, TheItemFactoryEmbedsEachWidgetThatTakesItsHoldersSettings)
{
    const struct
    {
        int typeId;
        QSizeF size;
    } cases[] = {{2600, QSizeF(455, 180)}, {2700, QSizeF(500, 270)}};
    for (const auto& c : cases) {
        const auto item = zm_test::owned(
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(c.typeId, QString(), {}, nullptr));
        auto* general = dynamic_cast<ZMGraphicsGeneralWidgetItem*>(item.get());
        ASSERT_NE(general, nullptr) << c.typeId;
        EXPECT_EQ(general->getDefaultSize(), c.size);
        if (c.typeId == 2600) {
            EXPECT_NE(dynamic_cast<ZMGraphicsProtocolWidget*>(general->graphicsWidget()), nullptr);
            continue;
        }
        auto* chart = dynamic_cast<ZMGraphicsChartWidget*>(general->graphicsWidget());
        ASSERT_NE(chart, nullptr);
        addCurves(3);
        general->setHolder(element.get());
        general->UpdateWidget();
        EXPECT_EQ(chart->series().size(), 3);
        general->setHolder(nullptr);
    }
}

// A screen being built, in the runtime as in the editor, gives each item its holder and no
// other call: the chart has the holder's curves from then on.
TEST_F(ChartWidgetTest, AnItemGivenItsHolderShowsTheHoldersCurves)
{
    const auto item = zm_test::owned(
        ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(2700, QString(), {}, nullptr));
    auto* general = dynamic_cast<ZMGraphicsGeneralWidgetItem*>(item.get());
    ASSERT_NE(general, nullptr);
    auto* chart = dynamic_cast<ZMGraphicsChartWidget*>(general->graphicsWidget());
    ASSERT_NE(chart, nullptr);
    addCurves(2);
    general->setHolder(element.get());
    EXPECT_EQ(chart->series().size(), 2);
    general->setHolder(nullptr);
}

// A runtime whose project runs, as the event-log source tells the widgets.
class RunningSource : public ZMProtocolLogSource
{
public:
    ZMProtocolRecords Snapshot() const override { return {}; }
    bool Acknowledge(qint64, const QString&) override { return false; }
    bool IsRunning() const override { return true; }
    QString OperatorName() const override { return QString(); }
};

// The trend's tool tip shows while the pointer rests over the plot, where the chart view lets
// the mouse through to the widget, and not while it is elsewhere.
TEST_F(ChartWidgetTest, TheToolTipShowsOverThePlotWhileRunning)
{
    RunningSource source;
    ZMProtocolLogSource::Install(&source);
    settings().setTooltip(QStringLiteral("Level#comma# tank 1"));
    widget->init();
    widget->resize(400, 300);
    widget->move(100, 100);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    QToolTip::hideText();
    QCursor::setPos(widget->mapToGlobal(QPoint(200, 150)));
    widget->repaint();
    settle();
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Level, tank 1"));

    QToolTip::hideText();
    QTest::qWait(600); // the tip goes after its fading time
    ASSERT_TRUE(QToolTip::text().isEmpty());
    QCursor::setPos(widget->mapToGlobal(QPoint(600, 150)));
    widget->repaint();
    settle();
    EXPECT_TRUE(QToolTip::text().isEmpty()) << QToolTip::text().toStdString();
    ZMProtocolLogSource::Install(nullptr);
}

} // namespace
