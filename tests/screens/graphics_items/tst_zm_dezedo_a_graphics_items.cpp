// The editor's fire-alarm items made by the real item factory for their library elements and
// painted into images: each device's symbol at known points (also stretched and inside out), the
// label with the device name (the panel's fixed caption) centred above the item and left unfaded by
// transparency and visibility, the console's state colours, the customizable button drawn as the
// button family's, and the fire zone's polygon with its fills and point editing.

#include "screens/graphics_items/zm_dezedo_a_graphics_items.h"
#include "screens/graphics_items/zm_dezedo_a_painting.h"
#include "screens/graphics_items/zm_dezedo_a_zone_graphics_item.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/graphics_items/zm_reach_mark.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"

#include <QGraphicsTextItem>
#include <QKeyEvent>

#include <cmath>
#include <typeindex>

namespace zm_test {
namespace {

const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);
const QColor kFace(0x00, 0xff, 0x00);
const QColor kDark(0x00, 0x55, 0x00);

bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return ColoursNear(a, b, tolerance);
}

class FireAlarmItemsTest : public EditedScreenTest
{
protected:
    // A library element on the screen with its item from the factory, as the editor places it.
    IZMScreenBaseGraphicsItemInterface* place(int typeId, const QRectF& rect)
    {
        ZMScreenBaseGraphicsItemElement* element = m_pScreen->m_Project.Add(typeId, kLibrary);
        element->SetLeft(rect.left());
        element->SetTop(rect.top());
        element->SetWidth(rect.width());
        element->SetHeight(rect.height());
        IZMScreenBaseGraphicsItemInterface* item =
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, kLibrary, {}, nullptr);
        item->setHolder(element);
        item->setZMCore(&m_pScreen->m_Project.Core());
        item->setParentScreenInterface(&m_pScreen->m_Widget);
        item->setRect(rect);
        element->SetGraphicsElement(item);
        item->setParentScene(m_pScreen->m_pScene.get());
        m_pScreen->m_pScene->addItem(item->GetGraphicsItem());
        m_pScreen->m_lElements << element;
        return item;
    }
};

// A point of the item (relative to its rectangle) and the colour it must show.
struct Pixel
{
    double x, y;
    QColor colour;
};

