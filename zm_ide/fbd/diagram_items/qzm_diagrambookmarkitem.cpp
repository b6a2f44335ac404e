/*
 * Draws a bookmark as a ribbon with a notch in its lower edge and its number in the upper part.
 * The pixmap only supplies the size: bounds, outline and text box all derive from it, and the same
 * outline serves for painting and hit testing.
 */
#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"

#include <QPainter>
#include <QPainterPath>

using namespace zm_fbd_look;

ZMDiagramBookmarkItem::ZMDiagramBookmarkItem(const QPixmap& pixmap, IZMDiagramGraphicsView* view,
                                             IDiagramGrid* grid, CZMBookmark* bookmark,
                                             const GraphicsItemDrawState& state)
    : ZMDiagramAnnotationItem(view, grid, bookmark, state), m_Pixmap(pixmap)
{
}

QRectF ZMDiagramBookmarkItem::boundingRect() const
{
    return {0, 0, qreal(m_Pixmap.width()), qreal(m_Pixmap.height())};
}

QPainterPath ZMDiagramBookmarkItem::ribbon() const
{
    const QRectF b = boundingRect();
    // The inset is half the 1.5 pen width, which keeps the straight edges of the stroke inside the
    // bounding rectangle. paint repeats this rectangle to place the text, so change both together.
    const QRectF r(b.x() + 0.75, b.y() + 0.75, b.width() - 1.5, b.height() - 1.5);
    QPainterPath path(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.bottomRight());
    // The notch tip lies 3 below the centre: a 32 by 32 pixmap puts it at (16, 19).
    path.lineTo(r.x() + r.width() / 2, r.y() + r.height() / 2 + 3);
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

QPainterPath ZMDiagramBookmarkItem::shape() const
{
    // Clicks in the notch miss the item.
    return ribbon();
}

void ZMDiagramBookmarkItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    setOpacity(1.0);
    const bool highlighted = OnDiagram() && isSelected();
    const QColor border =
        ColourOf(highlighted ? Colour::HighlightedBookmarkBorder : Colour::BookmarkBorder);
    QColor fill = ColourOf(highlighted ? Colour::HighlightedBookmark : Colour::Bookmark);
    // A copy that follows the mouse shows just its border and number.
    if (!OnDiagram())
        fill = Qt::transparent;
    const QColor text =
        ColourOf(isSelected() ? Colour::HighlightedBookmarkText : Colour::BookmarkText);
    const QRectF b = boundingRect();
    const QRectF r(b.x() + 0.75, b.y() + 0.75, b.width() - 1.5, b.height() - 1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(border, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(fill);
    painter->drawPath(ribbon());
    QFont font(FontFamily(Font::Bookmark));
    const int size = std::max(1, int(FontSize(Font::Bookmark)));
    font.setWeight(75);
    // The size is set in pixels here, whereas FontOf would apply it in points.
    font.setPixelSize(size);
    painter->setFont(font);
    painter->setPen(QPen(text, 1.5));
    Zm::CZMBookmarkSettings record;
    if (m_pElement)
        m_pElement->GetBookmarkSettings(record);
    // For a 32 by 32 pixmap this box ends at y 18, just above the notch tip at 19.
    painter->drawText(QRectF(r.x() + 0.5, r.y() - 1, r.width(), r.height() / 2 + 3),
                      Qt::AlignHCenter | Qt::AlignBaseline, QString::number(record.number));
    painter->restore();
}
