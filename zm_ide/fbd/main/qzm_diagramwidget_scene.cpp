/*
 * Holds one diagram's graphics items and answers its selection queries by filtering what Qt's
 * selectedItems() returns at the moment of the call, so no selection is stored here.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"

#include "zm_ide/fbd/diagram_items/qzm_diagramlinkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramvalueitem.h"

ZMDiagramGraphicsScene::ZMDiagramGraphicsScene(IZMDiagramHost* diagram, const QString& DiagramGUID,
                                               QObject* parent)
    : QGraphicsScene(parent), m_DiagramGUID(DiagramGUID), m_Grid(nullptr), m_pDiagram(diagram)
{
}

QList<QGraphicsItem*> ZMDiagramGraphicsScene::SelectedItems(bool withoutLinks) const
{
    QList<QGraphicsItem*> items = selectedItems();
    // Value labels are dropped whatever the flag says; link segments only when withoutLinks is
    // set.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [withoutLinks](QGraphicsItem* item) {
                                   return dynamic_cast<ZMDiagramValueItem*>(item) ||
                                          (withoutLinks && dynamic_cast<ZMDiagramLinkItem*>(item));
                               }),
                items.end());
    return items;
}

QList<ZMDiagramLinkItem*> ZMDiagramGraphicsScene::SelectedLinks() const
{
    QList<ZMDiagramLinkItem*> links;
    // Segments of one link share a first line, so a link with three selected segments still gives
    // one entry.
    for (QGraphicsItem* item : selectedItems())
        if (auto* segment = dynamic_cast<ZMDiagramLinkItem*>(item))
            if (ZMDiagramLinkItem* first = segment->getFirstLine(); !links.contains(first))
                links.append(first);
    return links;
}
