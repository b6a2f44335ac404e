// The type-id table and the graphics item factory: every listed id gives its family's item when
// the family has registered and the placeholder otherwise; unlisted ids, built-in or library,
// give the placeholder; resource ids take their size and content from the initial value.

#include "screens/base/zm_screen_graphics_item_factory.h"

#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_fish_graphics_svg_item.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/base/zm_triple.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QSvgRenderer>

#include <typeinfo>

namespace {

using namespace zm_test;
namespace TypeIds = ZMScreenElementTypeIds;

// The built-in id whose creators the fixture registers. The same number with a library name set
// must still give the placeholder, which one of the unlisted cases checks.
constexpr int kPump = 402;
constexpr int kSmokeDetector = 7;
constexpr int kNegativeId = -1;

// The name that library rows report from LibraryName(). The lookup tests use it as a flag that
// selects the library's rows, not as text to compare.
const QString kLibrary = QString::fromLatin1(TypeIds::kFireAlarmLibraryName);

// Two families built: the pump (item and element) and the library's smoke detector.
class RegisteredFamiliesTest : public FactoryTest
{
protected:
    // A registration lasts as long as the object that holds it, so these are members: they outlive
    // the test body and are gone before the FactoryTest base is destroyed.
    // RemovedRegistrationFallsBackToThePlaceholder shows the same with a local one.
    ZMScreenGraphicsItemRegistration m_PumpItem{
        {kPump}, ZMScreenGraphicsItemFactory::ConstructFromId<FixtureItem>()};
    // The trailing true files the creator under the library's id 7 instead of built-in 7.
    // ConstructLibraryItem is used here because the item must also receive the library name, which
    // a later test reads from m_sLibraryName.
    ZMScreenGraphicsItemRegistration m_SmokeItem{
        {kSmokeDetector},
        ZMScreenGraphicsItemFactory::ConstructLibraryItem<FixtureLibraryItem>(),
        true};
    // Items and elements come from two separate factories, so the pump needs a second registration
    // for its element. Without it the row test would get some other element type for 402.
    ZMScreenGraphicsElementRegistration m_PumpElement{
        {kPump}, ZMTreeNodeGraphicsElementFactory::ConstructElement<FixtureElement>()};
    ZMScreenGraphicsElementRegistration m_SmokeElement{
        {kSmokeDetector},
        ZMTreeNodeGraphicsElementFactory::ConstructElement<FixtureElement>(),
        true};
};

// Tells whether the fixture's own creators serve this row. The kind picks the number to compare
// with: a library row matches at 7 and a built-in row at 402, so a built-in row numbered 7 does
// not match.
bool registered(const ZMScreenElementTypeInfo& row)
{
    return row.id == (row.library ? kSmokeDetector : kPump);
}

// The families whose settings are built but whose items are not yet: real elements, placeholder
// items.
bool elementBuilt(const ZMScreenElementTypeInfo& row)
{
    // The fire-alarm library's devices and its customizable button.
    if (row.library)
        return true;
    // 2900 is named by id because it shares the ImageAndSwitches family with the switches and
    // sliders, and the caller already covers 2901 to 2907 through builtControl.
    return !row.library && (row.family == ZMScreenElementFamily::Buttons ||
                            row.family == ZMScreenElementFamily::Gauges ||
                            row.family == ZMScreenElementFamily::Devices ||
                            row.family == ZMScreenElementFamily::Vessels ||
                            row.family == ZMScreenElementFamily::Pipes ||
                            row.family == ZMScreenElementFamily::BuildingElements ||
                            row.family == ZMScreenElementFamily::Timer ||
                            row.family == ZMScreenElementFamily::Electrics ||
                            row.family == ZMScreenElementFamily::Ventilation ||
                            row.family == ZMScreenElementFamily::FireAlarmSymbols ||
                            row.family == ZMScreenElementFamily::Resources || row.id == 2900);
}

// Walks the table once and asks both factories for each row, with the expected type worked out
// from the row itself. A family that gains its real item or element must be added to the
// conditions below, or its rows fail the placeholder checks.
TEST_F(RegisteredFamiliesTest, EveryListedIdGivesItsRegisteredOrPlaceholderItemAndElement)
{
    const auto& rows = TypeIds::All();
    ASSERT_EQ(rows.size(), 160u) // 137 built-in kinds and the library's 23
        << "a kind joined or left a family's list: change the count and its comment";
    for (const ZMScreenElementTypeInfo& row : rows) {
        // Adds the kind and the id to failures inside the loop; without it a failed line would not
        // tell which of the 160 rows was at fault.
        SCOPED_TRACE(QStringLiteral("%1 id %2")
                         .arg(row.library ? "library" : "built-in")
                         .arg(row.id)
                         .toStdString());
        EXPECT_EQ(row.LibraryName(), row.library ? kLibrary : QString());
        // Compares addresses, not contents: looking a row up by its own id and library name must
        // lead back to that very row. Two rows of one kind sharing an id would fail here, because
        // the lookup can give just one of them.
        EXPECT_EQ(TypeIds::Find(row.id, row.LibraryName()), &row);
        // Palette entries: every built-in kind but the round slider and the resources; the
        // library's entries are its plug-in's.
        const bool paletteEntry =
            !row.library && row.id != 2907 && row.family != ZMScreenElementFamily::Resources;
        // The flag and the group pointer have to agree, so a row without a palette entry carries a
        // null group, not an empty caption.
        EXPECT_EQ(row.HasPaletteEntry(), paletteEntry);
        EXPECT_EQ(row.paletteGroup != nullptr, paletteEntry);

        // The initial value is empty even for the resource ids, so those rows must also give an
        // item when there is no content. The unique_ptr deletes the item at the end of its turn of
        // the loop.
        std::unique_ptr<QGraphicsItem> item =
            owned(ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(row.id, row.LibraryName(), {},
                                                                     nullptr));
        ASSERT_NE(item, nullptr);
        // A cast sideways, from QGraphicsItem to an interface it does not derive from. It works
        // through the complete object, and gives null if the item's class lacks the interface.
        auto* face = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(item.get());
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->GetCoreBaseElement()->GetSubtype(), row.id);
        // The families whose items and settings are built make their own items and elements.
        const bool builtDevice = row.family == ZMScreenElementFamily::Devices;
        // The fire-alarm library's items.
        const bool builtFireAlarm = row.library;
        // The timer, switches, check boxes, radio buttons, progress bar and sliders.
        const bool builtControl =
            !row.library && (row.id == 600 || (row.id >= 2901 && row.id <= 2907));
        // Buttons and gauges are matched by id range and the other kinds by family. A row that
        // meets none of the conditions, such as the widgets 2600 and 2700, is expected to give the
        // placeholder.
        const bool built =
            !row.library &&
            (row.family == ZMScreenElementFamily::Texts ||
             row.family == ZMScreenElementFamily::Pipes ||
             row.family == ZMScreenElementFamily::BuildingElements ||
             row.family == ZMScreenElementFamily::Lines ||
             row.family == ZMScreenElementFamily::FlatFigures ||
             row.family == ZMScreenElementFamily::Vessels ||
             row.family == ZMScreenElementFamily::Electrics ||
             row.family == ZMScreenElementFamily::Ventilation || builtDevice ||
             (row.id >= 300 && row.id <= 304) || (row.id >= 1000 && row.id <= 1002) ||
             // The fire-alarm symbols, the resources and the image from file.
             row.family == ZMScreenElementFamily::FireAlarmSymbols ||
             row.family == ZMScreenElementFamily::Resources || row.id == 2900);
        // The fixture's rows have to be tested first: library row 7 also satisfies builtFireAlarm,
        // and that branch would merely ask for something other than the placeholder. typeid
        // compares the exact class, so an item derived from the fixture's type would not pass as a
        // dynamic_cast would let it.
        if (registered(row))
            EXPECT_TRUE(row.library ? typeid(*item) == typeid(FixtureLibraryItem)
                                    : typeid(*item) == typeid(FixtureItem));
        else if (built || builtControl || builtFireAlarm)
            EXPECT_NE(typeid(*item), typeid(ZMFishGraphicsSVGItem));
        else
            EXPECT_EQ(typeid(*item), typeid(ZMFishGraphicsSVGItem));

        // The number passed for the element is made up from the row: built-in 402 gives 1402 and
        // library 7 gives 1000 + 7 + 500 = 1507. As with the item, the element is deleted before
        // the next row is tried.
        std::unique_ptr<ZMScreenBaseGraphicsItemElement> element(
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                nullptr, ZMElementType::Screen_Graphics_Item,
                1000 + row.id + (row.library ? 500 : 0), QStringLiteral("Stored"), row.id,
                row.LibraryName(), {}, false, nullptr));
        ASSERT_NE(element, nullptr);
        // builtFireAlarm is not needed here as it was for the items, because elementBuilt()
        // already answers true for a library row.
        if (registered(row))
            EXPECT_EQ(typeid(*element), typeid(FixtureElement));
        else if (built || builtControl || elementBuilt(row))
            EXPECT_NE(typeid(*element), typeid(ZMScreenPlaceholderItemElement));
        else
            EXPECT_EQ(typeid(*element), typeid(ZMScreenPlaceholderItemElement));
        EXPECT_EQ(element->GetSubtype(), row.id);
        // The element keeps the library name as its position, so a built-in row must read back an
        // empty string there.
        EXPECT_EQ(element->GetElementPosition(), row.LibraryName());
    }
}

