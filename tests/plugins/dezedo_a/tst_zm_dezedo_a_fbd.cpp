// The fire-alarm block library as the development environment meets it: found in the program
// folder by the FBD model's library scan and loaded by file name, its description and help texts,
// the pins each block declares, every block's decoding of state words into outputs (from its
// input "Значение" in the simulation, from the device's registers through an interpreter host),
// and the command codes the blocks show and hand to the host once per command (none for an
// annunciator on an output number no controller has).

#include "plugins/dezedo_a/zm_dezedo_a_fbd.h"
#include "tests/plugins/dezedo_a/zm_dezedo_a_fbd_test_support.h"
#include "fbd/model/qzm_fs_entries.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_fbds.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>

namespace {

using zm_dezedo_a_test::PanelHost;

constexpr char kLibrary[] = "zmdezedo_a_fbd.dll";

struct Diagram : IZMDiagram
{
    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
};

class FireBlocks : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CZMFBDsList::ReleaseLibsDescriptionList();
        CZMFBDsList::SetProgramDirPath(ZM_PROGRAM_DIR);
        CZMFBDsList::SetLibraryFilter(&CZMFBDLibDescription::ExportsDescription);
    }

    const CZMFBDLibDescription& description()
    {
        return CZMFBDsList::GetLibsDescriptionList().at(kLibrary);
    }

    CZMFBD* add(Zm::uint32_t classId, int notifier = 0)
    {
        Zm::CZMFBDSettings record;
        record.class_id = classId;
        record.lib_name = kLibrary;
        record.special_id = QStringList{"101", "102", "103"};
        record.notifier_number = notifier;
        int error = -1;
        CZMFBD* block = list->CreateFBD(record, false, true, error);
        EXPECT_EQ(error, 0);
        if (block)
            block->Init(*block);
        return block;
    }

    static void set(CZMFBD* block, int input, unsigned short value)
    {
        block->GetEntry(tdIN, input)->SetValueToEntryAsWord(value, true);
    }
    static unsigned short out(CZMFBD* block, int output)
    {
        unsigned short value = 0;
        block->GetEntry(tdOUT, output)->GetValueFromEntryAsWord(value);
        return value;
    }
    // One step; with a host it goes in the argument as the runtime's interpreter passes it.
    static void step(CZMFBD* block, PanelHost* host)
    {
        Zm::uint32_t flags = 0;
        QVariant argument = zm_fbd_interpretator::HostVariant(host);
        EXPECT_EQ(block->Execute(*block, zmwtmRuntime, flags, host ? &argument : nullptr), 0u);
    }

    Diagram diagram;
    std::unique_ptr<CZMFBDsList> list = std::make_unique<CZMFBDsList>(&diagram);
};

// --- The library and its description.

struct Registered
{
    unsigned id;
    const char* name;
    const char* caption;
    unsigned paletteIn, paletteOut;
    const char* tag;
    long inputs, outputs; // declared by Init
};

