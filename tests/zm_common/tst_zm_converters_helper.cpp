/*
 * Checks how a parameter text of six fields, split by semicolons, turns a scalar into a colour,
 * number, flag or text. Most tests build such a text with text(), make a source with val() or
 * raw(), and convert it through the get... wrappers, which run the entry point without the cache,
 * then cold and warm, and compare. Table rows go through expectText, which also calls the
 * algorithm's own text member. The cache switch and the converter mutex are shared by the whole
 * process, so the threaded tests use getIntOnce, which leaves the switch alone. Misuse is covered
 * by death tests.
 */
#include "zm_common/values/zm_converters_helper.h"

#include "tests/zm_common/zm_comma_locale_test_support.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

// Readable failure messages.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stand in the
// global namespace beside QString and QColor; inside the unnamed namespace below they would not be
// found. An invalid colour is printed as a word, because its name would look like that of a real
// colour.
void PrintTo(const QColor& c, std::ostream* os)
{
    *os << (c.isValid() ? c.name(QColor::HexArgb).toStdString() : std::string("invalid"));
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A number used as a dimension the converters have no rule for: tables under it give the default
// result and comparisons do not hold.
constexpr CZMDataDimension dtDim40 = static_cast<CZMDataDimension>(40);

const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// The number travels as a double, so integers beyond 2^53 may be rounded on the way. Limits such
// as the largest 64-bit value therefore go through raw() instead.
CZMData val(CZMDataDimension dimension, double x)
{
    return CZMData(dimension, zmdtValue, x);
}

// A scalar holding exactly these bits (64-bit values beyond double precision, odd BOOL bytes).
template <typename T> CZMData raw(CZMDataDimension dimension, T bits)
{
    // Builds an ordinary zero first, so that the dimension and value type are set, then overwrites
    // the leading bytes. T has to be as wide as the stored type of the dimension: a BOOL takes one
    // byte, a LINT eight.
    CZMData v(dimension, zmdtValue, 0.0);
    std::memcpy(v.data.bytes, &bits, sizeof(T));
    return v;
}

// A parameter text of the given kind; the two dimension fields are never read by conversions.
QString text(int kind, const QString& constant, const QString& defaultResult, const QString& table)
{
    // text(4, "10", "", "1=yes,0=no") gives "0;0;4;10;;1=yes,0=no". Nothing is escaped, so a
    // semicolon inside an argument adds a field and makes the text invalid; one row of
    // UnreadablePairGivesFallback uses just that.
    return QStringLiteral("0;0;") + QString::number(kind) + ';' + constant + ';' + defaultResult +
           ';' + table;
}

// An unreadable name gives an invalid colour instead of an error, so expected values built here
// can stand for "no colour" too.
QColor named(const QString& name)
{
    QColor c;
    c.setNamedColor(name);
    return c;
}

// Every conversion of these tests runs three ways: decoding the text at every call, then through
// the entry points' cache of decoded forms, cold and warm. All three must agree.
template <typename F> auto everyWay(F call)
{
    // The order matters: the uncached result comes first as the reference, and the switch is left
    // on at the end, which getIntOnce and the cache tests count on. Since the switch is shared,
    // this helper must not run while other threads convert. A NaN result would fail the
    // comparisons, as NaN is unequal to itself.
    Zm::converters::setDecodedCacheEnabled(false);
    const auto parsed = call();
    Zm::converters::setDecodedCacheEnabled(true);
    const auto cold = call();
    const auto warm = call();
    EXPECT_EQ(parsed, cold);
    EXPECT_EQ(cold, warm);
    return warm;
}

// Entry points with their arguments by value.
QColor getColor(CZMDataDimension dim, CZMData value, QString params, QColor present = kBlue)
{
    // The three calls see the same local copies of the arguments, and the caller's objects stay
    // untouched. The default present values, such as -7 for integers and "P" for texts, differ
    // from the results the tests expect, so a present value returned by mistake shows up.
    return everyWay([&] { return ZMConvertersHelper::GetColor(dim, value, params, present); });
}
Zm::int32_t getInt(CZMDataDimension dim, CZMData value, QString params, Zm::int32_t present = -7)
{
    return everyWay([&] { return ZMConvertersHelper::GetInt(dim, value, params, present); });
}
Zm::bool_t getBool(CZMDataDimension dim, CZMData value, QString params, Zm::bool_t present = true)
{
    return everyWay([&] { return ZMConvertersHelper::GetBool(dim, value, params, present); });
}
Zm::double_t getDouble(CZMDataDimension dim, CZMData value, QString params,
                       Zm::double_t present = -7.5)
{
    return everyWay([&] { return ZMConvertersHelper::GetDouble(dim, value, params, present); });
}
QString getString(CZMDataDimension dim, CZMData value, QString params,
                  QString present = QStringLiteral("P"))
{
    return everyWay([&] { return ZMConvertersHelper::GetString(dim, value, params, present); });
}
// Once, as the runtime calls it (the cache on).
Zm::int32_t getIntOnce(CZMDataDimension dim, CZMData value, QString params)
{
    Zm::int32_t present = 0;
    return ZMConvertersHelper::GetInt(dim, value, params, present);
}

// The text member of the algorithm of a kind, called directly as the entry point would.
QString stringMember(int kind, CZMDataDimension dim, CZMData value, const QString& params)
{
    // EncodeParams works in both directions; given a text it returns the decoded tuple. The member
    // chosen below must match the kind in that tuple, since the members assert it.
    paramsTuple_t decoded = ZMConvertersHelper::EncodeParams(params);
    QString present = QStringLiteral("P");
    switch (kind) {
    case 1:
        return ZMConvertersHelper::ValuesToString(dim, value, decoded, present);
    case 2:
        return ZMConvertersHelper::ValuesInRangeToString(dim, value, decoded, present);
    case 9:
        return ZMConvertersHelper::ValuesAndMasksToString(dim, value, decoded, present);
    case 10:
        return ZMConvertersHelper::ValuesAndMaskEqualsMaskToString(dim, value, decoded, present);
    // Kinds 3 to 8, the comparisons with a constant, share one member. Kind 0 must not come here:
    // it would end in that member's assertion.
    default:
        return ZMConvertersHelper::ValueToString(dim, value, decoded, present);
    }
}

// One conversion to text: the kind's constant (comparisons), table and expected result. The
// default result is "D", the present text "P".
struct TextCase
{
    const char* name;
    int kind;
    // The dimension handed to the conversion. It may differ from the one the value was made with:
    // {dtBIT, val(dtUSINT, 2)} checks how a USINT 2 is read as a BIT.
    CZMDataDimension dim;
    CZMData value;
    // Used by the comparison kinds 3 to 8; rows of the table kinds leave it empty.
    const char* constant;
    const char* table;
    const char* expected;
};

// One row is converted four times: three times by getString through the entry point and once by
// the member itself. That separates an error in the algorithm, where both checks fail, from one in
// the entry point or its cache, where only the first does.
void expectText(const TextCase& c)
{
    SCOPED_TRACE(c.name);
    const QString params = text(c.kind, QString::fromUtf8(c.constant), QStringLiteral("D"),
                                QString::fromUtf8(c.table));
    const QString expected = QString::fromUtf8(c.expected);
    EXPECT_EQ(getString(c.dim, c.value, params), expected);
    EXPECT_EQ(stringMember(c.kind, c.dim, c.value, params), expected);
}

// Holds the numeric dimensions plus three without table keys: STRING, COLOR and the unknown 40. A
// loop over it shows that a rule does not depend on the dimension.
const CZMDataDimension kEveryDimension[] = {dtBIT,  dtBOOL,  dtSINT,   dtUSINT, dtINT,
                                            dtUINT, dtDINT,  dtUDINT,  dtLINT,  dtULINT,
                                            dtREAL, dtLREAL, dtSTRING, dtCOLOR, dtDim40};

} // namespace

// --- Parameter texts -------------------------------------------------------------------------

TEST(ConverterParams, BuiltFromSixValuesWithTextsUnchanged)
{
    EXPECT_EQ(
        ZMConvertersHelper::GetDefaultParams(dtINT, dtUINT, ZMProcessing::No, "0", "0", "0=0"),
        "4;5;0;0;0;0=0");
    // The texts "%5" and "%1" look like QString::arg placeholders. Had the result been built by
    // chained arg() calls, a later value would be inserted into them; here they must come out as
    // they went in, and so must the blanks of " x ".
    EXPECT_EQ(ZMConvertersHelper::GetDefaultParams(
                  dtLREAL, dtSTRING, ZMProcessing::ValuesAndMaskEqualsMask, "%5", "%1", " x "),
              "11;12;10;%5;%1; x ");
    const paramsTuple_t tuple(dtDINT, dtUINT, ZMProcessing::ValueInRange, "c", "%6", "0-1=a");
    EXPECT_EQ(ZMConvertersHelper::EncodeParams(tuple), "6;5;2;c;%6;0-1=a");
    // Tuple to text and back must give the same tuple. This holds because none of its texts
    // contains a semicolon.
    EXPECT_EQ(ZMConvertersHelper::EncodeParams(ZMConvertersHelper::EncodeParams(tuple)), tuple);
}