TEST_F(RegisteredFamiliesTest, TableHoldsTheIdsOfEachFamilyBlockWithTheirCaptions)
{
    // Just the built-in ids are collected. The library numbers its kinds separately, so a library
    // row with the number of a gap would make the gap look filled.
    QSet<int> builtIn;
    for (const ZMScreenElementTypeInfo& row : TypeIds::All())
        if (!row.library)
            builtIn.insert(row.id);
    // Gaps inside the blocks are unlisted.
    for (int id : {0,    12,   13,   14,   19,   107,  211,  305,  411,  507,  601,  703,
                   1003, 1500, 1519, 1619, 1716, 2517, 2601, 2701, 2902, 2908, 2999, 3004})
        EXPECT_FALSE(builtIn.contains(id))
            << id << " is a kind now: put the next free id of its block in its place";

    // One expected table row. The group and the name are compared as bytes with the row's palette
    // captions, so a letter that merely looks the same counts as a difference.
    struct Caption
    {
        int id;
        ZMScreenElementFamily family;
        const char* group;
        const char* name;
    };
    using F = ZMScreenElementFamily;
    // One row of each family, and the captions whose spelling users' projects depend on.
    const Caption captions[] = {
        {10, F::Texts, "Text", "Heading"},
        {106, F::Lines, "Lines", "Curved line"},
        {201, F::FlatFigures, "Flat Figures", "Rounded Rectangle"},
        {304, F::Buttons, "Buttons", "Customizable Button (SVG)"},
        {407, F::Devices, "Devices", "Device 5"},
        {506, F::Vessels, "Capacities", "Barrel"},
        {600, F::Timer, "Timers", "Timer"},
        {702, F::Pipes, "Pipes", "Corner Pipe"},
        {1001, F::Gauges, "Instrumentation", "Analog gauge"},
        {1518, F::BuildingElements, "Building elements", "\u0421orners"},
        {1609, F::Electrics, "Electrics", "Transofrmator"},
        {1715, F::Ventilation, "Ventilation", "YZ element"},
        {2514, F::FireAlarmSymbols, "Fire, security detectors, alarms and controllers",
         "Button_detector"},
        {2600, F::Widgets, "Message Log", "Message Log"},
        {2700, F::Widgets, "Charts", "Chart"},
        {2900, F::ImageAndSwitches, "Image from file", "Image from file"},
        {2906, F::ImageAndSwitches, "Switches", "Slider"},
    };
    // The first letter of 1518's caption is U+0421, the Cyrillic letter that looks like a Latin C.
    // Typing the caption with a Latin C would fail the comparison although both look alike on
    // screen.
    for (const Caption& c : captions) {
        // With a bool instead of a library name, false looks among the built-in rows. A missing
        // row ends the test here, because the checks below read through the pointer.
        const ZMScreenElementTypeInfo* row = TypeIds::Find(c.id, false);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->family, c.family) << c.id;
        EXPECT_STREQ(row->paletteGroup, c.group) << c.id;
        EXPECT_STREQ(row->paletteName, c.name) << c.id;
    }
    // Checks elementName, which is a separate field from the palette caption compared above. Its
    // second word starts with the same Cyrillic U+0421.
    EXPECT_STREQ(TypeIds::Find(3002, false)->elementName, "Video \u0421lip");
}

