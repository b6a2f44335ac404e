#pragma once

// Program folders in which an installed fire-alarm library (the block library or the
// graphic-element plug-in) is missing or damaged, as an interrupted copy or a careless hand
// leaves it: cut short, emptied, overwritten with text. Each case lays its file (or none) into a
// folder of the test's own, with the owner-only mode the plug-in loader accepts; for the block
// library it makes it the folder the FBD model looks in.

#include "fbd/model/qzm_fs_fbds.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>
#include <vector>

namespace zm_dezedo_a_test {

struct LibraryCopy
{
    const char* what;
    bool present; // a file lies in the folder
    QByteArray bytes;
};

inline const char kBlockLibraryFile[] = "libzm_dezedo_a_fbd.so";

// The cases, made from the library of that file name installed in the program folder; empty
// when it cannot be read.
inline std::vector<LibraryCopy> DamagedLibraryCopies(const char* fileName = kBlockLibraryFile)
{
    QFile installed(QStringLiteral(ZM_PROGRAM_DIR "/") + QLatin1String(fileName));
    if (!installed.open(QIODevice::ReadOnly))
        return {};
    const QByteArray library = installed.readAll();
    return {{"missing", false, {}},
            {"cut short", true, library.left(library.size() / 2)},
            {"empty", true, {}},
            {"text", true, QByteArrayLiteral("not a library\n")}};
}

// Lays the case into folder as fileName; the path of the file there, or empty when it cannot be
// written.
inline QString LayOut(const LibraryCopy& copy, const QString& folder, const char* fileName)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(fileName);
    if (!copy.present)
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(copy.bytes) != copy.bytes.size())
        return {};
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Lays the block library's case into folder and has the next block list scan it; the path of
// the library's file there, or empty when it cannot be written.
inline QString LayOutAsProgramFolder(const LibraryCopy& copy, const QString& folder)
{
    const QString path = LayOut(copy, folder, kBlockLibraryFile);
    CZMFBDsList::ReleaseLibsDescriptionList();
    CZMFBDsList::SetProgramDirPath(folder + QLatin1Char('/'));
    return path;
}

// What a refusal of the block library laid out by LayOutAsProgramFolder fails to tell of where
// to mend it: the folder searched, and the damaged file when one lies there (and never a file
// that is missing); empty when it tells both.
inline std::string WhatTheRefusalLacks(const QString& told, const LibraryCopy& copy,
                                       const QString& folder, const QString& file)
{
    std::string lacks;
    if (!told.contains(QStringLiteral("looked for in \"%1/\"").arg(folder)))
        lacks += "the folder searched; ";
    const bool namesFile =
        told.contains(QStringLiteral("The file \"%1\" is no loadable shared library").arg(file));
    if (namesFile != copy.present)
        lacks += copy.present ? "the damaged file; " : "nothing of a file that is missing; ";
    return lacks;
}

} // namespace zm_dezedo_a_test
