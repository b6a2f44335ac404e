/*
 * Builds, for three gauge classes, the table of rows that ties stored members to a text key, a
 * default and the group, title and editor of a property sheet, and sets the defaults that are
 * known only at run time. Small row builders cover one settings part or one step of it and are
 * templates on the gauge class, so a part shared by several gauges is described once. Fields()
 * joins their results into a static table on its first call, and the order of joining is the order
 * of the rows. The two tick-bearing gauges share one builder, which finally adjusts the sheet
 * positions.
 */
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

#include <QObject>

#include <array>

// These explicit instantiations emit the base template's members in this translation unit. They
// and the matching list after ToDefault name the same three classes, so a new gauge class needs an
// entry in both.
template class ZMScreenItemSettings<ZMInstrumentationSettings_RingScale>;
template class ZMScreenItemSettings<ZMInstrumentationSettings_AnalogGauge>;
template class ZMScreenItemSettings<ZMInstrumentationSettings_LinearAnalogGauge>;

// Fills a gauge with its defaults; the constructor of each gauge class calls it. The field table
// is static and built once, so texts that depend on the translation or the application font are
// assigned here, on each call, instead of being defaults in the table.
template <class S> void ZMGaugeSettings<S>::ToDefault()
{
    // Must come first: the rows of the heading text and the fonts carry no default or an empty
    // one, so the assignments below need the last word.
    ZMScreenItemSettings<S>::ToDefault();
    // Valid because S derives from ZMGaugeSettings<S>. The parts are sibling bases, so their
    // members can be reached through S but not through this class.
    S& s = static_cast<S&>(*this);
    s.m_sHeading = QObject::tr("Heading");
    s.m_sHeadingFont = zm_text_parts::DefaultFontText(18);
    s.m_sTextFont = zm_text_parts::DefaultFontText(14);
    // The ring scale has no Ticks part. The discarded branch isn't instantiated, so the missing
    // m_sTextFont1 to 3 are no error there; a plain if would not compile.
    if constexpr (std::is_base_of_v<zm_gauge_parts::Ticks, S>) {
        // The argument falls from level to level, 10, 8 and 7, and stays below the 14 of the value
        // text.
        s.m_sTextFont1 = zm_text_parts::DefaultFontText(10);
        s.m_sTextFont2 = zm_text_parts::DefaultFontText(8);
        s.m_sTextFont3 = zm_text_parts::DefaultFontText(7);
    }
}

// The header only declares ToDefault while its inline constructors call it, so without these lines
// other translation units that create a gauge would fail to link.
template class ZMGaugeSettings<ZMInstrumentationSettings_RingScale>;
template class ZMGaugeSettings<ZMInstrumentationSettings_AnalogGauge>;
template class ZMGaugeSettings<ZMInstrumentationSettings_LinearAnalogGauge>;