TEST(ConverterParams, ValidWhenExactlySixFields)
{
    // Only the number of fields counts, not what they hold: ";;;;;" has five separators and so six
    // empty fields, which is enough. A semicolon at the end opens a seventh field and makes the
    // text invalid.
    const struct
    {
        const char* text;
        bool valid;
    } rows[] = {
        {"", false},     {"6;5;0;0;0", false},  {"6;5;0;0;0;0=0;", false}, {"6;5;0;0;0;0=0", true},
        {";;;;;", true}, {"a;b;c;d;e;f", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(ZMConvertersHelper::IsParamsValid(r.text), r.valid);
    }
}

TEST(ConverterParams, DecodesNumbersOrZeroAndTextsUnchanged)
{
    EXPECT_EQ(ZMConvertersHelper::EncodeParams(";;;;;"),
              paramsTuple_t(dtBIT, dtBIT, ZMProcessing::No, "", "", ""));
    // Letters cannot be read as numbers and become 0, which means dtBIT for a dimension and No for
    // the kind. Such a text is valid and leads to the direct result, not to an error.
    EXPECT_EQ(ZMConvertersHelper::EncodeParams("a;b;c;d;e;f"),
              paramsTuple_t(dtBIT, dtBIT, ZMProcessing::No, "d", "e", "f"));
    // The kind 12 has no name in the enumeration, yet decoding keeps the number instead of turning
    // it into No. Choosing what to do with an unknown kind is left to the entry points.
    const paramsTuple_t odd = ZMConvertersHelper::EncodeParams("6;5;12;x;y;z");
    EXPECT_EQ(std::get<0>(odd), dtDINT);
    EXPECT_EQ(std::get<1>(odd), dtUINT);
    EXPECT_EQ(static_cast<int>(std::get<2>(odd)), 12);
    EXPECT_EQ(std::get<3>(odd), "x");
    EXPECT_EQ(std::get<4>(odd), "y");
    EXPECT_EQ(std::get<5>(odd), "z");
    // Blanks around a number are allowed, so " 4" is 4, and a negative number is kept. "0x3" is
    // not decimal and becomes 0. The three text fields keep their blanks.
    EXPECT_EQ(ZMConvertersHelper::EncodeParams(" 4;-1;0x3; a ; b; c "),
              paramsTuple_t(dtINT, static_cast<CZMDataDimension>(-1), ZMProcessing::No, " a ", " b",
                            " c "));
}

TEST(ConverterParamsDeathTest, DecodingAnInvalidTextIsAProgrammingError)
{
    // The pattern is the name of the source file in the assertion message, so a crash elsewhere
    // would not satisfy the check. It needs Abort mode, since in Throw mode the failure would be
    // an exception.
    EXPECT_DEATH(ZMConvertersHelper::EncodeParams("6;5;0;0;0"), "zm_converters_helper.cpp");
}

TEST(ConverterParams, CaptionsOfTheKinds)
{
    const char* const captions[] = {"No",
                                    "Values",
                                    "Value In Range",
                                    "Value = Const",
                                    "Value < Const",
                                    "Value > Const",
                                    "Value >= Const",
                                    "Value <= Const",
                                    "Value && Const",
                                    "Value && Mask != 0",
                                    "Value && Mask == Mask"};
    // The captions stand in the order of the kind numbers 0 to 10, because the number serves as
    // index. The numbers on either side, -1 and 11, must give an empty caption.
    for (int kind = 0; kind <= 10; ++kind)
        EXPECT_EQ(ZMConvertersHelper::GetProcessingCaption(static_cast<ZMProcessing>(kind)),
                  QString::fromUtf8(captions[kind]));
    EXPECT_TRUE(ZMConvertersHelper::GetProcessingCaption(static_cast<ZMProcessing>(11)).isEmpty());
    EXPECT_TRUE(ZMConvertersHelper::GetProcessingCaption(static_cast<ZMProcessing>(-1)).isEmpty());
}

TEST(ConverterParams, FlagText)
{
    // Numbers are accepted from 0 to 65535 and are true unless 0; 65536 and -1 are unreadable.
    // Blanks are tolerated around a number, as in " 1 ", but not beside a word, as in " true". An
    // unreadable text gives false, so only ok tells it from a real false.
    const struct
    {
        const char* text;
        bool ok;
        bool flag;
    } rows[] = {
        {"TRUE", true, true},  {"False", true, false},  {"0", true, false},
        {"1", true, true},     {"7", true, true},       {"256", true, true},
        {"65535", true, true}, {"65536", false, false}, {"yes", false, false},
        {"-1", false, false},  {" true", false, false}, {"", false, false},
        {" 1 ", true, true},   {"1.0", false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Starts as the opposite of the expected value, so the test fails if the function leaves
        // ok unwritten.
        bool ok = !r.ok;
        EXPECT_EQ(ZMConvertersHelper::FlagFromText(r.text, &ok), r.flag);
        EXPECT_EQ(ok, r.ok);
    }
}

// --- Entry points: fallback and direct results ------------------------------------------------

TEST(ConverterEntryPoints, EmptyOrInvalidTextGivesFallback)
{
    // Three blank forms, then five fields and seven fields. Number and flag targets fall back to
    // the source value itself, while colour and text fall back to the present value.
    const char* const texts[] = {"", "   ", "\t\n", "6;5;0;0;0", "6;5;1;0;0;0=0;"};
    const QColor present(10, 20, 30, 40);
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(getColor(dtDINT, val(dtDINT, 255), t, present), present);
        // The fallback conversion is held within the 32-bit range, so 1e39 and 3e9 both end at
        // 2147483647. Fractions are cut toward zero: -2.9 gives -2, not -3.
        EXPECT_EQ(getInt(dtDINT, val(dtLREAL, 1e39), t), 2147483647);
        EXPECT_EQ(getInt(dtDINT, val(dtLREAL, 3e9), t), 2147483647);
        EXPECT_EQ(getInt(dtDINT, val(dtLREAL, -2.9), t), -2);
        // As a flag, the source 2 reads false and 1 reads true. The present value passed is the
        // opposite in both lines, so returning it would be noticed.
        EXPECT_FALSE(getBool(dtBOOL, val(dtUSINT, 2), t));
        EXPECT_TRUE(getBool(dtBOOL, val(dtUSINT, 1), t, false));
        EXPECT_DOUBLE_EQ(getDouble(dtDINT, val(dtINT, -12), t), -12.0);
        EXPECT_EQ(getString(dtDINT, val(dtDINT, 5), t, "present"), "present");
    }
    // Three fields: GetDouble checks the text too.
    EXPECT_DOUBLE_EQ(getDouble(dtLREAL, val(dtLREAL, 2.25), "1;2;3"), 2.25);
}

TEST(ConverterEntryPoints, KindZeroOrUnknownGivesDirectResult)
{
    // Five ways to reach the direct result: empty fields and letters decode to kind 0, the third
    // text says 0 outright, and 11 and -1 are unknown kinds. The table in the last two must be
    // ignored.
    const char* const texts[] = {";;;;;", "a;b;c;d;e;f", "6;5;0;0;0;0=0", "0;0;11;1;2;1=a",
                                 "0;0;-1;1;2;1=a"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(getColor(dtUSINT, val(dtUSINT, 255), t), kBlue);
        // 16711680 is 0xFF0000, so the name is "#FFFF0000", which is red. The present colour is
        // blue, which proves that the value was used.
        EXPECT_EQ(getColor(dtDINT, val(dtDINT, 16711680), t, kBlue), kRed);
        EXPECT_EQ(getInt(dtDINT, val(dtLREAL, 1e39), t), 2147483647);
        EXPECT_EQ(getInt(dtDINT, val(dtUINT, 65535), t), 65535);
        EXPECT_FALSE(getBool(dtBOOL, val(dtUSINT, 2), t));
        EXPECT_TRUE(getBool(dtBOOL, val(dtUSINT, 1), t, false));
        EXPECT_DOUBLE_EQ(getDouble(dtREAL, val(dtREAL, 0.5), t), 0.5);
        // A text has no direct form, so the present text is returned.
        EXPECT_EQ(getString(dtDINT, val(dtDINT, 5), t, "kept"), "kept");
    }
}

// The direct colour is the name "#FF" + to_longlong() in at least six hexadecimal digits.
TEST(ConverterEntryPoints, DirectColourIsTheHexNameOfTheValue)
{
    const QString direct = ";;;;;";
    const Zm::int64_t values[] = {0,        1,         0x123456,    0xABCDEF,
                                  0xFFFFFF, 0x1000000, 0xFFFFFFFFF, 0x123456789ABC};
    for (const Zm::int64_t n : values) {
        SCOPED_TRACE(n);
        // At least six digits, filled with zeros: 1 gives "#FF000001". Larger numbers lengthen the
        // name, as 0x1000000 adds a seventh digit. The expected colour goes through the same Qt
        // name parser, so the test follows it for the odd lengths, valid or not.
        const QColor expected = named(QStringLiteral("#FF%1").arg(n, 6, 16, QLatin1Char('0')));
        const QColor got = getColor(dtLINT, raw<Zm::int64_t>(dtLINT, n), direct);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(got.isValid(), expected.isValid());
    }
    EXPECT_EQ(getColor(dtUSINT, val(dtUSINT, 0x80), direct).rgba(), 0xFF000080u);
    // A negative value must give an invalid colour, not the present one: the conversion took place
    // but its result is no colour name.
    EXPECT_FALSE(getColor(dtDINT, val(dtDINT, -1), direct).isValid());
    EXPECT_FALSE(getColor(dtDINT, val(dtDINT, -0x123456), direct).isValid());
}

// Numbers are read with "." whatever the user's locale.
TEST(ConverterEntryPoints, NumbersIgnoreTheLocale)
{
    // Lives to the end of the test, so the conversions below run under it.
    const zm_test::CommaLocale comma;
    const QString pair = "1=2.5,0=1.5";
    // 0.5 > 0.25 holds and picks "2.5". On the next line "0,25" is no number, so the comparison
    // fails and "1.5" is picked; reading the comma as a decimal point would give 2.5 there as
    // well.
    EXPECT_DOUBLE_EQ(getDouble(dtREAL, val(dtREAL, 0.5), text(5, "0.25", "", pair)), 2.5);
    EXPECT_DOUBLE_EQ(getDouble(dtREAL, val(dtREAL, 0.5), text(5, "0,25", "", pair)), 1.5);
    EXPECT_DOUBLE_EQ(getDouble(dtLREAL, val(dtLREAL, 1.5), text(2, "", "0", "1.25-1.75=3.5")), 3.5);
}

// --- Comparison with a constant ---------------------------------------------------------------

TEST(ConverterComparison, HoldsByDimensionAndKind)
{
    const Zm::uint64_t u64max = std::numeric_limits<Zm::uint64_t>::max();
    const Zm::int64_t i64min = std::numeric_limits<Zm::int64_t>::min();
    // The entry after 1= is the result when the comparison holds, the one after 0= when it does
    // not. The default result "D" plays no part in comparisons.
    const char* pair = "1=yes,0=no";
    // Constants are cut to the width of the dimension: 300 keeps its low 8 bits, 300 - 256 = 44,
    // and 70000 becomes 70000 - 65536 = 4464. A constant that cannot be read makes the comparison
    // fail and picks the 0 result; it does not lead to the fallback. REAL rounds both sides to
    // single precision, so 0.1 equals 0.1, while under LREAL a REAL 0.1 widened to double differs
    // from the double 0.1.
    const TextCase rows[] = {
        {"INT 5 < 10", 4, dtINT, val(dtINT, 5), "10", pair, "yes"},
        {"INT 10 < 10 fails", 4, dtINT, val(dtINT, 10), "10", pair, "no"},
        {"INT 11 >= 10", 6, dtINT, val(dtINT, 11), "10", pair, "yes"},
        {"INT 10 <= 10", 7, dtINT, val(dtINT, 10), "10", pair, "yes"},
        {"INT 10 > 10 fails", 5, dtINT, val(dtINT, 10), "10", pair, "no"},
        {"INT 10 = 10", 3, dtINT, val(dtINT, 10), "10", pair, "yes"},
        {"SINT -1 = 255 (low 8 bits)", 3, dtSINT, val(dtSINT, -1), "255", pair, "yes"},
        {"SINT -128 < 0 (signed)", 4, dtSINT, val(dtSINT, -128), "0", pair, "yes"},
        {"USINT 44 = 300 (low 8 bits)", 3, dtUSINT, val(dtUSINT, 44), "300", pair, "yes"},
        {"INT constant 40000 compares as -25536", 3, dtINT, val(dtINT, -25536), "40000", pair,
         "yes"},
        {"INT constant 70000 keeps low 16 bits", 3, dtINT, val(dtINT, 4464), "70000", pair, "yes"},
        {"UINT constant 65537 keeps low 16 bits", 3, dtUINT, val(dtUINT, 1), "65537", pair, "yes"},
        {"UINT constant -1 cannot be read", 7, dtUINT, val(dtUINT, 0), "-1", pair, "no"},
        {"UDINT max > 0 (unsigned)", 5, dtUDINT, val(dtUDINT, 4294967295.0), "0", pair, "yes"},
        {"DINT -1 > 0 fails (signed)", 5, dtDINT, val(dtDINT, -1), "0", pair, "no"},
        {"DINT constant out of range", 7, dtDINT, val(dtDINT, 0), "4294967295", pair, "no"},
        {"LINT min < -(2^63-1)", 4, dtLINT, raw<Zm::int64_t>(dtLINT, i64min),
         "-9223372036854775807", pair, "yes"},
        {"ULINT max = -1", 3, dtULINT, raw<Zm::uint64_t>(dtULINT, u64max), "-1", pair, "yes"},
        {"ULINT 2^63 > 1 (unsigned)", 5, dtULINT, raw<Zm::uint64_t>(dtULINT, 1ULL << 63), "1", pair,
         "yes"},
        {"ULINT constant above 2^63-1 cannot be read", 7, dtULINT, val(dtULINT, 0),
         "9223372036854775808", pair, "no"},
        {"ULINT source through the signed accessor", 3, dtULINT, val(dtLREAL, 1e19),
         "9223372036854775807", pair, "yes"},
        {"BIT from USINT 2 = 1", 3, dtBIT, val(dtUSINT, 2), "1", pair, "yes"},
        {"BIT = 257 (low 8 bits)", 3, dtBIT, val(dtBIT, 1), "257", pair, "yes"},
        {"BIT = 2 never", 3, dtBIT, val(dtUSINT, 2), "2", pair, "no"},
        {"BIT AND 3", 8, dtBIT, val(dtBIT, 1), "3", pair, "yes"},
        {"BIT 0 AND 3 fails", 8, dtBIT, val(dtBIT, 0), "3", pair, "no"},
        {"BOOL byte 2 is false: = true fails", 3, dtBOOL, raw<Zm::uint8_t>(dtBOOL, 2), "true", pair,
         "no"},
        {"BOOL byte 2 = 0", 3, dtBOOL, raw<Zm::uint8_t>(dtBOOL, 2), "0", pair, "yes"},
        {"BOOL true AND TRUE", 8, dtBOOL, val(dtBOOL, 1), "TRUE", pair, "yes"},
        {"BOOL AND false never", 8, dtBOOL, val(dtBOOL, 1), "false", pair, "no"},
        {"BOOL >= false always", 6, dtBOOL, val(dtBOOL, 0), "False", pair, "yes"},
        {"BOOL < false never", 4, dtBOOL, val(dtBOOL, 0), "false", pair, "no"},
        {"BOOL false < true", 4, dtBOOL, val(dtBOOL, 0), "true", pair, "yes"},
        {"BOOL > true never", 5, dtBOOL, val(dtBOOL, 1), "true", pair, "no"},
        {"BOOL constant 256 is true", 3, dtBOOL, val(dtBOOL, 1), "256", pair, "yes"},
        {"BOOL constant yes cannot be read", 6, dtBOOL, val(dtBOOL, 1), "yes", pair, "no"},
        {"REAL 0.5 > 0.25", 5, dtREAL, val(dtREAL, 0.5), "0.25", pair, "yes"},
        {"REAL constant 0,25 cannot be read", 5, dtREAL, val(dtREAL, 0.5), "0,25", pair, "no"},
        {"REAL constant with blanks", 5, dtREAL, val(dtREAL, 0.5), " 0.25 ", pair, "yes"},
        {"REAL 0.1 = 0.1 in single precision", 3, dtREAL, val(dtREAL, 0.1), "0.1", pair, "yes"},
        {"LREAL compares doubles", 3, dtLREAL, val(dtREAL, 0.1), "0.1", pair, "no"},
        {"REAL AND never holds", 8, dtREAL, val(dtREAL, 1), "1", pair, "no"},
        {"LREAL AND never holds", 8, dtLREAL, val(dtLREAL, 1), "1", pair, "no"},
        {"USINT 6 AND 3", 8, dtUSINT, val(dtUSINT, 6), "3", pair, "yes"},
        {"USINT 6 AND 8 fails", 8, dtUSINT, val(dtUSINT, 6), "8", pair, "no"},
        {"DINT AND in 32 bits", 8, dtDINT, val(dtDINT, -2147483648.0), "-2147483648", pair, "yes"},
        {"constant with blanks", 3, dtDINT, val(dtDINT, 5), " 5 ", pair, "yes"},
        {"constant 1.5 under DINT cannot be read", 4, dtDINT, val(dtDINT, 0), "1.5", pair, "no"},
        {"unreadable constant", 6, dtDINT, val(dtDINT, 5), "abc", pair, "no"},
        {"STRING never compares", 6, dtSTRING, val(dtINT, 5), "0", pair, "no"},
        {"COLOR never compares", 6, dtCOLOR, val(dtINT, 5), "0", pair, "no"},
        {"dimension 40 never compares", 6, dtDim40, val(dtINT, 5), "0", pair, "no"},
        {"a further = ends the result", 3, dtDINT, val(dtDINT, 1), "1", "1=a=b,0=c", "a"},
        {"results kept exactly", 3, dtDINT, val(dtDINT, 0), "1", "1=a,0= #dash#", " #dash#"},
    };
    // For ULINT the constant and the source pass through signed 64-bit reading before the unsigned
    // comparison: "-1" equals the largest value, and a source of 1e19 is held at 2^63 - 1. The
    // value tables below read both unsigned, so the two groups of rows must not be made alike.
    for (const TextCase& r : rows)
        expectText(r);
}

TEST(ConverterComparison, NaNFailsEveryComparison)
{
    // The kinds 3 to 7 are =, <, >, >= and <=. A NaN is unordered, so even >= and <=, and =
    // against "nan", must give the 0 result. Code that computed >= as "not <" would fail here.
    for (int kind = 3; kind <= 7; ++kind) {
        for (const char* constant : {"0", "nan"}) {
            expectText(
                {"LREAL NaN", kind, dtLREAL, val(dtLREAL, kNaN), constant, "1=yes,0=no", "no"});
            expectText({"REAL NaN", kind, dtREAL, val(dtREAL, kNaN), constant, "1=yes,0=no", "no"});
        }
    }
}

TEST(ConverterComparison, ResultTextsByTarget)
{
    // With the constant 10, kind 4 (5 < 10) holds and takes the 1 result, while kind 5 (5 > 10)
    // fails and takes the 0 result. So changing the kind alone switches between the two texts in
    // the lines below.
    const CZMData five = val(dtINT, 5);
    EXPECT_EQ(getColor(dtINT, five, text(4, "10", "", "1=#FF00FF00,0=#FFFF0000")), kGreen);
    EXPECT_EQ(getColor(dtINT, five, text(5, "10", "", "1=#FF00FF00,0=#FFFF0000")), kRed);
    EXPECT_FALSE(getColor(dtINT, five, text(5, "10", "", "1=#FF00FF00,0=nocolour")).isValid());
    EXPECT_EQ(getInt(dtINT, five, text(4, "10", "", "1=10,0=abc")), 10);
    // A chosen result that cannot be read gives 0 for numbers and false for flags, not the entry
    // point's fallback, which would be 5. "2.5" is not cut to 2 for an integer target; it counts
    // as unreadable.
    EXPECT_EQ(getInt(dtINT, five, text(5, "10", "", "1=10,0=abc")), 0);
    EXPECT_EQ(getInt(dtINT, five, text(5, "10", "", "1=10,0=2.5")), 0);
    EXPECT_TRUE(getBool(dtINT, five, text(4, "10", "", "1=TRUE,0=0"), false));
    EXPECT_FALSE(getBool(dtINT, five, text(5, "10", "", "1=TRUE,0=0")));
    EXPECT_FALSE(getBool(dtINT, five, text(4, "10", "", "1=yes,0=1")));
    EXPECT_DOUBLE_EQ(getDouble(dtINT, five, text(4, "10", "", "1=2.5,0=x")), 2.5);
    EXPECT_DOUBLE_EQ(getDouble(dtINT, five, text(5, "10", "", "1=2.5,0=x")), 0.0);
    // The BOOL constant 256 is true for the colour member as well.
    EXPECT_EQ(getColor(dtBOOL, val(dtBOOL, 1), text(3, "256", "", "1=#FF00FF00,0=#FFFF0000")),
              kGreen);
}

// A result pair that cannot be read gives the entry point's fallback, for every kind.
TEST(ConverterComparison, UnreadablePairGivesFallback)
{
    // The only accepted form is "1=" and its result, a comma, then "0=" and its result, in this
    // order. A swapped order, a third entry, a missing = or a blank beside a key makes the whole
    // pair unreadable. The colour and text lines then return the present value, the others the
    // source itself.
    const char* const pairs[] = {
        "1=a", "0=a,1=b",  "1=a,0=b,0=c", "1a,0=b", "1,0=b", "1=a,0",
        "",    " 1=a,0=b", "1=a,0 =b",    "1=a;0=b"}; // the last splits into seven fields
    const QColor present(1, 2, 3);
    for (const char* pair : pairs) {
        SCOPED_TRACE(pair);
        // Kind 8 is included because the bitwise AND takes its two results from the same pair as
        // the comparisons.
        for (int kind = 3; kind <= 8; ++kind) {
            const QString t = text(kind, "0", "", pair);
            EXPECT_EQ(getColor(dtDINT, val(dtDINT, 1), t, present), present);
            EXPECT_EQ(getInt(dtDINT, val(dtLREAL, 1e39), t), 2147483647);
            EXPECT_TRUE(getBool(dtDINT, val(dtUSINT, 1), t, false));
            EXPECT_DOUBLE_EQ(getDouble(dtDINT, val(dtREAL, 0.5), t), 0.5);
            EXPECT_EQ(getString(dtDINT, val(dtDINT, 1), t, "kept"), "kept");
        }
    }
}

// --- Value tables ----------------------------------------------------------------------------

TEST(ConverterValues, LooksTheSourceUpByDimension)
{
    const Zm::uint64_t u64max = std::numeric_limits<Zm::uint64_t>::max();
    const Zm::int64_t i64min = std::numeric_limits<Zm::int64_t>::min();
    // Keys are read by the rules of the dimension, and entries that cannot be read are passed
    // over. 8-bit dimensions keep the low 8 bits, so USINT "300" is key 44. 16-bit ones reject
    // what does not fit: for UINT "70000=x,4464=y" the source 4464 gives y, whereas cutting 70000
    // to 4464 would give x. This differs from comparison constants, where 70000 is cut.
    const TextCase rows[] = {
        {"first entry for a key wins", 1, dtDINT, val(dtDINT, 1), "", "1=a,1=b", "a"},
        {"a missing key gives the default", 1, dtDINT, val(dtDINT, 2), "", "1=a,1=b", "D"},
        {"USINT 256 is key 0", 1, dtUSINT, val(dtUSINT, 0), "", "256=x", "x"},
        {"USINT 300 is key 44", 1, dtUSINT, val(dtUSINT, 44), "", "300=x", "x"},
        {"USINT -1 cannot be read", 1, dtUSINT, val(dtUSINT, 255), "", "-1=x", "D"},
        {"SINT 255 is key -1", 1, dtSINT, val(dtSINT, -1), "", "255=x", "x"},
        {"SINT 200 is key -56", 1, dtSINT, val(dtSINT, -56), "", "200=x", "x"},
        {"BOOL TRUE and 5 are one key", 1, dtBOOL, val(dtBOOL, 1), "", "TRUE=x,5=y", "x"},
        {"BOOL byte 2 reads false", 1, dtBOOL, raw<Zm::uint8_t>(dtBOOL, 2), "", "1=t,0=f", "f"},
        {"BOOL key 256 is true", 1, dtBOOL, val(dtBOOL, 1), "", "256=x", "x"},
        {"BOOL key yes is skipped", 1, dtBOOL, val(dtBOOL, 1), "", "yes=x,true=y", "y"},
        {"BIT reads 2 as 1", 1, dtBIT, val(dtUSINT, 2), "", "1=x", "x"},
        {"BIT key 2 never matches", 1, dtBIT, val(dtUSINT, 2), "", "2=x", "D"},
        {"BIT key 257 is 1", 1, dtBIT, val(dtBIT, 1), "", "257=x", "x"},
        {"INT key 40000 cannot be read", 1, dtINT, val(dtINT, -25536), "", "40000=x", "D"},
        {"UINT key 70000 is skipped", 1, dtUINT, val(dtUINT, 4464), "", "70000=x,4464=y", "y"},
        {"UDINT max", 1, dtUDINT, val(dtUDINT, 4294967295.0), "", "4294967295=x", "x"},
        {"DINT key beyond 32 bits is skipped", 1, dtDINT, val(dtDINT, -1), "", "4294967295=x", "D"},
        {"LINT min", 1, dtLINT, raw<Zm::int64_t>(dtLINT, i64min), "", "-9223372036854775808=x",
         "x"},
        {"ULINT max", 1, dtULINT, raw<Zm::uint64_t>(dtULINT, u64max), "", "18446744073709551615=x",
         "x"},
        {"ULINT key -1 cannot be read", 1, dtULINT, raw<Zm::uint64_t>(dtULINT, u64max), "", "-1=x",
         "D"},
        {"ULINT source through the unsigned accessor", 1, dtULINT, val(dtLREAL, 1e19), "",
         "10000000000000000000=x", "x"},
        {"REAL 0.1 in single precision", 1, dtREAL, val(dtREAL, 0.1), "", "0.1=x", "x"},
        {"REAL -0 is key 0", 1, dtREAL, val(dtREAL, 0), "", "-0=x", "x"},
        {"LREAL 0.1 as a double", 1, dtLREAL, val(dtLREAL, 0.1), "", "0.1=x", "x"},
        {"LREAL NaN matches nothing", 1, dtLREAL, val(dtLREAL, kNaN), "", "nan=x,0=y", "D"},
        {"REAL key nan never matches", 1, dtREAL, val(dtREAL, kNaN), "", "nan=x", "D"},
        {"unreadable entries are skipped", 1, dtDINT, val(dtDINT, 3), "",
         "a,1.5=x,0x10=y,1=a=b,,3=ok,", "ok"},
        {"key with blanks", 1, dtDINT, val(dtDINT, 5), "", " 5 =x", "x"},
        {"result text kept exactly", 1, dtDINT, val(dtDINT, 1), "", "1= a#comma#b", " a#comma#b"},
        {"STRING has no keys", 1, dtSTRING, val(dtINT, 1), "", "1=x", "D"},
        {"COLOR has no keys", 1, dtCOLOR, val(dtINT, 1), "", "1=x", "D"},
        {"dimension 40 has no keys", 1, dtDim40, val(dtINT, 1), "", "1=x", "D"},
    };
    // Among entries with the same key, the earlier one wins. "1=a=b" holds a second = and is
    // skipped as unreadable, although in a comparison pair the further = merely ends the result.
    // Texts such as #comma# are returned as they stand, without being decoded.
    for (const TextCase& r : rows)
        expectText(r);
}

// --- Value ranges ----------------------------------------------------------------------------

TEST(ConverterRanges, FirstRangeHoldingTheValue)
{
    const Zm::uint64_t u64max = std::numeric_limits<Zm::uint64_t>::max();
    // Four forms of the sign rule; the first two ranges hold nothing.
    const char* signs = "5--5=c,0--1=d,-10--5=b,-5-5=a";
    // A dash after a digit separates the bounds, and one at the start or after the separator is a
    // sign: "-10--5" runs from -10 to -5, and "5--5" from 5 down to -5, which holds nothing. For
    // -5, the range -10 to -5 comes before -5 to 5 in the table, so the result is b. The minus in
    // "0-1e-5" counts as another separator, hence that entry is unreadable.
    const TextCase rows[] = {
        {"lower bound belongs", 2, dtDINT, val(dtDINT, 0), "", "0-10=a", "a"},
        {"upper bound belongs", 2, dtDINT, val(dtDINT, 10), "", "0-10=a", "a"},
        {"above the range", 2, dtDINT, val(dtDINT, 11), "", "0-10=a", "D"},
        {"below the range", 2, dtDINT, val(dtDINT, -1), "", "0-10=a", "D"},
        {"first of overlapping ranges", 2, dtDINT, val(dtDINT, 7), "", "0-10=a,5-15=b", "a"},
        {"second of overlapping ranges", 2, dtDINT, val(dtDINT, 12), "", "0-10=a,5-15=b", "b"},
        {"reversed bounds hold nothing", 2, dtDINT, val(dtDINT, 5), "", "10-0=a,0-10=b", "b"},
        {"trailing comma", 2, dtDINT, val(dtDINT, 5), "", "0-10=a,", "a"},
        {"empty entries", 2, dtDINT, val(dtDINT, 5), "", ",,0-10=a", "a"},
        {"sign rule: 0", 2, dtDINT, val(dtDINT, 0), "", signs, "a"},
        {"sign rule: -1", 2, dtDINT, val(dtDINT, -1), "", signs, "a"},
        {"sign rule: -5", 2, dtDINT, val(dtDINT, -5), "", signs, "b"},
        {"sign rule: -7", 2, dtDINT, val(dtDINT, -7), "", signs, "b"},
        {"sign rule: 5", 2, dtDINT, val(dtDINT, 5), "", signs, "a"},
        {"sign rule: -11", 2, dtDINT, val(dtDINT, -11), "", signs, "D"},
        {"three dashes in a row", 2, dtDINT, val(dtDINT, 0), "", "0---5=x", "D"},
        {"leading three dashes", 2, dtDINT, val(dtDINT, -5), "", "---5-1=x", "D"},
        {"trailing dash", 2, dtDINT, val(dtDINT, 0), "", "0-=x", "D"},
        {"single number", 2, dtDINT, val(dtDINT, 5), "", "5=x", "D"},
        {"single negative number", 2, dtDINT, val(dtDINT, -5), "", "-5=x", "D"},
        {"three numbers", 2, dtDINT, val(dtDINT, 2), "", "1-2-3=x", "D"},
        {"no =", 2, dtDINT, val(dtDINT, 5), "", "0-10,0-9=ok", "ok"},
        {"result holding =", 2, dtDINT, val(dtDINT, 0), "", "0-1=a=b,0-1=c", "c"},
        {"result kept exactly", 2, dtDINT, val(dtDINT, 0), "", "0-1= #comma#", " #comma#"},
        {"bound with blanks", 2, dtDINT, val(dtDINT, 3), "", " 1 - 5 =x", "x"},
        {"REAL negative exponent unreadable", 2, dtREAL, val(dtREAL, 0), "", "0-1e-5=x", "D"},
        {"REAL positive exponent", 2, dtREAL, val(dtREAL, 5), "", "0-1e1=x", "x"},
        {"LREAL negative bounds", 2, dtLREAL, val(dtLREAL, -1.5), "", "-2.5--0.5=x", "x"},
        {"REAL bounds in single precision", 2, dtREAL, val(dtREAL, 0.1), "", "0.1-0.1=x", "x"},
        {"USINT 300 is 44", 2, dtUSINT, val(dtUSINT, 44), "", "300-300=x", "x"},
        {"SINT 200 is -56", 2, dtSINT, val(dtSINT, -56), "", "200-200=x", "x"},
        {"SINT compares signed", 2, dtSINT, val(dtSINT, -1), "", "-128-0=x", "x"},
        {"BIT 257 is 1", 2, dtBIT, val(dtBIT, 1), "", "257-257=x", "x"},
        {"BIT reads 2 as 1", 2, dtBIT, val(dtUSINT, 2), "", "1-1=x", "x"},
        {"INT 70000 unreadable", 2, dtINT, val(dtINT, 0), "", "0-70000=x", "D"},
        {"UINT -1 unreadable", 2, dtUINT, val(dtUINT, 0), "", "-1-5=x", "D"},
        {"UINT unsigned", 2, dtUINT, val(dtUINT, 65535), "", "32768-65535=x", "x"},
        {"UDINT unsigned", 2, dtUDINT, val(dtUDINT, 4294967295.0), "", "4294967290-4294967295=x",
         "x"},
        {"ULINT max", 2, dtULINT, raw<Zm::uint64_t>(dtULINT, u64max), "",
         "18446744073709551614-18446744073709551615=x", "x"},
        {"ULINT source through the unsigned accessor", 2, dtULINT, val(dtLREAL, 1e19), "",
         "9223372036854775808-18446744073709551615=x", "x"},
        {"BOOL byte 2 is false", 2, dtBOOL, raw<Zm::uint8_t>(dtBOOL, 2), "", "true-true=t,0-0=f",
         "f"},
        {"BOOL words and numbers", 2, dtBOOL, val(dtBOOL, 1), "", "FALSE-True=x", "x"},
        {"BOOL bound 1", 2, dtBOOL, val(dtBOOL, 1), "", "1-1=x", "x"},
        {"BOOL true not below false", 2, dtBOOL, val(dtBOOL, 1), "", "false-false=x", "D"},
        {"BOOL bound yes unreadable", 2, dtBOOL, val(dtBOOL, 1), "", "yes-true=x", "D"},
        {"BOOL bound 256 is true here", 2, dtBOOL, val(dtBOOL, 1), "", "256-256=x", "x"},
        {"LREAL NaN lies in no range", 2, dtLREAL, val(dtLREAL, kNaN), "", "-1e308-1e308=x", "D"},
        {"REAL NaN lies in no range", 2, dtREAL, val(dtREAL, kNaN), "", "nan-nan=x,-1-1=y", "D"},
        {"STRING has no ranges", 2, dtSTRING, val(dtINT, 5), "", "0-10=x", "D"},
        {"dimension 40 has no ranges", 2, dtDim40, val(dtINT, 5), "", "0-10=x", "D"},
    };
    // Bounds follow the key rules of the value tables, and one unreadable bound drops the whole
    // entry: INT "0-70000" does not match 0. Both bounds belong to the range, so "300-300" under
    // USINT becomes 44 to 44 and still matches 44. NaN fails both bound tests and gets the
    // default.
    for (const TextCase& r : rows)
        expectText(r);
}

// --- Mask tables (values under masks, masked value equals mask) -------------------------------

TEST(ConverterMasks, FirstMaskSharingABit)
{
    // An entry reads value-mask=result, and kind 9 asks for source AND mask to be non-zero. For
    // the source 6, binary 110, mask 1 gives 0 and is passed over, mask 6 gives 6 and wins, and
    // mask 2 is never reached. BOOL masks are flags rather than bits, so mask 2 means true and
    // matches a true source.
    const TextCase rows[] = {
        {"second entry is the first sharing a bit", 9, dtINT, val(dtINT, 6), "",
         "0-1=R,0-6=G,0-2=B", "G"},
        {"mask 0 never passes", 9, dtINT, val(dtINT, -1), "", "0-0=x", "D"},
        {"value part plays no part", 9, dtINT, val(dtINT, 1), "", "12-1=x", "x"},
        {"BIT 1 and mask 3", 9, dtBIT, val(dtBIT, 1), "", "0-3=x", "x"},
        {"BIT 1 and mask 2", 9, dtBIT, val(dtBIT, 1), "", "0-2=x", "D"},
        {"BIT 0 never", 9, dtBIT, val(dtBIT, 0), "", "0-1=x,0-255=y", "D"},
        {"BIT reads 2 as 1", 9, dtBIT, val(dtUSINT, 2), "", "0-1=x", "x"},
        {"BOOL mask TRUE", 9, dtBOOL, val(dtBOOL, 1), "", "0-TRUE=x", "x"},
        {"BOOL mask 2", 9, dtBOOL, val(dtBOOL, 1), "", "0-2=x", "x"},
        {"BOOL mask false never", 9, dtBOOL, val(dtBOOL, 1), "", "0-false=x", "D"},
        {"BOOL false never", 9, dtBOOL, val(dtBOOL, 0), "", "0-true=x", "D"},
        {"BOOL byte 2 is false", 9, dtBOOL, raw<Zm::uint8_t>(dtBOOL, 2), "", "0-true=x", "D"},
        {"BOOL mask 256 is true here", 9, dtBOOL, val(dtBOOL, 1), "", "0-256=x", "x"},
        {"USINT mask 256 is 0", 9, dtUSINT, val(dtUSINT, 255), "", "0-256=x", "D"},
        {"USINT mask 65536 unreadable", 9, dtUSINT, val(dtUSINT, 255), "", "0-65536=x,0-1=y", "y"},
        {"SINT mask -1 tests 8 bits", 9, dtSINT, val(dtSINT, -128), "", "0--1=x", "x"},
        {"INT mask -32768 is bit 15", 9, dtINT, val(dtINT, -1), "", "0--32768=x", "x"},
        {"UINT mask -1 unreadable", 9, dtUINT, val(dtUINT, 65535), "", "0--1=x", "D"},
        {"LINT bit 63", 9, dtLINT,
         raw<Zm::int64_t>(dtLINT, std::numeric_limits<Zm::int64_t>::min()), "",
         "0-9223372036854775807=n,0--9223372036854775808=x", "x"},
        {"ULINT bit 63", 9, dtULINT, raw<Zm::uint64_t>(dtULINT, 1ULL << 63), "",
         "0-9223372036854775808=x", "x"},
        {"ULINT source through the unsigned accessor", 9, dtULINT, val(dtLREAL, 1e19), "",
         "0-9223372036854775808=x", "x"},
        {"REAL has no bits", 9, dtREAL, val(dtREAL, 1), "", "0-1=x", "D"},
        {"LREAL has no bits", 9, dtLREAL, val(dtLREAL, 1), "", "0-1=x", "D"},
    };
    // In the LINT row, 2^63 - 1 has all bits but the highest, so it shares none with the smallest
    // value; only the second mask does. USINT "256" keeps 8 bits and becomes mask 0, which shares
    // a bit with nothing.
    for (const TextCase& r : rows)
        expectText(r);
}

TEST(ConverterMasks, FirstMaskContainedInTheValue)
{
    // Kind 10 asks for source AND mask to equal the mask, so all mask bits must be set. Source 14,
    // binary 1110, gives 14 AND 6 = 6 and takes B, while source 2 gives 2, not 6, and takes the
    // default. Source 7 fits both masks and takes A, the first.
    const char* ab = "0-1=A,0-6=B";
    const TextCase rows[] = {
        {"USINT 1", 10, dtUSINT, val(dtUSINT, 1), "", ab, "A"},
        {"USINT 7", 10, dtUSINT, val(dtUSINT, 7), "", ab, "A"},
        {"USINT 255", 10, dtUSINT, val(dtUSINT, 255), "", ab, "A"},
        {"USINT 6", 10, dtUSINT, val(dtUSINT, 6), "", ab, "B"},
        {"USINT 14", 10, dtUSINT, val(dtUSINT, 14), "", ab, "B"},
        {"USINT 0", 10, dtUSINT, val(dtUSINT, 0), "", ab, "D"},
        {"USINT 2", 10, dtUSINT, val(dtUSINT, 2), "", ab, "D"},
        {"USINT 4", 10, dtUSINT, val(dtUSINT, 4), "", ab, "D"},
        {"3 AND 6 is not 6", 10, dtUSINT, val(dtUSINT, 3), "", "0-6=B,0-2=C", "C"},
        {"first applying wins", 10, dtUSINT, val(dtUSINT, 6), "", "0-6=B,0-2=C", "B"},
        {"mask 0 applies always", 10, dtUSINT, val(dtUSINT, 1), "", "0-0=Z,0-1=A", "Z"},
        {"INT mask 65535 unreadable", 10, dtINT, val(dtINT, -1), "", "0-65535=X", "D"},
        {"INT mask -1 applies to -1", 10, dtINT, val(dtINT, -1), "", "0--1=X", "X"},
        {"INT mask -1 not to -2", 10, dtINT, val(dtINT, -2), "", "0--1=X", "D"},
        {"INT mask -32768 to negatives", 10, dtINT, val(dtINT, -5), "", "0--32768=X", "X"},
        {"INT mask -32768 not to 5", 10, dtINT, val(dtINT, 5), "", "0--32768=X", "D"},
        {"SINT mask 255 to -1", 10, dtSINT, val(dtSINT, -1), "", "0-255=X", "X"},
        {"SINT mask 255 not to 127", 10, dtSINT, val(dtSINT, 127), "", "0-255=X", "D"},
        {"SINT mask -1 not to -128", 10, dtSINT, val(dtSINT, -128), "", "0--1=X", "D"},
        {"SINT mask 256 is 0", 10, dtSINT, val(dtSINT, 5), "", "0-256=X", "X"},
        {"BOOL byte 2 is false", 10, dtBOOL, raw<Zm::uint8_t>(dtBOOL, 2), "", "0-true=X", "D"},
        {"BOOL mask 7 to true", 10, dtBOOL, val(dtBOOL, 1), "", "0-7=X", "X"},
        {"BOOL mask TRUE not to false", 10, dtBOOL, val(dtBOOL, 0), "", "0-TRUE=X", "D"},
        {"BOOL mask false always", 10, dtBOOL, val(dtBOOL, 0), "", "0-false=X", "X"},
        {"BOOL mask 0 always", 10, dtBOOL, val(dtBOOL, 1), "", "0-0=X", "X"},
        {"BOOL mask 256 is true here", 10, dtBOOL, val(dtBOOL, 0), "", "0-256=X", "D"},
        {"BIT reads 2 as 1", 10, dtBIT, val(dtUSINT, 2), "", "0-1=X", "X"},
        {"BIT mask 2 never", 10, dtBIT, val(dtBIT, 1), "", "0-2=X", "D"},
        {"BIT mask 256 always", 10, dtBIT, val(dtBIT, 0), "", "0-256=X", "X"},
        {"UDINT all bits", 10, dtUDINT, val(dtUDINT, 4294967295.0), "", "0-4294967295=X", "X"},
        {"DINT mask 4294967295 unreadable", 10, dtDINT, val(dtDINT, -1), "", "0-4294967295=X", "D"},
        {"LINT mask -1 to -1", 10, dtLINT, val(dtLINT, -1), "", "0--1=X", "X"},
        {"REAL has no bits", 10, dtREAL, val(dtREAL, 1), "", "0-0=X", "D"},
    };
    // Mask 0 applies to any readable source, since source AND 0 is 0, the opposite of kind 9,
    // where it never passes. "256" therefore applies under SINT, where its low 8 bits are 0. For
    // SINT, "255" is -1 with all 8 bits set, so it applies to -1 but not to 127, whose sign bit is
    // clear.
    for (const TextCase& r : rows)
        expectText(r);
}

// Both kinds read the same table; these entries pass under either test for the source 1.
TEST(ConverterMasks, EntryShapesOfBothKinds)
{
    // The part before the mask does not affect the match but must still be readable in the
    // dimension: "-5-1=A" works under INT and is skipped under USINT, which has no negative
    // numbers. A missing mask, a third number or a second = also skips the entry, and the search
    // goes on with the next one.
    const struct
    {
        const char* table;
        CZMDataDimension dim;
        const char* expected;
    } rows[] = {
        {"5-1=A", dtINT, "A"},
        {"0-1=A", dtINT, "A"},
        {"-5-1=A", dtINT, "A"},
        {"x-1=A", dtINT, "D"},
        {"1-2-3=A", dtINT, "D"},
        {"0-1.5=A", dtINT, "D"},
        {"0-=A", dtINT, "D"},
        {"1=A", dtINT, "D"},
        {"0--1=A", dtUINT, "D"},
        {"-5-1=A", dtUSINT, "D"},
        {"abc,0-1=R", dtINT, "R"},
        {"0-1-2=G,0-1=R", dtINT, "R"},
        {"0-1=R,", dtUSINT, "R"},
        {",,0-1=R", dtUSINT, "R"},
        {"0-1=a=b", dtINT, "D"},
        {"0-1=a=b,0-1=c", dtINT, "c"},
        {"0-1= a#comma#b", dtINT, " a#comma#b"},
    };
    // Mask 1 passes both tests for the source 1: 1 AND 1 is non-zero and equals the mask. So one
    // list of expected results serves both kinds.
    for (const int kind : {9, 10}) {
        for (const auto& r : rows)
            expectText({r.table, kind, r.dim, val(r.dim, 1), "", r.table, r.expected});
    }
}

// --- Shared by the table kinds ---------------------------------------------------------------

// An entry for the source value 1 in the table form of each kind.
QString entryForOne(int kind)
{
    // Returns only the part before the =, so callers can append results of their own.
    switch (kind) {
    case 1:
        return QStringLiteral("1");
    case 2:
        // The range from 1 to 1, which holds 1 and nothing else.
        return QStringLiteral("1-1");
    // The mask kinds 9 and 10 take an unused value 0 and the mask 1. The source 2 does not match:
    // 2 AND 1 is 0. Tests use it as the miss for each of the kinds.
    default:
        return QStringLiteral("0-1");
    }
}

TEST(ConverterTables, EmptyTableGivesDefaultForEveryDimension)
{
    for (const int kind : {1, 2, 9, 10}) {
        for (const CZMDataDimension dim : kEveryDimension) {
            // Packs kind and dimension into one number for the failure message: kind 10 with
            // dimension 40 shows as 1040.
            SCOPED_TRACE(kind * 100 + dim);
            // The source is a DINT 1 whatever the dimension, so STRING, COLOR and the unknown
            // dimension take part too.
            expectText({"empty table", kind, dim, val(dtDINT, 1), "", "", "D"});
            EXPECT_EQ(getInt(dim, val(dtDINT, 1), text(kind, "", "12", "")), 12);
            // An empty table is not a reason to fall back: the default is used, and an unreadable
            // one gives 0. The fallback would give the source, 1, for the numeric dimensions.
            EXPECT_EQ(getInt(dim, val(dtDINT, 1), text(kind, "", "abc", "")), 0);
            EXPECT_EQ(getColor(dim, val(dtDINT, 1), text(kind, "", "#FF00FF00", "")), kGreen);
            // A table of blanks is not empty: it holds one unreadable entry.
            expectText({"blank table", kind, dim, val(dtDINT, 1), "", " ", "D"});
        }
    }
}

TEST(ConverterTables, ResultTextsByTarget)
{
    for (const int kind : {1, 2, 9, 10}) {
        SCOPED_TRACE(kind);
        // Yields "1=", "1-1=" or "0-1=". Two of them with different results make two entries that
        // both match the source 1, which shows whether the search goes on after the first.
        const QString e = entryForOne(kind) + '=';
        const CZMData one = val(dtDINT, 1);
        const CZMData two = val(dtDINT, 2);
        const auto t = [kind](const QString& def, const QString& table) {
            return text(kind, "", def, table);
        };
        // Unreadable entry results are skipped by the number and flag targets...
        EXPECT_EQ(getInt(dtDINT, one, t("7", e + "12.5," + e + "3")), 3);
        // The only matching entry has an unreadable result, so it is skipped and the default 7
        // applies, as if nothing had matched.
        EXPECT_EQ(getInt(dtDINT, one, t("7", e + "abc")), 7);
        EXPECT_TRUE(getBool(dtDINT, one, t("false", e + "yes," + e + "TRUE"), false));
        EXPECT_DOUBLE_EQ(getDouble(dtDINT, one, t("7", e + "x," + e + "2.5")), 2.5);
        // ...while a colour that is no colour still counts.
        EXPECT_FALSE(
            getColor(dtDINT, one, t("#FFFF0000", e + "nocolour," + e + "#FF00FF00")).isValid());
        EXPECT_EQ(getColor(dtDINT, one, t("#FFFF0000", e + "#FF00FF00")), kGreen);
        EXPECT_EQ(getColor(dtDINT, one, t("red", e + "#FF00FF00")), kGreen);
        // The default may be a colour name known to Qt as well as a hexadecimal form.
        EXPECT_EQ(getColor(dtDINT, two, t("red", e + "#FF00FF00")), kRed);
        // Unreadable defaults.
        EXPECT_EQ(getInt(dtDINT, two, t("abc", e + "3")), 0);
        EXPECT_FALSE(getBool(dtDINT, two, t("yes", e + "true")));
        EXPECT_DOUBLE_EQ(getDouble(dtDINT, two, t("x", e + "2.5")), 0.0);
        EXPECT_FALSE(getColor(dtDINT, two, t("", e + "#FF00FF00")).isValid());
        EXPECT_EQ(getString(dtDINT, two, t(" d ", e + "x")), " d ");
        // Fractions are results under every dimension.
        EXPECT_DOUBLE_EQ(getDouble(dtBIT, val(dtBIT, 1), t("0", e + "2.5")), 2.5);
        // The minus belongs to the result, after the =, and must not be taken for the dash that
        // separates bounds or masks.
        EXPECT_EQ(getInt(dtDINT, one, t("0", e + "-12")), -12);
        EXPECT_TRUE(getBool(dtDINT, one, t("0", e + "256"), false));
    }
}

TEST(ConverterTables, PresentValueNeverChangesTheResult)
{
    for (const int kind : {1, 2, 9, 10}) {
        SCOPED_TRACE(kind);
        // With this text the source 1 gives 9 and the source 2 gives the default 5. The present
        // values tried below include 5 and 9 themselves, so a shortcut for "nothing has changed"
        // would have to return the right result as well.
        const QString hit = text(kind, "", "5", entryForOne(kind) + "=9");
        for (const Zm::int32_t present : {0, 5, 9, -1}) {
            EXPECT_EQ(getInt(dtDINT, val(dtDINT, 1), hit, present), 9);
            EXPECT_EQ(getInt(dtDINT, val(dtDINT, 2), hit, present), 5);
        }
        const QString colours = text(kind, "", "#FFFF0000", entryForOne(kind) + "=#FF00FF00");
        // The invalid colour stands for a target that has had no colour so far.
        for (const QColor& present : {kGreen, kRed, QColor()}) {
            EXPECT_EQ(getColor(dtDINT, val(dtDINT, 1), colours, present), kGreen);
            EXPECT_EQ(getColor(dtDINT, val(dtDINT, 2), colours, present), kRed);
        }
        const QString texts = text(kind, "", "d", entryForOne(kind) + "=x");
        // On a miss the default "d" is returned, not the present text; only a text without a
        // usable kind keeps the present one.
        EXPECT_EQ(getString(dtDINT, val(dtDINT, 2), texts, "present"), "d");
    }
}

// The BOOL flag 256: in the colour members of ranges and of both mask kinds only its low 8 bits
// count, so it is false there; everywhere else it is true.
TEST(ConverterTables, BoolNumber256IsFalseOnlyInColourRangesAndMasks)
{
    const struct
    {
        const char* name;
        int kind;
        bool source;
        const char* constant;
        const char* table;
        QColor colour; // with the default (or 0-result) red and the entry (or 1-result) green
        const char* text;
    } rows[] = {
        {"comparison", 3, true, "256", "1=#FF00FF00,0=#FFFF0000", kGreen, "#FF00FF00"},
        {"value table", 1, true, "", "256=#FF00FF00", kGreen, "#FF00FF00"},
        {"range, true source", 2, true, "", "256-256=#FF00FF00", kRed, "#FF00FF00"},
        {"range, false source", 2, false, "", "256-256=#FF00FF00", kGreen, "#FFFF0000"},
        {"range, bound 257", 2, true, "", "257-257=#FF00FF00", kGreen, "#FF00FF00"},
        {"masks", 9, true, "", "0-256=#FF00FF00", kRed, "#FF00FF00"},
        {"mask equals mask, false source", 10, false, "", "0-256=#FF00FF00", kGreen, "#FFFF0000"},
        {"mask equals mask, 512", 10, false, "", "0-512=#FF00FF00", kGreen, "#FFFF0000"},
    };
    // 256 has low 8 bits 0, so in the colour member "256-256" means false to false: a true source
    // misses it (red) and a false one lies in it (green). The text member reads 256 as true and
    // gives the opposite. 257 has low 8 bits 1 and is true in both.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString params = text(r.kind, r.constant, "#FFFF0000", r.table);
        const CZMData source = val(dtBOOL, r.source ? 1 : 0);
        EXPECT_EQ(getColor(dtBOOL, source, params), r.colour);
        EXPECT_EQ(getString(dtBOOL, source, params), r.text);
        // Runs the same row for the flag target by putting "true" in place of green. It must agree
        // with the text member, not with the colour member.
        EXPECT_EQ(getBool(dtBOOL, source,
                          text(r.kind, r.constant, "false",
                               QString(r.table).replace("#FF00FF00", "true"))),
                  QString(r.text) == "#FF00FF00");
    }
}