struct UnlistedCase
{
    int id;
    const char* library;
};

// Builds on the registered families so that creators for the pump and the smoke detector exist
// while a case runs. That gives the case of 402 with a library name its point: the pump's creator
// is there and must not be used.
class UnlistedIdTest : public RegisteredFamiliesTest,
                       public ::testing::WithParamInterface<UnlistedCase>
{
};

TEST_P(UnlistedIdTest, GivesThePlaceholderKeepingTheId)
{
    const UnlistedCase& c = GetParam();
    std::unique_ptr<QGraphicsItem> item = owned(ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(
        c.id, QString::fromLatin1(c.library), {}, nullptr));
    auto* fish = dynamic_cast<ZMFishGraphicsSVGItem*>(item.get());
    ASSERT_NE(fish, nullptr);
    // The placeholder keeps the number it was asked for, even -1, and does not replace it with an
    // id of its own.
    EXPECT_EQ(fish->GetSubtype(), c.id);
    // It draws a picture of its own.
    ASSERT_NE(fish->renderer(), nullptr);
    EXPECT_TRUE(fish->renderer()->isValid());
}

// The placeholder is a black silhouette on a transparent ground, so it reads on any screen
// background and never hides what lies under its empty corners.
TEST_F(RegisteredFamiliesTest, ThePlaceholderIsABlackSilhouetteOnATransparentGround)
{
    // 9999 is an id without a row, so the factory falls back to the placeholder. The test then
    // draws that item's renderer directly, without a scene or a view.
    std::unique_ptr<QGraphicsItem> item =
        owned(ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(9999, QString(), {}, nullptr));
    auto* fish = dynamic_cast<ZMFishGraphicsSVGItem*>(item.get());
    ASSERT_NE(fish, nullptr);
    ASSERT_NE(fish->renderer(), nullptr);
    EXPECT_EQ(fish->renderer()->defaultSize(), QSize(1280, 891));
    // A quarter of the picture's default size: 1280 / 4 = 320 and 891 / 4 = 222.75, rounded up to
    // 223. The proportions stay nearly the same, so the points probed below fall on the same parts
    // of the drawing.
    QImage image(320, 223, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without this fill the transparency checks and the
    // counts would read leftovers from memory.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    fish->renderer()->render(&painter);
    painter.end();
    int black = 0, other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // pixelColor() gives the colour with the premultiplied alpha divided out, so a
            // half-transparent black pixel still reads as 0, 0, 0 and counts as black. The other
            // count takes visible pixels whose own colour is not black.
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            (c.red() == 0 && c.green() == 0 && c.blue() == 0 ? black : other) += 1;
        }
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(160, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(150, 150), QColor(Qt::black)); // the body
    // The image has 320 x 223 = 71360 pixels, so more than 17840 must be black. This catches a
    // picture that is valid but draws next to nothing.
    EXPECT_GT(black, image.width() * image.height() / 4);
    // Allows fewer than one other pixel for 20 black ones: with 17841 black pixels, 892 others
    // still pass and 893 do not.
    EXPECT_LT(other * 20, black) << "only the antialiased edge is grey";
}

