// The screen element template in the runtime: the read stage binds linked settings fields to the
// values of the elements their links name (a number within what the station bears), on real
// elements of a runtime project opened by the runtime core and run by the worker thread; the other
// stages reach the attached item, which stays alive while a call is made on it and, attached during
// a run, gets the init and start it missed.

#include "core/base/zm_core_settings_item_element.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/graphics_items_settings/zm_electrical_settings.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/core/zm_runtime_cycle_test_support.h"
#include "zm_common/values/zm_converters_helper.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using T = ZMElementType;

void ensureApplication()
{
    // QApplication keeps a reference to argc and the pointer to argv for as long as it lives, so
    // these are static. With automatic storage they would dangle once this function returned.
    static int argc = 1;
    static char name[] = "tst_zm_core_settings_item_element_rtm";
    static char* argv[] = {name, nullptr};
    // One application serves all tests of the process: the first call creates it, and later calls
    // find the instance and do nothing. It is left undeleted on purpose of that sharing, so no
    // fixture may destroy it.
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

// An incoming link from far with the given converter text.
LinkRecord inRecord(long self, long far, const QString& params, bool event = false)
{
    // The dimension is LREAL whatever type of field the link is put on, so the same record can
    // feed a colour, a number or a text. An empty params means no converter: the source value
    // itself is expected in the field. For an event link, link_type and is_event are set together.
    LinkRecord record;
    record.self_id = self;
    record.external_id = far;
    record.link_type = event ? ZMLinkType::event_link : ZMLinkType::property;
    record.direction = tdIN;
    record.dimension = dtLREAL;
    record.params = params;
    record.is_event = event;
    return record;
}

// Adds record to the field of settings registered under name.
template <class S, class L> void addLink(S& settings, const QString& name, const LinkRecord& record)
{
    // GetValue hands out the field by value, so the record is appended to a local object and
    // reaches the settings only through SetValue. L has to be the link type the name is registered
    // with. A failed ASSERT leaves just this helper, not the test that called it.
    bool ok = false;
    L field = attributes::GetValue<S, L>(&settings, name, &ok);
    ASSERT_TRUE(ok) << name.toStdString();
    field.GetLinkRecords().append(record);
    attributes::SetValue<S, L>(&settings, name, field, &ok);
    ASSERT_TRUE(ok);
}

template <class S, class L> L fieldOf(const S& settings, const QString& name)
{
    // EXPECT stands here because ASSERT needs a function returning void. After a failed lookup the
    // caller therefore still gets whatever GetValue returned, with the failure already recorded.
    bool ok = false;
    L field = attributes::GetValue<S, L>(&settings, name, &ok);
    EXPECT_TRUE(ok) << name.toStdString();
    return field;
}

// ">= 5" decides between two results, whatever the source dimension.
QString atLeastFive(const QString& yes, const QString& no)
{
    // The result list maps the comparison's 1 and 0 to texts: "#FF00FF00" and "#FFFF0000" give
    // "1=#FF00FF00,0=#FFFF0000", so a source of 5 yields the first and 2.5 the second. Both texts
    // go into one arg() call, so a percent sign inside the first could not be taken for a place
    // marker.
    return ZMConvertersHelper::GetDefaultParams(
        dtLREAL, dtLREAL, ZMProcessing::ValueMoreOrEqualConst, QStringLiteral("5"), QString(),
        QStringLiteral("1=%1,0=%2").arg(yes, no));
}

void setValue(ZMCoreBaseElement* element, double value)
{
    // The cast also turns a null element into a null datable, so a failed lookup by ID ends in the
    // assertion and not in a crash. During a run this is called on the worker thread, from the
    // observers below.
    auto* datable = dynamic_cast<IZMCoreDatableElement*>(element);
    ASSERT_NE(datable, nullptr);
    datable->setData(CZMData(dtLREAL, zmdtValue, value), true, false, true);
}

template <class S> ZMScreenSettingsGraphicsItemElement<S>* itemElement(long id)
{
    // The result is null when the element found carries settings of another class, so S must be
    // the class that belongs to the item's typeId.
    return dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(
        ZMCoreIDContainer::instance()->Find(id));
}

// --- A project run by the worker thread.

class RuntimeBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application has to exist before anything of the harness is created, since a
        // QApplication is expected to come before the GUI objects.
        ensureApplication();
        m_pHarness = std::make_unique<ZMRuntimeCycleHarness>();
    }
    void TearDown() override { m_pHarness.reset(); }

    // A workstation with the variable "level" and a start screen.
    void build(Zm::uint32_t periodMs = 20)
    {
        // Call this before addItem(), which needs m_pScreen, and before the harness opens the
        // project, so that the whole tree is in place by then.
        ZMRuntimeCycleHarness& h = *m_pHarness;
        ZMCoreBaseElement* arm = h.AddWorkstation(periodMs);
        auto* level =
            dynamic_cast<ZMCoreVariableElement*>(h.Add(h.Add(arm, T::Channels), T::Channel));
        level->SetName(QStringLiteral("level"));
        // A floating dimension lets fractional levels such as 2.5 and 7.5 reach the fields
        // unrounded.
        level->GetSettings().setDimension(dtLREAL);
        level->GetSettings().setInitialValue(QStringLiteral("0"));
        m_lLevel = level->GetID();
        auto* screen =
            dynamic_cast<ZMCoreScreenElement*>(h.Add(h.Add(arm, T::Graphic_Objects), T::Screen));
        screen->GetSettings().setSetAsStart(true);
        m_pScreen = screen;
    }
    // A screen item of typeId on the screen being built.
    template <class S> ZMScreenSettingsGraphicsItemElement<S>* addItem(int typeId)
    {
        // The screen is passed as the parent at creation, and the element is added to it as a
        // separate step afterwards. A typeId whose settings class is not S records a failure and
        // returns null, which is why the tests assert the pointers before using them.
        ZMCoreBaseElement* element = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            m_pScreen, T::Screen_Graphics_Item, typeId, QString());
        m_pScreen->Add(element);
        auto* typed = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(element);
        EXPECT_NE(typed, nullptr);
        return typed;
    }
    // The variable is looked up by ID on each call, so callers do not depend on a pointer taken
    // while the project was being built. The tests treat their items the same way, keeping IDs
    // across Open().
    ZMCoreBaseElement* level() { return ZMCoreIDContainer::instance()->Find(m_lLevel); }

    std::unique_ptr<ZMRuntimeCycleHarness> m_pHarness;
    ZMCoreBaseElement* m_pScreen = nullptr;
    long m_lLevel = -1;
};

