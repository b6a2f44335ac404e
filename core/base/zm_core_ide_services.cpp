#include "core/base/zm_core_ide_services.h"

#include <QDebug>

ZMCoreIDEServices* ZMCoreIDEServices::s_pInstance = nullptr;

ZMCoreIDEServices* ZMCoreIDEServices::instance()
{
    if (!s_pInstance)
        s_pInstance = new ZMCoreIDEServices;
    return s_pInstance;
}

void ZMCoreIDEServices::releaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

bool ZMCoreIDEServices::isInstance()
{
    return s_pInstance != nullptr;
}

void ZMCoreIDEServices::RegisterEditor(const QString& key, EditorCreator creator)
{
    if (creator)
        m_hEditorCreators.insert(key, std::move(creator));
    else
        m_hEditorCreators.remove(key);
}

IZMElementPropertiesWidget* ZMCoreIDEServices::PropertiesWidget()
{
    return s_pInstance ? s_pInstance->m_pPropertiesWidget : nullptr;
}

IZMCoreElementIcons* ZMCoreIDEServices::ElementIcons()
{
    return s_pInstance ? s_pInstance->m_pElementIcons : nullptr;
}

IZMElementEditor* ZMCoreIDEServices::CreateEditor(const QString& key, ZMCoreBaseElement* element,
                                                  QWidget* parent)
{
    if (!s_pInstance)
        return nullptr;
    const auto it = s_pInstance->m_hEditorCreators.constFind(key);
    if (it == s_pInstance->m_hEditorCreators.constEnd())
        return nullptr;
    return it.value()(element, parent);
}

void ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind kind, const QString& text)
{
    if (kind == ZMCoreMessageKind::Information)
        qInfo().noquote() << text;
    else
        qWarning().noquote() << text;
    if (s_pInstance && s_pInstance->m_fMessageHandler)
        s_pInstance->m_fMessageHandler(kind, text);
}

bool ZMCoreIDEServices::Ask(const QString& text, bool defaultAnswer)
{
    if (s_pInstance && s_pInstance->m_fQuestionHandler)
        return s_pInstance->m_fQuestionHandler(text);
    return defaultAnswer;
}