namespace {

using namespace zm_item_rows;
namespace parts = zm_gauge_parts;

// QT_TRANSLATE_NOOP marks a text for extraction and yields it unchanged, so the actual translation
// has to happen later, under the same context "QObject". The shared constant keeps the group name
// identical in the builders that fill the "Progress bar" group.
constexpr char kProgressBar[] = QT_TRANSLATE_NOOP("QObject", "Progress bar");
constexpr char kColour[] = QT_TRANSLATE_NOOP("QObject", "Color");
constexpr char kTextColour[] = QT_TRANSLATE_NOOP("QObject", "Text color");
constexpr char kBorderThickness[] = QT_TRANSLATE_NOOP("QObject", "Border thickness");
constexpr char kBorderColour[] = QT_TRANSLATE_NOOP("QObject", "Border color");
constexpr char kFont[] = QT_TRANSLATE_NOOP("QObject", "Font");
constexpr char kDigits[] = QT_TRANSLATE_NOOP("QObject", "Digits after decimal");
// Option texts are not translated. What follows the colon is the key of another row, here "is_fon"
// from BackgroundRows, so renaming that key means changing this text too.
constexpr char kIfBackground[] = "disable_if_false:is_fon";
constexpr char kIfHeading[] = "disable_if_false:is_heading";

// Of<S> turns a pointer to a member of the part into a pointer to a member of S, because the table
// is typed on the whole gauge class. The other builders do the same.
template <class S> Rows<S> BackgroundRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Background;
    // One text serves both as the group and as the title of the switch row.
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Background");
    // The switch row carries no condition; the four rows after it name it in theirs.
    return {
        F::Bool("is_fon", Of<S>(&P::m_bIsFon), true).Sheet(g, g, "bool"),
        F::Colour("fon_color", Of<S>(&P::m_FonColor), QColor(Qt::gray))
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Background color"), "color")
            .Options(kIfBackground),
        F::Int("border_thickness", Of<S>(&P::m_iBorderThickness), 1)
            .Sheet(g, kBorderThickness, "percent")
            .Options(kIfBackground),
        F::Int("border_style", Of<S>(&P::m_iBorderStyle), 0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Border style"), "border_style")
            .Options(kIfBackground),
        F::Colour("border_color", Of<S>(&P::m_BorderColor), QColor(Qt::black))
            .Sheet(g, kBorderColour, "color")
            .Options(kIfBackground),
    };
}

// Kept apart from RangeRows because its place differs: the ring scale has the current value
// straight after the maximum, the dial and the bar have it after the zones.
template <class S> ZMSettingsField<S> CurrentRow()
{
    // The default 30 lies at 30 per cent of the default range of 0 to 100 in RangeRows.
    return ZMSettingsField<S>::Link("current_value", Of<S>(&parts::Range::m_CurrentValue), 30.0,
                                    QT_TRANSLATE_NOOP("QObject", "Progress bar | Current value"))
        .Sheet(kProgressBar, QT_TRANSLATE_NOOP("QObject", "Current value"), "real");
}

template <class S> Rows<S> RangeRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Range;
    return {
        F::Link("min_value", Of<S>(&P::m_MinValue), 0.0,
                QT_TRANSLATE_NOOP("QObject", "Progress bar | Minimum value"))
            .Sheet(kProgressBar, QT_TRANSLATE_NOOP("QObject", "Minimum value"), "real"),
        F::Link("max_value", Of<S>(&P::m_MaxValue), 100.0,
                QT_TRANSLATE_NOOP("QObject", "Progress bar | Maximum value"))
            .Sheet(kProgressBar, QT_TRANSLATE_NOOP("QObject", "Maximum value"), "real"),
    };
}

// The ring: its filled arc's colour (a link, whose row takes the link's own title "Color"), the
// track's colour, the ring's width and the arc's ends.
template <class S> Rows<S> RingRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Ring;
    // The keys "scale_color" and "scale_thickness" occur in ScaleRows as well, there with a plain
    // colour instead of a link and the editor "percent" instead of "uint". No gauge here uses both
    // builders, so the keys don't collide within a table.
    return {
        F::Link("scale_color", Of<S>(&P::m_ScaleColor), QColor(Qt::green),
                QT_TRANSLATE_NOOP("QObject", "Progress bar | Color"))
            .Sheet(kProgressBar, kColour),
        F::Colour("scale_fon_color", Of<S>(&P::m_ScaleFonColor), QColor(0xC0, 0xC0, 0xC0))
            .Sheet(kProgressBar, kColour, "color"),
        F::Int("scale_thickness", Of<S>(&P::m_iScaleThickness), 20)
            .Sheet(kProgressBar, QT_TRANSLATE_NOOP("QObject", "Scale thickness"), "uint"),
        F::Int("scale_edge", Of<S>(&P::m_iScaleEdge), 0)
            .Sheet(kProgressBar, QT_TRANSLATE_NOOP("QObject", "Scale edge"), "progress_bar_edge"),
    };
}

