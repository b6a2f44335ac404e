// No number of a project file can hang the runtime's painting or exhaust its memory: for every
// element kind of the runtime and every number its element stores (its own fields and the item's
// geometry), one at a time, the number is set to an extreme of a 32-bit integer, the element is
// read by its own reader and its item painted once, within a bounded time and a bounded growth of
// the resident memory. An item's place or side past the largest screen's side is reported once,
// naming the element and the field, and saved back as the value used; every other number is kept
// as stored, the painting bounding what it draws of it. Every numeric row of every kind's field
// table, its own or its parts', states the values it accepts.

#include "screens/base/zm_screen_base_graphics_rect_item.h"

#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_property_tree.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/settings/zm_settings_field_table.h"
#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_building_elements_settings.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_capacities_settings.h"
#include "screens/graphics_items_settings/zm_detector_settings.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "screens/graphics_items_settings/zm_electrical_settings.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"
#include "screens/graphics_items_settings/zm_pipes_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_resources_from_file_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "screens/graphics_items_settings/zm_timer_settings.h"
#include "screens/graphics_items_settings/zm_ventilation_settings.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "tests/screens/base/zm_counting_paint_device.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"
#include "tests/zm_peak_memory.h"

#include <gtest/gtest.h>

#include <QGraphicsItem>
#include <QImage>
#include <QPainter>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZM_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZM_TEST_UNDER_ASAN 1
#endif
#endif

