#include "zm_rtm/demo/zm_project_assets.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "zm_rtm/demo/zm_demo_project.h"
#include "zm_rtm/demo/zm_example_projects.h"
#include "zm_common/files/zm_save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zm_assets {

namespace {

bool writeProject(ChildElements_sp_t top, const QString& path, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    bool written = false;
    {
        ZMCore core;
        core.GetCoreElements() = std::move(top);
        written = core.ZMSave(ZMCore::kIDEVersion, path, false);
        if (!written)
            *error = path + QStringLiteral(": ") + core.GetLastSError();
        core.Clear();
    }
    ZMCoreIDContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    // Templates and examples are the program's own files, which every user copies from.
    return written && zm_demo::LetEveryUserRead(path, error);
}

bool writeDescription(const QString& path, QString* error)
{
    QSaveFile file(path);
    const QByteArray text =
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<SCADA>\n"
                          "\t<section title=\"Examples\">\n"
                          "\t\t<link_file title=\"Generator demo\" location=\"/") +
        kGeneratorExample +
        QByteArrayLiteral("\"/>\n"
                          "\t\t<link_file title=\"Pump station (Modbus TCP)\" "
                          "location=\"/") +
        kPumpExample +
        QByteArrayLiteral("\"/>\n"
                          "\t</section>\n"
                          "</SCADA>\n");
    QString why;
    if (!file.open(QIODevice::WriteOnly))
        why = file.errorString();
    else if (zm_save_file::WriteAndCommit(file, text, &why))
        return true;
    *error = path + QStringLiteral(": ") + why;
    return false;
}

} // namespace

bool WriteProjectAssets(const QString& programDir, QString* error)
{
    const QDir dir(programDir);
    const auto at = [&dir](const char* relative) { return dir.filePath(QLatin1String(relative)); };
    // The generator demo's picture lies beside each of its copies, named relative to the program
    // folder, where the image-from-file element looks for a relative path: the examples and
    // templates show it wherever the programs are installed or moved, and a copy of an example
    // (the start page's) shows it too.
    const auto demo = [&](const char* relative) {
        const QString path = at(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString picture = QDir(QFileInfo(QLatin1String(relative)).path())
                                    .filePath(QLatin1String(zm_demo::kPictureFile));
        return zm_demo::WriteDemoPicture(dir.filePath(picture), error) &&
               writeProject(zm_demo::BuildDemoProject(picture), path, error);
    };
    return writeProject(zm_examples::BuildEmptyProject(), at(kEmptyTemplate), error) &&
           demo(kGeneratorTemplate) && demo(kGeneratorExample) &&
           writeProject(zm_examples::BuildPumpStation(), at(kPumpExample), error) &&
           writeDescription(at(kDescription), error);
}

} // namespace zm_assets
