#include "zm_ide/widgets/zm_tree_deletion_history.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/link_fields/zm_link_fields.h"
#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>
#include <QSet>
#include <QSharedPointer>

#include <algorithm>
#include <tuple>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ZMProjectsTreeWidget", text);
}

// A half of a link held by an element that stays, at its place in its field.
struct Half
{
    long owner = -1;
    QString field; // the link GUID of the field
    int index = -1;
    LinkRecord record;
};

ZMCoreBaseElement* registered(long id)
{
    return ZMCoreIDContainer::isInstance() ? ZMCoreIDContainer::instance()->Find(id) : nullptr;
}

void collect(ZMCoreBaseElement* element, QList<ZMCoreBaseElement*>& out)
{
    out << element;
    for (const auto& child : std::as_const(*element).GetChildren())
        collect(child.data(), out);
}

QList<ZMCoreBaseElement*> projectElements(ZMCore& core)
{
    QList<ZMCoreBaseElement*> out;
    for (const auto& top : core.GetCoreElements())
        collect(top.data(), out);
    return out;
}

bool taken(const std::vector<Half>& halves, long owner, const QString& field, int index)
{
    return std::any_of(halves.begin(), halves.end(), [&](const Half& h) {
        return h.owner == owner && h.index == index && h.field == field;
    });
}

// Every half that an element outside going holds to one inside: those in the link-end fields
// of the elements that stay, and the mirrors of the going link ends' own halves in whatever
// field of the far end holds them (a screen item's property or event, a screen's layer).
std::vector<Half> outsideHalves(ZMCore& core, const QList<ZMCoreBaseElement*>& gone)
{
    QSet<long> going;
    for (const ZMCoreBaseElement* element : gone)
        going.insert(element->GetID());
    std::vector<Half> halves;
    const auto add = [&halves](ZMCoreBaseElement& owner, ZMLinkBase& field, int index) {
        halves.push_back(
            {owner.GetID(), field.GetLinkGUID(), index, field.GetLinkRecords().at(index)});
    };
    for (ZMCoreBaseElement* element : projectElements(core)) {
        auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(element);
        if (!end || going.contains(element->GetID()))
            continue;
        const QList<LinkRecord>& records = end->GetLinks().GetLinkRecords();
        for (int i = 0; i < records.size(); ++i)
            if (going.contains(records.at(i).external_id))
                add(*element, end->GetLinks(), i);
    }
    for (ZMCoreBaseElement* element : gone) {
        auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(element);
        if (!end)
            continue;
        for (const LinkRecord& own : end->GetLinks().GetLinkRecords()) {
            ZMCoreBaseElement* far =
                going.contains(own.external_id) ? nullptr : registered(own.external_id);
            ZMLinkBase* field =
                far ? far->GetLink(far->GetID(), element->GetID(), own.subname) : nullptr;
            if (!field)
                continue;
            const QList<LinkRecord>& records = field->GetLinkRecords();
            for (int i = 0; i < records.size(); ++i) {
                const LinkRecord& r = records.at(i);
                if (r.external_id == element->GetID() && r.subname == own.subname &&
                    !taken(halves, far->GetID(), field->GetLinkGUID(), i)) {
                    add(*far, *field, i);
                    break;
                }
            }
        }
    }
    // Taken out from the back of each field, put back from the front.
    std::sort(halves.begin(), halves.end(), [](const Half& a, const Half& b) {
        return std::tie(a.owner, a.field, a.index) < std::tie(b.owner, b.field, b.index);
    });
    return halves;
}

void repaint(long owner)
{
    if (auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(registered(owner)))
        end->Repaint();
}

} // namespace

struct ZMTreeDeletionHistory::Deletion
{
    QSharedPointer<ZMCoreBaseElement> element;
    ZMCoreBaseElement* parent = nullptr;
    long parentId = -1;
    int index = -1;
    // What the last taking removed from the elements that stay.
    std::vector<Half> halves;
};

ZMTreeDeletionHistory::ZMTreeDeletionHistory() = default;

ZMTreeDeletionHistory::~ZMTreeDeletionHistory() = default;

void ZMTreeDeletionHistory::SetCore(ZMCore* core)
{
    if (core == m_pCore)
        return;
    Clear();
    m_pCore = core;
}

void ZMTreeDeletionHistory::Clear()
{
    m_lUndo.clear();
    m_lRedo.clear();
    m_Saved.Forget();
    m_Made.reset();
}

