#pragma once

// How the runtime shows one screen: the screen widget, its scene and its view. They carry the
// names of the screen editor's classes and its signals and layout, without any editing: no
// undo, no selection, no clipboard, no context menu, no keyboard actions. The widget builds one
// graphics item per item element of its screen through the item factory, skipping items on
// hidden layers, paints the screen's background and surround, scales the content to the view
// when asked, and leaves all operator input to the items.
//
// Ownership: the screen element makes its widget (through the creator this library installs,
// ZMCoreScreenElement::SetWidgetCreator) and owns it until Destroy, after which the element
// schedules its deletion; the main screen area only places it. The scene and the view are the
// widget's children; the scene owns the items. The widget keeps plain pointers to its project
// and element, which outlive it.
// Thread: GUI thread, except SafeRepaint, which only emits a signal queued to the GUI thread.
// Attaching an item to its element and detaching it go through the element's item lock, which
// the worker thread takes too.
// Errors: calls that need a view, scene or element the widget lacks are programming errors
// (ZM_ASSERT); a child of the screen that is neither an item nor a variable is skipped.

#include "core/elements/izm_runtime_screen_widget.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "zm_common/values/zm_types.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QList>
#include <QMutex>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSharedPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;
class ZMCore;
class ZMCoreBaseElement;
class ZMCoreScreenElement;

// The runtime's scene: the plain Qt scene; a selection has nothing to show at run time.
class ZMScreenEditorGraphicsScene : public QGraphicsScene, public IZMScreenEditorGraphicsScene
{
    Q_OBJECT

public:
    explicit ZMScreenEditorGraphicsScene(QObject* parent = nullptr);
    ~ZMScreenEditorGraphicsScene() override;

    void AddItem(QGraphicsItem* item) { addItem(item); }
    void RemoveItem(QGraphicsItem* item) { removeItem(item); }
    // Deletes every item. Items that are elements leave the element registry first, so that the
    // worker thread's lookups never meet one half destroyed; so they do when the scene goes.
    // While an input event is handled (HandlingInput) the items are only taken out, and deleted
    // once it is handled: a pressed button's action may close the screen the button is on.
    void Clear();
    // Whether an input event is handled now; AfterInput runs step now, or once it is handled.
    bool IsHandlingInput() const { return m_iHandlingInput > 0; }
    void AfterInput(std::function<void()> step);

    // Marks the handling of one input event for as long as it lives.
    class HandlingInput
    {
    public:
        explicit HandlingInput(QGraphicsScene* scene);
        ~HandlingInput();
        HandlingInput(const HandlingInput&) = delete;
        HandlingInput& operator=(const HandlingInput&) = delete;

    private:
        ZMScreenEditorGraphicsScene* m_pScene;
    };

private:
    void unregisterItems();
    void deleteHeldBack();

    int m_iHandlingInput = 0;
    QList<QGraphicsItem*> m_lHeldBack;
    std::vector<std::function<void()>> m_lAfterInput;

    void ItemSelectionChanged(QGraphicsItem*, bool) override {}
    void UpdateMultiSelect() override {}
};

class ZMScreenEditorGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit ZMScreenEditorGraphicsView(QGraphicsScene* scene, QWidget* parent = nullptr);

    // The scene rectangle becomes (0, 0, width, height) of the screen's stored size, a side of
    // 0 or less counting as 1.
    void setElement(ZMCoreScreenElement* screen);
    ZMCoreScreenElement* getElement() const { return m_pElement; }

    // Fits the whole scene into the view, keeping its aspect ratio, while the flag is set.
    void ScaleContent();
    bool scaleContent() const { return m_bScaleContent; }
    // Does nothing when the flag is unchanged.
    void setScaleContent(Zm::bool_t scale);

    bool disableMouseEvents() const { return m_bDisableMouseEvents; }
    void setDisableMouseEvents(Zm::bool_t disable) { m_bDisableMouseEvents = disable; }
    bool disableKeyEvents() const { return m_bDisableKeyEvents; }
    void setDisableKeyEvents(Zm::bool_t disable) { m_bDisableKeyEvents = disable; }

    void wantContextMenu(QGraphicsItem* item, QPoint point, QPointF scenePoint);

signals:
    void onShow();
    void onHide();
    void onScrollContents(Zm::int32_t dx, Zm::int32_t dy);
    void onMouseDoubleClickEvent(Qt::MouseButton button, QPointF point, QRectF rect,
                                 Zm::bool_t ctrl);
    void onMousePressEvent(Qt::MouseButton button, QPointF point, QRectF rect, Zm::bool_t ctrl);
    void onMouseReleaseEvent(Qt::MouseButton button, QPointF point, QRectF rect, Zm::bool_t ctrl);
    void onMouseMoveEvent(Qt::MouseButtons buttons, QPointF point, QRectF rect, Zm::bool_t ctrl);
    void onItemMousePressEvent(QGraphicsItem* item, Qt::MouseButton button, QPointF point,
                               QRectF rect, Zm::bool_t ctrl);
    void onItemMouseReleaseEvent(QGraphicsItem* item, Qt::MouseButton button, QPointF point,
                                 QRectF rect, Zm::bool_t ctrl);
    void onWantContextMenu(QGraphicsItem* item, QPoint point, QPointF scenePoint);

