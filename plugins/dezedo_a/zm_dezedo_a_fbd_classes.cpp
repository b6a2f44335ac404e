// The block classes of the fire-alarm family as tables: each device's pins, which outputs show
// which state bits, and which command input sends which code.

#include "plugins/dezedo_a/zm_dezedo_a_fbd_classes.h"

#include "plugins/dezedo_a/qzm_fbd_execute_base.h"
#include "zm_common/plugins/zm_fbd_interpreter_host_variant.h"

namespace zm_dezedo_a_fbd {

namespace {

using Titles = std::vector<std::string>;

// Takes the first list by value, so the shared lists passed in stay unchanged and calls can be
// nested. The order of the arguments is the order of the pins, and the bit groups below count on
// it.
Titles join(Titles a, const Titles& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// --- Loop devices: detectors, call points, remote launch devices.

const Titles& deviceOutputs()
{
    // Positions are output numbers. Output 0 is fed by no bit, which puts state bit k on output k
    // + 1; inserting or removing a title means changing the bit group and the command output in
    // detector() as well.
    static const Titles titles{"Не используется", "Норма",         "Пожар",
                               "Неисправность",   "Двойной адрес", "Нет ответа",
                               "В изоляторе",     "На линии",      "Заблокирован",
                               "Отключен",        "Топология",     "Команда управления"};
    return titles;
}

// The table shared by the five loop devices, which differ in caption and tag alone. A state word
// of 6 has bits 1 and 2 set and so raises output 2 "Пожар" and output 3 "Неисправность".
ZMFireTable detector(const char* caption, const char* tag)
{
    // Pin numbers in the commands count the untitled skip input 0, so "Значение" is 1 and "Сброс"
    // is 2. "Заблокировать" alone sends code 4; together with "Сброс" the mask has two bits and no
    // command results.
    return {caption,
            tag,
            4,
            11,
            {"Значение", "Сброс", "Заблокировать", "Разблокировать"},
            deviceOutputs(),
            {{1, 10, 0}},
            {{3, 4}, {4, 5}, {2, 3}},
            11};
}

// --- Controllers: the inputs, the first sixteen outputs and the five commands they share.

const Titles kdrnInputs{"Значение", "Включить",      "Выключить",
                        "Сброс",    "Заблокировать", "Разблокировать"};
// Sixteen titles, so a controller's own outputs begin at 16, the number the bit groups of the
// classes start from. Adding a title here would move all of them.
const Titles kdrnOutputs{"Не используется",
                         "Норма",
                         "Пожар",
                         "Неисправность",
                         "Двойной адрес",
                         "Нет ответа",
                         "В изоляторе",
                         "На линии",
                         "Заблокирован",
                         "Отключен",
                         "Топология",
                         "Сработка",
                         "Отсчет задержки пуска",
                         "Тушение",
                         "Тушение завершено",
                         "Останов пуска"};
// For these five commands the code is the pin number less one: "Включить" on pin 2 sends 1,
// "Разблокировать" on pin 6 sends 5. The zone uses the same list, so a change here reaches it too.
const std::vector<ZMFireCommand> kdrnCommands{{2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}};
// In the controllers that have them, these three take bits 0 to 2 of state word 2.
const Titles power{"Основное питание", "Резервное питание", "Основное и Резервное питания"};
// Follows the power titles, so the first two take bits 3 and 4 of state word 2.
const Titles backupUnit{"Неисправность РИП", "РИП КЗ", "Неисправность канала РИП"};

// Sub-channel n of a controller starts with the code 10369 + 128 (n - 1).
Titles subChannels(int count)
{
    Titles titles;
    for (int n = 1; n <= count; ++n)
        titles.push_back("Подканал " + std::to_string(n));
    return titles;
}
// The sub-channel pins follow the six of kdrnInputs, hence 6 + n: sub-channel 1 is pin 7 with code
// 10369, sub-channel 4 is pin 10 with code 10753. The count must be the one given to
// subChannels(), or pins and commands no longer match.
std::vector<ZMFireCommand> withSubChannels(int count)
{
    std::vector<ZMFireCommand> commands = kdrnCommands;
    for (int n = 1; n <= count; ++n)
        commands.push_back({6 + n, 10369 + 128 * (n - 1)});
    return commands;
}

// Completes a controller's table from its own part. The class passes the titles after the shared
// sixteen and the bit groups for them; the shared group and the command output are added here.
// Inputs and commands are replaced together when a controller has more than the shared ones.
ZMFireTable kdrn(const char* caption, const char* tag, Zm::uint32_t paletteOutputs,
                 const Titles& own, std::vector<ZMFireBits> bits, const Titles& inputs = kdrnInputs,
                 const std::vector<ZMFireCommand>& commands = kdrnCommands)
{
    // State word 0 feeds outputs 1 to 15 with its bits 0 to 14; output 0 gets none. The place in
    // the list does not matter, since the groups write different outputs.
    bits.insert(bits.begin(), ZMFireBits{1, 15, 0});
    Titles outputs = join(join(kdrnOutputs, own), {"Команда управления"});
    // The command output is the last one, so its number follows from the length of the list: 22
    // for КДРН-02 with six own outputs, 31 for КДРН-06 with fifteen.
    const int command = int(outputs.size()) - 1;
    return {caption, tag, 7, paletteOutputs, inputs, outputs, bits, commands, command};
}

// The four titles stand in bit order. In kdrn06 they follow the four of the drive, so switch 1
// takes bits 4 to 7 of state word 1 and switch 2 bits 8 to 11.
Titles limitSwitch(int n)
{
    const std::string name = "Концевой Выключатель " + std::to_string(n);
    return {name + " Включен", name + " Неисправность Канала", name + " Обрыв", name + " Кз"};
}

Titles controlLine(int n)
{
    const std::string name = "Контроль " + std::to_string(n);
    return {name + " Сработал", name + " Превышен Интервал Сработки", name + " Обрыв", name + " КЗ",
            name + " Неисправность Канала"};
}

// Both voltages share pins, bits and codes. Drive and limit switches make twelve outputs, 16 to
// 27, from word 1; the power titles make 28 to 30 from word 2; the command output is 31.
ZMFireTable kdrn06(const char* caption, const char* tag)
{
    const Titles drive{"Привод Клапана Включен", "Привод Клапана Обрыв Фазы 1",
                       "Привод Клапана Обрыв Фазы 2", "Привод Клапана Превышен Интервал Сработки"};
    return kdrn(caption, tag, 31, join(join(join(drive, limitSwitch(1)), limitSwitch(2)), power),
                {{16, 12, 1}, {28, 3, 2}});
}

// --- Annunciators on a controller output: three bits of that output, on and off.

ZMFireTable annunciator(const char* caption, const char* tag)
{
    // The closing true makes the frame shift bits and codes by the block's notifier number. For
    // number 2, outputs 0 to 2 show bits 3 to 5 of state word 1, "Включить" sends (170 + 2) * 128
    // + 1 = 22017 and "Выключить" 22018.
    return {caption,
            tag,
            4,
            4,
            {"Значение", "Включить", "Выключить"},
            {"Включен", "Обрыв", "КЗ", "Команда управления"},
            {{0, 3, 1}},
            {{2, 1}, {3, 2}},
            3,
            true};
}

// --- The classes.

class IP212 final : public ZMFireFBD<IP212>
{
public:
    // The id must equal the block's place in Classes() counted from 1, because the lookup by id
    // goes by position. It also selects the help text, through CommentText.
    static constexpr unsigned kClassId = 1;
    static const ZMFireTable& ClassTable()
    {
        // Built at the first call and kept, so the frame can ask for the table in every step and
        // hold a reference to it. The controller tables copy the namespace-scope lists above at
        // that moment, so no initializer of a global elsewhere may call ClassTable().
        static const ZMFireTable table =
            detector("Извещатель пожарный автоматический дымовой", "Fumo");
        return table;
    }
};

class Manual final : public ZMFireFBD<Manual>
{
public:
    static constexpr unsigned kClassId = 2;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table = detector("ИПР", "Manual");
        return table;
    }
};

class Launch final : public ZMFireFBD<Launch>
{
public:
    static constexpr unsigned kClassId = 3;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table = detector("УДП", "Launch");
        return table;
    }
};

class Combi final : public ZMFireFBD<Combi>
{
public:
    static constexpr unsigned kClassId = 4;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table = detector("Извещатель комбинированный", "Combi");
        return table;
    }
};

