// The look of values that are not current on the runtime's real items: every kind of the
// type-id table, rendered by a scene as the runtime screen renders it, is dimmed and hatched while
// the binding reports its values unreliable and draws exactly as before with a good value; every
// number a kind draws of its value shows its last value in brackets, or no number at all when
// nothing was delivered, dark on a clear box above the hatch; the tooltip says since when and
// from which source.

#include "screens/base/zm_unreliable_look.h"

#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_variable_element.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/screens/base/zm_text_recording_test_support.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"

#include <QDate>
#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QRegularExpression>
#include <QTime>

#include <cstdlib>
#include <map>

using namespace zm_test;

namespace {

const QRgb kHatch = qRgb(90, 90, 90);

ZMValueTrust lost(bool neverDelivered = false, qint64 since = 1, long sourceId = 0)
{
    ZMValueTrust trust;
    trust.unreliable = true;
    trust.neverDelivered = neverDelivered;
    trust.since = since;
    trust.sourceId = sourceId;
    return trust;
}

// Pixels of the hatch's colour in shown that are not in good.
int hatchPixels(const QImage& good, const QImage& shown)
{
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            count += shown.pixel(x, y) == kHatch && good.pixel(x, y) != kHatch;
    return count;
}

// The relative luminance of a colour and the contrast ratio of two.
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class UnreliableLookTest : public CoreTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        CoreTest::SetUp();
    }
    void TearDown() override
    {
        forget();
        CoreTest::TearDown();
    }
    // The element and runtime item of the kind, at (10, 10) in a scene of its own with a margin
    // of 10 around it.
    ZMScreenBaseGraphicsRectItem* place(const ZMScreenElementTypeInfo& row,
                                        QSizeF size = QSizeF(100, 100))
    {
        forget();
        m_pElement.reset(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, ++m_lId, QStringLiteral("I"), row.id,
            row.LibraryName(), false));
        m_pItem = ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(row.id, row.LibraryName(), {},
                                                                     nullptr);
        if (!m_pItem)
            return nullptr;
        m_pItem->setHolder(holder());
        m_pItem->setRect(QRectF(QPointF(10, 10), size));
        if (holder())
            holder()->SetGraphicsElement(m_pItem);
        m_pScene = std::make_unique<QGraphicsScene>(0, 0, std::max(220.0, size.width() + 20),
                                                    std::max(220.0, size.height() + 20));
        m_pScene->addItem(m_pItem->GetGraphicsItem());
        return dynamic_cast<ZMScreenBaseGraphicsRectItem*>(m_pItem);
    }
    void forget()
    {
        if (!m_pItem)
            return;
        if (holder())
            holder()->SetGraphicsElement(nullptr);
        m_pScene.reset(); // deletes the item with it
        m_pItem = nullptr;
        m_pElement.reset();
    }
    ZMScreenBaseGraphicsItemElement* holder()
    {
        return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_pElement.get());
    }
    template <class S> S& settings()
    {
        auto* typed = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(m_pElement.get());
        EXPECT_NE(typed, nullptr);
        return typed->GetSettings();
    }
    // The trust as the binding reports it from the worker thread, shown once the GUI thread's
    // queue ran.
    void report(const ZMValueTrust& trust)
    {
        m_pItem->SetValueTrust(trust);
        QCoreApplication::sendPostedEvents();
    }
    // The scene on white, as the runtime screen renders it.
    QImage render()
    {
        const QRectF area = m_pScene->sceneRect();
        QImage image(area.size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_pScene->render(&painter, area, area);
        return image;
    }
    // The texts the scene renders.
    std::vector<DrawnText> renderTexts()
    {
        const QRectF area = m_pScene->sceneRect();
        TextRecording recording(area.size().toSize());
        QPainter painter(&recording);
        m_pScene->render(&painter, area, area);
        painter.end();
        return recording.texts();
    }
    // What a runtime screen's view shows of the scene at 100 %.
    QImage grabView()
    {
        QGraphicsView view(m_pScene.get());
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.resize(m_pScene->sceneRect().size().toSize());
        return view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // The kind's own painting alone, without the scene.
    QImage paintKind()
    {
        QImage image(220, 220, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_pItem->GetGraphicsItem()->paint(&painter, nullptr, nullptr);
        return image;
    }

    long m_lId = 700;
    std::unique_ptr<ZMCoreBaseElement> m_pElement;
    IZMScreenBaseGraphicsItemInterface* m_pItem = nullptr;
    std::unique_ptr<QGraphicsScene> m_pScene;
};

TEST_F(UnreliableLookTest, EveryKindIsHatchedWhileUnreliableAndDrawsAsBeforeWhenGood)
{
    ZMScreenItemServices::SetRunningQuery([] { return true; });
    const int kTimer = 600;
    for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
        SCOPED_TRACE(testing::Message() << (row.library ? "library id " : "id ") << row.id);
        ZMScreenBaseGraphicsRectItem* item = place(row);
        if (!item) {
            // The event log and the chart are widgets of their own libraries, not linked here.
            EXPECT_TRUE(row.id == ZMScreenElementTypeIds::MessageLog ||
                        row.id == ZMScreenElementTypeIds::Chart)
                << "not a rectangle-drawn item: the look is decided in that base";
            continue;
        }
        const QImage untouched = render();
        // A good value reported changes nothing of the picture.
        report(ZMValueTrust());
        EXPECT_EQ(render(), untouched);

        report(lost());
        const QImage unreliable = render();
        if (row.id == kTimer) // it shows nothing at run time, and stays unseen
            EXPECT_EQ(unreliable, untouched);
        else
            EXPECT_GT(hatchPixels(untouched, unreliable), 100) << "no hatch over the item";
        EXPECT_TRUE(item->ShownValueTrust().unreliable);

        // The first good value brings the picture of before back, pixel for pixel.
        report(ZMValueTrust());
        EXPECT_EQ(render(), untouched);
        EXPECT_TRUE(item->toolTip().isEmpty());
    }
    ZMScreenItemServices::SetRunningQuery({});
}

TEST_F(UnreliableLookTest, AnItemPaintedInvisibleStaysUnseen)
{
    place(*ZMScreenElementTypeIds::Find(11, false));
    settings<ZMTextSettings_Heading2>().setVisibility(false);
    const QImage untouched = render();
    report(lost());
    EXPECT_EQ(render(), untouched);
}

struct ValueTextRow
{
    const char* what;
    ZMValueTrust trust;
    const char* shown;
};

// The kinds that show their value as a number, each drawn by its own painting with a given text.
struct ValueKind
{
    int id;
    void (*setValue)(ZMCoreBaseElement& element, int value);
    void (*paintWith)(ZMCoreBaseElement& element, QPainter* painter, const ZMItemPaintFrame& frame,
                      const QString& text);
};

// The runtime's value texts copy their panel's unchanging part from a kept picture, whose soft
// edges may differ by one level in a channel from a panel drawn anew; a text of its own differs
// by far more.
bool sameLook(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size())
        return false;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                std::abs(qBlue(a) - qBlue(b)) > 1 || std::abs(qAlpha(a) - qAlpha(b)) > 1)
                return false;
        }
    }
    return true;
}

