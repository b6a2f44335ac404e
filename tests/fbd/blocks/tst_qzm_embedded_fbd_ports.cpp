// The port, archiving and board blocks in the development environment, whose host reaches no
// device: port readers give 0 and writers send nothing; the board blocks run every cycle, show
// zeros and the port's status on "Error"; the archiving classes only hold pins. The module word
// of the boards maps to their bit pins, and the ids the catalogue lists without a class make no
// block.

#include "tests/fbd/blocks/zm_embedded_fbd_calc_cases.h"

#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_registers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A block host whose ports answer: reads give `answer` with `status`, writes are recorded.
class PortHost final : public CZMFBD
{
public:
    // One port call as the host received it: the two address words, the value and the type asked
    // for.
    struct Access
    {
        Zm::int32_t port;
        Zm::int32_t word;
        double value;
        CZMDataDimension dimension;
    };
    // The catalogue's maker supplies the behaviour of the class under test, and this object is the
    // host it calls back, so port requests land in the overrides below. A class id the catalogue
    // does not make cannot be used here.
    PortHost(CZMFBDsList* list, Zm::uint32_t classId)
        : CZMFBD(nullptr, list, record(classId), false,
                 ZMFBDEmbeddedCatalogue::Find(classId).maker())
    {
        Init(*this);
    }
    // Static because the constructor needs the record for its base class, before this object
    // exists.
    static Zm::CZMFBDSettings record(Zm::uint32_t classId)
    {
        Zm::CZMFBDSettings r;
        r.class_id = classId;
        r.lib_name = "Embedded";
        return r;
    }
    Zm::uint32_t GetDoubleArrayFromPortByDimension(const ZMDataParams* p, double* values,
                                                   unsigned count, CZMDataDimension d, int) override
    {
        // The override fills only the first element, so a request for more values would leave the
        // rest unset.
        EXPECT_EQ(count, 1u);
        reads.push_back({p->w[0], p->w[1], answer, d});
        // The value is delivered even when the status reports a failure, which lets a test see
        // what a block does with both at once.
        values[0] = answer;
        return status;
    }
    Zm::uint32_t SetDoubleValueToPortByDimension(const ZMDataParams* p, double value,
                                                 CZMDataDimension d, int) override
    {
        // Recorded before the status is returned, so a write that is answered with a failure still
        // counts as an access.
        writes.push_back({p->w[0], p->w[1], value, d});
        return status;
    }
    // Passes this object as the host and starts from cleared flags each time, so one run does not
    // hand its flags to the next. The result is the block's own code, which need not equal the
    // port's status.
    Zm::uint32_t Run(CZMWorkingThreadMode mode)
    {
        Zm::uint32_t flags = 0;
        return Execute(*this, mode, flags, nullptr);
    }
    void In(int i, CZMDataDimension d, double v)
    {
        GetEntry(tdIN, i)->SetConstant(CZMData(d, zmdtValue, v), true);
    }
    double Out(int k) { return GetEntry(tdOUT, k)->Data()->to_double(); }

    // The answer and the status stay in force for later calls until a test changes them. The two
    // access lists are never emptied either, so a size of 1 after several runs means that only one
    // of them reached the port.
    double answer = 0;
    Zm::uint32_t status = 0;
    std::vector<Access> reads;
    std::vector<Access> writes;
};

class FBDPortHost : public ::testing::Test
{
protected:
    ZMEmbeddedFBDTestBench::Diagram diagram;
    CZMFBDsList list{&diagram};
};