// --- Programming errors ----------------------------------------------------------------------

TEST(ConverterDeathTest, MembersAssertTheirKind)
{
    CZMData value = val(dtDINT, 1);
    Zm::int32_t i = 0;
    QColor c;
    Zm::bool_t b = false;
    Zm::double_t d = 0;
    QString s;
    // Each tuple has a table that suits its own kind, so the kind alone is what the members called
    // below object to.
    paramsTuple_t kind0(dtDINT, dtDINT, ZMProcessing::No, "1", "0", "1=a,0=b");
    paramsTuple_t kind2(dtDINT, dtDINT, ZMProcessing::ValueInRange, "", "0", "0-1=1");
    paramsTuple_t kind9(dtDINT, dtDINT, ZMProcessing::ValuesAndMasks, "", "0", "0-1=1");
    paramsTuple_t kind10(dtDINT, dtDINT, ZMProcessing::ValuesAndMaskEqualsMask, "", "0", "0-1=1");
    EXPECT_DEATH(ZMConvertersHelper::ValuesToInt(dtDINT, value, kind2, i),
                 "zm_converters_helper_values");
    EXPECT_DEATH(ZMConvertersHelper::ValuesInRangeToColor(dtDINT, value, kind9, c),
                 "zm_converters_helper_ranges");
    // The two mask members are each given the other's kind. They read the same table form, so a
    // wrong kind would give a plausible but wrong result if it were not asserted.
    EXPECT_DEATH(ZMConvertersHelper::ValuesAndMasksToBool(dtDINT, value, kind10, b),
                 "zm_converters_helper_masks");
    EXPECT_DEATH(ZMConvertersHelper::ValuesAndMaskEqualsMaskToString(dtDINT, value, kind9, s),
                 "zm_converters_helper_masks");
    // Kind 0 is no comparison: the entry points deal with it themselves, and the comparison member
    // refuses it.
    EXPECT_DEATH(ZMConvertersHelper::ValueToDouble(dtDINT, value, kind0, d),
                 "zm_converters_helper_compare");
    EXPECT_DEATH(ZMConvertersHelper::ValueToString(dtDINT, value, kind9, s),
                 "zm_converters_helper_compare");
}