template <class S> S& settingsOf(ZMCoreBaseElement& element)
{
    return dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>&>(element).GetSettings();
}

const ValueKind kValueKinds[] = {
    {11, [](ZMCoreBaseElement& e, int v) { settingsOf<ZMTextSettings_Heading2>(e).setValue(v); },
     [](ZMCoreBaseElement& e, QPainter* p, const ZMItemPaintFrame& f, const QString& text) {
         zm_text_paint::PaintPanelText(p, settingsOf<ZMTextSettings_Heading2>(e), f, text);
     }},
    {18,
     [](ZMCoreBaseElement& e, int v) { settingsOf<ZMTextSettings_HeadingAndValue>(e).setValue(v); },
     [](ZMCoreBaseElement& e, QPainter* p, const ZMItemPaintFrame& f, const QString& text) {
         zm_text_paint::PaintHeadingAndText(p, settingsOf<ZMTextSettings_HeadingAndValue>(e), f,
                                            text);
     }},
};

TEST_F(UnreliableLookTest, AValueTextShowsItsLastValueMarkedOrNoNumberWhenNeverDelivered)
{
    const std::vector<ValueTextRow> rows = {
        {"good", ZMValueTrust(), "33"},
        {"source lost", lost(false), "[33]"},
        {"never delivered", lost(true), "---"},
        {"first good value", ZMValueTrust(), "33"},
    };
    for (const ValueKind& kind : kValueKinds) {
        place(*ZMScreenElementTypeIds::Find(kind.id, false));
        kind.setValue(*m_pElement, 33);
        const ZMItemPaintFrame frame{m_pItem->GetGraphicsItem()->boundingRect()};
        for (const ValueTextRow& row : rows) {
            SCOPED_TRACE(testing::Message() << "kind " << kind.id << ", " << row.what);
            QImage expected(220, 220, QImage::Format_ARGB32);
            expected.fill(Qt::white);
            {
                QPainter painter(&expected);
                kind.paintWith(*m_pElement, &painter, frame, QString::fromLatin1(row.shown));
            }
            report(row.trust);
            EXPECT_TRUE(sameLook(paintKind(), expected));
        }
    }
}

