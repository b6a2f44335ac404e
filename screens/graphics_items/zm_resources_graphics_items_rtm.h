#pragma once

// The runtime's items of the fire-alarm symbols (2500 to 2516, one class for all seventeen) and of
// the resource elements: image from file (2900), bitmap image (3000), vector image (3001), video
// clip (3002) and text (3003). Each is the clickable item over its settings class and paints
// through zm_resources_painting.h (the editor's items call the same routines), one paint under the
// element's settings read lock; an item without its element draws the class's defaults.
//
// Ownership, thread, errors: as the item bases (zm_screen_clickable_graphics_rect_item.h); the
// video item owns its playback child.

#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_resources_from_file_image.h"
#include "screens/graphics_items_settings/zm_detector_settings.h"
#include "screens/graphics_items_settings/zm_resources_from_file_settings.h"
#include "screens/graphics_items_settings/zm_resources_settings.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <memory>

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;
class ZMVideoPlayback;
struct ZMScreenGraphicsItemArgs;

class ZMDetector1GraphicsItem : public ZMScreenClickableGraphicsRectItem<ZMDetectorSettings>
{
public:
    // The symbol's picture and default size come from its type row.
    explicit ZMDetector1GraphicsItem(const ZMScreenGraphicsItemArgs& args);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // The symbol's SVG text as the last paint recoloured it.
    const QByteArray& SvgData() const { return m_svgData; }

private:
    QByteArray m_svgData;
};

class ZMImageFromFileGraphicsItem
    : public ZMScreenClickableGraphicsRectItem<ZMResourcesFromFile_Image>
{
public:
    explicit ZMImageFromFileGraphicsItem(const ZMScreenGraphicsItemArgs& args);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    ZMImageFileSource m_Source;
};

class ZMImageGraphicsItem : public ZMScreenClickableGraphicsRectItem<ZMResourcesImageSettings>
{
public:
    explicit ZMImageGraphicsItem(const ZMScreenGraphicsItemArgs& args);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
};

class ZMSVGGraphicsItem : public ZMScreenClickableGraphicsRectItem<ZMResourcesSVGSettings>
{
public:
    explicit ZMSVGGraphicsItem(const ZMScreenGraphicsItemArgs& args);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
};

class ZMVideoGraphicsItem : public ZMScreenClickableGraphicsRectItem<ZMResourcesVideoSettings>
{
public:
    explicit ZMVideoGraphicsItem(const ZMScreenGraphicsItemArgs& args);
    ~ZMVideoGraphicsItem() override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // The child that plays the clip: none until 100 ms after the first paint with the element.
    const ZMVideoPlayback& Playback() const { return *m_pPlayback; }

private:
    void scheduleChild();

    std::unique_ptr<ZMVideoPlayback> m_pPlayback;
    bool m_bChildScheduled = false;
};

class ZMResourcesTextGraphicsItem
    : public ZMScreenClickableGraphicsRectItem<ZMResourcesTextSettings>
{
public:
    explicit ZMResourcesTextGraphicsItem(const ZMScreenGraphicsItemArgs& args);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
};
