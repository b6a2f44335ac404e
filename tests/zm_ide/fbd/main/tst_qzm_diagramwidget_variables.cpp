// The program's variables on lists of the test's own, without a diagram widget: which registers
// a variable's change reaches, the constant it leaves in each dimension, and the register that
// binds a variable to a pin and lets go of it again.

#include "zm_ide/fbd/main/qzm_diagramwidget_variables.h"

#include "tests/zm_ide/fbd/main/zm_diagram_lists_test_support.h"
#include "fbd/model/qzm_fs_registers.h"

#include <cfloat>
#include <cstring>
#include <string>

namespace {

using namespace zm_diagram_lists_test;

// Adds shorthand to the shared lists fixture. The helpers work on whatever registers and blocks a
// test has put into those lists.
class DiagramVariables : public DiagramLists
{
protected:
    // Builds a new object on each call, so what one call changes is seen by the next only through
    // the lists themselves.
    ZMDiagramVariables variables() { return {lists(), kView}; }
    static std::string titleOf(const CZMRegister* reg) { return reg->GetTitle(); }
    // The result is a copy. A test that edits it has to hand it back with SetRegisterSettings
    // before the register changes.
    static Zm::CZMRegisterSettings recordOf(const CZMRegister* reg)
    {
        Zm::CZMRegisterSettings record;
        reg->GetRegisterSettings(record);
        return record;
    }
    // Reads the raw bytes as one number in the host's byte order. The expected values below put
    // the first byte lowest, as on a little-endian machine: an INT of -1 reads 0xFFFF when the six
    // bytes after it are zero.
    static Zm::uint64_t firstBytes(const CZMData& value)
    {
        Zm::uint64_t bytes = 0;
        std::memcpy(&bytes, value.data.bytes, 8);
        return bytes;
    }
};

} // namespace

// Names differing only in case or by a trailing space are separate variables, while two registers
// with equal names are one variable and change together. A name that no register carries gives
// false.
TEST_F(DiagramVariables, ANameReachesTheRegistersOfItsExactBytesOnly)
{
    CZMRegister* speed = addRegister("Speed");
    CZMRegister* again = addRegister("Speed", 1, 0);
    CZMRegister* lower = addRegister("speed", 2, 0);
    CZMRegister* spaced = addRegister("Speed ", 3, 0);
    CZMRegister* umlaut = addRegister("Größe", 4, 0);

    EXPECT_FALSE(variables().Rename("Nothing", "Other"));
    EXPECT_TRUE(variables().Rename("Speed", "Rate"));
    EXPECT_EQ(titleOf(speed), "Rate");
    EXPECT_EQ(titleOf(again), "Rate");
    EXPECT_EQ(titleOf(lower), "speed");
    EXPECT_EQ(titleOf(spaced), "Speed ");
    EXPECT_TRUE(variables().Rename(QStringLiteral("Größe"), QStringLiteral("Maß")));
    EXPECT_EQ(titleOf(umlaut), "Maß");

    // The result runs from the last register added back to the first, whatever the order of the
    // names asked for. "Other" matches nothing and adds nothing.
    EXPECT_EQ(variables().RegistersOf({"Rate", "speed", "Other"}),
              QList<CZMRegister*>({lower, again, speed}));
    // After the rename no register is called "Speed" any more, and "rate" differs from "Rate" by
    // case, so neither finds one.
    EXPECT_TRUE(variables().RegistersOf({"rate", "Speed"}).isEmpty());
    EXPECT_FALSE(variables().ChangeParams("rate", dtINT, "1"));
}

