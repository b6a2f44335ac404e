/*
 * Builds the message dictionaries of a fire-alarm panel from a fixed table and remembers which
 * dictionaries went into a project during this run. Make turns the table into new elements and
 * gives them to the caller, without recording them. Once the caller has put one into a project
 * under shared ownership, it passes it to Remember, and MadeIn can then tell whether a folder
 * holds such a dictionary. The record is one list shared by Remember and MadeIn; it has no lock,
 * so both belong on the same thread.
 */
#include "zm_ide/dialogs/zm_dezedo_a_message_dictionaries.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/settings/zm_message_dictionary_settings.h"

#include <QSet>
#include <QSharedPointer>
#include <QWeakPointer>

#include <algorithm>

namespace zm_fire_alarm_dictionaries {

namespace {

// How a row reports: N normal, A alarm (sounds on until acknowledged), F malfunction (likewise),
// B disabled device (one beep).
enum Profile : char
{
    // The letters only keep the table below readable; writeRow turns them into category, sound and
    // playback.
    N = 'N',
    A = 'A',
    F = 'F',
    B = 'B'
};

// One described message of a dictionary.
struct Row
{
    // The index into the element's message list, counted from 0. Gaps are allowed, and an index
    // beyond the list is skipped by Make.
    int row;
    // UTF-8 text from a literal, so the pointer stays valid for the whole run; Make decodes it.
    const char* message;
    Profile profile;
};

// The plan for one dictionary element, from which Make creates and fills it.
struct Dictionary
{
    const char* name;
    // Chooses the element type, and with it the message list to be filled. The highest row used in
    // the table is 31 for the sixteen-bit dictionaries and 11 for the others; a new row has to fit
    // the list of its type or it is dropped without a word.
    bool sixteenBits;
    // The connection dictionary's messages follow "Связь по ip <first address>".
    bool addressed;
    // The order does not matter, since each entry carries its own index.
    std::vector<Row> rows;
};

// The texts are the event log's, in the panel's language.
const std::vector<Dictionary>& dictionaries()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Make returns its elements in the order of this table, so moving an entry changes the
    // order the caller receives.
    static const std::vector<Dictionary> table{
        {"Словарь сообщений Вскрытия корпуса",
         false,
         false,
         {
             {0, "Закрыт", N},
             {1, "Открыт", F},
         }},
        {"Словарь сообщений Контрольной линии 1",
         false,
         false,
         {
             {0, "Норма", N},
             {1, "Сработка", A},
             {3, "Обрыв", F},
             {5, "КЗ", F},
         }},
        {"Словарь сообщений Контрольной линии 2",
         false,
         false,
         {
             {0, "Норма", N},
             {1, "Сработка", A},
             {3, "Обрыв", F},
             {5, "КЗ", F},
         }},
        {"Словарь сообщений Контрольной РИП",
         false,
         false,
         {
             {0, "Норма", N},
             {1, "Сработка", A},
             {3, "Обрыв", F},
             {5, "КЗ", F},
         }},
        {"Словарь сообщений Состояние Ethernet port A",
         false,
         false,
         {
             {0, "Отключено", F},
             {1, "Подключено", N},
         }},
        {"Словарь сообщений Состояние Ethernet port B",
         false,
         false,
         {
             {0, "Отключено", F},
             {1, "Подключено", N},
         }},
        {"Словарь сообщений Состояние Шлейфов",
         true,
         false,
         {
             {1, "Норма", N},
             {3, "Обрыв по плюсу", F},
             {5, "Обрыв по минусу", F},
             {7, "Обрыв по плюсу и минусу", F},
             {9, "КЗ по Выходу", F},
             {11, "КЗ по Входу", F},
             {13, "КЗ по Входу и Выходу", F},
             {15, "КЗ Изолятора", F},
             {17, "Инициализация", B},
             {19, "Отключен", B},
         }},
        {"Словарь сообщений зоны",
         true,
         false,
         {
             {1, "Норма", N},
             {3, "Режим «В резерве»", B},
             {5, "Неисправность в зоне", F},
             {7, "«Внимание» в зоне", A},
             {9, "«Пожар» в зоне", A},
             {11, "«Пуск» в зоне", A},
             {13, "«Эвакуация» в зоне", A},
             {15, "Автоматический режим в зоне", N},
             {17, "Ручной режим в зоне", N},
             {19, "«Блокировка» в зоне", B},
             {21, "Не закрытые двери", A},
             {23, "Зарезервировано", N},
             {25, "«Конец пуска» в зоне", A},
             {27, "Устройство не закрыто", F},
             {29, "Неисправность устройства", F},
             {31, "Останов  пуска", A},
         }},
        {"Словарь сообщений исполнительных устройств Сальтор-А",
         true,
         false,
         {
             {1, "Норма", N},
             {3, "Пожар", A},
             {5, "Неисправность", F},
             {7, "Двойной адрес", F},
             {9, "Нет ответа", F},
             {11, "В изоляторе", F},
             {13, "На линии", N},
             {15, "Заблокирован", B},
             {17, "Отключен", B},
             {19, "Топология", F},
             {21, "Сработка", A},
             {23, "Отсчет задержки пуска", A},
             {25, "Тушение", A},
             {27, "Тушение завершено", A},
             {29, "Останов пуска", A},
             {31, "Внимание", A},
         }},
        {"Словарь сообщений КДРН-01 - расширенный 1",
         true,
         false,
         {
             {1, "Дверь Открыта", A},
             {3, "Дверь Неисправность", F},
             {5, "Сду Сработало", A},
             {7, "Сду Неисправность", F},
             {9, "Тушение Отсчет Задержки Пуска", A},
             {11, "Начато Тушение", A},
             {13, "Тушение Завершенно", A},
             {15, "Останов Тушения", A},
             {17, "Тушение Неисправность", F},
             {19, "Табло Автоматика Включена", N},
             {21, "Табло Автоматика Неисправность", F},
             {23, "Табло Уходи/Невходи Вкл", N},
             {25, "Табло Уходи/Невходи Неисправность", F},
         }},
        {"Словарь сообщений КДРН-02 - расширенный 1",
         false,
         false,
         {
             {1, "Реле  Включен", A},
             {3, "Контроль 1  Сработал", A},
             {5, "Контроль 1  Неисправность Превышен Интервал Сработки", F},
             {7, "Контроль 1  Обрыв", F},
             {9, "Контроль 1  Кз", F},
             {11, "Контроль 1  Неисправность Канала", F},
         }},
        {"Словарь сообщений КДРН-03 - расширенный 1",
         true,
         false,
         {
             {1, "Реле  Включен", A},
             {3, "Контроль 1  Сработал", A},
             {5, "Контроль 1  Неисправность Превышен Интервал Сработки", F},
             {7, "Контроль 1  Обрыв", F},
             {9, "Контроль 1  Кз", F},
             {11, "Контроль 1  Неисправность Канала", F},
             {13, "Контроль 2  Сработал", A},
             {15, "Контроль 2 Неисправность Превышен Интервал Сработки", F},
             {17, "Контроль 2 Обрыв", F},
             {19, "Контроль 2 Кз", F},
             {21, "Контроль 2  Неисправность Канала", F},
         }},
        {"Словарь сообщений КДРН-04 - расширенный 1",
         true,
         false,
         {
             {1, "Пороговый шлейф 1 пожар 1", A},
             {3, "Пороговый шлейф 1 пожар 2", A},
             {5, "Пороговый шлейф 1 сработал", A},
             {7, "Пороговый шлейф 1 неисправность", F},
             {9, "Пороговый шлейф 2 пожар 1", A},
             {11, "Пороговый шлейф 2 пожар 2", A},
             {13, "Пороговый шлейф 2 сработал", A},
             {15, "Пороговый шлейф 2 неисправность", F},
             {17, "Пороговый шлейф 3 пожар 1", A},
             {19, "Пороговый шлейф 3 пожар 2", A},
             {21, "Пороговый шлейф 3 сработал", A},
             {23, "Пороговый шлейф 3 неисправность", F},
             {25, "Пороговый шлейф 4 пожар 1", A},
             {27, "Пороговый шлейф 4 пожар 2", A},
             {29, "Пороговый шлейф 4 сработал", A},
             {31, "Пороговый шлейф 4 неисправность", F},
         }},
        {"Словарь сообщений КДРН-05 - расширенный 1",
         true,
         false,
         {
             {1, "Оповещатель 1 включен", A},
             {3, "Оповещатель 1 обрыв", F},
             {5, "Оповещатель 1 кз", F},
             {7, "Оповещатель 2 включен", A},
             {9, "Оповещатель 2 обрыв", F},
             {11, "Оповещатель 2 кз", F},
             {13, "Оповещатель 3 включен", A},
             {15, "Оповещатель 3 обрыв", F},
             {17, "Оповещатель 3 кз", F},
             {19, "Оповещатель 4 включен", A},
             {21, "Оповещатель 4 обрыв", F},
             {23, "Оповещатель 4 кз", F},
         }},
        {"Словарь сообщений КДРН-06 - расширенный 1",
         true,
         false,
         {
             {1, "Управление Приводом Клапана Включен", A},
             {3, "Управление Приводом Клапана Обрыв Фазы 1", F},
             {5, "Управление Приводом Клапана Обрыв Фазы 2", F},
             {7, "Управление Приводом Клапана Превышен Интервал Сработки", F},
             {9, "Концевой Выключатель 1 Включен", A},
             {11, "Концевой Выключатель 1 Неисправность Канала", F},
             {13, "Концевой Выключатель 1 Обрыв", F},
             {15, "Концевой Выключатель 1 Кз", F},
             {17, "Концевой Выключатель 2 Включен", A},
             {19, "Концевой Выключатель 2 Неисправность Канала", F},
             {21, "Концевой Выключатель 2 Обрыв", F},
             {23, "Концевой Выключатель 2 Кз", F},
         }},
        {"Словарь сообщений КДРН-01 и КДРН-06 - расширенный 2",
         false,
         false,
         {
             {0, "Контроль основного питания - нет основного питания", F},
             {1, "Контроль основного питания - есть основное питание", N},
             {2, "Контроль резервного питания - нет основного питания", F},
             {3, "Контроль резервного питания - есть основного питания", N},
             {4, "Контроль основного и резервного питания - нет основного и резервного питания", F},
         }},
        {"Словарь сообщений КДРН-04 и КДРН-05 - расширенный 2",
         true,
         false,
         {
             {0, "Контроль основного питания - нет основного питания", F},
             {1, "Контроль основного питания - есть основное питание", N},
             {2, "Контроль резервного питания - нет основного питания", F},
             {3, "Контроль резервного питания - есть основного питания", N},
             {4, "Контроль основного и резервного питания - нет основного и резервного питания", F},
             {6, "Неисправность рип", F},
             {8, "Обрыв РИП", F},
             {10, "КЗ РИП", F},
             {12, "Контроль рип несправность канала", F},
         }},
        {"Словарь сообщений связь",
         false,
         true,
         {
             {0, " порт А и B присутствует", N},
             {1, " порт А и B отсутсвует", F},
             {2, " порт А присутствует", N},
             {3, " порт А отсутсвует", F},
             {4, " порт B присутствует", N},
             {5, " порт B отсутсвует", F},
         }},
    };
    // Handed out by reference, which spares copying the nested vectors on each call of Make.
    return table;
}

// Ends in a blank, and the connection rows begin with one, so the address stands apart on both
// sides: prefix, address, then for example " порт А присутствует".
const QString kConnectionPrefix = QStringLiteral("Связь по ip ");

// Every dictionary of this run that went into a project; weak, so that one deleted since is
// never taken for another element made later at its address.
QList<QWeakPointer<ZMCoreBaseElement>>& madeThisRun()
{
    // Created on first use and shared by Remember and MadeIn. It lasts for the run and is not
    // stored, so a dictionary counts only after Remember was called for it in this run.
    static QList<QWeakPointer<ZMCoreBaseElement>> made;
    return made;
}

// Sets just the fields its profile names and leaves the rest as the element's own list had them. A
// normal row therefore keeps its sound and playback, and a disabled-device row keeps its playback.
// If the table gave two entries for one row, the later message and category would win, but a
// normal entry would not clear the sound set by an earlier one.
void writeRow(ZMDictionaryMessageItem& row, Profile profile, const QString& message)
{
    row.message = message;
    switch (profile) {
    case N:
        // Category alone: the normal profile assigns no sound.
        row.category = QStringLiteral("normal");
        break;
    case A:
        row.category = QStringLiteral("alarm1");
        row.sound = QStringLiteral("alarm.wav");
        // Set for alarm and malfunction rows, the two profiles whose sound goes on until
        // acknowledged.
        row.playback = 1;
        break;
    case F:
        row.category = QStringLiteral("malfunction");
        row.sound = QStringLiteral("broken.wav");
        row.playback = 1;
        break;
    case B:
        row.category = QStringLiteral("disabled");
        // Playback is left alone here, in contrast to the alarm and malfunction rows.
        row.sound = QStringLiteral("beep.wav");
        break;
    }
}

} // namespace

