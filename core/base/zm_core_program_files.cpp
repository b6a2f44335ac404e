#include "core/base/zm_core_program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <utility>

namespace {

struct ProgramFilesState
{
    QString templatesDirPath;
    ZMCoreProgramFiles::ErrorReporter reporter;
};

ProgramFilesState& state()
{
    static ProgramFilesState s;
    return s;
}

} // namespace

QString ZMCoreProgramFiles::ProgramDirPath()
{
    if (QCoreApplication::instance())
        return QDir::fromNativeSeparators(QCoreApplication::applicationDirPath());
    // Without an application object Qt cannot say where the program lies; the kernel can, and the
    // working directory would be a guess.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

QString ZMCoreProgramFiles::TemplatesDirPath()
{
    const QString& set = state().templatesDirPath;
    if (!set.isEmpty())
        return set;
    return ProgramDirPath() + QLatin1Char('/') +
           QLatin1String(zm_program_files::kTemplatesDirName) + QLatin1Char('/');
}

void ZMCoreProgramFiles::SetTemplatesDirPath(const QString& path)
{
    state().templatesDirPath = QDir::fromNativeSeparators(path);
}

QString ZMCoreProgramFiles::TemplatesFilePath(const QString& fileName)
{
    QString dir = TemplatesDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + fileName;
}

void ZMCoreProgramFiles::SetErrorReporter(ErrorReporter reporter)
{
    state().reporter = std::move(reporter);
}

void ZMCoreProgramFiles::ReportError(const QString& text)
{
    qWarning().noquote() << text;
    // A copy, so that a reporter that replaces itself does not destroy the running callable.
    const ErrorReporter reporter = state().reporter;
    if (reporter)
        reporter(text);
}

void ZMCoreProgramFiles::Reset()
{
    state() = ProgramFilesState();
}
