/*
 * Builds the rows of the property tree and answers which properties a trigger ties together. Rows
 * form a tree through Add() and are read by position through Get(); a trigger keeps its names as
 * one string and splits it at each query.
 */
#include "zm_ide/widgets/zm_element_properties_model_item.h"

// A row with only a category and a title: name, editor and value stay empty and it is not
// linkable.
ZMElementPropertiesModelItem::ZMElementPropertiesModelItem(ZMElementPropertiesModelItem* parent,
                                                           std::string category, std::string title)
    : m_pParent(parent), m_sCategory(std::move(category)), m_sTitle(std::move(title))
{
}

ZMElementPropertiesModelItem::ZMElementPropertiesModelItem(ZMElementPropertiesModelItem* parent,
                                                           std::string category, std::string name,
                                                           std::string title, std::string editor,
                                                           std::string value, bool linkable,
                                                           std::string fieldName, int dimension)
    : m_pParent(parent), m_sCategory(std::move(category)), m_sName(std::move(name)),
      m_sTitle(std::move(title)), m_sEditor(std::move(editor)), m_sValue(std::move(value)),
      m_bLinkable(linkable), m_sFieldName(std::move(fieldName)), m_iDimension(dimension)
{
}

ZMElementPropertiesModelItem* ZMElementPropertiesModelItem::Get(int n) const
{
    return n >= 0 && n < m_lChildren.size() ? m_lChildren.at(n).data() : nullptr;
}

// Takes over the row, which must come from new and belong to no other shared pointer. The child's
// parent pointer is not set here; it has to be given to its constructor.
void ZMElementPropertiesModelItem::Add(ZMElementPropertiesModelItem* row)
{
    m_lChildren.append(QSharedPointer<ZMElementPropertiesModelItem>(row));
}

bool ZMElementTriggerItem::IsSuchProperty(const QString& name) const
{
    return m_sProperties.split(QLatin1Char(';')).contains(name);
}

// For "a;b;c" and b this gives a and c; a name that is not listed gives the whole list.
QStringList ZMElementTriggerItem::GetSibling(const QString& name) const
{
    QStringList parts = m_sProperties.split(QLatin1Char(';'));
    parts.removeOne(name);
    return parts;
}
