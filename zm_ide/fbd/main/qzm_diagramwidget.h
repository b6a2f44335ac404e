#pragma once

// The widget that shows one FBD program on its cell grid. It owns the scene and the view and
// keeps the input dispatch, the painting glue and the Qt signal wiring; the state and logic are
// parts that need no widget, each behind a narrow interface:
//   the layout's measuring half and its cell tables (ZMDiagramLayout) and its drawing half
//   (ZMDiagramItemMaker), which every change of the diagram runs through RecalcDiagram;
//   the link routing (ZMDiagramLinkRouter), run by both halves;
//   the deletions on the model (ZMDiagramEraser);
//   the program's variables as its registers show them, and binding a variable to a pin
//   (ZMDiagramVariables);
//   the pin editors' pop-ups (ZMDiagramPinEditors; the widget answers as their site);
//   the view's place kept with the program and across a layout pass (ZMDiagramViewPlace);
//   the undo history (ZMDiagramUndoHistory, which the widget answers as its records keeper);
//   the clipboard record (ZMDiagramClipboardRecord);
//   the mouse tools, pasting among them, and the current one (qzm_diagramwidget_tools.h,
//   ZMDiagramToolSlot; the widget answers as their site).
// The view's signals reach the mouse handlers (qzm_diagramwidget_mouseevents.cpp), which hand a
// gesture to the current tool.
//
// Ownership: the host owns the widget; the widget owns scene, view and parts; the elements
// belong to the host's lists. Thread: GUI thread; the breakpoint items' lock here and the
// layout's bookmark lock guard what the simulation's breakpoint marking and the bookmark
// navigation read. Errors: a stored program that breaks the diagram's rules (a bookmark number
// used twice, a breakpoint on a cell without block or register, a project tree that does not
// mirror the lists) is repaired and reported once, never asserted.

#include "core/settings/zm_program_fbd_settings.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_host.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_layout.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_pin_editors.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_slot.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_undo_history.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view_place.h"

#include <QMap>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <shared_mutex>
#include <tuple>

class CZMBreakpoint;
class CZMEntry;
class CZMFBD;
class CZMRegister;
class IZMGraphicsElement;
class ZMCoreProgramFBDElement;
class ZMDiagramBreakpointItem;
class ZMDiagramEraser;
class ZMDiagramGraphicsScene;
class ZMDiagramGraphicsView;
class ZMDiagramGrid;
class ZMDiagramVariables;
class QUndoStack;
class IZMScreenUndoStep;
namespace zm_ide {
struct FireAlarmBlockData;
}

namespace qzm {
enum TSelectFlags : unsigned
{
    tsfAny = 0,
    tsfFBDsOnly = 0x200
};
enum TRecalcFlags : unsigned
{
    rfNone = 0,
    rfKeepAnchor = 0x1
};
} // namespace qzm

enum DiagramWidgetType : int
{
    dwtEmbedded = 0,
    dwtWindow = 1
};

class IZMDiagramWidget
{
public:
    virtual ~IZMDiagramWidget() = default;
    virtual void UpdateDiagram(bool viewportOnly, bool notify) = 0;
    virtual void RecalcDiagram(qzm::TRecalcFlags flags, bool notify) = 0;
    virtual void UnselectAll(bool flag) = 0;
    virtual void UpdateSelectedInfo(const QString& DiagramGUID, bool flag) = 0;
    virtual void UpdateLinks() = 0;
    virtual void InitLinks() = 0;
    virtual void RestoreLinks() = 0;
    virtual IZMDiagramHost* GetDiagram() const = 0;
};