TEST_F(FBDPortHost, PortsAreReachedOnlyInTheRuntimesMode)
{
    struct Case
    {
        Zm::uint32_t classId;
        CZMDataDimension width;
    };
    // The width is the type the reader must ask the port for, and it differs by class while the
    // address pin stays UDINT.
    for (const Case& c : std::vector<Case>{{1004, dtUSINT}, {1005, dtUINT}, {1006, dtUDINT}}) {
        PortHost reader(&list, c.classId);
        // An address with its top bit set must pass through as the same 32 bits: 0xFFFFFFF0
        // arrives in the signed port word as -16.
        reader.In(1, dtUDINT, 0xFFFFFFF0u);
        reader.answer = 200;
        EXPECT_EQ(reader.Run(zmwtmSimulation), 0u);
        EXPECT_TRUE(reader.reads.empty());
        // The answer is already 200 at this point, so a 0 shows the simulation did not consult the
        // port.
        EXPECT_EQ(reader.Out(0), 0);
        reader.status = 4;
        EXPECT_EQ(reader.Run(zmwtmRuntime), 4u); // the port's failure, with the value it left
        ASSERT_EQ(reader.reads.size(), 1u);
        EXPECT_EQ(reader.reads[0].port, Zm::int32_t(0xFFFFFFF0u));
        EXPECT_EQ(reader.reads[0].dimension, c.width);
        EXPECT_EQ(reader.Out(0), 200);
    }
    for (const Case& c : std::vector<Case>{{1013, dtUSINT}, {1014, dtUINT}, {1015, dtUDINT}}) {
        PortHost writer(&list, c.classId);
        writer.In(1, dtUDINT, 12);
        writer.In(2, dtLREAL, 200); // sent in the block's width
        EXPECT_EQ(writer.Run(zmwtmSimulation), 0u);
        EXPECT_TRUE(writer.writes.empty());
        EXPECT_EQ(writer.Run(zmwtmRuntime), 0u);
        ASSERT_EQ(writer.writes.size(), 1u);
        EXPECT_EQ(writer.writes[0].port, 12);
        EXPECT_EQ(writer.writes[0].value, 200);
        // Input 0 disables the writer: the run still succeeds, and the list stays at the single
        // write made before.
        writer.In(0, dtBOOL, 1);
        EXPECT_EQ(writer.Run(zmwtmRuntime), 0u);
        EXPECT_EQ(writer.writes.size(), 1u);
    }
    // A value the width cannot hold reaches no port as its low bits: the step fails and writes
    // nothing, in the byte's width a real 258, in every width -1, an infinity and a NaN, and an
    // address of -1. An integer keeps its low bits, as the width's getter gives them.
    struct Beyond
    {
        // Expected outcome of one write. The last field is compared only when the code is 0, so
        // the failing rows carry a 0 there that means nothing.
        Zm::uint32_t classId;
        CZMDataDimension type;
        double address, value;
        Zm::uint32_t code;
        double written;
    };
    // The integer rows show the cut to the width: 258 is 0x102, whose low byte is 2, and a DINT of
    // -1 leaves 0xFFFF in sixteen bits. The same 258 given as LREAL fails with 97 instead.
    for (const Beyond& b : std::vector<Beyond>{{1013, dtLREAL, 12, 258, 97, 0},
                                               {1014, dtLREAL, 12, -1, 97, 0},
                                               {1015, dtLREAL, 12, double(NAN), 97, 0},
                                               {1015, dtREAL, 12, double(INFINITY), 97, 0},
                                               {1014, dtLREAL, -1, 5, 97, 0},
                                               {1013, dtUINT, 12, 258, 0, 2},
                                               {1014, dtDINT, 12, -1, 0, 0xFFFF}}) {
        SCOPED_TRACE(std::to_string(b.classId) + " " + std::to_string(b.value));
        PortHost writer(&list, b.classId);
        writer.In(1, dtLREAL, b.address);
        writer.In(2, b.type, b.value);
        EXPECT_EQ(writer.Run(zmwtmRuntime), b.code);
        // A failing row must leave no trace at the port, and there is then no first write to
        // inspect.
        if (b.code != 0) {
            EXPECT_TRUE(writer.writes.empty());
            continue;
        }
        ASSERT_EQ(writer.writes.size(), 1u);
        EXPECT_EQ(writer.writes[0].value, b.written);
    }
}

