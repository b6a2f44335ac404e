#include "screens/base/zm_screen_base_graphics_widget_item.h"

#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_base_graphics_item_undo.h"
#include "screens/base/zm_screen_item_editing.h"

#include <QPainter>

#include <cmath>

ZMScreenBaseGraphicsWidgetItem::ZMScreenBaseGraphicsWidgetItem(ZMCoreBaseElement* parent,
                                                               int typeId, int width, int height,
                                                               QGraphicsItem* parentItem)
    : ZMScreenSizedGraphicsItem(parent, typeId, width, height, parentItem)
{
    setFlags(zm_screen_items::SelectableFlag(false) | ItemIsFocusable | ItemSendsGeometryChanges);
}

void ZMScreenBaseGraphicsWidgetItem::LoadWidget(QWidget* widget, int, int)
{
    setWidget(widget);
}

void ZMScreenBaseGraphicsWidgetItem::paint(QPainter* painter,
                                           const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    painter->fillRect(boundingRect(), Qt::transparent);
    QGraphicsProxyWidget::paint(painter, option, widget);
}

void ZMScreenBaseGraphicsWidgetItem::updateGeometry()
{
    QGraphicsProxyWidget::updateGeometry();
    resizeEmbeddedWidget();
}

void ZMScreenBaseGraphicsWidgetItem::resizeEmbeddedWidget()
{
    if (!widget())
        return;
    // Halves round up: 120.5 gives 121. The proxy resizes the widget for us; resizing the widget
    // itself would make the proxy follow the widget's whole-pixel position and lose the item's
    // fractional one.
    const QRectF b = boundingRect();
    const QSizeF size(std::floor(b.width() + 0.5), std::floor(b.height() + 0.5));
    if (this->size() != size)
        resize(size);
}

void ZMScreenBaseGraphicsWidgetItem::setHolder(ZMScreenBaseGraphicsItemElement* holder)
{
    m_holder = holder;
    if (!holder)
        return;
    setFlags(zm_screen_items::SelectableFlag(holder->GetBlocked()) | ItemIsFocusable |
             ItemSendsGeometryChanges);
}

void ZMScreenBaseGraphicsWidgetItem::Update()
{
    update();
    UpdateWidget();
    setPositionGrabbers();
}

QFlags<GetPropertiesFlag> ZMScreenBaseGraphicsWidgetItem::propertiesFlags() const
{
    return QFlags<GetPropertiesFlag>(1);
}

// A widget cannot be mirrored, so no flips are written.
void ZMScreenBaseGraphicsWidgetItem::setModified(bool force, bool)
{
    if (!m_bMultiModified) {
        g_OldUndoSettingsList.clear();
        g_NewUndoSettingsList.clear();
    }
    if (!m_holder || !m_pZMCore)
        return;
    if (!force && holderMatchesItem())
        return;
    const ZMUndoPositionSettings before = ZMUndoPositionOf(m_holder);
    writeGeometryToHolder();
    ZMCollectUndoPosition(before);
    if (!m_bMultiModified)
        ZMSaveUndoPositionStep(getParentScreenInterface(), m_bDisableSaveUndo);
    update();
    ZMCoreChangeContainer::SetModified(m_pZMCore);
    setPositionGrabbers();
}