TEST_F(FireAlarmItemsTest, EachLibraryIdMakesItsItemWithItsSizeAndSymbol)
{
    struct Row
    {
        std::vector<int> ids;
        std::type_index type;
        QSizeF size;
        QSizeF painted;
        std::vector<Pixel> pixels;
    };
    const std::vector<Row> rows = {
        // Dark face, the light L with its lower right quarter left out, no visible outline.
        {{1, 2, 3, 4, 5},
         typeid(ZMDezedoGraphicsItem),
         {40, 30},
         {100, 100},
         {{4, 4, kDark},
          {30, 30, kFace},
          {80, 30, kFace},
          {30, 80, kFace},
          {75, 75, kDark},
          {0, 0, kDark}}},
        // Thermometer: a dark bulb at three quarters of the height, its stem up to a tenth.
        {{6},
         typeid(ZMThermalDetectorGraphicsItem),
         {30, 30},
         {100, 100},
         {{50, 75, kDark},
          {50, 40, kDark},
          {50, 13, kDark},
          {25, 50, kFace},
          {50, 5, kFace},
          {-1, 50, kDark}}},
        // The zigzag: a point on each stroke, the face beside it.
        {{7},
         typeid(ZMFumeDetectorGraphicsItem),
         {30, 30},
         {100, 100},
         {{49.5, 21.5, kDark}, {49.5, 44.5, kDark}, {49.5, 68, kDark}, {80, 80, kFace}}},
        // The cup's bottom at the centre, the stem below it, the cup's inside filled.
        {{8},
         typeid(ZMManualDetectorGraphicsItem),
         {30, 30},
         {100, 100},
         {{50, 62, kDark}, {50, 49.5, kDark}, {50, 35, kFace}, {15, 80, kFace}, {100, 50, kDark}}},
        // The remote launch device draws the manual call point's figure.
        {{9},
         typeid(ZMRemoteLaunchDetectorGraphicsItem),
         {30, 30},
         {100, 100},
         {{50, 62, kDark}, {50, 49.5, kDark}, {50, 35, kFace}, {15, 80, kFace}, {100, 50, kDark}}},
        // The dark triangle from the centre to 4 units inside the right edge.
        {{10},
         typeid(ZMCombiGraphicsItem),
         {30, 30},
         {100, 100},
         {{80, 50, kDark}, {25, 50, kFace}, {80, 10, kFace}}},
        // Both diagonals across the face.
        {{11, 12, 13, 14, 15, 16, 17},
         typeid(ZMKDRNGraphicsItem),
         {50, 30},
         {100, 60},
         {{50, 30, kDark}, {20, 12, kDark}, {50, 10, kFace}, {10, 30, kFace}}},
        // The disc with its cross; the corners stay empty.
        {{18, 22},
         typeid(ZMLightAnnunciatorGraphicsItem),
         {30, 30},
         {100, 100},
         {{50, 50, kDark}, {50, 20, kFace}, {3, 3, kWhite}, {97, 97, kWhite}}},
        // Magnet and cone; nothing left of the magnet or right of the cone.
        {{19},
         typeid(ZMSoundAnnunciatorGraphicsItem),
         {30, 50},
         {100, 100},
         {{30, 50, kFace}, {60, 50, kFace}, {10, 50, kWhite}, {90, 50, kWhite}, {60, 5, kWhite}}},
        // The whole square filled, the disc and cross inside.
        {{20},
         typeid(ZMCombiAnnunciatorGraphicsItem),
         {30, 30},
         {100, 100},
         {{4, 4, kFace}, {50, 50, kDark}, {50, 20, kFace}}},
    };
    for (const Row& row : rows) {
        for (int id : row.ids) {
            SCOPED_TRACE(id);
            IZMScreenBaseGraphicsItemInterface* item = place(id, QRectF(QPointF(), row.painted));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(std::type_index(typeid(*item)), row.type);
            EXPECT_EQ(item->getDefaultSize(), row.size);
            EXPECT_EQ(item->GetCoreBaseElement()->GetSubtype(), id);
            EXPECT_TRUE(item->GetGraphicsItem()->acceptDrops());
            const QImage image = paintedItem(item);
            for (const Pixel& p : row.pixels) {
                SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(p.x).arg(p.y).toStdString());
                EXPECT_COLOUR(at(image, p.x, p.y), p.colour);
            }
        }
    }
}

