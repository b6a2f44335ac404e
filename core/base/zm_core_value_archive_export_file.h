#pragma once

// The CSV file one export of the value archive writes. The rows go into a companion file of the
// export's name followed by ".part", which takes the export's name only once every row is written
// and synced: a run killed on the way leaves no file that looks like a whole export, and the rows
// it held are still in the table (their deletion follows the file). While it is written, the
// companion is locked (flock), so that a later export tells one left by a killed run from one
// another runtime is writing into the same folder, and removes only the first kind.
//
// Ownership: owns its file descriptor until Finish() or Abandon().
// Thread: one thread (the export's) per object.
// Errors: Open(), Write() and Finish() return false and leave the reason in Error(); a failed
// object removes its companion file.

#include <QByteArray>
#include <QString>
#include <QStringList>

class ZMValueArchiveExportFile
{
public:
    ZMValueArchiveExportFile() = default;
    ~ZMValueArchiveExportFile();
    ZMValueArchiveExportFile(const ZMValueArchiveExportFile&) = delete;
    ZMValueArchiveExportFile& operator=(const ZMValueArchiveExportFile&) = delete;

    // Makes the folder when needed and opens the companion of a new export name there
    // (baseName, "_", the time, ".csv", with a number when that name is taken).
    bool Open(const QString& folder, const QString& baseName);
    bool Write(const QByteArray& bytes);
    // Syncs the rows and gives the companion the export's name, never over another file.
    bool Finish();
    // Removes the companion: the export did not complete.
    void Abandon();

    // The export's name (empty before Open()).
    QString FileName() const { return m_sName; }
    QString Error() const { return m_sError; }

    // Removes the companions in folder that no export is writing (left by a killed run) and
    // gives their names.
    static QStringList RemoveCutOff(const QString& folder, const QString& baseName);

private:
    QString partName() const;
    // Renames the companion to the export's name; false with errno set.
    bool giveName() const;
    bool fail(int number);
    void close();

    int m_iFd = -1;
    QString m_sName;
    QString m_sError;
};