namespace {

using namespace zm_test;
using ptree = boost::property_tree::ptree;

// The extremes of an int, the small numbers that divide or count to nothing, and large numbers
// that an int holds and that, as a count or a size, would still ask for gigabytes.
const char* const kExtremes[] = {"-2147483648", "2147483647", "0",       "-1",
                                 "100000000",   "5000000",    "-5000000"};

// A painting that a stored number holds for minutes is the fault looked for: it runs into the
// test's time-out. A case takes well under a second, a figure each case records.
constexpr long kMostGrowthKiB = 256 * 1024;

// The stored properties of an element whose values are numbers (not flags, colours or texts).
std::vector<std::string> numberKeys(const ptree& saved)
{
    std::vector<std::string> keys;
    for (const auto& child : saved) {
        if (child.first != zm_ptree::kProperty)
            continue;
        const auto name = zm_ptree::Attribute(child.second, zm_ptree::kName);
        const auto value = zm_ptree::Attribute(child.second, zm_ptree::kValue);
        double number = 0;
        if (name && value && *name != "id" && zm_ptree::ReadDouble(*value, number))
            keys.push_back(*name);
    }
    return keys;
}

// The element's node as the project file holds it: the header the writer puts before the
// element's own properties, then those, with the one value changed.
ptree withValues(const ptree& saved, const std::vector<std::string>& keys, const std::string& value)
{
    ptree node;
    zm_ptree::AppendProperty(node, "id", "700");
    zm_ptree::AppendProperty(node, "elementname", "Probe", "");
    for (const auto& child : saved)
        node.push_back(child);
    for (auto& child : node) {
        const auto name = zm_ptree::Attribute(child.second, zm_ptree::kName);
        if (child.first == zm_ptree::kProperty && name &&
            std::find(keys.begin(), keys.end(), *name) != keys.end())
            child.second.put("<xmlattr>.value", value);
    }
    return node;
}

std::string valueOf(const ptree& node, const std::string& key)
{
    for (const auto& child : node) {
        const auto name = zm_ptree::Attribute(child.second, zm_ptree::kName);
        const auto value = zm_ptree::Attribute(child.second, zm_ptree::kValue);
        if (child.first == zm_ptree::kProperty && name && *name == key && value)
            return std::string(*value);
    }
    return std::string();
}

class StoredNumbers : public CoreTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        CoreTest::SetUp();
#if !defined(ZM_TEST_UNDER_ASAN)
        // A fault would otherwise take the machine's memory before the check can see it.
        const rlimit limit{8UL << 30, 8UL << 30};
        setrlimit(RLIMIT_AS, &limit);
#endif
        ZMCoreIDEServices::instance()->SetMessageHandler(
            [this](ZMCoreMessageKind, const QString& text) { m_lMessages << text; });
    }
    void TearDown() override
    {
        ZMCoreIDEServices::instance()->SetMessageHandler({});
        CoreTest::TearDown();
    }

    static std::unique_ptr<ZMCoreBaseElement> element(const ZMScreenElementTypeInfo& kind)
    {
        return std::unique_ptr<ZMCoreBaseElement>(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, 700, QStringLiteral("Probe"), kind.id,
            kind.LibraryName(), false));
    }

    // f(kind, saved) for every kind this program builds, saved being its element's properties
    // at (10, 10, 100, 100) with every other value its default.
    template <class F> static void forEachKind(F&& f)
    {
        for (const ZMScreenElementTypeInfo& kind : ZMScreenElementTypeIds::All()) {
            if (!ZMTreeNodeGraphicsElementFactory::HasCreator(kind.id, kind.library) ||
                !ZMScreenGraphicsItemFactory::HasCreator(kind.id, kind.library))
                continue; // the event log and the chart live in libraries of their own
            SCOPED_TRACE(testing::Message() << (kind.library ? "library id " : "id ") << kind.id);
            std::unique_ptr<ZMCoreBaseElement> made = element(kind);
            auto* placed = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(made.get());
            ASSERT_NE(placed, nullptr);
            placed->SetLeft(10);
            placed->SetTop(10);
            placed->SetWidth(100);
            placed->SetHeight(100);
            ptree saved;
            made->Save(saved, std::string());
            f(kind, saved);
        }
    }

    // Reads saved with key set to stored: saved again it holds used, and only a changed value is
    // reported, once, in a message naming each of named.
    void expectReadAs(const ZMScreenElementTypeInfo& kind, const ptree& saved, const char* key,
                      const char* stored, const char* used, const QStringList& named)
    {
        m_lMessages.clear();
        std::unique_ptr<ZMCoreBaseElement> read =
            readAndPaint(kind, withValues(saved, {key}, stored));
        ptree again;
        read->Save(again, std::string());
        EXPECT_EQ(valueOf(again, key), used);
        if (std::string(stored) == used) {
            EXPECT_TRUE(m_lMessages.isEmpty()) << m_lMessages.join('\n').toStdString();
            return;
        }
        ASSERT_EQ(m_lMessages.size(), 1) << m_lMessages.join('\n').toStdString();
        const QString& message = m_lMessages.front();
        for (const QString& name : named)
            EXPECT_TRUE(message.contains(name))
                << message.toStdString() << " lacks " << name.toStdString();
    }

    // The element read from node, its item laid out by place and painted once onto device (in
    // scene coordinates where sceneTransform), within the bound of memory; the time is recorded
    // under timeKey as a figure for the benchmarks.
    static std::unique_ptr<ZMCoreBaseElement>
    paintOnce(const ZMScreenElementTypeInfo& kind, const ptree& node, QPaintDevice& device,
              const std::function<void(IZMScreenBaseGraphicsItemInterface&,
                                       const ZMScreenBaseGraphicsItemElement&)>& place,
              bool sceneTransform, const std::string& timeKey)
    {
        resetPeakResident();
        const long before = peakResidentKiB();
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<ZMCoreBaseElement> read = element(kind);
        auto* holder = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(read.get());
        holder->Load(node, std::string());
        IZMScreenBaseGraphicsItemInterface* item =
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(kind.id, kind.LibraryName(), {},
                                                               nullptr);
        item->setHolder(holder);
        place(*item, *holder);
        holder->SetGraphicsElement(item);
        {
            QPainter painter(&device);
            if (sceneTransform)
                painter.setTransform(item->GetGraphicsItem()->sceneTransform());
            item->GetGraphicsItem()->paint(&painter, nullptr, nullptr);
        }
        holder->SetGraphicsElement(nullptr);
        delete item->GetGraphicsItem();
        ::testing::Test::RecordProperty(
            timeKey + std::to_string(kind.id),
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count()));
        EXPECT_LT(peakResidentKiB() - before, kMostGrowthKiB);
        return read;
    }

    // The element read from node, its item placed as the runtime's screen places it and painted
    // once into a small image.
    static std::unique_ptr<ZMCoreBaseElement> readAndPaint(const ZMScreenElementTypeInfo& kind,
                                                           const ptree& node)
    {
        QImage image(220, 220, QImage::Format_ARGB32);
        image.fill(Qt::white);
        return paintOnce(
            kind, node, image,
            [](IZMScreenBaseGraphicsItemInterface& item,
               const ZMScreenBaseGraphicsItemElement& holder) {
                const double left = holder.GetLeft();
                const double top = holder.GetTop();
                item.setRect(QRectF(left, top, holder.GetWidth(), holder.GetHeight()));
                item.setAngle(QPointF(left, top), holder.GetAngle());
            },
            false, "case_ms_");
    }

    // The element read from node, its item of side by side turned by angle about its corner
    // near the middle of a screen of 1600 x 1000, painted once onto a device that counts what
    // is drawn.
    static zm_test::PaintCounts paintOnScreen(const ZMScreenElementTypeInfo& kind,
                                              const ptree& node, double side, double angle)
    {
        zm_test::CountingPaintDevice screen;
        paintOnce(
            kind, node, screen,
            [side, angle](IZMScreenBaseGraphicsItemInterface& item,
                          const ZMScreenBaseGraphicsItemElement&) {
                const QPointF corner(800 - side / 4, 500 - side / 4);
                item.setRect(QRectF(corner, QSizeF(side, side)));
                item.setAngle(corner, angle);
            },
            true, "screen_case_ms_");
        return screen.counts;
    }

    QStringList m_lMessages;
};

