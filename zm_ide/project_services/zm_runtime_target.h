#pragma once

// Where an open project goes for the runtime, and the start of the runtime on it. The runtime
// project file of the project file D/B.ext and its (first) workstation W is D/B/W/B.rtm; the
// workstation's name becomes a folder, so it must be one folder name. Nothing goes to the runtime
// for the superuser. The start hands the file to a newly started runtime through the hand-over
// file (zm_common/files/zm_hand_over_file.h) and the runtime's command line.
//
// Ownership: the target points to the project's workstation and owns nothing. Thread: GUI thread
// (the seams are plain statics). Errors: a step that fails gives the text the user is shown; the
// caller shows it.

#include <QString>
#include <QStringList>

#include <functional>

class ZMCore;
class ZMCoreBaseElement;

// The folders and file of an export; the folders without a trailing "/" except the project's.
struct ZMRuntimeLocation
{
    QString projectFolder;     // D + "/"
    QString exportFolder;      // D + B
    QString workstationFolder; // D + B + "/" + W
    QString file;              // D + B + "/" + W + "/" + B + ".rtm"
};

class ZMRuntimeTarget
{
public:
    // Starts program with arguments as a process of its own; false when it did not start.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    // Seams of the program's tests: the real user id the checks see (-1: the process's own)
    // and the hand-over file's path (empty: the fixed one).
    static void SetRealUserIdForTests(int uid);
    static void SetHandOverFileForTests(const QString& path);

    static ZMRuntimeLocation LocationOf(const QString& projectFile, const QString& workstation);
    // A folder text ending in "/", with "/" for every backslash.
    static QString FolderForm(QString folder);

    // The workstation of core and its location beside projectFile, the export folders made when
    // asked; false with Error() saying why not, also when an export folder is another user's or
    // others may change it.
    bool Find(ZMCore* core, const QString& projectFile, bool createFolders);
    ZMCoreBaseElement* Workstation() const { return m_pWorkstation; }
    const ZMRuntimeLocation& Location() const { return m_Location; }
    const QString& Error() const { return m_sError; }
    // Whether the found runtime file exists and was last written before projectFile: the project
    // was saved after its last export. A missing file is not behind; Start says it is missing.
    bool IsBehind(const QString& projectFile) const;
    // Why the found runtime file cannot be started because it is not there yet (the project was
    // never exported); empty when it exists.
    QString Missing() const;

    // Starts the runtime of programFolder on the found file through launch; false with Error()
    // saying why not.
    bool Start(const QString& programFolder, const Launcher& launch);

private:
    bool refuse(const QString& error);
    // False with Error() naming folder when it may not hold the runtime project; true otherwise.
    bool refuseUnfit(const QString& folder);

    ZMCoreBaseElement* m_pWorkstation = nullptr;
    ZMRuntimeLocation m_Location;
    QString m_sError;
};
