#pragma once

// Small real link ends for the link-field tests: elements registered in the real registry, each
// holding real link fields, answering the far-end calls the way project elements do.

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "zm_common/zm_link_fields.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>
#include <string>

namespace zm_test {

using ptree = boost::property_tree::ptree;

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

    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd) override
    {
        ++m_iRemoveCalls;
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

    ZMLinkBase m_Links{ZMLinkBase::multiple};
    int m_iRepaints = 0;
    int m_iRemoveCalls = 0;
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
    void SetUp() override { release(); }
    void TearDown() override { release(); }
    static void release()
    {
        ZMCoreIDContainer::releaseInstance();
        ZMCoreChangeContainer::releaseInstance();
    }
};

inline std::string toXml(const ptree& tree)
{
    std::ostringstream out;
    boost::property_tree::write_xml(
        out, tree,
        boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, std::string("utf-8")));
    return out.str();
}

inline ptree fromXml(const std::string& xml)
{
    std::istringstream in(xml);
    ptree tree;
    boost::property_tree::read_xml(in, tree);
    return tree;
}

// The XML of a node's content on one line, without the declaration, for exact comparisons.
inline std::string body(const ptree& tree)
{
    std::ostringstream out;
    boost::property_tree::write_xml(out, tree);
    const std::string xml = out.str();
    return xml.substr(xml.find("?>") + 3);
}

} // namespace zm_test