class Themal final : public ZMFireFBD<Themal>
{
public:
    static constexpr unsigned kClassId = 5;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table = detector("ИП автоматический тепловой", "Themal");
        return table;
    }
};

class KDRN01 final : public ZMFireFBD<KDRN01>
{
public:
    static constexpr unsigned kClassId = 6;
    static const ZMFireTable& ClassTable()
    {
        // Static, so that the lambda below can use it without a capture. The twelve titles before
        // the power ones match bits 0 to 11 of state word 1.
        static const Titles own = join(
            {"Дверь открыта", "Дверь неисправность", "СДУ Сработало", "СДУ Неисправность",
             "Тушение Отсчет задержки Пуска", "Тушение Начато", "Тушение Завершено",
             "Тушение Неисправность", "Табло Автоматика Включена", "Табло Автоматика Неисправность",
             "Табло Уходи/Не входи Включена", "Табло Уходи/Не входи Неисправность"},
            power);
        static const ZMFireTable table = [] {
            // Five shared commands, sixteen sub-channels and two boards make 23, which fits the
            // 32-bit command mask. The sub-channels take pins 7 to 22, the last with code 10369 +
            // 128 * 15 = 12289, which leaves pins 23 and 24 to the boards.
            std::vector<ZMFireCommand> commands = withSubChannels(16);
            commands.push_back({23, 18049}); // the automatics board
            commands.push_back({24, 18177}); // the leave / do not enter board
            return kdrn("КДРН-01", "KDRN-01", 31, own, {{16, 12, 1}, {28, 3, 2}},
                        join(join(kdrnInputs, subChannels(16)),
                             {"Табло автоматика", "Табло Уходи/Не входи"}),
                        commands);
        }();
        return table;
    }
};

