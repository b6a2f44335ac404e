// Link records and the link field's list operations.

#include "core/link_fields/zm_link_fields.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "zm_common/process/zm_assert.h"

#include <QRandomGenerator>
#include <QUuid>

static_assert(sizeof(long) == 8, "element ids are 64-bit");

bool LinkRecord::operator==(const LinkRecord& other) const
{
    return self_id == other.self_id && external_id == other.external_id &&
           link_type == other.link_type && subname == other.subname && params == other.params &&
           direction == other.direction && dimension == other.dimension &&
           is_event == other.is_event;
}

CZMDirection MirrorDirection(CZMDirection direction)
{
    switch (direction) {
    case tdIN:
        return tdOUT;
    case tdOUT:
        return tdIN;
    default:
        return direction;
    }
}

namespace {

// A random (version 4) GUID. A link field's GUID only has to be unique among the link fields of
// the project, and every new variable, tag and register makes one: QUuid::createUuid draws it from
// the operating system's random source, which costs about a microsecond per call where that is the
// processor's generator behind a hypervisor; the securely seeded global generator gives the same
// form in a few nanoseconds.
QString newLinkGuid()
{
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    const auto byte = [&words](int i) { return uchar(words[2 + i / 4] >> (8 * (i % 4))); };
    const QUuid uuid(words[0], ushort(words[1]), ushort((words[1] >> 16 & 0x0FFF) | 0x4000),
                     uchar((byte(0) & 0x3F) | 0x80), byte(1), byte(2), byte(3), byte(4), byte(5),
                     byte(6), byte(7));
    return uuid.toString();
}

} // namespace

ZMLinkBase::ZMLinkBase(AddLinkMode mode) : m_eAddLinkMode(mode), m_sLinkGUID(newLinkGuid()) {}

QList<LinkRecord> ZMLinkBase::GetLinkRecords_IN() const
{
    QList<LinkRecord> result;
    for (const LinkRecord& record : m_lLinkRecords) {
        if (record.direction == tdIN)
            result.append(record);
    }
    return result;
}

QList<LinkRecord> ZMLinkBase::GetLinkRecords_OUT() const
{
    QList<LinkRecord> result;
    for (const LinkRecord& record : m_lLinkRecords) {
        if (record.direction == tdOUT)
            result.append(record);
    }
    return result;
}

bool ZMLinkBase::IsLinks_IN() const
{
    for (const LinkRecord& record : m_lLinkRecords) {
        if (record.direction == tdIN)
            return true;
    }
    return false;
}

bool ZMLinkBase::IsLinks_OUT() const
{
    for (const LinkRecord& record : m_lLinkRecords) {
        if (record.direction == tdOUT)
            return true;
    }
    return false;
}

const ZMLinkBase* ZMLinkBase::IsLink(long selfId, long externalId, const QString& subname) const
{
    for (const LinkRecord& record : m_lLinkRecords) {
        if (record.self_id == selfId && record.external_id == externalId &&
            record.subname == subname)
            return this;
    }
    return nullptr;
}

ZMLinkBase* ZMLinkBase::IsLink(long selfId, long externalId, const QString& subname)
{
    return const_cast<ZMLinkBase*>(std::as_const(*this).IsLink(selfId, externalId, subname));
}

const ZMLinkBase* ZMLinkBase::IsGUID(const QString& guid) const
{
    return guid == m_sLinkGUID ? this : nullptr;
}

ZMLinkBase* ZMLinkBase::IsGUID(const QString& guid)
{
    return guid == m_sLinkGUID ? this : nullptr;
}

bool ZMLinkBase::AddLink(long selfId, long externalId, ZMLinkType type, CZMDirection direction,
                         CZMDataDimension dimension, bool isEvent, const QString& subname,
                         const QString& params, const QString& externalGuid, bool always)
{
    // A link that matches a present one by its ends and subname is the same link: in single mode
    // it keeps the present one, and only a different link replaces what is there.
    if (m_eAddLinkMode == single && !m_lLinkRecords.isEmpty() &&
        !IsLink(selfId, externalId, subname))
        RemoveLinks();

    if (!always && IsLink(selfId, externalId, subname))
        return false;

    LoadLink(selfId, externalId, type, direction, dimension, isEvent, subname, params,
             externalGuid);
    return true;
}

void ZMLinkBase::LoadLink(long selfId, long externalId, ZMLinkType type, CZMDirection direction,
                          CZMDataDimension dimension, bool isEvent, const QString& subname,
                          const QString& params, const QString& externalGuid)
{
    LinkRecord record;
    record.self_id = selfId;
    record.external_id = externalId;
    record.link_type = type;
    record.subname = subname;
    record.params = params;
    record.is_event = isEvent;
    record.direction = direction;
    record.dimension = dimension;
    record.external_guid = externalGuid;
    m_lLinkRecords.append(record);
}

bool ZMLinkBase::RemoveLink(long selfId, long externalId, const QString& subname)
{
    bool removed = false;
    for (int i = m_lLinkRecords.size() - 1; i >= 0; --i) {
        const LinkRecord record = m_lLinkRecords.at(i);
        if (record.self_id == selfId && record.external_id == externalId &&
            record.subname == subname) {
            m_lLinkRecords.removeOne(record);
            removed = true;
        }
    }
    return removed;
}

bool ZMLinkBase::RemoveLink(long externalId, const QString& subname)
{
    bool removed = false;
    for (int i = m_lLinkRecords.size() - 1; i >= 0; --i) {
        const LinkRecord record = m_lLinkRecords.at(i);
        if (record.external_id == externalId && (subname.isEmpty() || record.subname == subname)) {
            m_lLinkRecords.removeOne(record);
            removed = true;
        }
    }
    return removed;
}

void ZMLinkBase::Clear()
{
    m_lLinkRecords.clear();
}

void ZMLinkBase::Clear(const QString& subname)
{
    ZM_ASSERT(!subname.isEmpty());
    for (int i = m_lLinkRecords.size() - 1; i >= 0; --i) {
        const QString& present = m_lLinkRecords.at(i).subname;
        if (!present.isEmpty() && present == subname)
            m_lLinkRecords.removeAt(i);
    }
}