const Registered registered[] = {
    {1, "Извещатель пожарный автоматический дымовой", "Извещатель пожарный автоматический дымовой",
     4, 11, "Fumo", 5, 12},
    {2, "Извещатель пожарный ручной", "ИПР", 4, 11, "Manual", 5, 12},
    {3, "Устройство дистанционного пуска", "УДП", 4, 11, "Launch", 5, 12},
    {4, "Извещатель комбинированный", "Извещатель комбинированный", 4, 11, "Combi", 5, 12},
    {5, "Извещатель пожарный автоматический тепловой", "ИП автоматический тепловой", 4, 11,
     "Themal", 5, 12},
    {6, "КДРН-01", "КДРН-01", 7, 31, "KDRN-01", 25, 32},
    {7, "КДРН-02", "КДРН-02", 7, 23, "KDRN-02", 7, 23},
    {8, "КДРН-03", "КДРН-03", 7, 31, "KDRN-03", 7, 28},
    {9, "КДРН-04", "КДРН-04", 7, 31, "KDRN-04", 7, 39},
    {10, "КДРН-05", "КДРН-05", 7, 31, "KDRN-05", 11, 35},
    {11, "КДРН-06/24V", "КДРН-06/24V", 7, 31, "KDRN-06/24", 7, 32},
    {12, "КДРН-06/220V", "КДРН-06/220V", 7, 31, "KDRN-06/220V", 7, 32},
    {13, "ППКПУ", "ППКПУ", 7, 31, "PPKP", 4, 25},
    {14, "Пожарный шлейф", "Пожарный шлейф", 4, 11, "Shleif", 5, 11},
    {15, "Световой неадресный оповещатель", "Световой неадресный оповещатель", 4, 4,
     "LightDetector", 4, 4},
    {16, "Звуковой неадресный оповещатель", "Звуковой неадресный аналоговый оповещатель", 4, 4,
     "VoiceDetector", 4, 4},
    {17, "Комбинированый неадресный оповещатель", "Комбинированный неадресный оповещатель", 4, 4,
     "CombinedDetector", 4, 4},
    {18, "Пожарная зона", "Пожарная зона", 4, 4, "Zone", 7, 17},
    {19, "Оповещатель световой", "Световой оповещатель", 4, 4, "LightDetectorS", 3, 1},
    {20, "Кнопка", "Кнопка", 4, 4, "Button", 2, 1},
};

std::string comment(void* library, unsigned id)
{
    auto get = reinterpret_cast<ZMGetCommentFunction>(dlsym(library, "GetComment"));
    EXPECT_NE(get, nullptr);
    CZMFBDLibComment holder;
    holder.SetFBDComment("stale");
    if (get)
        get(id, &holder);
    return holder.GetFBDComment();
}

TEST_F(FireBlocks, TheLibraryIsFoundInTheProgramFolderAndDescribesTwentyBlocks)
{
    ASSERT_EQ(CZMFBDsList::GetLibsDescriptionList().count(kLibrary), 1u);
    const CZMFBDLibDescription& library = description();
    EXPECT_EQ(library.GetLinuxLibName(), "libzm_dezedo_a_fbd.so");
    EXPECT_EQ(library.GetTabHeader(), "DEZEDO A");
    EXPECT_EQ(QString::fromStdString(library.GetLibPath()),
              QString(ZM_PROGRAM_DIR) + "/libzm_dezedo_a_fbd.so");

    void* handle = dlopen(library.GetLibPath().c_str(), RTLD_LAZY);
    ASSERT_NE(handle, nullptr);
    const auto& blocks = library.GetBlocks();
    ASSERT_EQ(blocks.size(), std::size(registered));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Registered& r = registered[i];
        SCOPED_TRACE(r.id);
        EXPECT_EQ(blocks[i].class_id, r.id);
        EXPECT_EQ(blocks[i].name, r.name);
        EXPECT_EQ(blocks[i].caption, r.caption);
        EXPECT_EQ(blocks[i].pins, fbd_draw_info::Pins(r.paletteIn, r.paletteOut));
        EXPECT_EQ(blocks[i].draw_type, CZMFBDDrawType::Rectangle);
        EXPECT_FALSE(blocks[i].hidden);
        EXPECT_FALSE(blocks[i].comment.empty());
        EXPECT_EQ(comment(handle, r.id), blocks[i].comment);
        // Only three texts end with a line break.
        const bool trailing = r.id == 7 || r.id == 15 || r.id == 20;
        EXPECT_EQ(QString::fromStdString(blocks[i].comment).endsWith("\r\n"), trailing);
        EXPECT_EQ(blocks[i].comment.find("\n\n"), std::string::npos);
    }
    EXPECT_EQ(blocks[19].comment, "Функциональный блок \"Кнопка\".\r\n");
    EXPECT_EQ(std::count(blocks[5].comment.begin(), blocks[5].comment.end(), '\n'), 3);
    EXPECT_EQ(comment(handle, 0), "");
    EXPECT_EQ(comment(handle, 21), "");

    auto make = reinterpret_cast<ZMGetClassFunction>(dlsym(handle, "GetZMClass"));
    ASSERT_NE(make, nullptr);
    EXPECT_EQ(make(0), nullptr);
    EXPECT_EQ(make(21), nullptr);
    dlclose(handle);
}