class KDRN02 final : public ZMFireFBD<KDRN02>
{
public:
    static constexpr unsigned kClassId = 7;
    static const ZMFireTable& ClassTable()
    {
        // One relay title and five of the line make the six bits of the group {16, 6, 1}; the two
        // numbers have to change together.
        static const ZMFireTable table =
            kdrn("КДРН-02", "KDRN-02", 23, join({"Реле Включен"}, controlLine(1)), {{16, 6, 1}});
        return table;
    }
};

class KDRN03 final : public ZMFireFBD<KDRN03>
{
public:
    static constexpr unsigned kClassId = 8;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table =
            kdrn("КДРН-03", "KDRN-03", 31,
                 join(join({"Реле Включен"}, controlLine(1)), controlLine(2)), {{16, 11, 1}});
        return table;
    }
};

class KDRN04 final : public ZMFireFBD<KDRN04>
{
public:
    static constexpr unsigned kClassId = 9;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table = [] {
            Titles loops;
            for (int n = 1; n <= 4; ++n) {
                const std::string name = "Пороговый шлейф " + std::to_string(n);
                // Loop n takes four bits of word 1 from 4 (n - 1) on. For loop 3 "сработал" is bit
                // 8 + 2 = 10, shown on output 26. Four loops fill outputs 16 to 31, so the next
                // group starts at 32.
                loops = join(loops, {name + " пожар 1", name + " пожар 2", name + " сработал",
                                     name + " неисправность"});
            }
            // "Неисправность канала РИП" is declared but no bit of the words feeds it.
            return kdrn("КДРН-04", "KDRN-04", 31, join(join(loops, power), backupUnit),
                        {{16, 16, 1}, {32, 5, 2}});
        }();
        return table;
    }
};