// Stretched out of square, each symbol follows its rectangle in width and height apart, but
// for the thermometer's bulb (its radius follows the height) and the combined detector's
// triangle (4 units inside the right edge).
TEST_F(FireAlarmItemsTest, StretchedSymbolsFollowTheirRectangle)
{
    struct Row
    {
        int id;
        QSizeF size;
        std::vector<Pixel> pixels; // (x, y) as fractions of the bounding rectangle
    };
    const std::vector<Row> rows = {
        {1,
         {1000, 100},
         {{0.7, 0.3, kFace},
          {0.3, 0.7, kFace},
          {0.7, 0.7, kDark},
          {0.05, 0.5, kDark},
          {0.95, 0.3, kDark},
          {0.5, 0.05, kDark}}},
        {6,
         {600, 300},
         {{0.5 + 25.0 / 601, 0.75, kDark},
          {0.5 + 35.0 / 601, 0.75, kFace},
          {0.5, 0.13, kDark},
          {0.5, 0.06, kFace}}},
        {7, {600, 300}, {{0.495, 0.215, kDark}, {0.495, 0.445, kDark}, {0.2, 0.5, kFace}}},
        {8, {600, 400}, {{0.5, 0.7, kDark}, {0.5, 0.8, kFace}, {0.677, 0.427, kDark}}},
        {10, {300, 150}, {{294.0 / 301, 0.5, kDark}, {298.5 / 301, 0.5, kFace}}},
        {11, {500, 300}, {{0.25, 0.25, kDark}, {0.25, 0.75, kDark}, {0.5, 0.2, kFace}}},
        {19,
         {600, 300},
         {{0.3, 0.5, kFace},
          {0.1, 0.5, kWhite},
          {0.9, 0.5, kWhite},
          {0.78, 0.08, kFace},
          {0.6, 0.05, kWhite},
          {0.45, 0.5, kFace}}},
        {18,
         {600, 300},
         {{0.5, 0.05, kFace}, {0.05, 0.05, kWhite}, {0.75, 0.75, kDark}, {0.25, 0.75, kDark}}},
        // The combined annunciator: the square filled through the disc, the circle 2 inside the
        // edges, the cross on its 45-degree points.
        {20,
         {600, 300},
         {{0.5, 0.25, kFace},
          {0.75, 0.5, kFace},
          {0.03, 0.05, kFace},
          {2.0 / 601, 0.5, kDark},
          {0.5, 2.0 / 301, kDark},
          {0.5 + 597 * std::sqrt(2.0) / 8 / 601, 0.5 + 297 * std::sqrt(2.0) / 8 / 301, kDark},
          {0.5 - 597 * std::sqrt(2.0) / 8 / 601, 0.5 + 297 * std::sqrt(2.0) / 8 / 301, kDark}}},
        {20,
         {100, 400},
         {{0.5, 0.3, kFace},
          {0.5, 0.5 + 0.5 * 396 / 2 / 401, kFace},
          {2.0 / 101, 0.5, kDark},
          {0.5, 399.0 / 401, kDark},
          {0.5 + 97 * std::sqrt(2.0) / 8 / 101, 0.5 - 397 * std::sqrt(2.0) / 8 / 401, kDark}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        IZMScreenBaseGraphicsItemInterface* item = place(row.id, QRectF(QPointF(), row.size));
        const QImage image = paintedItem(item);
        for (const Pixel& p : row.pixels) {
            const double x = -0.5 + p.x * (row.size.width() + 1);
            const double y = -0.5 + p.y * (row.size.height() + 1);
            SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(x).arg(y).toStdString());
            EXPECT_COLOUR(at(image, x, y), p.colour);
        }
    }
}

// In the middle of a resize the rectangle may be turned inside out; the symbol is then drawn in
// the rectangle made positive, not mirrored or lost.
TEST_F(FireAlarmItemsTest, AnInsideOutRectangleDrawsTheSymbolInItsPositiveForm)
{
    struct Row
    {
        int id;
        std::vector<Pixel> pixels; // fractions of the bounding rectangle made positive
    };
    const std::vector<Row> rows = {
        {1, {{0.7, 0.3, kFace}, {0.7, 0.7, kDark}, {0.3, 0.7, kFace}}},
        {6, {{0.5, 0.75, kDark}, {0.25, 0.5, kFace}}},
        {10, {{0.93, 0.5, kDark}, {0.98, 0.5, kFace}, {0.25, 0.5, kFace}}},
        {11, {{0.25, 0.25, kDark}, {0.25, 0.75, kDark}, {0.5, 0.2, kFace}}},
    };
    for (const QRectF& rect : {QRectF(0, 0, -100, 60), QRectF(0, 0, 100, -60)}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(QStringLiteral("%1 in %2 x %3")
                             .arg(row.id)
                             .arg(rect.width())
                             .arg(rect.height())
                             .toStdString());
            IZMScreenBaseGraphicsItemInterface* item = place(row.id, QRectF(0, 0, 100, 60));
            item->setRect(rect);
            const QImage image = paintedMidResize(item);
            const QRectF r = item->GetGraphicsItem()->boundingRect().normalized().translated(
                -rect.normalized().topLeft());
            for (const Pixel& p : row.pixels) {
                const double x = r.x() + p.x * r.width(), y = r.y() + p.y * r.height();
                SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(x).arg(y).toStdString());
                EXPECT_COLOUR(at(image, x, y), p.colour);
            }
        }
    }
}

