/*
 * Lets the project model reach the environment's services through static calls that use an
 * existing registry and never create one. Without a registry or the wanted service, the getters
 * and CreateEditor return null and ShowMessage only logs.
 */
#include "core/base/zm_core_ide_services.h"

#include <QDebug>

template class ZMLazySingleton<ZMCoreIDEServices>;

void ZMCoreIDEServices::RegisterEditor(const QString& key, EditorCreator creator)
{
    // An empty creator is never stored, so CreateEditor can call what it finds unchecked; calling
    // an empty std::function would throw. A second creator under a key replaces the first.
    if (creator)
        m_hEditorCreators.insert(key, std::move(creator));
    else
        m_hEditorCreators.remove(key);
}

IZMElementPropertiesWidget* ZMCoreIDEServices::PropertiesWidget()
{
    const ZMCoreIDEServices* services = existingInstance();
    return services ? services->m_pPropertiesWidget : nullptr;
}

IZMCoreElementIcons* ZMCoreIDEServices::ElementIcons()
{
    const ZMCoreIDEServices* services = existingInstance();
    return services ? services->m_pElementIcons : nullptr;
}

IZMElementEditor* ZMCoreIDEServices::CreateEditor(const QString& key, ZMCoreBaseElement* element,
                                                  QWidget* parent)
{
    const ZMCoreIDEServices* services = existingInstance();
    if (!services)
        return nullptr;
    const auto it = services->m_hEditorCreators.constFind(key);
    if (it == services->m_hEditorCreators.constEnd())
        return nullptr;
    return it.value()(element, parent);
}

void ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind kind, const QString& text)
{
    // Logged before the handler runs, so the text is already out if the handler waits for the
    // user. Critical is logged as a warning too.
    if (kind == ZMCoreMessageKind::Information)
        qInfo().noquote() << text;
    else
        qWarning().noquote() << text;
    const ZMCoreIDEServices* services = existingInstance();
    if (services && services->m_fMessageHandler)
        services->m_fMessageHandler(kind, text);
}