TEST_F(FireBlocks, EachBlockDeclaresItsCaptionTagAndWordPins)
{
    for (const Registered& r : registered) {
        SCOPED_TRACE(r.id);
        CZMFBD* block = add(r.id);
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(block->HasBlockObject());
        EXPECT_EQ(block->GetFBDCaption(), r.caption);
        EXPECT_EQ(block->GetSpecialParams(), r.tag);
        ASSERT_EQ(block->GetEntryInCount(), r.inputs);
        ASSERT_EQ(block->GetEntryOutCount(), r.outputs);
        EXPECT_EQ(block->GetEntryTitle(tdIN, 0, nullptr), "");
        for (CZMDirection side : {tdIN, tdOUT})
            for (long i = 0; i < (side == tdIN ? r.inputs : r.outputs); ++i)
                EXPECT_EQ(block->GetEntry(side, i)->GetEntryDimension(), dtUINT) << side << i;
        EXPECT_EQ(block->GetDrawInfo().caption, r.caption);
        EXPECT_EQ(block->GetCommentText(), description().GetBlocks()[r.id - 1].comment);
    }
    CZMFBD* kdrn = add(6);
    EXPECT_EQ(kdrn->GetEntryTitle(tdIN, 20, nullptr), "Подканал 14");
    EXPECT_EQ(kdrn->GetEntryTitle(tdIN, 23, nullptr), "Табло автоматика");
    EXPECT_EQ(kdrn->GetEntryTitle(tdOUT, 14, nullptr), "Тушение завершено");
    EXPECT_EQ(kdrn->GetEntryTitle(tdOUT, 22, nullptr), "Тушение Завершено");
    EXPECT_EQ(kdrn->GetEntryTitle(tdOUT, 31, nullptr), "Команда управления");
    CZMFBD* panel = add(13);
    EXPECT_EQ(panel->GetEntryTitle(tdOUT, 15, nullptr), "Состояние Ethernet порт А Подключено");
    EXPECT_EQ(panel->GetEntryTitle(tdOUT, 17, nullptr), "Состояние Ethernet порт B Подключено");
    EXPECT_EQ(panel->GetEntryTitle(tdOUT, 23, nullptr),
              "Основное/Резервное Питание 24В Подключено");
    EXPECT_EQ(add(9)->GetEntryTitle(tdOUT, 37, nullptr), "Неисправность канала РИП");
    EXPECT_EQ(add(11)->GetEntryTitle(tdOUT, 27, nullptr), "Концевой Выключатель 2 Кз");
    EXPECT_EQ(add(8)->GetEntryTitle(tdOUT, 23, nullptr), "Контроль 2 Превышен Интервал Сработки");
    EXPECT_EQ(add(18)->GetEntryTitle(tdOUT, 9, nullptr), "Блокировака в зоне");
}

// --- Decoding: which state outputs read 1 for a state word.

struct Decoding
{
    unsigned id;
    int notifier;
    // With device data the block runs under a host that reports the registers for valid ids;
    // without, it runs as in the simulation, on "Значение".
    bool device;
    QList<double> registers;
    unsigned short value;
    int lastState; // state outputs are 0 to lastState
    std::set<int> ones;
};

std::set<int> range(int first, int last, std::set<int> more = {})
{
    for (int i = first; i <= last; ++i)
        more.insert(i);
    return more;
}