// The kinds that draw a number of their value, and how they are given the value 73 (of their
// range 0 to 100).
template <class S> void textValue(ZMCoreBaseElement& e, int v)
{
    settingsOf<S>(e).setValue(v);
}
template <class S> void progressValue(ZMCoreBaseElement& e, int v)
{
    settingsOf<S>(e).setCurrentValue(v);
}
template <class S> void gaugeValue(ZMCoreBaseElement& e, int v)
{
    settingsOf<S>(e).SetCurrentValue(v);
}
const std::map<int, void (*)(ZMCoreBaseElement&, int)> kNumberKinds = {
    {11, &textValue<ZMTextSettings_Heading2>},
    {18, &textValue<ZMTextSettings_HeadingAndValue>},
    {1000, &gaugeValue<ZMInstrumentationSettings_RingScale>},
    {1001, &gaugeValue<ZMInstrumentationSettings_AnalogGauge>},
    {1002, &gaugeValue<ZMInstrumentationSettings_LinearAnalogGauge>},
    {2905, &progressValue<ZMProgressBarSettings>},
    {2906, &progressValue<ZMProgressBarSettings_Slider>},
    {2907, &progressValue<ZMProgressBarSettings_RoundSlider>},
};
constexpr char kDigits[] = "73";

QStringList holdingValue(const std::vector<DrawnText>& drawn)
{
    return textsOf(drawn).filter(QLatin1String(kDigits));
}

TEST_F(UnreliableLookTest, EveryNumberAKindDrawsOfItsValueIsMarkedWhileNotCurrent)
{
    // A scale's labels are numbers too, but no kind outside the table draws one.
    const QRegularExpression number(QStringLiteral("^[-+]?\\d+([.,]\\d+)?( ?%)?$"));
    for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
        SCOPED_TRACE(testing::Message() << (row.library ? "library id " : "id ") << row.id);
        if (!place(row, row.DefaultSize()))
            continue; // the event log and the chart: widgets of libraries not linked here
        const auto kind = row.library ? kNumberKinds.end() : kNumberKinds.find(row.id);
        if (kind != kNumberKinds.end())
            kind->second(*m_pElement, 73);
        report(ZMValueTrust());
        const std::vector<DrawnText> good = renderTexts();
        report(lost(false));
        const std::vector<DrawnText> last = renderTexts();
        report(lost(true));
        const std::vector<DrawnText> never = renderTexts();
        report(ZMValueTrust());
        EXPECT_EQ(textsOf(renderTexts()), textsOf(good)) << "the first good value draws otherwise";
        if (kind == kNumberKinds.end()) {
            // Its look leaves its texts as they are.
            EXPECT_EQ(textsOf(last), textsOf(good));
            EXPECT_EQ(textsOf(never), textsOf(good));
            for (const QString& text : textsOf(good))
                EXPECT_FALSE(number.match(text).hasMatch())
                    << "draws the number " << text.toStdString() << " outside the number kinds";
            continue;
        }
        const QStringList shown = holdingValue(good);
        ASSERT_EQ(shown.size(), 1) << "the value is not drawn once: "
                                   << textsOf(good).join(QLatin1Char('|')).toStdString();
        const QStringList marked = holdingValue(last);
        EXPECT_FALSE(marked.isEmpty()) << "the last value is not drawn";
        for (const QString& text : marked)
            EXPECT_EQ(text.toStdString(), "[" + shown.front().toStdString() + "]");
        EXPECT_EQ(holdingValue(never).join(QLatin1Char('|')).toStdString(), "")
            << "a value never delivered is drawn";
        EXPECT_TRUE(textsOf(never).contains(QStringLiteral("---")));
    }
}

