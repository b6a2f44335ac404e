/*
 * Draws a header's text as a glyph path in a bordered band sized to that text, reading and
 * measuring the text anew for geometry and painting alike, with boundingRect() as the base from
 * which shape() and paint() derive their rectangles.
 */
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace zm_fbd_look;

ZMDiagramHeaderItem::ZMDiagramHeaderItem(IZMDiagramGraphicsView* view, IDiagramGrid* grid,
                                         CZMHeader* header, const GraphicsItemDrawState& state)
    : ZMDiagramAnnotationItem(view, grid, header, state)
{
}

QString ZMDiagramHeaderItem::text() const
{
    return m_pElement ? m_pElement->GetHeaderText() : QString();
}

QRectF ZMDiagramHeaderItem::boundingRect() const
{
    // Two units more than the text each way: for text 50 wide and 14 high this gives 52 by 16, the
    // shape 51 by 15 and the painted box 50 by 14, set in by 0.5 so that its border of width 1
    // stays inside.
    const QFontMetricsF metrics(FontOf(Font::Header));
    return {0, 0, metrics.horizontalAdvance(text()) + 2, metrics.height() + 2};
}

QPainterPath ZMDiagramHeaderItem::shape() const
{
    const QRectF r = boundingRect();
    QPainterPath path;
    path.addRect(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1);
    return path;
}

void ZMDiagramHeaderItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    setOpacity(1.0);
    const QFont font = FontOf(Font::Header);
    const QFontMetricsF metrics(font);
    const QRectF r = boundingRect();
    const QRectF box(r.x() + 0.5, r.y() + 0.5, r.width() - 2, r.height() - 2);
    const bool selected = isSelected();
    QColor border = ColourOf(selected ? Colour::HighlightedHeaderBorder : Colour::HeaderBorder);
    QColor background = ColourOf(selected ? Colour::HighlightedHeader : Colour::Header);
    QColor textColour = ColourOf(selected ? Colour::HighlightedHeaderText : Colour::HeaderText);
    // Away from the diagram only the text shows, in its plain colour even when selected.
    if (!OnDiagram()) {
        border = Qt::transparent;
        background = Qt::transparent;
        textColour = ColourOf(Colour::HeaderText);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(border, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(background);
    painter->drawRect(box);
    QPainterPath path;
    path.addText(0, 0, font, text());
    // addText() put the baseline at y 0, so the path is moved down into the band; the 0.01 pen
    // keeps the outline from thickening the glyphs.
    path.translate(1, metrics.height() - 2);
    painter->setPen(QPen(textColour, 0.01));
    painter->setBrush(textColour);
    painter->drawPath(path);
    painter->restore();
}
