#include "zm_ide/project_services/zm_runtime_target.h"

#include "core/base/zm_core.h"
#include "core/elements/zm_core_arm_element.h"
#include "zm_common/files/zm_hand_over_file.h"
#include "zm_common/files/zm_trusted_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

int s_iUserIdForTests = -1;
QString s_sHandOverFileForTests;

bool isSuperuser()
{
    return (s_iUserIdForTests >= 0 ? s_iUserIdForTests : int(::getuid())) == 0;
}

QString handOverFile()
{
    return s_sHandOverFileForTests.isEmpty() ? QString::fromLatin1(zm_hand_over::kFilePath)
                                             : s_sHandOverFileForTests;
}

// Made for this user's writes alone, whatever the umask lets the group do. On failure errno
// holds the system's reason.
bool makeFolder(const QString& folder)
{
    return QDir(folder).exists() || ::mkdir(QFile::encodeName(folder).constData(), 0755) == 0;
}

// The system's reason a folder was not made (errno) and what mends it: a name longer than the
// file system takes is mended where the name comes from (shorter), anything else where the
// folder stands.
QString whyNotMade(int error, const QString& shorterName)
{
    const QString mend =
        error == ENAMETOOLONG
            ? shorterName
            : QObject::tr("Remove what stands at its name, or save the project in a folder of "
                          "your own.");
    return QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(". ") + mend;
}

// The export folders hold the runtime project the runtime runs, with the users' password
// verifiers: one of another user's, or one others may change, would let them hand the runtime a
// project of theirs or read the verifiers. A link of this user's is judged by its folder; one of
// another user's is not followed. Empty when the folder is fit, or no folder.
QString unfitFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return QString();
    if (S_ISLNK(info.st_mode) && info.st_uid != ::geteuid())
        return QObject::tr("a symbolic link of another user (%1) stands at its name")
            .arg(zm_trusted_file::UserName(info.st_uid));
    // What is no folder is named where the folder is made or the file looked for.
    if ((S_ISLNK(info.st_mode) && ::stat(name.constData(), &info) != 0) || !S_ISDIR(info.st_mode))
        return QString();
    const QString refusal = zm_trusted_file::FolderRefusal(info, zm_trusted_file::Owners::ThisUser);
    return refusal.isEmpty() ? refusal : QObject::tr("it is %1").arg(refusal);
}

} // namespace

void ZMRuntimeTarget::SetRealUserIdForTests(int uid)
{
    s_iUserIdForTests = uid;
}

void ZMRuntimeTarget::SetHandOverFileForTests(const QString& path)
{
    s_sHandOverFileForTests = path;
}

QString ZMRuntimeTarget::FolderForm(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

ZMRuntimeLocation ZMRuntimeTarget::LocationOf(const QString& projectFile,
                                              const QString& workstation)
{
    const QFileInfo project(projectFile);
    const QString base = project.completeBaseName();
    ZMRuntimeLocation location;
    location.projectFolder = FolderForm(project.path());
    location.exportFolder = location.projectFolder + base;
    location.workstationFolder = FolderForm(location.exportFolder) + workstation;
    location.file = FolderForm(location.workstationFolder) + base + QStringLiteral(".rtm");
    return location;
}

bool ZMRuntimeTarget::refuse(const QString& error)
{
    m_sError = error;
    return false;
}

bool ZMRuntimeTarget::refuseUnfit(const QString& folder)
{
    const QString why = unfitFolder(folder);
    return why.isEmpty() ||
           refuse(QObject::tr(
                      "The folder \"%1\" cannot hold the runtime project: %2. Have it removed, "
                      "or save the project in a folder of your own.")
                      .arg(folder, why));
}

bool ZMRuntimeTarget::Find(ZMCore* core, const QString& projectFile, bool createFolders)
{
    m_pWorkstation = nullptr;
    m_Location = ZMRuntimeLocation();
    m_sError.clear();
    if (isSuperuser())
        return refuse(QObject::tr("You are working as a superuser! Skip."));
    if (!core || !core->IsArmElement())
        return refuse(QCoreApplication::translate(
            "MainWindow", "The ARM node not found. Export is not possible."));
    ZMCoreBaseElement* workstation = core->GetArmsElementList().first().data();
    const QString name = workstation->GetName();
    if (const QString why = ZMCoreARMElement::NameRefusal(name); !why.isEmpty())
        return refuse(why);
    const ZMRuntimeLocation location = LocationOf(projectFile, name);
    if (createFolders && !makeFolder(location.exportFolder))
        return refuse(QObject::tr("Cannot create direcory \"%1\"").arg(location.exportFolder) +
                      QStringLiteral(": ") +
                      whyNotMade(errno, QObject::tr("Save the project under a shorter name.")));
    if (!refuseUnfit(location.exportFolder))
        return false;
    if (createFolders && !makeFolder(location.workstationFolder))
        return refuse(
            QObject::tr("Error creating directory \"%1\"!").arg(location.workstationFolder) +
            QLatin1Char(' ') +
            whyNotMade(errno, QObject::tr("Give the workstation a shorter name.")));
    if (!refuseUnfit(location.workstationFolder))
        return false;
    m_pWorkstation = workstation;
    m_Location = location;
    return true;
}

bool ZMRuntimeTarget::IsBehind(const QString& projectFile) const
{
    const QFileInfo runtime(m_Location.file);
    const QFileInfo project(projectFile);
    // The export writes its file after the save that precedes it, so the same time is no change.
    return runtime.exists() && project.exists() && runtime.lastModified() < project.lastModified();
}

QString ZMRuntimeTarget::Missing() const
{
    if (QFileInfo::exists(m_Location.file))
        return QString();
    return QObject::tr("File \"%1\" not found!").arg(m_Location.file) + QLatin1Char(' ') +
           QObject::tr("The project has not been saved for the runtime yet: save it with F5 "
                       "(Tools > Save for EM), then start it.");
}

bool ZMRuntimeTarget::Start(const QString& programFolder, const Launcher& launch)
{
    const QString file = m_Location.file;
    if (const QString missing = Missing(); !missing.isEmpty())
        return refuse(missing);
    const QString program = FolderForm(programFolder) + QStringLiteral("zm_rtm");
    if (!QFileInfo::exists(program))
        return refuse(QObject::tr("Program \"%1\" not found!").arg(program));
    const QString handOver = handOverFile();
    // A file left over from an earlier start goes first (a planted link is removed itself,
    // never followed); the new one is then created exclusively, readable by this user alone.
    if (::unlink(QFile::encodeName(handOver).constData()) != 0 && errno != ENOENT) {
        const int error = errno;
        // Another user's file in the shared folder cannot be removed here: say whose it is, else
        // the system's reason.
        const QString foreign = zm_hand_over::Obstruction(handOver);
        return refuse(QObject::tr("Error deleting file \"%1\"!").arg(handOver) + QLatin1Char(' ') +
                      (foreign.isEmpty()
                           ? QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.')
                           : foreign));
    }
    QString reason;
    if (!zm_hand_over::Write(handOver, file, &reason))
        return refuse(QObject::tr("Error opening file %1!").arg(handOver) + QLatin1Char(' ') +
                      reason);
    if (!launch(program, {QLatin1Char('"') + file + QLatin1Char('"')}))
        return refuse(QObject::tr("Program \"%1\" could not be started!").arg(program));
    return true;
}
