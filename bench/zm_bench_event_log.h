#pragma once

// An event log's source for the benchmarks: the records a benchmark fills in, nothing to
// acknowledge, always running.

#include "protocol/zm_protocol_log_source.h"

namespace zm_bench {

class ListLog : public ZMProtocolLogSource
{
public:
    ZMProtocolRecords Snapshot() const override { return records; }
    bool Acknowledge(qint64, const QString&) override { return false; }
    bool IsRunning() const override { return true; }
    QString OperatorName() const override { return QString(); }
    ZMProtocolRecords records;
};

} // namespace zm_bench
