#pragma once

// The pop-ups that edit a block's pin beside it (zm_ide/fbd/main/zm_fbd_pin_dialogs.h): an input
// with no link is offered a constant or a variable, a constant input its constant, a bound input
// and any output their variable. At most one pop-up is open; it stands at the first corner of the
// pin whose rectangle fits the given area (an input's variable left of the pin first, an
// output's right of it). What the pop-ups do to the pin reaches the diagram only through
// IZMDiagramPinEditorsSite; the widget is the site, the tests answer with a stand-in.
//
// Ownership: the pop-ups are children of the parent given; the editors delete an open one on
// Close, one that finished itself once the event loop comes back. The pins and blocks belong to
// the host's lists. Thread: GUI thread. Errors: none; a pin that takes no such editor gets none.

#include "core/link_fields/zm_link_fields.h"
#include "core/settings/qzm_fs_settings.h"

#include <QCoreApplication>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

class CZMEntry;
class CZMFBD;
class CZMRegister;
class QGraphicsItem;
class QWidget;
class ZMEntryConstantDialog;
class ZMEntryVariableDialog;
class ZMFBDPinPopup;

// What the pin editors need of the diagram whose pins they edit.
class IZMDiagramPinEditorsSite
{
public:
    virtual ~IZMDiagramPinEditorsSite() = default;

    // The variables a pin of the side may be bound to, in the order the pop-up offers them.
    virtual QStringList PinVariableNames(CZMDirection side) const = 0;
    // The undo seam, called just before a pop-up writes its pin.
    virtual void RecordChange(const QString& action) = 0;
    // A pop-up is done with its pin: the diagram is drawn anew.
    virtual void Redraw() = 0;
    virtual void PinConstantSet(CZMEntry* pin, const CZMData& newValue,
                                const CZMData& oldValue) = 0;
    virtual void PinConstantDeleted(CZMEntry* pin, const Zm::CZMEntrySettings& newRecord,
                                    const Zm::CZMEntrySettings& oldRecord) = 0;
    // The pin is to be bound to the variable name, which the pop-up has not done itself.
    virtual void PinVariableSet(CZMFBD* block, CZMEntry* pin, CZMDirection side,
                                const QString& name) = 0;
    // The register a pin is bound to is to go, with every link to it.
    virtual void PinVariableDeleted(CZMRegister* reg) = 0;
};

class ZMDiagramPinEditors
{
    Q_DECLARE_TR_FUNCTIONS(ZMDiagramPinEditors)

public:
    ZMDiagramPinEditors(QWidget* parent, IZMDiagramPinEditorsSite& site);
    ~ZMDiagramPinEditors();
    ZMDiagramPinEditors(const ZMDiagramPinEditors&) = delete;
    ZMDiagramPinEditors& operator=(const ZMDiagramPinEditors&) = delete;

    // The pop-up a double click on the block's pin asks for; where a constant and a variable
    // would both do, a menu at the mouse cursor offers them first. pinAt and area are in the
    // parent's coordinates: the pin's point, and the rectangle the pop-up is to stand in. sender
    // is the item whose deselection hides the pop-up.
    void Open(QGraphicsItem* sender, CZMFBD* block, CZMDirection side, long index, QPoint pinAt,
              const QRect& area);
    // Each closes the open pop-up first; an output, or an input linked to anything, takes no
    // constant, and a constant's pop-up that fits no corner is not shown.
    void OpenConstant(QGraphicsItem* sender, CZMFBD* block, CZMDirection side, long index,
                      QPoint pinAt, const QRect& area);
    void OpenVariable(QGraphicsItem* sender, CZMFBD* block, CZMDirection side, long index,
                      QPoint pinAt, const QRect& area);
    void Close();

    // The open pop-up of each kind, or null.
    ZMEntryConstantDialog* ConstantEditor() const;
    ZMEntryVariableDialog* VariableEditor() const;

private:
    // Stands the pop-up of size at the pin's corner with its tail there; it has the diagram
    // drawn anew when it is done, and is deleted once it finished itself, slot letting go of it.
    void place(ZMFBDPinPopup* popUp, QPointer<QWidget>& slot, int corner, QPoint pinAt, QSize size);

    QWidget* m_pParent;
    IZMDiagramPinEditorsSite& m_Site;
    QPointer<QWidget> m_pConstant;
    QPointer<QWidget> m_pVariable;
};