TEST_F(RuntimeBindingTest, LinkedFieldsFollowTheirVariableInEveryCycle)
{
    build();
    auto* rect = addItem<ZMFlatFiguresSettings>(200);
    auto* value = addItem<ZMTextSettings_HeadingAndValue>(18);
    auto* heading = addItem<ZMTextSettings_Heading1>(10);
    ASSERT_TRUE(rect && value && heading);
    const long rectId = rect->GetID(), valueId = value->GetID(), headingId = heading->GetID();
    // Green from 5 upwards, red below: level 2.5 must paint red and level 5 green, which puts the
    // boundary itself among the values tried.
    addLink<ZMFlatFiguresSettings, ZMLinkColor>(
        rect->GetSettings(), QStringLiteral("Filling | Color"),
        inRecord(rectId, m_lLevel,
                 atLeastFive(QStringLiteral("#FF00FF00"), QStringLiteral("#FFFF0000"))));
    // Without converter text the angle has to equal the level, so this link and the next check the
    // plain path beside the converted one.
    addLink<ZMFlatFiguresSettings, ZMLinkDouble>(rect->GetSettings(),
                                                 QStringLiteral("Rotation | Rotation Angle"),
                                                 inRecord(rectId, m_lLevel, QString()));
    addLink<ZMTextSettings_HeadingAndValue, ZMLinkDouble>(value->GetSettings(),
                                                          QStringLiteral("Value | Value"),
                                                          inRecord(valueId, m_lLevel, QString()));
    // Event links and outgoing links never drive a field.
    LinkRecord out = inRecord(headingId, m_lLevel, QString());
    out.direction = tdOUT;
    addLink<ZMTextSettings_Heading1, ZMLinkString>(heading->GetSettings(),
                                                   QStringLiteral("Heading | Text"), out);
    // Both results are the same blue, so if the event link were applied the heading would turn
    // blue whatever the level was, and the comparison with the colour noted below would show it.
    addLink<ZMTextSettings_Heading1, ZMLinkColor>(
        heading->GetSettings(), QStringLiteral("Heading | Color"),
        inRecord(headingId, m_lLevel,
                 atLeastFive(QStringLiteral("#FF0000FF"), QStringLiteral("#FF0000FF")), true));
    // The text and colour are noted before the project opens. They are the reference for the two
    // fields that must stay unchanged through the whole run.
    const QString text = fieldOf<ZMTextSettings_Heading1, ZMLinkString>(
                             heading->GetSettings(), QStringLiteral("Heading | Text"))
                             .m_Value;
    const QColor headingColour = fieldOf<ZMTextSettings_Heading1, ZMLinkColor>(
                                     heading->GetSettings(), QStringLiteral("Heading | Color"))
                                     .m_Value;
    ASSERT_TRUE(m_pHarness->Open());

    struct Seen
    {
        double level;
        QColor fill;
        double value;
        double angle;
        QString text;
        QColor headingColour;
    };
    // Filled on the worker thread inside observe, and read by the test body only after Run() has
    // returned.
    std::vector<Seen> seen;
    // The GUI thread polls how many were seen while the worker appends: a count of its own, not
    // the vector's size read during a push.
    std::atomic<std::size_t> seenCount{0};
    int cycle = 0;
    // The observer drives one cycle in two steps: it writes the level at the programs' read, then
    // samples the fields at the screens' read. The binding lies between the two, so each sample
    // must already show the level written in the same cycle.
    const auto observe = [&](ZMMainThreadStage stage, ZMMainThread*) {
        // Successive cycles write 0, 2.5, 5, 7.5, 10 and then 0 again. Writing any earlier would
        // let the variable's own read replace the value.
        if (stage == ZMStageProgramsRead) // after the variables' own read
            setValue(level(), 2.5 * (cycle++ % 5));
        if (stage != ZMStageScreensRead)
            return;
        auto* r = itemElement<ZMFlatFiguresSettings>(rectId);
        auto* v = itemElement<ZMTextSettings_HeadingAndValue>(valueId);
        auto* h = itemElement<ZMTextSettings_Heading1>(headingId);
        // cycle was already incremented when the level was written, so one is taken off to get
        // that level back: after the first write cycle is 1, and (1 - 1) % 5 gives level 0.
        seen.push_back({2.5 * ((cycle - 1) % 5),
                        fieldOf<ZMFlatFiguresSettings, ZMLinkColor>(
                            r->GetSettings(), QStringLiteral("Filling | Color"))
                            .m_Value,
                        fieldOf<ZMTextSettings_HeadingAndValue, ZMLinkDouble>(
                            v->GetSettings(), QStringLiteral("Value | Value"))
                            .m_Value,
                        r->GetSettings().GetRotationAngle(),
                        fieldOf<ZMTextSettings_Heading1, ZMLinkString>(
                            h->GetSettings(), QStringLiteral("Heading | Text"))
                            .m_Value,
                        fieldOf<ZMTextSettings_Heading1, ZMLinkColor>(
                            h->GetSettings(), QStringLiteral("Heading | Color"))
                            .m_Value});
        // Stored after the push, so a count of n tells the polling thread that n samples are
        // complete.
        seenCount = seen.size();
    };
    // Eight samples cover all five levels and begin a second round (0, 2.5, 5, 7.5, 10, 0, 2.5,
    // 5), so the fill has to change from red to green, back to red and to green again.
    const auto outcome = m_pHarness->Run([&] { return seenCount >= 8; }, observe);
    EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.join("; ").toStdString();
    // More than eight is normal, as the worker can finish further cycles before the run stops.
    ASSERT_GE(seen.size(), 8u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.fill, s.level >= 5 ? QColor(0, 255, 0) : QColor(255, 0, 0)) << s.level;
        // Exact comparison is sound here, because multiples of 2.5 up to 10 have an exact binary
        // form and pass through no converter.
        EXPECT_EQ(s.value, s.level);
        EXPECT_EQ(s.angle, s.level);
        EXPECT_EQ(s.text, text);
        EXPECT_EQ(s.headingColour, headingColour);
    }
}

