#pragma once

// Small real link ends for the link-field tests: elements registered in the real registry, each
// holding real link fields, answering the far-end calls the way project elements do.

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "tests/zm_common/zm_xml_test_support.h"
#include "core/link_fields/zm_events_link_types.h"
#include "core/link_fields/zm_link_fields.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <memory>
#include <ostream>
#include <string>

namespace zm_test {

// A plain tree node (a folder, a workstation) without links.
class Node : public ZMCoreBaseElement
{
public:
    Node(ZMCoreBaseElement* parent, long id, const QString& name,
         ZMElementType type = ZMElementType::Objects)
        : ZMCoreBaseElement(parent, type, id, name)
    {
    }
};

// A link end as a variable is: one link field holding any number of links. Constructed as a
// screen it also answers GetLink by GUID and is a screen for link maintenance.
class LinkEnd : public ZMCoreBaseElement, public IZMCoreElementLinksInterface
{
public:
    LinkEnd(ZMCoreBaseElement* parent, long id, const QString& name,
            ZMElementType type = ZMElementType::Channel)
        : ZMCoreBaseElement(parent, type, id, name)
    {
    }
    // Removing a link end takes the far halves of its links with it.
    ~LinkEnd() override { m_Links.RemoveLinks(); }

    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command) override
    {
        ++m_iRemoveCalls;
        m_lRemoveCalls << RemoveCall{externalId, subname, command};
        return m_Links.RemoveLink(externalId, subname);
    }
    ZMLinkBase* GetLink(const QString& guid) override { return m_Links.IsGUID(guid); }
    bool IsScreenElement() const override { return GetType() == ZMElementType::Screen; }

    bool IsLinks() override { return m_Links.IsLinks(); }
    bool IsLinks_OUT() override { return m_Links.IsLinks_OUT(); }
    bool IsLinks_IN() override { return m_Links.IsLinks_IN(); }
    ZMLinkBase& GetLinks() override { return m_Links; }
    bool AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params, bool always) override
    {
        return m_Links.AddLink(GetID(), externalId, type, direction, dimension, isEvent, subname,
                               params, QString(), always);
    }
    bool RemoveLink(long externalId, const QString& subname) override
    {
        return m_Links.RemoveLink(GetID(), externalId, subname);
    }
    void ClearLinks() override { m_Links.Clear(); }
    void ClearLinks(const QString& subname) override { m_Links.Clear(subname); }
    QString GetToolTip(bool subnameAtFarEnd, int index) override
    {
        return m_Links.GetLinksToolTip(subnameAtFarEnd, index);
    }
    QString GetToolTip(bool subnameAtFarEnd, CZMDirection direction) override
    {
        return m_Links.GetLinksToolTip(subnameAtFarEnd, direction);
    }
    CZMDataDimension GetDimension() override { return dtDINT; }
    CZMDirection GetDirection() override { return tdINOUT; }
    void Repaint() override { ++m_iRepaints; }

    // A far end's request to drop a half, as it arrived.
    struct RemoveCall
    {
        long externalId;
        QString subname;
        ZMLinkRemoveCmd command;
        bool operator==(const RemoveCall& o) const
        {
            return externalId == o.externalId && subname == o.subname && command == o.command;
        }
        friend std::ostream& operator<<(std::ostream& out, const RemoveCall& c)
        {
            return out << "RemoveLink(" << c.externalId << ", \"" << c.subname.toStdString()
                       << "\", " << static_cast<int>(c.command) << ")";
        }
    };

    ZMLinkBase m_Links{ZMLinkBase::multiple};
    int m_iRepaints = 0;
    int m_iRemoveCalls = 0;
    QList<RemoveCall> m_lRemoveCalls;
};

// A screen item: typed fields, no link-end interface, fields found by GUID.
class ScreenItem : public ZMCoreBaseElement
{
public:
    ScreenItem(ZMCoreBaseElement* parent, long id, const QString& name)
        : ZMCoreBaseElement(parent, ZMElementType::Screen_Graphics_Item, id, name)
    {
    }
    ~ScreenItem() override
    {
        m_Fill.RemoveLinks();
        m_Transparency.RemoveLinks();
    }

