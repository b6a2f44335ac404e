/*
 * Carries out the panel's undo steps and keeps both halves of a variable's links in step while
 * doing so. The steps for added, deleted and edited variables hand their stored data back to the
 * panel, while the link step changes the records itself. Its apply compares two record lists,
 * removes or makes the far halves of the records that differ and then replaces the variable's own
 * list. Far elements are found by id through the registry, and ids it does not know are passed
 * over. A far half is rebuilt purely from the fields of its record, so CompleteFarEnds must run
 * before a list is stored in a step.
 */
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget_undo.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget_item.h"

#include <QVariant>

namespace zm_screen_variable_links {
namespace {

ZMCoreBaseElement* farOf(const LinkRecord& record)
{
    return Known(record.external_id) ? ZMCoreIDContainer::instance()->Get(record.external_id)
                                     : nullptr;
}

// Screens and their items keep a link field per property; their half of a variable's link sits
// in the field the far GUID names.
bool keepsFields(ZMCoreBaseElement* element)
{
    return dynamic_cast<ZMCoreScreenElement*>(element) ||
           dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element);
}

void repaint(ZMCoreBaseElement* element)
{
    if (auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(element))
        links->Repaint();
}

} // namespace

CZMDirection Reversed(CZMDirection direction)
{
    return MirrorDirection(direction);
}

bool Known(long id)
{
    // Without a registry every id counts as unknown, and instance() is not called.
    return ZMCoreIDContainer::isInstance() && ZMCoreIDContainer::instance()->Contains(id);
}

void CompleteFarEnds(QList<LinkRecord>& records)
{
    for (LinkRecord& record : records) {
        ZMCoreBaseElement* far = farOf(record);
        if (!far)
            continue;
        // The ids are swapped between the two halves: if variable 40 links to item 75, its record
        // has self 40 and external 75, and the mirror sought here has self 75 and external 40 with
        // the same subname.
        ZMLinkBase* field = far->GetLink(record.external_id, record.self_id, record.subname);
        if (!field)
            continue;
        // The GUID is taken as soon as the field is found; the other far-end fields change only if
        // a mirror matches.
        record.external_guid = field->GetLinkGUID();
        for (const LinkRecord& mirror : field->GetLinkRecords())
            if (mirror.self_id == record.external_id && mirror.external_id == record.self_id &&
                mirror.subname == record.subname) {
                record.external_link_type = mirror.link_type;
                record.external_subname = mirror.subname;
                record.external_dimension = mirror.dimension;
                record.external_params = mirror.params;
            }
    }
}

// Touches the far element alone; the variable's own list is left to the caller. Elements with link
// fields need a valid far GUID in the record, while the others are asked directly by the
// variable's id and subname.
void RemoveMirror(const LinkRecord& record)
{
    ZMCoreBaseElement* far = farOf(record);
    if (!far)
        return;
    if (keepsFields(far)) {
        if (ZMLinkBase* field = far->GetLink(record.external_guid))
            field->RemoveLink(record.self_id, record.subname);
        repaint(far);
    } else if (auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(far)) {
        links->RemoveLink(record.self_id, record.subname);
        links->Repaint();
    }
}

void AddMirror(const LinkRecord& record)
{
    ZMCoreBaseElement* far = farOf(record);
    if (!far)
        return;
    // The mirror sees the link from the other side, so the record's far-end fields become its own
    // and the direction turns: OUT at variable 40 becomes IN at item 75.
    const CZMDirection direction = Reversed(record.direction);
    if (keepsFields(far)) {
        if (ZMLinkBase* field = far->GetLink(record.external_guid))
            field->AddLink(record.external_id, record.self_id, record.external_link_type, direction,
                           record.external_dimension, record.is_event, record.external_subname,
                           record.external_params, QString(), false);
        repaint(far);
    } else if (auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(far)) {
        links->AddLink(record.self_id, record.external_link_type, direction,
                       record.external_dimension, record.is_event, record.external_subname,
                       record.external_params, false);
        links->Repaint();
    }
}

// Keeps the order of the first list and drops every record that has an equal in the second, not
// one for one: A, A, B minus A leaves B.
QList<LinkRecord> Minus(const QList<LinkRecord>& from, const QList<LinkRecord>& without)
{
    QList<LinkRecord> result;
    for (const LinkRecord& record : from)
        if (!without.contains(record))
            result << record;
    return result;
}

} // namespace zm_screen_variable_links

namespace links = zm_screen_variable_links;

ZMUndoAddScreenVariables::ZMUndoAddScreenVariables(ZMScreenEditorVariablesWidget* panel,
                                                   QList<ZMScreenVariableTuple> variables)
    : m_pPanel(panel), m_lVariables(std::move(variables))
{
}

QList<int> ZMUndoAddScreenVariables::indexes() const
{
    QList<int> result;
    // Gives the recorded indexes in reverse: 2, 5, 7 become 7, 5, 2. With the tuples in ascending
    // order, deleting along this list never shifts an index still to come.
    for (int i = m_lVariables.size() - 1; i >= 0; --i)
        result << std::get<0>(m_lVariables[i]);
    return result;
}

