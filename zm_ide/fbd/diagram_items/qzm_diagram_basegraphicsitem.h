#pragma once

// What every element item of an FBD diagram shares: the view that shows it, the draw state it
// was made for (0 an element of the diagram, 1 following the mouse while it is added, 2 a moving
// copy while elements are pasted or moved), the element behind it, and the right click that asks
// the view for a context menu. Blocks and registers share a further base, since they take part
// in the execution order. The recalculation box holder remembers which blocks the user picked
// while renumbering the execution order.
//
// Ownership: items belong to their scene; they never own their view or element.
// Thread: GUI thread only (the holder locks its own state). Errors: none.

#include "zm_common/values/zm_types.h"
#include "fbd/model/qzm_fs_element_views.h"
#include "zm_common/process/zm_lazy_singleton.h"

#include <QCursor>
#include <QGraphicsItem>
#include <QList>

#include <shared_mutex>

class IZMDiagramGraphicsView;
class IZMDiagramElement;
class QMenu;

struct GraphicsItemDrawState
{
    Zm::uint32_t state = 0;
};

inline constexpr Zm::uint32_t kItemOnDiagram = 0;
inline constexpr Zm::uint32_t kItemAdding = 1;
inline constexpr Zm::uint32_t kItemMoving = 2;

class ZMDiagramBaseGraphicsItem : public QGraphicsItem, public IZMDiagramGraphicsItem
{
public:
    ZMDiagramBaseGraphicsItem(IZMDiagramGraphicsView* view, const GraphicsItemDrawState& state);

    IZMDiagramGraphicsView* GetView() const { return m_pView; }
    Zm::uint32_t GetDrawState() const { return m_DrawState; }
    bool OnDiagram() const { return m_DrawState == kItemOnDiagram; }
    // The element the item draws; null when it has none.
    virtual IZMDiagramElement* getDiagramElement() = 0;
    QGraphicsItem* getGraphicsItem() { return this; }
    // Repaints the whole item.
    void Update() override { update(); }
    QGraphicsItem* GetQGraphicsItem() override { return this; }
    virtual void AddGraphicsItemMenu(QMenu*) {}

    // The hand cursor of the diagram's items, made once.
    static const QCursor& HandCursor();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    // The view's GUID, or an empty text without a view.
    QString viewGUID() const;

private:
    IZMDiagramGraphicsView* m_pView;
    Zm::uint32_t m_DrawState;
};

class IZMDiagramHost;

// What the block and register items share: the recalculation-order mode of their diagram's host,
// in which they take no hover, and a press that hides their tool tips until it is released.
class ZMRegAndFBDGraphicsItem : public ZMDiagramBaseGraphicsItem
{
public:
    using ZMDiagramBaseGraphicsItem::ZMDiagramBaseGraphicsItem;

protected:
    // The host of the element's diagram, or null.
    virtual IZMDiagramHost* host() const = 0;
    bool recalcMode() const;

    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

    bool m_bPressed = false;
};

class ZMRegAndFBDRecalcBoxHolder : public ZMLazySingleton<ZMRegAndFBDRecalcBoxHolder>
{
public:
    virtual ~ZMRegAndFBDRecalcBoxHolder() = default;

    // Picking another element appends the current one to the list (once) and makes e current.
    void AddItem(IZMDiagramElement* e);
    bool IsCurrent(IZMDiagramElement* e) const;
    bool IsInList(IZMDiagramElement* e) const;
    void Clear();

private:
    IZMDiagramElement* m_pCurrent = nullptr;
    QList<IZMDiagramElement*> m_List;
    mutable std::shared_mutex m_Lock;
};

extern template class ZMLazySingleton<ZMRegAndFBDRecalcBoxHolder>;
