// Default names of new elements, and the naming data that keeps them cheap when many elements are
// added to one folder.
//
// The name of a numbered kind is "<display name> <n>": n starts at one more than the number of
// elements of the kind in the numbering scope's subtree and grows while a direct child of the scope
// already has the candidate name (letter case aside). Computed from scratch that costs a walk of
// the scope's subtree and of its children per name, which makes filling a folder quadratic. The
// naming data below keeps, for the last scope asked about, the counts by kind and, for each kind
// named there, the numbers n its children's names already take; ZMCoreBaseElement brings it up to
// date as children are added, and any other change of the tree discards it. Numbers rather than
// the names themselves: a name test is then a look-up in a bit table, and neither adding a child
// nor dropping the data allocates and frees a string per child.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_element_naming_p.h"

#include <QSet>

#include <array>
#include <vector>

namespace zm_core_detail {

namespace {

using KindCounts = std::array<long, kLastElementType + 1>;

// A set of positive numbers: a bit table up to kDenseLimit, a hash set above it (names such as
// "Variable 99999999" are rare, and must not make the table large).
class NumberSet
{
public:
    void insert(long number)
    {
        if (number >= kDenseLimit) {
            m_Sparse.insert(number);
            return;
        }
        const auto index = std::size_t(number);
        if (index >= m_Dense.size())
            m_Dense.resize(std::max(index + 1, 2 * m_Dense.size()));
        m_Dense[index] = true;
    }
    bool contains(long number) const
    {
        if (number >= kDenseLimit)
            return m_Sparse.contains(number);
        return std::size_t(number) < m_Dense.size() && m_Dense[std::size_t(number)];
    }

private:
    static constexpr long kDenseLimit = 1L << 22;
    std::vector<bool> m_Dense;
    QSet<long> m_Sparse;
};

// The numbers that the scope's direct children take for one kind.
struct TakenNumbers
{
    int kind;
    QString foldedDisplay;
    NumberSet numbers;
};

struct NamingData
{
    const ZMCoreBaseElement* scope = nullptr;
    // Valid while equal to the tree revision.
    quint64 revision = 0;
    bool built = false;
    // Elements of each kind in the scope's subtree, the scope included.
    KindCounts counts{};
    // For the kinds named in the scope since it was built.
    std::vector<TakenNumbers> taken;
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

// n when name is "<display> <n>" (n from 1, written as QString::number writes it) with the
// display part equal to the folded display text but for letter case; 0 otherwise. Case folding
// maps character by character, and only the space and the digits fold to themselves, so this is
// the old test of the folded candidate against the folded name.
long numberIn(const QString& name, const QString& foldedDisplay)
{
    const int space = name.lastIndexOf(QLatin1Char(' '));
    const int digits = name.size() - space - 1;
    if (space < 0 || digits < 1 || digits > 18 || name.at(space + 1) == QLatin1Char('0'))
        return 0;
    long number = 0;
    for (int i = space + 1; i < name.size(); ++i) {
        const ushort c = name.at(i).unicode();
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return name.leftRef(space).toString().toCaseFolded() == foldedDisplay ? number : 0;
}

void build(const ZMCoreBaseElement* scope)
{
    s_Naming.scope = scope;
    s_Naming.counts.fill(0);
    s_Naming.searched.fill(0);
    s_Naming.taken.clear();
    countSubtree(scope, s_Naming.counts);
    s_Naming.built = true;
    s_Naming.revision = s_uRevision;
}

// The numbers the scope's children take for a kind, gathered at the first name of that kind.
const NumberSet& takenNumbers(int kind, const QString& display)
{
    for (const TakenNumbers& entry : s_Naming.taken) {
        if (entry.kind == kind)
            return entry.numbers;
    }
    s_Naming.taken.push_back({kind, display.toCaseFolded(), {}});
    TakenNumbers& entry = s_Naming.taken.back();
    for (const auto& child : s_Naming.scope->GetChildren()) {
        if (const long number = numberIn(child->GetName(), entry.foldedDisplay))
            entry.numbers.insert(number);
    }
    return entry.numbers;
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
    if (owner == s_Naming.scope) {
        const QString name = child->GetName();
        for (TakenNumbers& entry : s_Naming.taken) {
            if (const long number = numberIn(name, entry.foldedDisplay))
                entry.numbers.insert(number);
        }
    }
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

    const int kind = kindIndex(type);
    const auto index = static_cast<std::size_t>(kind);
    const NumberSet& taken = takenNumbers(kind, display);
    long number = std::max(s_Naming.counts[index] + 1, s_Naming.searched[index]);
    while (taken.contains(number))
        ++number;
    s_Naming.searched[index] = number;
    return candidate(display, number);
}