// Needs a dictionary already held by a shared pointer, so the caller has to convert what Make
// returned first. Remembering the same one twice just adds a second entry and does not change what
// MadeIn answers.
void Remember(const QSharedPointer<ZMCoreBaseElement>& dictionary)
{
    QList<QWeakPointer<ZMCoreBaseElement>>& made = madeThisRun();
    // Entries whose dictionary is gone are dropped on each call, so the list does not grow with
    // dictionaries made and deleted over a long run.
    made.erase(std::remove_if(made.begin(), made.end(),
                              [](const QWeakPointer<ZMCoreBaseElement>& w) { return w.isNull(); }),
               made.end());
    // Stored as a weak pointer, so being on the list does not keep a dictionary alive.
    made.push_back(dictionary);
}

// Looks at the folder's direct children. A remembered dictionary that is still alive but lies
// elsewhere, or deeper down, does not count, and an empty record gives false.
bool MadeIn(const ZMCoreBaseElement& folder)
{
    // The const view keeps the loop from detaching, and so copying, the shared Qt list.
    for (const QWeakPointer<ZMCoreBaseElement>& weak : std::as_const(madeThisRun())) {
        // The strong reference holds the dictionary for the length of the test; it is null when
        // the dictionary has been deleted.
        const QSharedPointer<ZMCoreBaseElement> dictionary = weak.toStrongRef();
        // Compares the pointers, not names or contents: a dictionary with the same name that was
        // never remembered is not a match.
        if (dictionary && folder.GetChildren().contains(dictionary))
            return true;
    }
    return false;
}

