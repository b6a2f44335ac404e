/*
 * Creates a workstation with its standard subtree while keeping a project to one of them, checks
 * the names it may take, and carries its settings through loading, saving and the property sheet.
 * AddNew searches the project first, then attaches the new element and fills it from the top down
 * through addChild. The load, save and property methods run the base element's part before handing
 * the same tree to m_Settings, so both work on one node.
 */
#include "core/elements/zm_core_arm_element.h"

#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"

#include <boost/property_tree/ptree.hpp>

#include <initializer_list>

namespace {

using T = ZMElementType;

// Constructing this object ties the class to its kind in the element factory; AddNew depends on
// that, since it gets its workstation from there.
const ZMTreeNodeElementRegistration<ZMCoreARMElement> registration{T::ARM};

// Depth-first search that ends at the first hit; an empty list gives false, which also ends the
// recursion at elements without children.
bool holdsWorkstation(const ChildElements_sp_t& list)
{
    for (const auto& element : list) {
        if (element->GetType() == T::ARM || holdsWorkstation(std::as_const(*element).GetChildren()))
            return true;
    }
    return false;
}

// Whether the tree element lies in (from its top ancestor down) holds a workstation.
bool holdsWorkstation(const ZMCoreBaseElement* element)
{
    // Starting from the top makes a workstation in a sibling branch count too. The element must
    // not be null, which AddNew checks before calling.
    while (element->GetParent())
        element = element->GetParent();
    return element->GetType() == T::ARM || holdsWorkstation(element->GetChildren());
}

// A new element of kind type, appended to parent's children before the next one is named.
ZMCoreBaseElement* addChild(ZMCoreBaseElement* parent, T type)
{
    ZMCoreBaseElement* child =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString());
    parent->Add(child);
    return child;
}

} // namespace

ZMCoreARMElement::ZMCoreARMElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                                   const QString& position)
    : ZMCoreEditableElement(parent, type, subtype, position)
{
}

ZMCoreARMElement::ZMCoreARMElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                   QString name, int subtype, const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreARMElement::~ZMCoreARMElement() = default;

QString ZMCoreARMElement::RefusalText()
{
    return tr("So far, only one ARM can be created!");
}

QString ZMCoreARMElement::NameRefusal(const QString& name)
{
    QString why;
    // The first matching reason wins: "a/b\c" is told about the slash alone. The dot forms match
    // as whole names, so ".x" passes.
    if (name.isEmpty())
        why = tr("it is empty");
    else if (name == QLatin1String(".") || name == QLatin1String(".."))
        why = tr("\"%1\" names a folder that already stands, not a folder of its own").arg(name);
    else if (name.contains(QLatin1Char('/')))
        why = tr("\"/\" separates folders");
    else if (name.contains(QLatin1Char('\\')))
        why = tr("\"\\\" is taken for a separator of folders");
    if (why.isEmpty())
        return QString();
    // Both texts go into one arg call, which fills the places in a single pass, so a "%2" typed in
    // the name stays as typed.
    return tr("The ARM name \"%1\" cannot be used as a folder name: %2.").arg(name, why);
}

QSharedPointer<ZMCoreBaseElement> ZMCoreARMElement::AddNew(ChildElements_sp_t& projectElements,
                                                           ZMCoreBaseElement* parent)
{
    if (holdsWorkstation(projectElements) || (parent && holdsWorkstation(parent))) {
        ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, RefusalText());
        return QSharedPointer<ZMCoreBaseElement>();
    }
    // Held by a shared pointer from the start and handed on as such, so the tree and the caller
    // share one count.
    QSharedPointer<ZMCoreBaseElement> arm(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, T::ARM, -1, QString()));
    if (parent)
        parent->Add(arm);
    else
        projectElements.append(arm);

    for (T type : {T::Graphic_Objects, T::Programs, T::Channels, T::Diagnostics_And_Service})
        addChild(arm.data(), type);
    // The inner call runs first and returns the dictionaries folder, which becomes the parent of
    // the system dictionary.
    addChild(addChild(arm.data(), T::Message_Dictionaries), T::Message_System_Dictionary);
    addChild(arm.data(), T::Resources);
    ZMCoreBaseElement* users = addChild(arm.data(), T::Users);
    addChild(addChild(users, T::Default_Users), T::Default_User);
    addChild(users, T::Group_Users);
    return arm;
}

const ZMARMSettings* ZMCoreARMElement::SettingsOf(const ZMCoreBaseElement* element)
{
    // The walk begins with the element itself, so a workstation yields its own settings; a null
    // element skips the loop. The result points into the workstation and lasts no longer than it
    // does.
    for (; element; element = element->GetParent()) {
        if (const auto* arm = dynamic_cast<const ZMCoreARMElement*>(element))
            return &arm->GetSettings();
    }
    return nullptr;
}

bool ZMCoreARMElement::Load(const boost::property_tree::ptree& node, const std::string& path)
{
    ZMCoreEditableElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreARMElement::Save(boost::property_tree::ptree& node, const std::string& path)
{
    ZMCoreEditableElement::Save(node, path);
    m_Settings.Save(node);
}

boost::property_tree::ptree ZMCoreARMElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    boost::property_tree::ptree tree = ZMCoreEditableElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

void ZMCoreARMElement::UpdateProperties(boost::property_tree::ptree& tree, QVariant value)
{
    ZMCoreEditableElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    // Comes last so that the form is refreshed after both parts have taken the new value.
    UpdateFormProperties(false);
}
