// The configuration container's search of the open project: the development environment's
// project core holds the top-level list.

#include "core/base/zm_core_config_container.h"

#include "core/base/zm_core.h"

// Fills only the pointers that are still null, so elements found earlier stay and a second call
// searches just for the kinds still null. m_pZMCore must be set, since it is dereferenced at once;
// projectElement answers null without it.
void ZMCoreConfigContainer::fillFromProject()
{
    const ChildElements_sp_t& top = m_pZMCore->GetCoreElements();
    const auto fill = [&top](ZMCoreBaseElement*& pointer, ZMElementType type) {
        if (!pointer)
            pointer = GetNeededElement(top, type);
    };
    fill(m_pARM, ZMElementType::ARM);
    fill(m_pResources, ZMElementType::Resources);
    fill(m_pSourcesDestinations, ZMElementType::Sources_Destinations);
    fill(m_pObjects, ZMElementType::Objects);
    fill(m_pGraphicObjects, ZMElementType::Graphic_Objects);
    fill(m_pPrograms, ZMElementType::Programs);
    fill(m_pMessageDictionaries, ZMElementType::Message_Dictionaries);
}

ZMCoreBaseElement* ZMCoreConfigContainer::projectElement(ZMElementType type) const
{
    return m_pZMCore ? GetNeededElement(m_pZMCore->GetCoreElements(), type) : nullptr;
}