// The dial's and the bar's scale; the dial also has its angle, after the thickness.
template <class S> Rows<S> ScaleRows(int thickness)
{
    using F = ZMSettingsField<S>;
    using P = parts::Scale;
    // Starts with the thickness alone so that the optional angle can come second. The default is
    // the caller's: 20 for the dial, 30 for the bar.
    Rows<S> rows{
        F::Int("scale_thickness", Of<S>(&P::m_iScaleThickness), thickness)
            .Sheet(kProgressBar, QT_TRANSLATE_NOOP("QObject", "Scale thickness"), "percent")};
    // Decided by the bases of S: a gauge gets this row by deriving from ScaleAngle. For the bar
    // the branch is discarded, since m_iScaleAngle is not one of its members.
    if constexpr (std::is_base_of_v<parts::ScaleAngle, S>)
        rows.push_back(
            F::Int("scale_angle", Of<S>(&parts::ScaleAngle::m_iScaleAngle), 270)
                .Sheet(kProgressBar, QT_TRANSLATE_NOOP("QObject", "Scale angle"), "angle_360"));
    // These four rows close the part, which makes six for the dial and five for the bar.
    append(rows,
           {
               F::Colour("scale_color", Of<S>(&P::m_ScaleColor), QColor(Qt::white))
                   .Sheet(kProgressBar, QT_TRANSLATE_NOOP("QObject", "Scale color"), "color"),
               F::Int("scale_border_thickness", Of<S>(&P::m_iScaleBorderThickness), 1)
                   .Sheet(kProgressBar, kBorderThickness, "percent"),
               F::Colour("scale_border_color", Of<S>(&P::m_ScaleBorderColor), QColor(Qt::black))
                   .Sheet(kProgressBar, kBorderColour, "color"),
               F::Bool("is_3d", Of<S>(&P::m_bIs3D), false)
                   .Sheet(kProgressBar, QT_TRANSLATE_NOOP("QObject", "3D"), "bool"),
           });
    return rows;
}

// The heading's text and fonts are set by ToDefault.
template <class S> Rows<S> HeadingRows(bool shown)
{
    using F = ZMSettingsField<S>;
    using P = parts::Heading;
    // The parameter shown is the default of the switch: false for the ring scale, true for the
    // dial and the bar.
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Heading");
    return {
        F::Bool("is_heading", Of<S>(&P::m_bIsHeading), shown).Sheet(g, g, "bool"),
        F::Text("heading", Of<S>(&P::m_sHeading))
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Heading text"), "text")
            .Options(kIfHeading),
        F::Font("heading_font", Of<S>(&P::m_sHeadingFont), QString())
            .Sheet(g, kFont, "font")
            .Options(kIfHeading),
        F::Colour("heading_color", Of<S>(&P::m_HeadingColor), QColor(Qt::black))
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Heading color"), "color")
            .Options(kIfHeading),
    };
}

// The gauges share keys and members here but not the presentation: the ring scale passes 0, "uint"
// and "Color", the dial and the bar pass 2, "percent" and "Text color". ToDefault replaces the
// empty font default.
template <class S>
Rows<S> ValueTextRows(int digits, const char* digitsEditor, const char* colourTitle)
{
    using F = ZMSettingsField<S>;
    using P = parts::ValueText;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Text");
    return {
        F::Int("digits_after_decimal", Of<S>(&P::m_iDigitsAfterDecimal), digits)
            .Sheet(g, kDigits, digitsEditor),
        F::Font("text_font", Of<S>(&P::m_sTextFont), QString()).Sheet(g, kFont, "font"),
        F::Colour("text_color", Of<S>(&P::m_TextColor), QColor(Qt::black))
            .Sheet(g, colourTitle, "color"),
    };
}

// One tick level: its keys, members, group and the defaults of its division count, tick length
// and numbers.
template <class S> struct TickLevel
{
    // Read by index in tickLevelRows, in the order division count, tick length, tick colour,
    // number switch, digits, font, number colour. Two swapped keys would still compile and bind
    // members to the wrong keys.
    std::array<const char*, 7> keys;
    // These are members of the gauge class, so TickRows converts them with Of<S>. The struct is
    // filled by position, and the three int pointers or the two colour pointers could be swapped
    // without a compiler error; keep the order here and in TickRows equal.
    int S::*splitting;
    int S::*dashSize;
    QColor S::*dashColour;
    bool S::*text;
    int S::*digits;
    QString S::*font;
    QColor S::*textColour;
    const char* group;
    // Names the level's own division count, the same key as keys[0].
    const char* condition;
    // This and the next default are adjacent ints, so the braced lists must give the division
    // count first.
    int splittingDefault;
    int dashSizeDefault;
    bool textDefault;
};

