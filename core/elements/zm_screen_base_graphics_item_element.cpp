#include "core/elements/zm_screen_base_graphics_item_element.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_screen_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_sheet_editor_ranges.h"

#include <QCoreApplication>
#include <QList>
#include <QRectF>

#include <algorithm>
#include <type_traits>
#include <cctype>
#include <functional>
#include <mutex>
#include <set>
#include <utility>

using namespace zm_ptree;

namespace {

constexpr char kWidth[] = "width";
constexpr char kHeight[] = "height";
constexpr char kLeft[] = "left";
constexpr char kTop[] = "top";
constexpr char kAngle[] = "angle";
constexpr char kFlipH[] = "flip_h";
constexpr char kFlipV[] = "flip_v";
constexpr char kBlocked[] = "blocked";

constexpr char kEditorUint[] = "uint";
constexpr char kEditorInt[] = "int";
constexpr char kEditorReal[] = "real";

QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// An item's place and size are bounded by the largest screen's side, either way: nothing past
// it is ever seen, while an item that hosts a widget (a trend, the event log) is given a picture
// of its whole size, which at a side of 2^31 pixels asks for tens of gigabytes and ends the
// runtime, and a widget placed near the end of an int overflows its own corners.
void keepWithinLargestSide(const ptree& node, const char* key, double& side)
{
    constexpr double kLargest = ZMScreenSettings::kLargestSide;
    const double used = std::clamp(side, -kLargest, kLargest);
    if (used == side)
        return;
    zm_settings::WarnOutsideRange(node, key, FromText(DoubleText(side)), -kLargest, kLargest,
                                  FromText(DoubleText(used)));
    side = used;
}

// A row of the place or size, offered as far as a load keeps it (the largest screen's side
// either way): a place is signed, as an item dragged left of or above the screen's origin lies
// there, and an unsigned editor showed and stored it as 0.
void appendGeometryRow(ptree& group, const char* key, const QString& title, const char* editor,
                       double value)
{
    ptree& row = AppendRow(group, key, title, editor, DoubleText(value));
    double lowest = -ZMScreenSettings::kLargestSide;
    double highest = ZMScreenSettings::kLargestSide;
    if (!zm_settings::SheetRange(editor, lowest, highest))
        return;
    AppendAttribute(row, zm_settings::kSheetLowest, DoubleText(lowest));
    AppendAttribute(row, zm_settings::kSheetHighest, DoubleText(highest));
}

std::string flagNumber(bool value)
{
    return value ? "1" : "0";
}

// Every screen item is a placeholder until the screen-element factory, which knows the settings
// classes, registers the kind from its library (loaded later, so it overrides this one).
const ZMTreeNodeElementRegistration<ZMScreenPlaceholderItemElement> registration{
    ZMElementType::Screen_Graphics_Item};

// --- The kept nodes of a placeholder

// The keys the project file writes for every element before the element's own.
constexpr const char* kHeaderKeys[] = {"id", "elementname", "subtype", "position"};
constexpr char kLinkNode[] = "link";
constexpr char kEventsNode[] = "events";

// Where a stored record lies, which decides the removal commands that reach it.
enum class LinkScope
{
    Properties,
    Events
};

// Calls f(holder, records, scope) for every node below the kept nodes that has "link" children;
// records are its links read in child order, one per "link" child.
void forEachLinkHolder(ptree& kept,
                       const std::function<void(ptree&, const QList<LinkRecord>&, LinkScope)>& f)
{
    const std::function<void(ptree&, LinkScope)> visit = [&](ptree& node, LinkScope scope) {
        bool holdsLinks = false;
        for (auto& child : node) {
            if (child.first == kLinkNode)
                holdsLinks = true;
            else
                visit(child.second, scope);
        }
        if (!holdsLinks)
            return;
        ZMLinkBase records(ZMLinkBase::multiple);
        records.LoadLink(node, std::string());
        f(node, records.GetLinkRecords(), scope);
    };
    for (auto& child : kept)
        visit(child.second, child.first == kEventsNode ? LinkScope::Events : LinkScope::Properties);
}

// The reader keeps the line breaks and tabs between child nodes as the parent's text; the writer
// lays children out itself, so that text would grow with every save. A leaf keeps its text.
void dropLayoutText(ptree& node)
{
    if (node.empty())
        return;
    const std::string& text = node.data();
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        node.data().clear();
    for (auto& child : node)
        dropLayoutText(child.second);
}

// Erases the "link" children of holder whose record (same position) drop says go; true when one
// went.
bool eraseLinks(ptree& holder, const QList<LinkRecord>& records,
                const std::function<bool(const LinkRecord&)>& drop)
{
    bool erased = false;
    int index = 0;
    for (auto it = holder.begin(); it != holder.end();) {
        if (it->first != kLinkNode) {
            ++it;
            continue;
        }
        if (drop(records.at(index++))) {
            it = holder.erase(it);
            erased = true;
        } else {
            ++it;
        }
    }
    return erased;
}

} // namespace