// ZMUndoDeleteScreenVariables runs this as its redo and the redo below as its undo, so a change to
// either acts on both kinds of step.
void ZMUndoAddScreenVariables::undo()
{
    m_pPanel->undoDeleteVariables(indexes());
}

void ZMUndoAddScreenVariables::redo()
{
    m_pPanel->undoAddVariables(m_lVariables);
}

ZMUndoEditScreenVariable::ZMUndoEditScreenVariable(ZMScreenEditorVariablesWidget* panel,
                                                   int variableIndex, ZMScreenVariableValues before,
                                                   ZMScreenVariableValues after)
    : m_pPanel(panel), m_iVariableIndex(variableIndex), m_Before(std::move(before)),
      m_After(std::move(after))
{
}

// The index names the right variable only because the stack runs steps in order, which brings the
// screen's children back to the state they had when the step was recorded.
void ZMUndoEditScreenVariable::undo()
{
    m_pPanel->applyVariableValues(m_iVariableIndex, m_Before);
}

void ZMUndoEditScreenVariable::redo()
{
    m_pPanel->applyVariableValues(m_iVariableIndex, m_After);
}

ZMUndoScreenItemDeletingLink2::ZMUndoScreenItemDeletingLink2(ZMCoreScreenElement* screen,
                                                             int variableIndex,
                                                             ZMScreenEditorVariablesWidget* panel,
                                                             QList<LinkRecord> before,
                                                             QList<LinkRecord> after, ZMCore* core)
    : m_pScreen(screen), m_iVariableIndex(variableIndex), m_pPanel(panel),
      m_lBefore(std::move(before)), m_lAfter(std::move(after)), m_pZMCore(core)
{
}

void ZMUndoScreenItemDeletingLink2::apply(const QList<LinkRecord>& from,
                                          const QList<LinkRecord>& to)
{
    auto* variable = dynamic_cast<ZMCoreScreenElement_Variable*>(m_pScreen->Get(m_iVariableIndex));
    if (!variable)
        return;
    // With A, B, C before and A, C after, a redo takes back B and an undo puts B back; the far
    // halves of A and C are not touched.
    const QList<LinkRecord> takeBack = links::Minus(from, to);
    const QList<LinkRecord> putBack = links::Minus(to, from);
    // Every end is checked before one is touched: a step whose own element has gone changes
    // nothing, rather than leaving some far halves changed and the variable's list as it was.
    for (const QList<LinkRecord>* list : {&takeBack, &putBack})
        for (const LinkRecord& record : *list)
            if (links::Known(record.external_id) && !links::Known(record.self_id))
                return;
    // Removing goes first because RemoveMirror matches by the variable's id and subname alone. If
    // a record differed between the lists only in other fields, removing its old mirror last would
    // take the new one with it.
    for (const LinkRecord& record : takeBack)
        links::RemoveMirror(record);
    for (const LinkRecord& record : putBack)
        links::AddMirror(record);
    // A far element deleted since the recording never gets its link back.
    QList<LinkRecord> result;
    // The order of the target list is kept, so an undone deletion puts a record back at its old
    // place.
    for (const LinkRecord& record : to)
        if (links::Known(record.external_id))
            result << record;
    variable->GetSettings().GetLinks().SetLinkRecords(result);
    variable->Repaint();
    if (m_pPanel) {
        m_pPanel->SelectByHolder(variable);
        if (ZMScreenEditorVariablesWidgetItem* row = m_pPanel->rowOf(variable))
            row->update();
    }
    showFarEnd();
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
}

QList<LinkRecord> ZMUndoScreenItemDeletingLink2::shownRecords(const QList<LinkRecord>& before,
                                                              const QList<LinkRecord>& after) const
{
    return links::Minus(before, after);
}

QList<LinkRecord> ZMUndoScreenItemAddingLink2::shownRecords(const QList<LinkRecord>& before,
                                                            const QList<LinkRecord>& after) const
{
    return links::Minus(after, before);
}

// Works from the stored lists, not from the direction of the step, so undo and redo show the same
// element. If the records lead to different elements, nothing is shown.
void ZMUndoScreenItemDeletingLink2::showFarEnd() const
{
    const QList<LinkRecord> records = shownRecords(m_lBefore, m_lAfter);
    if (records.isEmpty())
        return;
    const long far = records.first().external_id;
    for (const LinkRecord& record : records)
        if (record.external_id != far)
            return;
    if (!links::Known(far))
        return;
    ZMCoreBaseElement* element = ZMCoreIDContainer::instance()->Get(far);
    if (element == m_pScreen) {
        m_pScreen->ShowProperties(QFlags<GetPropertiesFlag>());
        return;
    }
    auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element);
    // An item of another screen is left alone, since this screen could not select it.
    if (!item || item->GetParent() != m_pScreen)
        return;
    if (item->GetGraphicsElement())
        m_pScreen->DoSelectGraphicsItem(item);
    item->ShowProperties(QFlags<GetPropertiesFlag>());
}
