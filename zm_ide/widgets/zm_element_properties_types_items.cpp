/*
 * Builds and copies the rows of the items tree and turns their menu actions into signals. Rows
 * form a tree through m_lChildren, which owns, and m_pParent, which only points back, so code that
 * places a row must keep the two in step. A subname is worked out once, in the constructor, from
 * the parent chain; copying or retitling a row leaves it as it was until SetSubName is called.
 */
#include "zm_ide/widgets/zm_element_properties_types_items.h"

#include "zm_common/process/zm_assert.h"

#include <QMenu>
#include <QStringList>
#include <QUuid>

namespace {

// Walks up from the parent and puts each Item title in front, so the outermost comes first. The
// list row above adds nothing, and rows of other types keep their plain title.
std::string subNameOf(ZMItemNodeType type, const std::string& title,
                      const ZMElementItemsModelItem* parent)
{
    if (type != ZMItemNodeType::Item_Property)
        return title;
    QStringList parts(QString::fromStdString(title));
    for (const ZMElementItemsModelItem* row = parent; row; row = row->GetParent())
        if (row->GetItemNodeType() == ZMItemNodeType::Item)
            parts.prepend(QString::fromStdString(row->GetTitle()));
    return parts.join(QStringLiteral(" | ")).toStdString();
}

} // namespace

// The subname is built from m_sTitle because title has been moved from by then; this relies on
// m_sTitle being declared before m_sSubName. The new row is not added to the parent's children
// here: that takes Add or Insert.
ZMElementItemsModelItem::ZMElementItemsModelItem(ZMItemNodeType type, std::string title,
                                                 ZMElementItemsModelItem* parent,
                                                 std::string itemId, std::string value,
                                                 std::string editor, bool linkable,
                                                 CZMDirection direction, CZMDataDimension dimension,
                                                 const ZMLinkBase& link)
    : m_eType(type), m_sTitle(std::move(title)), m_sItemId(std::move(itemId)),
      m_sValue(std::move(value)), m_sEditor(std::move(editor)),
      m_sSubName(subNameOf(type, m_sTitle, parent)), m_pParent(parent), m_Link(link),
      m_bLinkable(linkable), m_eDirection(direction), m_eDimension(dimension)
{
}

ZMElementItemsModelItem::ZMElementItemsModelItem(ZMElementItemsModelItem& source)
    : QObject(), m_eType(source.m_eType), m_sTitle(source.m_sTitle), m_sItemId(source.m_sItemId),
      m_sValue(source.m_sValue), m_sEditor(source.m_sEditor), m_sSubName(source.m_sSubName),
      m_pParent(source.m_pParent), m_Link(source.m_Link), m_bLinkable(source.m_bLinkable),
      m_eDirection(source.m_eDirection), m_eDimension(source.m_eDimension)
{
    m_Link.SetLinkGUID(QUuid::createUuid().toString());
    for (const auto& child : source.m_lChildren) {
        auto* copy = new ZMElementItemsModelItem(*child);
        // The recursive copy still carries the source row as its parent, so it is pointed at this
        // one before it is added.
        copy->m_pParent = this;
        Add(copy);
    }
}

void ZMElementItemsModelItem::UpdateTitle(int index)
{
    QStringList parts = QString::fromStdString(m_sTitle).split(QLatin1Char(' '));
    // A title such as "My Curve 2" splits into three parts and breaks this assertion.
    ZM_ASSERT(parts.size() == 2);
    parts[1] = QString::number(index + 1);
    m_sTitle = parts.join(QLatin1Char(' ')).toStdString();
}

void ZMElementItemsModelItem::GetLink(boost::property_tree::ptree& node) const
{
    m_Link.ToPropertyTree(node, std::string());
}

bool ZMElementItemsModelItem::AddLink(long selfId, long externalId, ZMLinkType type,
                                      CZMDirection direction, CZMDataDimension dimension,
                                      bool isEvent, const QString& subname, const QString& params)
{
    return zm_ide::ReplaceRowLink(m_Link, selfId, externalId, type, direction, dimension, isEvent,
                                  subname, params);
}

QString ZMElementItemsModelItem::GetTooltip(bool subnameAtFarEnd) const
{
    return m_Link.GetLinksToolTip(subnameAtFarEnd, tdBOTH);
}

ZMElementItemsModelItem* ZMElementItemsModelItem::Get(int i) const
{
    return i >= 0 && i < m_lChildren.size() ? m_lChildren.at(i).data() : nullptr;
}

// Wraps the raw pointer in a new shared pointer, so a row may be handed over only once: a second
// Add or Insert of it would end in a double delete. The row's parent is not set here.
void ZMElementItemsModelItem::Add(ZMElementItemsModelItem* row)
{
    m_lChildren.append(QSharedPointer<ZMElementItemsModelItem>(row));
}

void ZMElementItemsModelItem::Insert(int i, ZMElementItemsModelItem* row)
{
    m_lChildren.insert(i, QSharedPointer<ZMElementItemsModelItem>(row));
}

void ZMElementItemsModelItem::Remove(ZMElementItemsModelItem* row)
{
    for (int i = 0; i < m_lChildren.size(); ++i) {
        if (m_lChildren.at(i).data() == row) {
            // Dropping the shared pointer may delete row, so nothing uses it afterwards.
            m_lChildren.removeAt(i);
            return;
        }
    }
}

void ZMElementItemsModelItem::GetItemsMenu(QMenu& menu, QModelIndex&, const QPoint&)
{
    if (m_eType == ZMItemNodeType::Items_List) {
        QAction* add = menu.addAction(QObject::tr("Add"));
        connect(add, &QAction::triggered, this, &ZMElementItemsModelItem::OnAddItemAction);
        menu.addSeparator();
    } else if (m_eType == ZMItemNodeType::Item) {
        ZM_ASSERT(m_pParent);
        QAction* remove = menu.addAction(QObject::tr("Delete"));
        // The last item has to stay because OnAddItemAction passes on the first one as the
        // pattern.
        remove->setEnabled(m_pParent->ChildrenCount() > 1);
        connect(remove, &QAction::triggered, this, &ZMElementItemsModelItem::OnDeleteItemAction);
        menu.addSeparator();
    }
}

void ZMElementItemsModelItem::OnAddItemAction()
{
    ZM_ASSERT(m_lChildren.size() > 0);
    emit onConfigChanged(false, true, false);
    emit onAddItem(this, m_lChildren.first().data());
}

void ZMElementItemsModelItem::OnDeleteItemAction()
{
    ZM_ASSERT(m_pParent);
    emit onConfigChanged(false, true, false);
    const Children_t& siblings = m_pParent->Children();
    // The position is looked up by address when the action fires, since a row stores no index of
    // its own.
    for (int i = 0; i < siblings.size(); ++i) {
        if (siblings.at(i).data() == this) {
            emit onDeleteItem(m_pParent, i);
            return;
        }
    }
}
