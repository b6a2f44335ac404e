/*
 * Keeps names and pictures in one hash under a text built from subtype and position; both ways of
 * adding end in Add and both getters go through find, so writing and reading build the same key.
 */
#include "zm_ide/widget_controls/zm_icons_view_container.h"

template class ZMLazySingleton<ZMIconsViewContainer>;

QString ZMIconsViewContainer::key(int subtype, const QString& position)
{
    // The number comes first, so the first underscore ends it and underscores in position cause no
    // clash: 3 with "a_b" gives "3_a_b".
    return QStringLiteral("%1_%2").arg(subtype).arg(position);
}

void ZMIconsViewContainer::Add(int subtype, const QString& position, const QString& name,
                               const QPixmap& pixmap)
{
    m_hEntries.insert(key(subtype, position), Entry{name, pixmap});
}

void ZMIconsViewContainer::AddItem(int subtype, const QString& position, ZMIconHolder* holder)
{
    if (!holder)
        return;
    Add(subtype, position, holder->GetName(), holder->GetPixmap());
    // The holder must come from new, and the caller must not use it afterwards.
    delete holder;
}

const ZMIconsViewContainer::Entry* ZMIconsViewContainer::find(int subtype, const QString& position,
                                                              bool* found) const
{
    const auto it = m_hEntries.constFind(key(subtype, position));
    const bool known = it != m_hEntries.constEnd();
    if (found)
        *found = known;
    // Points into the hash, so it holds only until the entries next change.
    return known ? &it.value() : nullptr;
}

QString ZMIconsViewContainer::GetName(int subtype, const QString& position, bool* found) const
{
    const Entry* entry = find(subtype, position, found);
    return entry ? entry->name : QString();
}

QPixmap ZMIconsViewContainer::GetPixmap(int subtype, const QString& position, bool* found) const
{
    const Entry* entry = find(subtype, position, found);
    return entry ? entry->pixmap : QPixmap();
}
