#pragma once

// Value converters: turn a linked process value into a colour, an integer, a flag, a number or a
// text by the link's converter parameter text "%1;%2;%3;%4;%5;%6" (source dimension, target
// dimension, processing kind, constant, default result, result pair or table).
//
// Threads: the parameter-text helpers take no lock and run in any thread. The entry points
// (GetColor ... GetString) serialise every conversion of the process on m_ThreadCS; the algorithm
// members run inside that lock and take none of their own, so nothing called under the lock may
// call an entry point again.
//
// Errors: stored parameter texts never end the program. An empty or invalid text gives the entry
// point's fallback result, unreadable content gives the results each algorithm names. Only wrong
// calls by the program itself are asserted (an algorithm member reached with another processing
// kind, decoding a text that IsParamsValid rejects).

#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_types.h"

#include <QColor>
#include <QMutex>
#include <QString>

#include <tuple>

// The processing kind, stored in parameter texts as its number. Numbers outside 0 to 10 can be
// read from a text; the entry points treat them as No.
enum class ZMProcessing : Zm::int32_t
{
    No = 0,                      // direct conversion
    Values = 1,                  // value table
    ValueInRange = 2,            // value ranges
    ValueEqualsConst = 3,        // value = constant
    ValueLessConst = 4,          // value < constant
    ValueMoreConst = 5,          // value > constant
    ValueMoreOrEqualConst = 6,   // value >= constant
    ValueLessOrEqualConst = 7,   // value <= constant
    ValueBitANDConst = 8,        // value AND constant != 0
    ValuesAndMasks = 9,          // first mask sharing a bit with the value
    ValuesAndMaskEqualsMask = 10 // first mask whose bits are all set in the value
};

class ZMConvertersHelper
{
public:
    // The decoded parameter text: source dimension, target dimension, processing kind, then the
    // constant, the default result text and the result pair or table text, unchanged.
    using paramsTuple_t =
        std::tuple<CZMDataDimension, CZMDataDimension, ZMProcessing, QString, QString, QString>;

    ZMConvertersHelper() = delete;

    // --- Parameter texts ---------------------------------------------------------------------

    // The parameter text of these six values; the texts are inserted unchanged.
    static QString GetDefaultParams(const CZMDataDimension& source, const CZMDataDimension& target,
                                    const ZMProcessing& kind, const QString& text1,
                                    const QString& text2, const QString& text3);
    static QString EncodeParams(const paramsTuple_t& params);
    // Whether the text has exactly six fields (five ";"); nothing else is checked.
    static bool IsParamsValid(const QString& params);
    // Decodes a text that IsParamsValid accepts (asserted). Unreadable numbers read as 0.
    static paramsTuple_t EncodeParams(const QString& params);

    // The caption the converter dialog shows for a kind; empty for a number outside 0 to 10.
    static QString GetProcessingCaption(ZMProcessing kind);

    // The flag text: "false" or "true" in any case, or an unsigned 16-bit decimal number that is
    // true when not 0. *ok (when given) tells whether the text could be read; an unreadable text
    // gives false.
    static Zm::bool_t FlagFromText(const QString& text, bool* ok = nullptr);

    // --- Entry points ------------------------------------------------------------------------
    // The link's source dimension, the linked value, the link's parameter text and the property's
    // present value; the result is the property's new value. No argument is changed.

    static QColor GetColor(CZMDataDimension source, CZMData& value, QString& params,
                           QColor& present);
    static Zm::int32_t GetInt(CZMDataDimension source, CZMData& value, QString& params,
                              Zm::int32_t& present);
    static Zm::bool_t GetBool(CZMDataDimension source, CZMData& value, QString& params,
                              Zm::bool_t& present);
    static Zm::double_t GetDouble(CZMDataDimension source, CZMData& value, QString& params,
                                  Zm::double_t& present);
    static QString GetString(CZMDataDimension source, CZMData& value, QString& params,
                             QString& present);

    // --- Algorithms ----------------------------------------------------------------------------
    // Called by the entry points under m_ThreadCS with a decoded valid text. The source dimension
    // is the argument, never %1; the present value is only used where the result is the entry
    // point's fallback.

