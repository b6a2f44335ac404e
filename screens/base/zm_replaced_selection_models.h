#pragma once

// A view given another model makes itself a new selection model, its own child (so does each of
// its headers, which a table or tree view then gives its own), and keeps the old ones until the
// view goes. A view whose model is set again and again (the event log's filter put on and off,
// the property sheet shown for every project opened) gathered them, with their connections, for
// as long as it lived. Called right after setModel, this deletes the selection models of the view
// and of its headers that neither uses any more.
//
// Thread: GUI thread only. For views whose selection model no other view shares.

class QAbstractItemView;

void ZMDropReplacedSelectionModels(QAbstractItemView* view);
