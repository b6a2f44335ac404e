// zm_ide_sql_check: the database page's connection test and the query pages' test runs, in a
// process of their own that the development environment starts, reads and kills
// (zm_connection_check.h); not for engineers.

#include "zm_ide/editors/drivers/zm_connection_check.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

int main(int argc, char** argv)
{
    // Qt's SQL drivers are plug-ins, which only an application object loads.
    QCoreApplication application(argc, argv);
    QFile in;
    QFile out;
    // By descriptor, not by the C library's streams, whose buffer would hold each message back
    // until the program ends.
    if (!in.open(STDIN_FILENO, QIODevice::ReadOnly) ||
        !out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 2;
    return ZMConnectionCheck::RunInProcess(in, out);
}
