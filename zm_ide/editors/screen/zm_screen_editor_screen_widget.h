#pragma once

// The screen canvas of the screen editor tab: a scene and a view over the items of one screen.
// It builds one graphics item per screen item element of the screen (in the order of the
// children, the last drawn on top; items of hidden layers get none), places new elements from
// the palette and the resource libraries with the mouse, selects and blocks items for the
// palette, aligns and moves the selection, copies, cuts, pastes and deletes it, and records
// every such change on the tab's undo stack. Items and undo steps reach the screen through the
// two interfaces it implements.
//
// Files: this one (building, mouse, placing, selecting, blocking, zoom, keys),
// zm_screen_editor_screen_widget_arrange.cpp (alignments and arrow-key moves) and
// zm_screen_editor_screen_widget_clipboard.cpp (element records, clipboard, deletion and the
// element undo steps).
//
// The clipboard holds one format, "zm_screen_clipboard_data": UTF-8 XML, a "ZM_SCADA" node with
// one "element" record per copied element (the project file's form of an element, its links
// saved with their GUIDs), the bottom-most first. Undo records are the same form, one element
// under their own "ZM_SCADA" node.
//
// Ownership: the scene and the view are the widget's children; the scene owns the items. The
// screen, the project and the undo stack are plain pointers (the tab owns the stack; the
// screen and project outlive the tab). The item being placed is owned until it is placed.
// Thread: GUI thread only; a rebuild holds the rebuild lock (not recursive).
// Errors: missing screen, view or scene and stale indexes are programming errors (ZM_ASSERT).
// Pasted text comes from any program: it passes the project file's XML defences and only
// screen item records are taken; anything else is refused with the screen left as it was. A
// failure while elements are made again from their records is reported to the user, the screen
// is left as it was before the step and the undo history is cleared.

#include "core/elements/izm_screen_editor_interfaces.h"
#include "zm_common/values/zm_types.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"

#include <QList>
#include <QMutex>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <any>
#include <functional>

class IZMScreenBaseGraphicsItemInterface;
class QGraphicsItem;
class QKeyEvent;
class ZMCore;
class ZMCoreBaseElement;
class ZMCoreScreenElement;
class ZMScaleSlider;
class ZMScreenBaseGraphicsItemElement;
class ZMScreenEditorGraphicsScene;
class ZMScreenEditorGraphicsView;
class ZMScreenGraphicsElementSettings;

// The clipboard format of the screen editor.
inline constexpr char kScreenClipboardFormat[] = "zm_screen_clipboard_data";

// Element records (see the file comment).
namespace zm_screen_records {

// The "element" node of element, its links saved with their GUIDs.
boost::property_tree::ptree ElementNode(ZMCoreBaseElement& element);
// A root holding "ZM_SCADA" with the one element node of element.
boost::property_tree::ptree RecordOf(ZMCoreBaseElement& element);
// Makes the elements of the element nodes of scada (a "ZM_SCADA" node) as children-to-be of
// screen, loaded from their records: with newIds each gets a new id and its link records take
// it; else each keeps its recorded id. False, with made left empty, when a node is not a screen
// item record or nests elements. With unknownKinds given, a node whose kind this program does
// not know (copied in a later version) is left out and its kind's name added there instead.
bool MakeElements(const boost::property_tree::ptree& scada, ZMCoreBaseElement* screen, bool newIds,
                  QList<QSharedPointer<ZMCoreBaseElement>>& made,
                  QStringList* unknownKinds = nullptr);

} // namespace zm_screen_records

