#pragma once

// The scene of one FBD diagram widget: the diagram's graphics items and its cell grid, with the
// queries for the selected items and the selected links.
//
// Ownership: a child of the widget; it owns its grid and its items. Thread: GUI thread.

#include "zm_ide/fbd/grid/qzm_diagramgrid.h"

#include <QGraphicsScene>

class IZMDiagramHost;
class ZMDiagramLinkItem;

class ZMDiagramGraphicsScene : public QGraphicsScene
{
public:
    ZMDiagramGraphicsScene(IZMDiagramHost* diagram, const QString& DiagramGUID, QObject* parent);

    ZMDiagramGrid* grid() { return &m_Grid; }
    IZMDiagramHost* diagram() const { return m_pDiagram; }
    // The selected items in the scene's order, without value labels (and, withoutLinks, without
    // link segments).
    QList<QGraphicsItem*> SelectedItems(bool withoutLinks) const;
    // One entry per link with a selected piece: its first piece, in selection order.
    QList<ZMDiagramLinkItem*> SelectedLinks() const;

private:
    QString m_DiagramGUID;
    ZMDiagramGrid m_Grid;
    IZMDiagramHost* m_pDiagram;
};
