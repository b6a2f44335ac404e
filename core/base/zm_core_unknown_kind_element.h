#pragma once

// An element whose stored kind names no kind of this program: a later version wrote it, or a
// byte of the kind's name changed. It stands in the tree as a plain folder of the kind
// "undefined", with the elements below it, and keeps its own node as the file held it: the
// kind's name, its attributes, its properties and whatever else it held (the elements below it
// are elements of their own and are saved as such). The project file's save writes that node
// back, so a project of a later version opened and saved here loses nothing of the element, and
// links to it keep their far end. What this program itself reads of the node (id, name,
// subtype, position, comment, description) is written anew only where the element's own value
// differs from what the stored text reads as: a fresh id for an unreadable one, a rename, an
// edited comment.
//
// Ownership: as every element (zm_core_base_element.h); it owns its copy of the stored node.
// Thread: the GUI thread, as the tree.
// Errors: none.

#include "core/base/zm_core_group_element.h"

#include <boost/property_tree/ptree.hpp>

#include <string>

class ZMCoreUnknownKindElement final : public ZMCoreGroupElement
{
public:
    // stored: the element's own node as read (attributes and everything but its element
    // children); kind: the stored kind's name.
    ZMCoreUnknownKindElement(ZMCoreBaseElement* parent, long id, QString name, int subtype,
                             const QString& position, std::string kind,
                             boost::property_tree::ptree stored);

    const std::string& StoredKind() const { return m_sKind; }
    // The element's own node as the project file stores it (see above).
    boost::property_tree::ptree StoredNode() const;

private:
    std::string m_sKind;
    boost::property_tree::ptree m_Stored;
};

// The stored kind's name when element is of a kind this program does not know; null otherwise.
const std::string* ZMUnknownStoredKind(const ZMCoreBaseElement& element);
