// Editing pins and elements by double click: a pin's double click opens its pop-up beside the
// pin (qzm_diagramwidget_pin_editors.h), whose site the widget is; a variable chosen there or
// dropped on a pin binds it at once through a register beside the block (bindVariable); a double
// click on a block's body writes its record back and redraws the diagram, a fire-alarm block's
// after its device dialog. None of these edits the diagram a simulation runs or holds: the
// simulation steps the live lists.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "core/elements/izm_screen_editor.h"
#include "zm_ide/fbd/main/zm_diagram_block_dialogs.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_edit.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_variables.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_registers.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <QDragMoveEvent>
#include <QMainWindow>
#include <QStatusBar>

#include <mutex>

using namespace zm_diagram_mouse;

namespace {

CZMFBD* blockOf(IZMDiagramHost* host, long block)
{
    CZMFBDsList* blocks = host->GetFBDsList();
    return blocks ? blocks->Get(block) : nullptr;
}

} // namespace

QString ZMDiagramWidget::RunRefusal(const QString& what)
{
    return tr("%1 is refused while the simulation runs or holds at a breakpoint: leave the "
              "debugging mode (F9) to edit the diagram.")
        .arg(what);
}

// A mouse gesture asks once: the refusal ends it, and its item no longer takes the mouse.
bool ZMDiagramWidget::refuseWhileRun(const QString& what)
{
    if (!m_bRun)
        return false;
    const QString text = RunRefusal(what);
    zm_drops::ShowRefusal(this, text);
    emit OnEditRefused(text);
    return true;
}

void ZMDiagramWidget::showStatus(const QString& text, int shownMs)
{
    if (auto* main = qobject_cast<QMainWindow*>(window()))
        main->statusBar()->showMessage(text, shownMs);
}

// The window system asks with every move of the drag: only the status bar says why.
bool ZMDiagramWidget::refuseDragWhileRun(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!m_bRun || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return false;
    event->ignore();
    if (type != QEvent::Drop)
        static_cast<QDragMoveEvent*>(event)->setDropAction(Qt::IgnoreAction);
    zm_drops::ShowRefusal(this, RunRefusal(tr("Dropping on the diagram")));
    return true;
}

void ZMDiagramWidget::doPlainDragFromPin()
{
    if (!refuseWhileRun(tr("Drawing a link")))
        showStatus(
            tr("A drag without Ctrl draws no link. To draw one, click the block to select "
               "it, then hold Ctrl and drag from its pin to the pin it is to be linked to."));
}

void ZMDiagramWidget::doPlainDragFromBody()
{
    if (!refuseWhileRun(tr("Moving")))
        showStatus(tr("A drag without Ctrl moves nothing. To move a block or a register, hold "
                      "Ctrl and drag it by its body."));
}

void ZMDiagramWidget::doEntryFBDDoubleClick(QGraphicsItem* sender, QPointF posF, QRectF,
                                            CZMDirection Direction, long FBDIndex, long EntryIndex)
{
    if (refuseWhileRun(tr("Editing a pin")))
        return;
    // The pop-ups are children of this widget and stand inside the view's viewport.
    QWidget* viewport = m_pView->viewport();
    const QPoint offset = viewport->mapTo(this, QPoint(0, 0));
    m_PinEditors.Open(sender, blockOf(m_pDiagram, FBDIndex), Direction, EntryIndex,
                      m_pView->mapFromScene(posF) + offset, QRect(offset, viewport->size()));
}

void ZMDiagramWidget::doEntryFBDDragClick(QGraphicsItem*, QPointF, QRectF, CZMDirection Direction,
                                          long FBDIndex, long EntryIndex, QString Name)
{
    CZMFBD* block = blockOf(m_pDiagram, FBDIndex);
    CZMEntry* pin = block ? block->GetEntry(Direction, EntryIndex) : nullptr;
    if (!pin || !zm_diagram_edit::TakesDroppedVariable(pin->GetEntryLinkType()))
        return;
    bindVariable(block, pin, Direction, Name);
}

void ZMDiagramWidget::doEntryRegisterDoubleClick(QGraphicsItem*, QPointF, QRectF, CZMLinkType,
                                                 CZMDirection, long)
{
}

void ZMDiagramWidget::doEntryValueDoubleClick(QGraphicsItem* sender,
                                              ZMDiagramValueItemParams& Params)
{
    emit OnEntryValueDoubleClick(this, sender, Params);
}

