#pragma once

// Grouping of a table's configured addresses into read requests: one request never spans more
// than maxLength addresses, and up to maxSkip unconfigured addresses in a row are read along;
// a longer gap starts a new request. The two registers of a 32-bit value always go into one
// request, so both halves of every value come from one answer. Only registers something reads are
// polled: one configured as written only is never asked for, nor read along inside another
// request, since a device may refuse reads of its outputs. Both Modbus masters plan their polls
// with AddPolledRequests.

#include <QList>
#include <QModbusDataUnit>

#include <map>
#include <type_traits>

namespace zmmodbus {

// The largest address span of one read request and the longest gap read along inside one.
constexpr quint16 kMaxRequestLength = 125;
constexpr quint16 kMaxSkipEmpty = 3;

namespace detail {
// The address and value of a table entry: QMap iterators have key() and value(), standard
// maps a pair.
template <class Iterator> auto keyOf(const Iterator& it, int) -> decltype(it.key())
{
    return it.key();
}
template <class Iterator> auto keyOf(const Iterator& it, long) -> decltype(it->first)
{
    return it->first;
}
template <class Iterator> auto valueOf(const Iterator& it, int) -> decltype(it.value())
{
    return it.value();
}
template <class Iterator> auto valueOf(const Iterator& it, long) -> decltype(it->second)
{
    return it->second;
}
} // namespace detail

// Never wide: every entry is one register.
struct NoPairs
{
    template <class Value> bool operator()(const Value&) const { return false; }
};

// Appends the requests of one table to requests. Table is any ordered map whose keys are the
// addresses (ascending, 0 to 65535). isWide(value) tells an entry that begins a 32-bit value:
// it covers its own address and the next one, whether or not that one is configured too (an
// entry there is its second half, whatever its format). A pair that would end beyond a request's
// span starts the next request.
template <class Table, class IsWide = NoPairs>
void AddRequests(const Table& table, QModbusDataUnit::RegisterType type, quint16 maxLength,
                 quint16 maxSkip, QList<QModbusDataUnit>& requests, IsWide isWide = IsWide())
{
    if (table.empty())
        return;
    const auto append = [&](int start, int last) {
        requests.append(QModbusDataUnit(type, start, static_cast<quint16>(last - start + 1)));
    };
    int start = -1;
    int last = -1;       // the highest address the open request covers
    int secondHalf = -1; // the address that completes the last pair
    for (auto it = table.begin(); it != table.end(); ++it) {
        const int address = static_cast<int>(detail::keyOf(it, 0));
        int end = address;
        if (address == secondHalf)
            secondHalf = -1;
        else if (address < 0xFFFF && isWide(detail::valueOf(it, 0)))
            end = secondHalf = address + 1;
        if (start < 0) {
            start = address;
            last = end;
            continue;
        }
        if (end <= last)
            continue;
        if (end - start >= maxLength || address - last - 1 > maxSkip) {
            append(start, last);
            start = address;
        }
        last = end;
    }
    append(start, last);
}

// Whether a register of this configured direction (0 read, 1 written only, 2 read and written)
// is read from the device.
constexpr bool IsPolled(int direction)
{
    return direction != 1;
}

// As AddRequests over the entries of table that are polled (IsPolled of the entry's direction):
// an entry only written ends the run of polled entries before it, so no request covers it.
template <class Table, class IsWide = NoPairs>
void AddPolledRequests(const Table& table, QModbusDataUnit::RegisterType type, quint16 maxLength,
                       quint16 maxSkip, QList<QModbusDataUnit>& requests, IsWide isWide = IsWide())
{
    using Entry = std::decay_t<decltype(detail::valueOf(table.begin(), 0))>;
    std::map<int, Entry> run;
    const auto flush = [&] {
        AddRequests(run, type, maxLength, maxSkip, requests, isWide);
        run.clear();
    };
    for (auto it = table.begin(); it != table.end(); ++it) {
        const Entry& entry = detail::valueOf(it, 0);
        if (IsPolled(entry.direction))
            run.emplace(static_cast<int>(detail::keyOf(it, 0)), entry);
        else
            flush();
    }
    flush();
}

} // namespace zmmodbus
