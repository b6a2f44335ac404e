#pragma once

// What the FBD records' sources share: buffers made to a count, the records' value equality, the
// copy form's field codecs, and the rows of each record kind. A record's field is stated once, in
// its kind's rows; the project file, the copy form and the comparison of two records all walk
// them.

#include "core/settings/qzm_fs_settings.h"
#include "zm_common/values/qzm_data.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace Zm::fs_detail {

using Bytes = std::vector<unsigned char>;
using ptree = boost::property_tree::ptree;

// A text value of the dimension with count + 1 zero units.
CZMData MakeText(CZMDataDimension dimension, Zm::uint32_t count);
// A USINT byte array of count zero bytes.
CZMData MakeArray(Zm::uint32_t count);
// Equality of a register's or pin's value: scalars by dimension and number, arrays by dimension
// and bytes, typed slots by dimension, texts by their units alone.
bool ValuesEqual(const CZMData& a, const CZMData& b);

// --- The copy form of one field (qzm_fs_settings_binary.cpp): little-endian, no padding; numbers
// in their own width, bools in one byte, a rectangle as four doubles, a value with its shape.
template <class T> void Put(Bytes& out, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "plain fields only");
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}
void Put(Bytes& out, bool value);
void Put(Bytes& out, const std::string& text);
void Put(Bytes& out, const CZMDblRect& rect);
void Put(Bytes& out, const CZMData& value);

// A field is taken only when its whole width remains; otherwise it keeps its value. A value is
// always replaced. A text or value announcing more bytes than remain throws std::logic_error.
template <class T> void Take(Bytes& in, T& field)
{
    valueop::pop_begin(in, field);
}
void Take(Bytes& in, bool& field);
void Take(Bytes& in, std::string& text);
void Take(Bytes& in, CZMDblRect& rect);
void Take(Bytes& in, CZMData& value);
// The record kind comes first; another kind's record is refused (std::logic_error) before
// anything is taken.
void TakeKind(Bytes& in, CZMRecordType& field, CZMRecordType own);

// --- One field of the record kind R, in the order of both stored forms. The project file writes
// it as the "property" key (null key: not in the file), unless Save is given a flag of
// leftOutBy; several rows may serve one member, as a rectangle's four coordinates do. The copy
// form puts it when put is set (null: not copied). Two records compare equal when every row with
// equal set finds the two alike: the copied fields, which are the record's whole content.
template <class R> struct RecordRow
{
    const char* key = nullptr;
    std::function<void(const ptree& property, R& record)> read;
    std::function<void(ptree& node, const R& record)> write;
    SaveFlags leftOutBy;
    std::function<void(Bytes& out, const R& record)> put;
    std::function<void(Bytes& in, R& record)> take;
    std::function<bool(const R& a, const R& b)> equal;
};

template <class R> using RecordRows = std::vector<RecordRow<R>>;

// The rows of each record kind (qzm_fs_settings.cpp).
template <class R> const RecordRows<R>& RowsOf();
template <> const RecordRows<CZMHeaderSettings>& RowsOf<CZMHeaderSettings>();
template <> const RecordRows<CZMBookmarkSettings>& RowsOf<CZMBookmarkSettings>();
template <> const RecordRows<CZMBreakpointSettings>& RowsOf<CZMBreakpointSettings>();
template <> const RecordRows<CZMCommentSettings>& RowsOf<CZMCommentSettings>();
template <> const RecordRows<CZMRegisterSettings>& RowsOf<CZMRegisterSettings>();
template <> const RecordRows<CZMEntrySettings>& RowsOf<CZMEntrySettings>();
template <> const RecordRows<CZMFBDSettings>& RowsOf<CZMFBDSettings>();

template <class R> void PutRows(Bytes& out, const R& record)
{
    for (const RecordRow<R>& row : RowsOf<R>())
        if (row.put)
            row.put(out, record);
}

template <class R> void TakeRows(Bytes& in, R& record)
{
    for (const RecordRow<R>& row : RowsOf<R>())
        if (row.take)
            row.take(in, record);
}

template <class R> bool EqualRows(const R& a, const R& b)
{
    for (const RecordRow<R>& row : RowsOf<R>())
        if (row.equal && !row.equal(a, b))
            return false;
    return true;
}

} // namespace Zm::fs_detail
