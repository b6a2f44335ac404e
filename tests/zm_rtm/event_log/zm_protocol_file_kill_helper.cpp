// The event-log file written twice by the real file code, in a process that the kill test ends
// with SIGKILL at a chosen call under the log's folder (tests/zm_kill_point.h chooses it):
//   zm_protocol_file_kill_helper FILE
// writes a log of 3 records, then the same log grown to 5. Killed before the second rename, it
// leaves the 3 records in the log and all 5, synced, in the write's temporary file. Exits 0 when
// it was not killed.

#include "tests/zm_kill_point.h"
#include "zm_rtm/event_log/zm_protocol_file.h"

#include <cstdio>

QByteArray logText(const char* word, int records); // zm_protocol_file_writer_helper.cpp

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    QString error;
    if (!zm_protocol_file::WriteWhole(path, logText("old", 3), error))
        return 1;
    zm_kill_point::Arm();
    if (!zm_protocol_file::WriteWhole(path, logText("old", 5), error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