TEST_F(FireAlarmItemsTest, TheLabelShowsTheNameCentredAboveAndIsNotFaded)
{
    IZMScreenBaseGraphicsItemInterface* item = place(8, QRectF(0, 0, 30, 30));
    auto* manual = dynamic_cast<ZMManualDetectorGraphicsItem*>(item);
    ASSERT_NE(manual, nullptr);
    ASSERT_NE(manual->label(), nullptr);
    ZMManualDetectorSettings& s = settings<ZMManualDetectorSettings>(item);
    s.setNameDevice(QStringLiteral("ИП 1"));
    paintedItem(item);
    QGraphicsTextItem* label = manual->label();
    EXPECT_EQ(label->toPlainText(), QStringLiteral("ИП 1"));
    EXPECT_EQ(label->defaultTextColor(), QColor(Qt::black));
    const QRectF l = label->boundingRect();
    EXPECT_DOUBLE_EQ(label->pos().x(), -0.5 + 15.5 - l.width() / 2);
    EXPECT_DOUBLE_EQ(label->pos().y(), -0.5 - l.height() - 5);

    // Transparency fades the symbol only; hidden draws nothing but keeps the label.
    struct Case
    {
        int transparency;
        bool visible;
        double opacity;
    };
    for (const Case& c : {Case{25, true, 0.75}, Case{100, true, 0.0}, Case{0, false, 0.0},
                          Case{40, false, 0.0}, Case{-50, true, 1.5}}) {
        SCOPED_TRACE(c.transparency);
        s.setTransparency(c.transparency);
        s.setVisibility(c.visible);
        s.setNameDevice(QStringLiteral("Новое имя"));
        const QImage image = paintedItem(item);
        EXPECT_DOUBLE_EQ(manual->paintedOpacity(), c.opacity);
        const double shown = std::min(1.0, c.opacity);
        const QColor expected(int(std::lround(255 * (1 - shown))), 255,
                              int(std::lround(255 * (1 - shown))));
        EXPECT_COLOUR(at(image, 5, 25), expected);
        EXPECT_EQ(label->toPlainText(), QStringLiteral("Новое имя"));
        EXPECT_TRUE(label->isVisible());
    }

    // A resized item moves its label with the new top edge and centre.
    s.setTransparency(0);
    s.setVisibility(true);
    item->setRect(QRectF(0, 0, 80, 40));
    paintedItem(item);
    EXPECT_DOUBLE_EQ(label->pos().x(), -0.5 + 40.5 - label->boundingRect().width() / 2);
}

TEST_F(FireAlarmItemsTest, ThePanelShowsItsFixedCaptionAndAnUnheldItemItsDefaults)
{
    IZMScreenBaseGraphicsItemInterface* item = place(3, QRectF(0, 0, 40, 30));
    settings<ZMDezedoSettings>(item).setPPKPUame(QStringLiteral("ППКПУ-7"));
    paintedItem(item);
    auto* panel = dynamic_cast<ZMDezedoGraphicsItem*>(item);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->label()->toPlainText(), QStringLiteral("ППКПУ"));

    // Straight from the factory, without an element: opaque, with an empty name.
    QString library = kLibrary;
    ZMThermalDetectorGraphicsItem loose(6, library);
    loose.setRect(QRectF(0, 0, 30, 30));
    const QImage image = paintedItem(&loose);
    EXPECT_COLOUR(at(image, 5, 5), kFace);
    EXPECT_DOUBLE_EQ(loose.paintedOpacity(), 1.0);
    EXPECT_EQ(loose.label()->toPlainText(), QString());
}

