// Default names of new elements, and the naming data that keeps them cheap when many elements are
// added to one folder.
//
// The name of a numbered kind is "<display name> <n>": n starts at one more than the number of
// elements of the kind in the numbering scope's subtree and grows while a direct child of the scope
// already has the candidate name (letter case aside). Computed from scratch that costs a walk of
// the scope's subtree and of its children per name, which makes filling a folder quadratic. The
// naming data below keeps the counts by kind and the children's names of the last scope asked
// about, and is brought up to date by ZMCoreBaseElement as children are added; any other change of
// the tree discards it.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_element_naming_p.h"

#include <QSet>

#include <array>

namespace zm_core_detail {

namespace {

using KindCounts = std::array<long, kLastElementType + 1>;

struct NamingData
{
    const ZMCoreBaseElement* scope = nullptr;
    // Valid while equal to the tree revision.
    quint64 revision = 0;
    bool built = false;
    // Elements of each kind in the scope's subtree, the scope included.
    KindCounts counts{};
    // Case-folded names of the scope's direct children.
    QSet<QString> names;
    // Per kind, the number the last search returned: every number from that search's start up to
    // it was taken, and stays taken while the data is valid (names are only added).
    KindCounts searched{};
};

quint64 s_uRevision = 1;
NamingData s_Naming;

bool valid()
{
    return s_Naming.built && s_Naming.revision == s_uRevision;
}

int kindIndex(ZMElementType type)
{
    const int number = static_cast<int>(type);
    return (number >= kFirstElementType && number <= kLastElementType) ? number : 0;
}

void countSubtree(const ZMCoreBaseElement* element, KindCounts& counts)
{
    ++counts[static_cast<std::size_t>(kindIndex(element->GetType()))];
    for (const auto& child : element->GetChildren())
        countSubtree(child.data(), counts);
}

void build(const ZMCoreBaseElement* scope)
{
    s_Naming.scope = scope;
    s_Naming.counts.fill(0);
    s_Naming.searched.fill(0);
    s_Naming.names.clear();
    countSubtree(scope, s_Naming.counts);
    const ChildElements_sp_t& children = scope->GetChildren();
    s_Naming.names.reserve(children.size());
    for (const auto& child : children)
        s_Naming.names.insert(child->GetName().toCaseFolded());
    s_Naming.built = true;
    s_Naming.revision = s_uRevision;
}

// True when owner lies in the scope's subtree through the children lists: each step up the parent
// pointers must also be a step up the lists (an element moved between lists keeps its parent).
bool insideScope(const ZMCoreBaseElement* owner)
{
    for (const ZMCoreBaseElement* e = owner; e != s_Naming.scope;) {
        const ZMCoreBaseElement* up = e->GetParent();
        if (!up || up->IndexOf(e) < 0)
            return false;
        e = up;
    }
    return true;
}

const ZMCoreBaseElement* numberingScope(const ZMCoreBaseElement* parent)
{
    for (const ZMCoreBaseElement* e = parent; e; e = e->GetParent()) {
        const ElementTypeRow* row = FindElementTypeRow(e->GetType());
        if (row && row->scope)
            return e;
    }
    return nullptr;
}

QString candidate(const QString& display, long number)
{
    return display + QLatin1Char(' ') + QString::number(number);
}

} // namespace

void TreeChanged()
{
    ++s_uRevision;
}

void ChildAdded(const ZMCoreBaseElement* owner, const ZMCoreBaseElement* child)
{
    const bool follow = valid() && insideScope(owner);
    ++s_uRevision;
    if (!follow)
        return;
    countSubtree(child, s_Naming.counts);
    if (owner == s_Naming.scope)
        s_Naming.names.insert(child->GetName().toCaseFolded());
    s_Naming.revision = s_uRevision;
}

} // namespace zm_core_detail

using namespace zm_core_detail;

QString GetElementName(ZMCoreBaseElement* parent, ZMElementType type)
{
    const ElementTypeRow* row = FindElementTypeRow(type);
    if (!row)
        return QStringLiteral("Error");
    const QString display = GetElementDisplayName(type);
    if (!parent || !row->numbered)
        return display;
    if (type == ZMElementType::ARM)
        return candidate(display, parent->ChildrenCount() + 1);

    const ZMCoreBaseElement* scope = numberingScope(parent);
    if (!scope)
        return display;
    if (!valid() || s_Naming.scope != scope)
        build(scope);

    const auto index = static_cast<std::size_t>(kindIndex(type));
    long number = std::max(s_Naming.counts[index] + 1, s_Naming.searched[index]);
    QString name = candidate(display, number);
    while (s_Naming.names.contains(name.toCaseFolded()))
        name = candidate(display, ++number);
    s_Naming.searched[index] = number;
    return name;
}
