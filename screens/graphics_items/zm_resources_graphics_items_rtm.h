#pragma once

// The runtime's items of the fire-alarm symbols (2500 to 2516, one class for all seventeen) and of
// the resource elements: image from file (2900), bitmap image (3000), vector image (3001), video
// clip (3002) and text (3003). Each is the clickable item over its settings class and paints
// through zm_resources_painting.h (the editor's items call the same routines), one paint under the
// element's settings read lock; an item without its element draws the class's defaults.
//
// The bitmap, vector, video and text items keep a copy of their element's settings and put it back
// when the project stops (stage 11 only signals; the copy goes back on the GUI thread, under the
// element's settings write lock, and the item repaints), so that what links wrote during the run
// does not outlast it. The bitmap, vector and video items take their copy on the first pass of the
// event loop after they were made (an item released from its element before that takes none) and
// put it back once more when they are destroyed; one destroyed while the project runs leaves its
// copy with the element too, since the links write the settings again in the next cycles: the
// run's stop puts it back, and an item made for the element meanwhile takes it as its own. The
// text item takes its copy at every start (stage 0, worker thread, under the read lock) and keeps
// it when it goes.
// An item that has taken no copy puts nothing back. The video item halts its child (a GIF stops,
// a clip pauses and goes back to its start) before it puts the copy back.
// The bitmap item lets pointer input over a fully transparent pixel of its picture pass to the
// items beneath (ZMPicturePixelTest); a hover leave over an opaque pixel is ignored.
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

#include <any>
#include <memory>
#include <optional>

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;
class ZMPicturePixelTest;
class ZMVideoPlayback;
struct ZMScreenGraphicsItemArgs;

// An element's settings as an item found them; nothing until Take found the element.
template <class S> class ZMResourcesSettingsSnapshot
{
public:
    using Element = ZMScreenSettingsGraphicsItemElement<S>;

    // Copies the element's settings under its read lock, or takes the copy an item destroyed
    // during the run left (the settings hold what the links wrote since); nothing without an
    // element.
    void Take(Element* element)
    {
        if (!element)
            return;
        const std::any left = element->TakeLeftCopy();
        if (const S* copy = std::any_cast<S>(&left)) {
            m_Settings = *copy;
            return;
        }
        const auto lock = element->SettingsReadLock();
        m_Settings = element->GetSettings();
    }
    // Leaves the copy with the element for the run's stop to put back.
    void Leave(Element* element) const
    {
        if (!element || !m_Settings)
            return;
        element->LeaveCopy(*m_Settings, [element](const std::any& copy) {
            if (const S* settings = std::any_cast<S>(&copy)) {
                const auto lock = element->SettingsWriteLock();
                element->GetSettings() = *settings;
            }
        });
    }
    // Copies the kept settings back under the element's write lock; false (nothing written)
    // without an element or a copy.
    bool PutBack(Element* element) const
    {
        if (!element || !m_Settings)
            return false;
        const auto lock = element->SettingsWriteLock();
        element->GetSettings() = *m_Settings;
        return true;
    }
    bool Taken() const { return m_Settings.has_value(); }
    const S& Kept() const { return *m_Settings; }

private:
    std::optional<S> m_Settings;
};

// The clickable item of a resource element that keeps its element's settings as it found them
// and puts them back after a stop. Each concrete class is a Qt object class with the signal
// onStop() (which emitStop raises) and the slot OnStop().
template <class S> class ZMResourcesSnapshotItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    using ZMScreenClickableGraphicsRectItem<S>::ZMScreenClickableGraphicsRectItem;
    // The element's settings into the snapshot, and back (false when nothing went back).
    void TakeSnapshot() { m_Snapshot.Take(this->settingsElement()); }
    bool PutBackSnapshot() { return m_Snapshot.PutBack(this->settingsElement()); }
    void LeaveSnapshot() { m_Snapshot.Leave(this->settingsElement()); }
    const ZMResourcesSettingsSnapshot<S>& Snapshot() const { return m_Snapshot; }

protected:
    // Worker thread, stage 11: only the signal, which reaches OnStop on the GUI thread.
    void OnThreadStop(ZMMainThread* thread, int count, int index) override
    {
        emitStop();
        ZMScreenClickableGraphicsRectItem<S>::OnThreadStop(thread, count, index);
    }
    virtual void emitStop() = 0;

private:
    ZMResourcesSettingsSnapshot<S> m_Snapshot;
};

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

class ZMImageGraphicsItem : public ZMResourcesSnapshotItem<ZMResourcesImageSettings>
{
    Q_OBJECT

public:
    explicit ZMImageGraphicsItem(const ZMScreenGraphicsItemArgs& args);
    ~ZMImageGraphicsItem() override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

signals:
    void onStop();

public slots:
    void OnStop();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void emitStop() override { emit onStop(); }

private:
    bool overOpaquePixel(const QPointF& point);
    template <class Event> bool passedOn(Event* event);

    std::unique_ptr<ZMPicturePixelTest> m_pPixelTest;
};

class ZMSVGGraphicsItem : public ZMResourcesSnapshotItem<ZMResourcesSVGSettings>
{
    Q_OBJECT

public:
    explicit ZMSVGGraphicsItem(const ZMScreenGraphicsItemArgs& args);
    ~ZMSVGGraphicsItem() override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

signals:
    void onStop();

public slots:
    void OnStop();

protected:
    void emitStop() override { emit onStop(); }
};

class ZMVideoGraphicsItem : public ZMResourcesSnapshotItem<ZMResourcesVideoSettings>
{
    Q_OBJECT

public:
    explicit ZMVideoGraphicsItem(const ZMScreenGraphicsItemArgs& args);
    ~ZMVideoGraphicsItem() override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // The child that plays the clip: none until 100 ms after the first paint with the element.
    const ZMVideoPlayback& Playback() const { return *m_pPlayback; }

signals:
    void onStop();

public slots:
    void OnStop();

protected:
    void emitStop() override { emit onStop(); }

private:
    void scheduleChild();

    std::unique_ptr<ZMVideoPlayback> m_pPlayback;
    bool m_bChildScheduled = false;
};

class ZMResourcesTextGraphicsItem : public ZMResourcesSnapshotItem<ZMResourcesTextSettings>
{
    Q_OBJECT

public:
    explicit ZMResourcesTextGraphicsItem(const ZMScreenGraphicsItemArgs& args);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

signals:
    void onStop();

public slots:
    void OnStop();

protected:
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    void emitStop() override { emit onStop(); }
};