class KDRN05 final : public ZMFireFBD<KDRN05>
{
public:
    static constexpr unsigned kClassId = 10;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table = [] {
            Titles lines;
            for (int n = 1; n <= 4; ++n) {
                const std::string name = "Оповещатель " + std::to_string(n);
                lines = join(lines, {name + " включен", name + " обрыв", name + " кз"});
            }
            // The second group covers the three power titles and the first two of the backup unit,
            // outputs 28 to 32. Output 33 has no bit, and the command output is 34.
            return kdrn("КДРН-05", "KDRN-05", 31, join(join(lines, power), backupUnit),
                        {{16, 12, 1}, {28, 5, 2}}, join(kdrnInputs, subChannels(4)),
                        withSubChannels(4));
        }();
        return table;
    }
};

class KDRN06_24 final : public ZMFireFBD<KDRN06_24>
{
public:
    static constexpr unsigned kClassId = 11;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table = kdrn06("КДРН-06/24V", "KDRN-06/24");
        return table;
    }
};

class KDRN06_220 final : public ZMFireFBD<KDRN06_220>
{
public:
    static constexpr unsigned kClassId = 12;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table = kdrn06("КДРН-06/220V", "KDRN-06/220V");
        return table;
    }
};

// The one table here that spreads its states over nine words. Without device data all groups read
// the same input 1, so a simulated value of 1 raises the first output of each group at once: 1, 2,
// 6, 10, 14, 16, 18, 20 and 22.
class PPKP final : public ZMFireFBD<PPKP>
{
public:
    static constexpr unsigned kClassId = 13;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table = [] {
            // The loops append titles in the order of the bit groups: the case on 0 and 1, three
            // lines of four states on 2 to 13, five supplies of two states on 14 to 23, the
            // command on 24. "Контрольная линия РИП КЗ" is output 2 + 4 * 2 + 3 = 13, which is bit
            // 3 of word 5.
            Titles outputs{"Вскрытие корпуса закрыт", "Вскрытие корпуса открыт"};
            for (const char* line :
                 {"Контрольная линия 1", "Контрольная линия 2", "Контрольная линия РИП"})
                for (const char* state : {" Норма", " Авария", " Обрыв", " КЗ"})
                    outputs.push_back(std::string(line) + state);
            for (const char* supply :
                 {"Состояние Ethernet порт А", "Состояние Ethernet порт B", "Основное питание 220В",
                  "Резервное питание 220В", "Основное/Резервное Питание 24В"})
                for (const char* state : {" Отключено", " Подключено"})
                    outputs.push_back(std::string(supply) + state);
            outputs.push_back("Команда управления");
            // Values 2 to 10 of the data list are the panel's state words (0 and 1 are its
            // command and sound registers); "closed" is declared but fed by no bit.
            return ZMFireTable{"ППКПУ",
                               "PPKP",
                               7,
                               31,
                               {"Значение", "Сброс", "Сброс звука"},
                               outputs,
                               {{1, 1, 2},
                                {2, 4, 3},
                                {6, 4, 4},
                                {10, 4, 5},
                                {14, 2, 6},
                                {16, 2, 7},
                                {18, 2, 8},
                                {20, 2, 9},
                                {22, 2, 10}},
                               {{2, 3}, {3, 2}},
                               24};
        }();
        return table;
    }
};

class Shleif final : public ZMFireFBD<Shleif>
{
public:
    static constexpr unsigned kClassId = 14;
    static const ZMFireTable& ClassTable()
    {
        // Has the commands of the detectors, but its outputs start with a state instead of an
        // unused pin. Bit k is therefore output k: a word of 6 raises outputs 1 and 2, not 2 and
        // 3.
        static const ZMFireTable table{"Пожарный шлейф",
                                       "Shleif",
                                       4,
                                       11,
                                       {"Значение", "Сброс", "Заблокировать", "Разблокировать"},
                                       {"Норма", "Обрыв по плюсу", "Обрыв по минусу",
                                        "Обрыв по плюсу и минусу", "КЗ по Выходу", "КЗ по Входу",
                                        "КЗ по Входу и Выходу", "КЗ Изолятора", "Инициализация",
                                        "Отключен", "Команда управления"},
                                       {{0, 10, 0}},
                                       {{3, 4}, {4, 5}, {2, 3}},
                                       10};
        return table;
    }
};