ZMScreenBaseGraphicsItemElement::ZMScreenBaseGraphicsItemElement(ZMCoreBaseElement* parent,
                                                                 ZMElementType type, int subtype,
                                                                 const QString& position)
    : ZMCoreBaseElement(parent, type, subtype, position)
{
}

ZMScreenBaseGraphicsItemElement::ZMScreenBaseGraphicsItemElement(ZMCoreBaseElement* parent,
                                                                 ZMElementType type, long id,
                                                                 QString name, int subtype,
                                                                 const QString& position)
    : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position)
{
}

void ZMScreenBaseGraphicsItemElement::SetGraphicsElement(IZMScreenBaseGraphicsItemInterface* item)
{
    bool attached = false;
    {
        std::unique_lock lock(m_ItemLock);
        attached = item && item != m_pGraphicsElement;
        if (attached)
            ++m_uItemGeneration;
        m_pGraphicsElement = item;
    }
    if (attached)
        showKeptTrust(item);
}

IZMScreenBaseGraphicsItemInterface* ZMScreenBaseGraphicsItemElement::GetGraphicsElement()
{
    std::shared_lock lock(m_ItemLock);
    return m_pGraphicsElement;
}

QGraphicsItem* ZMScreenBaseGraphicsItemElement::GetGraphicsItem()
{
    IZMScreenBaseGraphicsItemInterface* item = GetGraphicsElement();
    return item ? item->GetGraphicsItem() : nullptr;
}

void ZMScreenBaseGraphicsItemElement::RepaintGraphicsElement()
{
    if (IZMScreenBaseGraphicsItemInterface* item = GetGraphicsElement())
        item->Update();
}

bool ZMScreenBaseGraphicsItemElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    // A value that cannot be read keeps the present one, and the load says so: a save writes that.
    const auto read = [&node](const char* key, const ptree& property, auto& field) {
        if (ReadValue(property, field))
            return;
        using Field = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, bool>)
            zm_settings::WarnUnreadable(node, key, AttributeText(property, kValue),
                                        FromText(flagNumber(field)));
        else
            zm_settings::WarnUnreadable(node, key, AttributeText(property, kValue),
                                        FromText(DoubleText(field)));
    };
    ForEachProperty(node, [&](const std::string& name, const ptree& property) {
        if (name == kWidth)
            read(kWidth, property, m_dWidth);
        else if (name == kHeight)
            read(kHeight, property, m_dHeight);
        else if (name == kLeft)
            read(kLeft, property, m_dLeft);
        else if (name == kTop)
            read(kTop, property, m_dTop);
        else if (name == kAngle)
            read(kAngle, property, m_dAngle);
        else if (name == kFlipH)
            read(kFlipH, property, m_bFlipH);
        else if (name == kFlipV)
            read(kFlipV, property, m_bFlipV);
        else if (name == kBlocked)
            read(kBlocked, property, m_bBlocked);
    });
    for (auto [key, field] : {std::pair{kWidth, &m_dWidth}, std::pair{kHeight, &m_dHeight},
                              std::pair{kLeft, &m_dLeft}, std::pair{kTop, &m_dTop}})
        keepWithinLargestSide(node, key, *field);
    return true;
}

void ZMScreenBaseGraphicsItemElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    AppendProperty(node, kWidth, DoubleText(m_dWidth));
    AppendProperty(node, kHeight, DoubleText(m_dHeight));
    AppendProperty(node, kLeft, DoubleText(m_dLeft));
    AppendProperty(node, kTop, DoubleText(m_dTop));
    AppendProperty(node, kAngle, DoubleText(m_dAngle));
    AppendProperty(node, kFlipH, flagNumber(m_bFlipH));
    AppendProperty(node, kFlipV, flagNumber(m_bFlipV));
    AppendProperty(node, kBlocked, flagNumber(m_bBlocked));
}

ptree ZMScreenBaseGraphicsItemElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    // Screen items have an events tab.
    if (auto options = tree.get_child_optional(kOptions))
        options->put(std::string(kXmlAttr) + "." + kEvents, FlagText(true));

    ptree& location = AppendGroup(tree, tr("Location"));
    appendGeometryRow(location, kWidth, tr("Width"), kEditorUint, m_dWidth);
    appendGeometryRow(location, kHeight, tr("Height"), kEditorUint, m_dHeight);
    appendGeometryRow(location, kLeft, tr("X"), kEditorInt, m_dLeft);
    appendGeometryRow(location, kTop, tr("Y"), kEditorInt, m_dTop);
    // The element's own flags hold for every description of it: the sheet asks with none.
    if (!(flags | PropertiesFlags()).testFlag(kNoAngleRow))
        AppendRow(location, kAngle, tr("Angle"), kEditorReal, DoubleText(m_dAngle));
    return tree;
}

void ZMScreenBaseGraphicsItemElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    bool changed = false;
    const auto take = [&changed](const ptree& row, double& field) {
        double read = field;
        if (ReadValue(row, read) && read != field) {
            field = read;
            changed = true;
        }
    };
    ForEachEditedRow(tree, [&](const std::string& name, const ptree& row) {
        if (name == kWidth)
            take(row, m_dWidth);
        else if (name == kHeight)
            take(row, m_dHeight);
        else if (name == kLeft)
            take(row, m_dLeft);
        else if (name == kTop)
            take(row, m_dTop);
        else if (name == kAngle)
            take(row, m_dAngle);
    });
    if (!changed)
        return;
    if (IZMScreenBaseGraphicsItemInterface* item = GetGraphicsElement()) {
        item->setRect(QRectF(m_dLeft, m_dTop, m_dWidth, m_dHeight));
        item->setAngle(m_dAngle);
        item->Update();
    }
}

// --- ZMScreenPlaceholderItemElement

ZMScreenPlaceholderItemElement::ZMScreenPlaceholderItemElement(ZMCoreBaseElement* parent,
                                                               ZMElementType type, long id,
                                                               QString name, int subtype,
                                                               const QString& position)
    : ZMScreenBaseGraphicsItemElement(parent, type, id, std::move(name), subtype, position),
      m_pKept(std::make_unique<ptree>())
{
}

ZMScreenPlaceholderItemElement::~ZMScreenPlaceholderItemElement() = default;

bool ZMScreenPlaceholderItemElement::Load(const ptree& node, const std::string& path)
{
    ZMScreenBaseGraphicsItemElement::Load(node, path);
    // The base part reads exactly the keys it writes, whatever they are.
    std::set<std::string> read(std::begin(kHeaderKeys), std::end(kHeaderKeys));
    ptree own;
    ZMScreenBaseGraphicsItemElement::Save(own, path);
    ForEachProperty(own, [&read](const std::string& name, const ptree&) { read.insert(name); });

    m_pKept = std::make_unique<ptree>();
    for (const auto& child : node) {
        if (child.first == kXmlAttr || child.first == kElement)
            continue;
        if (child.first == kProperty && read.count(AttributeText(child.second, kName)) != 0)
            continue;
        dropLayoutText(m_pKept->push_back(child)->second);
    }
    return true;
}

void ZMScreenPlaceholderItemElement::Save(ptree& node, const std::string& path)
{
    ZMScreenBaseGraphicsItemElement::Save(node, path);
    for (const auto& child : *m_pKept)
        node.push_back(child);
}

bool ZMScreenPlaceholderItemElement::RemoveLink(long externalId, QString subname,
                                                ZMLinkRemoveCmd command)
{
    if (command != ZMLinkRemoveCmd::any && command != ZMLinkRemoveCmd::property &&
        command != ZMLinkRemoveCmd::event)
        return false;
    const auto matches = [&](const LinkRecord& record) {
        return record.external_id == externalId && (subname.isEmpty() || record.subname == subname);
    };
    bool removed = false;
    forEachLinkHolder(*m_pKept, [&](ptree& holder, const QList<LinkRecord>& records,
                                    LinkScope scope) {
        const bool reached = command == ZMLinkRemoveCmd::any ||
                             (command == ZMLinkRemoveCmd::event) == (scope == LinkScope::Events);
        if (reached && eraseLinks(holder, records, matches))
            removed = true;
    });
    return removed;
}

void ZMScreenPlaceholderItemElement::RemoveLinks()
{
    if (!ZMCoreIDContainer::isInstance())
        return;
    QList<LinkRecord> all;
    forEachLinkHolder(
        *m_pKept, [&all](ptree&, const QList<LinkRecord>& records, LinkScope) { all += records; });
    ClearLinks();
    for (const LinkRecord& record : std::as_const(all)) {
        ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
        if (registry->Contains(record.external_id))
            registry->Get(record.external_id)
                ->RemoveLink(record.self_id, record.subname, ZMLinkRemoveCmd::any);
    }
}

void ZMScreenPlaceholderItemElement::ClearLinks()
{
    forEachLinkHolder(*m_pKept, [](ptree& holder, const QList<LinkRecord>& records, LinkScope) {
        eraseLinks(holder, records, [](const LinkRecord&) { return true; });
    });
}

void ZMScreenPlaceholderItemElement::ForEachHeldLinkRecords(const LinkRecordsVisitor& visit)
{
    forEachLinkHolder(*m_pKept, [&visit](ptree&, const QList<LinkRecord>& records, LinkScope) {
        visit(records);
    });
}
