#pragma once

// What the elements about to be deleted are used by: the far ends of their links that stay in the
// project (a screen element and its screen, a driver tag, a program). The delete question names
// them, so the engineer learns which screens and drivers lose their value before saying Yes.
//
// Thread: GUI thread only (reads the id registry).
// Errors: none; a far end that is not in the registry is named by its id.

#include <QList>
#include <QString>
#include <QStringList>

class ZMCoreBaseElement;

namespace zm_uses {

// The most uses the question lists; the rest are counted in one "and N more" line.
constexpr int kListedUses = 10;

// One line per link from an element of gone to an element that stays, in tree order, each
// (element, far end, property) once.
QStringList UsesOutside(const QList<ZMCoreBaseElement*>& gone);

// The delete question: the plain question, followed by the first kListedUses uses and a count
// of the others when there are any.
QString DeleteQuestion(const QList<ZMCoreBaseElement*>& gone);

} // namespace zm_uses
