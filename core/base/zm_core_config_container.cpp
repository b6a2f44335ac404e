/*
 * Collects the elements surrounding an edited one. InitConfig() clears the old context, walkUp()
 * follows the parent links, and fillFromProject() then completes what is still null, so the
 * element's own tree takes precedence over the project list. The static searches descend through
 * children and touch no member; ProjectFolder() makes its own climb and leaves the context as it
 * is.
 */
#include "core/base/zm_core_config_container.h"

template class ZMLazySingleton<ZMCoreConfigContainer>;

// m_pZMCore is left alone because it is set from outside and InitConfig() still needs it;
// m_pElement is assigned right after this call.
void ZMCoreConfigContainer::clearContext()
{
    m_pTopElement = nullptr;
    m_pARM = nullptr;
    m_pMessageDictionaries = nullptr;
    m_pResources = nullptr;
    m_pScreen = nullptr;
    m_pProgramFBD = nullptr;
    m_pSourcesDestinations = nullptr;
    m_pObjects = nullptr;
    m_pGraphicObjects = nullptr;
    m_pPrograms = nullptr;
}

// element must not be null, as the first pass reads its type before any test.
void ZMCoreConfigContainer::walkUp(ZMCoreBaseElement* element)
{
    // Later hits overwrite earlier ones, so of several elements of one kind on the way the one
    // nearest the top is kept.
    for (m_pElement = element;; m_pElement = m_pElement->GetParent()) {
        switch (m_pElement->GetType()) {
        case ZMElementType::ARM:
            m_pARM = m_pElement;
            break;
        case ZMElementType::Screen:
            m_pScreen = m_pElement;
            break;
        case ZMElementType::Program_FBD:
            m_pProgramFBD = m_pElement;
            break;
        case ZMElementType::Sources_Destinations:
            m_pSourcesDestinations = m_pElement;
            break;
        case ZMElementType::Message_Dictionaries:
            m_pMessageDictionaries = m_pElement;
            break;
        default:
            break;
        }
        // Stopping before the step to a null parent leaves m_pElement on the top element, which is
        // then stored as m_pTopElement.
        if (!m_pElement->GetParent())
            break;
    }
    m_pTopElement = m_pElement;

    if (m_pARM) {
        for (const auto& child : std::as_const(*m_pARM).GetChildren()) {
            if (child->GetType() == ZMElementType::Resources)
                m_pResources = child.data();
        }
    }
}

void ZMCoreConfigContainer::InitConfig(ZMCoreBaseElement* element)
{
    clearContext();
    m_pElement = element;
    if (element) {
        // The kind is not examined here: a parentless ARM element sets m_pTopElement while m_pARM
        // stays null.
        if (!element->GetParent()) {
            m_pTopElement = element;
            return;
        }
        walkUp(element);
    }
    // Also reached for a null element, so with an open project the project-wide pointers can be
    // filled without any element.
    if (m_pZMCore)
        fillFromProject();
}

ZMCoreBaseElement* ZMCoreConfigContainer::ProjectFolder(ZMCoreBaseElement* element,
                                                        ZMElementType type) const
{
    if (!element)
        return nullptr;
    ZMCoreBaseElement* top = element;
    while (top->GetParent())
        top = top->GetParent();
    // GetNeededElement() tests only the entries of the list it gets, so the top itself has to be
    // checked separately.
    if (top->GetType() == type)
        return top;
    if (ZMCoreBaseElement* found = GetNeededElement(std::as_const(*top).GetChildren(), type))
        return found;
    return projectElement(type);
}

// A nested match beats a later sibling: for a list A, B where both B and A's child C have the
// kind, C is returned.
ZMCoreBaseElement* ZMCoreConfigContainer::GetNeededElement(const ChildElements_sp_t& list,
                                                           ZMElementType type)
{
    for (const auto& element : list) {
        if (element->GetType() == type)
            return element.data();
        if (ZMCoreBaseElement* found =
                GetNeededElement(std::as_const(*element).GetChildren(), type))
            return found;
    }
    return nullptr;
}

void ZMCoreConfigContainer::GetNeededElements(ZMCoreBaseElement* element,
                                              const QList<ZMElementType>& types,
                                              QList<ZMCoreBaseElement*>& list)
{
    if (!element)
        return;
    // A match does not end the descent, so a matching element inside another is listed as well,
    // after its ancestor.
    if (types.contains(element->GetType()))
        list.append(element);
    for (const auto& child : std::as_const(*element).GetChildren())
        GetNeededElements(child.data(), types, list);
}

QList<ZMCoreBaseElement*>
ZMCoreConfigContainer::GetNeededElements(ZMCoreBaseElement* element,
                                         const QList<ZMElementType>& types)
{
    QList<ZMCoreBaseElement*> list;
    GetNeededElements(element, types, list);
    return list;
}

void ZMCoreConfigContainer::GetNeededElements(ZMCoreBaseElement* element, ZMElementType type,
                                              QList<ZMCoreBaseElement*>& list)
{
    // The one-entry QList selects the overload for several kinds; passing type itself would call
    // this method again without end.
    GetNeededElements(element, QList<ZMElementType>{type}, list);
}

QList<ZMCoreBaseElement*> ZMCoreConfigContainer::GetNeededElements(ZMCoreBaseElement* element,
                                                                   ZMElementType type)
{
    return GetNeededElements(element, QList<ZMElementType>{type});
}
