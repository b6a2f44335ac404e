/*
 * Applies edits, undo steps and link operations to a screen and its items. A property-sheet edit
 * passes through UpdateProperties, which updates the base element and then the settings and hands
 * the trees from before and after to the undo stack. The Undo... methods replay such steps by
 * writing directly, so that replaying records nothing new. Item steps find their target by child
 * index, bracket geometry and description changes with link save and restore verbs, then refresh
 * the editor. Link operations either walk linkLists() or go to the settings alone.
 */
#include "core/elements/zm_core_screen_element.h"

#include "core/base/izm_element_editor.h"
#include "core/base/zm_busy_cursor.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/izm_screen_editor.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/link_fields/zm_link_fields.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

using namespace zm_ptree;

namespace {

// This verb is received, compared as text in UpdateProperties; the ones below are sent to items
// through UpdateLink.
constexpr char kConfigLinkUndoRedo[] = "config_link_undo_redo";
constexpr char kVerbSave[] = "save";
constexpr char kVerbSaveItemsLinks[] = "save items links";
constexpr char kVerbSaveEvents[] = "save events";
constexpr char kVerbRestore[] = "restore";
constexpr char kVerbRemoveFail[] = "remove fail";
constexpr char kVerbRestoreEventsLinks[] = "restore events links";
constexpr char kVerbRestoreItemsLinks[] = "restore items links";
constexpr char kVerbRestoreEvents[] = "restore events";

// Looks texts up in the "QObject" translation context, so translations must be filed there.
// Placeholders survive the lookup and are filled afterwards: tr("Layer %1").arg(3) gives "Layer 3"
// when untranslated.
QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// Sends a verb without an argument: the second QVariant is null.
void updateLink(ZMCoreBaseElement* item, const char* verb)
{
    item->UpdateLink(QVariant(QString::fromLatin1(verb)), QVariant());
}

// An undo step whose item index names no screen item (the screen changed under the stack) is
// dropped rather than replayed on the wrong element.
void warnNoItem(const ZMCoreScreenElement& screen, Zm::int32_t index, const char* step)
{
    // The three-argument arg() fills all markers in one pass, so a screen name that itself
    // contains "%3" is not expanded.
    qWarning().noquote() << QStringLiteral(
                                "%1 on screen \"%2\" ignored: no screen item at index %3")
                                .arg(QString::fromLatin1(step), screen.GetName(),
                                     QString::number(index));
}

// Recursive walk that clears the start flag of each screen below element except keep. The flag is
// written straight into the settings and no undo step is recorded.
void clearStartBelow(ZMCoreBaseElement* element, const ZMCoreBaseElement* keep)
{
    for (const auto& child : element->GetChildren()) {
        if (child.data() != keep && child->GetType() == ZMElementType::Screen) {
            if (auto* screen = dynamic_cast<ZMCoreScreenElement*>(child.data()))
                screen->GetSettings().setSetAsStart(false);
        }
        // Descends into keep and into non-screen children too, so screens nested at a deeper level
        // are reached.
        clearStartBelow(child.data(), keep);
    }
}

// Told whether it is new: a new screen of subtype 0 becomes the start screen.
const ZMTreeNodeElementRegistration<ZMCoreScreenElement> registration{ZMElementType::Screen};

} // namespace

ZMCoreScreenElement::ZMCoreScreenElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                         QString name, bool isNew, int subtype,
                                         const QString& position)
    : ZMScreenElementBase(parent, type, id, std::move(name), subtype, position), m_Settings(this)
{
    // A screen built with isNew false keeps its default flag until Load fills the settings. Other
    // screens' start flags are not touched here; ClearOtherStartScreens does that.
    if (isNew && subtype == 0)
        m_Settings.setSetAsStart(true);
}

ZMCoreScreenElement::ZMCoreScreenElement(ZMCoreBaseElement* parent, ZMElementType type, bool isNew,
                                         int subtype, const QString& position)
    : ZMScreenElementBase(parent, type, subtype, position), m_Settings(this)
{
    if (isNew && subtype == 0)
        m_Settings.setSetAsStart(true);
}

