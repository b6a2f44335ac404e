#pragma once

// Settings classes for the element template tests, written the way the screen item settings
// families are: registered link fields, plain values, an events container and the link walk.
// Besides them the editor parts an item property edit goes through: a graphics item that knows
// its holder and screen widget, and a screen widget over a real screen element.

#include "core/base/zm_core_property_tree.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "core/link_fields/zm_events_link_types.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_attributes.h"
#include "tests/core/elements/zm_screen_test_support.h"
#include "tests/core/link_fields/zm_link_test_elements.h"

#include <QColor>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <any>
#include <initializer_list>
#include <string>
#include <vector>

namespace zm_test {

// An edit hint as the property sheet hands it over: the set of the edited rows' names.
inline QVariant hintOf(std::initializer_list<const char*> words)
{
    QSet<QString> set;
    for (const char* word : words)
        set.insert(QString::fromLatin1(word));
    return QVariant::fromValue(set);
}

// A screen item's settings: three registered link fields whose walk order (transparency, fill,
// tooltip) differs from their declaration order, a caption taken from the creation value, a layer
// and mouse events.
class FixtureSettings
{
public:
    FixtureSettings() : m_Events(ZMContainerEventsType::Mouse) {}

    void InitFromAny(const std::any& value) { m_sCaption = std::any_cast<QString>(value); }

    bool Load(const ptree& node, const std::string& mode)
    {
        using namespace zm_ptree;
        ForEachProperty(node, [this](const std::string& name, const ptree& property) {
            if (name == "caption")
                ReadValue(property, m_sCaption);
            else if (name == "layer")
                ReadValue(property, m_iLayer);
        });
        m_Fill.Load(node, "filling_color", mode);
        m_Transparency.Load(node, "transparency", mode);
        m_Tooltip.Load(node, "tooltip", mode);
        m_Events.Load(node, mode);
        return true;
    }
    void Save(ptree& node, const std::string& mode) const
    {
        using namespace zm_ptree;
        AppendProperty(node, "caption", Text(m_sCaption));
        m_Fill.Save(node, "filling_color", mode);
        m_Transparency.Save(node, "transparency", mode);
        m_Tooltip.Save(node, "tooltip", mode);
        AppendProperty(node, "layer", NumberText(m_iLayer));
        m_Events.Save(node, mode);
    }
    void GetProperties(ptree& tree) const
    {
        using namespace zm_ptree;
        ptree& group = AppendGroup(tree, QStringLiteral("Fixture"));
        AppendRow(group, "caption", QStringLiteral("Caption"), "string", Text(m_sCaption));
        AppendRow(group, "layer", QStringLiteral("Layer"), "uint", NumberText(m_iLayer));
        m_Fill.GetProperties(group, "filling_color", "Filling");
        m_Transparency.GetProperties(group, "transparency", "Transparency", "uint");
        m_Tooltip.GetProperties(group, "tooltip", "Tooltip", "string");
        m_Events.GetProperties(tree);
    }
    void UpdateProperties(ptree& tree)
    {
        using namespace zm_ptree;
        ForEachEditedRow(tree, [this](const std::string& name, const ptree& row) {
            if (name == "caption")
                ReadValue(row, m_sCaption);
            else if (name == "layer")
                ReadValue(row, m_iLayer);
        });
        m_Fill.UpdateProperties(tree, "filling_color");
        m_Transparency.UpdateProperties(tree, "transparency");
        m_Tooltip.UpdateProperties(tree, "tooltip");
        m_Events.UpdateProperties(tree);
    }

    ZMEventsContainer* GetEventsContainer() { return &m_Events; }
    int Layer() const { return m_iLayer; }
    void setLayer(int layer) { m_iLayer = layer; }
    std::vector<ZMLinkBase*> LinkFields() { return {&m_Transparency, &m_Fill, &m_Tooltip}; }

    QString m_sCaption = QStringLiteral("caption");
    int m_iLayer = 3;
    ZM_ATTRIBUTE(FixtureSettings, ZMLinkColor, m_Fill,
                 QObject::tr("Filling | Color")) = ZMLinkColor(QColor(Qt::red),
                                                               QStringLiteral("Filling | Color"));
    ZM_ATTRIBUTE(FixtureSettings, ZMLinkInt, m_Transparency,
                 QObject::tr("Transparency")) = ZMLinkInt(0, QStringLiteral("Transparency"));
    ZM_ATTRIBUTE(FixtureSettings, ZMLinkString, m_Tooltip,
                 QObject::tr("Tooltip")) = ZMLinkString(QStringLiteral("tip"),
                                                        QStringLiteral("Tooltip"));
    ZMEventsContainer m_Events;
};

// The same fields, asking RemoveLink to visit every field.
class ExhaustiveFixtureSettings : public FixtureSettings
{
public:
    static constexpr bool kExhaustiveRemoveLink = true;
};

// The same fields, for an element that goes to layer 0 when its links are removed (as the push
// buttons and switches do).
class LayerResettingFixtureSettings : public FixtureSettings
{
public:
    static constexpr bool kRemoveLinksResetsLayer = true;
};

// A curves container as the trend chart has one: one link per curve; it records the verbs it
// is given.
class FixtureCurves
{
public:
    ZMLinkBase* IsLink(long selfId, long externalId, const QString& subname)
    {
        for (ZMLinkDouble& curve : m_lCurves) {
            if (ZMLinkBase* found = curve.IsLink(selfId, externalId, subname))
                return found;
        }
        return nullptr;
    }
    ZMLinkBase* IsGUID(const QString& guid)
    {
        for (ZMLinkDouble& curve : m_lCurves) {
            if (ZMLinkBase* found = curve.IsGUID(guid))
                return found;
        }
        return nullptr;
    }
    void ClearLinks()
    {
        for (ZMLinkDouble& curve : m_lCurves)
            curve.Clear();
    }
    template <class Visit> void VisitLinkRecords(const Visit& visit) const
    {
        for (const ZMLinkDouble& curve : m_lCurves)
            visit(curve.GetLinkRecords());
    }
    bool RemoveLinks()
    {
        bool any = false;
        for (ZMLinkDouble& curve : m_lCurves)
            any = curve.RemoveLinks() || any;
        return any;
    }
    bool RemoveLink(long externalId, const QString& subname)
    {
        bool any = false;
        for (ZMLinkDouble& curve : m_lCurves)
            any = curve.RemoveLink(externalId, subname) || any;
        return any;
    }
    bool UpdateLink(QVariant verb, QVariant)
    {
        m_lVerbs << verb.toString();
        return false;
    }

