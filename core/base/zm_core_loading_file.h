#pragma once

// The file whose contents this thread is loading, so that what a load reports (a stored number
// brought into its range, a stored text cut to its length) names the file as well as the element
// and the key: a project with many files, or a user opening one after another, otherwise cannot
// tell which file to mend.
//
// A ZMLoadingFile marks its file for as long as it lives; marks nest, the innermost one names
// the file. Current() is empty outside every mark (a paste, a load from memory).
//
// Ownership: a plain value on the stack of the code that loads; it keeps its own copy of the path.
// Thread: every thread has its own marks; a mark is made and dropped on one thread.
// Errors: none.

#include <QString>

class ZMLoadingFile
{
public:
    explicit ZMLoadingFile(const QString& path);
    ~ZMLoadingFile();

    ZMLoadingFile(const ZMLoadingFile&) = delete;
    ZMLoadingFile& operator=(const ZMLoadingFile&) = delete;

    // The path of the innermost mark of this thread; empty when there is none.
    static QString Current();

private:
    const QString m_sPath;
    const ZMLoadingFile* const m_pOuter;
};