// Links have to go in this body: m_Settings is destroyed before the base class, which still holds
// the children at this point.
ZMCoreScreenElement::~ZMCoreScreenElement()
{
    for (const auto& child : GetChildren())
        child->RemoveLinks();
    for (ZMLinkBase* list : linkLists())
        list->RemoveLinks();
    ResetProperties();
}

// Builds a new list of 1 + 12 pointers into m_Settings at each call. The pointers are not owned
// and hold only while this element lives. Callers that stop at the first match depend on the
// order.
QList<ZMLinkBase*> ZMCoreScreenElement::linkLists()
{
    QList<ZMLinkBase*> lists;
    lists.reserve(1 + ZMScreenSettings::kLayerCount);
    lists << &m_Settings.GetLinks();
    for (int n = 1; n <= ZMScreenSettings::kLayerCount; ++n)
        lists << m_Settings.GetLayerField(n);
    return lists;
}

IZMScreenEditor* ZMCoreScreenElement::screenEditor() const
{
    // A null currentEditor() passes through dynamic_cast as null, so callers need only one test.
    // In the runtime build currentEditor() is null by definition, which turns the forwarding
    // methods into no-ops.
    return dynamic_cast<IZMScreenEditor*>(currentEditor());
}

ZMScreenBaseGraphicsItemElement* ZMCoreScreenElement::itemAt(Zm::int32_t index) const
{
    // The index counts all children, screen variables included. A child of another kind gives
    // null, so callers must test the result.
    return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(Get(index));
}

void ZMCoreScreenElement::markModified()
{
    ZMCoreChangeContainer::SetModified(m_pZMCore);
}

// --- Storage and property sheet.

bool ZMCoreScreenElement::Load(const ptree& node, const std::string& path)
{
    // Base and settings read the same node and path, and Save writes them in the same order.
    ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node, path);
    return true;
}

void ZMCoreScreenElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node, path);
}

ptree ZMCoreScreenElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

void ZMCoreScreenElement::UpdateProperties(ptree& tree, QVariant value)
{
    // Taken before anything is applied, because this tree becomes the "before" side of the undo
    // step.
    const ptree before = GetProperties(QFlags<GetPropertiesFlag>());
    ZMCoreBaseElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    // Reading with clear consumes the repaint request, so a single layer change does not repaint
    // again at the next edit.
    UpdateFormProperties(GetNeedRepaint(true));

    // Without an open editor the edit is still applied, only not recorded.
    if (!m_bDisableUndoRedo && m_pUndoRedo && currentEditor())
        m_pUndoRedo->addScreenPropertiesUndo(this, before, tree);
}

void ZMCoreScreenElement::UpdateProperties(QVariant verb, QVariant argument)
{
    if (verb.isNull() || verb.toString() != QLatin1String(kConfigLinkUndoRedo))
        return;
    if (argument.isNull() || !argument.canConvert<QString>())
        return;
    QStringList parts;
    // The order of the tests matters: parts.at(0) is read only after the split has succeeded. For
    // "g~a~b" the parts are g, a and b, and g must name a link list of this screen.
    if (!SplitLinkVerbArguments(argument.toString(), 3, parts) || !GetLink(parts.at(0)) ||
        !m_pUndoRedo)
        return;
    // Only records the step; the link configuration itself is not changed here.
    m_pUndoRedo->addScreenLinkConfigUndo(this, parts.at(0), parts.at(1), parts.at(2));
}

bool ZMCoreScreenElement::GetNeedRepaint(bool clear)
{
    // exchange reads and clears in one atomic operation, so a request raised at the same moment is
    // either returned now or kept for the next call.
    return clear ? m_bNeedRepaint.exchange(false) : m_bNeedRepaint.load();
}

void ZMCoreScreenElement::SetNeedRepaint(bool repaint)
{
    // False is ignored rather than stored, so a later call that needs no repaint cannot cancel a
    // pending request.
    if (repaint)
        m_bNeedRepaint.store(true);
}