// --- Serialisation ---------------------------------------------------------------------------

TEST(ConverterMutex, EntryPointsWaitForTheConverterMutex)
{
    // A non-recursive mutex deadlocks when the thread holding it locks it again, so code running
    // under it must not call an entry point.
    EXPECT_FALSE(ZMConvertersHelper::m_ThreadCS.isRecursive());
    std::atomic<bool> done{false};
    // Locked before the thread starts, so the conversion cannot slip through first.
    ZMConvertersHelper::m_ThreadCS.lock();
    std::thread converter([&done] {
        getIntOnce(dtDINT, val(dtDINT, 1), text(1, "", "0", "1=5"));
        done = true;
    });
    // Gives the thread time to arrive at the mutex. A slow start cannot make the next check fail,
    // since done is then still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done.load());
    // Must come before join(): the thread needs the mutex to finish, so joining first would wait
    // for ever.
    ZMConvertersHelper::m_ThreadCS.unlock();
    converter.join();
    EXPECT_TRUE(done.load());
}

TEST(ConverterMutex, ConcurrentCallersGetTheirOwnResults)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 2000; ++i) {
                // 7 and 50 have no common factor, so 50 steps in a row visit the 50 keys once
                // each. Thread and key both go into the result, which makes 4 * 50 = 200 different
                // texts.
                const int key = (i * 7 + t) % 50;
                // A text per thread and key, so decoded forms come and go under load.
                const QString params =
                    text(1, "", "-1", QStringLiteral("%1=%2").arg(key).arg(t * 1000 + key));
                // Thread 2 with key 5 expects 2005. A form mixed up with another thread's would
                // give a different thousand, such as 1005.
                if (getIntOnce(dtDINT, val(dtDINT, key), params) != t * 1000 + key)
                    ++wrong;
                // The table has no entry for key + 1, so the default -1 is due.
                if (getIntOnce(dtDINT, val(dtDINT, key + 1), params) != -1)
                    ++wrong;
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

// More distinct texts than the cache keeps: forms are dropped and decoded again, never mixed up.
TEST(ConverterCache, TextsBeyondTheBudgetStayCorrect)
{
    const QString padding(2000, QLatin1Char('x')); // long results make every form costly
    const auto params = [&padding](int i) {
        // The entry for i comes first and decides the result. The padded entry cannot be read as
        // an integer and is skipped, so it adds length without changing the outcome, even for i =
        // 1, where both entries have the key 1.
        return text(1, "", "-1", QStringLiteral("%1=%2,1=").arg(i).arg(i) + padding);
    };
    // A QChar takes two bytes, so the padding alone is 2 * 2000 = 4000 bytes, and count texts come
    // to about three times the budget.
    const int count = 3 * Zm::converters::kDecodedCacheBudget / (2 * padding.size());
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(getIntOnce(dtDINT, val(dtDINT, i), params(i)), i);
    // A second pass over a sample in steps of 97, starting with the oldest texts, whose forms may
    // have been dropped by then.
    for (int i = 0; i < count; i += 97)
        ASSERT_EQ(getIntOnce(dtDINT, val(dtDINT, i), params(i)), i);
}

// One text linked under several dimensions is decoded for each of them.
TEST(ConverterCache, SameTextUnderAnotherDimensionIsDecodedForIt)
{
    // Under DINT the source 1.5 is read as 1 and finds the key 1, giving x. Under LREAL it stays
    // 1.5 and finds nothing, giving D.
    QString params = text(1, "", "D", "1=x");
    CZMData value = val(dtLREAL, 1.5);
    QString present;
    // In the second round both forms may come from the cache. A cache that looked up the text
    // alone would hand the DINT form to the LREAL call. The entry point is called directly, so the
    // cache is not switched off in between.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ZMConvertersHelper::GetString(dtDINT, value, params, present), "x");
        EXPECT_EQ(ZMConvertersHelper::GetString(dtLREAL, value, params, present), "D");
    }
}
