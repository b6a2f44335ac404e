/*
 * Paints the editor's resource items by delegation: each paint looks up the element's settings,
 * passes them on to a zm_resources_paint routine or to the video's playback, and keeps the
 * returned opacity in m_opacity. Without settings, the detector and the image from file paint from
 * default ones; the others draw the content they were constructed with and leave m_opacity as it
 * was. The video also makes a child, later than the paint that asks for it. The registrations at
 * the end tie the classes to their type ids.
 */
#include "screens/graphics_items/zm_resources_graphics_items.h"

#include "core/base/zm_busy_cursor.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_resources_graphics_items_ids_p.h"
#include "screens/graphics_items/zm_resources_painting.h"
#include "screens/graphics_items/zm_video_playback.h"

#include <QTimer>

namespace {

// One constant instance per settings type, made at first use and shared by the items without
// settings, so a paint need not build one.
template <class S> const S& defaultSettings()
{
    static const S defaults;
    return defaults;
}

ZMItemPaintFrame frameOf(ZMScreenBaseGraphicsRectItem* item)
{
    return {item->boundingRect(), item->getFlipVertically(), item->getFlipHorizontally()};
}

} // namespace

// The symbol is read once, here; each paint reuses the bytes in m_svgData.
ZMDetector1GraphicsItem::ZMDetector1GraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMScreenDropsGraphicsRectItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                                    QString()),
      m_svgData(zm_resources_paint::ReadSymbol(a.info.picture))
{
}

void ZMDetector1GraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMDetectorSettings* held = getSettings();
    m_opacity = zm_resources_paint::PaintDetector(
        painter, held ? *held : defaultSettings<ZMDetectorSettings>(), m_svgData, boundingRect());
}

ZMImageFromFileGraphicsItem::ZMImageFromFileGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMScreenDropsGraphicsRectItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                                    QString())
{
}

void ZMImageFromFileGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                        QWidget*)
{
    const ZMResourcesFromFile_Image* held = getSettings();
    m_opacity = zm_resources_paint::PaintImageFromFile(
        painter, held ? *held : defaultSettings<ZMResourcesFromFile_Image>(), m_Source,
        frameOf(this));
}

// The cast throws std::bad_any_cast unless the content holds exactly a QImage, so the type id
// registered for this class must come with that content. The SVG, video and text items rely on a
// QByteArray, a QPixmap and a QString in the same way.
ZMImageGraphicsItem::ZMImageGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMScreenDropsGraphicsRectItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                                    QString()),
      m_image(std::any_cast<QImage>(a.content))
{
}

void ZMImageGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (const ZMResourcesImageSettings* held = getSettings())
        m_opacity = zm_resources_paint::PaintImage(painter, *held, frameOf(this));
    else
        zm_resources_paint::PaintPlainImage(painter, m_image, boundingRect());
}

ZMSVGGraphicsItem::ZMSVGGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMScreenDropsGraphicsRectItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                                    QString()),
      m_svgData(std::any_cast<QByteArray>(a.content))
{
}

void ZMSVGGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (const ZMResourcesSVGSettings* held = getSettings())
        m_opacity = zm_resources_paint::PaintSvg(painter, *held, frameOf(this));
    else
        zm_resources_paint::PaintPlainSvg(painter, m_svgData, boundingRect());
}

ZMVideoGraphicsItem::ZMVideoGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMScreenDropsGraphicsRectItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                                    QString()),
      m_Frame(std::any_cast<QPixmap>(a.content)), m_pPlayback(std::make_unique<ZMVideoPlayback>())
{
}

// Defined where ZMVideoPlayback is a complete type, which deleting the playback needs.
ZMVideoGraphicsItem::~ZMVideoGraphicsItem() = default;

void ZMVideoGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (const ZMResourcesVideoSettings* held = getSettings())
        m_opacity = m_pPlayback->Paint(painter, *held, frameOf(this), [this] { scheduleChild(); });
    else
        zm_resources_paint::PaintPlainFrame(painter, m_Frame, boundingRect());
}

// Handed to the playback's Paint as a callback. The flag is set before the timer starts and is not
// cleared here, so further requests, during the wait or after it, start no second child.
void ZMVideoGraphicsItem::scheduleChild()
{
    if (m_bChildScheduled)
        return;
    m_bChildScheduled = true;
    // The child is made from the event loop, not inside the running paint. With the item as the
    // timer's context, the lambda is dropped if the item is destroyed within the 100 ms; the
    // settings are looked up again because those of the paint may be gone by then.
    QTimer::singleShot(100, this, [this] {
        if (const ZMResourcesVideoSettings* held = getSettings()) {
            // Writing the clip's file and preparing the player can take a moment.
            const ZMBusyCursor busy;
            m_pPlayback->Create(*held, this, frameOf(this));
        }
        // Asked for even when no child was made, so that the item is painted from its present
        // state.
        update();
    });
}

ZMResourcesTextGraphicsItem::ZMResourcesTextGraphicsItem(const ZMScreenGraphicsItemArgs& a)
    : ZMScreenDropsGraphicsRectItem(nullptr, a.typeId, a.size.width(), a.size.height(), nullptr,
                                    QString()),
      m_text(std::any_cast<QString>(a.content))
{
}

void ZMResourcesTextGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                        QWidget*)
{
    if (const ZMResourcesTextSettings* held = getSettings())
        m_opacity = zm_resources_paint::PaintText(painter, *held, boundingRect());
    else
        zm_resources_paint::PaintPlainText(painter, m_text, boundingRect());
}

namespace {

// Each list entry becomes a constant whose construction registers the class: the VideoClip entry
// gives kRegistrationZMVideoGraphicsItem, holding a lambda that returns new
// ZMVideoGraphicsItem(a). The constant is named after the class, so a class listed twice in
// ZM_RESOURCES_GRAPHICS_ITEMS would not compile.
ZM_FIRE_ALARM_SYMBOL_KINDS(ZM_REGISTER_KIND_ITEM_FROM_ARGS)
ZM_IMAGE_FROM_FILE_KIND(ZM_REGISTER_KIND_ITEM_FROM_ARGS)
ZM_RESOURCES_GRAPHICS_ITEMS(ZM_REGISTER_RESOURCES_GRAPHICS_ITEM)

} // namespace
