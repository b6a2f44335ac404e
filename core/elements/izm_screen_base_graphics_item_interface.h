#pragma once

// A screen graphics item: the object that draws one screen element on the screen editor's canvas
// and edits its geometry there. Every item kind implements it through one of the item bases in
// the screen layer; it lives in the project model because the holder element talks to its item
// only through it.
//
// Ownership: the item belongs to the canvas (its scene) and is disposed of with Release(); the
// holder element keeps a plain pointer while the canvas shows the item and never deletes it. The
// item keeps plain pointers to its holder, scene, view, screen editor and project, all of which
// outlive it.
// Thread: GUI thread only, except the runtime's SafeUpdate, GetRotationSettings,
// UpdateRotation, SetValueTrust and TakeLookAfterRead, which the worker thread calls during the
// screens' read stage (and GetCoreBaseElement with the stage handlers of the item's own node in
// every stage) while it holds the holder's item lock shared; they never wait for the GUI thread.
// Errors: none reported; calls that need a missing holder, scene or editor are programming
// errors caught by ZM_ASSERT, or do nothing where stated.

#include "core/base/zm_core_flavour.h"
#include <QSizeF>

#if defined(ZM_RTM)
#include "core/base/zm_value_trust.h"
#include "core/elements/zm_rotation_settings.h"

#include <any>
#endif

class QGraphicsItem;
class QMenu;
class QPointF;
class QRectF;
class ZMCore;
class ZMCoreBaseElement;
class ZMEventsContainer;
class ZMScreenBaseGraphicsItemElement;
class ZMScreenEditorGraphicsView;
class IZMScreenEditorGraphicsScene;
class IZMScreenEditorScreenWidgetInterface;
struct AttributeMenuData;

// Resize direction of a drag: bits 1 top, 2 bottom, 4 left, 8 right; 0 moves the whole item.
namespace ZMResizeDirection {
inline constexpr int Move = 0;
inline constexpr int Top = 1;
inline constexpr int Bottom = 2;
inline constexpr int Left = 4;
inline constexpr int Right = 8;
inline constexpr int TopLeft = Top | Left;
inline constexpr int TopRight = Top | Right;
inline constexpr int BottomLeft = Bottom | Left;
inline constexpr int BottomRight = Bottom | Right;
} // namespace ZMResizeDirection

class IZMScreenBaseGraphicsItemInterface
{
public:
    virtual ~IZMScreenBaseGraphicsItemInterface() = default;

    // The object as a Qt graphics item, and its own project-model node (not the holder).
    virtual QGraphicsItem* GetGraphicsItem() = 0;
    virtual ZMCoreBaseElement* GetCoreBaseElement() = 0;

    // The editing context; the view is only kept.
    virtual void setParentScene(IZMScreenEditorGraphicsScene* scene) = 0;
    virtual void setParentView(ZMScreenEditorGraphicsView* view) = 0;
    virtual void setParentScreenInterface(IZMScreenEditorScreenWidgetInterface* screen) = 0;
    virtual IZMScreenEditorScreenWidgetInterface* getParentScreenInterface() = 0;
    // The project-tree element that stores the geometry; a blocked holder makes the item
    // unselectable.
    virtual void setHolder(ZMScreenBaseGraphicsItemElement* holder) = 0;
    virtual ZMScreenBaseGraphicsItemElement* getHolder() = 0;
    virtual void setZMCore(ZMCore* core) = 0;
    // The size a new element of this kind gets.
    virtual QSizeF getDefaultSize() = 0;

    // Geometry as the holder stores it: the unrotated rectangle in scene coordinates and the
    // rotation in degrees about its top-left corner.
    virtual double getLeft() = 0;
    virtual double getTop() = 0;
    virtual double getWidth() = 0;
    virtual double getHeight() = 0;
    virtual double getAngle() = 0;
    virtual void setLeft(double value) = 0;
    virtual void setTop(double value) = 0;
    virtual void setWidth(double value) = 0;
    virtual void setHeight(double value) = 0;
    virtual void setAngle(double angle) = 0;
    // Rotation about a scene point.
    virtual void setAngle(QPointF center, double angle) = 0;
    virtual void setFlipHorizontally(bool on) = 0;
    virtual bool getFlipHorizontally() = 0;
    virtual void setFlipVertically(bool on) = 0;
    virtual bool getFlipVertically() = 0;
    // Places and sizes the item and drops its rotation; call setAngle next to restore it.
    virtual void setRect(double x, double y, double width, double height) = 0;
    virtual void setRect(const QRectF& rect) = 0;
    virtual QRectF getRect() = 0;
    // The raw rectangle in item coordinates; the rotation stays.
    virtual void setOriginRect(double x, double y, double width, double height) = 0;
    virtual void setOriginRect(const QRectF& rect) = 0;
    virtual QRectF getOriginRect() = 0;

