/*
 * Draws a screen item from one SVG picture, which LoadSVG loads and paint stretches over the
 * bounding rectangle, and copies the item's geometry into its holder whenever setModified finds
 * that the two differ.
 */
#include "screens/base/zm_screen_base_graphics_svg_item.h"

#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_item_editing.h"

#include <QSvgRenderer>

ZMScreenBaseGraphicsSvgItem::ZMScreenBaseGraphicsSvgItem(ZMCoreBaseElement* parent, int typeId,
                                                         QGraphicsItem* parentItem)
    : ZMScreenSizedGraphicsItem(parent, typeId, 100, 100, parentItem)
{
    setFlags(zm_screen_items::SelectableFlag(false) | ItemSendsGeometryChanges);
}

void ZMScreenBaseGraphicsSvgItem::LoadSVG(const QString& fileName, int width, int height)
{
    m_dWidth = width;
    m_dHeight = height;
    m_pRenderer = QSharedPointer<QSvgRenderer>::create();
    m_pRenderer->load(fileName);
    // The Qt base keeps this raw pointer without owning it, so m_pRenderer has to stay alive; on a
    // second load the previous renderer is already gone here.
    setSharedRenderer(m_pRenderer.data());
}

void ZMScreenBaseGraphicsSvgItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                        QWidget*)
{
    // Stretched to the item's size; the picture's own aspect ratio is not kept.
    if (renderer() && renderer()->isValid())
        renderer()->render(painter, boundingRect());
}

// At every step, unrounded, without flips and without undo.
void ZMScreenBaseGraphicsSvgItem::setModified(bool, bool)
{
    if (!m_holder || !m_pZMCore)
        return;
    // The force argument is ignored, so even a forced call with unchanged geometry ends here
    // without marking m_pZMCore modified.
    if (holderMatchesItem())
        return;
    writeGeometryToHolder();
    update();
    ZMCoreChangeContainer::SetModified(m_pZMCore);
}