// A number the binding writes is taken as the variable holds it: a transparency of 150 is kept
// and draws as 100 (nothing), one of -20 as 0; an ellipse's sweep is an angle, so -90 draws a
// clockwise quarter and 450 is kept, not cut to the editor's 0 to 360 (where -90 would draw a
// line).
TEST_F(RuntimeBindingTest, ABoundNumberIsTakenAsTheVariableHoldsIt)
{
    build();
    auto* rect = addItem<ZMFlatFiguresSettings>(200);
    auto* ellipse = addItem<ZMFlatFiguresSettings_Ellipse>(206);
    ASSERT_TRUE(rect && ellipse);
    const long rectId = rect->GetID();
    const long ellipseId = ellipse->GetID();
    // An integer field is linked to the LREAL variable with no converter, so the binding itself
    // turns 150.0 into 150.
    addLink<ZMFlatFiguresSettings, ZMLinkInt>(rect->GetSettings(), QStringLiteral("Transparency"),
                                              inRecord(rectId, m_lLevel, QString()));
    addLink<ZMFlatFiguresSettings_Ellipse, ZMLinkInt>(ellipse->GetSettings(),
                                                      QStringLiteral("Sector | Sector"),
                                                      inRecord(ellipseId, m_lLevel, QString()));
    ASSERT_TRUE(m_pHarness->Open());
    // The two expected columns repeat the level in every row: the settings must give back the
    // number unclamped, including the values outside 0 to 100 and 0 to 360. What is drawn from
    // them is not measured here.
    const struct
    {
        double level;
        int transparency;
        int sweep;
    } rows[] = {{150, 150, 150}, {40, 40, 40},    {-20, -20, -20}, {100, 100, 100},
                {0, 0, 0},       {-90, -90, -90}, {450, 450, 450}};
    std::vector<std::pair<int, int>> seen;
    // The GUI thread polls how many were seen while the worker appends.
    std::atomic<std::size_t> seenCount{0};
    const auto observe = [&](ZMMainThreadStage stage, ZMMainThread*) {
        // The number of samples taken is also the index of the row being tried. It moves on only
        // at the screens' read, so both stages of a cycle work on the same row. Once the table is
        // used up the observer returns early, and extra cycles add nothing.
        const std::size_t row = seen.size();
        if (row >= std::size(rows))
            return;
        if (stage == ZMStageProgramsRead) // after the variables' own read
            setValue(level(), rows[row].level);
        if (stage != ZMStageScreensRead)
            return;
        seen.emplace_back(
            itemElement<ZMFlatFiguresSettings>(rectId)->GetSettings().Transparency(),
            itemElement<ZMFlatFiguresSettings_Ellipse>(ellipseId)->GetSettings().LengthArc());
        seenCount = seen.size();
    };
    const auto outcome = m_pHarness->Run([&] { return seenCount >= std::size(rows); }, observe);
    EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.join("; ").toStdString();
    // Unlike the first test, an exact count can be demanded, since the observer stops by itself
    // after the last row. It also guards the index into rows in the loop below.
    ASSERT_EQ(seen.size(), std::size(rows));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, rows[i].transparency) << "level " << rows[i].level;
        EXPECT_EQ(seen[i].second, rows[i].sweep) << "level " << rows[i].level;
    }
}

