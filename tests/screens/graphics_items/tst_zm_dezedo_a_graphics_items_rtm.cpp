// The runtime's fire-alarm items: made by the runtime's item factory for library elements of the
// real element factory and painted into images. The symbols show the colours of the state their
// device reports through the settings (the detectors' and controller's state word, the panel's
// status values, the annunciators' controller outputs), and neutral black on white while the
// project does not run or the device is not connected.

#include "screens/graphics_items/zm_dezedo_a_graphics_items_rtm.h"

#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_item_services.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"

#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QTest>

#include <functional>
#include <typeindex>

namespace {

using namespace zm_test;

const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);
const QColor kBlack(0, 0, 0), kWhite(255, 255, 255);
const QColor kGreen(0x00, 0xff, 0x00), kDarkGreen(0x00, 0x55, 0x00);
const QColor kCyan(0x00, 0xff, 0xff), kBlue(0x00, 0x00, 0xff), kRed(0xff, 0x00, 0x00);
const QColor kYellow(0xff, 0xff, 0x81), kDarkRed(0x55, 0x00, 0x00), kAmber(0xff, 0xcc, 0x00);
// The item's rectangle in the image; a point of the item is given relative to it.
const QRectF kRect(20, 60, 100, 100);

class FireAlarmRtmTest : public RuntimeItemTest
{
protected:
    void SetUp() override
    {
        RuntimeItemTest::SetUp();
        ZMScreenItemServices::SetRunningQuery([this] { return m_bRunning; });
    }
    void TearDown() override
    {
        ZMScreenItemServices::SetRunningQuery({});
        RuntimeItemTest::TearDown();
    }
    // A library element with its runtime item, as the runtime builds a screen.
    IZMScreenBaseGraphicsItemInterface* placeLibrary(int typeId, const QRectF& rect = kRect)
    {
        TearDownItem();
        m_pElement.reset(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, ++m_lId, QStringLiteral("I"), typeId,
            kLibrary, false));
        m_pItem = ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, kLibrary, {}, nullptr);
        if (!m_pItem)
            return nullptr;
        m_pItem->setHolder(holder());
        m_pItem->setRect(rect);
        holder()->SetGraphicsElement(m_pItem);
        return m_pItem;
    }
    static QColor at(const QImage& image, double fx, double fy)
    {
        return image.pixelColor(int(kRect.x() + fx * kRect.width()),
                                int(kRect.y() + fy * kRect.height()));
    }

    bool m_bRunning = true;
};

TEST_F(FireAlarmRtmTest, EachLibraryIdMakesItsRuntimeItemOfItsDefaultSize)
{
    struct Row
    {
        int id;
        std::type_index type;
        QSizeF size;
    };
    const std::vector<Row> rows = {
        {1, typeid(ZMDezedoGraphicsItem), {40, 30}},
        {5, typeid(ZMDezedoGraphicsItem), {40, 30}},
        {6, typeid(ZMThermalDetectorGraphicsItem), {30, 30}},
        {7, typeid(ZMFumeDetectorGraphicsItem), {30, 30}},
        {8, typeid(ZMManualDetectorGraphicsItem), {30, 30}},
        {9, typeid(ZMRemoteLaunchDetectorGraphicsItem), {30, 30}},
        {10, typeid(ZMCombiGraphicsItem), {30, 30}},
        {11, typeid(ZMKDRNGraphicsItem), {50, 30}},
        {17, typeid(ZMKDRNGraphicsItem), {50, 30}},
        {18, typeid(ZMLightAnnunciatorGraphicsItem), {30, 30}},
        {19, typeid(ZMSoundAnnunciatorGraphicsItem), {30, 50}},
        {20, typeid(ZMCombiAnnunciatorGraphicsItem), {30, 30}},
        {22, typeid(ZMLightAnnunciatorGraphicsItem), {30, 30}},
        {21, typeid(ZMZoneGraphicsItem), {30, 50}},
    };
    for (const Row& row : rows) {
        std::unique_ptr<IZMScreenBaseGraphicsItemInterface> item(
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(row.id, kLibrary, {}, nullptr));
        ASSERT_NE(item, nullptr) << row.id;
        EXPECT_EQ(std::type_index(typeid(*item)), row.type) << row.id;
        EXPECT_EQ(item->getDefaultSize(), row.size) << row.id;
    }
}

