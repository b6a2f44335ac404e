#pragma once

// The resource libraries of texts, images, SVG pictures and videos, and their items. A library
// is added below its group folder and holds its items as children; it is edited in its editor
// page, which creates, fills and removes the items through their settings. An item keeps its
// whole content in its settings and has no editor page of its own. Libraries and items show only
// the base element's rows in the property sheet; they are no link ends.
//
// The element factory makes all eight kinds (registered in the .cpp).
//
// Ownership: elements are owned by their parents (shared pointers); GetSettings points into the
// element and is valid while the element lives. Editor pages belong to the main tab view.
// Thread: GUI thread.
// Errors: none; Load always returns true, damaged content leaves empty settings.

#include "core/base/zm_core_editable_element.h"
#include "core/settings/zm_resources_item_settings.h"
#include "core/settings/zm_resources_library_settings.h"

inline constexpr char kResourcesTextsLibraryEditor[] = "ZMResourcesTextsLibraryEditorWidget";
inline constexpr char kResourcesImagesLibraryEditor[] = "ZMResourcesImagesLibraryEditorWidget";
inline constexpr char kResourcesSVGsLibraryEditor[] = "ZMResourcesSVGsLibraryEditorWidget";
inline constexpr char kResourcesVideosLibraryEditor[] = "ZMResourcesVideosLibraryEditorWidget";

class ZMCoreResourcesTextsLibraryElement
    : public ZMCoreEditableElement<kResourcesTextsLibraryEditor>
{
public:
    ZMCoreResourcesTextsLibraryElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                       QString name, int subtype, const QString& position);
    ~ZMCoreResourcesTextsLibraryElement() override;

    ZMResourcesTextsLibrarySettings* GetSettings() { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMResourcesTextsLibrarySettings settings;
};

class ZMCoreResourcesTextElement : public ZMCoreBaseElement
{
public:
    ZMCoreResourcesTextElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                               int subtype, const QString& position);
    ~ZMCoreResourcesTextElement() override;

    ZMResourcesLibraryTextSettings* GetSettings() { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMResourcesLibraryTextSettings settings;
};

class ZMCoreResourcesImagesLibraryElement
    : public ZMCoreEditableElement<kResourcesImagesLibraryEditor>
{
public:
    ZMCoreResourcesImagesLibraryElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                        QString name, int subtype, const QString& position);
    ~ZMCoreResourcesImagesLibraryElement() override;

    ZMResourcesImagesLibrarySettings* GetSettings() { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMResourcesImagesLibrarySettings settings;
};

class ZMCoreResourcesImageElement : public ZMCoreBaseElement
{
public:
    ZMCoreResourcesImageElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                QString name, int subtype, const QString& position);
    ~ZMCoreResourcesImageElement() override;

    ZMResourcesLibraryImageSettings* GetSettings() { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMResourcesLibraryImageSettings settings;
};

class ZMCoreResourcesSVGsLibraryElement : public ZMCoreEditableElement<kResourcesSVGsLibraryEditor>
{
public:
    ZMCoreResourcesSVGsLibraryElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                      QString name, int subtype, const QString& position);
    ~ZMCoreResourcesSVGsLibraryElement() override;

    ZMResourcesSVGsLibrarySettings* GetSettings() { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMResourcesSVGsLibrarySettings settings;
};

class ZMCoreResourcesSVGElement : public ZMCoreBaseElement
{
public:
    ZMCoreResourcesSVGElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                              int subtype, const QString& position);
    ~ZMCoreResourcesSVGElement() override;

    ZMResourcesLibrarySVGSettings* GetSettings() { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMResourcesLibrarySVGSettings settings;
};

class ZMCoreResourcesVideosLibraryElement
    : public ZMCoreEditableElement<kResourcesVideosLibraryEditor>
{
public:
    ZMCoreResourcesVideosLibraryElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                        QString name, int subtype, const QString& position);
    ~ZMCoreResourcesVideosLibraryElement() override;

    ZMResourcesVideosLibrarySettings* GetSettings() { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMResourcesVideosLibrarySettings settings;
};

class ZMCoreResourcesVideoElement : public ZMCoreBaseElement
{
public:
    ZMCoreResourcesVideoElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                QString name, int subtype, const QString& position);
    ~ZMCoreResourcesVideoElement() override;

    ZMResourcesLibraryVideoSettings* GetSettings() { return &settings; }

    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMResourcesLibraryVideoSettings settings;
};
