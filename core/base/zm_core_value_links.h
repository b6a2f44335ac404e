#pragma once

// How the runtime's value-holding elements turn values into numbers and back, and how variables
// (project, message, program and screen variables) pull the values of their incoming links. A
// variable copies numbers: it reads the far value by the far value's dimension, compares it with
// its own as a number and, when they differ, stores the number converted into its own dimension.
// The links' converter parameters and their own dimensions are not used.
//
// Thread: the worker thread (and, for a program's variables, the GUI thread running a called
// program). PullIncomingLinks copies the far value out under the far element's shared lock and
// then stores into the own element under its own lock: two value locks are never held at once.
// Errors: none. A far end that is gone or holds no value is skipped.

#include "zm_common/qzm_data.h"

#include <QString>

class IZMCoreDatableElement;
class ZMLinkBase;

namespace zm_values {

// A scalar read as a number by its dimension: BIT the lowest bit; BOOL and the unsigned kinds
// unsigned; SINT, INT, DINT, LINT signed; REAL widened; LREAL as is. Dimensions beyond LREAL and
// values that hold a buffer (texts, byte arrays) read as 0.
double ToNumber(const CZMData& value);

// Stores number into value's own dimension. t = number truncated toward zero to 64 bits, where
// NaN and numbers outside [-2^63, 2^63) give -2^63. BIT: the lowest bit becomes 1 when the low 8
// bits of t are not all 0, the other bits stay; BOOL: number != 0 (NaN gives 1); the integers
// keep the low bits of t of their width; ULINT takes numbers from 2^63 up without loss of the top
// bit; REAL: limited to the float range and rounded; LREAL: the number. Other dimensions and
// buffers are left as they are. The value becomes a scalar of its dimension.
void StoreNumber(CZMData& value, double number);

// The number an initial-value text stands for: "true" 1 and "false" 0 whatever their case,
// otherwise the text read as a number with "." (a text that is no number gives 0).
double InitialNumber(const QString& text);
// A scalar of dimension holding InitialNumber(text).
CZMData InitialValue(const QString& text, CZMDataDimension dimension);

// Applies each incoming non-event link of links to own, in stored order: the far value (value
// slot) is stored, converted, with markChanged and without force, when its number differs from
// own's; so the last differing link wins. Returns at once without incoming links.
void PullIncomingLinks(const ZMLinkBase& links, IZMCoreDatableElement& own);

// The far element of an incoming link as a value-holding element, or null (gone, no value).
IZMCoreDatableElement* FindValueElement(long id);

} // namespace zm_values
