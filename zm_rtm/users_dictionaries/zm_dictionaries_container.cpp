/*
 * Reads the system messages from the installed template file, files the project's dictionaries by
 * name, and answers look-ups by value. All reading happens in the constructor, which checks the
 * list first, then reads the file, then copies the rows of each dictionary element. After that the
 * const getters only read these members, which is why they take no lock. The item look-ups end in
 * findByValue, so a missing value and an unknown name give the same kind of answer.
 */
#include "zm_rtm/users_dictionaries/zm_dictionaries_container.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_template_file.h"
#include "core/elements/zm_core_message_dictionary_elements.h"

#include <QCoreApplication>
#include <QXmlStreamAttributes>

#include <stdexcept>

namespace {

constexpr char kMessageElement[] = "message";
constexpr char kTranslationContext[] = "ZMSystemDictionary";

// Text that is not a whole int counts as 0: "12" gives 12, "12a" gives 0. The row is kept all the
// same and is then found under value 0.
int numberAttribute(const QXmlStreamAttributes& attributes, const char* name)
{
    bool ok = false;
    const int value = zm_core_detail::TemplateAttribute(attributes, name).toInt(&ok);
    return ok ? value : 0;
}

// ReadTemplateFile calls the lambda with the attributes of a message element, and the rows gather
// in the order of those calls, which decides between rows of equal value later.
ZMDictionaryMessageList readSystemMessages()
{
    ZMDictionaryMessageList messages;
    QString damage;
    zm_core_detail::ReadTemplateFile(
        QString::fromLatin1(zm_program_files::kSystemDictionaryFileName),
        QString::fromLatin1(kMessageElement),
        [&messages](const QXmlStreamAttributes& attributes) {
            ZMDictionaryMessageItem item;
            item.value = numberAttribute(attributes, "value");
            item.category = zm_core_detail::TemplateAttribute(attributes, "category");
            // The text is translated here, while the container is made, and stored translated; a
            // later change of language does not reach it.
            item.message = zm_core_detail::TranslateTemplateText(
                kTranslationContext, zm_core_detail::TemplateAttribute(attributes, "text"));
            item.sound = zm_core_detail::TemplateAttribute(attributes, "sound");
            item.playback = numberAttribute(attributes, "playback");
            // The file gives no disabled flag to this reader, so tempDisable keeps the default of
            // the item type.
            messages.append(item);
        },
        &damage);
    // A damaged file keeps the messages read before the damage, but the operator is told: the
    // messages after it are missing from the event log.
    if (!damage.isEmpty())
        ZMCoreProgramFiles::ReportError(damage);
    return messages;
}

DictionaryMessageItem_t answerFor(const ZMDictionaryMessageItem& row)
{
    DictionaryMessageItem_t answer;
    answer.found = true;
    answer.value = row.value;
    answer.category = row.category;
    answer.message = row.message;
    answer.tempDisable = row.tempDisable;
    answer.sound = row.sound;
    answer.playback = row.playback;
    return answer;
}

// A linear scan in which the first row of a value wins: with values 3, 5, 5 a request for 5 gets
// the second row. Without a match the answer carries the asked value, and found stays false.
DictionaryMessageItem_t findByValue(const ZMDictionaryMessageList& rows, int value)
{
    for (const auto& row : rows) {
        if (row.value == value)
            return answerFor(row);
    }
    DictionaryMessageItem_t missing;
    missing.value = value;
    return missing;
}

// Any other width, 24 for example, gives None. The constructor still stores the rows, so
// GetDictionaryItem finds messages in a dictionary whose type reads None.
ZMDictionaryType bitType(int bits)
{
    switch (bits) {
    case 8:
        return ZMDictionaryType::Bits8;
    case 16:
        return ZMDictionaryType::Bits16;
    case 32:
        return ZMDictionaryType::Bits32;
    default:
        return ZMDictionaryType::None;
    }
}

// Refuses the list before anything is read, so that a refused list makes no container.
const ChildElements_sp_t& beginningWithSystemDictionary(const ChildElements_sp_t& dictionaries)
{
    // The empty test must come first, because first() may not be called on an empty list.
    if (dictionaries.isEmpty() ||
        dictionaries.first()->GetType() != ZMElementType::Message_System_Dictionary)
        throw std::logic_error("The message dictionaries must begin with the system dictionary");
    return dictionaries;
}

} // namespace

// Only the first list makes a container; while one exists, a further call leaves it as it is. The
// old container must be released before the next project hands over its section.
void zm_rtm::InstallDictionariesReceiver()
{
    ZMCore::SetDictionariesReceiver([](const ChildElements_sp_t& dictionaries) {
        ZMDictionariesContainer::instance(dictionaries);
    });
}

// The one instantiation that the header's extern template declaration refers to.
template class ZMLazySingleton<ZMDictionariesContainer>;

// The initialisers run in the order the members are declared, so the list is checked before the
// system file is read, and a refused list throws without touching the file.
ZMDictionariesContainer::ZMDictionariesContainer(const ChildElements_sp_t& dictionaries)
    : m_lDictionaries(beginningWithSystemDictionary(dictionaries)),
      m_lSystemMessages(readSystemMessages())
{
    // Index 0 is the system dictionary, whose messages were read from the installed file, so the
    // walk starts at 1.
    for (int i = 1; i < m_lDictionaries.size(); ++i) {
        ZMCoreBaseElement* element = m_lDictionaries.at(i).data();
        if (!element)
            continue;
        Dictionary entry;
        if (auto* plain = dynamic_cast<ZMCoreMessageDictionaryElement*>(element)) {
            entry = {plain->GetSettings()->GetMessagesList(), ZMDictionaryType::Plain};
        } else if (auto* bits = dynamic_cast<ZMCoreMessageDictionaryBitElement*>(element)) {
            entry = {bits->GetSettings()->GetMessagesList(), bitType(bits->GetBitsCount())};
        } else if (auto* border =
                       dynamic_cast<ZMCoreMessageDictionaryBorderCrossingElement*>(element)) {
            entry = {border->GetSettings()->GetMessagesList(), ZMDictionaryType::Border};
        } else {
            // An element of another kind gets no entry, and its name is answered like an unknown
            // one.
            continue;
        }
        // insert replaces an entry of the same name, so the later element wins.
        m_mDictionaries.insert(element->GetName(), entry);
    }
}

// item is written only on a match; on false it keeps what the caller put there.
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

ZMCoreMessageSystemDictionaryElement* ZMDictionariesContainer::GetSystemDictionary() const
{
    // The static_cast rests on the constructor's check that the first element has the system
    // dictionary type. The element stays owned by the shared list.
    return static_cast<ZMCoreMessageSystemDictionaryElement*>(m_lDictionaries.first().data());
}

DictionaryMessageItem_t ZMDictionariesContainer::GetSystemDictionaryItem(Zm::int32_t value) const
{
    return findByValue(m_lSystemMessages, value);
}

DictionaryMessageItem_t ZMDictionariesContainer::GetDictionaryItem(const QString& name,
                                                                   int value) const
{
    const auto found = m_mDictionaries.constFind(name);
    if (found == m_mDictionaries.constEnd())
        return findByValue({}, value);
    return findByValue(found->messages, value);
}

ZMDictionaryType ZMDictionariesContainer::GetDictionaryType(const QString& name) const
{
    // value() gives a default entry, type None, for an unknown name and inserts nothing, as the
    // lock-free readers need.
    return m_mDictionaries.value(name).type;
}

ZMDictionaryMessageList ZMDictionariesContainer::GetDictionaryItemsList(const QString& name) const
{
    return m_mDictionaries.value(name).messages;
}