    // The link fields in turn, stopping at the first that dropped a half.
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command) override
    {
        if (command == ZMLinkRemoveCmd::event)
            return false;
        return m_Fill.RemoveLink(externalId, subname) ||
               m_Transparency.RemoveLink(externalId, subname);
    }
    ZMLinkBase* GetLink(const QString& guid) override
    {
        if (ZMLinkBase* field = m_Fill.IsGUID(guid))
            return field;
        return m_Transparency.IsGUID(guid);
    }
    bool IsScreenItemElement() const override { return true; }

    ZMLinkColor m_Fill{QColor(Qt::red), QStringLiteral("Filling | Color")};
    ZMLinkInt m_Transparency{0, QStringLiteral("Transparency")};
};

// A screen item with events, as a button is: one typed field and an events container, answering
// the far-end calls the way screen-item elements do.
class EventsItem : public ZMCoreBaseElement
{
public:
    EventsItem(ZMCoreBaseElement* parent, long id, const QString& name,
               ZMContainerEventsType kind = ZMContainerEventsType::Mouse)
        : ZMCoreBaseElement(parent, ZMElementType::Screen_Graphics_Item, id, name), m_Events(kind)
    {
    }
    ~EventsItem() override
    {
        m_Fill.RemoveLinks();
        m_Events.RemoveLinks();
    }

    // The link fields first and then the events, or one of them, as the command says.
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command) override
    {
        switch (command) {
        case ZMLinkRemoveCmd::any:
            return m_Fill.RemoveLink(externalId, subname) ||
                   m_Events.RemoveLink(externalId, subname);
        case ZMLinkRemoveCmd::property:
            return m_Fill.RemoveLink(externalId, subname);
        case ZMLinkRemoveCmd::event:
            return m_Events.RemoveLink(externalId, subname);
        }
        return false;
    }
    ZMLinkBase* GetLink(const QString& guid) override
    {
        if (ZMLinkBase* field = m_Fill.IsGUID(guid))
            return field;
        return m_Events.IsGUID(guid);
    }
    bool IsScreenItemElement() const override { return true; }

    ZMLinkColor m_Fill{QColor(Qt::red), QStringLiteral("Filling | Color")};
    ZMEventsContainer m_Events;
};

// Configures an action from the catalogue under a trigger of the item's events; the action must
// be valid there.
inline ZMEvent& addAction(ZMEventsContainer& events, ZMEventID trigger, ZMEventAction action)
{
    ZMEvent* node = events.GetNode(ZMEventNodeType::Event_Category, trigger);
    EXPECT_NE(node, nullptr);
    ZMEvent_sp made = CreateEventAction(trigger, action);
    EXPECT_FALSE(made.isNull());
    node->GetEvents().append(made);
    return *made;
}

// The parameter of an action with this role.
inline ZMEvent& parameterOf(ZMEvent& action, ZMEventAction role)
{
    for (const ZMEvent_sp& parameter : action.GetEvents()) {
        if (parameter->GetEventAction() == role)
            return *parameter;
    }
    ADD_FAILURE() << "no parameter " << static_cast<int>(role);
    return action;
}

// Links an event parameter to a link end the way the screen editor does: the value flows out of
// the item's parameter into the link end; both halves are event links.
inline void linkParameterTo(ZMCoreBaseElement& item, ZMEvent& parameter, LinkEnd& end,
                            const QString& params = QString())
{
    parameter.GetLinks().AddLink(item.GetID(), end.GetID(), ZMLinkType::event_link, tdOUT, dtDINT,
                                 true, parameter.GetEventSubName(), params, QString(), false);
    end.AddLink(item.GetID(), ZMLinkType::event_link, tdIN, dtDINT, true,
                parameter.GetEventSubName(), params, false);
}

