#pragma once

// The project-tree element of a screen variable (kind 6): a value that belongs to one screen, lives
// as a child of the screen's element and can be linked to the screen's items and to other project
// data. Its name is the element's own name; data type, initial value and links are its settings'.
// It has no editor tab: the screen editor's variables panel creates, edits and draws it.
//
// Ownership: the settings live by value; the handler is the variables panel's item (not owned).
// Thread: GUI thread only.
// Errors: none reported; link operations that find nothing return false or null.

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/settings/zm_screen_variable_settings.h"

class QGraphicsItem;

class ZMCoreScreenElement_Variable : public ZMCoreBaseElement, public IZMCoreElementLinksInterface
{
public:
    ZMCoreScreenElement_Variable(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                 QString name, int subtype = -1,
                                 const QString& position = QString());
    ZMCoreScreenElement_Variable(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                                 const QString& position);
    ~ZMCoreScreenElement_Variable() override;

    ZMScreenVariableSettings& GetSettings() { return m_Settings; }
    QGraphicsItem* Handler() const { return m_pHandler; }
    void SetHandler(QGraphicsItem* handler) { m_pHandler = handler; }

    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;

    // --- Links: all on the single link list of the settings.
    CZMDirection GetDirection() override { return m_Settings.Direction(); }
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command) override;
    void ClearLinks() override;
    bool UpdateLink(QVariant verb, QVariant argument) override;
    ZMLinkBase* GetLink(const QString& guid) override;
    ZMLinkBase* GetLink(long selfId, long externalId, const QString& subname) override;

    bool IsLinks() override { return m_Settings.IsLinks(); }
    bool IsLinks_OUT() override { return IsLinks() && m_Settings.IsLinks_OUT(); }
    bool IsLinks_IN() override { return IsLinks() && m_Settings.IsLinks_IN(); }
    ZMLinkBase& GetLinks() override { return m_Settings.GetLinks(); }
    bool AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params, bool force) override;
    bool RemoveLink(long externalId, const QString& subname) override;
    void ClearLinks(const QString& subname) override;
    QString GetToolTip(bool subnameAtFarEnd, int index) override;
    QString GetToolTip(bool subnameAtFarEnd, CZMDirection direction) override;
    CZMDataDimension GetDimension() override { return m_Settings.Dimension(); }
    // Repaints the handler's whole area through the installed repaint function; nothing without
    // a handler or without one installed.
    void Repaint() override;

    // How a handler is repainted. The development environment installs it at start
    // (zm_ide::InstallScreenVariableRepaint), since the model does not link Qt's widget module.
    using HandlerRepaint = void (*)(QGraphicsItem* handler);
    static void SetHandlerRepaint(HandlerRepaint repaint);

private:
    ZMScreenVariableSettings m_Settings;
    QGraphicsItem* m_pHandler = nullptr;
};