// The built-in numbers 0, 12, 2902 and 3004 are also in the list of gaps in the table test above.
// When one of them becomes a kind, both places have to change.
INSTANTIATE_TEST_SUITE_P(
    ZMScreenGraphicsItemFactory, UnlistedIdTest,
    ::testing::Values(UnlistedCase{0, ""}, UnlistedCase{12, ""}, UnlistedCase{2902, ""},
                      UnlistedCase{3004, ""}, UnlistedCase{kNegativeId, ""},
                      // The text of a library name is never compared, and built-in numbers are
                      // not looked at once it is set: library 402 is not the pump.
                      UnlistedCase{0, TypeIds::kFireAlarmLibraryName},
                      UnlistedCase{24, TypeIds::kFireAlarmLibraryName},
                      UnlistedCase{kPump, "libother.so"}));

TEST_F(RegisteredFamiliesTest, AnyNonEmptyLibraryNameSelectsTheLibraryKind)
{
    std::unique_ptr<QGraphicsItem> item = owned(ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(
        kSmokeDetector, QStringLiteral("libother.so"), {}, nullptr));
    auto* smoke = dynamic_cast<FixtureLibraryItem*>(item.get());
    ASSERT_NE(smoke, nullptr);
    // The item must carry the name the caller passed, not kLibrary, even though the creator that
    // made it was registered without naming a library.
    EXPECT_EQ(smoke->m_sLibraryName, QStringLiteral("libother.so"));
    EXPECT_EQ(smoke->GetSubtype(), kSmokeDetector);
}

TEST_F(RegisteredFamiliesTest, RemovedRegistrationFallsBackToThePlaceholder)
{
    {
        // The inner block ends the registration's life. Its destructor has to take the creator
        // out, so HasCreator() turns from true to false across the closing brace and the factory
        // falls back to the placeholder.
        ZMScreenGraphicsItemRegistration timer{
            {TypeIds::Timer}, ZMScreenGraphicsItemFactory::ConstructFromId<FixtureItem>()};
        EXPECT_TRUE(ZMScreenGraphicsItemFactory::HasCreator(TypeIds::Timer, false));
    }
    EXPECT_FALSE(ZMScreenGraphicsItemFactory::HasCreator(TypeIds::Timer, false));
    std::unique_ptr<QGraphicsItem> item =
        owned(ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(TypeIds::Timer, {}, {}, nullptr));
    EXPECT_EQ(typeid(*item), typeid(ZMFishGraphicsSVGItem));
}