const Decoding decodings[] = {
    // Loop devices: bits 0 to 9 on outputs 1 to 10; output 0 is never written.
    {1, 0, false, {}, 0x41, 10, {1, 7}},
    {1, 0, false, {}, 0xFFFF, 10, range(1, 10)},
    {2, 0, false, {}, 0x400, 10, {}},
    {3, 0, true, {1024.0}, 0x41, 10, {}},
    {4, 0, true, {66.0}, 0x41, 10, {2, 7}},
    {5, 0, true, {1e10}, 0x41, 10, {}},
    {5, 0, true, {3.9}, 0, 10, {1, 2}},
    {5, 0, true, {}, 0x41, 10, {}}, // an empty list is the word 0
    // Controllers: word 0 on outputs 1 to 15, then each controller's own words.
    {6, 0, false, {}, 3, 30, {1, 2, 16, 17, 28, 29}},
    {6, 0, true, {0x8000, 0x0800, 4}, 0, 30, {27, 30}},
    {6, 0, true, {1}, 0xFFFF, 30, {1}},
    {7, 0, false, {}, 65, 21, {1, 7, 16}},
    {8, 0, true, {0, 0x0FFF}, 0, 26, range(16, 26)},
    {9, 0, false, {}, 1, 37, {1, 16, 32}},
    {9, 0, false, {}, 0x8000, 37, {31}},
    {9, 0, true, {0, 0, 0x18}, 0, 37, {35, 36}},
    {9, 0, false, {}, 0xFFFF, 37, range(1, 36)},
    {10, 0, false, {}, 1, 33, {1, 16, 28}},
    {10, 0, false, {}, 0x8000, 33, {}},
    {10, 0, true, {0, 0, 0x18}, 0, 33, {31, 32}},
    {11, 0, false, {}, 7, 30, {1, 2, 3, 16, 17, 18, 28, 29, 30}},
    {11, 0, false, {}, 0x0800, 30, {12, 27}},
    {11, 0, true, {0, 0, 8}, 0, 30, {}},
    {12, 0, false, {}, 7, 30, {1, 2, 3, 16, 17, 18, 28, 29, 30}},
    // The panel: values 2 to 10 are its nine state words.
    {13, 0, true, {0, 0, 1, 1, 0, 0, 2, 0, 0, 0, 0}, 0, 23, {1, 2, 15}},
    {13, 0, false, {}, 3, 23, range(14, 23, {1, 2, 3, 6, 7, 10, 11})},
    {13, 0, false, {}, 4, 23, {4, 8, 12}},
    {13, 0, true, {0, 0, 1, 1, 1}, 0, 23, {1, 2, 6}},
    {13, 0, false, {}, 0xFFFF, 23, range(1, 23)},
    // Loop and zone: bit k on output k.
    {14, 0, true, {513.0}, 0, 9, {0, 9}},
    {14, 0, true, {3072.0}, 0, 9, {}},
    {18, 0, false, {}, 0x8010, 15, {4, 15}},
    {18, 0, true, {0xFFFF}, 0, 15, range(0, 15)},
    // Annunciators: three bits of controller output N in the second register.
    {15, 2, true, {0, 56.0}, 0, 2, {0, 1, 2}},
    {15, 2, true, {0, 7.0}, 0, 2, {}},
    {16, 1, false, {}, 5, 2, {0, 2}},
    {17, 4, false, {}, 0x0E00, 2, {0, 1, 2}},
    {17, 4, true, {0x0E00}, 0, 2, {}}, // one register only: no state word
};

TEST_F(FireBlocks, EveryBlockDecodesItsStateWordsIntoOutputs)
{
    for (const Decoding& d : decodings) {
        SCOPED_TRACE(testing::Message() << "class " << d.id << " value " << d.value << " registers "
                                        << d.registers.size());
        CZMFBD* block = add(d.id, d.notifier);
        ASSERT_NE(block, nullptr);
        set(block, 1, d.value);
        PanelHost host;
        host.registers = d.registers;
        step(block, d.device ? &host : nullptr);
        for (int k = 0; k <= d.lastState; ++k)
            EXPECT_EQ(out(block, k), d.ones.count(k) ? 1 : 0) << "output " << k;
    }
}

// --- Commands.

