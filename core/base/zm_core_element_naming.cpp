// Default names of new elements, and the naming data that keeps them cheap when many elements are
// added to one folder.
//
// The name of a numbered kind is "<display name> <n>": n starts at one more than the number of
// elements of the kind in the numbering scope's subtree and grows while a direct child of the scope
// already has the candidate name (letter case aside). Computed from scratch that costs a walk of
// the scope's subtree and of its children per name, which makes filling a folder quadratic. The
// naming data below keeps, for each of the last few scopes asked about (a project is built a
// variable here, a register there), the counts by kind, the scope's direct children and, for each
// kind named there, how many of those children's names take each number n; ZMCoreBaseElement
// brings it up to date as children are added, renamed and removed, and any other change of the
// tree discards it. Numbers rather than the names themselves: a name test is then a
// look-up in a table, and neither a change nor dropping the data allocates a string per child.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_element_naming_p.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace zm_core_detail {

namespace {

using KindCounts = std::array<long, kLastElementType + 1>;

// How many names take each positive number: a table up to kDenseLimit, a hash above it (names
// such as "Variable 99999999" are rare, and must not make the table large).
class NumberCounts
{
public:
    void insert(long number)
    {
        if (number >= kDenseLimit) {
            ++m_Sparse[number];
            return;
        }
        const auto index = std::size_t(number);
        if (index >= m_Dense.size())
            m_Dense.resize(std::max(index + 1, 2 * m_Dense.size()));
        ++m_Dense[index];
    }
    // One name less takes number; true when none takes it any more.
    bool erase(long number)
    {
        if (number >= kDenseLimit) {
            const auto found = m_Sparse.find(number);
            if (found == m_Sparse.end() || --found.value() > 0)
                return false;
            m_Sparse.erase(found);
            return true;
        }
        const auto index = std::size_t(number);
        return index < m_Dense.size() && m_Dense[index] > 0 && --m_Dense[index] == 0;
    }
    bool contains(long number) const
    {
        if (number >= kDenseLimit)
            return m_Sparse.contains(number);
        return std::size_t(number) < m_Dense.size() && m_Dense[std::size_t(number)] > 0;
    }

private:
    static constexpr long kDenseLimit = 1L << 20;
    std::vector<std::uint32_t> m_Dense;
    QHash<long, std::uint32_t> m_Sparse;
};

// The numbers that the scope's direct children take for one kind.
struct TakenNumbers
{
    int kind;
    QString foldedDisplay;
    NumberCounts numbers;
};

struct NamingData
{
    const ZMCoreBaseElement* scope = nullptr;
    // Valid while equal to the tree revision.
    quint64 revision = 0;
    bool built = false;
    // Elements of each kind in the scope's subtree, the scope included.
    KindCounts counts{};
    // The elements of the scope's subtree through the children lists, the scope included: what a
    // change must touch to concern the data.
    QSet<const ZMCoreBaseElement*> members;
    // The scope's direct children: whose names count, found without a walk of the list.
    QSet<const ZMCoreBaseElement*> children;
    // For the kinds named in the scope since it was built.
    std::vector<TakenNumbers> taken;
    // Per kind, the number the last search returned: every number from that search's start up to
    // it was taken. A number freed below it, or a smaller count, moves it back.
    KindCounts searched{};
};

// Scopes followed at once; the one asked about least recently makes room for a new one.
constexpr std::size_t kFollowedScopes = 8;

quint64 s_uRevision = 1;
// Most recently asked about first.
std::vector<NamingData> s_Namings;

// Valid while it followed every change since it was built.
bool valid(const NamingData& data)
{
    return data.built && data.revision == s_uRevision;
}

int kindIndex(ZMElementType type)
{
    const int number = static_cast<int>(type);
    return (number >= kFirstElementType && number <= kLastElementType) ? number : 0;
}

// Adds (change 1) or takes away (change -1) element's subtree from the counts and the members.
void countSubtree(const ZMCoreBaseElement* element, NamingData& data, int change)
{
    data.counts[static_cast<std::size_t>(kindIndex(element->GetType()))] += change;
    if (change > 0)
        data.members.insert(element);
    else
        data.members.remove(element);
    for (const auto& child : element->GetChildren())
        countSubtree(child.data(), data, change);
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

void build(NamingData& data, const ZMCoreBaseElement* scope)
{
    data.scope = scope;
    data.counts.fill(0);
    data.searched.fill(0);
    data.taken.clear();
    data.members.clear();
    data.children.clear();
    countSubtree(scope, data, 1);
    for (const auto& child : scope->GetChildren())
        data.children.insert(child.data());
    data.built = true;
    data.revision = s_uRevision;
}

// The followed data of scope, moved to the front; built afresh when there is none.
NamingData& dataOf(const ZMCoreBaseElement* scope)
{
    auto found = std::find_if(s_Namings.begin(), s_Namings.end(), [scope](const NamingData& d) {
        return d.scope == scope && valid(d);
    });
    if (found == s_Namings.end()) {
        if (s_Namings.size() < kFollowedScopes)
            s_Namings.emplace_back();
        found = s_Namings.end() - 1;
        build(*found, scope);
    }
    std::rotate(s_Namings.begin(), found, found + 1);
    return s_Namings.front();
}

void uncountSubtree(NamingData& data, const ZMCoreBaseElement* element)
{
    countSubtree(element, data, -1);
    // A smaller count starts the search lower, below numbers it never looked at.
    data.searched.fill(0);
}

// The numbers a direct child's name takes now count (one) or no longer count (minus one).
void countName(NamingData& data, const QString& name, int change)
{
    for (TakenNumbers& entry : data.taken) {
        const long number = numberIn(name, entry.foldedDisplay);
        if (!number)
            continue;
        if (change > 0) {
            entry.numbers.insert(number);
            continue;
        }
        long& searched = data.searched[std::size_t(entry.kind)];
        if (entry.numbers.erase(number) && number < searched)
            searched = number;
    }
}

// The numbers the scope's children take for a kind, gathered at the first name of that kind.
const NumberCounts& takenNumbers(NamingData& data, int kind, const QString& display)
{
    for (const TakenNumbers& entry : data.taken) {
        if (entry.kind == kind)
            return entry.numbers;
    }
    data.taken.push_back({kind, display.toCaseFolded(), {}});
    TakenNumbers& entry = data.taken.back();
    for (const auto& child : data.scope->GetChildren()) {
        if (const long number = numberIn(child->GetName(), entry.foldedDisplay))
            entry.numbers.insert(number);
    }
    return entry.numbers;
}

// Applies change to every followed data whose subtree holds owner; a change elsewhere leaves the
// data as it is, and all of them stay valid.
template <class Change> void followChange(const ZMCoreBaseElement* owner, Change change)
{
    std::vector<NamingData*> following;
    for (NamingData& data : s_Namings) {
        if (!valid(data))
            continue;
        if (data.members.contains(owner))
            change(data);
        following.push_back(&data);
    }
    ++s_uRevision;
    for (NamingData* data : following)
        data->revision = s_uRevision;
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
    followChange(owner, [owner, child](NamingData& data) {
        countSubtree(child, data, 1);
        if (owner == data.scope) {
            data.children.insert(child);
            countName(data, child->GetName(), 1);
        }
    });
}

void ChildRemoving(const ZMCoreBaseElement* owner, const ZMCoreBaseElement* child)
{
    followChange(owner, [owner, child](NamingData& data) {
        uncountSubtree(data, child);
        if (owner == data.scope) {
            data.children.remove(child);
            countName(data, child->GetName(), -1);
        }
    });
}

void ElementRenamed(const ZMCoreBaseElement* element, const QString& oldName)
{
    // Only a scope's direct children's names count; any other element's name changes nothing.
    for (NamingData& data : s_Namings) {
        if (valid(data) && data.children.contains(element)) {
            countName(data, oldName, -1);
            countName(data, element->GetName(), 1);
        }
    }
}

void ElementDestroyed(const ZMCoreBaseElement* element)
{
    // An element of a followed subtree leaves it through its parent's list first (a change that
    // is followed or discards the data); only a scope itself, or an element still listed, can go
    // without.
    for (NamingData& data : s_Namings) {
        if (data.scope == element || (valid(data) && data.members.contains(element))) {
            data.scope = nullptr;
            data.built = false;
        }
    }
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
    NamingData& data = dataOf(scope);

    const int kind = kindIndex(type);
    const auto index = static_cast<std::size_t>(kind);
    const NumberCounts& taken = takenNumbers(data, kind, display);
    long number = std::max(data.counts[index] + 1, data.searched[index]);
    while (taken.contains(number))
        ++number;
    data.searched[index] = number;
    return candidate(display, number);
}
