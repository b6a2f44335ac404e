#include "core/elements/zm_core_message_dictionary_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"

#include <boost/property_tree/ptree.hpp>

namespace {

using T = ZMElementType;
using ptree = boost::property_tree::ptree;

int bitsOf(T type)
{
    switch (type) {
    case T::Message_Dictionary_Bit8:
        return 8;
    case T::Message_Dictionary_Bit16:
        return 16;
    default:
        return 32;
    }
}

const ZMTreeNodeElementRegistration<ZMCoreMessageSystemDictionaryElement> systemDictionary{
    T::Message_System_Dictionary};
const ZMTreeNodeElementRegistration<ZMCoreMessageDictionaryElement> dictionary{
    T::Message_Dictionary};
// The three bit dictionaries are one class; the kind gives the width.
const ZMTreeNodeElementRegistration<ZMCoreMessageDictionaryBitElement> bitDictionaries{
    {T::Message_Dictionary_Bit8, T::Message_Dictionary_Bit16, T::Message_Dictionary_Bit32},
    [](const ZMTreeNodeElementArgs& a) {
        return new ZMCoreMessageDictionaryBitElement(a.parent, a.type, a.id, a.name, bitsOf(a.type),
                                                     a.isNew, a.subtype, a.position);
    }};
const ZMTreeNodeElementRegistration<ZMCoreMessageDictionaryBorderCrossingElement> borderCrossings{
    T::Message_Dictionary_Border_Crossings};

} // namespace

// --- ZMCoreMessageSystemDictionaryElement

ZMCoreMessageSystemDictionaryElement::ZMCoreMessageSystemDictionaryElement(
    ZMCoreBaseElement* parent, ZMElementType type, long id, QString name, int subtype,
    const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreMessageSystemDictionaryElement::~ZMCoreMessageSystemDictionaryElement() = default;

bool ZMCoreMessageSystemDictionaryElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreEditableElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreMessageSystemDictionaryElement::Save(ptree& node, const std::string& path)
{
    ZMCoreEditableElement::Save(node, path);
    m_Settings.Save(node);
}

ptree ZMCoreMessageSystemDictionaryElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreEditableElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

void ZMCoreMessageSystemDictionaryElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreEditableElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

// --- ZMCoreMessageDictionaryElement

ZMCoreMessageDictionaryElement::ZMCoreMessageDictionaryElement(ZMCoreBaseElement* parent,
                                                               ZMElementType type, long id,
                                                               QString name, int subtype,
                                                               const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreMessageDictionaryElement::~ZMCoreMessageDictionaryElement() = default;

bool ZMCoreMessageDictionaryElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreEditableElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreMessageDictionaryElement::Save(ptree& node, const std::string& path)
{
    ZMCoreEditableElement::Save(node, path);
    m_Settings.Save(node);
}

ptree ZMCoreMessageDictionaryElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreEditableElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

void ZMCoreMessageDictionaryElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreEditableElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

// --- ZMCoreMessageDictionaryBitElement

ZMCoreMessageDictionaryBitElement::ZMCoreMessageDictionaryBitElement(ZMCoreBaseElement* parent,
                                                                     ZMElementType type, long id,
                                                                     QString name, int bitCount,
                                                                     bool isNew, int subtype,
                                                                     const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position),
      m_Settings(bitCount, isNew)
{
}

ZMCoreMessageDictionaryBitElement::~ZMCoreMessageDictionaryBitElement() = default;

bool ZMCoreMessageDictionaryBitElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreEditableElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreMessageDictionaryBitElement::Save(ptree& node, const std::string& path)
{
    ZMCoreEditableElement::Save(node, path);
    m_Settings.Save(node);
}

ptree ZMCoreMessageDictionaryBitElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreEditableElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

void ZMCoreMessageDictionaryBitElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreEditableElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

// --- ZMCoreMessageDictionaryBorderCrossingElement

ZMCoreMessageDictionaryBorderCrossingElement::ZMCoreMessageDictionaryBorderCrossingElement(
    ZMCoreBaseElement* parent, ZMElementType type, long id, QString name, bool isNew, int subtype,
    const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position), m_Settings(isNew)
{
}

ZMCoreMessageDictionaryBorderCrossingElement::~ZMCoreMessageDictionaryBorderCrossingElement() =
    default;

bool ZMCoreMessageDictionaryBorderCrossingElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreEditableElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreMessageDictionaryBorderCrossingElement::Save(ptree& node, const std::string& path)
{
    ZMCoreEditableElement::Save(node, path);
    m_Settings.Save(node);
}

ptree ZMCoreMessageDictionaryBorderCrossingElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreEditableElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

void ZMCoreMessageDictionaryBorderCrossingElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreEditableElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}