// Where each device shows its fill and its outline (relative to the item's rectangle; the outline
// half outside the top edge).
struct Device
{
    int id;
    QPointF fill, outline;
};
const std::vector<Device> kStateWordDevices = {
    {6, {0.1, 0.5}, {0.5, -0.01}}, {7, {0.1, 0.5}, {0.5, -0.01}},  {8, {0.1, 0.5}, {0.5, -0.01}},
    {9, {0.1, 0.5}, {0.5, -0.01}}, {10, {0.1, 0.5}, {0.5, -0.01}}, {11, {0.1, 0.5}, {0.5, -0.01}},
};

template <class S> bool setState(ZMCoreBaseElement* element, int value, int ethernet)
{
    auto* typed = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(element);
    if (!typed)
        return false;
    typed->GetSettings().setValue(value);
    typed->GetSettings().setEthernet(ethernet);
    return true;
}

bool setDeviceState(ZMCoreBaseElement* element, int value, int ethernet)
{
    return setState<ZMThermalDetectorSettings>(element, value, ethernet) ||
           setState<ZMFumeDetectorSettings>(element, value, ethernet) ||
           setState<ZMManualDetectorSettings>(element, value, ethernet) ||
           setState<ZMRemoteLaunchDetectorSettings>(element, value, ethernet) ||
           setState<ZMCombiSettings>(element, value, ethernet) ||
           setState<ZMKDRNSettings>(element, value, ethernet);
}

TEST_F(FireAlarmRtmTest, DetectorsAndControllerShowTheColoursOfTheirStateWord)
{
    struct Row
    {
        int value;
        int ethernet;
        bool running;
        QColor outline, fill;
    };
    const std::vector<Row> rows = {
        {0x0041, 0, true, kDarkGreen, kGreen},  // normal and on line
        {0x10041, 0, true, kDarkGreen, kGreen}, // only the low 16 bits count
        {0x00C1, 0, true, kDarkGreen, kGreen},  // normal and on line outranks blocked
        {0x0080, 0, true, kBlue, kCyan},        // blocked
        {0x0100, 0, true, kBlue, kCyan},        // disabled
        {0x0008, 0, true, kBlue, kRed},         // double address
        {0x0010, 0, true, kDarkRed, kYellow},   // no answer
        {0x0004, 0, true, kDarkRed, kYellow},   // fault
        {0x0042, 0, true, kAmber, kRed},        // fire on line
        {0x8040, 0, true, kAmber, kRed},        // attention on line
        {0x0002, 0, true, kBlack, kWhite},      // fire without on line
        {0x0042, 1, true, kBlack, kWhite},      // not connected
        {0x0042, 0, false, kBlack, kWhite},     // not running
    };
    for (const Device& device : kStateWordDevices)
        for (const Row& row : rows) {
            placeLibrary(device.id);
            m_bRunning = row.running;
            ASSERT_TRUE(setDeviceState(m_pElement.get(), row.value, row.ethernet)) << device.id;
            const QImage image = paint();
            const std::string what =
                std::to_string(device.id) + " word " + std::to_string(row.value);
            EXPECT_TRUE(near(at(image, device.fill.x(), device.fill.y()), row.fill)) << what;
            EXPECT_TRUE(near(at(image, device.outline.x(), device.outline.y()), row.outline))
                << what;
        }
}

TEST_F(FireAlarmRtmTest, PanelSumsUpItsStatusValuesInBackgroundAndFigure)
{
    struct Row
    {
        const char* what;
        std::function<void(ZMDezedoSettings&)> set;
        bool running;
        QColor background, figure;
    };
    // The healthy panel: lines 0, ports and power 1, case closed.
    const auto healthy = [](ZMDezedoSettings& s) {
        s.setEthernet(0);
        s.setLineControlValue1(0);
        s.setLineControlValue2(0);
        s.setLineControlValueRIP(0);
        s.setStatusValueEthernetPortA(1);
        s.setStatusValueEthernetPortB(1);
        s.setValueMainPower220V(1);
        s.setValueBackupPower220V(1);
        s.setValueMainBackupPower220V(1);
        s.setValueOpeningCase(0);
    };
    const auto with = [healthy](std::function<void(ZMDezedoSettings&)> change) {
        return [healthy, change](ZMDezedoSettings& s) {
            healthy(s);
            change(s);
        };
    };
    const std::vector<Row> rows = {
        {"healthy", healthy, true, kDarkGreen, kGreen},
        {"line 1 in state 1", with([](auto& s) { s.setLineControlValue1(1); }), true, kBlue, kRed},
        {"state 2 outranks state 1", with([](auto& s) {
             s.setLineControlValue1(1);
             s.setLineControlValue2(2);
         }),
         true, kDarkRed, kYellow},
        {"reserve line 4 in the high bits",
         with([](auto& s) { s.setLineControlValueRIP(0x10004); }), true, kDarkRed, kYellow},
        {"line in state 3 counts as normal", with([](auto& s) { s.setLineControlValue1(3); }), true,
         kDarkGreen, kGreen},
        {"port B down", with([](auto& s) { s.setStatusValueEthernetPortB(0); }), true, kDarkRed,
         kYellow},
        {"no backup power", with([](auto& s) { s.setValueBackupPower220V(0); }), true, kDarkRed,
         kYellow},
        {"case open", with([](auto& s) { s.setValueOpeningCase(1); }), true, kDarkRed, kYellow},
        {"not connected", with([](auto& s) { s.setEthernet(1); }), true, kBlack, kWhite},
        {"not running", with([](auto& s) { s.setLineControlValue1(1); }), false, kBlack, kWhite},
    };
    for (const Row& row : rows) {
        placeLibrary(3);
        m_bRunning = row.running;
        row.set(settings<ZMDezedoSettings>());
        const QImage image = paint();
        EXPECT_TRUE(near(at(image, 0.05, 0.5), row.background)) << row.what;
        EXPECT_TRUE(near(at(image, 0.3, 0.3), row.figure)) << row.what;
        // The lower right quarter of the figure is cut out.
        EXPECT_TRUE(near(at(image, 0.7, 0.7), row.background)) << row.what;
    }
}

