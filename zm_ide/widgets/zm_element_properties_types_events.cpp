/*
 * Keeps the rows of the events tab as a tree in which an event holds its actions first and its own
 * parameter last, and offers lookup by address, reordering, naming and signal routing on it. The
 * position of the last action is worked out from a count, so it depends on that order. The menu
 * slots do not alter the tree: they emit signals carrying the parent and the row, and the listener
 * makes the change. A child made later is wired through its parent with AddSignals.
 */
#include "zm_ide/widgets/zm_element_properties_types_events.h"

#include "zm_common/process/zm_assert.h"

#include <QStringList>

#include <algorithm>

ZMElementEventsModelItem::ZMElementEventsModelItem() = default;

// The subname is copied from m_sTitle, because title has been moved from by then; this needs
// m_sTitle declared before m_sSubName. parent is not passed to QObject and does not receive the
// row as a child, so the creator must still give the row an owner.
ZMElementEventsModelItem::ZMElementEventsModelItem(
    ZMEventNodeType type, ZMEventID id, std::string title, ZMElementEventsModelItem* parent,
    std::string value, std::string editor, bool linkable, CZMDirection direction,
    CZMDataDimension dimension, ZMEventAction action, const ZMLinkBase& link)
    : m_eType(type), m_eId(id), m_eAction(action), m_sTitle(std::move(title)), m_sSubName(m_sTitle),
      m_sValue(std::move(value)), m_sEditor(std::move(editor)), m_pParent(parent), m_Link(link),
      m_bLinkable(linkable), m_eDirection(direction), m_eDimension(dimension)
{
}

void ZMElementEventsModelItem::GetLink(boost::property_tree::ptree& node) const
{
    m_Link.ToPropertyTree(node, std::string());
}

bool ZMElementEventsModelItem::AddLink(long selfId, long externalId, ZMLinkType type,
                                       CZMDirection direction, CZMDataDimension dimension,
                                       bool isEvent, const QString& subname, const QString& params)
{
    return zm_ide::ReplaceRowLink(m_Link, selfId, externalId, type, direction, dimension, isEvent,
                                  subname, params);
}

QString ZMElementEventsModelItem::GetTooltip(bool subnameAtFarEnd) const
{
    return m_Link.GetLinksToolTip(subnameAtFarEnd, tdBOTH);
}

int ZMElementEventsModelItem::indexOf(const ZMElementEventsModelItem* row) const
{
    for (int i = 0; i < m_lChildren.size(); ++i)
        if (m_lChildren.at(i).data() == row)
            return i;
    return -1;
}

ZMElementEventsModelItem* ZMElementEventsModelItem::Get(int i) const
{
    return i >= 0 && i < m_lChildren.size() ? m_lChildren.at(i).data() : nullptr;
}

// Wraps row in a new shared pointer, so no other shared pointer may hold it already, or it would
// be deleted twice.
void ZMElementEventsModelItem::Add(ZMElementEventsModelItem* row)
{
    m_lChildren.append(QSharedPointer<ZMElementEventsModelItem>(row));
}

void ZMElementEventsModelItem::Insert(int i, ZMElementEventsModelItem* row)
{
    m_lChildren.insert(i, QSharedPointer<ZMElementEventsModelItem>(row));
}

// Dropping the shared pointer deletes the row unless it is shared elsewhere, so do not use row
// afterwards. A row that is not a child is ignored.
void ZMElementEventsModelItem::Remove(ZMElementEventsModelItem* row)
{
    const int i = indexOf(row);
    if (i >= 0)
        m_lChildren.removeAt(i);
}

void ZMElementEventsModelItem::MoveUp(ZMElementEventsModelItem* row)
{
    const int i = indexOf(row);
    // The test above covers both a row already in first place and an unknown one, for which
    // indexOf gives -1.
    if (i > 0)
        m_lChildren.move(i, i - 1);
}

