// Editing pins and elements by double click: an input pin is offered a constant or a variable,
// an output pin a variable, each in its pop-up beside the pin; a variable dropped on a pin binds
// it at once through a register beside the block (AddRegister); a double click on a block's body
// writes its record back and redraws the diagram, a fire-alarm block's after its device dialog.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "core/elements/izm_screen_editor.h"
#include "zm_ide/dialogs/zm_dezedo_a_block_dialogs.h"
#include "zm_ide/dialogs/zm_fbd_pin_dialogs.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_edit.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_registers.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <QMenu>

#include <mutex>

using namespace zm_diagram_mouse;

namespace {

CZMEntry* pinOf(IZMDiagramHost* host, long block, CZMDirection side, long index, CZMFBD** owner)
{
    CZMFBDsList* blocks = host->GetFBDsList();
    CZMFBD* fbd = blocks ? blocks->Get(block) : nullptr;
    if (owner)
        *owner = fbd;
    return fbd ? fbd->GetEntry(side, index) : nullptr;
}

bool linkedToRegister(CZMEntry* pin)
{
    const CZMLinkType link = pin->GetEntryLinkType();
    return (link == CZMLinkType::RegisterIn || link == CZMLinkType::RegisterOut) &&
           pin->GetLinkToRegister();
}

// The corner codes of the editor's placing map to the dialog's tail corners: a dialog up-left of
// the pin points at it from its bottom right.
EntryConstantDialogPos tailOf(int corner)
{
    static const EntryConstantDialogPos kTails[] = {ecdpBottomRight, ecdpBottomLeft, ecdpTopRight,
                                                    ecdpTopLeft};
    return kTails[corner];
}

} // namespace

QRect ZMDiagramWidget::toWidget(const QRect& viewportRect) const
{
    return {m_pView->viewport()->mapTo(this, viewportRect.topLeft()), viewportRect.size()};
}

ZMEntryConstantDialog* ZMDiagramWidget::EntryConstantDialog() const
{
    return qobject_cast<ZMEntryConstantDialog*>(m_pEntryConstantDialog.data());
}

ZMEntryVariableDialog* ZMDiagramWidget::EntryVariableDialog() const
{
    return qobject_cast<ZMEntryVariableDialog*>(m_pEntryVariableDialog.data());
}

void ZMDiagramWidget::doEntryFBDDoubleClick(QGraphicsItem* sender, QPointF posF, QRectF rectF,
                                            CZMDirection Direction, long FBDIndex, long EntryIndex)
{
    CZMEntry* pin = pinOf(m_pDiagram, FBDIndex, Direction, EntryIndex, nullptr);
    if (!pin)
        return;
    using zm_diagram_edit::PinEditor;
    switch (zm_diagram_edit::EditorFor(Direction, pin->GetEntryLinkType())) {
    case PinEditor::Choice: {
        QMenu menu(this);
        QAction* variable = menu.addAction(tr("Set Variable"));
        QAction* constant = menu.addAction(tr("Set Constant"));
        QAction* chosen = menu.exec(QCursor::pos());
        if (chosen == variable)
            doEntrySetVariable(sender, posF, rectF, Direction, FBDIndex, EntryIndex);
        else if (chosen == constant)
            doEntrySetConstant(sender, posF, rectF, Direction, FBDIndex, EntryIndex);
        break;
    }
    case PinEditor::Variable:
        doEntrySetVariable(sender, posF, rectF, Direction, FBDIndex, EntryIndex);
        break;
    case PinEditor::Constant:
        doEntrySetConstant(sender, posF, rectF, Direction, FBDIndex, EntryIndex);
        break;
    case PinEditor::None:
        break;
    }
}

void ZMDiagramWidget::doEntrySetConstant(QGraphicsItem* sender, QPointF posF, QRectF,
                                         CZMDirection Direction, long FBDIndex, long EntryIndex)
{
    ReleaseEntryConstantDialog();
    ReleaseEntryVariableDialog();
    CZMEntry* pin = pinOf(m_pDiagram, FBDIndex, Direction, EntryIndex, nullptr);
    if (!pin || Direction == tdOUT || pin->IsLink())
        return;
    auto* dialog = new ZMEntryConstantDialog(sender, pin, this);
    m_pEntryConstantDialog = dialog;
    const QSize size = dialog->Geometry().size();
    const QPoint p = m_pView->mapFromScene(posF);
    const QRect area(QPoint(0, 0), m_pView->viewport()->size());
    const int corner = zm_diagram_edit::PopupCorner(area, p, size, {0, 2, 1, 3});
    if (corner < 0) {
        ReleaseEntryConstantDialog();
        return;
    }
    dialog->setGeometry(toWidget(zm_diagram_edit::PopupRect(corner, p, size)));
    dialog->setDialogPos(tailOf(corner));
    connect(dialog, &ZMFBDPinPopup::wantRecalcDiagram, this, &ZMDiagramWidget::doRecalcDiagram);
    connect(dialog, &ZMFBDPinPopup::destroy, this, [this, dialog] {
        dialog->deleteLater();
        if (m_pEntryConstantDialog == dialog)
            m_pEntryConstantDialog = nullptr;
    });
    // The step opens before the editor writes the pin, so that it holds the pin as it was.
    connect(dialog, &ZMEntryConstantDialog::entryAboutToChange, this,
            [this](CZMEntry*, bool deleting) {
                RecordDiagramChange(deleting ? tr("Delete constant") : tr("Set constant"));
            });
    connect(dialog, &ZMEntryConstantDialog::entrySet, this,
            [this](CZMEntry* entry, CZMData newValue, CZMData oldValue) {
                emit OnEntrySetValue(this, entry, newValue, oldValue);
            });
    connect(dialog, &ZMEntryConstantDialog::deleteEntryConstant, this,
            [this](CZMEntry* entry, Zm::CZMEntrySettings n, Zm::CZMEntrySettings o) {
                emit OnEntryDeleteConstant(this, entry, n, o);
            });
    dialog->show();
    dialog->setFocus();
}