// The events tree as text, one line per node, for comparisons that show what differs:
//   T<trigger id>
//     <node type> <id> <action> '<title>' value='' editor=''
//       P <id> <action> '<title>' sub='' value='' editor='' linkable dir dim links=<far ids>
inline std::string describe(const ZMEventsContainer& events)
{
    QStringList lines;
    auto common = [](const ZMEvent& n) {
        return QStringLiteral("%1 %2 '%3'")
            .arg(static_cast<int>(n.GetEventID()))
            .arg(static_cast<int>(n.GetEventAction()))
            .arg(n.GetEventName());
    };
    for (const ZMEvent_sp& trigger : events.GetEvents()) {
        lines << QStringLiteral("T%1").arg(static_cast<int>(trigger->GetEventID()));
        for (const ZMEvent_sp& child : trigger->GetEvents()) {
            lines << QStringLiteral("  %1 %2 value='%3' editor='%4'")
                         .arg(static_cast<int>(child->GetEventNodeType()))
                         .arg(common(*child), child->GetEventValue(), child->GetEventEditor());
            for (const ZMEvent_sp& p : child->GetEvents()) {
                QStringList far;
                for (const LinkRecord& r : p->GetLinks().GetLinkRecords())
                    far << QString::number(r.external_id);
                lines << QStringLiteral(
                             "    P %1 sub='%2' value='%3' editor='%4' %5 %6 %7 links=%8")
                             .arg(common(*p), p->GetEventSubName(), p->GetEventValue(),
                                  p->GetEventEditor(),
                                  p->IsLinkable() ? QStringLiteral("linkable")
                                                  : QStringLiteral("plain"))
                             .arg(static_cast<int>(p->GetEventDirection()))
                             .arg(static_cast<int>(p->GetEventDimension()))
                             .arg(far.join(QLatin1Char(',')));
            }
        }
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Links a screen item's field to a link end the way the screen editor does: one half in each.
inline void linkFieldTo(ScreenItem& item, ZMLinkBase& field, const QString& subname, LinkEnd& end,
                        CZMDataDimension dimension, const QString& params = QString())
{
    field.AddLink(item.GetID(), end.GetID(), ZMLinkType::property, tdIN, dimension, false, subname,
                  params, QString(), false);
    end.AddLink(item.GetID(), ZMLinkType::property, tdOUT, dimension, false, subname, params,
                false);
}

// Records change notifications in order: "about", "changed" (invalid value) or "changed:<v>".
class ChangeRecorder
{
public:
    ChangeRecorder()
    {
        ZMCoreChangeContainer* changes = ZMCoreChangeContainer::instance();
        QObject::connect(changes, &ZMCoreChangeContainer::onAboutChanged, &m_Context,
                         [this] { m_lEvents << QStringLiteral("about"); });
        QObject::connect(
            changes, &ZMCoreChangeContainer::onChanged, &m_Context, [this](const QVariant& value) {
                m_lEvents << (value.isValid() ? QStringLiteral("changed:") + value.toString()
                                              : QStringLiteral("changed"));
            });
    }
    const QStringList& events() const { return m_lEvents; }

private:
    QObject m_Context;
    QStringList m_lEvents;
};

// The registry and the change notification are process-wide: every test starts without them.
class LinkTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreIDContainer, ZMCoreChangeContainer> m_singletons;
};

// The event tests' scene: a button with events on a screen, and two variables, Level and Pump.
class EventsTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        screen = std::make_unique<LinkEnd>(nullptr, 1, "Screen 1", ZMElementType::Screen);
        item = std::make_unique<EventsItem>(screen.get(), 2, "Button");
        level = std::make_unique<LinkEnd>(nullptr, 10, "Level");
        pump = std::make_unique<LinkEnd>(nullptr, 11, "Pump");
    }
    void TearDown() override
    {
        item.reset();
        level.reset();
        pump.reset();
        screen.reset();
        LinkTest::TearDown();
    }

    std::unique_ptr<LinkEnd> screen;
    std::unique_ptr<EventsItem> item;
    std::unique_ptr<LinkEnd> level;
    std::unique_ptr<LinkEnd> pump;
};

} // namespace zm_test
