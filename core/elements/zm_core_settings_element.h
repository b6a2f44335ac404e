#pragma once

// A project element that is its base element plus one settings object and nothing more: it
// loads, saves, describes and edits the base element's properties first and then the settings'
// in the same node. Element kinds whose settings add no behaviour of the element's own (resource
// libraries and their items, users and user groups, message dictionaries) are instances of it.
//
// Base is ZMCoreEditableElement<key> for a kind with an editor page, ZMCoreBaseElement for one
// without; an edit refreshes the open editor page of the former. The members are defined in
// zm_core_settings_element_p.h and instantiated in the .cpp of each family, so this header stays
// free of Boost.
//
// Settings provides Load(const ptree&), Save(ptree&), GetProperties(ptree&) returning the tree
// and UpdateProperties(ptree&, QVariant); settings that keep stored content they cannot decode
// also offer UndecodedKey() (the content's key, or null), and Load then logs a warning naming the
// element.
//
// Ownership: GetSettings points into the element and is valid while the element lives.
// Thread: GUI thread.
// Errors: none; Load always returns true (damaged values are the settings' to handle, content
// they keep undecoded is logged).

#include "core/base/zm_core_base_element.h"

#include <utility>

template <class Base, class Settings> class ZMCoreSettingsElement : public Base
{
public:
    // settingsArgs make the settings: none for most kinds, a bit count or whether to add the
    // standard rows for settings that take their shape when made.
    template <class... SettingsArgs>
    ZMCoreSettingsElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                          int subtype, const QString& position, SettingsArgs&&... settingsArgs)
        : Base(parent, type, id, std::move(name), subtype, position),
          settings(std::forward<SettingsArgs>(settingsArgs)...)
    {
    }
    ~ZMCoreSettingsElement() override;

    Settings* GetSettings() { return &settings; }
    const Settings* GetSettings() const { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    Settings settings;
};
