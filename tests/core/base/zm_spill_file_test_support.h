#pragma once

// Shared by the value archive's tests: a small file system of the test's own (tmpfs, which
// needs the right to mount), filled up to make a real full disk and freed again, and the places
// of a spill file's blocks, to damage one as a failing disk would.

#include "core/base/zm_core_value_archive_spill.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cstring>
#include <functional>
#include <vector>

namespace zm_archive_test {

// Where each block of a spill file starts, by the lengths in their headers.
inline std::vector<qint64> BlockOffsets(const QString& path)
{
    QFile file(path);
    std::vector<qint64> offsets;
    if (!file.open(QIODevice::ReadOnly))
        return offsets;
    const QByteArray bytes = file.readAll();
    for (qint64 at = qint64(ZMValueArchiveSpill::kHeaderBytes); at + 16 <= bytes.size();) {
        offsets.push_back(at);
        quint32 length = 0;
        std::memcpy(&length, bytes.constData() + at + 4, sizeof(length));
        at += 16 + qint64(length);
    }
    return offsets;
}

// Changes the byte at offset of the file at path.
inline void ChangeByte(const QString& path, qint64 offset, const std::function<char(char)>& change)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    char byte = 0;
    ASSERT_TRUE(file.getChar(&byte));
    ASSERT_TRUE(file.seek(offset));
    ASSERT_TRUE(file.putChar(change(byte)));
}

// A small file system of the test's own, to be filled up; unmounted when it goes.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& folder) : m_sFolder(folder)
    {
        QDir().mkpath(folder);
        m_bMounted =
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=256k"), QStringLiteral("tmpfs"), folder}) == 0;
    }
    ~SmallDisk()
    {
        if (m_bMounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_sFolder});
    }
    bool Mounted() const { return m_bMounted; }
    // Writes a file until the disk takes no more.
    void Fill()
    {
        QFile fill(m_sFolder + QStringLiteral("/filler"));
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        while (fill.write(QByteArray(4096, 'x')) > 0 && fill.flush()) {
        }
    }
    void Free() { ASSERT_TRUE(QFile::remove(m_sFolder + QStringLiteral("/filler"))); }

private:
    QString m_sFolder;
    bool m_bMounted = false;
};

} // namespace zm_archive_test