void ZMDiagramWidget::doEntrySetVariable(QGraphicsItem* sender, QPointF posF, QRectF,
                                         CZMDirection Direction, long FBDIndex, long EntryIndex)
{
    ReleaseEntryConstantDialog();
    ReleaseEntryVariableDialog();
    CZMFBD* block = nullptr;
    CZMEntry* pin = pinOf(m_pDiagram, FBDIndex, Direction, EntryIndex, &block);
    if (!pin)
        return;
    QStringList names = m_pDiagram->GetVariablesNames(Direction);
    const QString current = linkedToRegister(pin)
                                ? QString::fromStdString(pin->GetLinkToRegister()->GetTitle())
                                : QString();
    const int index = current.isEmpty() ? -1 : names.indexOf(current);
    auto* dialog = new ZMEntryVariableDialog(sender, block, pin, Direction, names, index, this);
    m_pEntryVariableDialog = dialog;
    const QSize size = dialog->Geometry().size();
    const QPoint p = m_pView->mapFromScene(posF);
    const QRect area(QPoint(0, 0), m_pView->viewport()->size());
    // An input's pop-up goes left of the pin first, an output's right of it; where none fits,
    // the first one is taken all the same.
    const bool input = Direction == tdIN;
    int corner = input ? zm_diagram_edit::PopupCorner(area, p, size, {0, 2, 1, 3})
                       : zm_diagram_edit::PopupCorner(area, p, size, {1, 3, 0, 2});
    if (corner < 0)
        corner = input ? 0 : 1;
    dialog->setGeometry(toWidget(zm_diagram_edit::PopupRect(corner, p, size)));
    dialog->setDialogPos(tailOf(corner));
    connect(dialog, &ZMFBDPinPopup::wantRecalcDiagram, this, &ZMDiagramWidget::doRecalcDiagram);
    connect(dialog, &ZMFBDPinPopup::destroy, this, [this, dialog] {
        dialog->deleteLater();
        if (m_pEntryVariableDialog == dialog)
            m_pEntryVariableDialog = nullptr;
    });
    connect(dialog, &ZMEntryVariableDialog::entrySet, this,
            [this](CZMFBD* fbd, CZMEntry* entry, CZMDirection side, QString name) {
                emit OnEntrySetVariable(this, fbd, entry, side, name);
                const CZMDataDimension dimension = m_pDiagram->GetVariableDimension(side, name);
                const QString initial = m_pDiagram->GetVariableInitialValue(side, name);
                AddRegister(side, dimension, initial, fbd->GetFBDIndex(), entry->GetEntryIndex(),
                            name);
            });
    connect(dialog, &ZMEntryVariableDialog::deleteSet, this,
            [this, dialog](CZMFBD*, CZMEntry* entry, CZMDirection) {
                if (!linkedToRegister(entry))
                    return;
                // The removal closes the editors while this one still delivers its signal: its
                // deletion waits for the event loop.
                if (m_pEntryVariableDialog == dialog) {
                    dialog->hide();
                    dialog->deleteLater();
                    m_pEntryVariableDialog = nullptr;
                }
                removeBoundRegister(entry->GetLinkToRegister());
            });
    dialog->show();
    dialog->setFocus();
}

