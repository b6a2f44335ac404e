#pragma once

// Internal to zm_core: the rows of the element-type table and the naming data that keeps default
// naming of many new elements in one folder at constant cost per name.
//
// The naming data remembers, for the numbering scope last asked about, how many elements of each
// kind its subtree holds and which default-name numbers its direct children take. ZMCoreBaseElement
// reports every change of a children list and every new name: additions, removals and renames
// keep it valid, everything else (clearing a list, direct access to a children list) discards
// it, and the next default name rebuilds it from the tree.
//
// Thread: GUI thread only, like every tree operation. Not for use outside zm_core.

#include "core/base/zm_core_element_type.h"

#include <QString>

class ZMCoreBaseElement;

namespace zm_core_detail {

struct ElementTypeRow
{
    ZMElementType type;
    const char* typeName;    // the "type" attribute in the project file
    const char* displayName; // source text, context "QObject"
    bool numbered;           // new elements get a number after the display name
    bool scope;              // elements of this kind bound the numbering below them
};

// The row of a kind, or null outside the table.
const ElementTypeRow* FindElementTypeRow(ZMElementType type);

// A children list changed in a way the naming data cannot follow.
void TreeChanged();
// child was appended to or inserted into owner's children list.
void ChildAdded(const ZMCoreBaseElement* owner, const ZMCoreBaseElement* child);
// child is about to leave owner's children list (still in it, its subtree whole).
void ChildRemoving(const ZMCoreBaseElement* owner, const ZMCoreBaseElement* child);
// element's name was oldName and is now its present name.
void ElementRenamed(const ZMCoreBaseElement* element, const QString& oldName);
// element is being destroyed.
void ElementDestroyed(const ZMCoreBaseElement* element);

} // namespace zm_core_detail