    virtual void hideGrabbers() = 0;
    virtual void showGrabbers() = 0;
    // Repaint request from the holder.
    virtual void Update() = 0;
#if defined(ZM_RTM)
    // Asks, from any thread and without waiting, for a repaint on the GUI thread; requests made
    // while one is pending are covered by it. The value is for items that need one (the binding
    // passes an empty value).
    virtual void SafeUpdate(std::any value) = 0;
    // The rotation record the item last applied; value-initialised while it applied none (and
    // always, for items that do not turn).
    virtual void GetRotationSettings(ZMRotationSettings& settings) = 0;
    // Applies a new rotation record; the turning itself happens on the GUI thread.
    virtual void UpdateRotation(ZMRotationSettings settings) = 0;
    // What the binding found of the values the item draws, once per cycle, from the worker
    // thread and without waiting; the item shows the unreliable look while trust says so. Items
    // without drawn values ignore it.
    virtual void SetValueTrust(const ZMValueTrust& trust)
    {
        static_cast<void>(trust);
    }
    // Once per cycle from the worker thread, after the binding's read: whether the item asked
    // to be painted after that read whether or not a value changed (taking it clears the ask).
    virtual bool TakeLookAfterRead()
    {
        return false;
    }
#endif
    // Forgets the holder and deletes the item through the event loop.
    virtual void Release() = 0;
    // Frees what the item owns before it is released.
    virtual void ReleaseAll() = 0;

    // Geometry write-back into the holder and its undo step. A bracket collects the changes of
    // several items into one step; disableSaveUndo(true) writes without recording.
    virtual void beginMultiModified() = 0;
    virtual void disableSaveUndo(bool disable) = 0;
    virtual void endMultiModified() = 0;
    // Writes the geometry into the holder; force writes it even when unchanged.
    virtual void setModified(bool force, bool fromFrame) = 0;
    virtual void showProperties() = 0;

    virtual int GetLayerIndex() = 0;
    virtual void ResetLayerIndex() = 0;
    virtual ZMEventsContainer* GetEventsContainer() = 0;
    // Fills the context menu with the element's link entries; true when it added any.
    virtual bool getLinksMenu(QMenu* menu) = 0;
    // Carries out one link entry of that menu; true when a link changed.
    virtual bool updateLinks(AttributeMenuData& data) = 0;

    // Edge and corner drags, in item coordinates: enable answers whether the part may follow the
    // point; resize moves it there and sets last to the point.
    virtual bool enableResizeLeft(const QPointF& point, QPointF& last) = 0;
    virtual void resizeLeft(const QPointF& point, QPointF& last) = 0;
    virtual bool enableResizeTop(const QPointF& point, QPointF& last) = 0;
    virtual void resizeTop(const QPointF& point, QPointF& last) = 0;
    virtual bool enableResizeRight(const QPointF& point, QPointF& last) = 0;
    virtual void resizeRight(const QPointF& point, QPointF& last) = 0;
    virtual bool enableResizeBottom(const QPointF& point, QPointF& last) = 0;
    virtual void resizeBottom(const QPointF& point, QPointF& last) = 0;
    virtual bool enableResizeTopLeft(const QPointF& point, QPointF& last) = 0;
    virtual void resizeTopLeft(const QPointF& point, QPointF& last) = 0;
    virtual bool enableResizeTopRight(const QPointF& point, QPointF& last) = 0;
    virtual void resizeTopRight(const QPointF& point, QPointF& last) = 0;
    virtual bool enableResizeBottomRight(const QPointF& point, QPointF& last) = 0;
    virtual void resizeBottomRight(const QPointF& point, QPointF& last) = 0;
    virtual bool enableResizeBottomLeft(const QPointF& point, QPointF& last) = 0;
    virtual void resizeBottomLeft(const QPointF& point, QPointF& last) = 0;
};