protected:
    // Surround in the two colours of the program options, the screen in its own colour.
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The event position rounded to whole pixels, in scene coordinates.
    QPointF scenePoint(const QMouseEvent* event) const;

    ZMCoreScreenElement* m_pElement = nullptr;
    bool m_bScaleContent = false;
    bool m_bDisableMouseEvents = false;
    bool m_bDisableKeyEvents = false;
};

class ZMScreenEditorScreenWidget : public QWidget, public IZMRuntimeScreenWidget
{
    Q_OBJECT

public:
    explicit ZMScreenEditorScreenWidget(QWidget* parent = nullptr);
    ~ZMScreenEditorScreenWidget() override;

    void setCore(ZMCore* core) { m_pCore = core; }
    ZMCore* getCore() const { return m_pCore; }
    ZMCoreScreenElement* getElement() const { return m_pElement; }
    ZMScreenEditorGraphicsView* getView() const { return m_pView; }
    ZMScreenEditorGraphicsScene* getScene() const { return m_pScene; }

    // Builds the screen: the previous items go, every item element of the screen gets a new
    // graphics item, placed and turned from the element (elements in moved shifted by offset,
    // stored back and selected; the runtime passes none), and only items whose layer is visible
    // stay in the scene.
    void setElement(ZMCoreScreenElement* screen,
                    const QList<QSharedPointer<ZMCoreBaseElement>>& moved, const QPointF& offset);

    // --- IZMRuntimeScreenWidget.
    QWidget* ScreenWidget() override { return this; }
    QObject* ScreenObject() override { return this; }
    // Any thread. Served on the GUI thread by OnSafeRepaint: a rebuild when the visible layers
    // are no longer those the scene was built with (a linked layer changed), else a repaint.
    void SafeRepaint() override;
    // setElement with the current element, nothing moved.
    void OnRepaint() override;
    void SetDefaultButtonsPressState() override;
    void SetDestroyHandler(std::function<void()> handler) override;
    void DetachScreen() override;

    // Detaches every item from its element and empties the scene; afterwards the widget no
    // longer reacts to its view being shown or scrolled.
    void ReleaseAll();
    bool IsReleased() const { return m_bReleased; }
    // ReleaseAll, then onDestroy (the element schedules the deletion).
    void Destroy();

    void hideScrollBars(Zm::bool_t hide);
    QRectF getSceneRect() const;
    // The scene rectangle's rounded corners (right and bottom minus 1) in global coordinates.
    QRect getSceneGlobalRect() const;
    void setScaleContent(Zm::bool_t scale);

signals:
    void onDestroy();
    void onSafeRepaint();
    void onWantContextMenu(QGraphicsItem* item, QPoint point, QPointF scenePoint);
    void onScreenScrollContents(Zm::int32_t dx, Zm::int32_t dy);

public slots:
    void OnScreenShow();
    void OnScreenHide() {}
    void OnScreenScrollContents(Zm::int32_t dx, Zm::int32_t dy);
    // Operator input belongs to the items: the widget's own handlers do nothing at run time.
    void OnScreenMouseDoubleClickEvent(Qt::MouseButton, QPointF, QRectF, Zm::bool_t) {}
    void OnScreenMousePressEvent(Qt::MouseButton, QPointF, QRectF, Zm::bool_t) {}
    void OnScreenMouseReleaseEvent(Qt::MouseButton, QPointF, QRectF, Zm::bool_t) {}
    void OnScreenMouseMoveEvent(Qt::MouseButtons, QPointF, QRectF, Zm::bool_t) {}
    void OnScreenItemMousePressEvent(QGraphicsItem*, Qt::MouseButton, QPointF, QRectF, Zm::bool_t)
    {
    }
    void OnScreenItemMouseReleaseEvent(QGraphicsItem*, Qt::MouseButton, QPointF, QRectF, Zm::bool_t)
    {
    }
    void OnWantContextMenu(QGraphicsItem* item, QPoint point, QPointF scenePoint);
    void OnSafeRepaint();
    void OnKeyPressEvent(QKeyEvent*) {}
    void doPressEscape(Zm::bool_t) {}

protected:
    // The deletion asked for while the view handles an input event waits for its end.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void detachItems();

    QVBoxLayout* m_pOuterLayout = nullptr;
    ZMScreenEditorGraphicsScene* m_pScene = nullptr;
    ZMScreenEditorGraphicsView* m_pView = nullptr;
    ZMCore* m_pCore = nullptr;
    ZMCoreScreenElement* m_pElement = nullptr;
    bool m_bReleased = false;
    // The layers visible when the scene was built (bit n for layer n).
    Zm::uint32_t m_uBuiltLayers = 0;
    QMutex m_BuildLock;
    std::function<void()> m_fDestroyHandler;
};

namespace zm_rtm {
// Makes the screen elements create this widget as theirs; the library does it when loaded.
void InstallScreenWidgetCreator();
} // namespace zm_rtm
