#pragma once

// What the SVG-drawn and the widget-embedding item bases share: an item that keeps its size in
// fields of its own with the bounding rectangle at the origin, its position at its top-left
// corner and its rotation about that corner, without flips. It shows eight grab dots while it is
// the only selected item, moves under the mouse and resizes through its dots along its own
// (rotated) axes. QtItem is the Qt item it is drawn with (QGraphicsSvgItem, QGraphicsProxyWidget);
// the two bases instantiate it, add their signals and decide how the geometry is written back.
//
// In the editor, mouse and hover events end in the plain graphics-item handling, never in QtItem's
// own, so an embedded widget gets no mouse or hover event on the canvas. The runtime's build has
// no editing by the mouse: the item is never selectable, shows no dots, and mouse and hover events
// take QtItem's own handling, so an embedded widget is worked like any widget
// (zm_screen_item_editing.h).
//
// Ownership: owns its eight dots; owned by its scene and disposed of with Release(). Holder,
// scene, view, screen editor and project are plain pointers.
// Thread: GUI thread only.
// Errors: property calls without a holder, and a selection change without a scene where the
// base requires one, are programming errors (ZM_ASSERT).

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "screens/base/zm_screen_select_dot.h"

#include <QGraphicsItem>
#include <QPointF>

#include <array>

class QGraphicsSceneHoverEvent;
class QGraphicsSceneMouseEvent;

template <class QtItem>
class ZMScreenSizedGraphicsItem : public QtItem,
                                  public IZMScreenBaseGraphicsItemInterface,
                                  public ZMCoreBaseElement
{
public:
    ZMScreenSizedGraphicsItem(ZMCoreBaseElement* parent, int typeId, double width, double height,
                              QGraphicsItem* parentItem);
    ~ZMScreenSizedGraphicsItem() override;

    QRectF boundingRect() const override { return QRectF(0, 0, m_dWidth, m_dHeight); }

    QGraphicsItem* GetGraphicsItem() override { return this; }
    ZMCoreBaseElement* GetCoreBaseElement() override { return this; }
    void setParentScene(IZMScreenEditorGraphicsScene* scene) override { m_pParentScene = scene; }
    void setParentView(ZMScreenEditorGraphicsView* view) override { m_pParentView = view; }
    void setParentScreenInterface(IZMScreenEditorScreenWidgetInterface* screen) override
    {
        m_pParentScreenInterface = screen;
    }
    IZMScreenEditorScreenWidgetInterface* getParentScreenInterface() override
    {
        return m_pParentScreenInterface;
    }
    void setHolder(ZMScreenBaseGraphicsItemElement* holder) override { m_holder = holder; }
    ZMScreenBaseGraphicsItemElement* getHolder() override { return m_holder; }
    void setZMCore(ZMCore* core) override { m_pZMCore = core; }

    double getLeft() override { return this->pos().x(); }
    double getTop() override { return this->pos().y(); }
    double getWidth() override { return m_dWidth; }
    double getHeight() override { return m_dHeight; }
    double getAngle() override { return m_dAngle; }
    void setLeft(double value) override;
    void setTop(double value) override;
    void setWidth(double value) override;
    void setHeight(double value) override;
    void setAngle(double angle) override;
    void setAngle(QPointF, double angle) override { setAngle(angle); }
    void setFlipHorizontally(bool) override {}
    bool getFlipHorizontally() override { return false; }
    void setFlipVertically(bool) override {}
    bool getFlipVertically() override { return false; }
    void setRect(double x, double y, double width, double height) override;
    // Size and position only: no repaint, the dots stay where they are.
    void setRect(const QRectF& rect) override;
    QRectF getRect() override;
    void setOriginRect(double x, double y, double w, double h) override { setRect(x, y, w, h); }
    void setOriginRect(const QRectF& rect) override { setRect(rect); }
    QRectF getOriginRect() override { return getRect(); }

    void hideGrabbers() override;
    void showGrabbers() override;
    void Update() override;
    void Release() override;
    void ReleaseAll() override {}
#if defined(ZM_RTM)
    // These items do not turn and ignore the cycle's repaint requests (an item that embeds a
    // widget may pass them on): the record stays value-initialised, so the binding hands them a
    // record in every cycle, which changes nothing.
    void SafeUpdate(std::any) override {}
    void GetRotationSettings(ZMRotationSettings& settings) override
    {
        settings = ZMRotationSettings();
    }
    void UpdateRotation(ZMRotationSettings) override {}
#endif
    void beginMultiModified() override
    {
        m_bMultiModified = true;
    }
    void disableSaveUndo(bool disable) override
    {
        m_bDisableSaveUndo = disable;
    }
    void endMultiModified() override
    {
        m_bMultiModified = false;
    }
    void showProperties() override;
    int GetLayerIndex() override
    {
        return 0;
    }
    void ResetLayerIndex() override {}
    ZMEventsContainer* GetEventsContainer() override
    {
        return nullptr;
    }
    bool getLinksMenu(QMenu*) override
    {
        return false;
    }
    bool updateLinks(AttributeMenuData&) override
    {
        return false;
    }

    bool enableResizeLeft(const QPointF& m, QPointF& previous) override;
    void resizeLeft(const QPointF& m, QPointF& previous) override;
    bool enableResizeTop(const QPointF& m, QPointF& previous) override;
    void resizeTop(const QPointF& m, QPointF& previous) override;
    bool enableResizeRight(const QPointF& m, QPointF& previous) override;
    void resizeRight(const QPointF& m, QPointF& previous) override;
    bool enableResizeBottom(const QPointF& m, QPointF& previous) override;
    void resizeBottom(const QPointF& m, QPointF& previous) override;
    bool enableResizeTopLeft(const QPointF& m, QPointF& previous) override;
    void resizeTopLeft(const QPointF& m, QPointF& previous) override;
    bool enableResizeTopRight(const QPointF& m, QPointF& previous) override;
    void resizeTopRight(const QPointF& m, QPointF& previous) override;
    bool enableResizeBottomRight(const QPointF& m, QPointF& previous) override;
    void resizeBottomRight(const QPointF& m, QPointF& previous) override;
    bool enableResizeBottomLeft(const QPointF& m, QPointF& previous) override;
    void resizeBottomLeft(const QPointF& m, QPointF& previous) override;

    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;

    bool grabbersShown() const;
    int resizeDirection() const
    {
        return m_iResizeDirection;
    }
    QPointF previousPosition() const
    {
        return m_previousPosition;
    }

protected:
    // What the two bases do differently.
    // The smallest size a resize step may leave.
    virtual QSizeF minimumResizeSize() const = 0;
    // After the size or position changed by a resize step or setRect.
    virtual void sizeChanged() {}
    // Whether each drag step writes the geometry into the holder (otherwise only the release).
    virtual bool writesBackAtEveryStep() const = 0;
    // Whether a selection change without a scene is a programming error.
    virtual bool requiresSceneForSelection() const = 0;
    // The flags the holder's property sheet is shown with.
    virtual QFlags<GetPropertiesFlag> propertiesFlags() const = 0;
    // The signals of the final classes.
    virtual void notifyPreviousPositionChanged() = 0;
    virtual void notifyMove(double dx, double dy) = 0;

    QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant& value) override;
