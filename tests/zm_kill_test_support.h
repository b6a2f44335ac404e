#pragma once

// What the tests that kill a real process at a kill point (tests/zm_kill_point.h) share: the
// state of the files they watch, the versions a run that was not killed put in place on the way
// (its kept folder), the calls it counted, and the points drawn from them. ZM_KILL_SAVE_SEED
// repeats a draw; ZM_KILL_SAVE_EVERY_WRITE=1 kills at every write.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <optional>

namespace zm_kill_test {

// A file as it stands: absent, or its bytes.
using FileState = std::optional<QByteArray>;
// Every file below a folder by its path relative to the folder.
using FolderState = QMap<QString, FileState>;
// What stands for the name of a room's folder in the files kept of it: the settings store writes
// paths into its keys, and the room's folder name, drawn at random, is what differs.
inline constexpr char kRoomMark[] = "(room)";

inline FileState StateOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The files below folder, the name of the room's folder in them written as kRoomMark.
inline FolderState FolderStateOf(const QString& folder, const QString& room)
{
    FolderState state;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        FileState bytes = StateOf(path);
        if (bytes)
            bytes->replace(QFileInfo(room).fileName().toUtf8(), kRoomMark);
        state.insert(QDir(folder).relativeFilePath(path), bytes);
    }
    return state;
}

// The versions a run's renames put in place, kept in the folder kept, by their names below
// folder, the name of the room's folder in them written as kRoomMark.
inline QMap<QString, QList<FileState>> KeptVersions(const QString& kept, const QString& room,
                                                    const QString& folder)
{
    QMap<QString, QList<FileState>> versions;
    QFile index(kept + QStringLiteral("/index"));
    if (!index.open(QIODevice::ReadOnly))
        return versions;
    const QByteArray mark = QFileInfo(room).fileName().toUtf8();
    for (const QByteArray& line : index.readAll().split('\n')) {
        const int gap = line.indexOf(' ');
        if (gap < 0)
            continue;
        FileState bytes = StateOf(kept + QLatin1Char('/') + QString::fromUtf8(line.left(gap)));
        if (bytes)
            bytes->replace(mark, kRoomMark);
        versions[QDir(folder).relativeFilePath(QString::fromUtf8(line.mid(gap + 1)))] << bytes;
    }
    return versions;
}

// The calls of "counts: write=12 rename=2 unlink=1" in text.
inline QMap<QString, long> CountsOf(const QByteArray& text)
{
    QMap<QString, long> counts;
    static const QRegularExpression line(QStringLiteral("counts: (.*)"));
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
    for (const QString& pair : match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        counts.insert(pair.section(QLatin1Char('='), 0, 0),
                      pair.section(QLatin1Char('='), 1).toLong());
    return counts;
}

struct KillPoint
{
    QString kind;
    long at;
    QString Text() const { return kind + QLatin1Char(':') + QString::number(at); }
};

// Every rename and removal (they are few), the first and last write and drawnWrites drawn
// between, or every write under ZM_KILL_SAVE_EVERY_WRITE=1.
inline QList<KillPoint> KillPoints(const QMap<QString, long>& counts, QRandomGenerator& draw,
                                   int drawnWrites)
{
    QList<KillPoint> points;
    for (const char* kind : {"rename", "unlink"}) {
        for (long at = 1; at <= counts.value(QLatin1String(kind)); ++at)
            points.append({QLatin1String(kind), at});
    }
    const long writes = counts.value(QStringLiteral("write"));
    QList<long> chosen;
    if (qEnvironmentVariableIntValue("ZM_KILL_SAVE_EVERY_WRITE") == 1) {
        for (long at = 1; at <= writes; ++at)
            chosen.append(at);
    } else if (writes > 0) {
        chosen = {1, writes};
        for (int i = 0; i < drawnWrites && writes > 2; ++i)
            chosen.append(2 + long(draw.bounded(quint32(writes - 2))));
    }
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    for (long at : chosen)
        points.append({QStringLiteral("write"), at});
    return points;
}

// ZM_KILL_SAVE_SEED, or a new seed each run (the test prints it).
inline quint32 KillSeed()
{
    bool given = false;
    const quint32 value = qEnvironmentVariable("ZM_KILL_SAVE_SEED").toUInt(&given);
    return given ? value : QRandomGenerator::global()->generate();
}

} // namespace zm_kill_test
