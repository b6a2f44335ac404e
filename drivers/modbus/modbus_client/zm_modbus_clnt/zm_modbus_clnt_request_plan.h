#pragma once

// Grouping of a table's configured addresses into read requests: one request never spans more
// than maxLength addresses, and up to maxSkip unconfigured addresses in a row are read along;
// a longer gap starts a new request.

#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_types.h"

#include <QList>
#include <QModbusDataUnit>

namespace zmmodbusclnt {

// Appends the requests of one table (its addresses in ascending order) to requests.
void AddRequests(const ZMRegisterTable& table, QModbusDataUnit::RegisterType type,
                 quint16 maxLength, quint16 maxSkip, QList<QModbusDataUnit>& requests);

} // namespace zmmodbusclnt
