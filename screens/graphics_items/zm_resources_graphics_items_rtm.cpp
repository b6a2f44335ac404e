#include "screens/graphics_items/zm_resources_graphics_items_rtm.h"

#include "core/base/zm_busy_cursor.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_resources_graphics_items_ids_p.h"
#include "screens/graphics_items/zm_resources_painting.h"
#include "screens/graphics_items/zm_video_playback.h"

#include "screens/base/zm_screen_item_services.h"

#include <QTimer>

namespace {

ZMItemPaintFrame frameOf(ZMScreenBaseGraphicsRectItem* item)
{
    return {item->boundingRect(), item->getFlipVertically(), item->getFlipHorizontally()};
}

// The stop's signal crosses to the item's own thread, once however often the item is made.
template <class Item> void connectStop(Item* item)
{
    QObject::disconnect(item, &Item::onStop, item, &Item::OnStop);
    QObject::connect(item, &Item::onStop, item, &Item::OnStop, Qt::QueuedConnection);
}

// The snapshot is taken on the next pass of the event loop, when the screen has given the item
// its element; an item released or destroyed before then takes none.
template <class Item> void takeSnapshotSoon(Item* item)
{
    QTimer::singleShot(0, item, [item] { item->TakeSnapshot(); });
}

// The copy goes back when an item is destroyed (under the settings' write lock, which the binding
// respects); while the project runs the links write the settings again in the next cycles, so
// the copy also stays with the element for the run's stop.
template <class Item> void putBackOnDestruction(Item* item)
{
    if (ZMScreenItemServices::ProjectRunning())
        item->LeaveSnapshot();
    item->PutBackSnapshot();
}

} // namespace

ZMDetector1GraphicsItem::ZMDetector1GraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMScreenClickableGraphicsRectItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                                        QString()),
      m_svgData(zm_resources_paint::ReadSymbol(a.info.picture))
{
}

void ZMDetector1GraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF bounds = boundingRect();
    paintSettings([&](const ZMDetectorSettings& s) {
        return zm_resources_paint::PaintDetector(painter, s, m_svgData, bounds);
    });
}

ZMImageFromFileGraphicsItem::ZMImageFromFileGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMScreenClickableGraphicsRectItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                                        QString())
{
}

void ZMImageFromFileGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                        QWidget*)
{
    const ZMItemPaintFrame frame = frameOf(this);
    paintSettings([&](const ZMResourcesFromFile_Image& s) {
        return zm_resources_paint::PaintImageFromFile(painter, s, m_Source, frame);
    });
}

ZMImageGraphicsItem::ZMImageGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMResourcesSnapshotItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                              QString()),
      m_pPixelTest(std::make_unique<ZMPicturePixelTest>())
{
    connectStop(this);
    takeSnapshotSoon(this);
}

ZMImageGraphicsItem::~ZMImageGraphicsItem()
{
    putBackOnDestruction(this);
}

void ZMImageGraphicsItem::OnStop()
{
    PutBackSnapshot();
    update();
}

bool ZMImageGraphicsItem::overOpaquePixel(const QPointF& point)
{
    Element* element = settingsElement();
    if (!element)
        return false;
    QImage picture;
    {
        const auto lock = element->SettingsReadLock();
        picture = element->GetSettings().GetImage();
    }
    return m_pPixelTest->Opaque(picture, frameOf(this), point);
}

template <class Event> bool ZMImageGraphicsItem::passedOn(Event* event)
{
    if (overOpaquePixel(event->pos()))
        return false;
    event->ignore();
    return true;
}

void ZMImageGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!passedOn(event))
        ZMScreenClickableGraphicsRectItem::mousePressEvent(event);
}

void ZMImageGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!passedOn(event))
        ZMScreenClickableGraphicsRectItem::mouseReleaseEvent(event);
}

void ZMImageGraphicsItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (!passedOn(event))
        ZMScreenClickableGraphicsRectItem::mouseDoubleClickEvent(event);
}

void ZMImageGraphicsItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    if (!passedOn(event))
        ZMScreenClickableGraphicsRectItem::hoverEnterEvent(event);
}

void ZMImageGraphicsItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    if (!passedOn(event))
        ZMScreenClickableGraphicsRectItem::hoverMoveEvent(event);
}

// The other way round: a pointer that leaves the picture is not over an opaque pixel.
void ZMImageGraphicsItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    if (overOpaquePixel(event->pos())) {
        event->ignore();
        return;
    }
    ZMScreenClickableGraphicsRectItem::hoverLeaveEvent(event);
}

void ZMImageGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame frame = frameOf(this);
    paintSettings([&](const ZMResourcesImageSettings& s) {
        return zm_resources_paint::PaintImage(painter, s, frame);
    });
}

ZMSVGGraphicsItem::ZMSVGGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMResourcesSnapshotItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                              QString())
{
    connectStop(this);
    takeSnapshotSoon(this);
}

ZMSVGGraphicsItem::~ZMSVGGraphicsItem()
{
    putBackOnDestruction(this);
}

void ZMSVGGraphicsItem::OnStop()
{
    PutBackSnapshot();
    update();
}

void ZMSVGGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame frame = frameOf(this);
    paintSettings([&](const ZMResourcesSVGSettings& s) {
        return zm_resources_paint::PaintSvg(painter, s, frame);
    });
}

ZMVideoGraphicsItem::ZMVideoGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMResourcesSnapshotItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                              QString()),
      m_pPlayback(std::make_unique<ZMVideoPlayback>())
{
    connectStop(this);
    takeSnapshotSoon(this);
}

ZMVideoGraphicsItem::~ZMVideoGraphicsItem()
{
    putBackOnDestruction(this);
}

// The child halts first: the restored play flag then decides at the next paint whether the clip
// plays again, from its start.
void ZMVideoGraphicsItem::OnStop()
{
    m_pPlayback->Halt();
    PutBackSnapshot();
    update();
}

void ZMVideoGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame frame = frameOf(this);
    paintSettings([&](const ZMResourcesVideoSettings& s) {
        return m_pPlayback->Paint(painter, s, frame, [this] { scheduleChild(); });
    });
}

void ZMVideoGraphicsItem::scheduleChild()
{
    if (m_bChildScheduled || !settingsElement())
        return;
    m_bChildScheduled = true;
    QTimer::singleShot(100, this, [this] {
        if (auto* element = settingsElement()) {
            // Writing the clip's file and preparing the player can take a moment.
            const ZMBusyCursor busy;
            const auto lock = element->SettingsReadLock();
            m_pPlayback->Create(element->GetSettings(), this, frameOf(this));
        }
        update();
    });
}

ZMResourcesTextGraphicsItem::ZMResourcesTextGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMResourcesSnapshotItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                              QString())
{
    connectStop(this);
}

// Worker thread, at every start (and for an item shown after the start, when the element first
// serves it): the run's links have not written yet.
void ZMResourcesTextGraphicsItem::OnThreadInit(ZMMainThread* thread, int count, int index)
{
    TakeSnapshot();
    ZMResourcesSnapshotItem::OnThreadInit(thread, count, index);
}

void ZMResourcesTextGraphicsItem::OnStop()
{
    PutBackSnapshot();
    update();
}

void ZMResourcesTextGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                        QWidget*)
{
    const QRectF bounds = boundingRect();
    paintSettings([&](const ZMResourcesTextSettings& s) {
        return zm_resources_paint::PaintText(painter, s, bounds);
    });
}

namespace {

ZM_FIRE_ALARM_SYMBOL_KINDS(ZM_REGISTER_KIND_ITEM_FROM_ARGS)
ZM_IMAGE_FROM_FILE_KIND(ZM_REGISTER_KIND_ITEM_FROM_ARGS)
ZM_RESOURCES_GRAPHICS_ITEMS(ZM_REGISTER_RESOURCES_GRAPHICS_ITEM)

} // namespace