TEST_F(FireAlarmRtmTest, AnnunciatorsShowTheirControllerOutput)
{
    struct Row
    {
        int id;
        int output;
        int value;
        int ethernet;
        bool running;
        QColor outline, fill;
    };
    const std::vector<Row> rows = {
        {18, 2, 0x0008, 0, true, kAmber, kRed},       // output 2 switched on
        {18, 2, 0x0018, 0, true, kAmber, kRed},       // switched on outranks open circuit
        {20, 2, 0x0010, 0, true, kDarkRed, kYellow},  // open circuit
        {20, 1, 0x0010, 0, true, kDarkGreen, kGreen}, // another output's bit
        {19, 4, 0x0800, 0, true, kBlue, kRed},        // short circuit on output 4
        {19, 65537, 0x0001, 0, true, kAmber, kRed},   // the low 16 bits of the output number
        {18, 0, 0x0001, 0, true, kBlack, kWhite},     // no such output
        {18, 5, 0x0001, 0, true, kBlack, kWhite},
        {20, 1, 0x0001, 1, true, kBlack, kWhite},  // not connected
        {18, 1, 0x0001, 0, false, kBlack, kWhite}, // not running
        // The addressable light annunciator shows its own word and ignores the connection.
        {22, 0, 0x0042, 1, true, kAmber, kRed},
        {22, 0, 0x0041, 0, true, kDarkGreen, kGreen},
        {22, 0, 0x0004, 0, true, kDarkGreen, kGreen},
        {22, 0, 0x0042, 0, false, kBlack, kWhite},
    };
    for (const Row& row : rows) {
        placeLibrary(row.id);
        m_bRunning = row.running;
        auto& s = settings<ZMNotifierDetectorSettings>();
        s.setNotifierNumber(row.output);
        s.setValue(row.value);
        s.setEthernet(row.ethernet);
        const QImage image = paint();
        const std::string what = std::to_string(row.id) + " output " + std::to_string(row.output) +
                                 " word " + std::to_string(row.value);
        // The sound annunciator's magnet, the others' face left of the centre.
        const bool sound = row.id == 19;
        EXPECT_TRUE(near(at(image, sound ? 0.3 : 0.1, 0.5), row.fill)) << what;
        EXPECT_TRUE(near(at(image, sound ? 0.19 : 0.5, sound ? 0.5 : -0.01), row.outline)) << what;
    }
}

// Without its element a light annunciator cannot be told to be the addressable one: its default
// settings name no controller output, so while running it is neutral, where the addressable
// annunciator's own word 0 shows normal.
TEST_F(FireAlarmRtmTest, ALightAnnunciatorWithoutItsElementPaintsByTheOutputRule)
{
    placeLibrary(22);
    const QImage held = paint();
    EXPECT_TRUE(near(at(held, 0.1, 0.5), kGreen));
    EXPECT_TRUE(near(at(held, 0.5, -0.01), kDarkGreen));
    m_pItem->setHolder(nullptr);
    const QImage alone = paint();
    EXPECT_TRUE(near(at(alone, 0.1, 0.5), kWhite));
    EXPECT_TRUE(near(at(alone, 0.5, -0.01), kBlack));
}