// Turns one level description into seven rows, in the order of its keys. Digits 0, black ticks and
// white numbers are the same for the three levels; what differs comes from the description.
template <class S> Rows<S> tickLevelRows(const TickLevel<S>& level)
{
    using F = ZMSettingsField<S>;
    const char* const g = level.group;
    const char* const c = level.condition;
    // The count row goes without the condition because the condition tests this very row: if its
    // own zero disabled it, it could not be raised again.
    return {
        F::Int(level.keys[0], level.splitting, level.splittingDefault)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Splitting"), "percent"),
        F::Int(level.keys[1], level.dashSize, level.dashSizeDefault)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Dash size"), "percent")
            .Options(c),
        F::Colour(level.keys[2], level.dashColour, QColor(Qt::black))
            .Sheet(g, kColour, "color")
            .Options(c),
        F::Bool(level.keys[3], level.text, level.textDefault)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Text"), "bool")
            .Options(c),
        F::Int(level.keys[4], level.digits, 0).Sheet(g, kDigits, "percent").Options(c),
        F::Font(level.keys[5], level.font, QString()).Sheet(g, kFont, "font").Options(c),
        F::Colour(level.keys[6], level.textColour, QColor(Qt::white))
            .Sheet(g, kTextColour, "color")
            .Options(c),
    };
}

// Lists the levels from coarse to fine. By the division rule stated at Ticks, the default counts
// 5, 1 and 4 split a range of 0 to 100 into steps of 20, 20 and 5, so level 2 adds no finer step
// until its count is raised.
template <class S> Rows<S> TickRows()
{
    using P = parts::Ticks;
    // S is spelled out because it can't be deduced from a braced list.
    Rows<S> rows = tickLevelRows<S>({{"splitting1", "dash_size1", "dash_color1", "text1",
                                      "digits_after_decimal1", "text_font1", "text_color1"},
                                     Of<S>(&P::m_iSplitting1),
                                     Of<S>(&P::m_iDashSize1),
                                     Of<S>(&P::m_DashColor1),
                                     Of<S>(&P::m_bText1),
                                     Of<S>(&P::m_iDigitsAfterDecimal1),
                                     Of<S>(&P::m_sTextFont1),
                                     Of<S>(&P::m_TextColor1),
                                     QT_TRANSLATE_NOOP("QObject", "Splitting 1"),
                                     "disable_if_zero:splitting1",
                                     5,
                                     20,
                                     true});
    append(rows, tickLevelRows<S>({{"splitting2", "dash_size2", "dash_color2", "text2",
                                    "digits_after_decimal2", "text_font2", "text_color2"},
                                   Of<S>(&P::m_iSplitting2),
                                   Of<S>(&P::m_iDashSize2),
                                   Of<S>(&P::m_DashColor2),
                                   Of<S>(&P::m_bText2),
                                   Of<S>(&P::m_iDigitsAfterDecimal2),
                                   Of<S>(&P::m_sTextFont2),
                                   Of<S>(&P::m_TextColor2),
                                   QT_TRANSLATE_NOOP("QObject", "Splitting 2"),
                                   "disable_if_zero:splitting2",
                                   1,
                                   15,
                                   true}));
    // The finest level is the one whose numbers are off by default; the tick lengths fall from 20
    // over 15 to 8.
    append(rows, tickLevelRows<S>({{"splitting3", "dash_size3", "dash_color3", "text3",
                                    "digits_after_decimal3", "text_font3", "text_color3"},
                                   Of<S>(&P::m_iSplitting3),
                                   Of<S>(&P::m_iDashSize3),
                                   Of<S>(&P::m_DashColor3),
                                   Of<S>(&P::m_bText3),
                                   Of<S>(&P::m_iDigitsAfterDecimal3),
                                   Of<S>(&P::m_sTextFont3),
                                   Of<S>(&P::m_TextColor3),
                                   QT_TRANSLATE_NOOP("QObject", "Splitting 3"),
                                   "disable_if_zero:splitting3",
                                   4,
                                   8,
                                   false}));
    return rows;
}