class ZMScreenEditorScreenWidget : public QWidget,
                                   public IZMScreenEditorScreenWidgetInterface,
                                   public IZMScreenEditorElementSteps
{
    Q_OBJECT

public:
    explicit ZMScreenEditorScreenWidget(QWidget* parent = nullptr);
    ~ZMScreenEditorScreenWidget() override;

    // --- The interfaces.
    ZMCoreScreenElement* GetScreenElement() override { return m_pElement; }
    IZMScreenUndoRedo* GetUndoRedo() override { return m_pUndoRedo; }
    int IndexOf(ZMCoreBaseElement* element) override;
    int IndexOf(IZMScreenBaseGraphicsItemInterface* item);
    void UndoAddElement(Zm::int32_t index) override;
    void RedoAddElement(Zm::int32_t index, boost::property_tree::ptree& record) override;
    void UndoDeleteSelectedElements(QList<int>& indexes,
                                    QList<boost::property_tree::ptree>& records) override;
    void RedoDeleteSelectedElements(QList<int>& indexes) override;
    void UndoBlockGraphicsItem(Zm::int32_t index, Zm::bool_t blocked) override;

    // --- Set-up by the tab.
    void setCore(ZMCore* core) { m_pZMCore = core; }
    void setUndoRedo(ZMScreenEditorWidgetUndoRedo* undoRedo);
    ZMScreenEditorWidgetUndoRedo* undoRedo() const { return m_pUndoRedo; }
    void clearUndoRedo();
    void SetZMScaleSlider(ZMScaleSlider* slider);
    // Records a command on the undo stack, which takes it; without a stack it is destroyed.
    void AddUndoRedoCommand(ZMScreenEditorWidgetUndoRedoCommand* command);

    ZMCoreBaseElement* getElement() const;
    ZMScreenEditorGraphicsView* getView() const { return m_pView; }
    ZMScreenEditorGraphicsScene* getScene() const { return m_pScene; }
    QList<QGraphicsItem*> getSelectedItems() const;
    // Topmost first.
    QList<QGraphicsItem*> getItems() const;
    QRectF getSceneRect() const;
    QRect getSceneGlobalRect() const;
    void hideScrollBars(Zm::bool_t hide);
    // The scene rectangle takes the screen's stored size when it changed.
    void updateProperties();

    // Shows screen: every item is built anew; the listed elements move by offset (stored) and are
    // selected when their layers are visible.
    void setElement(ZMCoreScreenElement* screen,
                    const QList<QSharedPointer<ZMCoreBaseElement>>& elements,
                    const QPointF& offset);
    // Ends placing and node editing; without keepSelection the selection is cleared too.
    void doPressEscape(Zm::bool_t keepSelection);

    // --- Placing (the palette's, a resource's, a dropped variable's new element).
    void doBeginGEItemCreate(ZMScreenGraphicsElementSettings* request);
    void doBeginResourceItemCreate(ZMCoreBaseElement* entry);
    bool isPlacing() const { return m_iPlacingState == 1; }
    // Binds a placed element to the link element of its request (the item, the link element, its
    // dimension and the request's field name); without a binder such a request places only.
    using PlacedBinder = std::function<void(IZMScreenBaseGraphicsItemInterface*, ZMCoreBaseElement*,
                                            int, const std::any&)>;
    void SetPlacedBinder(PlacedBinder binder) { m_fBindPlaced = std::move(binder); }
    void AddElementToUndoRedo(ZMScreenBaseGraphicsItemElement* element, Zm::bool_t beginGroup,
                              Zm::bool_t endGroup);

    // --- The palette's requests.
    void doSelectGraphicsItem(ZMScreenBaseGraphicsItemElement* element);
    void doSelectGraphicsItem(QGraphicsItem* item);
    void doBlockGraphicsItem(ZMScreenBaseGraphicsItemElement* element, Zm::bool_t blocked);

    void SetCurrentScale(Zm::int32_t value, qreal factor, Zm::bool_t atPoint, QPoint pos);
    // Selects or unselects all items without reporting a select-all back to the tab.
    void SelectAll(Zm::bool_t select);

    bool isCopy() const;
    bool isCut() const { return isCopy(); }
    bool isPaste() const;

    void ReleaseAll();
    void Destroy();

public slots:
    void OnDeleteSelected(const QString& message);
    void OnDeleteSelected() { OnDeleteSelected(QString()); }
    void OnPaste();
    void OnCopy();
    void OnCut();
    void OnRepaint();
    void OnAlignLeft();
    void OnAlignTop();
    void OnAlignRight();
    void OnAlignBottom();
    void OnAlignHCenter();
    void OnAlignVCenter();
    void OnAlignWidth();
    void OnAlignHeight();
    void OnSelectAll();
    void OnUnselectAll();
    void OnPressPositionKey(Zm::int32_t key);
    void OnOpenVariablesPanel() { emit onOpenVariablesPanel(); }
    void OnSelectAllInVariablesPanel() { emit onSelectAllInVariablesPanel(); }
    void OnWantContextMenu(QGraphicsItem* sender, QPoint screenPos, QPointF scenePos)
    {
        emit onWantContextMenu(sender, screenPos, scenePos);
    }

signals:
    void onWantContextMenu(QGraphicsItem* sender, QPoint screenPos, QPointF scenePos);
    void onScreenScrollContents(Zm::int32_t dx, Zm::int32_t dy);
    void onDestroy();
    void onOpenVariablesPanel();
    void onSelectAll();
    void onUnselectAll();
    void onSelectAllInVariablesPanel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private slots:
    void OnScreenShow();
    void OnScreenScrollContents(Zm::int32_t dx, Zm::int32_t dy);
    void OnScreenMouseDoubleClickEvent(Qt::MouseButton button, QPointF mpos, QRectF mrect,
                                       Zm::bool_t Control);
    void OnScreenMousePressEvent(Qt::MouseButton button, QPointF mpos, QRectF mrect,
                                 Zm::bool_t Control);
    void OnScreenMouseReleaseEvent(Qt::MouseButton button, QPointF mpos, QRectF mrect,
                                   Zm::bool_t Control);
    void OnScreenMouseMoveEvent(Qt::MouseButtons buttons, QPointF mpos, QRectF mrect,
                                Zm::bool_t Control);

private:
    // Escape: a gesture the hand still holds is taken back first, then placing and the modes end.
    void pressEscapeKey();
    // What is being placed.
    struct AddSettings
    {
        IZMScreenBaseGraphicsItemInterface* item = nullptr;
        QPointF start;
        int typeId = -1;
        QString libraryName;
        ZMCoreBaseElement* linkElement = nullptr;
        int linkDimension = 5;
        std::any value;
    };

    void beginPlacing(IZMScreenBaseGraphicsItemInterface* item);
    // Whether a placement may end at mpos: inside the screen and the visible part of the view.
    bool placeable(QPointF mpos, const QRectF& mrect) const;
    void completePlacement(QPointF mpos);
    void showScreenInPalette();
    // The child at index as a screen item element (asserted).
    ZMScreenBaseGraphicsItemElement* itemElementAt(int index) const;
    // Removes the child at index with its links and its item; no rebuild.
    void removeChild(int index);
    // Puts the elements of records back at indexes and restores their links; false (everything
    // taken back) when that failed.
    bool insertRecords(const QList<int>& indexes, QList<boost::property_tree::ptree>& records);
    // Records the elements (children of the screen) with their records as one Command.
    template <class Command>
    void AddDeleteSelectedElementsToUndoRedo(const QList<ZMCoreBaseElement*>& elements);
    QList<ZMCoreBaseElement*> selectedElements() const;
    void doCopyCut(Zm::bool_t cut);
    // Geometry commands of the arrange file.
    void alignSelection(int what);

    ZMScreenEditorGraphicsScene* m_pScene = nullptr;
    ZMScreenEditorGraphicsView* m_pView = nullptr;
    ZMCore* m_pZMCore = nullptr;
    ZMCoreScreenElement* m_pElement = nullptr;
    ZMScreenEditorWidgetUndoRedo* m_pUndoRedo = nullptr;
    bool m_bQuietSelectAll = false;
    bool m_bReleased = false;
    int m_iPlacingState = 0;
    AddSettings m_AddSettings;
    QMutex m_RebuildLock;
    PlacedBinder m_fBindPlaced;
};

// The geometry of each of items (screen items of one screen) as position undo steps keep it.
void GetItemPositionList(const QList<QGraphicsItem*>& items, ZMItemPositionList_t& positions);