TEST_F(FireAlarmItemsTest, TheConsoleTakesItsColoursFromTheStateWord)
{
    struct Case
    {
        int value;
        const char* outline;
        const char* fill;
    };
    const Case cases[] = {
        {0x0000, "#000000", "#ffffff"}, {0x0041, "#005500", "#00ff00"},
        {0x00C1, "#005500", "#00ff00"}, {0x0040, "#000000", "#ffffff"},
        {0x0001, "#000000", "#ffffff"}, {0x0002, "#000000", "#ffffff"},
        {0x0080, "#0000ff", "#00ffff"}, {0x0108, "#0000ff", "#00ffff"},
        {0x0008, "#0000ff", "#ff0000"}, {0x0030, "#550000", "#ffff81"},
        {0x0200, "#0000ff", "#ff0000"}, {0x0004, "#550000", "#ffff81"},
        {0x0042, "#ffcc00", "#ff0001"}, {0x8040, "#ffcc00", "#ff0001"},
        {0x8000, "#000000", "#ffffff"}, {0x10041, "#005500", "#00ff00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto [outline, fill] = zm_fire_alarm_paint::GetStateColor(quint16(c.value & 0xFFFF));
        EXPECT_EQ(outline, QLatin1String(c.outline));
        EXPECT_EQ(fill, QLatin1String(c.fill));
        // Painted: the fill inside, the outline on the edge, the divider at half the height.
        QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::gray);
        QPainter painter(&image);
        zm_fire_alarm_paint::DrawConsole(&painter, QRectF(10, 10, 100, 60), c.value);
        painter.end();
        EXPECT_COLOUR(image.pixelColor(30, 25), QColor(QLatin1String(c.fill)));
        EXPECT_COLOUR(image.pixelColor(10, 40), QColor(QLatin1String(c.outline)));
        EXPECT_COLOUR(image.pixelColor(80, 40), QColor(QLatin1String(c.outline)));
        EXPECT_COLOUR(image.pixelColor(35, 60), QColor(QLatin1String(c.outline)));
        EXPECT_COLOUR(image.pixelColor(20, 60), QColor(QLatin1String(c.fill)));
    }

    // No library id places it; built directly it has no label and paints the defaults.
    QString library = kLibrary;
    ZMConsoleGraphicsItem console(0, library);
    EXPECT_EQ(console.getDefaultSize(), QSizeF(50, 30));
    EXPECT_EQ(console.label(), nullptr);
    console.setRect(QRectF(0, 0, 50, 30));
    EXPECT_COLOUR(at(paintedItem(&console), 5, 5), kWhite);
}

TEST_F(FireAlarmItemsTest, TheCustomizableButtonIsDrawnAsTheButtonFamilys)
{
    IZMScreenBaseGraphicsItemInterface* item = place(23, QRectF(0, 0, 200, 50));
    EXPECT_EQ(std::type_index(typeid(*item)),
              std::type_index(typeid(ZMCustomizableButtonGraphicsItemDezedo)));
    EXPECT_EQ(item->getDefaultSize(), QSizeF(200, 50));
    auto& s = settings<ZMPushButtonSettings_CustomizableButtonDezedo>(item);
    s.SetIs3D(false);
    s.SetBorderThickness(4);
    s.SetBorderColorRelease(Qt::blue);
    s.SetFillColorRelease(QColor(255, 0, 0));
    s.SetIsText(false);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 100, 25), QColor(255, 0, 0));
    EXPECT_COLOUR(at(image, 100, 0.5), QColor(0, 0, 255));
    // A two-state button that starts down shows its pressed look.
    s.m_bTwoState = true;
    s.m_bDownOnStart = true;
    s.SetFillColorPress(QColor(0, 0, 0));
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 100, 25), QColor(0, 0, 0));
}

