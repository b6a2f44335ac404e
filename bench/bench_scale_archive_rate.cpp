// The value archive's writing rate, for bench/scale_stations.sh: ROWS samples handed to one
// archive as fast as it takes them (never more than kBacklog ahead of the writing, so the queue
// never drops), timed from the first sample to the last one written. Prints the rows per second
// and exits 1 when a sample was dropped or not written within a minute.
//
//   bench_scale_archive_rate ROWS PG_PORT DATABASE

#include "bench/zm_bench_archive.h"
#include "core/base/zm_core_value_archive.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

// Well under the queue's high water mark (half its default capacity of 100,000).
constexpr Zm::uint64_t kBacklog = 40000;
constexpr int kTagsPerStation = 1000;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 4 || args[1].toLongLong() <= 0) {
        std::fprintf(stderr, "usage: %s ROWS PG_PORT DATABASE\n", argv[0]);
        return 2;
    }
    const Zm::uint64_t rows = args[1].toULongLong();
    ZMCoreValueArchive archive(zm_bench::ArchiveSettings(args[2], args[3]),
                               ZMCoreValueArchive::DefaultOptions());
    // The first sample waits for the connection and the table; the clock starts after it.
    QElapsedTimer clock;
    clock.start();
    archive.SaveToArchive(1, QStringLiteral("s0_from_1_0"), 0.0, 1.0,
                          QDateTime::currentMSecsSinceEpoch());
    if (!zm_bench::WaitWritten(archive, 1, clock)) {
        std::fprintf(stderr, "the archive wrote nothing: %s\n",
                     qPrintable(ZMCoreValueArchive::Describe(archive.Status())));
        return 1;
    }
    const QStringList names = [] {
        QStringList made;
        for (int i = 0; i < kTagsPerStation; ++i)
            made << QStringLiteral("s0_from_1_%1").arg(i);
        return made;
    }();
    const Zm::int64_t startMs = QDateTime::currentMSecsSinceEpoch();
    clock.restart();
    for (Zm::uint64_t i = 0; i < rows; ++i) {
        if (i % 1000 == 0 &&
            !zm_bench::WaitWritten(archive, i + 1 > kBacklog ? i + 1 - kBacklog : 0, clock))
            break;
        const int tag = int(i % kTagsPerStation);
        archive.SaveToArchive(tag, names[tag], -1.0, double(i), startMs + Zm::int64_t(i / 1000));
    }
    const bool written = zm_bench::WaitWritten(archive, rows + 1, clock);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    std::printf("the value archive writing %llu rows: %.2f s, %.0f rows/s, %llu dropped\n",
                static_cast<unsigned long long>(rows), seconds, double(rows) / seconds,
                static_cast<unsigned long long>(archive.DroppedSamples()));
    return written && archive.DroppedSamples() == 0 ? 0 : 1;
}
