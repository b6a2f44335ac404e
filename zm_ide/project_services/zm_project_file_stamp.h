#pragma once

// What a project file held when the development environment last read or wrote it, so that a
// save can tell whether someone else wrote the file meanwhile. The file's size, time of change
// and identity tell at once that it is untouched; when they differ, its content hash decides,
// so a file only touched, or written back unchanged, is no change.
//
// Thread: any. Errors: a file that cannot be read counts as changed.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class ZMProjectFileStamp
{
public:
    // The file as it is now; a missing file gives an empty stamp.
    static ZMProjectFileStamp Take(const QString& path);
    // The file that read reads, hashed on a thread of its own meanwhile (for a large project the
    // hash costs about as much as the read). A file written to while it was read keeps no hash,
    // so that the save asks.
    static ZMProjectFileStamp TakeBeside(const QString& path, const std::function<void()>& read);

    // True when the file exists and holds something else than it did at the stamp. A missing
    // file is no change: writing it loses nobody's work.
    bool ChangedOnDisk(const QString& path) const;

private:
    // Everything but the hash; false when the file is missing.
    bool readShape(const QString& path);
    bool sameShape(const ZMProjectFileStamp& other) const;

    bool m_bExists = false;
    std::int64_t m_iSize = -1;
    std::int64_t m_iModifiedSeconds = 0;
    std::int64_t m_iModifiedNanoseconds = 0;
    std::uint64_t m_uDevice = 0;
    std::uint64_t m_uInode = 0;
    QByteArray m_Hash; // empty: the file could not be read
};
