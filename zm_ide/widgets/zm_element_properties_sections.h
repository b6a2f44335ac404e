#pragma once

// The property sheet's reading and writing of the "events" and "items" sections of an element's
// description, apart from the panel: the readers turn a section into rows (calling connect for
// each row the panel wires to itself), the writers turn the rows back into the tree the element
// takes with an events or items commit. Also the attribute readers every part of the description
// shares: a missing attribute, or one that does not convert, takes the fallback.
//
// Thread: GUI thread only (rows are QObjects).
// Errors: an "items" or "item" node without a non-zero category is a programming error in the
// element that wrote it (ZM_ASSERT); the writers' row invariants likewise.

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <functional>
#include <string>

class ZMElementEventsModelItem;
class ZMElementItemsModelItem;

namespace zm_ide {

using EventRows_t = QList<QSharedPointer<ZMElementEventsModelItem>>;
using ItemRows_t = QList<QSharedPointer<ZMElementItemsModelItem>>;

std::string AttributeText(const boost::property_tree::ptree& node, const char* name,
                          const char* fallback);
// "true" or "1"; anything else, and a missing attribute, is false.
bool AttributeFlag(const boost::property_tree::ptree& node, const char* name);
int AttributeNumber(const boost::property_tree::ptree& node, const char* name, int fallback);

// The undo verbs of a commit: empty for the ordinary step (use undo, nothing else asked), else
// the set of "not_use_undo_redo", "save_undo_redo", "restore_undo_redo", "clear_undo_redo" as the
// flags ask and change when it is not empty.
QVariant UndoVerbs(bool useUndo, bool save, bool restore, bool clear,
                   const QString& change = QString());

// Appends the rows of one "events" node. connect gets the first- and second-level rows (not the
// parameters) once they are made.
void ReadEvents(const boost::property_tree::ptree& events, EventRows_t& rows,
                const std::function<void(ZMElementEventsModelItem*)>& connect);
// Appends the list row of one "items" node; connect gets every row made.
void ReadItems(const boost::property_tree::ptree& items, ItemRows_t& rows,
               const std::function<void(ZMElementItemsModelItem*)>& connect);

// Adds one "events" node with the rows to tree.
void WriteEvents(const EventRows_t& rows, boost::property_tree::ptree& tree);
// Adds one "items" node with the items of every list row to tree.
void WriteItems(const ItemRows_t& rows, boost::property_tree::ptree& tree);

} // namespace zm_ide