    // Comparison with the constant %4, kinds 3 to 8; %6 is "1=result,0=result".
    static QColor ValueToColor(CZMDataDimension source, CZMData& value, paramsTuple_t& params,
                               QColor& present);
    static Zm::int32_t ValueToInt(CZMDataDimension source, CZMData& value, paramsTuple_t& params,
                                  Zm::int32_t& present);
    static Zm::bool_t ValueToBool(CZMDataDimension source, CZMData& value, paramsTuple_t& params,
                                  Zm::bool_t& present);
    static Zm::double_t ValueToDouble(CZMDataDimension source, CZMData& value,
                                      paramsTuple_t& params, Zm::double_t& present);
    static QString ValueToString(CZMDataDimension source, CZMData& value, paramsTuple_t& params,
                                 QString& present);

    // Value table, kind 1; %5 default, %6 "key=result,...".
    static QColor ValuesToColor(CZMDataDimension source, CZMData& value, paramsTuple_t& params,
                                QColor& present);
    static Zm::int32_t ValuesToInt(CZMDataDimension source, CZMData& value, paramsTuple_t& params,
                                   Zm::int32_t& present);
    static Zm::bool_t ValuesToBool(CZMDataDimension source, CZMData& value, paramsTuple_t& params,
                                   Zm::bool_t& present);
    static Zm::double_t ValuesToDouble(CZMDataDimension source, CZMData& value,
                                       paramsTuple_t& params, Zm::double_t& present);
    static QString ValuesToString(CZMDataDimension source, CZMData& value, paramsTuple_t& params,
                                  QString& present);

    // Value ranges, kind 2; %5 default, %6 "low-high=result,...", both bounds included.
    static QColor ValuesInRangeToColor(CZMDataDimension source, CZMData& value,
                                       paramsTuple_t& params, QColor& present);
    static Zm::int32_t ValuesInRangeToInt(CZMDataDimension source, CZMData& value,
                                          paramsTuple_t& params, Zm::int32_t& present);
    static Zm::bool_t ValuesInRangeToBool(CZMDataDimension source, CZMData& value,
                                          paramsTuple_t& params, Zm::bool_t& present);
    static Zm::double_t ValuesInRangeToDouble(CZMDataDimension source, CZMData& value,
                                              paramsTuple_t& params, Zm::double_t& present);
    static QString ValuesInRangeToString(CZMDataDimension source, CZMData& value,
                                         paramsTuple_t& params, QString& present);

    // Values under masks, kind 9; %5 default, %6 "value-mask=result,...": the first mask sharing a
    // set bit with the value.
    static QColor ValuesAndMasksToColor(CZMDataDimension source, CZMData& value,
                                        paramsTuple_t& params, QColor& present);
    static Zm::int32_t ValuesAndMasksToInt(CZMDataDimension source, CZMData& value,
                                           paramsTuple_t& params, Zm::int32_t& present);
    static Zm::bool_t ValuesAndMasksToBool(CZMDataDimension source, CZMData& value,
                                           paramsTuple_t& params, Zm::bool_t& present);
    static Zm::double_t ValuesAndMasksToDouble(CZMDataDimension source, CZMData& value,
                                               paramsTuple_t& params, Zm::double_t& present);
    static QString ValuesAndMasksToString(CZMDataDimension source, CZMData& value,
                                          paramsTuple_t& params, QString& present);

    // Masked value equals mask, kind 10; the same table as kind 9: the first mask whose set bits
    // are all set in the value.
    static QColor ValuesAndMaskEqualsMaskToColor(CZMDataDimension source, CZMData& value,
                                                 paramsTuple_t& params, QColor& present);
    static Zm::int32_t ValuesAndMaskEqualsMaskToInt(CZMDataDimension source, CZMData& value,
                                                    paramsTuple_t& params, Zm::int32_t& present);
    static Zm::bool_t ValuesAndMaskEqualsMaskToBool(CZMDataDimension source, CZMData& value,
                                                    paramsTuple_t& params, Zm::bool_t& present);
    static Zm::double_t ValuesAndMaskEqualsMaskToDouble(CZMDataDimension source, CZMData& value,
                                                        paramsTuple_t& params,
                                                        Zm::double_t& present);
    static QString ValuesAndMaskEqualsMaskToString(CZMDataDimension source, CZMData& value,
                                                   paramsTuple_t& params, QString& present);

    // The converter mutex: one conversion at a time in the whole process, whichever thread calls.
    // Not recursive.
    static QMutex m_ThreadCS;
};

using paramsTuple_t = ZMConvertersHelper::paramsTuple_t;

namespace Zm::converters {

// The entry points keep decoded forms between calls, within about this many bytes per target
// type. Switching the cache (for measurements and tests) drops what it holds; results are the
// same either way.
constexpr int kDecodedCacheBudget = 8 << 20;
void setDecodedCacheEnabled(bool enabled);

} // namespace Zm::converters