// --- Resource ids and row sizes

class ResourceItemTest : public FactoryTest
{
protected:
    // A creator that stores what the factory passes in, so the tests can read the size and the
    // content worked out from the initial value without a real picture or text item.
    static ZMScreenGraphicsItemFactory::Creator recorder()
    {
        return [](const ZMScreenGraphicsItemArgs& args) -> IZMScreenBaseGraphicsItemInterface* {
            return new FixtureResourceItem(args);
        };
    }
    // The resource item the factory makes for id from value.
    static std::unique_ptr<FixtureResourceItem> make(int id, const std::any& value)
    {
        // Asks the interface for its graphics item and casts that to the fixture's type. The cast
        // gives null when an id is served by another creator, so an id used with make() has to be
        // in the m_Resources list.
        auto* item = dynamic_cast<FixtureResourceItem*>(
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(id, {}, value, nullptr)
                ->GetGraphicsItem());
        // ASSERT_NE cannot stand here, because it returns without a value and this function has to
        // return one. The failure is recorded and the caller receives a null pointer.
        EXPECT_NE(item, nullptr);
        return std::unique_ptr<FixtureResourceItem>(item);
    }

    ZMScreenGraphicsItemRegistration m_Resources{
        {TypeIds::BitmapImage, TypeIds::VectorImage, TypeIds::VideoClip, TypeIds::Text, 2500, 2503,
         2511, 2512, 2513, 2516, TypeIds::MessageLog, TypeIds::Chart},
        recorder()};
};

const QByteArray kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"25\">"
                        "<rect width=\"40\" height=\"25\"/></svg>";

TEST_F(ResourceItemTest, ResourcesTakeTheirContentAndSizeFromTheInitialValue)
{
    // std::any remembers the exact type put into it, so the value has to be a QImage for a bitmap,
    // a QByteArray for a vector image and a triple for a clip or a text. A QPixmap would not do in
    // place of the QImage.
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    auto image = make(TypeIds::BitmapImage, picture);
    EXPECT_EQ(image->m_Size, QSizeF(64, 48));
    EXPECT_EQ(std::any_cast<QImage>(image->m_Content), picture);

    // The size comes from the width and height written in the document itself, 40 by 25, and the
    // bytes are passed on unchanged.
    auto svg = make(TypeIds::VectorImage, kSvg);
    EXPECT_EQ(svg->m_Size, QSizeF(40, 25));
    EXPECT_EQ(std::any_cast<QByteArray>(svg->m_Content), kSvg);

    QPixmap frame(32, 18);
    frame.fill(Qt::blue);
    // The frame in the middle of the triple gives both the size and the content. The clip's bytes
    // before it and the file name after it do not show up in what the item receives.
    auto video =
        make(TypeIds::VideoClip,
             triple<QByteArray, QPixmap, QString>{"clip", frame, QStringLiteral("clip.avi")});
    EXPECT_EQ(video->m_Size, QSizeF(32, 18));
    EXPECT_EQ(std::any_cast<QPixmap>(video->m_Content).size(), QSize(32, 18));

    // Of the three strings the second is the content, not the key in front of it. A text brings no
    // size of its own, so the item gets 200 x 100.
    auto text =
        make(TypeIds::Text,
             triple<QString, QString, QString>{QStringLiteral("key"), QStringLiteral("shown"), {}});
    EXPECT_EQ(text->m_Size, QSizeF(200, 100));
    EXPECT_EQ(std::any_cast<QString>(text->m_Content), QStringLiteral("shown"));
}

TEST_F(ResourceItemTest, EmptyValuesGiveEmptyContentAtTheRowsSize)
{
    // What the screen editor asks for when it opens a screen; it sets the geometry afterwards. A
    // picture or frame without pixels would make a 0 x 0 item, which nobody could see or select.
    auto image = make(TypeIds::BitmapImage, {});
    EXPECT_EQ(image->m_Size, TypeIds::Find(TypeIds::BitmapImage, false)->DefaultSize());
    // The content is a null QImage, not an empty std::any: with nothing stored, the any_cast would
    // throw before isNull() could be asked.
    EXPECT_TRUE(std::any_cast<QImage>(image->m_Content).isNull());
    auto video = make(TypeIds::VideoClip, {});
    EXPECT_EQ(video->m_Size, TypeIds::Find(TypeIds::VideoClip, false)->DefaultSize());
    EXPECT_TRUE(std::any_cast<QPixmap>(video->m_Content).isNull());
    auto text = make(TypeIds::Text, {});
    EXPECT_EQ(std::any_cast<QString>(text->m_Content), QString());
}