#if !defined(ZM_RTM)
    // The editor's selecting, moving and resizing (zm_screen_sized_graphics_item_ide.cpp).
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    // Shows the grabbers of the item that the left press of event selected alone, when the later
    // turn that shows them has not come yet; whether they are shown.
    bool showGrabbersOfThePress(const QGraphicsSceneMouseEvent& event);
#endif

    void setPositionGrabbers();
    void setPreviousPosition(QPointF p);
    // Whether the holder stores exactly the item's position, size and angle.
    bool holderMatchesItem() const;
    // Writes the item's position, size and angle into the holder as they are: no rounding and
    // no flips.
    void writeGeometryToHolder();
    void OnShowGrabbers();
    void OnHideGrabbers();

    ZMCore* m_pZMCore = nullptr;
    ZMScreenBaseGraphicsItemElement* m_holder = nullptr;
    IZMScreenEditorGraphicsScene* m_pParentScene = nullptr;
    ZMScreenEditorGraphicsView* m_pParentView = nullptr;
    IZMScreenEditorScreenWidgetInterface* m_pParentScreenInterface = nullptr;
    double m_dWidth;
    double m_dHeight;
    double m_dAngle = 0;
    bool m_bMultiModified = false;
    bool m_bDisableSaveUndo = false;

private:
    // The step from previous to m along the item's own axes.
    QPointF axisStep(const QPointF& m, const QPointF& previous) const;
    // One resize step: which edges follow the pointer (-1 the near edge, +1 the far one, 0 none).
    bool accepts(int horizontal, int vertical, const QPointF& m, const QPointF& previous) const;
    void resizeStep(int horizontal, int vertical, const QPointF& m, QPointF& previous);

    int m_iResizeDirection = 0;
    QPointF m_previousPosition;
    std::array<ZMScreenSelectDot*, DotCount> m_grabbers{};
};

// Instantiated once, in its .cpp, for QGraphicsSvgItem and QGraphicsProxyWidget; the headers of
// the two bases declare their instance extern.
