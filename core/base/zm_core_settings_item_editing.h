#pragma once

// The part of the screen item element templates (zm_core_settings_item_element.h,
// zm_core_widget_settings_item_element.h) that does not depend on the settings class: reading the
// edit hints of the property sheet, finding the screen editor that shows an item, and recording a
// property edit or a link-configuration change as one step of that editor's undo stack.
//
// Ownership: nothing is kept; the functions work on the element and the editor they are given.
// Commands go to the editor's undo stack (IZMScreenUndoRedo), which owns them.
// Thread: GUI thread of the development environment.
// Errors: a missing editor context (the item is not shown on an open screen editor) or a request
// that cannot be parsed is logged with qWarning and the request is dropped; nothing throws and
// nothing stops the program.

#include <boost/property_tree/ptree.hpp>

#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class IZMScreenUndoRedo;
class ZMCoreScreenElement;
class ZMScreenBaseGraphicsItemElement;

namespace zm_item_editing {

// The hint words of UpdateProperties(tree, hint) and UndoUpdateProperties(tree, hint).
inline constexpr char kSaveUndoRedo[] = "save_undo_redo";
inline constexpr char kRestoreUndoRedo[] = "restore_undo_redo";
inline constexpr char kClearUndoRedo[] = "clear_undo_redo";
inline constexpr char kNotUseUndoRedo[] = "not_use_undo_redo";
inline constexpr char kAddingEventsUndoRedo[] = "adding_events_undo_redo";
inline constexpr char kAddingItemsUndoRedo[] = "adding_items_undo_redo";
inline constexpr char kAddingCloneUndoRedo[] = "adding_clone_undo_redo";
inline constexpr char kDeletingEventsUndoRedo[] = "deleting_events_undo_redo";
inline constexpr char kDeletingItemsUndoRedo[] = "deleting_items_undo_redo";
inline constexpr char kClearEventsLinks[] = "clear_events_links";
inline constexpr char kShowProperties[] = "show_properties";

// The verbs the templates interpret or send themselves.
inline constexpr char kConfigLinkUndoRedo[] = "config_link_undo_redo";
inline constexpr char kRestoreLinks[] = "restore links";
inline constexpr char kRestoreEventsLinks[] = "restore events links";
inline constexpr char kCreateClone[] = "create clone";

// The words of a hint. Only a QVariant that holds a QSet<QString> carries words; an invalid hint
// and one of any other type (a number, a text, a list) carry none.
class EditHints
{
public:
    explicit EditHints(const QVariant& hint);
    bool has(const char* word) const;

private:
    bool m_bSet = false;
    QSet<QString> m_Words;
};

// The before-state of one property step. A "save_undo_redo" commit only keeps the current
// description, replacing the one kept before; every later "restore_undo_redo" commit records its
// step from it, so several commits fold into one step. The snapshot is empty until the first
// save: a restore before it records a step whose before-state is empty, and undoing that step
// applies no row, so it changes nothing.
class PropertiesSnapshot
{
public:
    // Starts the step of one commit from current, the description before it. False when the
    // commit only saved the snapshot and nothing else is to be done; otherwise before is the
    // step's before-state.
    bool Begin(const EditHints& hints, boost::property_tree::ptree current,
               boost::property_tree::ptree& before);

private:
    boost::property_tree::ptree m_Saved;
};

// Where a property edit of an item is recorded: the screen element shown by the editor, the
// item's position among its children and the editor's undo stack.
struct EditContext
{
    ZMCoreScreenElement* screen = nullptr;
    int itemIndex = -1;
    IZMScreenUndoRedo* undoRedo = nullptr;
};

// Follows element -> graphics item -> holder and screen widget -> index, screen element and undo
// stack. False, with a warning naming what is missing and the operation, when one is missing.
bool FindEditContext(ZMScreenBaseGraphicsItemElement& element, const char* operation,
                     EditContext& context);

// Records the step of an applied property edit as the hints choose: "clear_undo_redo" empties
// the undo and redo stacks; "not_use_undo_redo" records nothing; otherwise one command of the
// first kind that applies (adding events, adding items, adding a clone, deleting events,
// deleting items, a plain edit) with copies of both trees.
void RecordPropertiesStep(const EditContext& context, const EditHints& hints,
                          const boost::property_tree::ptree& before,
                          const boost::property_tree::ptree& after);

// UpdateProperties(tree, hint) of the templates: finds where the edit is recorded (nothing
// happens without it), starts the step from the element's current description through
// snapshot, lets apply take the edited tree (unless the commit only saved the snapshot) and
// records the step.
void CommitPropertiesEdit(ZMScreenBaseGraphicsItemElement& element, PropertiesSnapshot& snapshot,
                          const boost::property_tree::ptree& tree, const QVariant& hint,
                          const std::function<void(const EditHints&)>& apply);

// UpdateProperties(verb, argument) of the templates: for "config_link_undo_redo" with
// "guid~old~new" (joined by JoinLinkVerbArguments, core/link_fields/zm_link_fields.h) records one
// link-configuration step (undo puts old back, redo new) on the undo stack of the editor that
// shows element. Every other verb, an argument that is empty, not a text or not exactly three
// parts, and a missing editor context record nothing. The link itself is not touched: the
// property sheet has changed it already.
void RecordLinkConfigStep(ZMScreenBaseGraphicsItemElement& element, const QVariant& verb,
                          const QVariant& argument);

} // namespace zm_item_editing
