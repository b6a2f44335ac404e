#pragma once

// The rectangle-drawn screen item base: an item that keeps its position at (0, 0), its geometry in
// its own rectangle and its rotation as a transform about the rectangle's top-left corner. While
// it is the only selected item of the editor it shows eight grab dots; it moves and resizes itself
// under the mouse and, at the end of a drag, writes its geometry back into its holder as one undo
// step of the screen editor.
//
// Ownership: the item owns its eight dots; it is owned by its scene and disposed of with
// Release(). Holder, scene, view, screen editor and project are kept as plain pointers.
// Thread: GUI thread only; Update() holds the item's own mutex while it repaints.
//
// The runtime's build has no dots, no editing by the mouse and no undo: the item is never
// selectable, a left press stays with it (its release comes back), other pointer input gets the
// graphics framework's standard handling, and the geometry write-back records nothing. It adds the
// hand-over from the worker thread: SafeUpdate asks for a repaint (at most one request pending
// per item, handed to the GUI thread with the other items' requests of the moment,
// zm_repaint_requests_rtm.h; the GUI thread repaints unless ShownStateChanged tells that what the
// item shows is what it showed at the last request), and UpdateRotation stores the
// element's rotation record under the item's rotation mutex and lets the GUI thread turn the item,
// continuously by a timer (type 0) or once by an angle per applied record (type 1). Rotation timers
// run only while the project runs (ZMScreenItemServices::ProjectRunning); a tick after a stop turns
// the item back and marks the record not applied. SetValueTrust hands over what the binding found
// of the item's drawn values: while one is unreliable every kind, whatever it paints, is dimmed
// and hatched by one effect laid over its paint and names since when and from where in its
// tooltip (zm_unreliable_look.h); the first reliable value takes the effect away. Every owner
// calls ReleaseAll before it destroys an item: it destroys the rotation timers. Errors:
// programming errors (no holder where one is needed, no scene, an undo step for an element the
// screen does not hold) end the program through ZM_ASSERT.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "screens/base/zm_screen_select_dot.h"
#include "screens/base/zm_unreliable_look.h"

#include <QGraphicsRectItem>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <mutex>

#if defined(ZM_RTM)
#include "core/elements/zm_rotation_settings.h"
#include "zm_common/values/zm_types.h"

#include <any>
#include <atomic>

class QTimer;
#endif