TEST_F(DiagramVariables, NewParametersSetTheConstantByTheNewDimension)
{
    struct Case
    {
        CZMDataDimension dimension;
        const char* text;
        Zm::uint8_t before; // the constant's first byte before the change
        Zm::uint64_t bytes; // the constant's first eight bytes after it
    };
    // The float limits are copied out as bit patterns, so REAL results can be compared as integers
    // like the rest. The upper four bytes of the eight are expected to be zero.
    float largest = FLT_MAX, lowest = -FLT_MAX;
    Zm::uint32_t largestBits = 0, lowestBits = 0;
    std::memcpy(&largestBits, &largest, 4);
    std::memcpy(&lowestBits, &lowest, 4);
    double half = 2.5;
    Zm::uint64_t halfBits = 0;
    std::memcpy(&halfBits, &half, 8);
    // Narrow integers wrap: 300 as USINT leaves 300 - 256 = 44, and 4294967297 as UDINT leaves 1.
    // Fractions are cut toward zero, so -2.9 becomes -2, but a BOOL tests the number before any
    // cut and 0.1 is true. The 64-bit types and REAL stop at their limits instead: -5 as ULINT
    // gives 0, and 1e40 as REAL gives FLT_MAX. The value 1e19 lies above the signed 64-bit range
    // yet fits ULINT.
    const Case cases[] = {
        // A bit keeps the other bits of its byte and takes the low byte of the number.
        {dtBIT, "3", 0xF0, 0xF1},
        {dtBIT, "256", 0xF1, 0xF0},
        {dtBOOL, "0.1", 0, 1},
        {dtSINT, "-1", 0, 0xFF},
        {dtUSINT, "300", 0, 44},
        {dtINT, "-1", 0, 0xFFFF},
        {dtDINT, "-2.9", 0, 0xFFFFFFFE},
        {dtUDINT, "4294967297", 0, 1},
        {dtLINT, "-1e300", 0, 0x8000000000000000ull},
        {dtULINT, "-5", 0, 0},
        {dtULINT, "1e19", 0, 10000000000000000000ull},
        {dtULINT, "1e30", 0, 0xFFFFFFFFFFFFFFFFull},
        {dtREAL, "1e40", 0, largestBits},
        {dtREAL, "-1e40", 0, lowestBits},
        {dtLREAL, "2.5", 0, halfBits},
    };
    CZMRegister* reg = addRegister("Speed");
    CZMRegister* other = addRegister("Level", 1, 0);
    for (const Case& c : cases) {
        // One register serves all the cases, so its constant is zeroed first. Otherwise bytes left
        // by a wider case would show up in the eight compared here.
        Zm::CZMRegisterSettings r = recordOf(reg);
        std::memset(r.RegisterConstant.data.bytes, 0, 8);
        r.RegisterConstant.data.bytes[0] = c.before;
        reg->SetRegisterSettings(r);
        // Marks the current value apart from the constant, to show that the change relabels it
        // without converting it.
        reg->Data()->data.bytes[0] = 0x5A;
        EXPECT_TRUE(variables().ChangeParams("Speed", c.dimension, c.text)) << c.text;
        r = recordOf(reg);
        EXPECT_EQ(r.RegisterConstant.dimension, c.dimension) << c.text;
        EXPECT_EQ(firstBytes(r.RegisterConstant), c.bytes) << c.text;
        // The current value keeps its bytes under the new dimension.
        EXPECT_EQ(reg->Data()->dimension, c.dimension) << c.text;
        EXPECT_EQ(reg->Data()->data.bytes[0], 0x5A) << c.text;
    }
    // Another variable's register is left as it was.
    EXPECT_EQ(recordOf(other).RegisterConstant.dimension, dtUSINT);
    EXPECT_EQ(other->Data()->dimension, dtUSINT);
}

// Resizing to four elements turns the constant into an array. ChangeParams still returns true for
// it, because the name was found, though the new dimension and the "7" do not replace the buffer.
TEST_F(DiagramVariables, ABufferKeepsItsDimensionWhenItsVariableChanges)
{
    CZMRegister* reg = addRegister("Bytes");
    Zm::CZMRegisterSettings r = recordOf(reg);
    r.RegisterConstant = CZMData(dtUSINT, zmdtValue, 0);
    r.RegisterConstant.Resize(4);
    reg->SetRegisterSettings(r);
    ASSERT_EQ(recordOf(reg).RegisterConstant.type, zmdtArray);
    EXPECT_TRUE(variables().ChangeParams("Bytes", dtLREAL, "7"));
    EXPECT_EQ(recordOf(reg).RegisterConstant.dimension, dtUSINT);
    EXPECT_EQ(recordOf(reg).RegisterConstant.count, 4u);
}

TEST_F(DiagramVariables, AVariableBindsAPinThroughARegisterOfItsOwnInTheGivenCell)
{
    struct Case
    {
        CZMDirection side;
        CZMLinkType link;
    } cases[] = {{tdIN, CZMLinkType::RegisterIn}, {tdOUT, CZMLinkType::RegisterOut}};
    for (const Case& c : cases) {
        // Empties the lists between the two sides by hand. "Standing" then takes index 0 each
        // time, and the bound register must land at index 1.
        TearDown();
        addRegister("Standing");
        CZMFBD* block = addBlock(2, 1);
        CZMEntry* pin = block->GetEntry(c.side, c.side == tdIN ? 1 : 0);
        int told = 0;
        // Bind works in a fixed order: the register joins the list, the callback is told, and only
        // then is the pin linked. The callback therefore finds the register at index 1 while the
        // pin still has none.
        CZMRegister* reg = variables().Bind(
            pin, c.side, 1, 3, "Speed", dtINT, "7",
            [&](IZMDiagramElement* list, IZMDiagramElement* element) {
                ++told;
                EXPECT_EQ(list, static_cast<IZMDiagramElement*>(&registers));
                EXPECT_EQ(registers._IndexOf(dynamic_cast<CZMRegister*>(element)), 1);
                // The tree takes the register before the pin points at it.
                EXPECT_EQ(pin->GetLinkToRegister(), nullptr);
            });
        ASSERT_NE(reg, nullptr) << c.side;
        EXPECT_EQ(told, 1) << c.side;
        const Zm::CZMRegisterSettings r = recordOf(reg);
        EXPECT_EQ(r.title, "Speed");
        EXPECT_EQ(std::make_pair(r.index_x, r.index_y), std::make_pair(1, 3));
        EXPECT_EQ(r.direction, c.side);
        // The register's own link type is the same for both sides; the side shows in its direction
        // and in the pin's link type.
        EXPECT_EQ(r.RegisterLinkType, CZMLinkType::RWDriver);
        EXPECT_EQ(r.RegisterConstant.dimension, dtINT);
        EXPECT_EQ(r.RegisterConstant.to_double(), 7);
        EXPECT_EQ(reg->Data()->dimension, dtINT);
        // The text "7" goes into the constant only. The current value takes the dimension and
        // starts at 0.
        EXPECT_EQ(reg->Data()->to_double(), 0);
        EXPECT_EQ(pin->GetEntryLinkType(), c.link) << c.side;
        EXPECT_EQ(ZMDiagramVariables::BoundRegister(pin), reg) << c.side;
        Zm::CZMEntrySettings stored;
        pin->GetEntrySettings(stored);
        // The pin's record refers to the register by its position in the list, here 1 after
        // "Standing".
        EXPECT_EQ(stored.index_0, 1) << c.side;
        // Retitle is given the register itself, where Rename looks registers up by name.
        ZMDiagramVariables::Retitle(reg, "Rate");
        EXPECT_EQ(titleOf(reg), "Rate");
    }
}