// --- Start screen and layers.

void ZMCoreScreenElement::ClearOtherStartScreens(ZMCoreBaseElement* graphicObjects)
{
    if (graphicObjects)
        clearStartBelow(graphicObjects, this);
}

void ZMCoreScreenElement::ClearOtherStartScreens()
{
    ZMCoreBaseElement* holder = GetParent();
    // Climbs through any groups in between. If no graphic-objects element is found, holder ends as
    // null and the call below does nothing.
    while (holder && holder->GetType() != ZMElementType::Graphic_Objects)
        holder = holder->GetParent();
    ClearOtherStartScreens(holder);
}

bool ZMCoreScreenElement::SwitchLayer(unsigned n, bool on)
{
    // Layers count from 1, so 0 is refused as well as 13.
    if (n < 1 || n > unsigned(ZMScreenSettings::kLayerCount))
        return false;
    // The checks run only when a layer that is on goes off. Switching off a layer that is already
    // off skips them, records nothing and returns true.
    if (!on && m_Settings.getLayerFlags(n)) {
        const QString layerName = tr("Layer %1").arg(n);
        for (const auto& child : GetChildren()) {
            // Only direct children that are screen items block the switch; screen variables do
            // not.
            if (child->GetType() == ZMElementType::Screen_Graphics_Item &&
                child->GetLayerIndex() == int(n)) {
                ZMCoreIDEServices::ShowMessage(
                    ZMCoreMessageKind::Warning,
                    tr("Graphic elements belonging to layer \"%1\" were detected. The layer "
                       "cannot be switch off.")
                        .arg(layerName));
                return false;
            }
        }
        if (m_Settings.HasLayerLinks(n)) {
            ZMCoreIDEServices::ShowMessage(
                ZMCoreMessageKind::Warning,
                tr("Layer \"%1\" has connections. The layer cannot be switch off.").arg(layerName));
            return false;
        }
    }
    // Read before the mask is written; afterwards the two would always be equal and no undo step
    // would be recorded.
    const bool changed = m_Settings.getLayerFlags(n) != on;
    m_Settings.setLayerFlags(n, on);
    if (changed && !m_bDisableUndoRedo && m_pUndoRedo)
        m_pUndoRedo->addScreenLayerUndo(this, n, on);
    return true;
}

// --- The screen editor.

void ZMCoreScreenElement::DoBeginGEItemCreate(ZMScreenGraphicsElementSettings* settings)
{
    if (IZMScreenEditor* editor = screenEditor())
        editor->DoBeginGEItemCreate(settings);
}

void ZMCoreScreenElement::DoBeginResourceItemCreate(ZMCoreBaseElement* resource)
{
    if (IZMScreenEditor* editor = screenEditor())
        editor->DoBeginResourceItemCreate(resource);
}

void ZMCoreScreenElement::DoSelectGraphicsItem(ZMCoreBaseElement* element)
{
    if (IZMScreenEditor* editor = screenEditor())
        editor->DoSelectGraphicsItem(element);
}

void ZMCoreScreenElement::DoBlockElement(ZMCoreBaseElement* element, bool block)
{
    if (IZMScreenEditor* editor = screenEditor())
        editor->DoBlockElement(element, block);
}

// --- Undo and redo steps.

void ZMCoreScreenElement::UndoProperties(ptree& properties)
{
    ZMBusyCursor busy; // while the undo step runs
    // The qualified call reaches the base version directly. This class's own override would record
    // another undo step while one is being replayed.
    ZMCoreBaseElement::UpdateProperties(properties, QVariant());
    m_Settings.UpdateProperties(properties, QVariant());
    // The editor is repainted anyway, so a raised repaint request is answered here.
    GetNeedRepaint(true);
    UpdateFormProperties(true);
}

