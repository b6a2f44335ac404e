/*
 * Keeps one process-wide table from element kind to a list of numbered creators and builds
 * elements through the last creator in a kind's list. A registration object adds its entries in
 * its constructor, keeps the numbers it gets back, and uses them in its destructor to take out the
 * same entries. Creating an element only reads the table. No lock guards it.
 */
#include "core/base/zm_tree_node_elements_factory.h"

#include "core/base/zm_core_group_element.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

struct CreatorEntry
{
    // One counter serves all kinds, so a number identifies its entry; std::function objects cannot
    // be compared with each other.
    unsigned long number;
    ZMTreeNodeElementsFactory::Creator creator;
};

// Per kind the live registrations, oldest first; the last one is active.
QHash<int, std::vector<CreatorEntry>>& creators()
{
    static QHash<int, std::vector<CreatorEntry>> table;
    return table;
}

} // namespace

ZMCoreBaseElement* ZMTreeNodeElementsFactory::GetTreeNodeElement(ZMCoreBaseElement* parent,
                                                                 ZMElementType type, long id,
                                                                 QString name, int subtype,
                                                                 const QString& position,
                                                                 bool isNew)
{
    // constFind leaves the table as it is, where operator[] would insert an empty list for an
    // unknown kind.
    const auto it = creators().constFind(static_cast<int>(type));
    if (it != creators().constEnd() && !it->empty()) {
        // The name is copied into the arguments, not moved, because the folder below still needs
        // it when the creator gives null.
        if (ZMCoreBaseElement* element =
                it->back().creator({parent, type, id, name, subtype, position, isNew}))
            return element;
    }
    return new ZMCoreGroupElement(parent, type, id, std::move(name), subtype, position);
}

ZMCoreBaseElement* ZMTreeNodeElementsFactory::GetNewTreeNodeElement(ZMCoreBaseElement* parent,
                                                                    ZMElementType type, int subtype,
                                                                    const QString& position,
                                                                    long id)
{
    const QString name = GetElementName(parent, type);
    // Only -1 asks for a new id; any other value, 0 included, is used as given.
    if (id == -1)
        id = GetNewElementID();
    return GetTreeNodeElement(parent, type, id, name, subtype, position, true);
}

bool ZMTreeNodeElementsFactory::HasCreator(ZMElementType type)
{
    const auto it = creators().constFind(static_cast<int>(type));
    return it != creators().constEnd() && !it->empty();
}

unsigned long ZMTreeNodeElementsFactory::addCreator(ZMElementType type, Creator creator)
{
    static unsigned long lastNumber = 0;
    // operator[] makes the list on a kind's first registration. Numbers start at 1.
    creators()[static_cast<int>(type)].push_back({++lastNumber, std::move(creator)});
    return lastNumber;
}

void ZMTreeNodeElementsFactory::removeCreator(ZMElementType type, unsigned long entry)
{
    const auto it = creators().find(static_cast<int>(type));
    if (it == creators().end())
        return;
    std::vector<CreatorEntry>& entries = *it;
    // The order of the remaining entries is kept: from 3, 7, 9, removing 7 leaves 9 active, while
    // removing 9 makes 7 active.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [entry](const CreatorEntry& e) { return e.number == entry; }),
                  entries.end());
    if (entries.empty())
        creators().erase(it);
}

ZMTreeNodeElementRegistrationBase::ZMTreeNodeElementRegistrationBase(
    const std::vector<ZMElementType>& types, const ZMTreeNodeElementsFactory::Creator& creator)
{
    m_lEntries.reserve(types.size());
    // Each kind stores its own copy of the creator; a kind listed twice gets two entries, and both
    // are removed later.
    for (ZMElementType type : types)
        m_lEntries.emplace_back(type, ZMTreeNodeElementsFactory::addCreator(type, creator));
}

ZMTreeNodeElementRegistrationBase::~ZMTreeNodeElementRegistrationBase()
{
    for (const auto& [type, entry] : m_lEntries)
        ZMTreeNodeElementsFactory::removeCreator(type, entry);
}