struct Command
{
    unsigned id;
    std::vector<int> inputs; // set to 1
    int notifier;
    int output; // "Команда управления"
    int code;   // shown without device data; 0 for no command
};

const Command commands[] = {
    {1, {2}, 0, 11, 3},      {2, {3}, 0, 11, 4},      {3, {4}, 0, 11, 5},
    {4, {2, 3}, 0, 11, 0},   {6, {2}, 0, 31, 1},      {6, {13}, 0, 31, 11137},
    {6, {20}, 0, 31, 12033}, {6, {21}, 0, 31, 12161}, {6, {23}, 0, 31, 18049},
    {6, {24}, 0, 31, 18177}, {6, {4, 5}, 0, 31, 0},   {7, {5}, 0, 22, 4},
    {8, {6}, 0, 27, 5},      {9, {4}, 0, 38, 3},      {10, {9}, 0, 34, 10625},
    {10, {7, 8}, 0, 34, 0},  {11, {3}, 0, 31, 2},     {12, {3, 4}, 0, 31, 0},
    {13, {2}, 0, 24, 3},     {13, {3}, 0, 24, 2},     {13, {2, 3}, 0, 24, 0},
    {14, {2}, 0, 10, 3},     {14, {4}, 0, 10, 5},     {18, {2}, 0, 16, 1},
    {18, {3}, 0, 16, 2},     {18, {6}, 0, 16, 5},     {18, {4, 5}, 0, 16, 0},
    {15, {2}, 1, 3, 21889},  {16, {3}, 2, 3, 22018},  {17, {2}, 4, 3, 22273},
    {17, {2, 3}, 3, 3, 0},
};

TEST_F(FireBlocks, ASingleActiveCommandShowsItsCodeInTheSimulation)
{
    for (const Command& c : commands) {
        SCOPED_TRACE(testing::Message() << "class " << c.id << " input " << c.inputs[0]);
        CZMFBD* block = add(c.id, c.notifier);
        block->GetEntry(tdOUT, c.output)->SetValueToEntryAsWord(77, true);
        for (int input : c.inputs)
            set(block, input, 1);
        step(block, nullptr);
        EXPECT_EQ(out(block, c.output), c.code);
        EXPECT_FALSE(block->isNeedUpdateData());
        EXPECT_TRUE(block->GetData().isEmpty());
    }
    // Without a controller output number an annunciator has no code: the output keeps its value.
    CZMFBD* annunciator = add(15, 0);
    annunciator->GetEntry(tdOUT, 3)->SetValueToEntryAsWord(77, true);
    set(annunciator, 2, 1);
    step(annunciator, nullptr);
    EXPECT_EQ(out(annunciator, 3), 77);
}

// A command reaches the device once per activation: held, it is shown but not sent again;
// released for a step with device data, the next activation is sent again.
TEST_F(FireBlocks, ACommandIsHandedToTheHostOncePerActivation)
{
    for (const Command& c : commands) {
        if (c.code == 0)
            continue;
        SCOPED_TRACE(testing::Message() << "class " << c.id << " code " << c.code);
        CZMFBD* block = add(c.id, c.notifier);
        PanelHost host;
        host.registers = {0x41, 0, 0};
        set(block, c.inputs[0], 1);
        for (int i = 0; i < 3; ++i) {
            step(block, &host);
            EXPECT_EQ(out(block, c.output), c.code);
            EXPECT_EQ(block->GetData(), QList<double>{double(c.code)});
        }
        ASSERT_EQ(host.sent.size(), 1u);
        EXPECT_EQ(host.sent[0].first, (QStringList{"101", "102", "103"}));
        EXPECT_EQ(host.sent[0].second, QList<double>{double(c.code)});
        EXPECT_EQ(host.readIds, (QStringList{"101", "102", "103"}));
        EXPECT_EQ(host.refreshes, 3);

        // A reset keeps the memory of the held command.
        Zm::uint32_t flags = 0;
        block->Reset(*block, zmwtmRuntime, false, flags, nullptr);
        EXPECT_EQ(out(block, c.output), 0);
        set(block, c.inputs[0], 1);
        step(block, &host);
        EXPECT_EQ(host.sent.size(), 1u);

        set(block, c.inputs[0], 0);
        step(block, &host);
        EXPECT_EQ(block->GetData(), QList<double>{0.0});
        EXPECT_EQ(out(block, c.output), c.code) << "kept after the release";
        set(block, c.inputs[0], 1);
        step(block, &host);
        EXPECT_EQ(host.sent.size(), 2u);
    }
}