    std::vector<ZMLinkDouble> m_lCurves{ZMLinkDouble(0.0, QStringLiteral("Curve 1")),
                                        ZMLinkDouble(0.0, QStringLiteral("Curve 2"))};
    QStringList m_lVerbs;
};

// The settings of an event-log-like widget: transparency, visibility and tooltip, widget events,
// a layer kept as a plain value; it records the hints its UpdateProperties is given.
class WidgetFixtureSettings
{
public:
    WidgetFixtureSettings() : m_Events(ZMContainerEventsType::Widget) {}

    bool Load(const ptree& node, const std::string& mode)
    {
        using namespace zm_ptree;
        ForEachProperty(node, [this](const std::string& name, const ptree& property) {
            if (name == "layer")
                ReadValue(property, m_iLayer);
        });
        m_Transparency.Load(node, "transparency", mode);
        m_Visibility.Load(node, "visibility", mode);
        m_Tooltip.Load(node, "tooltip", mode);
        m_Events.Load(node, mode);
        return true;
    }
    void Save(ptree& node, const std::string& mode) const
    {
        using namespace zm_ptree;
        m_Transparency.Save(node, "transparency", mode);
        m_Visibility.Save(node, "visibility", mode);
        m_Tooltip.Save(node, "tooltip", mode);
        AppendProperty(node, "layer", NumberText(m_iLayer));
        m_Events.Save(node, mode);
    }
    void GetProperties(ptree& tree) const
    {
        using namespace zm_ptree;
        ptree& group = AppendGroup(tree, QStringLiteral("Widget"));
        m_Transparency.GetProperties(group, "transparency", "Transparency", "uint");
        m_Visibility.GetProperties(group, "visibility", "Visibility", "bool");
        m_Tooltip.GetProperties(group, "tooltip", "Tooltip", "string");
        m_Events.GetProperties(tree);
    }
    void UpdateProperties(ptree& tree, QVariant hint)
    {
        m_lHints << hint;
        m_Transparency.UpdateProperties(tree, "transparency");
        m_Visibility.UpdateProperties(tree, "visibility");
        m_Tooltip.UpdateProperties(tree, "tooltip");
        m_Events.UpdateProperties(tree);
    }

    ZMEventsContainer* GetEventsContainer() { return &m_Events; }
    std::vector<ZMLinkBase*> LinkFields() { return {&m_Transparency, &m_Visibility, &m_Tooltip}; }

    int m_iLayer = 4;
    ZMLinkInt m_Transparency{0, QStringLiteral("Transparency")};
    ZMLinkBool m_Visibility{true, QStringLiteral("Visibility")};
    ZMLinkString m_Tooltip{QString(), QStringLiteral("Tooltip")};
    ZMEventsContainer m_Events;
    QList<QVariant> m_lHints;
};

// A trend-chart-like widget: the same, with curves.
class ChartFixtureSettings : public WidgetFixtureSettings
{
public:
    FixtureCurves* GetCurvesContainer() { return &m_Curves; }
    FixtureCurves m_Curves;
};

// The screen widget of an open screen editor, over a real screen element and the undo stack the
// test chooses.
class FixtureScreenWidget : public IZMScreenEditorScreenWidgetInterface
{
public:
    ZMCoreScreenElement* GetScreenElement() override { return m_pScreen; }
    IZMScreenUndoRedo* GetUndoRedo() override { return m_pUndoRedo; }
    int IndexOf(ZMCoreBaseElement* element) override
    {
        return m_pScreen ? m_pScreen->IndexOf(element) : -1;
    }

    ZMCoreScreenElement* m_pScreen = nullptr;
    IZMScreenUndoRedo* m_pUndoRedo = nullptr;
};

// A graphics item placed on a screen widget and held by an element.
class PlacedGraphicsItem : public FakeGraphicsItem
{
public:
    IZMScreenEditorScreenWidgetInterface* getParentScreenInterface() override { return m_pWidget; }
    ZMScreenBaseGraphicsItemElement* getHolder() override { return m_pHolder; }

    IZMScreenEditorScreenWidgetInterface* m_pWidget = nullptr;
    ZMScreenBaseGraphicsItemElement* m_pHolder = nullptr;
};

// Links a field of a screen item element to a link end as the screen editor does: one half in
// each, the item's half flowing in.
inline void linkField(ZMCoreBaseElement& item, ZMLinkBase& field, const QString& subname,
                      LinkEnd& end)
{
    field.AddLink(item.GetID(), end.GetID(), ZMLinkType::property, tdIN, dtDINT, false, subname,
                  QString(), QString(), false);
    end.AddLink(item.GetID(), ZMLinkType::property, tdOUT, dtDINT, false, subname, QString(),
                false);
}

} // namespace zm_test