// --- The registries of texts, lines and flat figures, bound field by field.

struct RegistryRow
{
    int typeId;
    // Compared as whole strings with what the registry reports, so spelling, letter case, type and
    // position all count.
    QStringList fields; // "display name:link type", in registry order
    // Holds Registry<S>::check for the row's settings class. Wrapping it in a std::function hides
    // S, which lets rows of unrelated classes stand in one table.
    std::function<void(const RegistryRow&, ZMCoreBaseElement*)> check;
};

// The fields that close the registry of each class in both tables, after the class's own ones.
// Changing their order or names here changes the expectation for all rows.
const QStringList kTail = {"Rotation | Rotation Start:ZMLinkBool",
                           "Rotation | Rotation Angle:ZMLinkDouble", "Transparency:ZMLinkInt",
                           "Visibility:ZMLinkBool", "Tooltip:ZMLinkString"};

// Results of ">= 5" by link type for one pass: every field of the class linked to far with it.
QString resultFor(const QString& type, bool second)
{
    // The same string serves as the converter's result and as the expected text of the field, so
    // it must be written the way valueText() prints it: colours with alpha and upper-case digits,
    // numbers in the short form of QString::number, such as 8.25.
    if (type == QLatin1String("ZMLinkColor"))
        return second ? QStringLiteral("#FF102030") : QStringLiteral("#FF405060");
    if (type == QLatin1String("ZMLinkInt"))
        return second ? QStringLiteral("31") : QStringLiteral("17");
    if (type == QLatin1String("ZMLinkBool"))
        return second ? QStringLiteral("false") : QStringLiteral("true");
    if (type == QLatin1String("ZMLinkDouble"))
        return second ? QStringLiteral("-2.5") : QStringLiteral("8.25");
    return second ? QStringLiteral("second") : QStringLiteral("first");
}