TEST_F(FireAlarmRtmTest, LabelShowsTheDeviceNameAndAHiddenDeviceDrawsNothing)
{
    placeLibrary(11);
    settings<ZMKDRNSettings>().setNameDevice(QStringLiteral("КДРН 3"));
    settings<ZMKDRNSettings>().setValue(0x0041);
    paint();
    auto* item = dynamic_cast<ZMKDRNGraphicsItem*>(m_pItem);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->label()->toPlainText(), QStringLiteral("КДРН 3"));
    const QRectF label = item->label()->mapRectToParent(item->label()->boundingRect());
    EXPECT_NEAR(label.center().x(), kRect.center().x(), 0.5);
    EXPECT_NEAR(label.bottom(), kRect.top() - 5, 0.5);

    placeLibrary(2);
    settings<ZMDezedoSettings>().setPPKPUame(QStringLiteral("Panel 7"));
    paint();
    EXPECT_EQ(dynamic_cast<ZMDezedoGraphicsItem*>(m_pItem)->label()->toPlainText(),
              QStringLiteral("ППКПУ"));

    for (const bool visible : {true, false}) {
        placeLibrary(6);
        settings<ZMThermalDetectorSettings>().setValue(0x0042);
        settings<ZMThermalDetectorSettings>().setVisibility(visible);
        const QImage image = paint();
        auto* detector = dynamic_cast<ZMThermalDetectorGraphicsItem*>(m_pItem);
        EXPECT_EQ(detector->paintedOpacity(), visible ? 1.0 : 0.0);
        EXPECT_TRUE(near(at(image, 0.1, 0.5), visible ? kRed : kWhite)) << visible;
    }
    // Half transparent: the fill shows half over white.
    placeLibrary(6);
    settings<ZMThermalDetectorSettings>().setValue(0x0080);
    settings<ZMThermalDetectorSettings>().setTransparency(50);
    EXPECT_TRUE(near(at(paint(), 0.1, 0.5), QColor(0x80, 0xff, 0xff)));
}

TEST_F(FireAlarmRtmTest, ZoneFillsItsOutlineInTheColourOfItsStateWord)
{
    struct Row
    {
        int value;
        int ethernet;
        bool running;
        QColor colour;
    };
    const QColor kGrey(0xc2, 0xc2, 0xc2), kYellowOnly(0xff, 0xff, 0x00);
    const std::vector<Row> rows = {
        {0x0011, 0, true, kRed},         // fire outranks normal
        {0x0008, 0, true, kYellowOnly},  // attention
        {0x2000, 0, true, kYellow},      // device not closed
        {0x0200, 0, true, kCyan},        // blocked
        {0x0100, 0, true, kGreen},       // manual mode
        {0x0000, 0, true, kGreen},       // nothing set
        {0x0800, 0, true, kGreen},       // a bit of no group
        {0x10008, 0, true, kYellowOnly}, // only the low 16 bits count
        {0x0010, 1, true, kGrey},        // not connected
        {0x0010, 0, false, kGrey},       // not running
    };
    for (const Row& row : rows) {
        placeLibrary(21);
        m_bRunning = row.running;
        auto& s = settings<ZMZoneSettings>();
        // The upper left half of the rectangle.
        ASSERT_TRUE(s.setPolygon(QPolygonF({{0, 0}, {100, 0}, {0, 100}})));
        s.SetIsFilling(true);
        s.setFillGradient(0);
        s.setFillingStyle(0);
        s.setValue(row.value);
        s.setEthernet(row.ethernet);
        const QImage image = paint();
        EXPECT_TRUE(near(at(image, 0.2, 0.7), row.colour)) << row.value;
        EXPECT_TRUE(near(at(image, 0.8, 0.8), kWhite)) << row.value;
    }

    // Mirrored left to right the outline covers the upper right half, and the hit test follows.
    placeLibrary(21);
    m_bRunning = true;
    auto& s = settings<ZMZoneSettings>();
    ASSERT_TRUE(s.setPolygon(QPolygonF({{0, 0}, {100, 0}, {0, 100}})));
    s.SetIsFilling(true);
    s.setValue(0x0010);
    s.setEthernet(0);
    m_pItem->setFlipHorizontally(true);
    const QImage image = paint();
    EXPECT_TRUE(near(at(image, 0.2, 0.7), kWhite));
    EXPECT_TRUE(near(at(image, 0.8, 0.7), kRed));
    auto* zone = dynamic_cast<ZMZoneGraphicsItem*>(m_pItem);
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->outline().contains(QPointF(kRect.x() + 80, kRect.y() + 70)));
    EXPECT_FALSE(zone->outline().contains(QPointF(kRect.x() + 20, kRect.y() + 70)));
}

