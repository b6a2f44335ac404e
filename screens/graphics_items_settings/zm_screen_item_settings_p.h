#pragma once

// The operations of ZMScreenItemSettings<S> over S's field table, and the row groups that several
// families share (the Rotation group and the four common rows). Included by the families' .cpp
// files only, which instantiate the base for each of their classes.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/settings/zm_settings_field_table.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"

#include <QtGlobal>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zm_item_rows {

template <class S> using Rows = std::vector<ZMSettingsField<S>>;

// A member of one of S's parts as a member of S, so that its row (and its registry entry) belongs
// to S: each settings class has its own registry, also where two classes share a part.
template <class S, class Part, class T> constexpr T S::*Of(T Part::*member)
{
    return static_cast<T S::*>(member);
}

inline constexpr char kRotationGroup[] = QT_TRANSLATE_NOOP("QObject", "Rotation");
inline constexpr char kIfRotating[] = "disable_if_not_zero:rotation_type";

template <class S> Rows<S> RotationRows()
{
    using F = ZMSettingsField<S>;
    using P = zm_item_parts::Rotation;
    const char* const g = kRotationGroup;
    return {
        F::Int("rotation_type", Of<S>(&P::m_iRotationType), 0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Rotation Type"), "rotation_type_editor"),
        F::Int("rotation_center", Of<S>(&P::m_iRotationCenter), 0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Center Of Rotation"), "rotation_center_editor"),
        F::Int("direction_of_rotation", Of<S>(&P::m_iDirectionOfRotation), 0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Direction Of Rotation"),
                   "direction_of_rotation_editor"),
        F::Double("initial_angle", Of<S>(&P::m_dInitialAngle), 0.0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Initial angle (degrees)"), "double_angle_360"),
        F::Int("rotation_speed", Of<S>(&P::m_iRotationSpeed), 10)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Rotation Speed (ms)"), "uint")
            .Options(kIfRotating),
        F::Double("rotation_step", Of<S>(&P::m_dRotationStep), 3.0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Step (degrees)"), "double_angle_step")
            .Options(kIfRotating),
        F::Link("rotation_start", Of<S>(&P::m_RotationStart), false,
                QT_TRANSLATE_NOOP("QObject", "Rotation | Rotation Start"))
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Rotation Start"), "bool")
            .Options(kIfRotating),
        F::Link("rotation_angle", Of<S>(&P::m_RotationAngle), 1.0,
                QT_TRANSLATE_NOOP("QObject", "Rotation | Rotation Angle"))
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Rotation Angle"), "rotation_angle")
            .Options("disable_if_zero:rotation_type"),
    };
}

// The stored form of a point list: Base64 of a 32-bit big-endian point count and each point's x
// and y as big-endian IEEE doubles. Reading appends the stored points; characters outside Base64
// are skipped, and a record shorter than its count announces adds nothing and is reported as a
// warning (the count is never trusted for allocation).
std::string WritePoints(const QPolygonF& points);
bool ReadPoints(const std::string& text, QPolygonF& points);

// The point list: stored, never shown, kept by ToDefault.
template <class S> ZMSettingsField<S> PointListRow()
{
    return ZMSettingsField<S>::Custom("polygon", Of<S>(&zm_item_parts::Points::m_Polygon),
                                      QPolygonF(), &ReadPoints, &WritePoints)
        .Length(zm_settings::kScriptLength);
}

// The creator of the project-tree element over S, for the family's registration.
template <class S> ZMTreeNodeGraphicsElementFactory::Creator ElementOf()
{
    return ZMTreeNodeGraphicsElementFactory::ConstructElement<
        ZMScreenSettingsGraphicsItemElement<S>>();
}

// One project-tree element registration per line of a family's kind list
// (screens/base/zm_screen_element_kinds.h), over the line's settings class. Used at namespace
// scope in the family's .cpp, after the settings classes.
#define ZM_REGISTER_KIND_ELEMENT(id, name, picture, Settings, ...)                                 \
    const ZMScreenGraphicsElementRegistration kElementOfKind##id{                                  \
        {id}, zm_item_rows::ElementOf<Settings>()};

// The same for the fire-alarm library's kinds, registered with the library flag.
#define ZM_REGISTER_LIBRARY_KIND_ELEMENT(id, name, picture, Settings, ...)                         \
    const ZMScreenGraphicsElementRegistration kLibraryElementOfKind##id{                           \
        {id}, zm_item_rows::ElementOf<Settings>(), true};

// The rows of more after those of rows.
template <class S> void append(Rows<S>& rows, Rows<S> more)
{
    rows.insert(rows.end(), more.begin(), more.end());
}

// Positions where the sheet or the link walk differ from the stored order: each move puts its
// rows just before another.
struct Move
{
    std::initializer_list<std::string_view> moved;
    std::string_view before;
};

// Gives every row the position it takes once each move has put its rows just before another.
template <class S>
void reorder(Rows<S>& rows, std::initializer_list<Move> moves,
             ZMSettingsField<S>& (ZMSettingsField<S>::*position)(int))
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < rows.size(); ++i)
        order.push_back(i);
    const auto at = [&](std::string_view key) {
        return std::find_if(order.begin(), order.end(),
                            [&](std::size_t i) { return rows[i].Key() == key; });
    };
    for (const Move& move : moves) {
        for (std::string_view key : move.moved) {
            const std::size_t index = *at(key);
            order.erase(at(key));
            order.insert(at(move.before), index);
        }
    }
    for (std::size_t place = 0; place < order.size(); ++place)
        (rows[order[place]].*position)(static_cast<int>(place));
}