template <class S> struct Registry
{
    // Brings a field of any link type to text, so one comparison against resultFor() serves them
    // all.
    template <class L> static QString valueText(const S& settings, const QString& name)
    {
        const L field = fieldOf<S, L>(settings, name);
        // name() gives lower-case digits, so "#ff405060" has to be raised to "#FF405060" to match.
        if constexpr (std::is_same_v<L, ZMLinkColor>)
            return field.m_Value.name(QColor::HexArgb).toUpper();
        else if constexpr (std::is_same_v<L, ZMLinkBool>)
            return field.m_Value ? QStringLiteral("true") : QStringLiteral("false");
        else if constexpr (std::is_same_v<L, ZMLinkString>)
            return field.m_Value;
        else
            return QString::number(field.m_Value);
    }
    template <class L>
    static void link(S& settings, const QString& name, long self, long far, bool second,
                     const QString& type)
    {
        bool ok = false;
        L field = attributes::GetValue<S, L>(&settings, name, &ok);
        // The link of the previous pass is dropped first. If it stayed, two links would drive the
        // field and the result would depend on which was applied last.
        field.GetLinkRecords().clear();
        const QString result = resultFor(type, second);
        // Both outcomes of the comparison carry the same result, so the check does not depend on
        // far's value, only on the link having been followed and converted.
        field.GetLinkRecords().append(inRecord(self, far, atLeastFive(result, result)));
        attributes::SetValue<S, L>(&settings, name, field, &ok);
    }
    // Turns a type name known at run time into a C++ type. f receives a null pointer used purely
    // as a tag: callers take the type from it with remove_pointer_t and must not dereference it.
    // As f is compiled for all five link types, its body has to be valid for each of them with the
    // given S. A name that matches none of the first four is treated as ZMLinkString.
    template <class F> static void byType(const QString& type, F&& f)
    {
        if (type == QLatin1String("ZMLinkColor"))
            f(static_cast<ZMLinkColor*>(nullptr));
        else if (type == QLatin1String("ZMLinkInt"))
            f(static_cast<ZMLinkInt*>(nullptr));
        else if (type == QLatin1String("ZMLinkBool"))
            f(static_cast<ZMLinkBool*>(nullptr));
        else if (type == QLatin1String("ZMLinkDouble"))
            f(static_cast<ZMLinkDouble*>(nullptr));
        else
            f(static_cast<ZMLinkString*>(nullptr));
    }

    static void check(const RegistryRow& row, ZMCoreBaseElement* far)
    {
        // Created without a parent, so the unique_ptr is the owner and the element goes away at
        // the end of the row.
        std::unique_ptr<ZMCoreBaseElement> made(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            nullptr, T::Screen_Graphics_Item, row.typeId, QString()));
        auto* element = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(made.get());
        ASSERT_NE(element, nullptr) << row.typeId;
        // Built in the order the registry lists its attributes, so a field that was moved,
        // renamed, retyped, added or dropped shows up as a difference. The comparison is an
        // EXPECT, so the binding below is still tried when the lists differ.
        QStringList registered;
        for (const attributes::Attr& attr : attributes::GetAttributesArr<S>())
            registered << attr.name + QLatin1Char(':') + attr.type;
        EXPECT_EQ(registered, row.fields) << row.typeId;

        // Two passes with different results: every field is visited and written each time.
        for (const bool second : {false, true}) {
            // All fields are linked before the single read that follows, so one read has to serve
            // the whole registry. As the results differ between the passes, a field that merely
            // happened to hold the expected value already cannot pass both.
            for (const attributes::Attr& attr : attributes::GetAttributesArr<S>())
                byType(attr.type, [&](auto* tag) {
                    using L = std::remove_pointer_t<decltype(tag)>;
                    link<L>(element->GetSettings(), attr.name, element->GetID(), far->GetID(),
                            second, attr.type);
                });
            // Called directly on the test's thread with a null thread pointer, so the binding is
            // exercised without a running project.
            element->DoThreadRead(nullptr);
            for (const attributes::Attr& attr : attributes::GetAttributesArr<S>())
                byType(attr.type, [&](auto* tag) {
                    using L = std::remove_pointer_t<decltype(tag)>;
                    EXPECT_EQ(valueText<L>(element->GetSettings(), attr.name),
                              resultFor(attr.type, second))
                        << row.typeId << " " << attr.name.toStdString();
                });
        }
    }
};

QStringList withTail(QStringList leading)
{
    return leading + kTail;
}

std::vector<RegistryRow> registryRows()
{
    const QStringList bordered = {"Border | Color:ZMLinkColor", "Filling | Color:ZMLinkColor"};
    const QStringList line = {"Line | Color:ZMLinkColor"};
    // Concatenation order is part of the expectation. A plain figure comes to two colours, the
    // clipping percent and the five of the tail, eight fields in all. The ellipse (206) spells its
    // list out, because its sector stands ahead of the clipping.
    const QStringList figure = bordered + QStringList{"Clipping | Percent:ZMLinkInt"};
    const QStringList heading = {"Heading | Text:ZMLinkString", "Heading | Color:ZMLinkColor"};
    // Several typeIds may share one settings class, as 200, 202 and 203 do. They still get rows of
    // their own, because the factory must return that class for each of them.
    return {
        {10, withTail(bordered + heading), &Registry<ZMTextSettings_Heading1>::check},
        {11,
         withTail(bordered +
                  QStringList{"Value | Value:ZMLinkDouble", "Value | Color:ZMLinkColor"}),
         &Registry<ZMTextSettings_Heading2>::check},
        {16,
         withTail(bordered + heading +
                  QStringList{"Text | Text:ZMLinkString", "Text | Color:ZMLinkColor"}),
         &Registry<ZMTextSettings_HeadingAndText>::check},
        {18,
         withTail(bordered + heading +
                  QStringList{"Value | Value:ZMLinkDouble", "Value | Color:ZMLinkColor"}),
         &Registry<ZMTextSettings_HeadingAndValue>::check},
        {17, withTail(bordered + QStringList{"Date and Time | Color:ZMLinkColor"}),
         &Registry<ZMTextSettings_DateAndTime>::check},
        {15, withTail(bordered + QStringList{"Text | Color:ZMLinkColor"}),
         &Registry<ZMTextSettings_CurrentUser>::check},
        {100, withTail(line), &Registry<ZMLinesSettings_VerticalLine>::check},
        {101, withTail(line), &Registry<ZMLinesSettings_HorizontallLine>::check},
        {102, withTail(line), &Registry<ZMLinesSettings_DiagonalLine>::check},
        {103, withTail(line), &Registry<ZMLinesSettings_BrokenLine>::check},
        {104, withTail({"Line | Filling Color:ZMLinkColor", "Line | Border color:ZMLinkColor"}),
         &Registry<ZMLinesSettings_BrokenLineWC>::check},
        {105, withTail(line + QStringList{"Labels | Color:ZMLinkColor"}),
         &Registry<ZMLinesSettings_BrokenLineWL>::check},
        {106, withTail(line), &Registry<ZMLinesSettings_CurvedLine>::check},
        {200, withTail(figure), &Registry<ZMFlatFiguresSettings>::check},
        {202, withTail(figure), &Registry<ZMFlatFiguresSettings>::check},
        {203, withTail(figure), &Registry<ZMFlatFiguresSettings>::check},
        {201, withTail(figure), &Registry<ZMFlatFiguresSettings_Radius>::check},
        {204, withTail(bordered + QStringList{"Filling | Contour Color:ZMLinkColor"}),
         &Registry<ZMFlatFiguresSettings_Panel>::check},
        {205, withTail({"Border | Color:ZMLinkColor"}),
         &Registry<ZMFlatFiguresSettings_Contour>::check},
        {206,
         withTail(bordered +
                  QStringList{"Sector | Sector:ZMLinkInt", "Clipping | Percent:ZMLinkInt"}),
         &Registry<ZMFlatFiguresSettings_Ellipse>::check},
        {207, withTail(figure), &Registry<ZMFlatFiguresSettings_Container>::check},
        {208, withTail(bordered), &Registry<ZMFlatFiguresSettings_Polygon>::check},
        {209, withTail(bordered), &Registry<ZMFlatFiguresSettings_ClosedLine>::check},
        {210, withTail(bordered), &Registry<ZMFlatFiguresSettings_Arrow>::check},
    };
}

