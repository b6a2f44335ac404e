// The look of values that are not current on the runtime's real items: every kind of the
// type-id table, rendered by a scene as the runtime screen renders it, is dimmed and hatched while
// the binding reports its values unreliable and draws exactly as before with a good value; a
// value text shows its last value in brackets, or no number at all when nothing was delivered;
// the tooltip says since when and from which source.

#include "screens/base/zm_unreliable_look.h"

#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_variable_element.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/graphics_items/zm_progressbar_painting.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"

#include <QDate>
#include <QDateTime>
#include <QGraphicsScene>
#include <QTime>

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
    // The element and runtime item of the kind, at (10, 10, 100, 100) in a scene of its own.
    ZMScreenBaseGraphicsRectItem* place(const ZMScreenElementTypeInfo& row)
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
        m_pItem->setRect(QRectF(10, 10, 100, 100));
        if (holder())
            holder()->SetGraphicsElement(m_pItem);
        m_pScene = std::make_unique<QGraphicsScene>(0, 0, 220, 220);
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
        QImage image(220, 220, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_pScene->render(&painter, QRectF(0, 0, 220, 220), QRectF(0, 0, 220, 220));
        return image;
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
    {2905,
     [](ZMCoreBaseElement& e, int v) { settingsOf<ZMProgressBarSettings>(e).setCurrentValue(v); },
     [](ZMCoreBaseElement& e, QPainter* p, const ZMItemPaintFrame& f, const QString& text) {
         zm_progress_paint::PaintProgressBarWithText(p, settingsOf<ZMProgressBarSettings>(e), f,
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
            EXPECT_EQ(paintKind(), expected);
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