void ZMElementEventsModelItem::MoveDown(ZMElementEventsModelItem* row)
{
    const int i = indexOf(row);
    // The bound counts the event's own parameter too; keeping actions above it rests on
    // GetEventsMenu, which disables "Move Down" when IsLastEvent holds.
    if (i >= 0 && i + 1 < m_lChildren.size())
        m_lChildren.move(i, i + 1);
}

bool ZMElementEventsModelItem::IsFirstEvent(ZMElementEventsModelItem* row) const
{
    return !m_lChildren.isEmpty() && m_lChildren.first().data() == row;
}

bool ZMElementEventsModelItem::IsLastEvent(ZMElementEventsModelItem* row) const
{
    // With two actions and the event's own parameter the count is 2, so index 1 is the last action
    // although index 2 exists. Without actions last is -1 and the answer is false.
    const int last = EventsCount(m_lChildren) - 1;
    return !m_lChildren.isEmpty() && last >= 0 && m_lChildren.at(last).data() == row;
}

int ZMElementEventsModelItem::EventsCount(const Children_t& list)
{
    return int(std::count_if(list.begin(), list.end(), [](const auto& row) {
        return row->GetEventCategory() == ZMEventNodeType::Event;
    }));
}

int ZMElementEventsModelItem::ParametersCount(const Children_t& list)
{
    return int(std::count_if(list.begin(), list.end(), [](const auto& row) {
        return row->GetEventCategory() == ZMEventNodeType::Event_Parameter;
    }));
}

bool ZMElementEventsModelItem::IsEventNodeType(ZMEventNodeType type) const
{
    return IsEventNodeType(this, type);
}

// Looks at the direct children of row, not at row's own category.
bool ZMElementEventsModelItem::IsEventNodeType(const ZMElementEventsModelItem* row,
                                               ZMEventNodeType type)
{
    return std::any_of(row->m_lChildren.begin(), row->m_lChildren.end(),
                       [type](const auto& child) { return child->GetEventCategory() == type; });
}

void ZMElementEventsModelItem::RemoveParameters()
{
    if (!IsEventNodeType(ZMEventNodeType::Event))
        Clear();
}

// Uses subnames, not titles. Storing the path as the row's own subname must happen once, or the
// next path would contain the first.
QString ZMElementEventsModelItem::GetPathName() const
{
    QStringList parts;
    for (const ZMElementEventsModelItem* row = this; row; row = row->m_pParent)
        parts.prepend(row->GetSubName());
    return parts.join(QStringLiteral(" | "));
}

// Connects signal to signal, so a relayed request still names the original parent and row.
void ZMElementEventsModelItem::AddSignals(ZMElementEventsModelItem* child, bool configOnly)
{
    using Row = ZMElementEventsModelItem;
    connect(child, &Row::onConfigChanged, this, &Row::onConfigChanged);
    if (configOnly)
        return;
    connect(child, &Row::onExpandNode, this, &Row::onExpandNode);
    connect(child, &Row::onDeleteEvent, this, &Row::onDeleteEvent);
    connect(child, &Row::onMoveUpEvent, this, &Row::onMoveUpEvent);
    connect(child, &Row::onMoveDownEvent, this, &Row::onMoveDownEvent);
}

// The request reaches the sheet queued, so this slot has returned before the row can be destroyed.
void ZMElementEventsModelItem::OnMenuDeleteAction()
{
    ZM_ASSERT(m_pParent);
    emit onConfigChanged(false, true, false);
    emit onDeleteEvent(m_pParent, this);
}

void ZMElementEventsModelItem::OnMenuMoveUpAction()
{
    ZM_ASSERT(m_pParent);
    emit onConfigChanged(false, true, false);
    emit onMoveUpEvent(m_pParent, this);
}

void ZMElementEventsModelItem::OnMenuMoveDownAction()
{
    ZM_ASSERT(m_pParent);
    emit onConfigChanged(false, true, false);
    emit onMoveDownEvent(m_pParent, this);
}