void ZMTreeDeletionHistory::Marked()
{
    if (m_Made)
        m_Saved.Made(m_pCore, *m_Made);
    m_Made.reset();
}

ZMCoreBaseElement* ZMTreeDeletionHistory::UndoElement() const
{
    return m_lUndo.empty() ? nullptr : m_lUndo.back()->element.data();
}

ZMCoreBaseElement* ZMTreeDeletionHistory::RedoElement() const
{
    return m_lRedo.empty() ? nullptr : m_lRedo.back()->element.data();
}

void ZMTreeDeletionHistory::Delete(ZMCoreBaseElement* element)
{
    ZM_ASSERT(m_pCore && element && element->GetParent());
    ZMCoreBaseElement* parent = element->GetParent();
    const int index = parent->IndexOf(element);
    ZM_ASSERT(index >= 0);
    auto d = std::make_shared<Deletion>();
    d->element = std::as_const(*parent).GetChildren().at(index);
    d->parent = parent;
    d->parentId = parent->GetID();
    d->index = index;
    takeOut(*d);
    m_lRedo.clear();
    m_Made = ZMSavedStateMark::Move::Step;
    m_lUndo.push_back(std::move(d));
}

void ZMTreeDeletionHistory::takeOut(Deletion& d)
{
    const QList<ZMCoreBaseElement*> gone = d.element->GetThisAndChildElements();
    d.halves = outsideHalves(*m_pCore, gone);
    for (auto h = d.halves.rbegin(); h != d.halves.rend(); ++h) {
        ZMCoreBaseElement* owner = registered(h->owner);
        ZMLinkBase* field = owner ? owner->GetLink(h->field) : nullptr;
        if (field && h->index < field->GetLinkRecords().size())
            field->GetLinkRecords().removeAt(h->index);
    }
    d.parent->Remove(d.element.data());
    for (ZMCoreBaseElement* element : gone)
        element->Unregister();
    for (const Half& h : d.halves)
        repaint(h.owner);
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
}

bool ZMTreeDeletionHistory::putBack(Deletion& d, QString& failure)
{
    if (registered(d.parentId) != d.parent) {
        failure = tr("\"%1\" cannot come back: the element it was in has gone.")
                      .arg(d.element->GetName());
        return false;
    }
    const QList<ZMCoreBaseElement*> back = d.element->GetThisAndChildElements();
    for (const ZMCoreBaseElement* element : back)
        if (registered(element->GetID())) {
            failure = tr("\"%1\" cannot come back: its id %2 is taken by another element.")
                          .arg(element->GetName(), QString::number(element->GetID()));
            return false;
        }
    for (ZMCoreBaseElement* element : back)
        element->Register();
    d.parent->Insert(d.index, d.element);
    for (const Half& h : d.halves) {
        ZMCoreBaseElement* owner = registered(h.owner);
        ZMLinkBase* field = owner ? owner->GetLink(h.field) : nullptr;
        // A use that has gone meanwhile is not bound again.
        if (!field || !registered(h.record.external_id))
            continue;
        QList<LinkRecord>& records = field->GetLinkRecords();
        records.insert(std::min(h.index, int(records.size())), h.record);
    }
    for (const Half& h : d.halves)
        repaint(h.owner);
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    return true;
}

bool ZMTreeDeletionHistory::Undo(QString& failure)
{
    if (m_lUndo.empty() || !m_pCore)
        return false;
    std::shared_ptr<Deletion> d = m_lUndo.back();
    m_lUndo.pop_back();
    if (!putBack(*d, failure)) {
        Clear();
        return false;
    }
    m_lRedo.push_back(std::move(d));
    m_Made = ZMSavedStateMark::Move::Undo;
    return true;
}

bool ZMTreeDeletionHistory::Redo(QString& failure)
{
    if (m_lRedo.empty() || !m_pCore)
        return false;
    std::shared_ptr<Deletion> d = m_lRedo.back();
    m_lRedo.pop_back();
    if (registered(d->parentId) != d->parent || d->parent->IndexOf(d->element.data()) < 0) {
        failure = tr("\"%1\" cannot be deleted again: it is no longer where it was.")
                      .arg(d->element->GetName());
        Clear();
        return false;
    }
    d->index = d->parent->IndexOf(d->element.data());
    takeOut(*d);
    m_lUndo.push_back(std::move(d));
    m_Made = ZMSavedStateMark::Move::Redo;
    return true;
}