// A device whose command window would store the operator's commands into a value the project
// sets itself (a screen variable fed by a link) carries the operator's items' warning sign, its
// text saying so: the controller and the zone through their own element, an annunciator through
// its controller's; so does the family's button whose press passes a value there. Each loses the
// sign once its commands or values go to a variable nothing feeds.
TEST_F(FireAlarmItemsTest, AControlWhoseCommandsCannotTakeEffectCarriesTheWarningSign)
{
    ZMCoreScreenElement_Variable* source = m_pScreen->AddVariable(QStringLiteral("Source"));
    ZMCoreScreenElement_Variable* fed = m_pScreen->AddVariable(QStringLiteral("Mode"));
    ZMCoreScreenElement_Variable* free = m_pScreen->AddVariable(QStringLiteral("Command"));
    fed->GetSettings().GetLinks().AddLink(fed->GetID(), source->GetID(), ZMLinkType::property, tdIN,
                                          dtINT, false, QString(), QString(), QString(), true);
    IZMScreenBaseGraphicsItemInterface* kdrn = place(11, QRectF(0, 0, 50, 30));
    IZMScreenBaseGraphicsItemInterface* horn = place(19, QRectF(0, 0, 30, 50));
    IZMScreenBaseGraphicsItemInterface* zone = place(21, QRectF(0, 0, 100, 100));
    IZMScreenBaseGraphicsItemInterface* button = place(23, QRectF(0, 0, 200, 50));
    ZMEvent_sp action = CreateEventAction(ZMEventID::MousePress, ZMEventAction::PassValue);
    ZMEventsContainer& events =
        *settings<ZMPushButtonSettings_CustomizableButtonDezedo>(button).GetEventsContainer();
    events.GetNode(ZMEventNodeType::Event_Category, ZMEventID::MousePress)
        ->GetEvents()
        .append(action);
    ZMEvent* passed = nullptr;
    for (const ZMEvent_sp& parameter : action->GetEvents())
        if (parameter->GetEventAction() == ZMEventAction::PassValue)
            passed = parameter.data();
    ASSERT_NE(passed, nullptr);
    const auto passTo = [&](ZMCoreBaseElement* target) {
        passed->GetLinks().SetLinkRecords({});
        passed->GetLinks().AddLink(button->getHolder()->GetID(), target->GetID(),
                                   ZMLinkType::event_link, tdOUT, dtDINT, true,
                                   passed->GetEventSubName(), QString(), QString(), false);
    };
    const auto target = [&](ZMCoreBaseElement* to) {
        settings<ZMKDRNSettings>(kdrn).setSpecialId(to->GetID());
        settings<ZMNotifierDetectorSettings>(horn).setKDRNId(to->GetID());
        settings<ZMZoneSettings>(zone).setSpecialId(to->GetID());
        passTo(to);
    };
    const auto warning = [](IZMScreenBaseGraphicsItemInterface* item) {
        paintedItem(item);
        if (auto* device = dynamic_cast<ZMKDRNGraphicsItem*>(item))
            return device->ReachWarning();
        if (auto* device = dynamic_cast<ZMSoundAnnunciatorGraphicsItem*>(item))
            return device->ReachWarning();
        if (auto* device = dynamic_cast<ZMZoneGraphicsItem*>(item))
            return device->ReachWarning();
        if (auto* device = dynamic_cast<ZMCustomizableButtonGraphicsItemDezedo*>(item))
            return device->ReachWarning();
        return QStringLiteral("no such item");
    };
    target(fed);
    struct Row
    {
        IZMScreenBaseGraphicsItemInterface* item;
        const char* named;
        const char* says;
    };
    const Row rows[] = {{kdrn, "The controller", "gives the operator's commands to \"Mode\""},
                        {horn, "The annunciator", "gives the operator's commands to \"Mode\""},
                        {zone, "The zone", "gives the operator's commands to \"Mode\""},
                        {button, "The button", "passes a value to \"Mode\""}};
    for (const Row& row : rows) {
        const QString text = warning(row.item);
        EXPECT_TRUE(text.startsWith(QLatin1String(row.named))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(row.says))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("a link from \"Source\""))) << text.toStdString();
    }
    // The sign is drawn in the item's top right corner.
    const QRectF sign = ZMReachMark::Rect(kdrn->GetGraphicsItem()->boundingRect());
    const QImage image = paintedItem(kdrn);
    const QColor amber =
        at(image, sign.center().x() - sign.width() * 0.22, sign.top() + sign.height() * 0.78);
    EXPECT_GT(amber.red(), 200);
    EXPECT_LT(amber.blue(), 80);
    target(free);
    for (const Row& row : rows)
        EXPECT_EQ(warning(row.item), QString()) << row.named;
}