// These tests create single elements by hand and open no project, so of the harness they use just
// the static Release(), once before and once after each test.
class BindingRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        ZMRuntimeCycleHarness::Release();
    }
    void TearDown() override { ZMRuntimeCycleHarness::Release(); }
};

TEST_F(BindingRegistryTest, EveryRegisteredFieldIsBoundInRegistryOrderByItsLinkType)
{
    // The element the links name. It is declared ahead of the loop so that it outlives the items
    // of all rows, whose links refer to it by ID.
    std::unique_ptr<ZMCoreBaseElement> far(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, T::Channel, 0, QString()));
    setValue(far.get(), 7);
    // A failed ASSERT inside check ends that row alone, and the loop goes on with the next one.
    for (const RegistryRow& row : registryRows())
        row.check(row, far.get());
}

// The electrical symbols: one colour ahead of the tail, or the transformers' two and three
// colours, the condition's text and text colour, the bus's marks colour.
std::vector<RegistryRow> electricalRegistryRows()
{
    // The numbered colours are separate lists so that 1610 can take two and 1611 three of them.
    // With the tail that makes seven and eight fields, against six for a symbol with the single
    // colour.
    const QStringList colour = {"General properties | Color:ZMLinkColor"};
    const QStringList c1 = {"General properties | Color 1:ZMLinkColor"};
    const QStringList c2 = {"General properties | Color 2:ZMLinkColor"};
    const QStringList c3 = {"General properties | Color 3:ZMLinkColor"};
    return {
        {1600, withTail(colour), &Registry<ZMElectroSettings_Switch>::check},
        {1601, withTail(colour), &Registry<ZMElectroSettings_Rolley>::check},
        {1602, withTail(colour), &Registry<ZMElectroSettings_Disconnector>::check},
        {1603, withTail(colour), &Registry<ZMElectroSettings_Separator>::check},
        {1604, withTail(colour), &Registry<ZMElectroSettings_Grounding>::check},
        {1605, withTail(colour), &Registry<ZMElectroSettings_GroundingKnife>::check},
        {1606, withTail(colour), &Registry<ZMElectroSettings_Breaker>::check},
        {1607, withTail(colour), &Registry<ZMElectroSettings_KnifeTwo>::check},
        {1608, withTail(colour), &Registry<ZMElectroSettings_BreakerTwo>::check},
        {1609, withTail(colour), &Registry<ZMElectroSettings_Transformator>::check},
        {1610, withTail(c1 + c2), &Registry<ZMElectroSettings_TransformatorTwo>::check},
        {1611, withTail(c1 + c2 + c3), &Registry<ZMElectroSettings_TransformatorThree>::check},
        {1612, withTail(colour), &Registry<ZMElectroSettings_Reactor>::check},
        {1613, withTail(colour), &Registry<ZMElectroSettings_DoubleReactor>::check},
        {1614, withTail(colour), &Registry<ZMElectroSettings_ReactorSh>::check},
        {1615, withTail(colour), &Registry<ZMElectroSettings_Armature>::check},
        {1616, withTail(colour), &Registry<ZMElectroSettings_Agregat>::check},
        {1617,
         withTail(colour + QStringList{"Text | Text:ZMLinkString", "Text | Color:ZMLinkColor"}),
         &Registry<ZMElectroSettings_Condition>::check},
        {1618, withTail(colour + QStringList{"General properties | Points color:ZMLinkColor"}),
         &Registry<ZMElectroSettings_Bus>::check},
    };
}

