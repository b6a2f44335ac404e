#include "zm_rtm/users_dictionaries/zm_dictionaries_container.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_template_file.h"

#include <QCoreApplication>
#include <QXmlStreamAttributes>

#include <stdexcept>

namespace {

constexpr char kMessageElement[] = "message";
constexpr char kTranslationContext[] = "ZMSystemDictionary";

int numberAttribute(const QXmlStreamAttributes& attributes, const char* name)
{
    bool ok = false;
    const int value = zm_core_detail::TemplateAttribute(attributes, name).toInt(&ok);
    return ok ? value : 0;
}

ZMDictionaryMessageList readSystemMessages()
{
    ZMDictionaryMessageList messages;
    zm_core_detail::ReadTemplateFile(
        QString::fromLatin1(zm_program_files::kSystemDictionaryFileName),
        QString::fromLatin1(kMessageElement), [&messages](const QXmlStreamAttributes& attributes) {
            ZMDictionaryMessageItem item;
            item.value = numberAttribute(attributes, "value");
            item.category = zm_core_detail::TemplateAttribute(attributes, "category");
            item.message = zm_core_detail::TranslateTemplateText(
                kTranslationContext, zm_core_detail::TemplateAttribute(attributes, "text"));
            item.sound = zm_core_detail::TemplateAttribute(attributes, "sound");
            item.playback = numberAttribute(attributes, "playback");
            messages.append(item);
        });
    return messages;
}

} // namespace

void zm_rtm::InstallDictionariesReceiver()
{
    ZMCore::SetDictionariesReceiver([](const ChildElements_sp_t& dictionaries) {
        ZMDictionariesContainer::instance(dictionaries);
    });
}

ZMDictionariesContainer* ZMDictionariesContainer::s_pInstance = nullptr;

ZMDictionariesContainer::ZMDictionariesContainer(const ChildElements_sp_t& dictionaries)
    : m_lDictionaries(dictionaries), m_lSystemMessages(readSystemMessages())
{
}

ZMDictionariesContainer* ZMDictionariesContainer::instance(const ChildElements_sp_t& dictionaries)
{
    if (!s_pInstance) {
        if (dictionaries.isEmpty() ||
            dictionaries.first()->GetType() != ZMElementType::Message_System_Dictionary)
            throw std::logic_error(
                "The message dictionaries must begin with the system dictionary");
        s_pInstance = new ZMDictionariesContainer(dictionaries);
    }
    return s_pInstance;
}

void ZMDictionariesContainer::releaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

bool ZMDictionariesContainer::isInstance()
{
    return s_pInstance != nullptr;
}

bool ZMDictionariesContainer::GetSystemMessage(int code, ZMDictionaryMessageItem& item) const
{
    for (const auto& message : m_lSystemMessages) {
        if (message.value == code) {
            item = message;
            return true;
        }
    }
    return false;
}