// Returns the complete set or nothing. The caller owns the elements and still has to add them to
// the folder's children and to remember them. firstAddress goes into the messages of the
// connection dictionary alone.
std::vector<std::unique_ptr<ZMCoreBaseElement>> Make(ZMCoreBaseElement* folder,
                                                     const QString& firstAddress)
{
    std::vector<std::unique_ptr<ZMCoreBaseElement>> made;
    for (const Dictionary& dictionary : dictionaries()) {
        const ZMElementType type = dictionary.sixteenBits ? ZMElementType::Message_Dictionary_Bit16
                                                          : ZMElementType::Message_Dictionary_Bit8;
        // Owned from the moment it is created, so the early return below frees it together with
        // the elements made before it.
        std::unique_ptr<ZMCoreBaseElement> element(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(folder, type, -1, QString()));
        // The cast also gives null when the factory returned nothing, so one test covers a missing
        // element and one of the wrong type.
        auto* bits = dynamic_cast<ZMCoreMessageDictionaryBitElement*>(element.get());
        // An empty vector instead of a partial set, so the caller never has to deal with some
        // dictionaries missing.
        if (!bits)
            return {};
        element->SetName(QString::fromUtf8(dictionary.name));
        ZMMessageDictionaryBitSettings& settings = *bits->GetSettings();
        // A working copy: the changes below reach the element only through SetMessagesList at the
        // end.
        ZMDictionaryMessageList rows = settings.GetMessagesList();
        // The indexes that got a message, needed by the second pass to find the rows left over.
        QSet<int> written;
        for (const Row& row : dictionary.rows) {
            // Guards the index access below against a table row that the element's list does not
            // have.
            if (row.row >= rows.size())
                continue;
            const QString text = QString::fromUtf8(row.message);
            // For the connection dictionary the text is joined from prefix, address and row text;
            // the other dictionaries take the row text as it stands.
            writeRow(rows[row.row], row.profile,
                     dictionary.addressed ? kConnectionPrefix + firstAddress + text : text);
            written.insert(row.row);
        }
        // A row the dictionary does not describe gives no message.
        for (int row = 0; row < rows.size(); ++row)
            if (!written.contains(row))
                rows[row].tempDisable = true;
        // Must follow both passes, as later changes to the copy would be lost.
        settings.SetMessagesList(rows);
        // Moves just the owning pointer; the element stays where it is in memory.
        made.push_back(std::move(element));
    }
    return made;
}

} // namespace zm_fire_alarm_dictionaries
