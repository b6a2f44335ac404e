#pragma once

// The base of screen items drawn from one SVG picture. Unlike the rectangle base it keeps its
// size in fields of its own with the bounding rectangle at the origin, its position at its
// top-left corner and its rotation about that corner; it has no flips and a minimum size of 1,
// and it writes its geometry into the holder at every drag step, unrounded and without undo.
//
// Ownership: owns its eight dots and its renderer (never shared with another item); owned by
// its scene and disposed of with Release(). Holder, scene, view, screen editor and project are
// plain pointers.
// Thread: GUI thread only.
// Errors: a picture that does not load draws nothing; a selection change without a scene and
// property calls without a holder are programming errors (ZM_ASSERT).

#include "core/base/zm_core_base_element.h"
#include "screens/base/izm_screen_base_graphics_item_interface.h"

#include <QGraphicsSvgItem>
#include <QSharedPointer>
#include <QTransform>

#include <array>

class QSvgRenderer;
class ZMScreenSelectDot;

class ZMScreenBaseGraphicsSvgItem : public QGraphicsSvgItem,
                                    public IZMScreenBaseGraphicsItemInterface,
                                    public ZMCoreBaseElement
{
    Q_OBJECT

public:
    ZMScreenBaseGraphicsSvgItem(ZMCoreBaseElement* parent, int typeId,
                                QGraphicsItem* parentItem = nullptr);
    ~ZMScreenBaseGraphicsSvgItem() override;

    // Sets the size and draws the picture of a file or resource (":/...") with a renderer of
    // this item's own.
    virtual void LoadSVG(const QString& fileName, int width, int height);

    QRectF boundingRect() const override { return QRectF(0, 0, m_dWidth, m_dHeight); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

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
    QSizeF getDefaultSize() override { return QSizeF(100, 100); }

    double getLeft() override { return pos().x(); }
    double getTop() override { return pos().y(); }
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
    void setRect(const QRectF& rect) override;
    QRectF getRect() override { return QRectF(pos().x(), pos().y(), m_dWidth, m_dHeight); }
    void setOriginRect(double x, double y, double w, double h) override { setRect(x, y, w, h); }
    void setOriginRect(const QRectF& rect) override { setRect(rect); }
    QRectF getOriginRect() override { return getRect(); }

    void hideGrabbers() override;
    void showGrabbers() override;
    void Update() override;
    void Release() override;
    void ReleaseAll() override {}
    // No undo of its own: the bracket and the undo switch have no effect on this base.
    void beginMultiModified() override { m_bMultiModified = true; }
    void disableSaveUndo(bool disable) override { m_bDisableSaveUndo = disable; }
    void endMultiModified() override { m_bMultiModified = false; }
    void setModified(bool force, bool fromFrame) override;
    void showProperties() override;
    int GetLayerIndex() override { return 0; }
    void ResetLayerIndex() override {}
    ZMEventsContainer* GetEventsContainer() override { return nullptr; }
    bool getLinksMenu(QMenu*) override { return false; }
    bool updateLinks(AttributeMenuData&) override { return false; }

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
    int resizeDirection() const { return m_iResizeDirection; }
    QSvgRenderer* renderer() const { return m_pRenderer.data(); }

signals:
    void onRectChanged(QGraphicsItem* item);
    void onPreviousPositionChanged();
    void onClicked(QGraphicsItem* item);
    void onMove(QGraphicsItem* item, double dx, double dy);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void setPositionGrabbers();

private slots:
    void OnShowGrabbers();
    void OnHideGrabbers();

private:
    // The step from previous to m along the item's own axes.
    QPointF axisStep(const QPointF& m, const QPointF& previous) const;
    // One resize step: which edges follow the pointer (-1 the near edge, +1 the far one, 0 none).
    bool accepts(int horizontal, int vertical, const QPointF& m, const QPointF& previous) const;
    void resizeStep(int horizontal, int vertical, const QPointF& m, QPointF& previous);
    void setPreviousPosition(QPointF p);

    ZMCore* m_pZMCore = nullptr;
    ZMScreenBaseGraphicsItemElement* m_holder = nullptr;
    IZMScreenEditorGraphicsScene* m_pParentScene = nullptr;
    ZMScreenEditorGraphicsView* m_pParentView = nullptr;
    IZMScreenEditorScreenWidgetInterface* m_pParentScreenInterface = nullptr;
    double m_dWidth = 100;
    double m_dHeight = 100;
    double m_dAngle = 0;
    QTransform m_pressRotation;
    QPointF m_pressScenePos;
    QPointF m_pressItemPos;
    QSharedPointer<QSvgRenderer> m_pRenderer;
    bool m_bMultiModified = false;
    bool m_bDisableSaveUndo = false;
    int m_iResizeDirection = 0;
    QPointF m_previousPosition;
    std::array<ZMScreenSelectDot*, 8> m_grabbers{};
};
