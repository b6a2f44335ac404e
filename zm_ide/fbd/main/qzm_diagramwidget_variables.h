#pragma once

// The program's variables as the diagram's registers show them: a register stands for the
// variable its title names (its exact UTF-8 bytes). A variable renamed, given another dimension
// or initial value, or deleted in the program brings its registers in line; a variable dropped
// on a pin or chosen in its pop-up binds the pin through a register of its own beside the block,
// which may be renamed or unbound again.
//
// Ownership: the registers and blocks belong to the lists (the host's, or a test's); this only
// points at them. Thread: GUI thread. Errors: none; the lists are the host's and exist.

#include "zm_ide/fbd/main/qzm_diagramwidget_lists.h"

#include <QList>
#include <QString>

#include <functional>

class CZMEntry;
class CZMRegister;

class ZMDiagramVariables
{
public:
    // Told of a register just after it joined its list, or just before it leaves it.
    using Told = std::function<void(IZMDiagramElement* list, IZMDiagramElement* element)>;

    ZMDiagramVariables(const ZMDiagramLists& lists, const QString& view);

    // The registers of the named variables, the last of the list first.
    QList<CZMRegister*> RegistersOf(const QList<QString>& names) const;
    // The registers of variable from are titled to; false when there are none.
    bool Rename(const QString& from, const QString& to) const;
    // The registers of the variable read their scalar value and constant in the dimension from
    // now on, the value keeping its bytes and the constant set to initial in it (truncated and
    // wrapped for the integers, saturated for the 64-bit ones and REAL); false when there are
    // none.
    bool ChangeParams(const QString& name, CZMDataDimension dimension,
                      const QString& initial) const;

    // The register a pin is bound to through a variable, or null.
    static CZMRegister* BoundRegister(const CZMEntry* pin);
    // A register bound already takes the name of the variable chosen for its pin.
    static void Retitle(CZMRegister* reg, const QString& name);
    // A new register of the variable in the cell, driven by the pin (an output) or driving it
    // (an input), its constant the initial value in the dimension; added is told once it is in
    // its list and before the pin links to it.
    CZMRegister* Bind(CZMEntry* pin, CZMDirection side, Zm::int32_t column, Zm::int32_t row,
                      const QString& name, CZMDataDimension dimension, const QString& initial,
                      const Told& added) const;
    // Whether the register is one of the list's.
    bool Holds(const CZMRegister* reg) const;
    // Every pin bound to the register lets go of it and is marked modified.
    void Unbind(const CZMRegister* reg) const;
    // The register leaves its list and is deleted; removed is told first.
    void Remove(CZMRegister* reg, const Told& removed) const;

private:
    ZMDiagramLists m_Lists;
    QString m_View;
};
