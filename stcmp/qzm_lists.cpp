/*
 * Stores variable and function records in insertion order, with a hash from case-folded name to
 * position that the look-ups go through.
 */
#include "stcmp/qzm_lists.h"

namespace qzm {

const VarItem* VarList::Find(const QString& name) const
{
    const auto found = index_.constFind(name.toCaseFolded());
    return found == index_.constEnd() ? nullptr : &items_[size_t(*found)];
}

VarItem* VarList::Find(const QString& name)
{
    const auto found = index_.constFind(name.toCaseFolded());
    return found == index_.constEnd() ? nullptr : &items_[size_t(*found)];
}

VarItem& VarList::Append(const VarItem& item)
{
    const QString key = item.name.toCaseFolded();
    // After "Abc", an "ABC" is still stored, but the index stays at the first, so Find never
    // returns the second.
    if (!index_.contains(key))
        index_.insert(key, int(items_.size()));
    items_.push_back(item);
    return items_.back();
}

void VarList::Clear()
{
    items_.clear();
    index_.clear();
}

const FunctionItem* FunctionList::Find(const QString& name) const
{
    const auto found = index_.constFind(name.toCaseFolded());
    return found == index_.constEnd() ? nullptr : &items_[size_t(*found)];
}

FunctionItem* FunctionList::Find(const QString& name)
{
    const auto found = index_.constFind(name.toCaseFolded());
    return found == index_.constEnd() ? nullptr : &items_[size_t(*found)];
}

FunctionItem& FunctionList::Append(const FunctionItem& item)
{
    const QString key = item.name.toCaseFolded();
    // Taken before the push, size() is the position the new record gets, 0 for the first.
    if (!index_.contains(key))
        index_.insert(key, int(items_.size()));
    items_.push_back(item);
    return items_.back();
}

void FunctionList::Clear()
{
    // Ends the life of records handed out by Find and Append; an index left filled would send Find
    // past the emptied deque.
    items_.clear();
    index_.clear();
}

} // namespace qzm