TEST_F(FBDPortHost, BoardsMapTheModuleWordToTheirBits)
{
    PortHost inputs(&list, 1401);
    // Bits 0 and 2 are set, so the word pin shows 5 and, of the bit pins, only In1 and In3 show 1.
    inputs.answer = 0x0005;
    // Unlike the plain port readers and writers, the boards reach their host in the simulation
    // mode too.
    EXPECT_EQ(inputs.Run(zmwtmSimulation), 0u);
    ASSERT_EQ(inputs.reads.size(), 1u);
    EXPECT_EQ(inputs.reads[0].port, -4);
    EXPECT_EQ(inputs.reads[0].word, 0);
    EXPECT_EQ(inputs.Out(0), 0);
    EXPECT_EQ(inputs.Out(1), 5);
    const std::vector<double> bits = {1, 0, 1, 0, 0, 0, 0, 0};
    // Outputs 0 and 1 hold the status and the whole word, so bit i of the module word is found on
    // output 2 + i.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(inputs.Out(2 + i), bits[std::size_t(i)]) << "In" << i + 1;
    inputs.status = 7;
    EXPECT_EQ(inputs.Run(zmwtmSimulation), 0u); // the status shows on "Error" only
    EXPECT_EQ(inputs.Out(0), 7);

    PortHost outputs(&list, 1402);
    outputs.Run(zmwtmSimulation);
    ASSERT_EQ(outputs.reads.size(), 1u);
    // The class that shows the outputs reads word 1, the same word that the control block below
    // writes; the inputs come from word 0.
    EXPECT_EQ(outputs.reads[0].word, 1);

    PortHost control(&list, 1403);
    control.In(1, dtBOOL, 1);
    // Input 1 sets bit 0 and input 8 sets bit 7, with the unconnected inputs counting as 0: 1 +
    // 128 = 0x81.
    control.In(8, dtBOOL, 1);
    control.status = 3;
    EXPECT_EQ(control.Run(zmwtmSimulation), 0u);
    ASSERT_EQ(control.writes.size(), 1u);
    EXPECT_EQ(control.writes[0].port, -4);
    EXPECT_EQ(control.writes[0].word, 1);
    EXPECT_EQ(control.writes[0].value, 0x81);
    // A failed write is shown on output 0 just as a failed read is, while the run itself returns
    // 0.
    EXPECT_EQ(control.Out(0), 3);
}

// Address 16 on the input of each reader; the last column is the output type, the same width the
// host test expects in the port request.
const std::vector<ZMCalcCase> kReaders = {
    {1004, {{dtUDINT, 16}}, 0, 0, dtUSINT},
    {1005, {{dtUDINT, 16}}, 0, 0, dtUINT},
    {1006, {{dtUDINT, 16}}, 0, 0, dtUDINT},
};

TEST(FBDPortBlocks, ReadersGiveZeroInTheSimulation)
{
    for (const ZMCalcCase& c : kReaders)
        ZMCalcRun(c);
}

TEST(FBDPortBlocks, PinsOfTheReadersAndWriters)
{
    // The value type belongs to output 0 of a reader and to input 2 of a writer, and an output
    // count of 0 is what marks a row as a writer. Input counts include the disable pin.
    struct Pins
    {
        Zm::uint32_t id;
        const char* caption;
        CZMDataDimension value;
        int inputs;
        int outputs;
    };
    for (const Pins& p : std::vector<Pins>{{1004, "INB", dtUSINT, 2, 1},
                                           {1006, "INDW", dtUDINT, 2, 1},
                                           {1013, "OUTB", dtUSINT, 3, 0},
                                           {1014, "OUTW", dtUINT, 3, 0},
                                           {1015, "OUTDW", dtUDINT, 3, 0}}) {
        ZMEmbeddedFBDTestBench bench;
        CZMFBD* block = bench.Place(p.id);
        // Fatal, since the block is dereferenced on the next line; it also ends the loop, so the
        // ids after a failing one are not tried.
        ASSERT_NE(block, nullptr) << p.id;
        EXPECT_EQ(block->GetFBDCaption(), p.caption);
        ASSERT_EQ(block->GetEntryInCount(), p.inputs);
        ASSERT_EQ(block->GetEntryOutCount(), p.outputs);
        EXPECT_EQ(bench.InDimension(1), dtUDINT);
        EXPECT_EQ(p.outputs ? bench.OutDimension(0) : bench.InDimension(2), p.value) << p.id;
        // Works out to pin 1, the address, for a reader and pin 2, the value, for a writer.
        bench.In(2 - (p.outputs ? 1 : 0), dtUDINT, 7);
        EXPECT_EQ(bench.Step(), 0u) << p.id;
        // Looked up by class id alone; no placed block is involved.
        const std::string text = CZMFBDsList::GetFBDComment(p.id);
        EXPECT_NE(text.find("ADDR \xE2\x80\x93 data type UDINT."), std::string::npos) << p.id;
    }
    // The description of the byte reader, line by line.
    EXPECT_EQ(
        CZMFBDsList::GetFBDComment(1004),
        "Functional block \"INB\".\nReading a Byte from the Port.\nDescription:\nInputs:\n"
        "ADDR \xE2\x80\x93 data type UDINT.\nContains the port number (or register address).\n"
        "Outputs:\nO \xE2\x80\x93 data type BYTE.\n"
        "Outputs the value of the port (register) by the port number (or register address) "
        "ADDR.");
}