class ZoneItemTest : public FireAlarmItemsTest
{
protected:
    void SetUp() override
    {
        FireAlarmItemsTest::SetUp();
        IZMScreenBaseGraphicsItemInterface* item = place(21, QRectF(0, 0, 100, 100));
        m_pZone = dynamic_cast<ZMZoneGraphicsItem*>(item);
        ASSERT_NE(m_pZone, nullptr) << typeid(*item).name();
        m_pScreen->m_Project.Core().SetModified(false);
    }
    ZMZoneSettings& s() { return settings<ZMZoneSettings>(m_pZone); }

    ZMZoneGraphicsItem* m_pZone = nullptr;
    const QPolygonF m_Triangle = QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)});
};

TEST_F(ZoneItemTest, ANewZoneStoresTheCornerTriangleAndIsLabelledAtItsCentre)
{
    EXPECT_EQ(m_pZone->getDefaultSize(), QSizeF(30, 50));
    EXPECT_EQ(m_pZone->GetCoreBaseElement()->GetSubtype(), 21);
    EXPECT_TRUE(m_pZone->acceptDrops());
    EXPECT_NE(dynamic_cast<IZMNodeEditableGraphicsItem*>(m_pZone), nullptr);
    ASSERT_TRUE(s().Polygon().isEmpty());
    s().setNameDevice(QStringLiteral("Зона 2"));

    const QImage image = paintedItem(m_pZone);
    EXPECT_EQ(s().Polygon(), m_Triangle);
    // Storing the first outline is not an edit.
    EXPECT_FALSE(m_pScreen->m_Project.Core().IsModified());
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 0);
    EXPECT_COLOUR(at(image, 80, 20), QColor(0x00, 0xff, 0x00));
    EXPECT_COLOUR(at(image, 20, 80), kWhite);

    EXPECT_EQ(m_pZone->label()->toPlainText(), QStringLiteral("Зона 2"));
    EXPECT_EQ(m_pZone->label()->defaultTextColor(), QColor(Qt::black));
    EXPECT_EQ(m_pZone->label()->pos(), QPointF(50, 50));
    m_pZone->setRect(QRectF(0, 0, 40, 60));
    paintedItem(m_pZone);
    EXPECT_EQ(m_pZone->label()->pos(), QPointF(20, 30));
}

// A project file may hold a zone of one or two points; the editor shows and keeps it as the
// runtime draws it, and only a zone without points gets the triangle.
TEST_F(ZoneItemTest, AStoredOutlineOfFewerThanThreePointsIsDrawnAndKeptAsStored)
{
    QPolygonF diagonal;
    diagonal << QPointF(0, 0) << QPointF(100, 100);
    QPolygonF corner;
    corner << QPointF(100, 0);
    for (const QPolygonF& stored : {diagonal, corner}) {
        SCOPED_TRACE(stored.size());
        s().setPolygon(stored);
        m_pScreen->m_Project.Core().SetModified(false);
        const QImage image = paintedItem(m_pZone);
        EXPECT_EQ(s().Polygon(), stored);
        EXPECT_FALSE(m_pScreen->m_Project.Core().IsModified());
        // The triangle's inside stays empty.
        EXPECT_COLOUR(at(image, 80, 20), kWhite);
    }
}