// Runs the same check as the test above, over the second table.
TEST_F(BindingRegistryTest, EveryElectricalFieldIsBoundInRegistryOrderByItsLinkType)
{
    std::unique_ptr<ZMCoreBaseElement> far(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, T::Channel, 0, QString()));
    setValue(far.get(), 7);
    for (const RegistryRow& row : electricalRegistryRows())
        row.check(row, far.get());
}

TEST_F(BindingRegistryTest, AFieldIsWrittenOnlyWhileNoPaintReadsTheSettings)
{
    std::unique_ptr<ZMCoreBaseElement> far(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, T::Channel, 0, QString()));
    setValue(far.get(), 7);
    std::unique_ptr<ZMCoreBaseElement> made(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, T::Screen_Graphics_Item, 18, QString()));
    auto* element =
        dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_HeadingAndValue>*>(
            made.get());
    ASSERT_NE(element, nullptr);
    // With no converter text, far's 7 has to arrive in the field unchanged.
    addLink<ZMTextSettings_HeadingAndValue, ZMLinkDouble>(
        element->GetSettings(), QStringLiteral("Value | Value"),
        inRecord(element->GetID(), far->GetID(), QString()));

    // A starting value that differs from far's 7, so that "not yet written" and "written" can be
    // told apart.
    element->GetSettings().setValue(-1);
    // Takes no lock of its own, which lets it be called while this thread already holds the read
    // lock.
    const auto valueNow = [element] {
        return fieldOf<ZMTextSettings_HeadingAndValue, ZMLinkDouble>(
                   element->GetSettings(), QStringLiteral("Value | Value"))
            .m_Value;
    };
    // A paint in progress on the GUI thread: the worker's write waits for its end.
    std::atomic<bool> bound{false};
    // Declared outside the block so that the lock is released at the closing brace and the join
    // comes after it. Joining inside the block would deadlock: the worker would wait for the lock
    // and this thread for the worker.
    std::thread worker;
    {
        // The lock is bound to a named variable, so it lasts until the end of the block. A
        // discarded temporary would release it at once.
        const auto paint = std::as_const(*element).SettingsReadLock();
        worker = std::thread([&] {
            element->DoThreadRead(nullptr);
            // Set after the read has returned, so it stays false as long as the write is held
            // back.
            bound = true;
        });
        // Gives the worker time to start and come up against the lock before the flag is looked
        // at.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // An ASSERT would be wrong here: returning while the thread is still joinable would make
        // its destructor call std::terminate.
        EXPECT_FALSE(bound.load());
        EXPECT_EQ(valueNow(), -1.0);
    }
    worker.join();
    EXPECT_TRUE(bound.load());
    EXPECT_EQ(valueNow(), 7.0);
}

// --- The attached item during a run.

// An item that logs the stages reaching it and checks that it is never destroyed during one.
class StageLogItem : public ZMScreenBaseGraphicsRectItem
{
public:
    // The serial tells the items apart in the log they share. The log is held by shared pointer,
    // so its entries remain readable after the item that wrote them is gone.
    StageLogItem(int serial, std::shared_ptr<std::vector<QString>> log)
        : ZMScreenBaseGraphicsRectItem(nullptr, 200, 10, 10), m_iSerial(serial),
          m_pLog(std::move(log))
    {
    }
    ~StageLogItem() override
    {
        // The flag is still valid in the destructor's body. If it is up, some thread is inside
        // note() on this very object, which is the overlap that detaching has to rule out.
        if (m_bInCall.load())
            s_iDestroyedInCall++;
    }
    // Static because the items are gone by the time the test reads the count.
    static std::atomic<int> s_iDestroyedInCall;
    // One mutex for the class, as different items append to the same vector.
    static std::mutex s_LogMutex;

protected:
    void OnThreadInit(ZMMainThread*, int count, int index) override
    {
        // Count and index are logged with the stage so that the test can check the numbers handed
        // to an item attached late. The other stages log their name alone.
        note(QStringLiteral("init %1 %2").arg(count).arg(index));
    }
    void OnThreadStart(ZMMainThread*, int, int) override { note(QStringLiteral("start")); }
    void OnThreadRead(ZMMainThread*) override { note(QStringLiteral("read")); }
    void OnThreadWrite(ZMMainThread*) override { note(QStringLiteral("write")); }
    void OnThreadStop(ZMMainThread*, int, int) override { note(QStringLiteral("stop")); }

private:
    void note(const QString& what)
    {
        // The flag is up for the whole call, including the pause, and down before the return. The
        // pause lies outside the log's lock, so it widens the time in which a detach can collide
        // without holding up other writers.
        m_bInCall = true;
        {
            std::lock_guard<std::mutex> lock(s_LogMutex);
            m_pLog->push_back(QString::number(m_iSerial) + QLatin1Char(' ') + what);
        }
        // Long enough for a detach on the GUI thread to meet the call.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        m_bInCall = false;
    }