using zm_settings::Codec;

// "id key" of every numeric row read from a file without a range.
std::set<std::string> g_Unranged;

template <class S> void collectUnranged(int id)
{
    for (const zm_settings::FieldRow& row : S::Fields().Rows()) {
        const Codec codec = row.GetCodec();
        const bool numeric = codec == Codec::Int || codec == Codec::UInt || codec == Codec::Double;
        // A row shown with a choice list keeps a code it does not know as stored.
        double lowest = 0;
        double highest = 0;
        const bool choice =
            row.IsShown() && !zm_settings::EditorRange(row.Editor(), lowest, highest);
        if (numeric && row.IsRead() && !row.HasRange() && !choice)
            g_Unranged.insert(std::to_string(id) + " " + row.Key());
    }
}

#define ZM_COLLECT_UNRANGED(id, name, picture, Settings, ...) collectUnranged<Settings>(id);

TEST_F(StoredNumbers, EveryNumberAKindsTableReadsHasItsRange)
{
    g_Unranged.clear();
    ZM_TEXT_KINDS(ZM_COLLECT_UNRANGED)
    ZM_LINE_KINDS(ZM_COLLECT_UNRANGED)
    ZM_FLAT_FIGURE_KINDS(ZM_COLLECT_UNRANGED)
    ZM_BUTTON_KINDS(ZM_COLLECT_UNRANGED)
    ZM_DEVICE_KINDS(ZM_COLLECT_UNRANGED)
    ZM_VESSEL_KINDS(ZM_COLLECT_UNRANGED)
    ZM_PIPE_KINDS(ZM_COLLECT_UNRANGED)
    ZM_GAUGE_KINDS(ZM_COLLECT_UNRANGED)
    ZM_BUILDING_KINDS(ZM_COLLECT_UNRANGED)
    ZM_ELECTRICAL_KINDS(ZM_COLLECT_UNRANGED)
    ZM_VENTILATION_KINDS(ZM_COLLECT_UNRANGED)
    ZM_SWITCH_KINDS(ZM_COLLECT_UNRANGED)
    ZM_PROGRESS_KINDS(ZM_COLLECT_UNRANGED)
    ZM_IMAGE_FROM_FILE_KIND(ZM_COLLECT_UNRANGED)
    ZM_TIMER_KIND(ZM_COLLECT_UNRANGED)
    ZM_FIRE_ALARM_SYMBOL_KINDS(ZM_COLLECT_UNRANGED)
    ZM_FIRE_ALARM_LIBRARY_KINDS(ZM_COLLECT_UNRANGED)
    std::string listed;
    for (const std::string& row : g_Unranged)
        listed += "\n  " + row;
    EXPECT_TRUE(g_Unranged.empty()) << "numeric rows without a range (kind id, key):" << listed;
}

