// The value archive's export in a process of its own, which the archive test ends with SIGKILL
// at a chosen write or rename in the export folder (tests/zm_kill_point.h chooses the call):
//   zm_value_archive_export_kill_helper PORT DATABASE FOLDER
// exports the archive DATABASE of the server at 127.0.0.1:PORT into FOLDER, with the smallest
// size limit, as the cleaning of a running station does. Prints "exported: NAME" (empty when
// nothing was exported) and exits 0 when it was not killed.

#include "core/base/zm_core_value_archive.h"
#include "tests/core/base/zm_value_archive_test_support.h"
#include "tests/zm_kill_point.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: %s PORT DATABASE FOLDER\n", argv[0]);
        return 2;
    }
    constexpr Zm::uint32_t kReadOnly = 0;
    constexpr Zm::uint32_t kTest32KB = 16;
    ZMCoreValueArchive::Options options;
    options.connectTimeoutSeconds = 2;
    options.exportFolder = arguments.at(3);
    ZMCoreValueArchive archive(
        zm_archive_test::ArchiveSettings(arguments.at(1), arguments.at(2), kReadOnly, kTest32KB),
        options);
    zm_kill_point::Arm();
    const QString exported = archive.SaveArchiveToFile();
    std::printf("exported: %s\n", qPrintable(exported));
    return 0;
}
