// A link's own converter gives exactly the results of the converter entry points and decodes its
// parameter text only when the text or the source dimension changes.

#include "zm_common/values/zm_link_converter.h"

#include "zm_common/values/zm_converters_helper.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QString>

#include <limits>
#include <vector>

namespace {

// Builds a parameter text with the helper's own function, so the tests do not repeat its format by
// hand. Both dimensions are fixed to DINT, even where the text is later converted for another
// source dimension.
QString text(ZMProcessing kind, const QString& constant, const QString& fallback,
             const QString& table)
{
    return ZMConvertersHelper::GetDefaultParams(dtDINT, dtDINT, kind, constant, fallback, table);
}

// One row of texts, a field for each kind of target. The number text serves both the integer and
// the floating-point converter.
struct Texts
{
    QString colour, number, flag, text;
};

// The parameter texts of every kind, for each target type, and the texts that fall back.
std::vector<Texts> texts()
{
    using P = ZMProcessing;
    // The first two rows are written out by hand and the last one casts bare numbers to the
    // processing kind; the rows between use named kinds. In "-5--1=true" the second dash separates
    // the bounds, giving the range -5 to -1, which the test value -2 falls into.
    return {
        {"", "", "", ""},
        {"1;2;3", "1;2", "x", "1;2;3;4"},
        {text(P::No, "", "", ""), text(P::No, "", "", ""), text(P::No, "", "", ""),
         text(P::No, "", "", "")},
        {text(P::Values, "", "#FF000001", "1=#FF00FF00,2=#FF0000FF"),
         text(P::Values, "", "-1", "1=10,2=20"), text(P::Values, "", "false", "1=true,2=false"),
         text(P::Values, "", "none", "1=one,2=two")},
        {text(P::ValueInRange, "", "#FF000001", "0-1=#FF00FF00,2-5=#FF0000FF"),
         text(P::ValueInRange, "", "-1", "0-1=10,2-5=20"),
         text(P::ValueInRange, "", "false", "-5--1=true,2-5=true"),
         text(P::ValueInRange, "", "none", "0-1=low,2-5=high")},
        {text(P::ValueMoreOrEqualConst, "2", "", "1=#FF00FF00,0=#FFFF0000"),
         text(P::ValueMoreOrEqualConst, "2", "", "1=5,0=6"),
         text(P::ValueLessConst, "2", "", "1=true,0=false"),
         text(P::ValueBitANDConst, "2", "", "1=set,0=clear")},
        {text(P::ValuesAndMasks, "", "#FF000001", "0-1=#FF00FF00,0-2=#FF0000FF"),
         text(P::ValuesAndMasks, "", "-1", "0-1=10,0-2=20"),
         text(P::ValuesAndMaskEqualsMask, "", "false", "0-3=true"),
         text(P::ValuesAndMaskEqualsMask, "", "none", "0-3=both,0-1=one")},
        {text(static_cast<P>(42), "", "", ""), text(static_cast<P>(-3), "", "", ""),
         text(static_cast<P>(11), "", "", ""), text(static_cast<P>(99), "", "", "")},
    };
}

// The entry points serve as the reference: both sides get the same input and must agree, whatever
// the result is. The results themselves are not spelled out here.
TEST(LinkConverterTest, ResultsAreThoseOfTheEntryPoints)
{
    const CZMDataDimension dimensions[] = {dtBOOL, dtSINT, dtDINT, dtULINT, dtLREAL};
    // The values include a negative number, a fraction and 1e12, which does not fit in 32 bits, so
    // narrowing to the smaller dimensions is compared as well.
    const double values[] = {0, 1, 2, 3, -2, 7.5, 1e12};
    for (const Texts& t : texts()) {
        // The converters live for a whole row, across all dimensions and values. A decoded form
        // wrongly kept from the previous dimension would therefore show up as a difference from
        // the entry point, which keeping them inside the inner loop would hide.
        ZMLinkConverter<QColor> colour;
        ZMLinkConverter<Zm::int32_t> number;
        ZMLinkConverter<Zm::bool_t> flag;
        ZMLinkConverter<Zm::double_t> real;
        ZMLinkConverter<QString> words;
        for (const CZMDataDimension d : dimensions) {
            for (const double x : values) {
                CZMData value(d, zmdtValue, x);
                // The present values differ from the fallbacks in the texts, for example -7
                // against -1 and true against false, so a converter that returned one in place of
                // the other would be caught.
                QColor presentColour(Qt::blue);
                Zm::int32_t presentNumber = -7;
                Zm::bool_t presentFlag = true;
                Zm::double_t presentReal = 0.5;
                QString presentText = QStringLiteral("present");
                QString params = t.colour;
                EXPECT_EQ(colour.Convert(d, value, params, presentColour),
                          ZMConvertersHelper::GetColor(d, value, params, presentColour))
                    << params.toStdString() << " " << d << " " << x;
                params = t.number;
                EXPECT_EQ(number.Convert(d, value, params, presentNumber),
                          ZMConvertersHelper::GetInt(d, value, params, presentNumber))
                    << params.toStdString() << " " << d << " " << x;
                params = t.flag;
                EXPECT_EQ(flag.Convert(d, value, params, presentFlag),
                          ZMConvertersHelper::GetBool(d, value, params, presentFlag))
                    << params.toStdString() << " " << d << " " << x;
                params = t.number;
                const double a = real.Convert(d, value, params, presentReal);
                const double b = ZMConvertersHelper::GetDouble(d, value, params, presentReal);
                // NaN is unequal to itself, so a plain comparison would reject two matching NaN
                // results; a != a is true for NaN alone.
                EXPECT_TRUE(a == b || (a != a && b != b)) << params.toStdString() << " " << x;
                params = t.text;
                EXPECT_EQ(words.Convert(d, value, params, presentText),
                          ZMConvertersHelper::GetString(d, value, params, presentText))
                    << params.toStdString() << " " << d << " " << x;
            }
        }
    }
}

TEST(LinkConverterTest, DecodesAgainOnlyWhenTheTextOrTheDimensionChanges)
{
    // One converter is used for the whole test, so the count from Decodings adds up from step to
    // step: 1, 1, 2, 3.
    ZMLinkConverter<Zm::int32_t> converter;
    QString params = text(ZMProcessing::Values, "", "-1", "1=10,2=20");
    CZMData one(dtDINT, zmdtValue, 1);
    CZMData two(dtDINT, zmdtValue, 2);
    EXPECT_EQ(converter.Convert(dtDINT, one, params, -7), 10);
    EXPECT_EQ(converter.Convert(dtDINT, two, params, -7), 20);
    // Two different values, 1 giving 10 and 2 giving 20, share one decoding: a change of value
    // does not call for another.
    EXPECT_EQ(converter.Decodings(), 1);
    // An equal text in a buffer of its own is the same text.
    const QString copy = QString::fromUtf8(params.toUtf8());
    // A plain QString copy would share its buffer with the original, so the text goes through
    // UTF-8 to get a separate one. This way a comparison of buffer addresses alone would not pass.
    EXPECT_EQ(converter.Convert(dtDINT, two, copy, -7), 20);
    EXPECT_EQ(converter.Decodings(), 1);
    // The source dimension is part of the decoded form: a BOOL key table reads its keys anew.
    CZMData yes(dtBOOL, zmdtValue, 1);
    Zm::int32_t present = -7;
    // The text is the same as before and the dimension alone changes, so the second decoding can
    // have no other cause.
    EXPECT_EQ(converter.Convert(dtBOOL, yes, params, present),
              ZMConvertersHelper::GetInt(dtBOOL, yes, params, present));
    EXPECT_EQ(converter.Decodings(), 2);
    // An edited text.
    const QString edited = text(ZMProcessing::Values, "", "-1", "1=11,2=21");
    // Here the text changes and the dimension goes back from BOOL to DINT in the same call. Both
    // together cost one decoding, which takes the count from 2 to 3.
    EXPECT_EQ(converter.Convert(dtDINT, one, edited, -7), 11);
    EXPECT_EQ(converter.Decodings(), 3);
}

} // namespace