class LightDetector final : public ZMFireFBD<LightDetector>
{
public:
    static constexpr unsigned kClassId = 15;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table =
            annunciator("Световой неадресный оповещатель", "LightDetector");
        return table;
    }
};

class VoiceDetector final : public ZMFireFBD<VoiceDetector>
{
public:
    static constexpr unsigned kClassId = 16;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table =
            annunciator("Звуковой неадресный аналоговый оповещатель", "VoiceDetector");
        return table;
    }
};

class CombinedDetector final : public ZMFireFBD<CombinedDetector>
{
public:
    static constexpr unsigned kClassId = 17;
    static const ZMFireTable& ClassTable()
    {
        static const ZMFireTable table =
            annunciator("Комбинированный неадресный оповещатель", "CombinedDetector");
        return table;
    }
};

class Zone final : public ZMFireFBD<Zone>
{
public:
    static constexpr unsigned kClassId = 18;
    static const ZMFireTable& ClassTable()
    {
        // Output k shows bit k of word 0 for all sixteen bits. The reserved title at 11 holds its
        // place so that the ones after it keep their bits.
        static const ZMFireTable table{
            "Пожарная зона",
            "Zone",
            4,
            4,
            kdrnInputs,
            {"Норма", "Режим - В резерве", "Неисправность в зоне", "Внимание в зоне",
             "Пожар в зоне", "Пуск в зоне", "Эвакуация в зоне", "Автоматический режим в зоне",
             "Ручной режим в зоне", "Блокировака в зоне", "Не закрытые двери", "Зарезервировано",
             "Конец пуска в зоне", "Устройство не закрыто", "Неисправность устройства",
             "Останов ПУСКА", "Команда управления"},
            {{0, 16, 0}},
            kdrnCommands,
            16};
        return table;
    }
};

// The addressable annunciator screen element: on alone shows "Включен" and, in every step with
// a host, sets the element's state word to 66, which the element shows lit; any other send sets
// 65 (off). The word follows the output, not the raw "Включить" value, so that block, screen and
// device never disagree.
class Notifier final : public ZMFireFBD<Notifier>
{
public:
    static constexpr unsigned kClassId = 19;
    // The element's state words for off and on.
    static constexpr int kAnnunciatorOff = 0x41;
    static constexpr int kAnnunciatorOn = 0x42;
    static const ZMFireTable& ClassTable()
    {
        // No bit groups, no commands and no command output: the Execute below does the work, and
        // the frame uses the table for Init, Reset and the palette picture.
        static const ZMFireTable table{"Световой оповещатель",    "LightDetectorS", 4,  4,
                                       {"Включить", "Выключить"}, {"Включен"},      {}, {}};
        return table;
    }
    // Replaces the frame's step and leaves its command mask alone, so a held input asks for a send
    // in every step. "Включить" alone gives output 1 and word 66, "Выключить" alone gives 0 and
    // 65; with both active the output is 0 and no send is requested.
    Zm::uint32_t Execute(IZMFBD& fbd, CZMWorkingThreadMode, Zm::uint32_t&, QVariant* value) override
    {
        zm_fbd_interpretator::IZMExecuteInterface* host = Refresh(fbd, value, false);
        // Comes after the refresh, so a skipped block still has current data and valid-id flag,
        // but its output and the screen element are left alone.
        if (Skipped(fbd))
            return 0;
        const unsigned short on = Word(fbd, 1);
        const unsigned short off = Word(fbd, 2);
        const bool lit = on && !off;
        SetOutput(fbd, 0, lit ? 1 : 0);
        // True when exactly one of the two is active. The comparisons with 0 matter: the inputs
        // are words, and 1 and 2 would otherwise count as different although both are active.
        if ((on != 0) != (off != 0))
            fbd.NeedUpdateData(true);
        // Without a host the raised flag stays set here, as it is cleared only after the host was
        // called.
        if (host && fbd.isNeedUpdateData()) {
            host->UpdateDataforNotifier(QStringList(fbd.GetSpecialID()),
                                        lit ? kAnnunciatorOn : kAnnunciatorOff);
            fbd.NeedUpdateData(false);
        }
        return 0;
    }
};

