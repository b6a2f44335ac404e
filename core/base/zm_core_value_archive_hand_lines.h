#pragma once

// The lines a station hands its run's watch after the settings, and writes to its journal beside
// the spill file as well; each a line of its own written at once (shorter than a pipe writes
// whole, so that no heartbeat falls inside one):
//   "s <number> <id> <ms> <bits of the value in hex> [=<name percent-encoded>]": a sample taken;
//   "r <number>": the samples up to that number are stored or spilled;
//   "d <number>": the station's full queue dropped that sample;
//   "t <transaction> <process>": the commit of that transaction goes out.
// A "." between lines is a heartbeat.
//
// Thread: none of its own; a HandedLines is used by one thread. Errors: a line that does not
// parse is left aside.

#include "core/base/zm_core_value_archive_queue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <map>
#include <vector>

class ZMValueArchiveSpill;

namespace zm_archive_lines {

// The name's field of a sample's line: empty for a name without text, which stays one (stored
// as NULL).
QByteArray nameField(const QString& name);
// A sample's line, its name's field given.
QByteArray sampleLine(const ZMArchiveSample& sample, const QByteArray& name);

// What the station handed its watch: the samples it has not yet stored nor spilled, by their
// numbers (at most as many as it can hold), and the transaction whose commit it sent last.
struct HandedLines
{
    std::map<Zm::uint64_t, ZMArchiveSample> samples;
    std::size_t capacity = 0;
    QString transaction;
    int session = 0;

    // Reads the whole lines of input and leaves the rest; heartbeats are skipped.
    void read(QByteArray& input);
    std::vector<ZMArchiveSample> left() const;

private:
    void take(const QList<QByteArray>& fields);
};

// The station may have been killed after it spilled samples and before it told the watch: those
// are the first that the watch holds, and the last that the spill file holds. They are not added
// twice.
void dropSpilled(ZMValueArchiveSpill& spill, std::vector<ZMArchiveSample>& left);

// Writes all of data, again after a signal; false when the file takes no more.
bool writeAll(int fd, const QByteArray& data);

} // namespace zm_archive_lines
