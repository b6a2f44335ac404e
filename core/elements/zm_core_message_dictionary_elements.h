#pragma once

// The message dictionaries of a workstation, which stand in its "Message Dictionaries" folder:
//   kind 23 ZMCoreMessageSystemDictionaryElement          the system dictionary, first in the
//                                                          folder, made with the workstation
//   kind 24 ZMCoreMessageDictionaryElement                rows looked up by value
//   kinds 25, 26, 27 ZMCoreMessageDictionaryBitElement    8, 16 or 32 bits, two rows per bit
//   kind 28 ZMCoreMessageDictionaryBorderCrossingElement  the crossings of a value's borders
// Each holds its settings (core/settings/zm_message_dictionary_settings.h) and opens its
// dictionary editor. Its element node is the base element's node followed by the settings' row
// list; its property sheet shows only the base rows (id and comment), the rows being edited in
// the editor. Drivers' tags and registers and system message variables name a dictionary by its
// element id as their message log; kinds 24 to 28 refuse to be deleted while one does (the
// system dictionary is never deleted). The element factory makes every kind from the static
// registration in the .cpp, with isNew giving new bit and border-crossing dictionaries their
// standard rows.
//
// Ownership: the parent folder owns a dictionary through a shared pointer; the dictionary owns
// its settings by value, so GetSettings pointers are valid while the element lives. The editor
// widget belongs to the main tab view (see ZMCoreEditableElement).
// Thread: GUI thread in the development environment, the loading thread in the runtime; no lock.
// Errors: nothing throws; Load always succeeds. A refused deletion is EnableDeleteElement's false
// result with the translated reason, shown by the caller.

#include "core/base/izm_checking_delete_element.h"
#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/settings/zm_message_dictionary_settings.h"

// The keys under which the development environment registers the dictionary editors.
inline constexpr char kMessageSystemDictionaryEditor[] = "ZMMessageSystemDictionaryEditorWidget";
inline constexpr char kMessageDictionaryEditor[] = "ZMMessageDictionaryEditorWidget";
inline constexpr char kMessageDictionaryBitEditor[] = "ZMMessageDictionaryBitEditorWidget";
inline constexpr char kMessageDictionaryBorderCrossingEditor[] =
    "ZMMessageDictionaryBorderCrossingEditorWidget";

class ZMCoreMessageSystemDictionaryElement
    : public ZMCoreEditableElement<kMessageSystemDictionaryEditor>
{
public:
    ZMCoreMessageSystemDictionaryElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                         QString name, int subtype, const QString& position);
    ~ZMCoreMessageSystemDictionaryElement() override;

    ZMMessageSystemDictionarySettings* GetSettings() { return &m_Settings; }

    // --- The base element's operations: the base part first, then the settings.
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    // Then refreshes an open editor without repainting it.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;

private:
    ZMMessageSystemDictionarySettings m_Settings;
};

// The deletion check of kinds 24 to 28 (EnableDeleteElement): refused while a driver's tag,
// register or query, or else a system message variable, names the dictionary as its message log,
// with the translated "You cannot remove this message log because it is used in drivers." or
// "... used in system variables." in reason; otherwise true and reason unchanged. core must not be
// null. In the runtime, which deletes no elements, it always allows.

class ZMCoreMessageDictionaryElement : public ZMCoreEditableElement<kMessageDictionaryEditor>,
                                       public IZMCheckingDeleteElement
{
public:
    ZMCoreMessageDictionaryElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                   QString name, int subtype, const QString& position);
    ~ZMCoreMessageDictionaryElement() override;

    ZMMessageDictionarySettings* GetSettings() { return &m_Settings; }

    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;

#if defined(ZM_RTM)
    // The runtime deletes no elements.
    bool EnableDeleteElement(ZMCore*, QString&) override
    {
        return true;
    }
#else
    // In zm_core_message_dictionary_elements_ide.cpp.
    bool EnableDeleteElement(ZMCore* core, QString& reason) override;
#endif

private:
    ZMMessageDictionarySettings m_Settings;
};

class ZMCoreMessageDictionaryBitElement : public ZMCoreEditableElement<kMessageDictionaryBitEditor>,
                                          public IZMCheckingDeleteElement
{
public:
    // bitCount: 8, 16 or 32 by kind (25, 26, 27). isNew: created anew, with the standard rows;
    // false when about to be loaded from the project file.
    ZMCoreMessageDictionaryBitElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                      QString name, int bitCount, bool isNew, int subtype,
                                      const QString& position);
    ~ZMCoreMessageDictionaryBitElement() override;

    ZMMessageDictionaryBitSettings* GetSettings() { return &m_Settings; }
    int GetBitsCount() const { return m_Settings.bitsCount(); }

    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;

#if defined(ZM_RTM)
    // The runtime deletes no elements.
    bool EnableDeleteElement(ZMCore*, QString&) override
    {
        return true;
    }
#else
    // In zm_core_message_dictionary_elements_ide.cpp.
    bool EnableDeleteElement(ZMCore* core, QString& reason) override;
#endif

private:
    ZMMessageDictionaryBitSettings m_Settings;
};

class ZMCoreMessageDictionaryBorderCrossingElement
    : public ZMCoreEditableElement<kMessageDictionaryBorderCrossingEditor>,
      public IZMCheckingDeleteElement
{
public:
    // isNew: created anew, with the seven standard rows; false when about to be loaded.
    ZMCoreMessageDictionaryBorderCrossingElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                 long id, QString name, bool isNew, int subtype,
                                                 const QString& position);
    ~ZMCoreMessageDictionaryBorderCrossingElement() override;

    ZMMessageDictionaryBorderCrossingSettings* GetSettings() { return &m_Settings; }

    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;

#if defined(ZM_RTM)
    // The runtime deletes no elements.
    bool EnableDeleteElement(ZMCore*, QString&) override
    {
        return true;
    }
#else
    // In zm_core_message_dictionary_elements_ide.cpp.
    bool EnableDeleteElement(ZMCore* core, QString& reason) override;
#endif

private:
    ZMMessageDictionaryBorderCrossingSettings m_Settings;
};
