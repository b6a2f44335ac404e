#pragma once

// What every live diagram element keeps per diagram view: whether it is selected there and the
// graphics item that shows it there. One program can be shown by several diagram widgets at
// once, each known by its GUID text. A change of selection is reported to the owning list's
// selection summary.
//
// Ownership: the items belong to their scene; the views never delete them. Thread: GUI thread;
// the selection and the items each have a readers-writer lock, and no lock is held while the
// summary recounts (it asks this element back).

#include "fbd/model/qzm_fs_interfaces.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>

#include <shared_mutex>

// A diagram item as the model sees it: repainted when its element changes.
class IZMDiagramGraphicsItem
{
public:
    virtual void Update() = 0;
    virtual QGraphicsItem* GetQGraphicsItem() = 0;

protected:
    ~IZMDiagramGraphicsItem() = default;
};

enum CZMDirection : int; // zm_common/values/zm_direction.h

// What the drawn item of a block tells of its pins' link points: the point of pin index of a
// side in the item's coordinates, and the item's position in the scene.
class IZMFBDLinkPointsItem
{
public:
    virtual QPointF GetCLinkPoint(CZMDirection side, long index) const = 0;
    virtual QPointF GetItemPos() const = 0;

protected:
    ~IZMFBDLinkPointsItem() = default;
};

// One segment of a drawn link polyline; the segments of one polyline know each other.
class IZMDiagramLinkItem
{
public:
    virtual ~IZMDiagramLinkItem() = default;
    // Every segment of the polyline this one belongs to, itself included.
    virtual QList<IZMDiagramLinkItem*> getAllLines() = 0;
};

class CZMElementViews
{
public:
    // summary is the owning list's; null for an element outside any list.
    explicit CZMElementViews(IZMBaseListUpdateSelectedInfo* summary) : m_pSummary(summary) {}

    bool IsSelected(const QString& view) const;
    // True when the selection changed; the summary is then recounted.
    bool Select(const QString& view, bool selected);
    QGraphicsItem* GetGraphicsItem(const QString& view) const;
    IZMDiagramGraphicsItem* GetDiagramItem(const QString& view) const;
    // Replaces the view's item; null forgets it.
    void SetGraphicsItem(const QString& view, IZMDiagramGraphicsItem* item);
    // Forgets the view: selection, item and the summary's record.
    void ReleaseDiagram(const QString& view);
    // Repaints the element's item in every view.
    void UpdateItems() const;

private:
    IZMBaseListUpdateSelectedInfo* m_pSummary;
    mutable std::shared_mutex m_SelectedLock;
    QMap<QString, bool> m_Selected;
    mutable std::shared_mutex m_GraphicsItemsLock;
    QMap<QString, IZMDiagramGraphicsItem*> m_GraphicsItems;
};