TEST_F(StoredNumbers, EveryStoredNumberAtAnExtremeIsReadAndPaintedInBoundedTimeAndMemory)
{
    forEachKind([](const ZMScreenElementTypeInfo& kind, const ptree& saved) {
        for (const std::string& key : numberKeys(saved)) {
            for (const char* extreme : kExtremes) {
                SCOPED_TRACE(testing::Message() << key << " = " << extreme);
                readAndPaint(kind, withValues(saved, {key}, extreme));
            }
        }
    });
}

TEST_F(StoredNumbers, EveryStoredNumberAtAnEndTogetherIsPaintedInBoundedTimeAndMemory)
{
    // Counts multiply each other (the gauges' three tick levels, a vessel's parts and rings).
    forEachKind([](const ZMScreenElementTypeInfo& kind, const ptree& saved) {
        for (const char* end : {"2147483647", "-2147483648", "100"}) {
            SCOPED_TRACE(end);
            readAndPaint(kind, withValues(saved, numberKeys(saved), end));
        }
    });
}

// What one paint of an element may hand the screen, whatever its stored numbers, size and turn:
// the outline of a broken line's two thousand marks, a picture no larger than the style's panel
// of a button larger than the screen (4096 a side, stretched to the button).
constexpr double kLongestOutline = 200000;
constexpr long kMostPathElements = 100000;
constexpr double kMostPicturePixels = 4096.0 * 4096;

void expectBoundedPicture(const zm_test::PaintCounts& drawn)
{
    EXPECT_LE(drawn.longestOutline, kLongestOutline);
    EXPECT_LE(drawn.pathElements, kMostPathElements);
    EXPECT_LE(drawn.filledSubpaths, kMostPathElements);
    EXPECT_LE(drawn.lines, kMostPathElements);
    EXPECT_LE(drawn.picturePixels, kMostPicturePixels);
}

TEST_F(StoredNumbers, EveryKindAtTheSizesAndTurnsOfAScreenDrawsABoundedPicture)
{
    // The sizes and turns a screen holds, up to the largest screen's side.
    const struct
    {
        double side, angle;
    } places[] = {{1000, 0}, {1000, 30}, {8192, 45}, {8192, 0}};
    const std::set<std::string> placing = {"left", "top", "width", "height", "angle"};
    forEachKind([&](const ZMScreenElementTypeInfo& kind, const ptree& saved) {
        for (const auto& place : places) {
            SCOPED_TRACE(testing::Message() << place.side << " turned " << place.angle);
            expectBoundedPicture(
                paintOnScreen(kind, withValues(saved, {}, ""), place.side, place.angle));
        }
        for (const std::string& key : numberKeys(saved)) {
            if (placing.count(key) != 0)
                continue;
            for (const char* extreme : {"2147483647", "-2147483648", "1000000"}) {
                for (const auto& place : {places[1], places[2]}) {
                    SCOPED_TRACE(testing::Message() << key << " = " << extreme << " at "
                                                    << place.side << " turned " << place.angle);
                    expectBoundedPicture(paintOnScreen(kind, withValues(saved, {key}, extreme),
                                                       place.side, place.angle));
                }
            }
        }
    });
}