// The dial's marker rows, handed to dialRows, which places them between the ticks and the zones.
template <class S> Rows<S> NeedleRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Needle;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Needle");
    return {
        F::Colour("needle_color", Of<S>(&P::m_NeedleColor), QColor(Qt::green))
            .Sheet(g, kColour, "color"),
        F::Colour("needle_center_color", Of<S>(&P::m_NeedleCenterColor), QColor(Qt::green))
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Center color"), "color"),
    };
}

// The bar's counterpart of NeedleRows, going into the same slot of dialRows.
template <class S> Rows<S> SliderRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Slider;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Slider");
    return {
        F::Int("slider_size", Of<S>(&P::m_iSliderSize), 30)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Size"), "percent"),
        F::Colour("slider_color", Of<S>(&P::m_SliderColor), QColor(Qt::green))
            .Sheet(g, kColour, "color"),
    };
}

// The texts of one zone, written out instead of composed from a number, since text extraction
// needs the group title as a literal.
struct ZoneNames
{
    const char* on;
    // Null for a zone without a size row; ZoneRows tests it before use.
    const char* size;
    const char* colour;
    const char* group;
    // Has to name the same key as the member on.
    const char* condition;
};

// The index ties this table to the arrays in ZoneRows: entry i belongs to on[i] and colour[i] and,
// for the first six, to size[i] and sizes[i]. The entry without a size has to stay last, because
// the size arrays stop at six.
constexpr ZoneNames kZones[] = {
    {"zone1", "zone1_size", "zone1_color", QT_TRANSLATE_NOOP("QObject", "Zone 1"),
     "disable_if_false:zone1"},
    {"zone2", "zone2_size", "zone2_color", QT_TRANSLATE_NOOP("QObject", "Zone 2"),
     "disable_if_false:zone2"},
    {"zone3", "zone3_size", "zone3_color", QT_TRANSLATE_NOOP("QObject", "Zone 3"),
     "disable_if_false:zone3"},
    {"zone4", "zone4_size", "zone4_color", QT_TRANSLATE_NOOP("QObject", "Zone 4"),
     "disable_if_false:zone4"},
    {"zone5", "zone5_size", "zone5_color", QT_TRANSLATE_NOOP("QObject", "Zone 5"),
     "disable_if_false:zone5"},
    {"zone6", "zone6_size", "zone6_color", QT_TRANSLATE_NOOP("QObject", "Zone 6"),
     "disable_if_false:zone6"},
    {"zone7", nullptr, "zone7_color", QT_TRANSLATE_NOOP("QObject", "Zone 7"),
     "disable_if_false:zone7"},
};

// Adds a switch, a size where there is one, and a colour for each zone: 6 times 3 plus 2, or 20
// rows.
template <class S> Rows<S> ZoneRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Zones;
    const std::array<bool P::*, 7> on{&P::m_bZone1, &P::m_bZone2, &P::m_bZone3, &P::m_bZone4,
                                      &P::m_bZone5, &P::m_bZone6, &P::m_bZone7};
    // Six elements against seven in the arrays around it, as zone 7 has no size member.
    const std::array<int P::*, 6> size{&P::m_iZone1Size, &P::m_iZone2Size, &P::m_iZone3Size,
                                       &P::m_iZone4Size, &P::m_iZone5Size, &P::m_iZone6Size};
    const std::array<QColor P::*, 7> colour{&P::m_Zone1Color, &P::m_Zone2Color, &P::m_Zone3Color,
                                            &P::m_Zone4Color, &P::m_Zone5Color, &P::m_Zone6Color,
                                            &P::m_Zone7Color};
    // Default ends of the zones, not widths. The distances between them are 5, 5, 10, 60, 10 and
    // 5, with 5 left up to 100.
    const int sizes[] = {5, 10, 20, 80, 90, 95};
    // Mirrored about the white fourth zone, with yellow, red and blue going outwards on either
    // side.
    const QColor colours[] = {Qt::blue,   Qt::red, Qt::yellow, Qt::white,
                              Qt::yellow, Qt::red, Qt::blue};
    Rows<S> rows;
    for (std::size_t i = 0; i < std::size(kZones); ++i) {
        const ZoneNames& zone = kZones[i];
        rows.push_back(F::Bool(zone.on, Of<S>(on[i]), true)
                           .Sheet(zone.group, QT_TRANSLATE_NOOP("QObject", "Zone"), "bool"));
        // This test also guards the bounds: it fails for i = 6, where size[6] and sizes[6] don't
        // exist.
        if (zone.size != nullptr)
            rows.push_back(
                F::Int(zone.size, Of<S>(size[i]), sizes[i])
                    .Sheet(zone.group, QT_TRANSLATE_NOOP("QObject", "Zone size"), "percent")
                    .Options(zone.condition));
        rows.push_back(F::Colour(zone.colour, Of<S>(colour[i]), colours[i])
                           .Sheet(zone.group, kColour, "color")
                           .Options(zone.condition));
    }
    return rows;
}

