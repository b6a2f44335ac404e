// The maintenance commands by which the screen editor keeps both halves of links in step while
// elements are copied, pasted, deleted, restored by undo and redo, and edited.

#include "core/link_fields/zm_link_fields.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"

#include <QMap>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

const QLatin1String kVerbSave("save");
const QLatin1String kVerbRestore("restore");
const QLatin1String kVerbRemoveFail("remove fail");
const QLatin1String kVerbRestoreLinks("restore links");
const QLatin1String kVerbRestoreEventsLinks("restore events links");
const QLatin1String kVerbCreateClone("create clone");
const QLatin1String kVerbConfigLinkUndoRedo("config_link_undo_redo");
const QLatin1String kVerbUpdateSubname("update subname");
const QLatin1String kVerbUpdateSelfId("update self id");

const QLatin1String kSubnameSeparator(" | ");

// Snapshots of "save", keyed by link GUID: fields that are copies of one another share an entry.
// Used from the GUI thread only; a "save" and its "restore" have no other pair between them.
QMap<QString, QList<LinkRecord>> g_LinkRecordListMap;

ZMCoreBaseElement* farElement(long id)
{
    if (!ZMCoreIDContainer::isInstance())
        return nullptr;
    ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
    return registry->Contains(id) ? registry->Get(id) : nullptr;
}

void announceChange()
{
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

void save(const ZMLinkBase& field)
{
    g_LinkRecordListMap.remove(field.GetLinkGUID());
    if (field.IsLinks())
        g_LinkRecordListMap.insert(field.GetLinkGUID(), field.GetLinkRecords());
}

// The far ends are not told; "remove fail" and "restore links" bring them in line afterwards.
void restore(ZMLinkBase& field)
{
    const auto it = g_LinkRecordListMap.find(field.GetLinkGUID());
    if (it == g_LinkRecordListMap.end())
        return;
    field.SetLinkRecords(it.value());
    g_LinkRecordListMap.erase(it);
}

// Drops records whose far end is gone, is no link end, or holds another field than the one the
// record was made with.
void removeFailed(QList<LinkRecord>& records)
{
    for (int i = records.size() - 1; i >= 0; --i) {
        const LinkRecord& record = records.at(i);
        auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(farElement(record.external_id));
        const bool failed = !end || (!record.external_guid.isEmpty() &&
                                     record.external_guid != end->GetLinks().GetLinkGUID());
        // By position: an equal record earlier in the list may be a sound one.
        if (failed)
            records.removeAt(i);
    }
}

// What the far half of a record at a screen or a screen item is rebuilt with.
struct FarHalf
{
    ZMLinkType type;
    CZMDataDimension dimension;
    bool isEvent;
    QString params;
};

// The copies of the other half when the screen editor filled them (their kind is never 0 then);
// otherwise the record itself, whose kind, dimension, event flag and converter text both halves
// share when the link is made. The copies are never stored, so a record read back from a file
// (an undone deletion, a paste) has none.
FarHalf farHalfOf(const LinkRecord& record)
{
    if (record.external_link_type != ZMLinkType::undefined)
        return {record.external_link_type, record.external_dimension,
                record.external_link_type == ZMLinkType::event_link, record.external_params};
    return {record.link_type, record.dimension, record.is_event, record.params};
}

// Re-creates the far half of every record; true when something changed.
bool restoreLinks(QList<LinkRecord>& records, bool asEventLinks)
{
    bool changed = false;
    for (int i = records.size() - 1; i >= 0; --i) {
        // A far field in single mode that replaces its links tells their far ends, and one of
        // them may be this field's element: the list can shrink under the call.
        if (i >= records.size())
            continue;
        const LinkRecord record = records.at(i);
        ZMCoreBaseElement* far = farElement(record.external_id);
        if (!far) {
            records.removeAt(i);
            changed = true;
        } else if (far->IsScreenItemElement() || far->IsScreenElement()) {
            ZMLinkBase* farField = far->GetLink(record.external_guid);
            if (!farField)
                continue;
            const FarHalf half = farHalfOf(record);
            farField->AddLink(record.external_id, record.self_id, half.type,
                              MirrorDirection(record.direction), half.dimension, half.isEvent,
                              record.subname, half.params, QString(), false);
            changed = true;
        } else if (auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(far)) {
            const ZMLinkType type = asEventLinks ? ZMLinkType::event_link : record.link_type;
            if (end->AddLink(record.self_id, type, MirrorDirection(record.direction),
                             record.dimension, asEventLinks, record.subname, record.params,
                             false)) {
                end->Repaint();
                changed = true;
            }
        }
    }
    return changed;
}

// Drops the records whose far element is gone; true when one was dropped.
bool createClone(QList<LinkRecord>& records)
{
    bool removed = false;
    for (int i = records.size() - 1; i >= 0; --i) {
        if (!farElement(records.at(i).external_id)) {
            records.removeAt(i);
            removed = true;
        }
    }
    return removed;
}

// Replaces every run of whole " | "-separated components equal to from by to: renaming "Item 1"
// must leave "Item 12" and "Item 1x | Color" alone.
QString replaceComponents(const QString& subname, const QStringList& from, const QStringList& to)
{
    const QStringList parts = subname.split(kSubnameSeparator, Qt::KeepEmptyParts);
    QStringList result;
    int i = 0;
    while (i < parts.size()) {
        if (i + from.size() <= parts.size() &&
            std::equal(from.begin(), from.end(), parts.begin() + i)) {
            result += to;
            i += from.size();
        } else {
            result += parts.at(i++);
        }
    }
    return result.join(kSubnameSeparator);
}

void updateSubname(QList<LinkRecord>& records, const QString& from, const QString& to)
{
    if (from.isEmpty())
        return;
    const QStringList fromParts = from.split(kSubnameSeparator, Qt::KeepEmptyParts);
    const QStringList toParts = to.split(kSubnameSeparator, Qt::KeepEmptyParts);
    for (LinkRecord& record : records)
        record.subname = replaceComponents(record.subname, fromParts, toParts);
}

// "~" becomes "#tilde#" and "#" becomes "#hash#": the mark is escaped too, so that a text that
// holds an escape itself (a converter text may hold "#tilde#") comes back unchanged.
} // namespace

