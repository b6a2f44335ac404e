#pragma once

// The diagram widget's mouse tools: a gesture that began (placing an element, moving the
// selection, drawing a link, pasting) is an object of its own that takes the view's mouse moves and
// releases in scene coordinates until it ends. A tool reaches the diagram only through
// IZMDiagramToolSite: the cells of the last layout pass (IZMDiagramCells), the view's visible
// rectangle and cursor, the undo seam and the redraw. The widget owns the current tool and is its
// site; the tests drive a tool over a plain scene and a stand-in site.
//
// Ownership: a tool owns its ghosts and rubber band while it runs and drops them in Cancel (or
// its destructor); the elements it changes belong to the host's lists. Thread: GUI thread.

#include "core/link_fields/zm_link_fields.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_cells.h"
#include "zm_common/values/zm_types.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class CZMFBD;
class CZMRegister;
class IZMDiagramElement;
class IZMDiagramGraphicsView;
class IZMScreenUndoStep;
class QCursor;
class QFont;
class QGraphicsItem;
class QGraphicsScene;
class ZMDiagramGrid;
namespace zm_ide {
struct FireAlarmBlockData;
}

// The diagram widget's mouse modes; each tool runs in one of them.
enum ZMDiagramToolMode : int
{
    ztmNone = 0,
    ztmAddingElement = 1,
    ztmMovingElements = 2,
    ztmCreatingLink = 3,
    ztmPastingElements = 4
};

// What a tool needs from the diagram it edits.
class IZMDiagramToolSite
{
public:
    virtual ~IZMDiagramToolSite() = default;

    virtual QString ToolDiagramGUID() const = 0;
    virtual ZMDiagramGrid* ToolGrid() const = 0;
    virtual QGraphicsScene* ToolScene() const = 0;
    // The view the diagram items of ghosts are made for.
    virtual IZMDiagramGraphicsView* ToolItemView() const = 0;
    // The font the blocks are measured with.
    virtual QFont ToolBlockFont() const = 0;
    // The body size a register is drawn with.
    virtual QSizeF ToolRegisterSize(CZMRegister* reg) const = 0;

    // What stands in a cell, as the last layout pass found it.
    virtual const IZMDiagramCells& Cells() const = 0;
    // The pin of a drawn block under a scene point; false over none.
    virtual bool PinUnder(CZMFBD* block, QPointF scenePos, CZMDirection& side,
                          long& index) const = 0;

    // The scene rectangle the view shows, and the mouse cursor's place in the scene.
    virtual QRectF VisibleSceneRect() const = 0;
    virtual QPointF CursorScenePos() const = 0;
    // The cursor over the view; placing also keeps the mouse grabbed with it.
    virtual void SetToolCursor(const QCursor& cursor, bool grabMouse) = 0;
    // Scrolls the view so that the rectangle about the cursor is seen.
    virtual void ScrollToShow(const QRectF& rect) = 0;

    // A release the tool refused: the status bar says why.
    virtual void ToolRefused(const QString& why) = 0;
    // Ends the gesture as Escape does: the site cancels the tool (its ghosts go at once) and
    // drops it once the event that ended it has been handled.
    virtual void EndGesture() = 0;
    // The undo seam, called just before a change of the model.
    virtual void RecordChange(const QString& action) = 0;
    // The undo seam around a change that knows its own end: the records before and after it
    // make one step named text when change answers true. Returns what change answered.
    virtual bool RecordChangeAround(const QString& text, const std::function<bool()>& change) = 0;
    // A change that a fire-alarm block's device dialog made to the project joins the step.
    virtual void RecordChangeWithProject(const QString& action,
                                         std::unique_ptr<IZMScreenUndoStep> added) = 0;
    // Runs a fire-alarm block's device dialog; true when accepted.
    virtual bool RunDeviceDialog(CZMFBD* block, zm_ide::FireAlarmBlockData& data) = 0;
    // A dropped element joined its list, or one left it: the project tree follows.
    virtual void ElementAdded(IZMDiagramElement* list, IZMDiagramElement* element) = 0;
    virtual void ElementRemoved(IZMDiagramElement* list, IZMDiagramElement* element) = 0;
    // Unselects every element, and draws the diagram anew from its model.
    virtual void UnselectElements() = 0;
    virtual void Redraw() = 0;
    // The pins' stored links are bound to their far ends anew, once elements joined the lists.
    virtual void ResolveLinks() = 0;
    // The elements' selection changed in the model: whoever shows it follows.
    virtual void SelectionChanged() = 0;
    // Deletes the breakpoints standing in the cell of the block or register of a drawn item;
    // the caller holds the breakpoint lock.
    virtual void DeleteBreakpointsUnder(QGraphicsItem* item) = 0;
};

// One gesture of the mouse over the diagram.
class IZMDiagramTool
{
public:
    virtual ~IZMDiagramTool() = default;
    // The widget's mouse mode while the tool runs.
    virtual int Mode() const = 0;
    // The view's mouse move and release; control tells whether Ctrl is held.
    virtual void Move(Qt::MouseButtons buttons, QPointF scenePos, QRectF diagramRect,
                      bool control) = 0;
    virtual void Release(Qt::MouseButton button, QPointF scenePos, QRectF diagramRect,
                         bool control) = 0;
    // Ctrl let go of while the tool runs.
    virtual void ControlReleased() {}
    // Drops the ghosts and rubber band; the tool does nothing after it.
    virtual void Cancel() = 0;
};