TEST(FBDPortBlocks, HiddenClassesOfTheGroupAndTheArchive)
{
    // These classes can be placed, reset and stepped without an error, and an empty description is
    // expected of them.
    for (Zm::uint32_t id : {1001u, 1002u, 1003u, 1007u, 1012u, 1301u, 1303u, 1304u, 1305u}) {
        ZMEmbeddedFBDTestBench bench;
        CZMFBD* block = bench.Place(id);
        ASSERT_NE(block, nullptr) << id;
        EXPECT_EQ(bench.Reset(true), 0u);
        EXPECT_EQ(bench.Step(), 0u);
        EXPECT_TRUE(CZMFBDsList::GetFBDComment(id).empty()) << id;
    }
    ZMEmbeddedFBDTestBench bench;
    CZMFBD* unit = bench.Place(1305);
    ASSERT_NE(unit, nullptr);
    // The disable pin and sixteen data pins, which is why the title with number 16 sits at index
    // 16.
    EXPECT_EQ(unit->GetEntryInCount(), 17);
    EXPECT_EQ(unit->GetEntryTitle(tdIN, 16, nullptr), "MF16");
    CZMFBD* move4 = bench.Place(1009);
    ASSERT_NE(move4, nullptr);
    EXPECT_EQ(move4->GetFBDCaption(), "MOVE4");
    bench.In(1, dtINT, 5);
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(bench.Out(0), 0); // nothing is copied
    ASSERT_NE(bench.Place(1304), nullptr);
    // Several blocks are placed on this bench in turn, and Block() refers to the latest one, here
    // class 1304.
    EXPECT_EQ(bench.Block()->GetFBDCaption(), "\xD0\x9A\xD0\xA0\xD0\x91"
                                              "2 Fail");
    for (Zm::uint32_t id : {1311u, 1316u, 1306u, 1404u, 1016u}) {
        // A bench of its own for each id, so that no block placed earlier can be mistaken for the
        // result.
        ZMEmbeddedFBDTestBench none;
        EXPECT_EQ(none.Place(id), nullptr) << id;
    }
}

TEST(FBDBoardBlocks, ReadersShowTheModuleWordAndTheStatus)
{
    for (Zm::uint32_t id : {1401u, 1402u}) {
        ZMEmbeddedFBDTestBench bench;
        CZMFBD* block = bench.Place(id);
        ASSERT_NE(block, nullptr) << id;
        // The status, the module word and eight bit pins, in that order.
        ASSERT_EQ(block->GetEntryOutCount(), 10);
        EXPECT_EQ(block->GetEntryTitle(tdOUT, 2, nullptr), id == 1401 ? "In1" : "Out1");
        EXPECT_EQ(block->GetEntryTitle(tdOUT, 9, nullptr), id == 1401 ? "In8" : "Out8");
        // No step has run yet: 65535 is what the word pin holds from placement, and the first step
        // replaces it with the 0 of a host without a device.
        EXPECT_EQ(bench.Out(1), 65535);
        EXPECT_EQ(bench.OutDimension(0), dtUDINT);
        EXPECT_EQ(bench.Out(0), 0);
        EXPECT_EQ(CZMFBDsList::GetFBDDrawInfo(id).Outputs(), 3u);

        bench.In(0, dtBOOL, 1); // disabled or not, the block runs
        EXPECT_EQ(bench.Step(), 0u);
        EXPECT_EQ(bench.Out(1), 0);
        EXPECT_EQ(bench.OutDimension(2), dtUINT);
        // After a run the bit pins are UINT: the next reset reports 94 on "Error".
        EXPECT_EQ(bench.Reset(true), 0u);
        // The code shows on the status pin while the reset itself returned 0, so a caller that
        // looks only at the result does not notice it.
        EXPECT_EQ(bench.Out(0), 94);
        EXPECT_EQ(bench.Out(1), 65535);
    }
}

TEST(FBDBoardBlocks, OutputControlReadsItsEightInputs)
{
    ZMEmbeddedFBDTestBench bench;
    CZMFBD* block = bench.Place(1403);
    ASSERT_NE(block, nullptr);
    // The disable pin plus one input for each of the eight bits; Out8 is therefore input 8.
    ASSERT_EQ(block->GetEntryInCount(), 9);
    EXPECT_EQ(block->GetEntryTitle(tdIN, 8, nullptr), "Out8");
    EXPECT_EQ(CZMFBDsList::GetFBDDrawInfo(1403).Inputs(), 3u);
    bench.In(1, dtBOOL, 1);
    bench.In(8, dtBOOL, 1);
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(bench.Out(0), 0);
    EXPECT_EQ(bench.OutDimension(0), dtUDINT);
}

} // namespace
