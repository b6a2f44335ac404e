/*
 * Turns a property-sheet commit or a link-configuration request into a step on the undo stack of
 * the editor showing the item. A property commit first resolves the screen, child index and stack,
 * then takes the before-state, runs the caller's apply callback and records both trees. A link
 * request is parsed before the same lookup and applies nothing. The only state that outlives a
 * call is the caller's snapshot, which a saving commit fills and later restoring commits read.
 */
#include "core/base/zm_core_settings_item_editing.h"

#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/izm_screen_editor.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/link_fields/zm_link_fields.h"

#include <QDebug>
#include <QStringList>

#include <boost/property_tree/ptree.hpp>

namespace zm_item_editing {

namespace {

void warnMissing(const ZMScreenBaseGraphicsItemElement& element, const char* operation,
                 const char* missing)
{
    // The multi-argument arg() substitutes in one pass, so an item name that itself contains "%3"
    // is printed as it is rather than expanded.
    qWarning().noquote() << QStringLiteral("%1 of screen item \"%2\" (id %3) ignored: %4")
                                .arg(QString::fromLatin1(operation), element.GetName(),
                                     QString::number(element.GetID()),
                                     QString::fromLatin1(missing));
}

// The first kind the hints name, in the order the property sheet's tabs rely on.
ZMUndoScreenItemKind kindOf(const EditHints& hints)
{
    // The order decides when several words are present: a hint with both the adding-items and the
    // deleting-items word yields AddingItems.
    if (hints.has(kAddingEventsUndoRedo))
        return ZMUndoScreenItemKind::AddingEvents;
    if (hints.has(kAddingItemsUndoRedo))
        return ZMUndoScreenItemKind::AddingItems;
    if (hints.has(kAddingCloneUndoRedo))
        return ZMUndoScreenItemKind::AddingClone;
    if (hints.has(kDeletingEventsUndoRedo))
        return ZMUndoScreenItemKind::DeletingEvents;
    if (hints.has(kDeletingItemsUndoRedo))
        return ZMUndoScreenItemKind::DeletingItems;
    return ZMUndoScreenItemKind::Properties;
}

} // namespace

EditHints::EditHints(const QVariant& hint)
{
    // The exact type is compared instead of asking for a conversion, so a QStringList holding the
    // same words is not taken as a hint.
    if (hint.isValid() && hint.userType() == qMetaTypeId<QSet<QString>>()) {
        m_bSet = true;
        m_Words = hint.value<QSet<QString>>();
    }
}

bool EditHints::has(const char* word) const
{
    return m_bSet && m_Words.contains(QString::fromLatin1(word));
}

bool FindEditContext(ZMScreenBaseGraphicsItemElement& element, const char* operation,
                     EditContext& context)
{
    IZMScreenBaseGraphicsItemInterface* item = element.GetGraphicsElement();
    if (!item) {
        warnMissing(element, operation, "no graphics item attached");
        return false;
    }
    ZMScreenBaseGraphicsItemElement* holder = item->getHolder();
    if (!holder) {
        warnMissing(element, operation, "the graphics item has no holder");
        return false;
    }
    IZMScreenEditorScreenWidgetInterface* screen = item->getParentScreenInterface();
    if (!screen) {
        warnMissing(element, operation, "the graphics item is on no screen widget");
        return false;
    }
    // The position is looked up for the holder the graphics item reports, not for element itself;
    // a recorded step addresses the item by this index.
    const int index = screen->IndexOf(holder);
    if (index < 0) {
        warnMissing(element, operation, "the holder is not on the shown screen");
        return false;
    }
    ZMCoreScreenElement* screenElement = screen->GetScreenElement();
    if (!screenElement) {
        warnMissing(element, operation, "the screen widget shows no screen");
        return false;
    }
    IZMScreenUndoRedo* undoRedo = screen->GetUndoRedo();
    if (!undoRedo) {
        warnMissing(element, operation, "the screen widget has no undo stack");
        return false;
    }
    // The context is written only after every check has passed, so a false return leaves the
    // caller's object as it was.
    context.screen = screenElement;
    context.itemIndex = index;
    context.undoRedo = undoRedo;
    return true;
}

void RecordPropertiesStep(const EditContext& context, const EditHints& hints,
                          const boost::property_tree::ptree& before,
                          const boost::property_tree::ptree& after)
{
    // Clearing is tested first, so it still happens when the hint also says not to use undo. The
    // edit that asked for it gets no step of its own.
    if (hints.has(kClearUndoRedo)) {
        context.undoRedo->clear();
        return;
    }
    if (hints.has(kNotUseUndoRedo))
        return;
    context.undoRedo->addItemPropertiesUndo(context.screen, context.itemIndex, before, after,
                                            kindOf(hints));
}

void RecordLinkConfigStep(ZMScreenBaseGraphicsItemElement& element, const QVariant& verb,
                          const QVariant& argument)
{
    if (!verb.isValid() || !verb.canConvert<QString>())
        return;
    // The templates forward every verb here, so a different one is normal and is dropped without a
    // warning.
    if (verb.toString() != QLatin1String(kConfigLinkUndoRedo))
        return;
    if (!argument.isValid() || !argument.canConvert<QString>())
        return;
    // The texts come escaped (JoinLinkVerbArguments); a request that does not split into three
    // is not recorded rather than one whose undo would write a wrong text into the link.
    QStringList parts;
    // For example "g~a~b" gives the guid "g", the old text "a" and the new text "b", while "g~a"
    // is logged and dropped.
    if (!SplitLinkVerbArguments(argument.toString(), 3, parts)) {
        warnMissing(element, kConfigLinkUndoRedo,
                    "the argument is not \"guid~old parameters~new parameters\"");
        return;
    }
    EditContext context;
    if (!FindEditContext(element, kConfigLinkUndoRedo, context))
        return;
    context.undoRedo->addItemLinkConfigUndo(context.screen, context.itemIndex, parts.at(0),
                                            parts.at(1), parts.at(2));
}

bool PropertiesSnapshot::Begin(const EditHints& hints, boost::property_tree::ptree current,
                               boost::property_tree::ptree& before)
{
    // Saving wins over restoring when both words are present, and before is left unassigned.
    if (hints.has(kSaveUndoRedo)) {
        m_Saved = std::move(current);
        return false;
    }
    // The saved tree is copied, not moved, so later restores can start from it again. If a width
    // of 10 was saved and is now 25, a restoring commit to 30 records 10 as its before-state.
    before = hints.has(kRestoreUndoRedo) ? m_Saved : std::move(current);
    return true;
}

void CommitPropertiesEdit(ZMScreenBaseGraphicsItemElement& element, PropertiesSnapshot& snapshot,
                          const boost::property_tree::ptree& tree, const QVariant& hint,
                          const std::function<void(const EditHints&)>& apply)
{
    EditContext context;
    if (!FindEditContext(element, "UpdateProperties", context))
        return;
    const EditHints hints(hint);
    boost::property_tree::ptree before;
    // The description has to be read before apply runs, since apply overwrites the values that
    // undo needs. A saving commit returns here, so its tree is never applied.
    if (!snapshot.Begin(hints, element.GetProperties(QFlags<GetPropertiesFlag>()), before))
        return;
    apply(hints);
    // The templates' callback works on this same tree by reference, so the after-state is the tree
    // as apply left it.
    RecordPropertiesStep(context, hints, before, tree);
}

} // namespace zm_item_editing