// The family's customizable screen button: "Нажата" shows whether it is held down.
class Button final : public ZMFireFBD<Button>
{
public:
    static constexpr unsigned kClassId = 20;
    static const ZMFireTable& ClassTable()
    {
        // As with the annunciator, bits and commands are empty because Execute is overridden; the
        // single output is written there.
        static const ZMFireTable table{"Кнопка", "Button", 4, 4, {"Нажать"}, {"Нажата"}, {}, {}};
        return table;
    }
    Zm::uint32_t Execute(IZMFBD& fbd, CZMWorkingThreadMode, Zm::uint32_t&, QVariant* value) override
    {
        // The true makes the refresh fetch button data instead of device registers. Whether a host
        // was found decides below between the screen button and the input pin.
        const bool bound = Refresh(fbd, value, true) != nullptr;
        // An empty data list gives 0 here, so a button without a value counts as not held.
        const Zm::uint32_t state = StateWord(fbd.GetData(), 0);
        if (Skipped(fbd))
            return 0;
        const unsigned short pressed = Word(fbd, 1);
        // A button the host does not know leaves the output as it was.
        if (bound && !fbd.GetValidId())
            return 0;
        // Bit 0 alone decides, for the host's state and for the pin: an input of 3 shows 1, an
        // input of 2 shows 0.
        SetOutput(fbd, 0, ((bound ? state : pressed) & 1u) ? 1 : 0);
        return 0;
    }
};

// Gathers what the library needs to know of a block class without making an object. The maker
// allocates a new block at each call, which then belongs to the caller. GetCommentText is
// overloaded, and the type of the field it fills selects the static form without arguments.
template <class Block> ZMFireClass classOf(const char* name)
{
    return {Block::kClassId, name, [] { return static_cast<IZMExecuteFBD*>(new Block); },
            &Block::Info, &Block::GetCommentText};
}

} // namespace

// The order is part of the contract: entry i must have the class id i + 1, so КДРН-05 with id 10
// is the tenth. New blocks go at the end. The names given here are the registered ones and may
// differ from the captions in the tables, which Init and Info use.
const std::vector<ZMFireClass>& Classes()
{
    static const std::vector<ZMFireClass> classes{
        classOf<IP212>("Извещатель пожарный автоматический дымовой"),
        classOf<Manual>("Извещатель пожарный ручной"),
        classOf<Launch>("Устройство дистанционного пуска"),
        classOf<Combi>("Извещатель комбинированный"),
        classOf<Themal>("Извещатель пожарный автоматический тепловой"),
        classOf<KDRN01>("КДРН-01"),
        classOf<KDRN02>("КДРН-02"),
        classOf<KDRN03>("КДРН-03"),
        classOf<KDRN04>("КДРН-04"),
        classOf<KDRN05>("КДРН-05"),
        classOf<KDRN06_24>("КДРН-06/24V"),
        classOf<KDRN06_220>("КДРН-06/220V"),
        classOf<PPKP>("ППКПУ"),
        classOf<Shleif>("Пожарный шлейф"),
        classOf<LightDetector>("Световой неадресный оповещатель"),
        classOf<VoiceDetector>("Звуковой неадресный оповещатель"),
        classOf<CombinedDetector>("Комбинированый неадресный оповещатель"),
        classOf<Zone>("Пожарная зона"),
        classOf<Notifier>("Оповещатель световой"),
        classOf<Button>("Кнопка")};
    return classes;
}

} // namespace zm_dezedo_a_fbd