TEST_F(StoredNumbers, ANumberPastItsEditorsRangeLoadsAsStoredWithoutAWord)
{
    const struct
    {
        int id;
        const char* key;
        const char* stored;
        const char* used; // as saved again
    } cases[] = {
        {1002, "digits_after_decimal1", "2147483647", "2147483647"}, // written with 15 at most
        {500, "bottom_part_height", "100000000", "100000000"},       // a vessel's part, in percent
        {500, "top_ring_position", "-5000000", "-5000000"},          // a ring's place on the axis
        {500, "top_ring_thickness", "37", "37"},                     // in range: kept, nothing told
        {500, "bottom_part_height", "250", "250"},                   // past the editor's 100: kept
        {500, "top_ring_position", "-50", "-50"},                    // below its editor's 0: kept
        {206, "start_angle", "450", "450"},                          // an angle means what it says
        {206, "start_angle", "-45", "-45"},
        {1600, "switch_size", "200", "200"}, // an apparatus twice its element
        {1600, "switch_size", "-5", "-5"},   // or mirrored
        // Counts the painting bounds itself: the ticks a scale draws at most, a bus's marks.
        {1002, "splitting1", "2147483647", "2147483647"},
        {1002, "splitting2", "-1", "-1"},
        {1002, "slider_size", "5000", "5000"},
        {1002, "dash_size1", "-20", "-20"},
        {1002, "digits_after_decimal1", "-3", "-3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.key << " = " << c.stored);
        const auto& all = ZMScreenElementTypeIds::All();
        const auto kind = std::find_if(all.begin(), all.end(), [&](const auto& row) {
            return row.id == c.id && !row.library;
        });
        ASSERT_NE(kind, all.end());
        ptree saved;
        element(*kind)->Save(saved, std::string());
        expectReadAs(*kind, saved, c.key, c.stored, c.used,
                     {QStringLiteral("\"Probe\" (id 700)"), QString(c.key), QString(c.stored),
                      QString(c.used)});
    }
}

TEST_F(StoredNumbers, SymbolSizesPipeRingsBackFacesAndLineThicknessesLoadAsStoredAtAnyValue)
{
    // These are drawn at any value within a bounded paint; a bound on load would rewrite the
    // engineer's number at the next save.
    const struct
    {
        int id;
        std::vector<const char*> keys;
    } kinds[] = {
        {1600, {"switch_size"}},
        {1601, {"rolley_size"}},
        {1602, {"disconnector_size"}},
        {1603, {"separator_size"}},
        {1604, {"grounding_size"}},
        {1605, {"grounding_knife_size"}},
        {1606, {"breaker_size"}},
        {1607, {"knife_two_size"}},
        {1608, {"breaker_two_size"}},
        {1609, {"transformator_size"}},
        {1610, {"transformator_two_size"}},
        {1611, {"transformator_three_size"}},
        {1612, {"reactor_size"}},
        {1613, {"double_reactor_size"}},
        {1614, {"reactor_sh_size"}},
        {1615, {"armature_size"}},
        {1616, {"agregat_size"}},
        {1617, {"condition_size"}},
        {700,
         {"top_ring_thickness", "top_ring_width", "top_ring_position", "center_filling_height",
          "bottom_ring_thickness", "bottom_ring_width", "bottom_ring_position"}},
        {701, {"top_ring_width", "center_filling_height", "bottom_ring_position"}},
        {1709, {"m_bwidth", "m_bheight"}},
        {1714, {"m_bwidth", "m_bheight"}},
        {104, {"thickness"}},
        {105, {"labels_thickness"}},
    };
    const auto& all = ZMScreenElementTypeIds::All();
    for (const auto& k : kinds) {
        const auto kind = std::find_if(all.begin(), all.end(), [&](const auto& row) {
            return row.id == k.id && !row.library;
        });
        ASSERT_NE(kind, all.end()) << k.id;
        ptree saved;
        element(*kind)->Save(saved, std::string());
        for (const char* key : k.keys) {
            for (const char* stored : {"20000", "-20000", "2147483647", "-2147483648"}) {
                SCOPED_TRACE(testing::Message() << k.id << " " << key << " = " << stored);
                expectReadAs(*kind, saved, key, stored, stored, {});
            }
        }
    }
}

TEST_F(StoredNumbers, PartsSizesMarginsDigitsAndLayoutsLoadAsStoredAtAnyValue)
{
    // Each is drawn at any value within a bounded paint (a label writes at most 15 digits, a
    // check square far off the item is clipped), where the load cut them to a hundred times the
    // element or 65535 digits and the next save rewrote the engineer's number. Every kind storing
    // one of these keys is read with it at each value, painted, and saved again as stored.
    const std::set<std::string> keys = {"check_size",
                                        "slider_size",
                                        "zone1_size",
                                        "zone2_size",
                                        "zone3_size",
                                        "zone4_size",
                                        "zone5_size",
                                        "zone6_size",
                                        "dash_size1",
                                        "dash_size2",
                                        "dash_size3",
                                        "m_width",
                                        "m_height",
                                        "bottom_part_footing",
                                        "bottom_part_height",
                                        "bottom_part_top",
                                        "top_part_footing",
                                        "top_part_height",
                                        "top_part_top",
                                        "edge_height",
                                        "image_margin",
                                        "text_margin",
                                        "separation_boundary",
                                        "drowning_thickness",
                                        "scale_border_thickness",
                                        "digits_after_decimal",
                                        "digits_after_decimal1",
                                        "digits_after_decimal2",
                                        "digits_after_decimal3",
                                        "top_ring_thickness",
                                        "top_ring_width",
                                        "top_ring_position",
                                        "bottom_ring_thickness",
                                        "bottom_ring_width",
                                        "bottom_ring_position",
                                        "center_filling_height",
                                        "thickness",
                                        "layout"};
    std::set<std::string> met;
    forEachKind([&](const ZMScreenElementTypeInfo& kind, const ptree& saved) {
        for (const std::string& key : numberKeys(saved)) {
            if (keys.count(key) == 0)
                continue;
            met.insert(key);
            for (const char* stored : {"20000", "-20000", "2147483647", "-2147483648", "5"}) {
                SCOPED_TRACE(testing::Message() << key << " = " << stored);
                expectReadAs(kind, saved, key.c_str(), stored, stored, {});
            }
        }
    });
    EXPECT_EQ(met, keys);
}

TEST_F(StoredNumbers, AnItemsPlaceOrSidePastTheLargestScreensSideIsReportedOnceAndLoadsAtIt)
{
    // Every kind's element reads its place and size alike; a text is one of them.
    const auto& all = ZMScreenElementTypeIds::All();
    const auto kind =
        std::find_if(all.begin(), all.end(), [](const auto& row) { return row.id == 10; });
    ASSERT_NE(kind, all.end());
    ptree saved;
    element(*kind)->Save(saved, std::string());
    const struct
    {
        const char* key;
        const char* stored;
        const char* used; // as saved again
    } cases[] = {
        {"width", "2147483647", "8192"},
        {"height", "9223372036854775808", "8192"},
        {"height", "-2147483648", "-8192"},
        {"width", "8192.5", "8192"},
        {"width", "8192", "8192"}, // the largest screen's side: kept, nothing reported
        {"height", "-1", "-1"},
        {"width", "30.25", "30.25"},
        {"left", "2147483647", "8192"}, // a place too: a widget there overflows its corners
        {"top", "-10000000000", "-8192"},
        {"top", "-8192", "-8192"},
        {"left", "700", "700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        expectReadAs(
            *kind, saved, c.key, c.stored, c.used,
            {QStringLiteral("\"Probe\" (id 700)"), QStringLiteral("\"%1\" holds").arg(c.key),
             QStringLiteral("outside -8192 to 8192"), QStringLiteral("%1 is used").arg(c.used)});
    }
}

} // namespace