void ZMDiagramWidget::doEntryFBDDragClick(QGraphicsItem*, QPointF, QRectF, CZMDirection Direction,
                                          long FBDIndex, long EntryIndex, QString Name)
{
    CZMEntry* pin = pinOf(m_pDiagram, FBDIndex, Direction, EntryIndex, nullptr);
    if (!pin)
        return;
    if (!zm_diagram_edit::TakesDroppedVariable(pin->GetEntryLinkType()))
        return;
    const CZMDataDimension dimension = m_pDiagram->GetVariableDimension(Direction, Name);
    const QString initial = m_pDiagram->GetVariableInitialValue(Direction, Name);
    AddRegister(Direction, dimension, initial, FBDIndex, EntryIndex, Name);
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
    if (!CellAt(GetGrid(), mpos, c, r))
        return;
    if (auto* block = dynamic_cast<CZMFBD*>(m_Layout.BlockAt(c, r))) {
        Zm::CZMFBDSettings settings;
        block->GetFBDSettings(settings);
        // A fire-alarm block's dialog shows the device the block is bound to and may bind
        // another; cancelled, it leaves the block as it was.
        if (zm_ide::IsFireAlarmBlockTag(QString::fromStdString(settings.special_params))) {
            zm_ide::FireAlarmBlockData device;
            device.placed = true;
            device.ids = settings.special_id;
            if (!runFireAlarmDialog(block, device)) {
                doPressEscape();
                return;
            }
            recordFireAlarmChange(tr("Edit block"), std::move(device.added));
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

void ZMDiagramWidget::removeBoundRegister(CZMRegister* reg)
{
    CZMRegistersList* registers = m_pDiagram->GetRegistersList();
    CZMFBDsList* blocks = m_pDiagram->GetFBDsList();
    if (!reg || !registers || registers->_IndexOf(reg) < 0)
        return;
    RecordDiagramChange(tr("Delete variable"));
    doPressEscape();
    for (long b = 0; b < blocks->GetCount(); ++b)
        for (CZMDirection side : {tdIN, tdOUT}) {
            CZMEntriesList* pins = blocks->Get(b)->GetEntriesList(side);
            for (long i = 0; i < pins->GetCount(); ++i)
                if (pins->GetEntry(i)->GetLinkToRegister() == reg) {
                    pins->GetEntry(i)->ClearLink();
                    pins->GetEntry(i)->SetModified();
                }
        }
    if (QGraphicsItem* drawn = reg->GetGraphicsItem(m_DiagramGUID)) {
        std::lock_guard guard(qzm::breakpoint_lock::BreakpointCS);
        deleteBreakpointsUnder(drawn);
    }
    // Every item goes before the register does: links and values point at its item.
    forgetItems();
    m_pScene->clear();
    m_pDiagram->RemoveElement(registers, reg);
    registers->DeleteOne(m_DiagramGUID, reg, nullptr, true);
    UpdateLinks();
    RecalcDiagram(qzm::rfNone, true);
}

void ZMDiagramWidget::AddRegister(CZMDirection dir, CZMDataDimension dim,
                                  const QString& initialValue, long FBDIndex, long EntryIndex,
                                  QString name)
{
    CZMFBDsList* blocks = m_pDiagram->GetFBDsList();
    CZMRegistersList* registers = m_pDiagram->GetRegistersList();
    CZMFBD* block = blocks ? blocks->Get(FBDIndex) : nullptr;
    CZMEntry* pin = block ? block->GetEntry(dir, EntryIndex) : nullptr;
    if (!pin || !registers)
        return;
    const CZMLinkType link = pin->GetEntryLinkType();
    if ((link == CZMLinkType::RegisterIn || link == CZMLinkType::RegisterOut) &&
        pin->GetLinkToRegister()) {
        RecordDiagramChange(tr("Rename variable"));
        CZMRegister* reg = pin->GetLinkToRegister();
        Zm::CZMRegisterSettings settings;
        reg->GetRegisterSettings(settings);
        settings.title = name.toStdString();
        reg->SetRegisterSettings(settings);
        reg->SetModified();
        RecalcDiagram(qzm::rfNone, true);
        return;
    }
    Zm::CZMFBDSettings b;
    block->GetFBDSettings(b);
    Zm::int32_t column = 0, row = 0;
    if (!zm_diagram_edit::RegisterCell(*this, dir, b.index_x, b.index_y, column, row))
        return;
    RecordDiagramChange(tr("Bind variable"));
    Zm::CZMRegisterSettings settings(CZMLinkType::RWDriver);
    settings.title = name.toStdString();
    settings.index_x = column;
    settings.index_y = row;
    settings.direction = dir;
    settings.RegisterConstant = CZMData(dim, zmdtValue, initialValue.toDouble());
    UnselectAll(false);
    auto* reg = new CZMRegister(registers->GetQParent(), registers, settings);
    *reg->Data() = CZMData(dim, zmdtValue, 0);
    reg->SetRegisterDirection(dir);
    registers->Add(m_DiagramGUID, reg, true, true);
    m_pDiagram->AddElement(registers, reg);
    pin->SetLink(reg, dir == tdIN ? CZMLinkType::RegisterIn : CZMLinkType::RegisterOut,
                 int(registers->_IndexOf(reg)), 0);
    reg->SetModified();
    RecalcDiagram(qzm::rfNone, true);
}
