#pragma once

// The text forms the converter tables share: rows of a table text, entries and their keys, values
// shown in a number coding, values typed in a coding and stored as decimal text, the escapes of
// output texts and the masks a new bit-mask row starts with. Everything reads and writes through
// CZMData, the same value type the converters themselves use, so the tables show what the
// converter will compute.
//
// Thread: any (plain functions over values). Errors: none thrown; what cannot be read gives the
// results each function names.

#include "zm_common/values/qzm_data.h"

#include <QString>
#include <QStringList>

namespace zm_converters {

// The rows of a table text: its ","-separated parts that are not blank, untrimmed, in order.
QStringList TableRows(const QString& table);
// The rows joined by "," (the empty text for none).
QString JoinRows(const QStringList& rows);

// An entry "key=result": false unless it splits into exactly two parts at "=".
bool SplitEntry(const QString& entry, QString* key, QString* result);
// A key "a-b" with signed numbers ("-7--3", "0--1"): false unless it gives exactly two numbers.
bool SplitBounds(const QString& key, QString* first, QString* second);

// A stored decimal text as a value of the dimension, shown in the coding. An empty text shows
// empty; a dimension without numeric form shows the text as it stands.
QString ShowValue(const QString& stored, CZMDataDimension dimension, CZMDataCoding coding);

// A text typed in a coding as the decimal text of a value of the dimension. Refused (false) for
// an empty text, which reads as no value at all, and for a number the dimension cannot hold
// (a negative one in an unsigned dimension too), which the value would otherwise store as its
// low-order bits or as 0 (a bit takes only the number 0 or 1): a key or result is stored as
// typed or not at all.
bool TypedToStored(const QString& typed, CZMDataDimension dimension, CZMDataCoding coding,
                   QString* stored);

// The escapes of output texts: "," "#comma#", "-" "#dash#", ";" "#semicolon#".
QString Escape(QString text);
QString Unescape(QString text);

// The mask of a new bit-mask row for the source dimension, as decimal text: the largest value,
// or with allBits the dimension's width with every bit set. Empty where the dimension has no
// integer bits (REAL, LREAL and the kinds without numeric form).
QString DefaultMask(CZMDataDimension dimension, bool allBits);

} // namespace zm_converters