// How a number reads within where its glyphs stand: the pixels of the hatch's colour there, and
// the contrast of the darkest other pixel (the ink) with the commonest (the ground).
struct Legibility
{
    int hatch = 0;
    double contrast = 0;
};
Legibility legibilityOf(const QImage& image, const QRect& glyphs)
{
    Legibility read;
    const QRect area = glyphs & image.rect();
    std::map<QRgb, int> colours;
    QRgb ink = qRgb(255, 255, 255);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xff000000u;
            if (pixel == kHatch) {
                ++read.hatch;
                continue;
            }
            ++colours[pixel];
            if (luminance(pixel) < luminance(ink))
                ink = pixel;
        }
    const auto ground =
        std::max_element(colours.begin(), colours.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    if (ground != colours.end())
        read.contrast = contrast(ground->first, ink);
    return read;
}

TEST_F(UnreliableLookTest, ANumberNotCurrentReadsAboveTheHatchAtFullScale)
{
    for (const auto& [id, setValue] : kNumberKinds) {
        const ZMScreenElementTypeInfo& row = *ZMScreenElementTypeIds::Find(id, false);
        place(row, row.DefaultSize());
        setValue(*m_pElement, 73);
        for (const bool neverDelivered : {false, true}) {
            SCOPED_TRACE(testing::Message() << "id " << id << (neverDelivered ? ", never" : ""));
            report(lost(neverDelivered));
            // The look draws the number last, above everything else.
            const std::vector<DrawnText> drawn = renderTexts();
            const auto mark = std::find_if(drawn.rbegin(), drawn.rend(), [](const DrawnText& d) {
                return d.text == QLatin1String("---") || d.text.startsWith(QLatin1Char('['));
            });
            ASSERT_NE(mark, drawn.rend()) << "no marked number";
            const QImage grab = grabView();
            ASSERT_EQ(grab.size(), m_pScene->sceneRect().size().toSize()) << "not at 100 %";
            const Legibility read = legibilityOf(grab, mark->rect.toAlignedRect());
            EXPECT_EQ(read.hatch, 0) << "hatch lines cross " << mark->text.toStdString();
            EXPECT_GE(read.contrast, 4.5) << mark->text.toStdString();
        }
    }
}

TEST_F(UnreliableLookTest, TheTooltipSaysSinceWhenAndFromWhichSource)
{
    // A variable outside any driver stands for the source: it is named by its path (the group
    // is named by its kind).
    ZMCoreBaseElement plant(nullptr, ZMElementType::Channels, 40, QStringLiteral("Plant"));
    plant.Add(
        new ZMCoreVariableElement(&plant, ZMElementType::Channel, 41, QStringLiteral("Level")));
    place(*ZMScreenElementTypeIds::Find(11, false));
    auto* item = dynamic_cast<ZMScreenBaseGraphicsRectItem*>(m_pItem);
    const qint64 since = QDateTime(QDate(2026, 12, 30), QTime(2, 40, 5)).toMSecsSinceEpoch();
    report(lost(false, since, 41));
    EXPECT_EQ(item->toolTip().toStdString(),
              "Not current since 30.12.2026 02:40:05, source: Variables.Level.");
    report(ZMValueTrust());
    EXPECT_EQ(item->toolTip().toStdString(), "");
}

} // namespace