void ZMCoreScreenElement::UndoItemProperties(Zm::int32_t itemIndex, ptree& properties,
                                             ZMModifiedOp op)
{
    ZMScreenBaseGraphicsItemElement* item = itemAt(itemIndex);
    if (!item) {
        warnNoItem(*this, itemIndex, "Undo of an item property change");
        return;
    }
    ZMBusyCursor busy; // while the undo step runs
    // Links are saved before the reload and restored after it. For ItemsRemoved the verbs run:
    // save, save items links, reload, restore, remove fail, restore items links. EventsAdded has
    // no extra save, only an extra restore at the end.
    updateLink(item, kVerbSave);
    if (op == ZMModifiedOp::ItemsAdded || op == ZMModifiedOp::ItemsRemoved)
        updateLink(item, kVerbSaveItemsLinks);
    else if (op == ZMModifiedOp::EventsRemoved)
        updateLink(item, kVerbSaveEvents);
    item->UndoUpdateProperties(properties, QVariant());
    updateLink(item, kVerbRestore);
    updateLink(item, kVerbRemoveFail);
    if (op == ZMModifiedOp::EventsAdded)
        updateLink(item, kVerbRestoreEventsLinks);
    else if (op == ZMModifiedOp::ItemsAdded || op == ZMModifiedOp::ItemsRemoved)
        updateLink(item, kVerbRestoreItemsLinks);
    else if (op == ZMModifiedOp::EventsRemoved)
        updateLink(item, kVerbRestoreEvents);
    UpdateFormProperties(true);
    item->ShowProperties(QFlags<GetPropertiesFlag>());
    markModified();
}

void ZMCoreScreenElement::UndoItemProperties(Zm::int32_t itemIndex, QVariant verb,
                                             QVariant argument)
{
    ZMScreenBaseGraphicsItemElement* item = itemAt(itemIndex);
    if (!item) {
        warnNoItem(*this, itemIndex, "Undo of an item link change");
        return;
    }
    ZMBusyCursor busy; // while the undo step runs
    // Here the verb and argument come from the recorded step and are passed on unchanged, with no
    // save and restore around them.
    item->UpdateLink(verb, argument);
    UpdateFormProperties(true);
    item->ShowProperties(QFlags<GetPropertiesFlag>());
    markModified();
}

void ZMCoreScreenElement::UndoItemZPosition(Zm::int32_t& old_pt, Zm::int32_t& new_pt,
                                            Zm::bool_t update)
{
    // A reference to the real list, so the move below changes the stacking order itself. An index
    // out of range returns without a warning, unlike the property steps.
    ChildElements_sp_t& children = GetChildren();
    if (old_pt < 0 || old_pt >= children.size() || new_pt < 0 || new_pt >= children.size())
        return;
    ZMBusyCursor busy; // while the undo step runs
    // Moving shifts the children in between: with A, B, C, D, a move from 0 to 2 gives B, C, A, D.
    // Indices held for B and C are then one too high.
    children.move(old_pt, new_pt);
    // With update false only the order changes; editor, selection and modified mark stay as they
    // are.
    if (!update)
        return;
    ZMCoreChangeContainer::instance()->AboutChanged();
    UpdateFormProperties(true);
    // Looked up at new_pt, since the item has already moved there.
    ZMScreenBaseGraphicsItemElement* item = itemAt(new_pt);
    if (item && item->GetGraphicsElement())
        DoSelectGraphicsItem(item);
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    markModified();
}