// An annunciator sends its code for its controller output 1 to 4 and nothing for another
// output number: the registers it read (the command register's own value first) are no command.
TEST_F(FireBlocks, AnAnnunciatorSendsOnlyTheCodeOfItsControllerOutput)
{
    struct Case
    {
        int notifier;
        int on, off; // the codes sent; 0: nothing is sent
    };
    const Case cases[] = {{1, 21889, 21890}, {2, 22017, 22018}, {3, 22145, 22146},
                          {4, 22273, 22274}, {0, 0, 0},         {5, 0, 0},
                          {-1, 0, 0}};
    for (unsigned id : {15u, 16u, 17u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "class " << id << " output " << c.notifier);
            CZMFBD* block = add(id, c.notifier);
            PanelHost host;
            host.registers = {21890, 0x7};
            set(block, 2, 1); // "Включить"
            step(block, &host);
            step(block, &host);
            set(block, 2, 0);
            set(block, 3, 1); // "Выключить"
            step(block, &host);
            EXPECT_FALSE(block->isNeedUpdateData());
            std::vector<std::pair<QStringList, QList<double>>> expected;
            const QStringList ids{"101", "102", "103"};
            if (c.on != 0)
                expected = {{ids, {double(c.on)}}, {ids, {double(c.off)}}};
            EXPECT_EQ(host.sent, expected);
        }
    }
}

TEST_F(FireBlocks, CommandsWithDeviceDataAndWithout)
{
    PanelHost host;
    host.registers = {0x41};

    // Two commands at once: nothing sent, the data list is 0, the output keeps its code.
    CZMFBD* zone = add(18);
    set(zone, 2, 1);
    step(zone, &host);
    set(zone, 3, 1);
    step(zone, &host);
    EXPECT_EQ(out(zone, 16), 1);
    EXPECT_EQ(zone->GetData(), QList<double>{0.0});
    // Switching to another single command sends it.
    set(zone, 2, 0);
    step(zone, &host);
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[1].second, QList<double>{2.0});

    // Ids the host does not know: the block runs on its pins and sends nothing.
    PanelHost unknown;
    unknown.registers = {0x41};
    unknown.valid = false;
    CZMFBD* loop = add(14);
    set(loop, 1, 0x2);
    set(loop, 3, 1);
    step(loop, &unknown);
    EXPECT_EQ(out(loop, 0), 0);
    EXPECT_EQ(out(loop, 1), 1);
    EXPECT_EQ(out(loop, 10), 4);
    EXPECT_TRUE(unknown.sent.empty());
    EXPECT_FALSE(loop->GetValidId());

    // An argument of another type is no host: after a step with device data the block works on
    // that step's data list (the code it left), and a new command waits for the next host.
    CZMFBD* detector = add(1);
    step(detector, &host);
    EXPECT_EQ(out(detector, 1), 1);
    set(detector, 2, 1);
    QVariant other(42);
    Zm::uint32_t flags = 0;
    detector->Execute(*detector, zmwtmRuntime, flags, &other);
    EXPECT_EQ(detector->GetData(), QList<double>{3.0});
    EXPECT_TRUE(detector->isNeedUpdateData());
    set(detector, 2, 0);
    detector->Execute(*detector, zmwtmRuntime, flags, &other);
    EXPECT_EQ(out(detector, 1), 1) << "3 = normal and fire";
    EXPECT_EQ(out(detector, 2), 1);
    const std::size_t before = host.sent.size();
    step(detector, &host);
    EXPECT_EQ(host.sent.size(), before + 1) << "the raised flag is acted on";
}

