#pragma once

// The property sheet's rows as a panel outside the sheet sees them when a row dragged from the
// sheet is dropped on one of its items (a program variable): the interface a row with links
// offers to the sheet's link code and drags, through which the panel adds the row's half of the
// link, and the sheet's step after it.
//
// Ownership: the sheet owns its rows; a drag record names them by plain pointers that are
// followed only while the sheet still shows the row.
// Thread: GUI thread only.
// Errors: none.

#include "core/link_fields/zm_link_fields.h"

#include <QObject>
#include <QString>

class IZMElementPropertiesModelItem
{
public:
    virtual ZMLinkBase* GetLink() = 0;
    virtual bool IsLinks() const = 0;
    virtual bool IsLinkable() const = 0;
    virtual QString GetSubName() const = 0;
    virtual bool AddLink(long selfId, long externalId, ZMLinkType type, CZMDirection direction,
                         CZMDataDimension dimension, bool isEvent, const QString& subname,
                         const QString& params) = 0;

protected:
    ~IZMElementPropertiesModelItem() = default;
};

Q_DECLARE_INTERFACE(IZMElementPropertiesModelItem, "IZMElementPropertiesModelItem")

class IZMPropertySheetRows
{
public:
    // The sheet's tab a dragged row comes from.
    enum class RowTab
    {
        Properties,
        Items,
        Events
    };

    // After a dragged row of tab took a link: the tab takes its rows' new state (no undo step of
    // its own) and the sheet repaints.
    virtual void CommitLinkedRow(RowTab tab) = 0;

protected:
    ~IZMPropertySheetRows() = default;
};