// A pin with a constant, one linked as FBDOut and one left unlinked all answer null, so a caller
// must expect null from BoundRegister.
TEST_F(DiagramVariables, OnlyAPinLinkedToARegisterIsBoundToAVariable)
{
    CZMFBD* a = addBlock(1, 1, {pin("X", tdIN, CZMLinkType::Constant), pin("Y", tdIN)});
    CZMFBD* b = addBlock(3, 1);
    CZMRegister* reg = addRegister("Speed");
    a->GetEntry(tdIN, 1)->SetLink(reg, CZMLinkType::RegisterIn, 0, 0);
    b->GetEntry(tdIN, 0)->SetLink(a->GetEntry(tdOUT, 0), CZMLinkType::FBDOut, 0, 0);
    EXPECT_EQ(ZMDiagramVariables::BoundRegister(a->GetEntry(tdIN, 1)), reg);
    EXPECT_EQ(ZMDiagramVariables::BoundRegister(a->GetEntry(tdIN, 0)), nullptr);
    EXPECT_EQ(ZMDiagramVariables::BoundRegister(b->GetEntry(tdIN, 0)), nullptr);
    EXPECT_EQ(ZMDiagramVariables::BoundRegister(b->GetEntry(tdIN, 1)), nullptr);
    EXPECT_EQ(ZMDiagramVariables::BoundRegister(a->GetEntry(tdOUT, 0)), nullptr);
}

// Letting go takes two steps: Unbind clears the pins but leaves the register in the list, and
// Remove then takes it out.
TEST_F(DiagramVariables, AnUnboundRegisterLetsGoOfEveryPinAndLeavesTheOthers)
{
    CZMFBD* a = addBlock(1, 1);
    CZMFBD* b = addBlock(3, 1);
    CZMRegister* r = addRegister("Speed");
    CZMRegister* s = addRegister("Level", 0, 2);
    // Register r is spread over two blocks and both directions, so a search that stopped at the
    // first pin or looked at inputs alone would fail. The link to s must survive.
    a->GetEntry(tdIN, 0)->SetLink(r, CZMLinkType::RegisterIn, 0, 0);
    b->GetEntry(tdIN, 1)->SetLink(r, CZMLinkType::RegisterIn, 0, 0);
    b->GetEntry(tdOUT, 0)->SetLink(r, CZMLinkType::RegisterOut, 0, 0);
    a->GetEntry(tdIN, 1)->SetLink(s, CZMLinkType::RegisterIn, 1, 0);
    const ZMDiagramVariables vars = variables();
    EXPECT_TRUE(vars.Holds(r));
    vars.Unbind(r);
    EXPECT_EQ(a->GetEntry(tdIN, 0)->GetEntryLinkType(), CZMLinkType::NoLink);
    EXPECT_EQ(b->GetEntry(tdIN, 1)->GetEntryLinkType(), CZMLinkType::NoLink);
    EXPECT_EQ(b->GetEntry(tdOUT, 0)->GetLinkToRegister(), nullptr);
    EXPECT_EQ(a->GetEntry(tdIN, 1)->GetLinkToRegister(), s);

    QList<IZMDiagramElement*> told;
    // The callback runs before the list shrinks, so a listener can still find the element there:
    // the count is 2 inside it and 1 afterwards.
    vars.Remove(r, [&](IZMDiagramElement* list, IZMDiagramElement* element) {
        EXPECT_EQ(list, static_cast<IZMDiagramElement*>(&registers));
        // Still in the list while it is told.
        EXPECT_EQ(registers.GetCount(), 2);
        told << element;
    });
    EXPECT_EQ(told, QList<IZMDiagramElement*>({r}));
    EXPECT_EQ(registers.GetCount(), 1);
    EXPECT_EQ(registers.Get(0), s);
    // After the removal r serves only as an address to look for; the test reads nothing through
    // it.
    EXPECT_FALSE(vars.Holds(r));
    EXPECT_FALSE(vars.Holds(nullptr));
}
