// Writes the event-log file over and over, in turn an old and a new log of many records, until
// it is killed. Prints "ready" once the first write is done.
//
//   zm_protocol_file_writer_helper FILE RECORDS

#include "zm_rtm/event_log/zm_protocol_file.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <cstdlib>

// The same logs the test expects: "old" or "new" records numbered from 0.
QByteArray logText(const char* word, int records)
{
    boost::property_tree::ptree document;
    auto& root = zm_protocol_file::Root(document);
    for (int i = 0; i < records; ++i)
        ZMProtocolMessageItem(i, QStringLiteral("normal"), QString::fromLatin1(word),
                              QStringLiteral("Operator"),
                              QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addMSecs(i),
                              QStringLiteral("Writer"), QString())
            .Save(root);
    return zm_protocol_file::Encode(document);
}

#if !defined(ZM_NO_HELPER_MAIN)
int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int records = std::atoi(argv[2]);
    const QByteArray logs[2] = {logText("old", records), logText("new", records)};
    QString error;
    for (unsigned long round = 0;; ++round) {
        if (!zm_protocol_file::WriteWhole(path, logs[round % 2], error)) {
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            return 1;
        }
        if (round == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}
#endif