TEST_F(ResourceItemTest, UnreadableOrSizelessSvgGetsTheDefaultSizeNotMinusOne)
{
    // A QSize made without arguments is -1 x -1, and QSvgRenderer reports that when it has loaded
    // no document. The row's default size must take its place, or the item would get a negative
    // size.
    const QSizeF fallback = TypeIds::Find(TypeIds::VectorImage, false)->DefaultSize();
    for (const QByteArray& document :
         {QByteArray(), QByteArray("not an svg document"), QByteArray("<svg><rect")}) {
        auto svg = make(TypeIds::VectorImage, document);
        EXPECT_EQ(svg->m_Size, fallback) << document.constData();
        // The document still travels, so the element keeps what the resource held.
        EXPECT_EQ(std::any_cast<QByteArray>(svg->m_Content), document);
    }
}

TEST_F(ResourceItemTest, WrongValueTypeIsRejectedBeforeAnyItemIsMade)
{
    // The creator set below captures this counter by reference, so it may run only while this test
    // body does.
    int made = 0;
    ZMScreenGraphicsItemFactory::SetCreator(
        TypeIds::BitmapImage, false,
        [&made](const ZMScreenGraphicsItemArgs& args) -> IZMScreenBaseGraphicsItemInterface* {
            ++made;
            return new FixtureResourceItem(args);
        });
    // The value is a QByteArray where a QImage is needed. The cast has to throw before the creator
    // is called, which the counter confirms; otherwise an item could exist that no caller received
    // and nobody would delete.
    EXPECT_THROW(ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(TypeIds::BitmapImage, {},
                                                                    QByteArray("png?"), nullptr),
                 std::bad_any_cast);
    // A plain QString is not enough for a text: the value must be the triple of strings, even
    // though one of them alone becomes the content.
    EXPECT_THROW(ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(TypeIds::Text, {},
                                                                    QStringLiteral("x"), nullptr),
                 std::bad_any_cast);
    EXPECT_EQ(made, 0);
    // Other ids ignore the value.
    auto detector = make(2511, QStringLiteral("ignored"));
    EXPECT_FALSE(detector->m_Content.has_value());
}

TEST_F(ResourceItemTest, SymbolsAndWidgetsAreBuiltWithTheirRowsSizeAndPicture)
{
    struct Symbol
    {
        int id;
        QSizeF size;
        QString picture;
    };
    // The odd sizes, and the pictures whose file names are Cyrillic: a Latin look-alike letter
    // would name a resource that does not exist and the symbol would draw nothing.
    const Symbol symbols[] = {
        {2500, {32, 32}, QStringLiteral(":/Items/Annunciator_svg/bus.svg")},
        {2503, {33, 33}, QStringLiteral(":/Items/Annunciator_svg/smoke_bus.svg")},
        {2511, {70, 30}, QStringLiteral(":/Items/Annunciator_svg/signal.svg")},
        {2512, {30, 30}, QStringLiteral(":/Items/Annunciator_svg/оповещатель_комби_off.svg")},
        {2513, {30, 30}, QStringLiteral(":/Items/Annunciator_svg/оповещатель_световой_off.svg")},
        {2516, {30, 30}, QStringLiteral(":/Items/Annunciator_svg/кдрн.svg")},
    };
    for (const Symbol& symbol : symbols) {
        SCOPED_TRACE(symbol.id);
        EXPECT_EQ(make(symbol.id, {})->m_Size, symbol.size);
        // The path is stored as UTF-8. Read as Latin-1, the four Cyrillic letters in 2516's file
        // name would become eight characters, as they take two bytes apiece, and the comparison
        // would fail.
        EXPECT_EQ(QString::fromUtf8(TypeIds::Find(symbol.id, false)->picture), symbol.picture);
    }
    EXPECT_EQ(make(TypeIds::MessageLog, {})->m_Size, QSizeF(455, 180));
    EXPECT_EQ(make(TypeIds::Chart, {})->m_Size, QSizeF(500, 270));
}

} // namespace