TEST_F(FireBlocks, TheSkipInputEndsTheStepAfterTheRefresh)
{
    PanelHost host;
    host.registers = {0xFFFF};
    CZMFBD* block = add(6);
    set(block, 0, 1);
    set(block, 4, 1);
    step(block, &host);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(block->GetData(), QList<double>{0xFFFF});
    EXPECT_TRUE(block->GetValidId());
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(out(block, k), 0) << k;
    EXPECT_TRUE(host.sent.empty());
    // Released: the command held all along is new to the block.
    set(block, 0, 0);
    step(block, &host);
    EXPECT_EQ(host.sent.size(), 1u);
}

// --- The addressable annunciator element and the screen button.

TEST_F(FireBlocks, TheAnnunciatorElementIsSwitchedInEveryStep)
{
    struct Case
    {
        unsigned short on, off;
        int shown;
        std::vector<int> sent; // over two steps
    };
    // Any non-zero "Включить" alone lights the element (66), as "Включен" shows.
    const Case cases[] = {{1, 0, 1, {66, 66}},
                          {0, 1, 0, {65, 65}},
                          {1, 1, 0, {}},
                          {0, 0, 0, {}},
                          {2, 0, 1, {66, 66}},
                          {3, 0, 1, {66, 66}},
                          {0xFFFF, 0, 1, {66, 66}},
                          {2, 5, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << "/" << c.off);
        CZMFBD* block = add(19);
        PanelHost host;
        set(block, 1, c.on);
        set(block, 2, c.off);
        step(block, &host);
        step(block, &host);
        EXPECT_EQ(out(block, 0), c.shown);
        std::vector<int> values;
        for (const auto& [ids, value] : host.notified) {
            EXPECT_EQ(ids, (QStringList{"101", "102", "103"}));
            values.push_back(value);
        }
        EXPECT_EQ(values, c.sent);
        EXPECT_EQ(host.refreshes, 2);
        EXPECT_TRUE(host.sent.empty());
    }
    // In the simulation the request waits in the block for a host; what it sends then follows
    // the inputs of the step that sends, lit only for "Включить" alone.
    struct Pending
    {
        unsigned short on, off;
        int sent;
    };
    for (const Pending& p : {Pending{0, 0, 65}, Pending{2, 0, 66}, Pending{1, 1, 65}}) {
        SCOPED_TRACE(testing::Message() << "pending, then " << p.on << "/" << p.off);
        CZMFBD* block = add(19);
        set(block, 1, 1);
        step(block, nullptr);
        EXPECT_EQ(out(block, 0), 1);
        set(block, 1, p.on);
        set(block, 2, p.off);
        PanelHost host;
        step(block, &host);
        ASSERT_EQ(host.notified.size(), 1u);
        EXPECT_EQ(host.notified[0].second, p.sent);
    }
}

TEST_F(FireBlocks, TheButtonShowsWhetherItsScreenButtonIsDown)
{
    CZMFBD* block = add(20);
    set(block, 1, 3);
    step(block, nullptr);
    EXPECT_EQ(out(block, 0), 1);
    set(block, 1, 2);
    step(block, nullptr);
    EXPECT_EQ(out(block, 0), 0);

    PanelHost host;
    host.registers = {1.0, 0.0};
    step(block, &host);
    EXPECT_EQ(out(block, 0), 1);
    EXPECT_EQ(host.buttonRefreshes, 1);
    EXPECT_EQ(host.refreshes, 0);
    host.registers = {};
    step(block, &host);
    EXPECT_EQ(out(block, 0), 0);
    host.registers = {1.0};
    step(block, &host);
    host.valid = false; // an unknown button leaves the output alone
    host.registers = {0.0};
    step(block, &host);
    EXPECT_EQ(out(block, 0), 1);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(host.notified.empty());
}

} // namespace
