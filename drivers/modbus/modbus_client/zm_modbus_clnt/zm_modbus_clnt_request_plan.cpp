/*
 * Walks the ascending table once, holding one open run of addresses and appending it when the next
 * cannot join.
 */
#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_request_plan.h"

namespace zmmodbusclnt {

void AddRequests(const ZMRegisterTable& table, QModbusDataUnit::RegisterType type,
                 quint16 maxLength, quint16 maxSkip, QList<QModbusDataUnit>& requests)
{
    if (table.empty())
        return;
    const auto append = [&](int start, int last) {
        requests.append(QModbusDataUnit(type, start, static_cast<quint16>(last - start + 1)));
    };
    int start = table.begin()->first;
    int previous = start;
    for (const auto& entry : table) {
        const int address = entry.first;
        // With maxSkip 2, address 3 joins 0 (two between), but 9 after 3 (five between) starts
        // anew.
        if (address - start >= maxLength || address - previous - 1 > maxSkip) {
            append(start, previous);
            start = address;
        }
        previous = address;
    }
    // The loop leaves the last run open.
    append(start, previous);
}

} // namespace zmmodbusclnt
