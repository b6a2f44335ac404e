#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"

#include "zm_ide/fbd/diagram_items/qzm_diagramvalueitem.h"

ZMDiagramGraphicsScene::ZMDiagramGraphicsScene(IZMDiagramHost* diagram, const QString& DiagramGUID,
                                               QObject* parent)
    : QGraphicsScene(parent), m_DiagramGUID(DiagramGUID), m_Grid(nullptr), m_pDiagram(diagram)
{
}

QList<QGraphicsItem*> ZMDiagramGraphicsScene::SelectedItems(bool) const
{
    QList<QGraphicsItem*> items = selectedItems();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](QGraphicsItem* item) {
                                   return dynamic_cast<ZMDiagramValueItem*>(item) != nullptr;
                               }),
                items.end());
    return items;
}
