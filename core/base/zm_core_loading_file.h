#pragma once

// The file whose contents this thread is loading, so that what a load reports (a stored number
// brought into its range, a stored text cut to its length) names the file as well as the element
// and the key: a project with many files, or a user opening one after another, otherwise cannot
// tell which file to mend.
//
// A ZMLoadingFile marks its file for as long as it lives; marks nest, the innermost one names
// the file. Current() is empty outside every mark (a paste, a load from memory). The mark of an
// element's own load also holds the element's node, so that what the parts of the element report
// (a stored link of one of its fields) names the element as its own rows do.
//
// Ownership: a plain value on the stack of the code that loads; it keeps its own copy of the path.
// Thread: every thread has its own marks; a mark is made and dropped on one thread.
// Errors: none.

#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

class ZMLoadingFile
{
public:
    explicit ZMLoadingFile(const QString& path,
                           const boost::property_tree::ptree* element = nullptr);
    ~ZMLoadingFile();

    ZMLoadingFile(const ZMLoadingFile&) = delete;
    ZMLoadingFile& operator=(const ZMLoadingFile&) = delete;

    // The path of the innermost mark of this thread; empty when there is none.
    static QString Current();
    // The element node of the innermost mark; null when that mark holds none.
    static const boost::property_tree::ptree* CurrentElement();

private:
    const QString m_sPath;
    const boost::property_tree::ptree* const m_pElement;
    const ZMLoadingFile* const m_pOuter;
};
