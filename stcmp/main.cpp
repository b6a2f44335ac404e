#include "stcmp/qzm_compiler.h"
#include "zm_common/process/zm_process_start.h"

#include <QStringList>

#include <clocale>
#include <cstdio>

int main(int argc, char* argv[])
{
    Zm::PrepareProcessStart();
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    qzm::StCompiler compiler([](const QByteArray& text) {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    });
    const int code = compiler.Run(arguments);
    std::fflush(stdout);
    return code;
}