TEST_F(ZoneItemTest, FillAndBorderFollowTheSettings)
{
    const QColor kGreen(0x00, 0xff, 0x00), kRed(255, 0, 0), kBlue(0, 0, 255), kBlack(0, 0, 0);
    struct Case
    {
        const char* what;
        void (*set)(ZMZoneSettings&);
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {"a pattern outside the table fills solid; a thick border shows",
         [](ZMZoneSettings& z) {
             z.setFillingStyle(99);
             z.setBorderStyle(99);
             z.setBorderThickness(4);
         },
         {{50, 0.5, kBlack}, {80, 20, kGreen}}},
        {"no border at thickness 0",
         [](ZMZoneSettings& z) { z.setBorderThickness(0); },
         {{50, 0.5, kGreen}, {99.5, 50, kGreen}}},
        {"a vertical gradient uses the filling and light colours, not the green",
         [](ZMZoneSettings& z) {
             z.setFillGradient(1);
             z.setLightPosition(100);
             z.setBorderThickness(0);
         },
         {{90, 1, kRed}, {99, 97, kBlue}}},
        {"no filling is transparent even over a gradient",
         [](ZMZoneSettings& z) {
             z.setFillGradient(1);
             z.SetIsFilling(false);
         },
         {{80, 20, kWhite}, {90, 3, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZMZoneSettings& z = s();
        z.ToDefault();
        z.SetIsFilling(true);
        z.setFillingStyle(0);
        z.setFillGradient(0);
        z.setBorderColor(Qt::black);
        z.setBorderThickness(1);
        z.setFillingColor(kRed);
        z.setLightSourceColor(kBlue);
        c.set(z);
        const QImage image = paintedItem(m_pZone);
        for (const Pixel& p : c.pixels) {
            SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(p.x).arg(p.y).toStdString());
            EXPECT_COLOUR(at(image, p.x, p.y), p.colour);
        }
    }
}

TEST_F(ZoneItemTest, PointsAreMovedInsertedAndRemovedAsUndoableSteps)
{
    paintedItem(m_pZone);
    m_pZone->SetEditMode(true);
    paintedItem(m_pZone); // places the grips
    ASSERT_EQ(m_pZone->grips().size(), 3);

    m_pScreen->click({100, 0}, Qt::ShiftModifier); // a triangle keeps its corners
    EXPECT_EQ(s().Polygon(), m_Triangle);
    EXPECT_FALSE(m_pScreen->m_Project.Core().IsModified());

    m_pScreen->click({100, 0}, Qt::ControlModifier);
    ASSERT_EQ(s().Polygon().size(), 4);
    EXPECT_TRUE(m_pScreen->m_Project.Core().IsModified());
    paintedItem(m_pZone);
    m_pScreen->click({100, 0}, Qt::ShiftModifier);
    EXPECT_EQ(s().Polygon().size(), 3);

    m_pScreen->dragPoint({100, 0}, {80, 20});
    const QPolygonF moved = s().Polygon();
    ASSERT_EQ(moved.size(), 3);
    // The outline keeps filling the 0 to 100 frame of the item.
    const QRectF box = moved.boundingRect();
    EXPECT_NEAR(box.left(), 0, 1e-9);
    EXPECT_NEAR(box.top(), 0, 1e-9);
    EXPECT_NEAR(box.right(), 100, 1e-9);
    EXPECT_NEAR(box.bottom(), 100, 1e-9);
    EXPECT_NE(moved, m_Triangle);
    ASSERT_EQ(m_pScreen->m_Stack.undoCount(), 3);
    while (m_pScreen->m_Stack.undoCount() > 0)
        ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_EQ(s().Polygon(), m_Triangle);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    m_pScreen->m_pScene->sendEvent(m_pZone, &escape);
    EXPECT_FALSE(m_pZone->isEditMode());
}

} // namespace
} // namespace zm_test