// Gives every link row the place of its key in keys by position (a key not listed goes after
// all listed ones).
template <class S>
void placeLinks(Rows<S>& rows, std::initializer_list<std::string_view> keys,
                ZMSettingsField<S>& (ZMSettingsField<S>::*position)(int))
{
    for (ZMSettingsField<S>& row : rows) {
        if (!row.IsLink())
            continue;
        const auto at = std::find(keys.begin(), keys.end(), std::string_view(row.Key()));
        (row.*position)(static_cast<int>(at - keys.begin()));
    }
}

// Gives every link row its place in the registry and in the link walk by its key's place in
// keys (a key not listed goes after all listed ones).
template <class S> void OrderLinks(Rows<S>& rows, std::initializer_list<std::string_view> keys)
{
    placeLinks<S>(rows, keys, &ZMSettingsField<S>::RegistryPosition);
    placeLinks<S>(rows, keys, &ZMSettingsField<S>::WalkPosition);
}

// Gives every link row its place in the link walk alone, where a class's link operations visit
// its fields in another order than its registry lists them.
template <class S> void OrderWalk(Rows<S>& rows, std::initializer_list<std::string_view> keys)
{
    placeLinks<S>(rows, keys, &ZMSettingsField<S>::WalkPosition);
}

template <class S> Rows<S> CommonRows()
{
    using F = ZMSettingsField<S>;
    using P = zm_item_parts::Common;
    return {
        F::Link("transparency", Of<S>(&P::m_Transparency), 0,
                QT_TRANSLATE_NOOP("QObject", "Transparency"))
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Transparency"), "percent"),
        F::Link("visibility", Of<S>(&P::m_Visibility), true,
                QT_TRANSLATE_NOOP("QObject", "Visibility"))
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Visibility"), "bool"),
        F::Link("tooltip", Of<S>(&P::m_Tooltip), QString(), QT_TRANSLATE_NOOP("QObject", "Tooltip"))
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Tooltip"), "text"),
        F::Int("layer", Of<S>(&P::m_iLayer), 0)
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Layer"), "layer"),
    };
}

} // namespace zm_item_rows

template <class S, ZMContainerEventsType kEvents> void ZMScreenItemSettings<S, kEvents>::ToDefault()
{
    if constexpr (std::is_base_of_v<zm_item_parts::Points, S>) {
        QPolygonF points = std::move(self().m_Polygon);
        S::Fields().SetDefaults(self());
        self().m_Polygon = std::move(points);
    } else {
        S::Fields().SetDefaults(self());
    }
    m_Events = ZMEventsContainer(kEvents);
}

template <class S, ZMContainerEventsType kEvents>
bool ZMScreenItemSettings<S, kEvents>::Load(const ptree& node, const std::string& mode)
{
    S::Fields().Load(self(), node, mode);
    m_Events.Load(node, mode);
    return true;
}

template <class S, ZMContainerEventsType kEvents>
void ZMScreenItemSettings<S, kEvents>::Save(ptree& node, const std::string& mode) const
{
    S::Fields().Save(self(), node, mode);
    m_Events.Save(node, mode);
}

template <class S, ZMContainerEventsType kEvents>
auto ZMScreenItemSettings<S, kEvents>::GetProperties(ptree& tree) const -> ptree&
{
    S::Fields().GetProperties(self(), tree);
    m_Events.GetProperties(tree);
    return tree;
}

template <class S, ZMContainerEventsType kEvents>
void ZMScreenItemSettings<S, kEvents>::UpdateProperties(ptree& tree)
{
    S::Fields().UpdateProperties(self(), tree);
    m_Events.UpdateProperties(tree);
}

template <class S, ZMContainerEventsType kEvents>
std::vector<ZMLinkBase*> ZMScreenItemSettings<S, kEvents>::LinkFields()
{
    return S::Fields().LinkFields(self());
}

template <class S, ZMContainerEventsType kEvents>
bool ZMScreenItemSettings<S, kEvents>::UpdateLink(QVariant verb, QVariant argument)
{
    // "restore links" reaches the fields only, "restore events links" the events only.
    const zm_item_links::VerbScope scope = zm_item_links::ScopeOf(verb);
    bool result = false;
    if (scope != zm_item_links::VerbScope::Events)
        result = zm_item_links::UpdateFields(LinkFields(), verb, argument);
    if (scope == zm_item_links::VerbScope::Fields)
        return result;
    return m_Events.UpdateLink(verb, argument) || result;
}
