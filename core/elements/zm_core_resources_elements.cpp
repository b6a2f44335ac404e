#include "core/elements/zm_core_resources_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"

#include <boost/property_tree/ptree.hpp>

using boost::property_tree::ptree;

ZMCoreResourcesTextsLibraryElement::ZMCoreResourcesTextsLibraryElement(ZMCoreBaseElement* parent,
                                                                       ZMElementType type, long id,
                                                                       QString name, int subtype,
                                                                       const QString& position)
    : ZMCoreEditableElement<kResourcesTextsLibraryEditor>(parent, type, id, std::move(name),
                                                          subtype, position)
{
}

ZMCoreResourcesTextsLibraryElement::~ZMCoreResourcesTextsLibraryElement() = default;

void ZMCoreResourcesTextsLibraryElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
    // An open editor page shows the new name or comment.
    UpdateFormProperties(false);
}

bool ZMCoreResourcesTextsLibraryElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

void ZMCoreResourcesTextsLibraryElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

ptree ZMCoreResourcesTextsLibraryElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

ZMCoreResourcesTextElement::ZMCoreResourcesTextElement(ZMCoreBaseElement* parent,
                                                       ZMElementType type, long id, QString name,
                                                       int subtype, const QString& position)
    : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreResourcesTextElement::~ZMCoreResourcesTextElement() = default;

void ZMCoreResourcesTextElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
}

bool ZMCoreResourcesTextElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

void ZMCoreResourcesTextElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

ptree ZMCoreResourcesTextElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

ZMCoreResourcesImagesLibraryElement::ZMCoreResourcesImagesLibraryElement(ZMCoreBaseElement* parent,
                                                                         ZMElementType type,
                                                                         long id, QString name,
                                                                         int subtype,
                                                                         const QString& position)
    : ZMCoreEditableElement<kResourcesImagesLibraryEditor>(parent, type, id, std::move(name),
                                                           subtype, position)
{
}

ZMCoreResourcesImagesLibraryElement::~ZMCoreResourcesImagesLibraryElement() = default;

void ZMCoreResourcesImagesLibraryElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
    // An open editor page shows the new name or comment.
    UpdateFormProperties(false);
}

bool ZMCoreResourcesImagesLibraryElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

void ZMCoreResourcesImagesLibraryElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

ptree ZMCoreResourcesImagesLibraryElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

ZMCoreResourcesImageElement::ZMCoreResourcesImageElement(ZMCoreBaseElement* parent,
                                                         ZMElementType type, long id, QString name,
                                                         int subtype, const QString& position)
    : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreResourcesImageElement::~ZMCoreResourcesImageElement() = default;

void ZMCoreResourcesImageElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
}

bool ZMCoreResourcesImageElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

void ZMCoreResourcesImageElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

ptree ZMCoreResourcesImageElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

ZMCoreResourcesSVGsLibraryElement::ZMCoreResourcesSVGsLibraryElement(ZMCoreBaseElement* parent,
                                                                     ZMElementType type, long id,
                                                                     QString name, int subtype,
                                                                     const QString& position)
    : ZMCoreEditableElement<kResourcesSVGsLibraryEditor>(parent, type, id, std::move(name), subtype,
                                                         position)
{
}

ZMCoreResourcesSVGsLibraryElement::~ZMCoreResourcesSVGsLibraryElement() = default;

void ZMCoreResourcesSVGsLibraryElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
    // An open editor page shows the new name or comment.
    UpdateFormProperties(false);
}

bool ZMCoreResourcesSVGsLibraryElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

void ZMCoreResourcesSVGsLibraryElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

ptree ZMCoreResourcesSVGsLibraryElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

ZMCoreResourcesSVGElement::ZMCoreResourcesSVGElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                     long id, QString name, int subtype,
                                                     const QString& position)
    : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreResourcesSVGElement::~ZMCoreResourcesSVGElement() = default;

void ZMCoreResourcesSVGElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
}

bool ZMCoreResourcesSVGElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

void ZMCoreResourcesSVGElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

ptree ZMCoreResourcesSVGElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

ZMCoreResourcesVideosLibraryElement::ZMCoreResourcesVideosLibraryElement(ZMCoreBaseElement* parent,
                                                                         ZMElementType type,
                                                                         long id, QString name,
                                                                         int subtype,
                                                                         const QString& position)
    : ZMCoreEditableElement<kResourcesVideosLibraryEditor>(parent, type, id, std::move(name),
                                                           subtype, position)
{
}

ZMCoreResourcesVideosLibraryElement::~ZMCoreResourcesVideosLibraryElement() = default;

void ZMCoreResourcesVideosLibraryElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
    // An open editor page shows the new name or comment.
    UpdateFormProperties(false);
}

bool ZMCoreResourcesVideosLibraryElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

void ZMCoreResourcesVideosLibraryElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

ptree ZMCoreResourcesVideosLibraryElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

ZMCoreResourcesVideoElement::ZMCoreResourcesVideoElement(ZMCoreBaseElement* parent,
                                                         ZMElementType type, long id, QString name,
                                                         int subtype, const QString& position)
    : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreResourcesVideoElement::~ZMCoreResourcesVideoElement() = default;

void ZMCoreResourcesVideoElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
}

bool ZMCoreResourcesVideoElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

void ZMCoreResourcesVideoElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

ptree ZMCoreResourcesVideoElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

namespace {

using Z = ZMElementType;
const ZMTreeNodeElementRegistration<ZMCoreResourcesTextsLibraryElement> textsLibrary{
    Z::Library_Resources_Texts};
const ZMTreeNodeElementRegistration<ZMCoreResourcesTextElement> text{Z::Resources_Library_Text};
const ZMTreeNodeElementRegistration<ZMCoreResourcesImagesLibraryElement> imagesLibrary{
    Z::Library_Resources_Images};
const ZMTreeNodeElementRegistration<ZMCoreResourcesImageElement> image{Z::Resources_Library_Image};
const ZMTreeNodeElementRegistration<ZMCoreResourcesSVGsLibraryElement> svgsLibrary{
    Z::Library_Resources_SVGs};
const ZMTreeNodeElementRegistration<ZMCoreResourcesSVGElement> svg{Z::Resources_Library_SVG};
const ZMTreeNodeElementRegistration<ZMCoreResourcesVideosLibraryElement> videosLibrary{
    Z::Library_Resources_Video};
const ZMTreeNodeElementRegistration<ZMCoreResourcesVideoElement> video{Z::Resources_Library_Video};

} // namespace