// The gradient an engineer gives a zone for looks never hides its state: the zone's colour takes
// the stops of the filling colour, the light colour keeps its own stop.
TEST_F(FireAlarmRtmTest, ZoneShowsTheColourOfItsStateWordWhateverItsGradient)
{
    struct State
    {
        int value;
        int ethernet;
        QColor colour;
    };
    const std::vector<State> states = {
        {0x0010, 0, kRed},                     // fire
        {0x0008, 0, QColor(0xff, 0xff, 0x00)}, // attention
        {0x0004, 0, kYellow},                  // fault in the zone
        {0x0002, 0, kCyan},                    // standby
        {0x0001, 0, kWhite},                   // normal
        {0x0010, 1, QColor(0xc2, 0xc2, 0xc2)}, // not connected: grey, not the last fire
    };
    struct Gradient
    {
        int kind;
        const char* what;
        // Where the gradient shows only the zone's colour (its ends; the radial one's centre) and
        // only the light colour (its stop at 50).
        std::vector<QPointF> base;
        QPointF light;
    };
    const std::vector<Gradient> gradients = {
        {1, "vertical", {{0.5, 0.003}, {0.5, 0.995}}, {0.5, 0.5}},
        {2, "horizontal", {{0.003, 0.5}, {0.995, 0.5}}, {0.5, 0.5}},
        {3, "radial", {{0.5, 0.5}}, {0.75, 0.75}},
    };
    const QColor light(0x00, 0x00, 0xff), filling(0x90, 0x00, 0x90);
    for (const Gradient& gradient : gradients)
        for (const State& state : states) {
            placeLibrary(21);
            auto& s = settings<ZMZoneSettings>();
            ASSERT_TRUE(s.setPolygon(QPolygonF({{0, 0}, {100, 0}, {100, 100}, {0, 100}})));
            s.SetIsFilling(true);
            s.setBorderThickness(0);
            s.setFillGradient(gradient.kind);
            s.setLightPosition(50);
            s.setLightSourceColor(light);
            s.setFillingColor(filling);
            s.setValue(state.value);
            s.setEthernet(state.ethernet);
            const QImage image = paint();
            const std::string what = std::string(gradient.what) + " word " +
                                     std::to_string(state.value) + " ethernet " +
                                     std::to_string(state.ethernet);
            for (const QPointF& p : gradient.base)
                EXPECT_TRUE(near(at(image, p.x(), p.y()), state.colour))
                    << what << " at " << p.x() << "," << p.y() << ": "
                    << qPrintable(at(image, p.x(), p.y()).name());
            EXPECT_TRUE(near(at(image, gradient.light.x(), gradient.light.y()), light)) << what;
        }
}

// A zone turned about its corner, as the runtime places it, takes a press of the operator's mouse
// on the view inside the zone it draws, and one inside its rectangle but beside the zone goes to
// the items beneath.
TEST_F(FireAlarmRtmTest, TurnedZoneTakesPressesWhereItIsDrawn)
{
    for (const double angle : {30.0, 90.0, 180.0, 270.0}) {
        SCOPED_TRACE(angle);
        placeLibrary(21, QRectF(250, 200, 100, 100));
        ASSERT_TRUE(settings<ZMZoneSettings>().setPolygon(QPolygonF({{0, 0}, {100, 0}, {0, 100}})));
        m_pItem->setAngle(QPointF(250, 200), angle);
        Scene scene;
        scene.setSceneRect(0, 0, 600, 500);
        QGraphicsItem* zone = m_pItem->GetGraphicsItem();
        scene.addItem(zone);
        QGraphicsView view(&scene);
        view.resize(640, 540);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The hit test follows the outline of the last paint, as on the operator's screen.
        view.viewport()->repaint();
        ASSERT_FALSE(dynamic_cast<ZMZoneGraphicsItem*>(m_pItem)->outline().isEmpty());
        const auto pressAt = [&](QPointF local) {
            const QPoint at = view.mapFromScene(zone->mapToScene(QPointF(250, 200) + local));
            QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
            const bool taken = scene.mouseGrabberItem() == zone;
            QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at);
            return taken;
        };
        EXPECT_TRUE(pressAt({20, 20}));
        EXPECT_TRUE(pressAt({10, 60}));
        EXPECT_FALSE(pressAt({80, 80}));
        EXPECT_FALSE(pressAt({60, 55}));
    }
}

} // namespace
