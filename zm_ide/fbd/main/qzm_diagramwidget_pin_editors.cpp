/*
 * Lets the user edit a pin in place, through a small pop-up that points at it and sets either a
 * constant or a variable. Open chooses the editor from the pin's side and link type, asking with a
 * menu where both are possible. The chosen opener closes whatever is open, builds the dialog,
 * finds a corner for it and wires its signals. Those signals carry the user's edits to the site,
 * which records and applies them. Each kind of pop-up has a guarded pointer that turns null when
 * its dialog is deleted elsewhere.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_pin_editors.h"

#include "zm_ide/fbd/main/zm_fbd_pin_dialogs.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_edit.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_variables.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_registers.h"

#include <QCursor>
#include <QMenu>

namespace {

// The corner codes of the editor's placing map to the dialog's tail corners: a dialog up-left of
// the pin points at it from its bottom right.
EntryConstantDialogPos tailOf(int corner)
{
    static const EntryConstantDialogPos kTails[] = {ecdpBottomRight, ecdpBottomLeft, ecdpTopRight,
                                                    ecdpTopLeft};
    return kTails[corner];
}

CZMEntry* pinOf(CZMFBD* block, CZMDirection side, long index)
{
    return block ? block->GetEntry(side, index) : nullptr;
}

} // namespace

ZMDiagramPinEditors::ZMDiagramPinEditors(QWidget* parent, IZMDiagramPinEditorsSite& site)
    : m_pParent(parent), m_Site(site)
{
}

// The signal handlers capture this object but are bound to the parent widget, which may live on.
// Deleting the pop-ups here also drops their connections.
ZMDiagramPinEditors::~ZMDiagramPinEditors()
{
    Close();
}

ZMEntryConstantDialog* ZMDiagramPinEditors::ConstantEditor() const
{
    return qobject_cast<ZMEntryConstantDialog*>(m_pConstant.data());
}

ZMEntryVariableDialog* ZMDiagramPinEditors::VariableEditor() const
{
    return qobject_cast<ZMEntryVariableDialog*>(m_pVariable.data());
}

// Deletes at once, so it must not run while a pop-up in one of the slots is delivering its own
// signal; those paths use deleteLater. An empty slot is harmless, as deleting null does nothing.
void ZMDiagramPinEditors::Close()
{
    delete m_pConstant.data();
    m_pConstant = nullptr;
    delete m_pVariable.data();
    m_pVariable = nullptr;
}

// Common to both kinds of pop-up. The slot is captured by reference for the dialog's whole life,
// so it has to be one of this object's members and not a local.
void ZMDiagramPinEditors::place(ZMFBDPinPopup* popUp, QPointer<QWidget>& slot, int corner,
                                QPoint pinAt, QSize size)
{
    popUp->setGeometry(zm_diagram_edit::PopupRect(corner, pinAt, size));
    popUp->setDialogPos(tailOf(corner));
    QObject::connect(popUp, &ZMFBDPinPopup::wantRecalcDiagram, m_pParent,
                     [this] { m_Site.Redraw(); });
    // The pop-up is still inside its signal here, so it is deleted later. The slot may hold a
    // newer pop-up by then, and is cleared only if it still holds this one.
    QObject::connect(popUp, &ZMFBDPinPopup::destroy, m_pParent, [&slot, popUp] {
        popUp->deleteLater();
        if (slot == popUp)
            slot = nullptr;
    });
}

void ZMDiagramPinEditors::Open(QGraphicsItem* sender, CZMFBD* block, CZMDirection side, long index,
                               QPoint pinAt, const QRect& area)
{
    CZMEntry* pin = pinOf(block, side, index);
    if (!pin)
        return;
    using zm_diagram_edit::PinEditor;
    switch (zm_diagram_edit::EditorFor(side, pin->GetEntryLinkType())) {
    case PinEditor::Choice: {
        QMenu menu(m_pParent);
        QAction* variable = menu.addAction(tr("Set Variable"));
        QAction* constant = menu.addAction(tr("Set Constant"));
        // exec waits for the choice and returns null when the menu is dismissed, which matches
        // neither action, so nothing opens.
        QAction* chosen = menu.exec(QCursor::pos());
        if (chosen == variable)
            OpenVariable(sender, block, side, index, pinAt, area);
        else if (chosen == constant)
            OpenConstant(sender, block, side, index, pinAt, area);
        break;
    }
    case PinEditor::Variable:
        OpenVariable(sender, block, side, index, pinAt, area);
        break;
    case PinEditor::Constant:
        OpenConstant(sender, block, side, index, pinAt, area);
        break;
    case PinEditor::None:
        break;
    }
}

void ZMDiagramPinEditors::OpenConstant(QGraphicsItem* sender, CZMFBD* block, CZMDirection side,
                                       long index, QPoint pinAt, const QRect& area)
{
    // Comes before the checks, so the previous pop-up goes even when this pin turns out to take no
    // constant, as an output or a linked pin does not.
    Close();
    CZMEntry* pin = pinOf(block, side, index);
    if (!pin || side == tdOUT || pin->IsLink())
        return;
    auto* dialog = new ZMEntryConstantDialog(sender, pin, m_pParent);
    // Stored before a corner is sought, so that Close can delete the dialog when none fits. The
    // constant editor is then not shown at all, whereas the variable editor falls back to its
    // first corner.
    m_pConstant = dialog;
    const QSize size = dialog->Geometry().size();
    const int corner = zm_diagram_edit::PopupCorner(area, pinAt, size, {0, 2, 1, 3});
    if (corner < 0) {
        Close();
        return;
    }
    place(dialog, m_pConstant, corner, pinAt, size);
    // The step opens before the pop-up writes the pin, so that it holds the pin as it was.
    QObject::connect(dialog, &ZMEntryConstantDialog::entryAboutToChange, m_pParent,
                     [this](CZMEntry*, bool deleting) {
                         m_Site.RecordChange(deleting ? tr("Delete constant") : tr("Set constant"));
                     });
    QObject::connect(dialog, &ZMEntryConstantDialog::entrySet, m_pParent,
                     [this](CZMEntry* entry, CZMData newValue, CZMData oldValue) {
                         m_Site.PinConstantSet(entry, newValue, oldValue);
                     });
    QObject::connect(dialog, &ZMEntryConstantDialog::deleteEntryConstant, m_pParent,
                     [this](CZMEntry* entry, Zm::CZMEntrySettings n, Zm::CZMEntrySettings o) {
                         m_Site.PinConstantDeleted(entry, n, o);
                     });
    dialog->show();
    dialog->setFocus();
}

void ZMDiagramPinEditors::OpenVariable(QGraphicsItem* sender, CZMFBD* block, CZMDirection side,
                                       long index, QPoint pinAt, const QRect& area)
{
    Close();
    CZMEntry* pin = pinOf(block, side, index);
    if (!pin)
        return;
    QStringList names = m_Site.PinVariableNames(side);
    const CZMRegister* bound = ZMDiagramVariables::BoundRegister(pin);
    const QString current = bound ? QString::fromStdString(bound->GetTitle()) : QString();
    // The index is -1 both for an unbound pin and for a register whose title is not among the
    // names offered for this side; with names A and B, a pin bound to B gives 1.
    const int chosen = current.isEmpty() ? -1 : names.indexOf(current);
    auto* dialog = new ZMEntryVariableDialog(sender, block, pin, side, names, chosen, m_pParent);
    m_pVariable = dialog;
    const QSize size = dialog->Geometry().size();
    // An input's pop-up goes left of the pin first, an output's right of it; where none fits,
    // the first one is taken all the same.
    const bool input = side == tdIN;
    int corner = input ? zm_diagram_edit::PopupCorner(area, pinAt, size, {0, 2, 1, 3})
                       : zm_diagram_edit::PopupCorner(area, pinAt, size, {1, 3, 0, 2});
    if (corner < 0)
        corner = input ? 0 : 1;
    place(dialog, m_pVariable, corner, pinAt, size);
    QObject::connect(dialog, &ZMEntryVariableDialog::entrySet, m_pParent,
                     [this](CZMFBD* fbd, CZMEntry* entry, CZMDirection pinSide, QString name) {
                         m_Site.PinVariableSet(fbd, entry, pinSide, name);
                     });
    QObject::connect(dialog, &ZMEntryVariableDialog::deleteSet, m_pParent,
                     [this, dialog](CZMFBD*, CZMEntry* entry, CZMDirection) {
                         // The register is looked up when the signal arrives, not when the pop-up
                         // opened, because the binding may have changed since. Without one there
                         // is nothing to delete and the pop-up stays open.
                         CZMRegister* reg = ZMDiagramVariables::BoundRegister(entry);
                         if (!reg)
                             return;
                         // The removal closes the pop-ups while this one still delivers its
                         // signal: its deletion waits for the event loop.
                         if (m_pVariable == dialog) {
                             dialog->hide();
                             dialog->deleteLater();
                             // With the slot empty, the Close that follows from the removal finds
                             // nothing to delete here.
                             m_pVariable = nullptr;
                         }
                         m_Site.PinVariableDeleted(reg);
                     });
    dialog->show();
    dialog->setFocus();
}
