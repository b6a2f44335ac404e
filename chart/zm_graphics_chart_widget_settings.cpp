/*
 * Holds what a trend chart stores: a table of plain fields, a list of curves with a linkable value
 * apiece, and the events. Loading, saving, filling the property sheet and taking edits back start
 * in the chart settings, which pass the work to the field table, the curves container and the
 * events in turn. Loading curves and editing them in the sheet build new curve objects, so a curve
 * is known across edits by its link GUID, not its address. A link has a half at either end; the
 * container's save and restore verbs, through two process-wide maps, bring the far halves back in
 * line after an edit.
 */
#include "chart/zm_graphics_chart_widget_settings.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "protocol/zm_widget_settings_rows.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "zm_common/process/zm_assert.h"

#include <QApplication>
#include <QFont>
#include <QMap>
#include <QUuid>

namespace {

using namespace zm_widget_rows;
using zm_ptree::ptree;

// "curves" and "curve" name the stored nodes, "items" and "item" the nodes of the property sheet.
// ZMCurveSettings::Load reads the rows of both forms, so a row name has to be the same in Save and
// GetProperties.
constexpr char kCurves[] = "curves";
constexpr char kCurve[] = "curve";
constexpr char kItems[] = "items";
constexpr char kItem[] = "item";
constexpr char kValueRow[] = "value";

// Gives family and size joined by a comma: with an application font of family Arial and points 10,
// "Arial,10". It asks QApplication on each call, so the result follows the application's font at
// that moment.
QString defaultFontText(int points)
{
    return QApplication::font().family() + QLatin1Char(',') + QString::number(points);
}

// A link GUID to a copy of that link's records, kept between a "save ..." verb and its
// "restore ..." verb of the screen editor's undo and redo.
using SavedLinks = QMap<QString, QList<LinkRecord>>;
// One map for the whole process, shared by the containers of all charts. A save verb empties it
// first, so a restore has to come before another chart saves under the same verb.
SavedLinks& savedEvents()
{
    static SavedLinks map;
    return map;
}
// Kept apart from the events map, so that the two pairs of verbs may overlap without overwriting
// each other's records.
SavedLinks& savedItemsLinks()
{
    static SavedLinks map;
    return map;
}

// The element at the other end of a link, or null when there is no registry or the element found
// does not take links. Callers skip a null end, since an element may have left the project while
// records still name it.
IZMCoreElementLinksInterface* farEnd(long id)
{
    if (!ZMCoreIDContainer::isInstance())
        return nullptr;
    return dynamic_cast<IZMCoreElementLinksInterface*>(ZMCoreIDContainer::instance()->Find(id));
}

// Callers use this once after their whole loop, and just when something changed, so a restore over
// many links gives one announcement.
void announceChange()
{
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

// Nothing refers to this constant by name; its effect lies in being constructed during static
// initialisation, so it must stay although it looks unused.
const ZMScreenGraphicsElementRegistration kChartElement{
    {ZMScreenElementTypeIds::Chart},
    ZMTreeNodeGraphicsElementFactory::ConstructElement<
        ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>>()};

} // namespace

// --- One curve.

ZMCurveSettings::ZMCurveSettings(int index, int& bufferSize)
    : QObject(nullptr), m_rBufferSize(bufferSize), m_iIndex(index)
{
    // m_rBufferSize refers to the integer of the owner, so a changed buffer size reaches the curve
    // without a call, and the curve must not outlive that integer. ToDefault touches neither this
    // reference nor the index.
    ToDefault();
}

ZMCurveSettings::ZMCurveSettings(int index, int& bufferSize, const QString& name)
    : ZMCurveSettings(index, bufferSize)
{
    // Set after the delegated constructor has run, because ToDefault in there writes a name of its
    // own.
    m_sCurveName = name;
}

void ZMCurveSettings::ToDefault()
{
    m_sCurveName = QStringLiteral("%1 %2").arg(QObject::tr("Curve")).arg(1);
    m_sTitle.clear();
    m_bHideOnStart = false;
    m_LineColor = QColor(Qt::red);
    m_iLineStyle = 0;
    m_iMinValue = 0;
    m_iCurveType = 0;
    m_iLineThickness = 1;
    m_iMaxValue = 100;
    m_Link = ZMLinkDouble(0.0, QObject::tr("Value"));
}

// The text by which the far end knows this link: a curve "Flow" whose link field is named "Value"
// gives "Flow | Value". Renaming the curve therefore changes it, which is why "restore items
// links" has to look up the old subname.
QString ZMCurveSettings::LinkSubname() const
{
    return m_sCurveName + QStringLiteral(" | ") + m_Link.getFieldName();
}

// Reads a stored curve as well as an item of the property sheet. Rows may come in any order,
// unknown names are passed over, and a setting without a row keeps the value it had, which for a
// newly made curve is the default.
bool ZMCurveSettings::Load(const ptree& node, const std::string& mode)
{
    zm_ptree::ForEachProperty(node, [&](const std::string& name, const ptree& row) {
        if (name == "curve_name") {
            zm_ptree::ReadValue(row, m_sCurveName);
        } else if (name == "title") {
            zm_ptree::ReadValue(row, m_sTitle);
        } else if (name == kValueRow) {
            const std::string linkGuid = zm_ptree::AttributeText(row, "link_guid");
            m_Link.LoadLink(row, mode);
            // Applied after LoadLink so that the sheet's GUID has the last word over whatever the
            // link loaded. This is how a curve rebuilt from the sheet stays the same curve for
            // undo steps and saved links.
            if (!linkGuid.empty())
                m_Link.SetLinkGUID(zm_ptree::FromText(linkGuid));
            const std::string guid = zm_ptree::AttributeText(row, "guid");
            // The stored "guid" counts in this mode alone and, coming last, wins over "link_guid".
            // In other modes it is ignored, so loading the same node elsewhere does not take the
            // GUID over from this attribute.
            if (mode == "restore guid" && !guid.empty())
                m_Link.SetLinkGUID(zm_ptree::FromText(guid));
        } else if (name == "line_color") {
            // The text is fetched before the colour is reset, since the present colour is the
            // fallback when the row has no value.
            const std::string text =
                zm_ptree::AttributeText(row, zm_ptree::kValue, ColorToString(m_LineColor));
            m_LineColor = QColor();
            m_LineColor.setNamedColor(zm_ptree::FromText(text));
        } else if (name == "line_style") {
            zm_ptree::ReadValue(row, m_iLineStyle);
        } else if (name == "line_thickness") {
            zm_ptree::ReadValue(row, m_iLineThickness);
        } else if (name == "max_val") {
            zm_ptree::ReadValue(row, m_iMaxValue);
        } else if (name == "min_val") {
            zm_ptree::ReadValue(row, m_iMinValue);
        } else if (name == "curve_type") {
            zm_ptree::ReadValue(row, m_iCurveType);
        }
    });
    return true;
}

// Appends one curve node to the list given and leaves the nodes already there alone. The curve's
// index is not written; it follows from the order of the nodes on loading.
void ZMCurveSettings::Save(ptree& curves, const std::string& mode) const
{
    ptree& node = curves.add_child(kCurve, ptree());
    zm_ptree::AppendProperty(node, "curve_name", zm_ptree::Text(m_sCurveName));
    zm_ptree::AppendProperty(node, "title", zm_ptree::Text(m_sTitle));
    ptree& value = zm_ptree::AppendProperty(node, kValueRow, std::string());
    // Counterpart of "restore guid" in Load; in other modes this attribute is not written.
    if (mode == "save guid")
        zm_ptree::AppendAttribute(value, "guid", zm_ptree::Text(m_Link.GetLinkGUID()));
    m_Link.SaveLink(value, mode);
    zm_ptree::AppendProperty(node, "line_color", ColorToString(m_LineColor));
    zm_ptree::AppendProperty(node, "line_style", zm_ptree::NumberText(m_iLineStyle));
    zm_ptree::AppendProperty(node, "line_thickness", zm_ptree::NumberText(m_iLineThickness));
    zm_ptree::AppendProperty(node, "max_val", zm_ptree::NumberText(m_iMaxValue));
    zm_ptree::AppendProperty(node, "min_val", zm_ptree::NumberText(m_iMinValue));
    zm_ptree::AppendProperty(node, "curve_type", zm_ptree::NumberText(m_iCurveType));
}

// Appends the curve as one item of the property sheet. The curve's name travels as the item's
// title and has no row of its own, so UpdateProperties reads it back from there. The return value
// is the list passed in, not the new item.
ptree& ZMCurveSettings::GetProperties(ptree& items) const
{
    ptree& item = zm_ptree::AppendNode(items, kItem);
    zm_ptree::AppendAttribute(item, "item_title", zm_ptree::Text(m_sCurveName));
    // Must not be "0": UpdateProperties reads a missing category as "0" and asserts that it is
    // something else.
    zm_ptree::AppendAttribute(item, "item_category", "2");
    // Returns the new node so that the value row can be given further attributes. The titles
    // passed in are merely marked for translation; tr looks them up here, in the language in use
    // when the sheet is filled.
    const auto row = [&](const char* name, const char* title, std::string value,
                         const char* editor) -> ptree& {
        ptree& node = zm_ptree::AppendNode(item, zm_ptree::kProperty);
        zm_ptree::AppendAttribute(node, "category", "4");
        zm_ptree::AppendAttribute(node, zm_ptree::kName, name);
        zm_ptree::AppendAttribute(node, zm_ptree::kTitle, zm_ptree::Text(QObject::tr(title)));
        zm_ptree::AppendAttribute(node, zm_ptree::kValue, std::move(value));
        zm_ptree::AppendAttribute(node, zm_ptree::kEditor, editor);
        return node;
    };
    row("title", QT_TRANSLATE_NOOP("QObject", "Title"), zm_ptree::Text(m_sTitle), "text");
    ptree& value = row(kValueRow, QT_TRANSLATE_NOOP("QObject", "Value"), "0", "none");
    zm_ptree::AppendAttribute(value, "linkable", "true");
    zm_ptree::AppendAttribute(value, "direction", "0");
    zm_ptree::AppendAttribute(value, "dimension", "11");
    // Sent along so that Load can give the GUID back to the curve object that replaces this one
    // after an edit.
    zm_ptree::AppendAttribute(value, "link_guid", zm_ptree::Text(m_Link.GetLinkGUID()));
    m_Link.ToPropertyTree(value, std::string());
    row("line_color", QT_TRANSLATE_NOOP("QObject", "Color"), ColorToString(m_LineColor), "color");
    row("line_style", QT_TRANSLATE_NOOP("QObject", "Line style"),
        zm_ptree::NumberText(m_iLineStyle), "border_style");
    row("line_thickness", QT_TRANSLATE_NOOP("QObject", "Line thickness"),
        zm_ptree::NumberText(m_iLineThickness), "uint");
    row("curve_type", QT_TRANSLATE_NOOP("QObject", "Curve type"),
        zm_ptree::NumberText(m_iCurveType), "chart_curve_type");
    return items;
}

// --- The curves.

ZMCurvesContainer::ZMCurvesContainer(int& bufferSize) : m_rBufferSize(bufferSize)
{
    // A container starts with one curve, and Load and UpdateProperties put a default one in when
    // they find none, so code after them can count on a first curve.
    appendDefault();
}

// The index is the list's size before the append, so it equals the curve's position: 0 for the
// first, 1 for the second.
void ZMCurvesContainer::appendDefault()
{
    m_lCurves.append(ZMCurveSettings_sp::create(m_lCurves.size(), m_rBufferSize));
}

// Replaces the present curves. Pointers to the old curves or their links must not be used
// afterwards unless something else shares ownership of the curve.
bool ZMCurvesContainer::Load(const ptree& curves, const std::string& mode)
{
    m_lCurves.clear();
    for (const auto& child : curves) {
        if (child.first != kCurve)
            continue;
        // The size counts accepted curves, not children: of the nodes curve, other, curve, the two
        // curves get the indices 0 and 1.
        auto curve = ZMCurveSettings_sp::create(m_lCurves.size(), m_rBufferSize);
        curve->Load(child.second, mode);
        m_lCurves.append(curve);
    }
    if (m_lCurves.isEmpty())
        appendDefault();
    return true;
}

void ZMCurvesContainer::Save(ptree& node, const std::string& mode) const
{
    ptree& curves = node.add_child(kCurves, ptree());
    for (const ZMCurveSettings_sp& curve : m_lCurves)
        curve->Save(curves, mode);
}

// The "items" node is made here and filled by the curves; the same node comes back to
// UpdateProperties after an edit. The description itself is returned, as in the chart's own
// GetProperties.
ptree& ZMCurvesContainer::GetProperties(ptree& description) const
{
    ptree& items = zm_ptree::AppendNode(description, kItems);
    zm_ptree::AppendAttribute(items, "items_title", zm_ptree::Text(QObject::tr("Curves")));
    zm_ptree::AppendAttribute(items, "items_category", "1");
    for (const ZMCurveSettings_sp& curve : m_lCurves)
        curve->GetProperties(items);
    return description;
}

// Rebuilds the curves from the edited sheet instead of matching them with the old ones, so added,
// deleted and reordered items need no special handling. Identity is carried by the "link_guid"
// attribute that Load applies.
void ZMCurvesContainer::UpdateProperties(const ptree& items)
{
    m_lCurves.clear();
    for (const auto& child : items) {
        if (child.first != kItem)
            continue;
        const std::string category = zm_ptree::AttributeText(child.second, "item_category", "0");
        const bool itemHasCategory = category != "0";
        ZM_ASSERT(itemHasCategory);
        const QString name =
            zm_ptree::FromText(zm_ptree::AttributeText(child.second, "item_title", "Error"));
        // The name goes through the constructor because the item has it as a title; Load would
        // change it just for a "curve_name" row, which GetProperties does not write.
        auto curve = ZMCurveSettings_sp::create(m_lCurves.size(), m_rBufferSize, name);
        curve->Load(child.second, std::string());
        m_lCurves.append(curve);
    }
    if (m_lCurves.isEmpty())
        appendDefault();
}

void ZMCurvesContainer::ClearLinks()
{
    for (const ZMCurveSettings_sp& curve : std::as_const(m_lCurves))
        curve->ClearLinks();
}

bool ZMCurvesContainer::RemoveLinks()
{
    bool any = false;
    // The call stands to the left of the ||, so it runs for each curve. Written the other way
    // round, the first curve that returns true would keep the rest from removing their links.
    for (const ZMCurveSettings_sp& curve : std::as_const(m_lCurves))
        any = curve->RemoveLinks() || any;
    return any;
}

bool ZMCurvesContainer::IsLinks() const
{
    for (const ZMCurveSettings_sp& curve : m_lCurves) {
        if (curve->IsLinks())
            return true;
    }
    return false;
}

// Calls visit once per curve, in list order, whether or not the curve is linked.
void ZMCurvesContainer::VisitLinkRecords(
    const std::function<void(const QList<LinkRecord>&)>& visit) const
{
    for (const ZMCurveSettings_sp& curve : m_lCurves)
        visit(curve->getLink()->GetLinkRecords());
}

// Gives the link with this GUID, not a yes or no, and null when no curve has it. If two curves
// share a GUID the first in the list wins. The pointer leads into the curve and is good as long as
// that curve object lives.
ZMLinkBase* ZMCurvesContainer::IsGUID(const QString& guid)
{
    for (const ZMCurveSettings_sp& curve : std::as_const(m_lCurves)) {
        if (ZMLinkBase* found = curve->GetLink(guid))
            return found;
    }
    return nullptr;
}

// Asks the curves in order and stops at the first that knows the link; null means that none does.
ZMLinkBase* ZMCurvesContainer::IsLink(long selfId, long externalId, const QString& subname)
{
    for (const ZMCurveSettings_sp& curve : std::as_const(m_lCurves)) {
        if (ZMLinkBase* found = curve->IsLink(selfId, externalId, subname))
            return found;
    }
    return nullptr;
}

bool ZMCurvesContainer::RemoveLink(long externalId, const QString& subname)
{
    bool any = false;
    // The curves after a match are asked too, as the call comes before the || here as well.
    for (const ZMCurveSettings_sp& curve : std::as_const(m_lCurves))
        any = curve->RemoveLink(externalId, subname) || any;
    return any;
}

namespace {

// The records of every linked curve under its link GUID; two curves that share a GUID (after a
// copy) are told apart by a fresh GUID for the second.
void saveLinks(QList<ZMCurveSettings_sp>& curves, SavedLinks& map)
{
    // Drops what an earlier save left behind, so the map describes this container alone.
    map.clear();
    for (const ZMCurveSettings_sp& curve : std::as_const(curves)) {
        ZMLinkDouble* link = curve->getLink();
        // Unlinked curves are left out, so a GUID in the map means that the curve had links at the
        // time of saving.
        if (!link->IsLinks())
            continue;
        // Without a fresh GUID the insert below would replace the first curve's records, since a
        // map keeps one entry per key. The curve itself is changed, so a later restore finds it
        // under the new GUID.
        if (map.contains(link->GetLinkGUID()))
            link->SetLinkGUID(QUuid::createUuid().toString());
        map.insert(link->GetLinkGUID(), link->GetLinkRecords());
    }
}

} // namespace

// Four verbs are handled here for the container as a whole and return true whether or not a link
// changed. A restore verb works from what its save verb stored. Other verbs go to the curves, and
// the result tells whether one of them returned true.
bool ZMCurvesContainer::UpdateLink(QVariant verb, QVariant argument)
{
    const QString command = verb.toString();
    if (command == QLatin1String("save events")) {
        saveLinks(m_lCurves, savedEvents());
        return true;
    }
    if (command == QLatin1String("save items links")) {
        saveLinks(m_lCurves, savedItemsLinks());
        return true;
    }
    if (command == QLatin1String("restore events")) {
        // Curves that had links when saved and have none now: their far ends drop their halves.
        SavedLinks& map = savedEvents();
        // What is left in the map after this loop belongs to curves that lost their links or were
        // deleted. A deleted curve needs no case of its own, as its GUID is simply not met here.
        for (const ZMCurveSettings_sp& curve : std::as_const(m_lCurves)) {
            if (curve->IsLinks())
                map.remove(curve->getLink()->GetLinkGUID());
        }
        bool changed = false;
        for (const QList<LinkRecord>& records : std::as_const(map)) {
            for (const LinkRecord& record : records) {
                // The far end is given this side's id and the subname to find its half by. The
                // call precedes the ||, so a change already noted does not skip it.
                if (IZMCoreElementLinksInterface* end = farEnd(record.external_id))
                    changed = end->RemoveLink(record.self_id, record.subname) || changed;
            }
        }
        if (changed)
            announceChange();
        return true;
    }
    if (command == QLatin1String("restore items links")) {
        // Works in two passes. The first rebuilds the far half of each present link under its
        // current subname and takes the curve's entry out of the map; the second clears the far
        // halves of the entries left over.
        SavedLinks& map = savedItemsLinks();
        bool changed = false;
        for (const ZMCurveSettings_sp& curve : std::as_const(m_lCurves)) {
            ZMLinkDouble* link = curve->getLink();
            // A copy, so that calls into the far ends cannot change the list while it is being
            // walked.
            const QList<LinkRecord> records = link->GetLinkRecords();
            for (int i = records.size() - 1; i >= 0; --i) {
                const LinkRecord& record = records[i];
                QString oldSubname = record.subname;
                const auto saved = map.find(link->GetLinkGUID());
                // After a rename from "A" to "B" the saved subname is "A | Value" and the record's
                // own is "B | Value", for a link field named "Value". The old one is copied out
                // before erase makes the iterator invalid. The entry serves one record; further
                // records of the same curve fall back on their own subname.
                if (saved != map.end() && !saved->isEmpty()) {
                    oldSubname = saved->first().subname;
                    map.erase(saved);
                }
                IZMCoreElementLinksInterface* end = farEnd(record.external_id);
                if (end == nullptr)
                    continue;
                // Clearing comes first, or a renamed curve would leave its old half at the far end
                // beside the new one. If the name is unchanged, the half is cleared and added
                // again.
                end->ClearLinks(oldSubname);
                // The far half holds the same link seen from the other side, so its direction is
                // mirrored while subname and parameters are taken over.
                if (end->AddLink(record.self_id, record.link_type,
                                 MirrorDirection(record.direction), record.dimension, false,
                                 record.subname, record.params, false))
                    end->Repaint();
                // Set even when AddLink returns false, because ClearLinks has been called on the
                // far end by then.
                changed = true;
            }
        }
        // Entries still here had no present record under their GUID, as when the curve was deleted
        // or unlinked, so their far halves are cleared by the saved subnames.
        for (const QList<LinkRecord>& records : std::as_const(map)) {
            for (int i = records.size() - 1; i >= 0; --i) {
                if (IZMCoreElementLinksInterface* end = farEnd(records[i].external_id)) {
                    end->ClearLinks(records[i].subname);
                    changed = true;
                }
            }
        }
        if (changed)
            announceChange();
        return true;
    }
    bool any = false;
    for (const ZMCurveSettings_sp& curve : std::as_const(m_lCurves))
        any = curve->UpdateLink(verb, argument) || any;
    return any;
}

// --- The chart.

ZMChartSettings::ZMChartSettings() : m_Events(ZMContainerEventsType::Widget), m_Curves(m_iBuffer)
{
    // The curves container was given m_iBuffer by reference, before the integer had its default.
    // ToDefault fills it in, and the curves see the value through the reference.
    ToDefault();
}

void ZMChartSettings::ToDefault()
{
    // The table's defaults go first, since the font rows have empty texts there. The heading and
    // fonts set below depend on the language and the application font at run time, which the
    // table, built once, cannot follow. The curves are not reset here.
    Fields().SetDefaults(*this);
    m_sHeading = QObject::tr("Heading");
    m_sHeadingFont = defaultFontText(10);
    m_sLegendFont = defaultFontText(7);
    m_sTimeSignatureFont = defaultFontText(7);
    m_sValuesSignatureFont = defaultFontText(7);
    m_Events = ZMEventsContainer(ZMContainerEventsType::Widget);
}

bool ZMChartSettings::Load(const ptree& node, const std::string& mode)
{
    Fields().Load(*this, node, mode);
    // A node without "curves" leaves the present curves in place. The table cannot read this
    // child, as it holds a list and not a single value.
    for (const auto& child : node) {
        if (child.first == kCurves)
            m_Curves.Load(child.second, mode);
    }
    m_Events.Load(node, mode);
    return true;
}

void ZMChartSettings::Save(ptree& node, const std::string& mode) const
{
    Fields().Save(*this, node, mode);
    m_Curves.Save(node, mode);
    m_Events.Save(node, mode);
}

ptree& ZMChartSettings::GetProperties(ptree& description) const
{
    // The options node is optional and is not created here. put sets an attribute that already
    // exists instead of adding a second one.
    if (auto options = description.get_child_optional(zm_ptree::kOptions)) {
        options->put("<xmlattr>.items", "true");
        options->put("<xmlattr>.items_caption", zm_ptree::Text(QObject::tr("Curves")));
    }
    Fields().GetProperties(*this, description);
    m_Curves.GetProperties(description);
    m_Events.GetProperties(description);
    return description;
}

// Takes the edited sheet back in the order it was described: fields, curves, events. The QVariant
// is not used.
void ZMChartSettings::UpdateProperties(ptree& edited, const QVariant&)
{
    Fields().UpdateProperties(*this, edited);
    // Two stored switches have no row, yet an edited group may still carry them.
    zm_ptree::ForEachEditedRow(edited, [&](const std::string& name, const ptree& row) {
        if (name == "is_scrolling")
            zm_ptree::ReadValue(row, m_bIsScrolling);
        else if (name == "is_use_archive")
            zm_ptree::ReadValue(row, m_bUseArchive);
    });
    // Without an "items" node the curves stay as they are; with one, even an empty one, they are
    // rebuilt.
    for (const auto& child : edited) {
        if (child.first == kItems)
            m_Curves.UpdateProperties(child.second);
    }
    m_Events.UpdateProperties(edited);
}

// Covers the links of the chart's own fields. Those of the curves are reached through the curves
// container.
std::vector<ZMLinkBase*> ZMChartSettings::LinkFields()
{
    return Fields().LinkFields(*this);
}

// Rows in stored order (the time splitting before the units); the sheet shows them in the order
// of their positions.
const ZMSettingsFieldTable<ZMChartSettings>& ZMChartSettings::Fields()
{
    using S = ZMChartSettings;
    using F = ZMSettingsField<S>;
    using L = zm_chart_parts::Look;
    // These texts are marked for translation but stay untranslated here: the table is built once,
    // and a translated text stored in it would keep the language of that first call.
    const char* const background = QT_TRANSLATE_NOOP("QObject", "Background");
    const char* const heading = QT_TRANSLATE_NOOP("QObject", "Heading");
    const char* const grid = QT_TRANSLATE_NOOP("QObject", "Grid");
    const char* const legend = QT_TRANSLATE_NOOP("QObject", "Legend");
    const char* const time = QT_TRANSLATE_NOOP("QObject", "Time Axis");
    const char* const values = QT_TRANSLATE_NOOP("QObject", "Values Axis");
    const char* const font = QT_TRANSLATE_NOOP("QObject", "Font");
    const char* const splitting = QT_TRANSLATE_NOOP("QObject", "Splitting");
    const char* const axisColour = QT_TRANSLATE_NOOP("QObject", "Axis Color");
    const char* const signatureColour = QT_TRANSLATE_NOOP("QObject", "Signature Color");
    // The part after the colon is the stored name of another row, so renaming that row means
    // changing this text as well.
    const char* const ifHeading = "disable_if_false:is_heading";
    const char* const ifGrid = "disable_if_false:is_use_grid";
    const QColor black(Qt::black);
    // Built on the first call and shared by all charts, so it may hold no state of a single chart.
    // The stored names, "grig_color" included, are what saved screens are read by and must not
    // change. Order and position are independent: "units" is stored after "time_splitting" but has
    // position 11, ahead of 12 and 13. "is_scrolling" and "is_use_archive" have no Sheet call,
    // which is why UpdateProperties reads them by hand.
    static const ZMSettingsFieldTable<S> table{
        F::Colour("widget_fon_color", Of<S>(&L::m_WidgetFonColor), QColor(0x62, 0x62, 0x62))
            .Sheet(background, QT_TRANSLATE_NOOP("QObject", "Background Color"))
            .SheetPosition(0),
        F::Colour("chart_fon_color", Of<S>(&L::m_ChartFonColor), QColor(Qt::white))
            .Sheet(background, QT_TRANSLATE_NOOP("QObject", "Chart Background Color"))
            .SheetPosition(1),
        F::Bool("is_heading", Of<S>(&L::m_bIsHeading), false)
            .Sheet(heading, QT_TRANSLATE_NOOP("QObject", "Use Heading"), "bool")
            .SheetPosition(2),
        F::Text("heading", Of<S>(&L::m_sHeading))
            .Sheet(heading, heading, "text")
            .Options(ifHeading)
            .SheetPosition(3),
        F::Colour("heading_color", Of<S>(&L::m_HeadingColor), black)
            .Sheet(heading, QT_TRANSLATE_NOOP("QObject", "Heading Color"))
            .Options(ifHeading)
            .SheetPosition(4),
        F::Font("heading_font", Of<S>(&L::m_sHeadingFont), QString())
            .Sheet(heading, font, "font")
            .Options(ifHeading)
            .SheetPosition(5),
        F::Bool("is_use_grid", Of<S>(&L::m_bUseGrid), true)
            .Sheet(grid, QT_TRANSLATE_NOOP("QObject", "Use Grid"), "bool")
            .SheetPosition(6),
        F::Colour("grig_color", Of<S>(&L::m_GrigColor), black)
            .Sheet(grid, QT_TRANSLATE_NOOP("QObject", "Grig Color"))
            .Options(ifGrid)
            .SheetPosition(7),
        F::Int("grid_style", Of<S>(&L::m_iGridStyle), 1)
            .Sheet(grid, QT_TRANSLATE_NOOP("QObject", "Grid Style"), "border_style")
            .Options(ifGrid)
            .SheetPosition(8),
        F::Bool("is_use_legend", Of<S>(&L::m_bUseLegend), false)
            .Sheet(legend, QT_TRANSLATE_NOOP("QObject", "Use Legend"), "bool")
            .SheetPosition(9),
        F::Font("legend_font", Of<S>(&L::m_sLegendFont), QString())
            .Sheet(legend, font, "font")
            .Options("disable_if_false:is_use_legend")
            .SheetPosition(10),
        F::Int("range", Of<S>(&L::m_iRange), 60)
            .Sheet(time, QT_TRANSLATE_NOOP("QObject", "Range"), "uint")
            .SheetPosition(12),
        F::Int("time_splitting", Of<S>(&L::m_iTimeSplitting), 6)
            .Sheet(time, splitting, "uint")
            .SheetPosition(13),
        F::Int("units", Of<S>(&L::m_iUnits), 1)
            .Sheet(time, QT_TRANSLATE_NOOP("QObject", "Units Of Measurement"), "time_units")
            .SheetPosition(11),
        F::Colour("time_axis_color", Of<S>(&L::m_TimeAxisColor), black)
            .Sheet(time, axisColour)
            .SheetPosition(14),
        F::Colour("time_signature_color", Of<S>(&L::m_TimeSignatureColor), black)
            .Sheet(time, signatureColour)
            .SheetPosition(15),
        F::Font("time_signature_font", Of<S>(&L::m_sTimeSignatureFont), QString())
            .Sheet(time, font, "font")
            .SheetPosition(16),
        F::Int("time_format", Of<S>(&L::m_iTimeFormat), 0)
            .Sheet(time, QT_TRANSLATE_NOOP("QObject", "Time format"), "date_time_format")
            .SheetPosition(17),
        F::Int("values_splitting", Of<S>(&L::m_iValuesSplitting), 5)
            .Sheet(values, splitting, "uint")
            .SheetPosition(18),
        F::Colour("values_axis_color", Of<S>(&L::m_ValuesAxisColor), black)
            .Sheet(values, axisColour)
            .SheetPosition(19),
        F::Colour("values_signature_color", Of<S>(&L::m_ValuesSignatureColor), black)
            .Sheet(values, signatureColour)
            .SheetPosition(20),
        F::Font("values_signature_font", Of<S>(&L::m_sValuesSignatureFont), QString())
            .Sheet(values, font, "font")
            .SheetPosition(21),
        F::Bool("is_scrolling", Of<S>(&L::m_bIsScrolling), true),
        F::Int("values_max", Of<S>(&L::m_iValuesMax), 100)
            .Sheet(values, QT_TRANSLATE_NOOP("QObject", "Max value"), "int")
            .SheetPosition(23),
        F::Int("values_min", Of<S>(&L::m_iValuesMin), 0)
            .Sheet(values, QT_TRANSLATE_NOOP("QObject", "Min value"), "int")
            .SheetPosition(22),
        F::Bool("is_use_archive", Of<S>(&L::m_bUseArchive), false),
        F::Int("buffer", Of<S>(&L::m_iBuffer), 500)
            .Sheet(QT_TRANSLATE_NOOP("QObject", "Data Presentation"),
                   QT_TRANSLATE_NOOP("QObject", "Buffer"), "uint")
            .SheetPosition(24),
        F::Bool("use_panel_with_buttons", Of<S>(&L::m_bUsePanelWithButtons), true)
            .Sheet(QT_TRANSLATE_NOOP("QObject", "Panel With Buttons"),
                   QT_TRANSLATE_NOOP("QObject", "Use Panel"), "bool")
            .SheetPosition(25),
        CommonRows<S>(),
    };
    return table;
}