class ZMScreenBaseGraphicsRectItem : public QObject,
                                     public QGraphicsRectItem,
                                     public IZMScreenBaseGraphicsItemInterface,
                                     public ZMCoreBaseElement
{
    Q_OBJECT

public:
    // An item of the kind typeId (a fire-alarm library id where libraryName is not empty), whose
    // default size is its row's (zm_screen_element_type_ids.h).
    ZMScreenBaseGraphicsRectItem(ZMCoreBaseElement* parent, int typeId,
                                 QGraphicsItem* parentItem = nullptr,
                                 const QString& libraryName = QString());
    // An item of a default size of its own: sized by its content, or of no kind's row.
    ZMScreenBaseGraphicsRectItem(ZMCoreBaseElement* parent, int typeId, double defaultWidth,
                                 double defaultHeight, QGraphicsItem* parentItem = nullptr,
                                 const QString& text = QString());
    ~ZMScreenBaseGraphicsRectItem() override;

    void Release() override;
    void ReleaseAll() override;
    int GetLayerIndex() override { return 0; }
    void ResetLayerIndex() override {}
    ZMEventsContainer* GetEventsContainer() override { return nullptr; }

    QGraphicsItem* GetGraphicsItem() override { return this; }
    ZMCoreBaseElement* GetCoreBaseElement() override { return this; }
    void setHolder(ZMScreenBaseGraphicsItemElement* holder) override;

    bool enableResizeLeft(const QPointF&, QPointF&) override { return true; }
    void resizeLeft(const QPointF& point, QPointF& last) override;
    bool enableResizeTop(const QPointF&, QPointF&) override { return true; }
    void resizeTop(const QPointF& point, QPointF& last) override;
    bool enableResizeRight(const QPointF&, QPointF&) override { return true; }
    void resizeRight(const QPointF& point, QPointF& last) override;
    bool enableResizeBottom(const QPointF&, QPointF&) override { return true; }
    void resizeBottom(const QPointF& point, QPointF& last) override;
    bool enableResizeTopLeft(const QPointF&, QPointF&) override { return true; }
    void resizeTopLeft(const QPointF& point, QPointF& last) override;
    bool enableResizeTopRight(const QPointF&, QPointF&) override { return true; }
    void resizeTopRight(const QPointF& point, QPointF& last) override;
    bool enableResizeBottomRight(const QPointF&, QPointF&) override { return true; }
    void resizeBottomRight(const QPointF& point, QPointF& last) override;
    bool enableResizeBottomLeft(const QPointF&, QPointF&) override { return true; }
    void resizeBottomLeft(const QPointF& point, QPointF& last) override;

    ZMScreenBaseGraphicsItemElement* getHolder() override { return m_holder; }
    void setParentScene(IZMScreenEditorGraphicsScene* scene) override { m_pParentScene = scene; }
    void setParentView(ZMScreenEditorGraphicsView* view) override { m_pParentView = view; }
    void setParentScreenInterface(IZMScreenEditorScreenWidgetInterface* screen) override
    {
        m_pParentScreen = screen;
    }
    IZMScreenEditorScreenWidgetInterface* getParentScreenInterface() override
    {
        return m_pParentScreen;
    }
    void setZMCore(ZMCore* core) override { m_pZMCore = core; }
    QSizeF getDefaultSize() override { return m_DefaultSize; }

    double getLeft() override { return getRect().left(); }
    double getTop() override { return getRect().top(); }
    double getWidth() override { return getRect().width(); }
    double getHeight() override { return getRect().height(); }
    double getAngle() override { return m_dAngle; }
    QRectF getRect() override;
    void setLeft(double value) override;
    void setTop(double value) override;
    void setWidth(double value) override;
    void setHeight(double value) override;
    void setAngle(double angle) override;
    void setAngle(QPointF center, double angle) override;
    void setRect(double x, double y, double width, double height) override;
    void setRect(const QRectF& rect) override;
    void setOriginRect(double x, double y, double width, double height) override;
    void setOriginRect(const QRectF& rect) override;
    QRectF getOriginRect() override { return rect(); }
    void setFlipHorizontally(bool on) override { m_bFlipHorizontally = on; }
    bool getFlipHorizontally() override { return m_bFlipHorizontally; }
    void setFlipVertically(bool on) override { m_bFlipVertically = on; }
    bool getFlipVertically() override { return m_bFlipVertically; }

    void Update() override;
    void hideGrabbers() override;
    void showGrabbers() override;
    void beginMultiModified() override;
    void disableSaveUndo(bool disable) override { m_bUndoDisabled = disable; }
    void endMultiModified() override;
    void setModified(bool force, bool fromFrame) override;
    void showProperties() override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;

    bool getLinksMenu(QMenu*) override { return false; }
    bool updateLinks(AttributeMenuData&) override { return false; }

    // True while the dots are shown, that is while this is the editor's only selected item.
    bool grabbersShown() const;
    // The current drag's resize direction (ZMResizeDirection).
    int resizeDirection() const { return m_iResizeDirection; }

    // GUI thread: the tooltip text the item adds while its values are not current (naming the
    // source that is not current now), and how its value texts show their value now; in the
    // editor, which runs nothing, none and as they are.
    const QString& ValueTrustToolTip() const;
    zm_unreliable_look::Shown ValueShown() const;

signals:
    void onTrustChanged();
    void onRectChanged(QGraphicsItem* item);
    void onPreviousPositionChanged();
    void onClicked(QGraphicsItem* item);
    void onMove(QGraphicsItem* item, double dx, double dy);
    void onUpdate();
    void onSafeUpdate();
    void onUpdateRotation();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

    // Places the dots on the bounding rectangle and gives them cursors along the item's axes.
    void setPositionGrabbers();
    // Turns the undo collection into one undo step of the screen editor.
    void saveUndoRedo();

private slots:
    void OnShowGrabbers();
    void OnHideGrabbers();
    void OnShowProperties();

private:
    // Geometry changes are sent; selectable is added where the holder allows it.
    static QGraphicsItem::GraphicsItemFlags unselectableFlags();
    void setDotsVisible(bool visible);
    // Shows the grabbers of the item that the left press of event selected alone, when the later
    // turn that shows them has not come yet; whether they are shown.
    bool showGrabbersOfThePress(const QGraphicsSceneMouseEvent& event);
    // GUI thread, as the item goes: a repaint request still pending is taken back (the editor
    // hands none over).
    void ForgetSafeUpdate();

    QSizeF m_DefaultSize;
    IZMScreenEditorGraphicsScene* m_pParentScene = nullptr;
    ZMScreenEditorGraphicsView* m_pParentView = nullptr;
    ZMScreenBaseGraphicsItemElement* m_holder = nullptr;
    ZMCore* m_pZMCore = nullptr;
    double m_dAngle = 0;
    std::array<ZMScreenSelectDot*, DotCount> m_Dots{};
    int m_iResizeDirection = ZMResizeDirection::Move;
    QPointF m_PreviousPosition;
    QPointF m_PreviousScenePosition;
    bool m_bMultiModified = false;
    bool m_bUndoDisabled = false;
    std::mutex m_UpdateMutex;
    bool m_bJustPressed = false;
    IZMScreenEditorScreenWidgetInterface* m_pParentScreen = nullptr;
    bool m_bFlipVertically = false;
    bool m_bFlipHorizontally = false;
#if defined(ZM_RTM)
public:
    // --- The run: repaint requests and rotation from the worker thread.
    // Any thread; never waits. The value is not used here (derived items may override).
    // onSafeUpdate tells each request handed over.
    void SafeUpdate(std::any value) override;
    // GUI thread: the handed-over request served (zm_repaint_requests_rtm.h).
    void ServeSafeUpdate();
    // Any thread: a copy of the stored record, under the rotation mutex.
    void GetRotationSettings(ZMRotationSettings& settings) override;
    // Any thread: stores the record, then lets the GUI thread act on it.
    void UpdateRotation(ZMRotationSettings settings) override;
    // Any thread, once per cycle and when the item is attached; a trust unlike the last asks the
    // GUI thread to show it (told on the GUI thread, it is shown at once): the unreliable look
    // (zm_unreliable_look.h) laid over the item, the tooltip that says since when and from where,
    // and a repaint. An unchanged trust costs one comparison.
    void SetValueTrust(const ZMValueTrust& trust) override;
    // GUI thread: the item is painted once more after the binding's next read, changed or not.
    // An item that held back a value at a paint (it may be older than its own write) asks it,
    // so that the value it then has is shown even when no later read changes it.
    void AskLookAfterRead()
    {
        m_bLookAfterRead = true;
    }
    bool TakeLookAfterRead() override
    {
        return m_bLookAfterRead.exchange(false);
    }
    // Whether that look is still to come: the binding has not read since it was asked.
    bool LookAfterReadAsked() const
    {
        return m_bLookAfterRead;
    }
    // GUI thread: the trust the item shows, and the tooltip text it adds while unreliable.
    const ZMValueTrust& ShownValueTrust() const
    {
        return m_ShownTrust;
    }
    // Stores the record under the rotation mutex. When no record was applied yet and this one asks
    // for a rotation (type 0 with start, or type 1), the item is first turned to the record's
    // initial angle, by a step queued to the GUI thread ahead of everything UpdateRotation sends.
    void SetRotationSettings(const ZMRotationSettings& settings);
    // GUI thread: the turn the rotation lays over the item's own angle, in degrees.
    double rotationAngle() const
    {
        return m_dRotationAngle;
    }
    // GUI thread: whether the continuous-rotation or the turn watch timer exists.
    bool hasRotateTimer() const
    {
        return m_pRotateTimer != nullptr;
    }
    bool hasRotateAngleTimer() const
    {
        return m_pRotateAngleTimer != nullptr;
    }

protected:
    // GUI thread, at a repaint request from SafeUpdate: false when the item would show exactly
    // what it showed at the last request, so the repaint is skipped. Items that cannot tell answer
    // true (every request repaints).
    virtual bool ShownStateChanged()
    {
        return true;
    }
    // GUI thread, after a paint: whether it drew nothing to see, so the unreliable look stays off
    // it too.
    virtual bool PaintedInvisible() const
    {
        return false;
    }
    // GUI thread, once the item shows a trust unlike the one before: for an item whose behaviour,
    // not only its look, hangs on whether its values are current.
    virtual void ValueTrustShown() {}

private slots:
    void OnTrustChanged();
    void OnUpdate();
    void OnUpdateRotation();
    void OnRotationTimer();
    void OnRotationAngleTimer();
    // Lays a turn by angle about the point rotateCenter names over the item's own angle.
    void OnRotateItem(Zm::int32_t rotateCenter, double angle);

private:
    ZMRotationSettings rotationRecord();
    // The turn of type 1, when its delay has passed.
    void turnStep();
    // Back to the item's own angle once the project no longer runs; the record counts as not
    // applied, so the next run applies its initial angle again.
    void resetTurn();
    void SetRotateTimer();
    void KillRotateTimer();
    void SetRotateAngleTimer();
    void KillRotateAngleTimer();

    QTimer* m_pRotateTimer = nullptr;
    QTimer* m_pRotateAngleTimer = nullptr;
    std::atomic<bool> m_bSafeUpdateReady{true};
    std::atomic<bool> m_bLookAfterRead{false};
    ZMRotationSettings m_rotationSettings;
    std::mutex m_rotationMutex;
    double m_dRotationAngle = 0;
    std::atomic<bool> m_bUpdatePending{false};
    // The trust the worker reported last (under the mutex) and the one the GUI thread shows.
    std::mutex m_TrustMutex;
    ZMValueTrust m_ReportedTrust;
    ZMValueTrust m_ShownTrust;
    // Made again whenever it is asked for: the source it names is the one of that moment.
    mutable QString m_sTrustToolTip;
    QString trustToolTipNow() const;
#endif
};