class ZMDiagramWidget : public QWidget,
                        public IZMDiagramWidget,
                        private IZMDiagramRecordsKeeper,
                        private IZMDiagramToolSite,
                        private IZMDiagramPinEditorsSite
{
    Q_OBJECT

public:
    ZMDiagramWidget(QWidget* parent, IZMDiagramHost* diagram, long& nextExecIndex,
                    DiagramWidgetType type);
    ~ZMDiagramWidget() override;

    IZMDiagramHost* GetDiagram() const override { return m_pDiagram; }
    QString GetDiagramGUID() const { return m_DiagramGUID; }
    ZMDiagramGraphicsScene* GetScene() const { return m_pScene; }
    ZMDiagramGraphicsView* GetView() const { return m_pView; }
    ZMDiagramGrid* GetGrid() const;
    int GetEditMode() const { return m_Tools.Mode(); }

    void InitLinks() override;
    void RestoreLinks() override;
    void UpdateLinks() override;
    void UpdateDiagram(bool viewportOnly, bool notify) override;
    void RecalcDiagram(qzm::TRecalcFlags flags, bool notify) override;
    void UpdateSelectedInfo(const QString& DiagramGUID, bool flag) override;
    void UnselectAll(bool flag) override;

    // --- View state.
    // The zoom and centre kept with the program (qzm_diagramwidget_view_place.h).
    ZMPageParams DiagramParams() const { return m_Place.Params(); }
    void setDiagramParams(ZMCoreProgramFBDElement* element, const ZMPageParams& params);
    void SaveParams();
    void SetSceneScale(int percent, double factor, bool atPoint, QPoint point);
    void ReleaseAll();
    void SetRun(bool run, bool notify);
    bool IsRun() const { return m_bRun; }
    // Why the edit what ("Cut") is refused while the simulation runs or holds, and how to edit
    // again.
    static QString RunRefusal(const QString& what);
    // What the status bar says while a paste waits for the click that places it.
    static QString PasteHint();
    // What the status bar says when the clipboard's copy cannot be read.
    static QString DamagedCopyRefusal();

    // --- Selection.
    bool IsSelected(qzm::TSelectFlags flags) const;
    void SelectAll();
    QPointF GetMultipleSelectedElementsBasePoint() const;
    void SetItemSelectedAndMoveToCenter(IZMGraphicsElement* element);
    void SetBookmarkSelectedAndMoveToCenter(int number);
    void SetBreakpointTriggered(CZMBreakpoint* breakpoint, bool triggered, bool select,
                                bool center);

    // --- Mouse editing: the gestures are the mouse tools (qzm_diagramwidget_tool_*.h), the pins'
    // pop-ups the pin editors (qzm_diagramwidget_pin_editors.h).
    enum DiagramMouseMode : int
    {
        None = ztmNone,
        AddingElement = ztmAddingElement,
        MovingElements = ztmMovingElements,
        CreatingLink = ztmCreatingLink,
        PastingElements = ztmPastingElements
    };
    // Begins placing a header, bookmark, comment, breakpoint or block (by the kind of list);
    // the palette's drag of a block goes through AddDragElement.
    void AddElement(IZMDiagramElement* list, QVariant value, QVariant extra);
    void AddDragElement(IZMDiagramElement* list, QVariant value, QVariant extra);
    // 0 when pins of the two data types may be linked.
    static int GetCreatingLinkError(CZMDataType a, CZMDataType b);
    void SetOverrideCursor(const QCursor& cursor);
    void RestoreOverrideCursor();
    // The pins' pop-ups, and the one open among them.
    const ZMDiagramPinEditors& PinEditors() const { return m_PinEditors; }

public slots:
    void doRecalcDiagram() { RecalcDiagram(qzm::rfNone, true); }
    void doPressEscape();
    void DiagramShow();
    void DiagramHide();
    void DiagramScrollContents();

    // The view's mouse and item signals; the editing gestures are handled in the mouse events'
    // own source.
    void doMouseWheelEvent(QPointF mpos, QRectF mrect, bool Control);
    void doMousePressEvent(Qt::MouseButton button, QPointF mpos, QRectF mrect, bool Control);
    void doMouseReleaseEvent(Qt::MouseButton button, QPointF mpos, QRectF mrect, bool Control);
    void doMouseMoveEvent(Qt::MouseButtons buttons, QPointF mpos, QRectF mrect, bool Control);
    void doBeginElementMoveEvent(QGraphicsItem* sender, Qt::MouseButtons buttons, QPointF mpos,
                                 QRectF mrect, QPointF offset);
    void doBeginFBDLinkMoveEvent(QGraphicsItem* sender, Qt::MouseButtons buttons, QPointF mpos,
                                 QRectF mrect, CZMDirection Direction, long FBDIndex,
                                 long EntryIndex);
    void doElementDoubleClick(QGraphicsItem* sender, QPointF mpos);
    void doEntryFBDDoubleClick(QGraphicsItem* sender, QPointF posF, QRectF rectF,
                               CZMDirection Direction, long FBDIndex, long EntryIndex);
    void doPlainDragFromPin();
    void doPlainDragFromBody();
    void doEntryFBDDragClick(QGraphicsItem* sender, QPointF posF, QRectF rectF,
                             CZMDirection Direction, long FBDIndex, long EntryIndex, QString Name);
    void doEntryRegisterDoubleClick(QGraphicsItem* sender, QPointF posF, QRectF rectF,
                                    CZMLinkType LinkType, CZMDirection Direction, long GroupIndex);
    void doEntryValueDoubleClick(QGraphicsItem* sender, ZMDiagramValueItemParams& Params);
    void doWantContextMenu(QGraphicsItem* item, QPoint screenPos, QPointF scenePos);
    void doRecalcBoxClick(QGraphicsItem* item);

signals:
    // An edit was refused while the simulation runs or holds; text says why (RunRefusal).
    void OnEditRefused(QString text);
    void OnElementDoubleClick(ZMDiagramWidget* sender, QGraphicsItem* graphicsItem, QPointF mpos);
    void OnWantContextMenu(ZMDiagramWidget* sender, QGraphicsItem* graphicsItem, QPoint screenPos,
                           QPointF scenePos);
    void OnRecalcDiagram(ZMDiagramWidget* sender, unsigned flags);
    void OnUpdateDiagram(bool viewportOnly, ZMDiagramWidget* sender);
    void OnPressEscape();
    void OnRecalcBoxClick(ZMDiagramWidget* sender, QGraphicsItem* item);
    void OnEntryValueDoubleClick(ZMDiagramWidget* widget, QGraphicsItem* item,
                                 ZMDiagramValueItemParams& Params);
    void OnEntrySetValue(ZMDiagramWidget* sender, CZMEntry* pEntry, CZMData newData,
                         CZMData oldData);
    void OnEntryDeleteConstant(ZMDiagramWidget* sender, CZMEntry* pEntry,
                               Zm::CZMEntrySettings newSettings, Zm::CZMEntrySettings oldSettings);
    void OnEntrySetVariable(ZMDiagramWidget* sender, CZMFBD* pFBD, CZMEntry* pEntry,
                            CZMDirection direction, QString variableName);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // --- The layout pass (qzm_diagramwidget_recalc.cpp).
    void forgetItems();
    // Zoom and centre of the view as the parameters give them.
    void restoreView(const ZMPageParams& params);
    // The scene point at the middle of the view's viewport.
    QPointF viewCentre() const;
    // Scrolls the view so that point is where viewCentre reads it.
    void centreViewOn(QPointF point);
    // Binds the live elements to their project-tree elements; a tree that does not mirror the
    // lists is rebuilt from them.
    void bindTree();
    // Tells the user once per element about a repair of the stored program.
    void warnOnce(const void* element, const QString& text);

    // --- Mouse editing (qzm_diagramwidget_mouseevents.cpp, qzm_diagramwidget_mouse_*.cpp).
    // A drag into the viewport while the simulation runs or holds is refused, and the status bar
    // says why; true when the event was taken here.
    bool refuseDragWhileRun(QEvent* event);
    // While the simulation runs or holds, refuses the edit what: the status bar and
    // OnEditRefused say why. False when the edit may go on.
    bool refuseWhileRun(const QString& what);
    // Shows text in the status bar of the main window, if the widget lies in one, for ten seconds
    // or, with shownMs 0, until another text replaces it.
    void showStatus(const QString& text, int shownMs = 10000);
    // A key while the simulation runs or holds: the tab greys its undo and delete commands, so
    // their keys come here, to be refused with the reason; true when the key was taken.
    bool keyWhileRun(QKeyEvent* event, bool control);
    // Cancels the current tool and drops grabs and cursors; the last step of doPressEscape.
    void cancelMouseGestures();
    // Makes tool the current one; the view gives up its own mouse handling meanwhile.
    void startTool(std::unique_ptr<IZMDiagramTool> tool, bool firstMoveGrabs);
    // Starts the placing tool; a palette's drag keeps the mouse grabbed from the start.
    void beginPlacing(IZMDiagramElement* list, const QVariant& value, bool paletteDrag);
    void setViewportCursor(const QCursor& cursor);

    // The mouse tools' site (qzm_diagramwidget_mouseevents.cpp). The undo seam and the redraw
    // serve the pin editors as well.
    QString ToolDiagramGUID() const override { return m_DiagramGUID; }
    ZMDiagramGrid* ToolGrid() const override { return GetGrid(); }
    QGraphicsScene* ToolScene() const override;
    IZMDiagramGraphicsView* ToolItemView() const override;
    QFont ToolBlockFont() const override;
    QSizeF ToolRegisterSize(CZMRegister* reg) const override
    {
        return ZMDiagramLayout::RegisterSize(reg);
    }
    const IZMDiagramCells& Cells() const override { return m_Layout; }
    bool PinUnder(CZMFBD* block, QPointF scenePos, CZMDirection& side, long& index) const override;
    QRectF VisibleSceneRect() const override;
    QPointF CursorScenePos() const override;
    void SetToolCursor(const QCursor& cursor, bool grabMouse) override;
    void ScrollToShow(const QRectF& rect) override;
    void EndGesture() override { doPressEscape(); }
    void RecordChange(const QString& action) override { RecordDiagramChange(action); }
    bool RecordChangeAround(const QString& text, const std::function<bool()>& change) override
    {
        return RecordDiagramChange(text, change);
    }
    // Opens the seam's step named action; what a fire-alarm block's device dialog added to the
    // project is undone and redone with it (qzm_diagramwidget_mouse_fire.cpp).
    void RecordChangeWithProject(const QString& action,
                                 std::unique_ptr<IZMScreenUndoStep> added) override;
    // Runs the dialog of the block's tag with the view released for it; true when accepted.
    bool RunDeviceDialog(CZMFBD* block, zm_ide::FireAlarmBlockData& data) override;
    void ElementAdded(IZMDiagramElement* list, IZMDiagramElement* element) override;
    void ElementRemoved(IZMDiagramElement* list, IZMDiagramElement* element) override;
    void UnselectElements() override { UnselectAll(false); }
    void Redraw() override { RecalcDiagram(qzm::rfNone, true); }
    void ResolveLinks() override { InitLinks(); }
    void SelectionChanged() override { UpdateSelectedInfo(m_DiagramGUID, false); }
    void ToolRefused(const QString& why) override;
    // The breakpoints in the cell of a moved or unbound block or register go; the caller holds
    // the breakpoint lock.
    void DeleteBreakpointsUnder(QGraphicsItem* item) override;

    // The pin editors' site (qzm_diagramwidget_mouse_edit.cpp).
    QStringList PinVariableNames(CZMDirection side) const override;
    void PinConstantSet(CZMEntry* pin, const CZMData& newValue, const CZMData& oldValue) override;
    void PinConstantDeleted(CZMEntry* pin, const Zm::CZMEntrySettings& newRecord,
                            const Zm::CZMEntrySettings& oldRecord) override;
    void PinVariableSet(CZMFBD* block, CZMEntry* pin, CZMDirection side,
                        const QString& name) override;
    // The register and its links go, and the breakpoints in its cell.
    void PinVariableDeleted(CZMRegister* reg) override;
    // Binds the pin to a register of the variable beside the block, or renames the register it
    // is bound to already.
    void bindVariable(CZMFBD* block, CZMEntry* pin, CZMDirection side, const QString& name);
    // The program's variables on this view's lists (qzm_diagramwidget_variables.h).
    ZMDiagramVariables variables() const;

    ZMDiagramToolSlot m_Tools;
    bool m_bFirstMove = false;
    int m_OverrideCursorCount = 0;

    QString m_DiagramGUID;
    ZMCoreProgramFBDElement* m_pElement = nullptr;
    IZMDiagramHost* m_pDiagram;
    DiagramWidgetType m_WidgetType;
    ZMDiagramGraphicsScene* m_pScene = nullptr;
    ZMDiagramGraphicsView* m_pView = nullptr;
    ZMDiagramPinEditors m_PinEditors{this, *this};
    bool m_bVisible = false;
    bool m_bShown = false;
    bool m_bRun = false;
    long m_TabIndex = -1;
    long& m_rNextExecIndex;
    ZMDiagramViewPlace m_Place;
    bool m_bFirstRecalc = true;
    ZMDiagramLayout m_Layout;
    // Guards the breakpoints' items, which the simulation's breakpoint marking reads.
    mutable std::shared_mutex m_Lock;
    QMap<CZMBreakpoint*, ZMDiagramBreakpointItem*> m_BreakpointItems;
    QSet<const void*> m_Warned;

    // --- Deleting, variable changes, the clipboard, pasting, undo and redo
    // (qzm_diagramwidget_undo*.cpp, qzm_diagramwidget_clipboard*.cpp).
public:
    // Deletes the selection with the links and unselected registers of deleted blocks; undoable.
    // Like the clipboard and undo commands below, it is refused while a simulation runs (IsRun),
    // with the reason (OnEditRefused, the status bar).
    void DeleteSelected(bool flag = false);
    void DeleteAllBreakpoints();
    void DoDeleteAllBookmarks();
    void DoDeleteVariables(QList<QString>& names);
    void DoVariableNameChanged(QString oldName, QString newName);
    void DoVariableParamsChanged(QString name,
                                 std::tuple<CZMDataDimension, CZMDirection, QString> params);
    // Puts the selected registers, blocks, headers and comments on the clipboard.
    void DoCopy(QPointF base, QPointF second);
    void DoCut(QPointF base, QPointF second, bool flag);
    // Starts the pasting tool (qzm_diagramwidget_tool_paste.h) over the clipboard's record in
    // the pasting mode (4); false when the clipboard holds no sound diagram record or a
    // simulation runs.
    bool DoPaste();
    bool IsPaste() const;
    // The pasting tool's mouse move and release; the release creates the pasted elements.
    void doPastingElements(Qt::MouseButtons buttons, QPointF mpos, QRectF mrect);
    void endPastingElements(Qt::MouseButton button, QPointF mpos, QRectF mrect);
    // The ghosts of the paste in progress.
    QList<QGraphicsItem*> PasteItems() const;

    // The one entry point of an undoable diagram change: the diagram's records are taken, change
    // runs, and when it answers true the records after it are kept with the ones before as one
    // step of the undo stack, named text. Returns what change answered.
    bool RecordDiagramChange(const QString& text, const std::function<bool()>& change);
    // The seam of the mouse edits, called just before a change of the model: the records
    // before it open a step named action, whose records after it are taken when the next step
    // begins or when it is undone; a step that changed nothing is dropped then.
    void RecordDiagramChange(const QString& action);
    // The widget's undo stack, made at first use.
    QUndoStack* UndoStack();
    ZMDiagramUndoHistory& History() { return m_History; }
    bool CanUndo() const;
    bool CanRedo() const;
    void DoUndo();
    void DoRedo();

private:
    // The deletions on the model (qzm_diagramwidget_eraser.h), told to the host's tree.
    ZMDiagramEraser eraser();
    bool deleteSelectedSteps();
    void DoCutCopy(QPointF base, QPointF second, bool cut, bool flag);

    void clearUndoStack();
    // The history's records: the host's lists in this view's selection, and put back.
    ZMDiagramUndoRecords TakeRecords() override;
    void ApplyRecords(const ZMDiagramUndoRecords& records) override;

    ZMDiagramUndoHistory m_History{this, this};
};