    int m_iSerial;
    std::shared_ptr<std::vector<QString>> m_pLog;
    // Atomic, since it is set on the thread that runs the stage and read on the one that destroys
    // the item.
    std::atomic<bool> m_bInCall{false};
};
std::atomic<int> StageLogItem::s_iDestroyedInCall{0};
std::mutex StageLogItem::s_LogMutex;

TEST_F(RuntimeBindingTest, ItemsAttachedDuringARunGetInitAndStartFirstAndOutliveEveryCall)
{
    // A period of 1 ms instead of the default 20 gives many more cycles, and so more chances for a
    // stage to coincide with a replacement.
    build(1);
    auto* rect = addItem<ZMFlatFiguresSettings>(200);
    ASSERT_NE(rect, nullptr);
    const long rectId = rect->GetID();
    ASSERT_TRUE(m_pHarness->Open());
    auto* element = itemElement<ZMFlatFiguresSettings>(rectId);
    ASSERT_NE(element, nullptr);

    // The GUI thread keeps replacing the item, as a screen shown, rebuilt and closed does: the
    // item is detached first, then destroyed.
    auto log = std::make_shared<std::vector<QString>>();
    // The counter is static and outlives the test, so it is cleared in case the test runs again in
    // the same process.
    StageLogItem::s_iDestroyedInCall = 0;
    std::unique_ptr<StageLogItem> item;
    int serial = 0;
    int replaced = 0;
    // The condition Run() polls does the work as well: each poll replaces the item once, and the
    // run ends after 300 of them. The last item is left attached, which is why it is the one to
    // receive the stop.
    const auto outcome = m_pHarness->Run([&] {
        // This has to return only when no stage is running on the old item, because the assignment
        // in the next step destroys it. Without that wait the destructor would find the flag up
        // and the counter would rise.
        element->SetGraphicsElement(nullptr);
        item = std::make_unique<StageLogItem>(++serial, log);
        element->SetGraphicsElement(item.get());
        // Leaves the worker some time to reach the new item before the next poll replaces it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ++replaced >= 300;
    });
    // The same order as in the loop, detach first and then destroy, for the item that was still
    // attached when the run ended.
    element->SetGraphicsElement(nullptr);
    item.reset();
    EXPECT_TRUE(outcome.errors.isEmpty());
    EXPECT_EQ(StageLogItem::s_iDestroyedInCall.load(), 0);

    // Per item: its first stage is an init with the screen's numbers, then a start, and nothing
    // comes before them; the stop ends the run.
    std::map<int, QStringList> perItem;
    // The run is over and the items are gone, so the log is read without its mutex.
    for (const QString& line : *log) {
        // The serial ends at the first space and the rest is the stage: "12 init -1 -1" becomes
        // item 12 with "init -1 -1".
        const int space = line.indexOf(QLatin1Char(' '));
        perItem[line.left(space).toInt()] << line.mid(space + 1);
    }
    // Items replaced before any stage reached them leave no line and are missing from the map, so
    // the bound is far below 300. It makes sure that the loop below has enough to check.
    ASSERT_GT(perItem.size(), 10u);
    int stopped = 0;
    for (const auto& [id, stages] : perItem) {
        // (An item replaced between the run's init and start got the init alone.)
        ASSERT_GE(stages.size(), 1) << id;
        EXPECT_EQ(stages.at(0), QStringLiteral("init -1 -1")) << id;
        if (stages.size() > 1) {
            EXPECT_EQ(stages.at(1), QStringLiteral("start")) << id;
        }
        // Counting as well as checking the position rules out a repeated init or start later on.
        // The stages init, start, read, write pass, while init, read fails at the second place.
        EXPECT_EQ(stages.count(QStringLiteral("init -1 -1")), 1) << id;
        EXPECT_EQ(stages.count(QStringLiteral("start")), stages.size() > 1 ? 1 : 0) << id;
        if (stages.contains(QStringLiteral("stop"))) {
            // Nothing may reach an item after its stop.
            EXPECT_EQ(stages.last(), QStringLiteral("stop"));
            ++stopped;
        }
    }
    EXPECT_EQ(stopped, 1); // only the item attached at the stop
}

} // namespace
