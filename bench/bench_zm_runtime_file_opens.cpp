// Opens a runtime project file with the runtime's project core, as the runtime does at its start:
// the check of the benchmarks that time an export (bench_zm_ide_export,
// bench/measure_runtime_export.sh) that the file they timed is one the runtime takes. Prints
// "variables=N" of the opened project and exits 0; exits 1 with the reason when the file does
// not open or holds fewer than MIN_VARIABLES variables. The project's driver plug-ins are loaded
// from the build's program folder, as the runtime loads them from its own.
//
//   bench_zm_runtime_file_opens FILE [MIN_VARIABLES]

#include "core/base/zm_core.h"
#include "core/base/zm_core_library_loader.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: %s FILE [MIN_VARIABLES]\n", argv[0]);
        return 2;
    }
    const long wanted = args.size() == 3 ? args[2].toLong() : 0;
    ZMCoreLibraryLoader::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
    ZMCore core;
    if (!core.ZMOpen(args[1], false, nullptr)) {
        std::fprintf(stderr, "%s does not open: %s\n", qPrintable(args[1]),
                     qPrintable(core.GetLastSError()));
        return 1;
    }
    const long variables = long(core.GetVariables()->size());
    core.ZMClose();
    std::printf("variables=%ld\n", variables);
    if (variables >= wanted)
        return 0;
    std::fprintf(stderr, "%s holds %ld variables, fewer than %ld\n", qPrintable(args[1]), variables,
                 wanted);
    return 1;
}
