#pragma once

// Grouping of a table's configured addresses into read requests: one request never spans more
// than maxLength addresses, and up to maxSkip unconfigured addresses in a row are read along;
// a longer gap starts a new request. Both Modbus masters plan their polls with it.

#include <QList>
#include <QModbusDataUnit>

namespace zmmodbus {

// The largest address span of one read request and the longest gap read along inside one.
constexpr quint16 kMaxRequestLength = 125;
constexpr quint16 kMaxSkipEmpty = 3;

namespace detail {
// The address of a table entry: QMap iterators have key(), standard maps a pair.
template <class Iterator> auto keyOf(const Iterator& it, int) -> decltype(it.key())
{
    return it.key();
}
template <class Iterator> auto keyOf(const Iterator& it, long) -> decltype(it->first)
{
    return it->first;
}
} // namespace detail

// Appends the requests of one table to requests. Table is any ordered map whose keys are the
// addresses (ascending, 0 to 65535); its values are not looked at.
template <class Table>
void AddRequests(const Table& table, QModbusDataUnit::RegisterType type, quint16 maxLength,
                 quint16 maxSkip, QList<QModbusDataUnit>& requests)
{
    if (table.empty())
        return;
    const auto append = [&](int start, int last) {
        requests.append(QModbusDataUnit(type, start, static_cast<quint16>(last - start + 1)));
    };
    int start = static_cast<int>(detail::keyOf(table.begin(), 0));
    int previous = start;
    for (auto it = table.begin(); it != table.end(); ++it) {
        const int address = static_cast<int>(detail::keyOf(it, 0));
        if (address - start >= maxLength || address - previous - 1 > maxSkip) {
            append(start, previous);
            start = address;
        }
        previous = address;
    }
    append(start, previous);
}

} // namespace zmmodbus
