/*
 * Converts the events and items sections of an element's description between Boost property trees
 * and the rows the property sheet shows. On the way in, the attribute helpers supply fallbacks,
 * one shared helper gathers the link data, and the finished top-level rows are appended to the
 * caller's list, which then shares their ownership. On the way out, the writers walk the same
 * levels and add fresh nodes to the caller's tree. Readers and writers must agree on the attribute
 * names and on the numeric values of the enums, since these are stored as plain integers.
 */
#include "zm_ide/widgets/zm_element_properties_sections.h"

#include "zm_common/process/zm_assert.h"
#include "zm_ide/widgets/zm_element_properties_types_events.h"
#include "zm_ide/widgets/zm_element_properties_types_items.h"

#include <QSet>

#include <boost/property_tree/ptree.hpp>

namespace pt = boost::property_tree;

namespace zm_ide {

std::string AttributeText(const pt::ptree& node, const char* name, const char* fallback)
{
    // Boost keeps XML attributes in a child called <xmlattr>, and a dot separates path steps, so
    // "title" is looked up as "<xmlattr>.title". A name with a dot in it would be taken as a
    // deeper path.
    return node.get<std::string>(std::string("<xmlattr>.") + name, fallback);
}

bool AttributeFlag(const pt::ptree& node, const char* name)
{
    const std::string value = AttributeText(node, name, "false");
    // The comparison is case sensitive, so "True" reads as false.
    return value == "true" || value == "1";
}

int AttributeNumber(const pt::ptree& node, const char* name, int fallback)
{
    return node.get<int>(std::string("<xmlattr>.") + name, fallback);
}

QVariant UndoVerbs(bool useUndo, bool save, bool restore, bool clear, const QString& change)
{
    // change is not looked at here: with useUndo true and the other flags false the result is an
    // empty QVariant even if change has text.
    if (useUndo && !save && !restore && !clear)
        return QVariant();
    QSet<QString> set;
    if (!useUndo)
        set << QStringLiteral("not_use_undo_redo");
    if (save)
        set << QStringLiteral("save_undo_redo");
    if (restore)
        set << QStringLiteral("restore_undo_redo");
    if (clear)
        set << QStringLiteral("clear_undo_redo");
    if (!change.isEmpty())
        set << change;
    // For example, useUndo false and save true with change "x" give a set of three strings. A set
    // has no order, so a reader can test for membership but not for sequence.
    return QVariant::fromValue(set);
}

namespace {

// The link part of an event parameter or an item property: its GUID and its "link" children.
ZMLinkBase readLinkPart(const pt::ptree& node)
{
    ZMLinkBase link(ZMLinkBase::single);
    // An empty GUID counts as absent: the link then keeps whatever its constructor gave it.
    const std::string guid = AttributeText(node, "link_guid", "");
    if (!guid.empty())
        link.SetLinkGUID(QString::fromStdString(guid));
    // Iterating a ptree also visits the <xmlattr> child, so the name test is needed to pick out
    // the links.
    for (const auto& child : node) {
        if (child.first != "link")
            continue;
        const pt::ptree& l = child.second;
        // A "link" node without attributes is still handed to AddLink, with both ids -1, type 0,
        // direction 1 and dimension 6.
        link.AddLink(l.get<long>("<xmlattr>.self_id", -1), l.get<long>("<xmlattr>.external_id", -1),
                     ZMLinkType(AttributeNumber(l, "link_type", 0)),
                     CZMDirection(AttributeNumber(l, "direction", 1)),
                     CZMDataDimension(AttributeNumber(l, "dimension", 6)),
                     AttributeFlag(l, "is_event"),
                     QString::fromStdString(AttributeText(l, "subname", "")),
                     QString::fromStdString(AttributeText(l, "params", "")), QString(), false);
    }
    return link;
}

// parent is only recorded as a back pointer here, so the caller must Add the result to give it an
// owner.
ZMElementEventsModelItem* readParameter(const pt::ptree& node, ZMElementEventsModelItem* parent)
{
    const std::string title = AttributeText(node, "title", "Error");
    auto* row = new ZMElementEventsModelItem(
        ZMEventNodeType(AttributeNumber(node, "event_category", 1)),
        ZMEventID(AttributeNumber(node, "event_id", 0)), title, parent,
        AttributeText(node, "value", "Error"), AttributeText(node, "editor", "Error"),
        AttributeFlag(node, "linkable"), CZMDirection(AttributeNumber(node, "direction", 1)),
        CZMDataDimension(AttributeNumber(node, "dimension", 6)),
        ZMEventAction(AttributeNumber(node, "action", 0)), readLinkPart(node));
    // Without a subname the row is named by its title, as the constructor has already done. title
    // is still intact because the constructor received its own copy.
    row->SetSubName(QString::fromStdString(AttributeText(node, "subname", title.c_str())));
    return row;
}

// Builds a second-level row, which may be an action or the event's own parameter: both arrive as
// "event" nodes and event_category tells them apart. WriteEvents saves no value or editor for an
// action, so on reading back the value becomes "0" and the editor is empty.
ZMElementEventsModelItem* readAction(const pt::ptree& node, ZMElementEventsModelItem* parent)
{
    auto* row = new ZMElementEventsModelItem(
        ZMEventNodeType(AttributeNumber(node, "event_category", 1)),
        ZMEventID(AttributeNumber(node, "event_id", 0)), AttributeText(node, "title", "Error"),
        parent, AttributeText(node, "value", "0"), AttributeText(node, "editor", ""), false, tdOUT,
        dtDINT, ZMEventAction::Undefined, ZMLinkBase(ZMLinkBase::single));
    row->SetEventAction(ZMEventAction(AttributeNumber(node, "action", 0)));
    for (const auto& child : node)
        if (child.first == "parameter")
            row->Add(readParameter(child.second, row));
    return row;
}

} // namespace

// Walks the two event levels and leaves the parameters to readAction. connect sees a top-level row
// before it has children, and a second-level row once its parameters are in place but before it is
// added to its event. A callback can therefore use GetParent, but must not expect to find the new
// row among the parent's children.
void ReadEvents(const pt::ptree& events, EventRows_t& rows,
                const std::function<void(ZMElementEventsModelItem*)>& connect)
{
    for (const auto& first : events) {
        if (first.first != "event")
            continue;
        const pt::ptree& node = first.second;
        auto* row = new ZMElementEventsModelItem(
            ZMEventNodeType(AttributeNumber(node, "event_category", 1)),
            ZMEventID(AttributeNumber(node, "event_id", 0)), AttributeText(node, "title", "Error"),
            nullptr, std::string(), std::string(), false, tdOUT, dtDINT, ZMEventAction::Undefined,
            ZMLinkBase(ZMLinkBase::single));
        connect(row);
        for (const auto& second : node) {
            if (second.first != "event")
                continue;
            ZMElementEventsModelItem* action = readAction(second.second, row);
            connect(action);
            row->Add(action);
        }
        rows.append(QSharedPointer<ZMElementEventsModelItem>(row));
    }
}

// Builds a list, item and property tree and calls connect from the inside out: the properties of
// an item, then the item, then the list. A connected item or list therefore already has its
// children, unlike a top-level row in ReadEvents. One list row is appended per call, even when the
// node holds no item.
void ReadItems(const pt::ptree& items, ItemRows_t& rows,
               const std::function<void(ZMElementItemsModelItem*)>& connect)
{
    const auto listType = ZMItemNodeType(AttributeNumber(items, "items_category", 0));
    ZM_ASSERT(listType != ZMItemNodeType::Undefined);
    auto* list = new ZMElementItemsModelItem(listType, AttributeText(items, "items_title", "Error"),
                                             nullptr, {}, {}, {}, false, tdIN, dtLREAL,
                                             ZMLinkBase(ZMLinkBase::single));
    for (const auto& child : items) {
        if (child.first != "item")
            continue;
        const auto itemType = ZMItemNodeType(AttributeNumber(child.second, "item_category", 0));
        ZM_ASSERT(itemType != ZMItemNodeType::Undefined);
        auto* item = new ZMElementItemsModelItem(
            itemType, AttributeText(child.second, "item_title", "Error"), list, {}, {}, {}, false,
            tdIN, dtLREAL, ZMLinkBase(ZMLinkBase::single));
        for (const auto& property : child.second) {
            if (property.first != "property")
                continue;
            const pt::ptree& p = property.second;
            // The fallbacks differ from those of event parameters: direction 0 and dimension 11
            // here, 1 and 6 there.
            auto* row = new ZMElementItemsModelItem(
                ZMItemNodeType(AttributeNumber(p, "category", 0)),
                AttributeText(p, "title", "Error"), item, AttributeText(p, "name", ""),
                AttributeText(p, "value", ""), AttributeText(p, "editor", ""),
                AttributeFlag(p, "linkable"), CZMDirection(AttributeNumber(p, "direction", 0)),
                CZMDataDimension(AttributeNumber(p, "dimension", 11)), readLinkPart(p));
            connect(row);
            item->Add(row);
        }
        connect(item);
        list->Add(item);
    }
    connect(list);
    rows.append(QSharedPointer<ZMElementItemsModelItem>(list));
}

namespace {

// add_child appends even when a child with that key exists, where put_child would replace it. This
// lets several "event" or "item" siblings stand side by side in row order.
pt::ptree& addNode(pt::ptree& parent, const char* key)
{
    return parent.add_child(key, pt::ptree());
}

// Setting an attribute again overwrites it. Callers cast enums to int, which is the form
// AttributeNumber reads back.
template <class T> void put(pt::ptree& node, const char* name, const T& value)
{
    node.put(std::string("<xmlattr>.") + name, value);
}

void writeParameter(pt::ptree& parent, ZMElementEventsModelItem& row)
{
    ZM_ASSERT(row.GetEventCategory() == ZMEventNodeType::Parameter);
    pt::ptree& node = addNode(parent, "parameter");
    put(node, "event_category", int(ZMEventNodeType::Parameter));
    put(node, "event_id", int(row.GetEventId()));
    put(node, "action", int(row.GetEventAction()));
    put(node, "title", row.GetTitle());
    put(node, "subname", row.GetSubName().toStdString());
    put(node, "value", row.GetValue());
    put(node, "editor", row.GetEditor());
    put(node, "linkable", std::string(row.IsLinkable() ? "true" : "false"));
    put(node, "direction", int(row.GetDirection()));
    put(node, "dimension", int(row.GetDimension()));
    put(node, "link_guid", row.GetLinkGUID().toStdString());
    row.GetLink(node);
}

} // namespace

// Actions and the event's own parameter both become nested "event" nodes, and the rows below them
// "parameter" nodes. Subnames of the first two levels are not written, so after a round trip those
// rows are named by their titles.
void WriteEvents(const EventRows_t& rows, pt::ptree& tree)
{
    pt::ptree& events = addNode(tree, "events");
    for (const auto& row : rows) {
        ZM_ASSERT(row->GetEventCategory() == ZMEventNodeType::Event_Category);
        pt::ptree& first = addNode(events, "event");
        put(first, "event_category", int(ZMEventNodeType::Event_Category));
        put(first, "event_id", int(row->GetEventId()));
        put(first, "title", row->GetTitle());
        for (const auto& child : row->Children()) {
            const ZMEventNodeType type = child->GetEventCategory();
            ZM_ASSERT(type == ZMEventNodeType::Event || type == ZMEventNodeType::Event_Parameter);
            pt::ptree& second = addNode(first, "event");
            put(second, "event_category", int(type));
            put(second, "event_id", int(child->GetEventId()));
            put(second, "action", int(child->GetEventAction()));
            put(second, "title", child->GetTitle());
            if (type == ZMEventNodeType::Event_Parameter) {
                put(second, "value", child->GetValue());
                put(second, "editor", child->GetEditor());
            }
            for (const auto& parameter : child->Children())
                writeParameter(second, *parameter);
        }
    }
}

// The list rows add no node or attribute of their own, so the division into lists is not recorded.
void WriteItems(const ItemRows_t& rows, pt::ptree& tree)
{
    pt::ptree& items = addNode(tree, "items");
    for (const auto& list : rows) {
        for (const auto& item : list->Children()) {
            ZM_ASSERT(item->GetItemNodeType() != ZMItemNodeType::Undefined);
            pt::ptree& node = addNode(items, "item");
            put(node, "item_title", item->GetTitle());
            put(node, "id", item->GetItemId());
            put(node, "item_category", int(item->GetItemNodeType()));
            put(node, "value", item->GetValue());
            put(node, "editor", item->GetEditor());
            for (const auto& property : item->Children()) {
                pt::ptree& p = addNode(node, "property");
                put(p, "title", property->GetTitle());
                put(p, "name", property->GetItemId());
                put(p, "category", int(property->GetItemNodeType()));
                put(p, "value", property->GetValue());
                put(p, "editor", property->GetEditor());
                // The GUID attribute is set here just for the property with the id "value", while
                // the links below are written whatever the id.
                if (property->GetItemId() == "value")
                    put(p, "link_guid", property->GetLinkGUID().toStdString());
                property->GetLink(p);
            }
        }
    }
}

} // namespace zm_ide
