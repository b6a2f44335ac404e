#pragma once

// The screen editor's view of its scene. It draws the surround and the screen's background
// colour inside the scene rectangle (the screen's size), zooms through the editor tab's zoom
// slider on mouse wheel turns, and turns mouse presses, releases, moves, double clicks and
// context-menu requests into signals the canvas handles (positions in scene coordinates).
//
// Wheel: under the "Desktop" mouse scheme a turn without Ctrl zooms (away from the user in, with
// the invert flag out) and still scrolls; with Ctrl it only scrolls. Under "Notebook" the roles
// of Ctrl swap and the invert flag reads the other way round. Each notch moves the slider by 6.
// The scheme and the flag are read from the program settings at each turn, so a change on the
// settings page reaches the screens already open.
// A left press or double click on free space clears the selection first and is then signalled;
// every left release is signalled, and over an item once more with the item. While the mouse
// switch is on (an item edits its nodes) the view only does Qt's own handling.
//
// Ownership: a child of the canvas; the screen element and the slider are plain pointers to
// objects that outlive it.
// Thread: GUI thread only.
// Errors: zooming without a slider is a programming error (ZM_ASSERT).

#include "zm_common/values/zm_types.h"

#include <QGraphicsView>
#include <QPoint>
#include <QPointF>
#include <QRectF>

class ZMCoreScreenElement;
class ZMScaleSlider;

class ZMScreenEditorGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    // The two mouse key schemes of the program settings.
    enum MouseScheme
    {
        Desktop = 0,
        Notebook = 1
    };
    // The zoom step of one wheel notch, in slider units.
    static constexpr int kWheelStep = 6;

    explicit ZMScreenEditorGraphicsView(QWidget* parent = nullptr);
    explicit ZMScreenEditorGraphicsView(QGraphicsScene* scene, QWidget* parent = nullptr);

    // The scene rectangle becomes (0, 0) and the screen's size, a side below 1 counting as 1.
    void setElement(ZMCoreScreenElement* screen);
    ZMCoreScreenElement* getElement() const { return m_pElement; }
    void SetZMScaleSlider(ZMScaleSlider* slider) { m_pScaleSlider = slider; }

    void zoomIn(QPoint pos, int step);
    void zoomOut(QPoint pos, int step);
    // An absolute scale: about pos when atPoint, else about the view's centre.
    void SetCurrentScale(int value, double factor, Zm::bool_t atPoint, QPoint pos);
    void ScaleContent();
    void setScaleContent(Zm::bool_t scale);
    bool scaleContent() const { return m_bScaleContent; }

    void setDisableMouseEvents(Zm::bool_t disable) { m_bDisableMouseEvents = disable; }
    bool disableMouseEvents() const { return m_bDisableMouseEvents; }
    void setDisableKeyEvents(Zm::bool_t disable) { m_bDisableKeyEvents = disable; }
    bool disableKeyEvents() const { return m_bDisableKeyEvents; }

    void selectAll();
    void unselectAll();
    void wantContextMenu(QGraphicsItem* item, QPoint screenPos, QPointF scenePos);

public slots:
    void OnZoomAt(QPoint pos, double factor);
    void OnZoomAt(double factor);

signals:
    void onShow();
    void onHide();
    void onScrollContents(Zm::int32_t dx, Zm::int32_t dy);
    void onMousePressEvent(Qt::MouseButton button, QPointF mpos, QRectF mrect, Zm::bool_t Control);
    void onMouseReleaseEvent(Qt::MouseButton button, QPointF mpos, QRectF mrect,
                             Zm::bool_t Control);
    void onMouseMoveEvent(Qt::MouseButtons buttons, QPointF mpos, QRectF mrect, Zm::bool_t Control);
    void onMouseDoubleClickEvent(Qt::MouseButton button, QPointF mpos, QRectF mrect,
                                 Zm::bool_t Control);
    void onItemMousePressEvent(QGraphicsItem* item, Qt::MouseButton button, QPointF mpos,
                               QRectF mrect, Zm::bool_t Control);
    void onItemMouseReleaseEvent(QGraphicsItem* item, Qt::MouseButton button, QPointF mpos,
                                 QRectF mrect, Zm::bool_t Control);
    void onWantContextMenu(QGraphicsItem* sender, QPoint screenPos, QPointF scenePos);
    void onMouseWheelEvent(QPointF mpos, QRectF mrect, bool Control);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void init();
    // Off when switched off, or while an item editing its points holds the mouse.
    bool ownMouseHandlingOff() const;
    QPointF scenePoint(const QPoint& pos) const { return mapToScene(pos); }
    // Whether a wheel turn of delta zooms in; the scheme and Ctrl decide whether it zooms.
    // The settings' scheme, any value other than "Notebook" counting as "Desktop".
    static MouseScheme mouseScheme();
    static bool wheelZooms(bool control);
    static bool wheelZoomsIn(int delta);

    ZMCoreScreenElement* m_pElement = nullptr;
    bool m_bDisableMouseEvents = false;
    bool m_bDisableKeyEvents = false;
    bool m_bScaleContent = false;
    ZMScaleSlider* m_pScaleSlider = nullptr;
};
