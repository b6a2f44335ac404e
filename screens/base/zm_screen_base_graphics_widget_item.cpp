#include "screens/base/zm_screen_base_graphics_widget_item.h"

#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_base_graphics_item_undo.h"
#include "screens/base/zm_screen_item_editing.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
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
    if (painter->combinedTransform().type() < QTransform::TxRotate) {
        QGraphicsProxyWidget::paint(painter, option, widget);
        return;
    }
    paintTurned(painter, option ? option->exposedRect : boundingRect());
}

// A turned painter draws every text and line of the embedded widget turned, which took seconds a
// paint for a log of 1000 x 1000; the part on the device is drawn straight into a picture as
// fine as the device's pixels, and the picture turned.
void ZMScreenBaseGraphicsWidgetItem::paintTurned(QPainter* painter, const QRectF& exposed)
{
    QWidget* embedded = this->widget();
    const QPaintDevice* device = painter->device();
    if (embedded == nullptr || !embedded->isVisible() || device == nullptr)
        return;
    // The combined transform, not the device one: a view painted into its window's backing store
    // has its place in the window in the device transform, not in its own width and height.
    const QTransform toDevice = painter->combinedTransform();
    bool invertible = false;
    const QTransform back = toDevice.inverted(&invertible);
    if (!invertible)
        return;
    QRectF onDevice(0, 0, device->width(), device->height());
    if (painter->hasClipping())
        onDevice &= toDevice.mapRect(painter->clipBoundingRect());
    const QRect part =
        (back.mapRect(onDevice) & exposed & rect()).toAlignedRect() & rect().toAlignedRect();
    if (part.isEmpty())
        return;
    // As many pixels as the part covers on the device, at most a few times the device's own.
    const double mostPixels = 4.0 * std::max(1.0, onDevice.width() * onDevice.height());
    double scale = std::sqrt(std::abs(toDevice.determinant()));
    scale = std::min(scale, std::sqrt(mostPixels / (double(part.width()) * part.height())));
    const QSize pixels(std::max(1, int(std::ceil(part.width() * scale))),
                       std::max(1, int(std::ceil(part.height() * scale))));
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter straight(&picture);
        straight.scale(double(pixels.width()) / part.width(),
                       double(pixels.height()) / part.height());
        embedded->render(&straight, QPoint(), QRegion(part));
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(part), picture);
    painter->restore();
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
