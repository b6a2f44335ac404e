#include "screens/graphics_items/zm_resources_graphics_items_rtm.h"

#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_resources_graphics_items_ids_p.h"
#include "screens/graphics_items/zm_resources_painting.h"
#include "screens/graphics_items/zm_video_playback.h"

#include <QTimer>

namespace {

ZMItemPaintFrame frameOf(ZMScreenBaseGraphicsRectItem* item)
{
    return {item->boundingRect(), item->getFlipVertically(), item->getFlipHorizontally()};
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
    : ZMScreenClickableGraphicsRectItem(nullptr, a.typeId, 200, 150, nullptr, QString())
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
    : ZMScreenClickableGraphicsRectItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                                        QString())
{
}

void ZMImageGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame frame = frameOf(this);
    paintSettings([&](const ZMResourcesImageSettings& s) {
        return zm_resources_paint::PaintImage(painter, s, frame);
    });
}

ZMSVGGraphicsItem::ZMSVGGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMScreenClickableGraphicsRectItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                                        QString())
{
}

void ZMSVGGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame frame = frameOf(this);
    paintSettings([&](const ZMResourcesSVGSettings& s) {
        return zm_resources_paint::PaintSvg(painter, s, frame);
    });
}

ZMVideoGraphicsItem::ZMVideoGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMScreenClickableGraphicsRectItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                                        QString()),
      m_pPlayback(std::make_unique<ZMVideoPlayback>())
{
}

ZMVideoGraphicsItem::~ZMVideoGraphicsItem() = default;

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
            const auto lock = element->SettingsReadLock();
            m_pPlayback->Create(element->GetSettings(), this, frameOf(this));
        }
        update();
    });
}

ZMResourcesTextGraphicsItem::ZMResourcesTextGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMScreenClickableGraphicsRectItem(nullptr, a.typeId, 200, 100, nullptr, QString())
{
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

ZM_RESOURCES_GRAPHICS_ITEMS(ZM_REGISTER_RESOURCES_GRAPHICS_ITEM)

} // namespace