bool ZMLinkBase::UpdateLink(QVariant verb, QVariant argument)
{
    if (!verb.isValid())
        return false;
    const QString command = verb.toString();

    if (command == kVerbSave) {
        save(*this);
    } else if (command == kVerbRestore) {
        restore(*this);
    } else if (command == kVerbRemoveFail) {
        removeFailed(m_lLinkRecords);
    } else if (command == kVerbRestoreLinks || command == kVerbRestoreEventsLinks) {
        if (restoreLinks(m_lLinkRecords, command == kVerbRestoreEventsLinks))
            announceChange();
    } else if (command == kVerbCreateClone) {
        if (createClone(m_lLinkRecords))
            announceChange();
    } else if (command == kVerbConfigLinkUndoRedo) {
        QString guid;
        QString params;
        if (!SplitLinkVerbArgument(argument.toString(), guid, params))
            return false;
        // The edit changed the first record, the one the property sheet shows; the others (an
        // older file's field may hold several) keep theirs.
        if (guid == m_sLinkGUID && !m_lLinkRecords.isEmpty())
            m_lLinkRecords.first().params = params;
    } else if (command == kVerbUpdateSubname) {
        QString from;
        QString to;
        if (SplitLinkVerbArgument(argument.toString(), from, to))
            updateSubname(m_lLinkRecords, from, to);
    } else if (command == kVerbUpdateSelfId) {
        if (!argument.isValid())
            return false;
        const long selfId = static_cast<long>(argument.toLongLong());
        for (LinkRecord& record : m_lLinkRecords)
            record.self_id = selfId;
    } else {
        return false;
    }
    return true;
}
