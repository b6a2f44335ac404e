#pragma once

// The stored properties of a project file that no element of their kind reads. A byte changed in
// a name ("bordre_thickness" for "border_thickness") and a key that a later version writes look
// alike: the element loads all the rest, the property keeps its present value, and a save leaves
// it out. So the user hears of each such name, naming the element, its id, the file, the key and
// where to mend it, once per kind of element, and the file opens as before. So does a node that
// is neither a property nor an element below it nor one the kind writes ("Element" where a byte
// of "element" changed): what it holds, a whole element perhaps, is not loaded either.
//
// A name is unknown when the element just loaded does not write it: its own Save is asked (once
// per kind, and again only for an element that holds a name not yet known for its kind), so the
// names every class reads and writes are stated once, in its Save. The reader's own header keys
// (id, elementname, subtype, position) and what the runtime export adds besides an element's
// Save are known too. That Save runs as a ZMKeysOnlySave: it changes nothing of the element.
//
// An element whose stored kind names no kind of this program is kept as it was read
// (zm_core_unknown_kind_element.h), or opens as a plain folder where the opener makes its own
// elements (the runtime): its own settings are not read at all. So its kind name is told in
// place of its properties, once per kind name, and the file opens as before.
//
// Ownership: one per file being read, owned by its reader; it keeps no element.
// Thread: the reading thread.
// Errors: none; what it finds is told through ZMCoreIDEServices::ShowMessage (standard error
// too).

#include "core/base/zm_core_element_type.h"

#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

class ZMCoreBaseElement;

class ZMUnknownProperties
{
public:
    // mend: the sentence that says where to mend what is told. The file is the one the load
    // marks (ZMLoadingFile).
    explicit ZMUnknownProperties(QString mend);

    // The sentence that says where to mend an unknown kind; the property's mend until set.
    void SetKindMend(QString mend);

    // Kinds this program makes as plain folders, whose stored properties it leaves unread on
    // purpose: not told.
    void LeaveUnread(std::function<bool(ZMElementType)> unread);

    // Tells the names of node's properties that element, just loaded from node, does not write;
    // or, when storedKind (node's kind text) names no kind of this program, that kind.
    void Check(ZMCoreBaseElement& element, const boost::property_tree::ptree& node,
               const std::string& storedKind);

private:
    using Kind = std::pair<int, int>; // element type and subtype

    QString m_sMend;
    QString m_sKindMend;
    std::function<bool(ZMElementType)> m_fUnread;
    std::map<Kind, std::set<std::string>> m_Known;
    std::set<std::pair<Kind, std::string>> m_Told;
    std::map<Kind, std::set<std::string>> m_KnownNodes;
    std::set<std::pair<Kind, std::string>> m_ToldNodes;
    std::set<std::string> m_ToldKinds;
};

// Marks the saves made on this thread, while it lives, as saves that only show which keys an
// element writes: a Save then leaves out what would change the element or reach beyond it (a
// tag's refresh of its filter copy, the protection of a password, which may create the key
// file), and writes the same keys it always writes. Marks nest.
class ZMKeysOnlySave
{
public:
    ZMKeysOnlySave();
    ~ZMKeysOnlySave();
    ZMKeysOnlySave(const ZMKeysOnlySave&) = delete;
    ZMKeysOnlySave& operator=(const ZMKeysOnlySave&) = delete;

    static bool Active();

private:
    const bool m_bOuter;
};
