#pragma once

// The settings-class convention of screen items. Every screen item kind keeps its appearance and
// behaviour in one settings class S, held by value in its project-tree element
// (ZMScreenSettingsGraphicsItemElement<S>), read by the graphics items through accessors and, at
// run time, written through the attribute registry by display name.
//
// A settings class derives from ZMScreenItemSettings<S> and from the parts that hold its fields
// (each part a few members with their accessors, shared by every family that stores them), and
// describes its fields once, in its field table S::Fields() (zm_settings_field_table.h): stored
// key, member, default, sheet group, title, editor kind and options, in stored order. The base
// derives from the table everything the element template calls; the events container is the
// only member of its own, saved after the table's rows and described after the sheet's rows.
//
//     class ZMValveSettings : public ZMScreenItemSettings<ZMValveSettings>,
//                             public zm_item_parts::Rotation, public zm_item_parts::Common
//     {
//     public:
//         ZMValveSettings() { ToDefault(); }
//         static const ZMSettingsFieldTable<ZMValveSettings>& Fields();
//     };
//
// The base's operations are defined in zm_screen_item_settings_p.h, which the family's .cpp
// includes and instantiates for each of its classes (`template class ZMScreenItemSettings<S>;`).
//
// Ownership: a plain value owned by its element (or by a graphics item that paints without one);
// the attribute registry of S is process-wide and filled by the first construction of an S.
// Thread: the GUI thread in the development environment; the runtime's cycle serialises access.
// Errors: nothing fails. Missing keys, unknown keys and values that do not convert keep the
// present value; a colour text naming no colour gives the invalid colour; damaged stored values
// a class reads itself (point lists) are left out with a warning.

#include "core/link_fields/zm_events_link_types.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_settings_field_table_fwd.h"

#include <QColor>
#include <QPolygonF>
#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <any>
#include <string>
#include <vector>

template <class S, ZMContainerEventsType kEvents = ZMContainerEventsType::Mouse>
class ZMScreenItemSettings
{
public:
    using ptree = boost::property_tree::ptree;

    // Every field to its default: link fields become fresh ones (new link GUID, no links, the
    // translated display name as field name); the events are those of a new container. A point
    // list stays: the graphics items supply and store the first points.
    void ToDefault();
    // The stored rows from an element node (document order, later duplicates win) and its
    // "events" child. mode ("", "save guid", "restore guid") goes to the link fields and events.
    bool Load(const ptree& node, const std::string& mode);
    // Every stored row in table order, then the events (written only when one has an action).
    void Save(ptree& node, const std::string& mode) const;
    // The sheet's groups and root rows, then the events' node; returns tree.
    ptree& GetProperties(ptree& tree) const;
    // Takes the shown rows (group rows from groups, root rows from the root) and the events back.
    void UpdateProperties(ptree& tree);
    // New items of these families start from their defaults whatever the factory hands over.
    void InitFromAny(const std::any&) {}
    ZMEventsContainer* GetEventsContainer() { return &m_Events; }
    const ZMEventsContainer* GetEventsContainer() const { return &m_Events; }
    // The link parts of the link fields in walk order.
    std::vector<ZMLinkBase*> LinkFields();
    // A maintenance verb to the link fields in walk order, then to the events ("restore links"
    // reaches the fields only, "restore events links" the events only).
    bool UpdateLink(QVariant verb, QVariant argument);

protected:
    ZMScreenItemSettings() = default;
    ~ZMScreenItemSettings() = default;

private:
    S& self() { return static_cast<S&>(*this); }
    const S& self() const { return static_cast<const S&>(*this); }

    ZMEventsContainer m_Events;
};

namespace zm_item_parts {

// A list of points in hundredths of the item's rectangle, in drawing order, stored under
// "polygon" (see zm_screen_item_settings_p.h for its stored form).
struct Points
{
    // False (and nothing stored) when points equals the stored list by Qt's fuzzy comparison.
    bool Replace(const QPolygonF& points);

    QPolygonF m_Polygon;
};

// The Rotation group every figure, text and line carries: continuous rotation or a turn to an
// angle, around the centre or a corner.
struct Rotation
{
    int RotationType() const { return m_iRotationType; }
    void setRotationType(int type) { m_iRotationType = type; }
    int GetRotationCenter() const { return m_iRotationCenter; }
    void SetRotationCenter(int center) { m_iRotationCenter = center; }
    int GetDirectionOfRotation() const { return m_iDirectionOfRotation; }
    void SetDirectionOfRotation(int direction) { m_iDirectionOfRotation = direction; }
    double GetInitialAngle() const { return m_dInitialAngle; }
    void SetInitialAngle(double angle) { m_dInitialAngle = angle; }
    int GetRotationSpeed() const { return m_iRotationSpeed; }
    void SetRotationSpeed(int speed) { m_iRotationSpeed = speed; }
    double GetRotationStep() const { return m_dRotationStep; }
    void SetRotationStep(double step) { m_dRotationStep = step; }
    bool GetRotationStart() const { return m_RotationStart.m_Value; }
    void SetRotationStart(bool start) { m_RotationStart.m_Value = start; }
    double GetRotationAngle() const { return m_RotationAngle.m_Value; }
    void SetRotationAngle(double angle) { m_RotationAngle.m_Value = angle; }

    int m_iRotationType = 0;
    int m_iRotationCenter = 0;
    int m_iDirectionOfRotation = 0;
    double m_dInitialAngle = 0.0;
    int m_iRotationSpeed = 10;
    double m_dRotationStep = 3.0;
    ZMLinkBool m_RotationStart;
    ZMLinkDouble m_RotationAngle;
};

// The four rows every screen item ends with.
struct Common
{
    int Transparency() const { return m_Transparency.m_Value; }
    void setTransparency(int percent) { m_Transparency.m_Value = percent; }
    bool Visibility() const { return m_Visibility.m_Value; }
    void setVisibility(bool visible) { m_Visibility.m_Value = visible; }
    QString Tooltip() const { return m_Tooltip.m_Value; }
    void setTooltip(const QString& text) { m_Tooltip.m_Value = text; }
    int Layer() const { return m_iLayer; }
    void setLayer(int layer) { m_iLayer = layer; }

    ZMLinkInt m_Transparency;
    ZMLinkBool m_Visibility;
    ZMLinkString m_Tooltip;
    int m_iLayer = 0;
};

} // namespace zm_item_parts

// The bases of a settings class S that ends with the Rotation group and the common rows, as most
// screen items do: the shared base, then S's own parts in the order the class lists them. The
// field table, not this order, decides what is stored.
template <class S, class... Parts>
class ZMRotatingItemSettings : public ZMScreenItemSettings<S>,
                               public Parts...,
                               public zm_item_parts::Rotation,
                               public zm_item_parts::Common
{
protected:
    ZMRotatingItemSettings() = default;
};