void ZMDiagramWidget::doElementDoubleClick(QGraphicsItem* sender, QPointF mpos)
{
    Zm::int32_t c = 0, r = 0;
    const bool inGrid = CellAt(GetGrid(), mpos, c, r);
    auto* block = inGrid ? dynamic_cast<CZMFBD*>(m_Layout.BlockAt(c, r)) : nullptr;
    if ((block && refuseWhileRun(tr("Editing a block"))) || m_bRun || !inGrid)
        return;
    if (block) {
        Zm::CZMFBDSettings settings;
        block->GetFBDSettings(settings);
        // A fire-alarm block's dialog shows the device the block is bound to and may bind
        // another; cancelled, it leaves the block as it was.
        if (zm_ide::HasDiagramBlockDialog(QString::fromStdString(settings.special_params))) {
            zm_ide::FireAlarmBlockData device;
            device.placed = true;
            device.ids = settings.special_id;
            if (!RunDeviceDialog(block, device)) {
                doPressEscape();
                return;
            }
            RecordChangeWithProject(tr("Edit block"), std::move(device.added));
            zm_diagram_edit::ApplyDeviceChoice(settings, device.ids, device.notifierNumber, true);
        }
        block->SetFBDSettings(settings);
        doPressEscape();
        UnselectAll(false);
        block->SetModified();
        RecalcDiagram(qzm::rfNone, true);
    }
    emit OnElementDoubleClick(this, sender, mpos);
}

QStringList ZMDiagramWidget::PinVariableNames(CZMDirection side) const
{
    return m_pDiagram->GetVariablesNames(side);
}

void ZMDiagramWidget::PinConstantSet(CZMEntry* pin, const CZMData& newValue,
                                     const CZMData& oldValue)
{
    emit OnEntrySetValue(this, pin, newValue, oldValue);
}

void ZMDiagramWidget::PinConstantDeleted(CZMEntry* pin, const Zm::CZMEntrySettings& newRecord,
                                         const Zm::CZMEntrySettings& oldRecord)
{
    emit OnEntryDeleteConstant(this, pin, newRecord, oldRecord);
}

void ZMDiagramWidget::PinVariableSet(CZMFBD* block, CZMEntry* pin, CZMDirection side,
                                     const QString& name)
{
    emit OnEntrySetVariable(this, block, pin, side, name);
    bindVariable(block, pin, side, name);
}

void ZMDiagramWidget::PinVariableDeleted(CZMRegister* reg)
{
    const ZMDiagramVariables vars = variables();
    if (!vars.Holds(reg))
        return;
    RecordDiagramChange(tr("Delete variable"));
    doPressEscape();
    vars.Unbind(reg);
    if (QGraphicsItem* drawn = reg->GetGraphicsItem(m_DiagramGUID)) {
        std::lock_guard guard(qzm::breakpoint_lock::BreakpointCS);
        DeleteBreakpointsUnder(drawn);
    }
    // Every item goes before the register does: links and values point at its item.
    forgetItems();
    m_pScene->clear();
    vars.Remove(reg, [this](IZMDiagramElement* list, IZMDiagramElement* element) {
        m_pDiagram->RemoveElement(list, element);
    });
    UpdateLinks();
    RecalcDiagram(qzm::rfNone, true);
}

void ZMDiagramWidget::bindVariable(CZMFBD* block, CZMEntry* pin, CZMDirection side,
                                   const QString& name)
{
    const ZMDiagramVariables vars = variables();
    if (!pin || !m_pDiagram->GetRegistersList())
        return;
    if (CZMRegister* bound = ZMDiagramVariables::BoundRegister(pin)) {
        RecordDiagramChange(tr("Rename variable"));
        ZMDiagramVariables::Retitle(bound, name);
        RecalcDiagram(qzm::rfNone, true);
        return;
    }
    Zm::CZMFBDSettings b;
    block->GetFBDSettings(b);
    Zm::int32_t column = 0, row = 0;
    if (!zm_diagram_edit::RegisterCell(m_Layout, side, b.index_x, b.index_y, column, row)) {
        zm_drops::ShowRefusal(
            this, (side == tdIN ? tr("The variable \"%1\" is not bound: its register needs a free "
                                     "cell in the column left of the block. Make room there first.")
                                : tr("The variable \"%1\" is not bound: its register needs a free "
                                     "cell in the column right of the block. Make room there "
                                     "first."))
                      .arg(name));
        return;
    }
    RecordDiagramChange(tr("Bind variable"));
    UnselectAll(false);
    vars.Bind(pin, side, column, row, name, m_pDiagram->GetVariableDimension(side, name),
              m_pDiagram->GetVariableInitialValue(side, name),
              [this](IZMDiagramElement* list, IZMDiagramElement* element) {
                  m_pDiagram->AddElement(list, element);
              });
    RecalcDiagram(qzm::rfNone, true);
}
