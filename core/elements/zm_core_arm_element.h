#pragma once

// The operator workstation (element kind "arm"): it carries the workstation settings
// (ZMARMSettings: processing cycle, event log, password policy, data server, archive) and opens
// the workstation editor in the main tab view. Its element node is the base element's node
// followed by the settings' properties; its property sheet is the base description (with the
// description row that only the workstation shows), to which the settings add no rows. The
// element factory makes one for every element of kind 2 (ZMElementType::ARM). A project holds
// exactly one workstation: the runtime export and the runtime's start require it.
//
// Ownership: the parent element (or the project's top-level list) owns the workstation through a
// shared pointer; the workstation owns its settings by value. The editor widget belongs to the
// main tab view (see ZMCoreEditableElement).
// Thread: GUI thread in the development environment; no lock.
// Errors: nothing throws. Load always succeeds. A refused second workstation and password
// warnings are told to the user through ZMCoreIDEServices::ShowMessage.

#include "core/base/zm_core_editable_element.h"
#include "core/settings/zm_arm_settings.h"

#include <QCoreApplication>
#include <QSharedPointer>

// The key under which the development environment registers the workstation editor.
inline constexpr char kARMEditor[] = "ZMARMEditorWidget";

class ZMCoreARMElement : public ZMCoreEditableElement<kARMEditor>
{
    Q_DECLARE_TR_FUNCTIONS(ZMCoreARMElement)

public:
    // A new workstation: the next id and the kind's default name below parent.
    ZMCoreARMElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                     const QString& position);
    // A workstation with a known id and name (read from the project file, or a new one the
    // factory has already named). No defaults: with them a call of four arguments would pick the
    // new-element form.
    ZMCoreARMElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                     int subtype, const QString& position);
    ~ZMCoreARMElement() override;

    // For the workstation editor, which marks the project modified when a setter returns true.
    ZMARMSettings& GetSettings() { return m_Settings; }
    const ZMARMSettings& GetSettings() const { return m_Settings; }

    // The project tree's "Add" of a workstation. Creates it through the element factory below
    // parent (or at the end of projectElements when parent is null), with its standard subtree in
    // this order: graphic objects, programs, variables, diagnostics and service, message
    // dictionaries holding the system dictionary, resources, and users holding the default users
    // group (with one default user) and one users group. Returns the new workstation; the caller
    // marks the project modified. When projectElements (or the tree parent lies in) already holds a
    // workstation, nothing is created: the user is told RefusalText() and null is returned.
    static QSharedPointer<ZMCoreBaseElement> AddNew(ChildElements_sp_t& projectElements,
                                                    ZMCoreBaseElement* parent);
    // "So far, only one ARM can be created!", translated.
    static QString RefusalText();
    // Why name cannot be a workstation's: the export makes it one folder below the project's
    // (the runtime project's), so it must be one folder name. Which character or form it is and
    // why, translated; empty when name can be the workstation's (a name longer than the file
    // system takes is told where the export makes the folder).
    // The tree's rename and the workstation editor refuse such a name where it is typed.
    static QString NameRefusal(const QString& name);

    // The settings of the workstation that element is or lies below; null when there is none.
    // The user editors read the password policy through it.
    static const ZMARMSettings* SettingsOf(const ZMCoreBaseElement* element);

    // --- The base element's operations: the base part first, then the settings.
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    // Then refreshes an open editor tab, so an edit in the sheet shows there at once.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;

private:
    ZMARMSettings m_Settings;
};