// The dial and the bar: the current value and the value text, stored after the zones, are shown
// in the "Progress bar" and "Text" groups.
template <class S> Rows<S> dialRows(int scaleThickness, Rows<S> marker)
{
    // The order of these calls is the stored order, so moving one changes more than the look of
    // the sheet.
    Rows<S> rows = BackgroundRows<S>();
    append(rows, RangeRows<S>());
    append(rows, ScaleRows<S>(scaleThickness));
    append(rows, HeadingRows<S>(true));
    append(rows, TickRows<S>());
    // The marker rows were taken by value and aren't used again, so they can be moved from.
    append(rows, std::move(marker));
    append(rows, ZoneRows<S>());
    rows.push_back(CurrentRow<S>());
    append(rows, ValueTextRows<S>(2, "percent", kTextColour));
    append(rows, RotationRows<S>());
    append(rows, CommonRows<S>());
    // Comes last because the rows to move and both anchor rows must already be present. Each pair
    // holds the keys to move and the key of the row that marks their new place; these literals
    // must match the keys given in the builders.
    reorder<S>(rows,
               {{{"current_value"}, "scale_thickness"},
                {{"digits_after_decimal", "text_font", "text_color"}, "splitting1"}},
               &ZMSettingsField<S>::SheetPosition);
    return rows;
}

// The registration macro is passed by name, so ZM_GAUGE_KINDS decides what it is expanded for.
ZM_GAUGE_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

// The ring scale's table needs no reorder step, since its current value and value text are already
// added next to the rows they are shown with.
const ZMSettingsFieldTable<ZMInstrumentationSettings_RingScale>&
ZMInstrumentationSettings_RingScale::Fields()
{
    using S = ZMInstrumentationSettings_RingScale;
    // Built on the first call and shared afterwards; C++ makes the initialisation of a local
    // static thread-safe. The lambda, called at once, allows several statements inside the
    // initialiser.
    static const ZMSettingsFieldTable<S> table{[] {
        Rows<S> rows = BackgroundRows<S>();
        append(rows, RangeRows<S>());
        rows.push_back(CurrentRow<S>());
        append(rows, RingRows<S>());
        append(rows, HeadingRows<S>(false));
        append(rows, ValueTextRows<S>(0, "uint", kColour));
        append(rows, RotationRows<S>());
        append(rows, CommonRows<S>());
        return rows;
    }()};
    return table;
}

// The dial takes scale thickness 20 and the needle as marker. With its angle row it has 64 rows
// before those of RotationRows and CommonRows.
const ZMSettingsFieldTable<ZMInstrumentationSettings_AnalogGauge>&
ZMInstrumentationSettings_AnalogGauge::Fields()
{
    using S = ZMInstrumentationSettings_AnalogGauge;
    static const ZMSettingsFieldTable<S> table{dialRows<S>(20, NeedleRows<S>())};
    return table;
}

// The bar takes scale thickness 30 and the slider as marker. Without an angle it has 63 rows
// before the rotation and common ones, one fewer than the dial.
const ZMSettingsFieldTable<ZMInstrumentationSettings_LinearAnalogGauge>&
ZMInstrumentationSettings_LinearAnalogGauge::Fields()
{
    using S = ZMInstrumentationSettings_LinearAnalogGauge;
    static const ZMSettingsFieldTable<S> table{dialRows<S>(30, SliderRows<S>())};
    return table;
}