void ZMCoreScreenElement::UndoItemPosition(ZMItemPositionList_t& positions)
{
    ZMBusyCursor busy; // while the undo step runs
    QList<ZMScreenBaseGraphicsItemElement*> moved;
    for (const ZMItemPosition& position : qAsConst(positions)) {
        // Positions that name no screen item are skipped and the rest are still applied.
        ZMScreenBaseGraphicsItemElement* item = itemAt(position.itemIndex);
        if (!item)
            continue;
        // The item's links are saved before its geometry changes and restored once all seven
        // values are set.
        updateLink(item, kVerbSave);
        item->SetLeft(position.left);
        item->SetTop(position.top);
        item->SetWidth(position.width);
        item->SetHeight(position.height);
        item->SetAngle(position.angle);
        item->SetFlipHorizontally(position.flipHorizontally);
        item->SetFlipVertically(position.flipVertically);
        updateLink(item, kVerbRestore);
        updateLink(item, kVerbRemoveFail);
        moved << item;
    }
    // One refresh after all items have their geometry, instead of one for each item.
    UpdateFormProperties(true);
    if (!moved.isEmpty()) {
        // A step for one position shows that item's properties; a step for several calls
        // ResetProperties on the last item moved.
        if (positions.size() == 1)
            moved.constFirst()->ShowProperties(QFlags<GetPropertiesFlag>());
        else
            moved.constLast()->ResetProperties();
    }
    // Selection follows the refresh and leaves out items without a graphics element. qAsConst
    // keeps the loop from detaching the shared list.
    for (ZMScreenBaseGraphicsItemElement* item : qAsConst(moved)) {
        if (item->GetGraphicsElement())
            DoSelectGraphicsItem(item);
    }
    markModified();
}

// --- Links.

bool ZMCoreScreenElement::RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd)
{
    // Matches by far-end id and subname alone, and stops at the first list that removed something,
    // so one call does not clear a second match in a later list.
    for (ZMLinkBase* list : linkLists()) {
        if (list->RemoveLink(externalId, subname))
            return true;
    }
    return false;
}

bool ZMCoreScreenElement::RemoveLink(long externalId, const QString& subname)
{
    for (ZMLinkBase* list : linkLists()) {
        // Same walk as the overload above, but this element's own id is part of the match.
        if (list->RemoveLink(GetID(), externalId, subname))
            return true;
    }
    return false;
}

void ZMCoreScreenElement::ClearLinks()
{
    for (ZMLinkBase* list : linkLists())
        list->Clear();
}

void ZMCoreScreenElement::ClearLinks(const QString& subname)
{
    for (ZMLinkBase* list : linkLists())
        list->Clear(subname);
}

bool ZMCoreScreenElement::UpdateLink(QVariant verb, QVariant argument)
{
    // Goes to the settings alone and does not walk the list of thirteen itself.
    return m_Settings.UpdateLink(verb, argument);
}

ZMLinkBase* ZMCoreScreenElement::GetLink(const QString& guid)
{
    for (ZMLinkBase* list : linkLists()) {
        // The result is what IsGUID returns, not necessarily the list asked; null means try the
        // next list.
        if (ZMLinkBase* found = list->IsGUID(guid))
            return found;
    }
    return nullptr;
}

ZMLinkBase* ZMCoreScreenElement::GetLink(long selfId, long externalId, const QString& subname)
{
    for (ZMLinkBase* list : linkLists()) {
        if (ZMLinkBase* found = list->IsLink(selfId, externalId, subname))
            return found;
    }
    return nullptr;
}

bool ZMCoreScreenElement::IsLinks()
{
    // Links held by layer fields are not asked about here, so a screen with only layer links can
    // still be found by GetLink.
    return m_Settings.IsLinks();
}

bool ZMCoreScreenElement::IsLinks_OUT()
{
    return IsLinks() && m_Settings.IsLinks_OUT();
}

bool ZMCoreScreenElement::IsLinks_IN()
{
    return IsLinks() && m_Settings.IsLinks_IN();
}

ZMLinkBase& ZMCoreScreenElement::GetLinks()
{
    return m_Settings.GetLinks();
}

bool ZMCoreScreenElement::AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                                  CZMDataDimension dimension, bool isEvent, const QString& subname,
                                  const QString& params, bool force)
{
    // Adds this element's id as the near end; the caller supplies only the far end.
    return m_Settings.AddLink(GetID(), externalId, type, direction, dimension, isEvent, subname,
                              params, force);
}

QString ZMCoreScreenElement::GetToolTip(bool subnameAtFarEnd, int index)
{
    // Gives an empty text when the screen links are empty, even if a layer field has links.
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, index) : QString();
}

QString ZMCoreScreenElement::GetToolTip(bool subnameAtFarEnd, CZMDirection direction)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, direction) : QString();
}
