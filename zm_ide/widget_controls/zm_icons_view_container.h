#pragma once

// The process-wide registry of the palette entries of screen elements: name and icon by graphic
// element type id (subtype) and element library name (position), under the key "%1_%2". The
// palettes and the graphic-element plug-ins fill it as they load; the project model reads it
// through ZMCoreIDEServices to name and picture screen items.
//
// Ownership: a singleton (instance(), releaseInstance(), isInstance()) holding copies of the
// names and pixmaps.
// Thread: GUI thread only (pixmaps).
// Errors: a missing entry is reported through *found and an empty result, never thrown.

#include "zm_common/process/zm_lazy_singleton.h"

#include <QHash>
#include <QPixmap>
#include <QString>

// One entry as the palettes hand it over: the kind's picture, display name and position text.
class ZMIconHolder
{
public:
    ZMIconHolder(const QPixmap& picture, const QString& name, const QString& position)
        : m_Pixmap(picture), m_sName(name), m_sPosition(position)
    {
    }
    const QPixmap& GetPixmap() const { return m_Pixmap; }
    const QString& GetName() const { return m_sName; }
    const QString& GetPosition() const { return m_sPosition; }

private:
    QPixmap m_Pixmap;
    QString m_sName;
    QString m_sPosition;
};

class ZMIconsViewContainer : public ZMLazySingleton<ZMIconsViewContainer>
{
public:
    // Adds or replaces the entry of (subtype, position).
    void Add(int subtype, const QString& position, const QString& name, const QPixmap& pixmap);
    // The same from a holder, which the container takes over (a null holder adds nothing).
    void AddItem(int subtype, const QString& position, ZMIconHolder* holder);
    QString GetName(int subtype, const QString& position, bool* found) const;
    QPixmap GetPixmap(int subtype, const QString& position, bool* found) const;

private:
    struct Entry
    {
        QString name;
        QPixmap pixmap;
    };
    friend class ZMLazySingleton<ZMIconsViewContainer>;
    ZMIconsViewContainer() = default;
    static QString key(int subtype, const QString& position);
    const Entry* find(int subtype, const QString& position, bool* found) const;

    QHash<QString, Entry> m_hEntries;
};

extern template class ZMLazySingleton<ZMIconsViewContainer>;
