// What pins and registers keep for the diagram editor: link drawings, link counters, layout
// words, link points and text forms.

#include "tests/fbd/model/zm_fs_test_blocks.h"
#include "fbd/model/qzm_fs_element_views.h"
#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_registers.h"

#include <gtest/gtest.h>

namespace {

using namespace zm_fs_test;

// One polyline of segments that count their deletion.
struct Segment : IZMDiagramLinkItem
{
    // The segment adds itself to the shared list, and the destructor does not take it out again.
    // After a deletion the list therefore holds dead pointers, which may be counted but not
    // followed. List and counter belong to the test and must outlive the segments.
    Segment(QList<IZMDiagramLinkItem*>* line, int* deaths) : line(line), deaths(deaths)
    {
        line->append(this);
    }
    ~Segment() override { ++*deaths; }
    // Returns a copy of the list, so a caller can delete the segments while it walks the result.
    QList<IZMDiagramLinkItem*> getAllLines() override { return *line; }
    QList<IZMDiagramLinkItem*>* line;
    int* deaths;
};

TEST(FBDPinDrawing, ClearingTheLinkDeletesItsWholePolyline)
{
    Diagram diagram;
    Block& a = diagram.add();
    Block& b = diagram.add();
    CZMEntry& out = a.add(tdOUT, dtINT);
    CZMEntry& in = b.add(tdIN, dtINT);
    in.SetLink(&out, CZMLinkType::FBDOut, 0, 0);
    QList<IZMDiagramLinkItem*> line;
    int deaths = 0;
    new Segment(&line, &deaths);
    // The pin is given just the middle segment. The two others can be reached only through
    // getAllLines, so three deaths mean ClearLink asked for the whole polyline and did not stop at
    // the item it holds.
    in.SetLinkItem(new Segment(&line, &deaths));
    new Segment(&line, &deaths);
    in.ClearLink();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(in.GetLinkItem(), nullptr);
}

TEST(FBDPinDrawing, CountersLayoutWordsAndLinkPoints)
{
    Diagram diagram;
    Block& block = diagram.add();
    CZMEntriesList list(&block);
    Zm::CZMEntrySettings record("p", zmdtValue, tdIN, dtINT, CZMLinkType::NoLink, 0, -1, -1,
                                CZMRecordType::Entry);
    auto* first = new CZMEntry(&block, record, 0, &list);
    auto* second = new CZMEntry(&block, record, 1, &list);
    // An index of -1 appends, so the second pin lands at position 1, matching the index given to
    // its constructor. The link point below depends on that position.
    list.InsertAfter(-1, first);
    list.InsertAfter(-1, second);

    second->IncTotalCounterOfLinks();
    second->IncVisibleCounterOfLinks();
    // The counters run independently: two visible links stand here against a total of one, and
    // neither limits the other.
    second->IncVisibleCounterOfLinks();
    second->IncPicturedCounterOfLinks();
    EXPECT_EQ(second->GetVisibleCounterOfLinks(), 2);
    second->ResetCountersOfLinks();
    EXPECT_EQ(second->GetTotalCounterOfLinks(), 0);
    EXPECT_EQ(second->GetPicturedCounterOfLinks(), 0);

    // The write goes through what the getter returns and is seen by the next call, so the layout
    // words are the pin's own storage and not a copy.
    second->GetCalcEntrySettings()[3] = 77;
    EXPECT_EQ(second->GetCalcEntrySettings()[3], 77);
    EXPECT_EQ(std::get<0>(second->GetCLinkPoint("v")), QPointF(0, 10)); // position 1
    list.Clear();
}

TEST(FBDPinDrawing, ValueTexts)
{
    Diagram diagram;
    Block& block = diagram.add();
    // A pin of type zmdtDimension has no value to print, so its text is the name of its dimension.
    CZMEntry& typeOnly = block.add(tdIN, dtREAL, zmdtDimension);
    EXPECT_EQ(typeOnly.GetEntryDataAsStr(zmdcDec, false), "REAL");
    CZMEntry& pin = block.add(tdIN, dtUSINT);
    pin.ResetValueEntryAsByte(255);
    // The expected text comes from the pin's own data, so this checks that the pin passes the
    // coding on and leaves the hex format itself to CZMData.
    EXPECT_EQ(pin.GetEntryDataAsStr(zmdcHex, false), pin.Data()->toString(zmdcHex, false, false));
    pin.SetConstant(CZMData(dtUSINT, zmdtValue, 7), true);
    EXPECT_EQ(pin.GetEntryDataAsStr(zmdcDec, false), "7");
}

// Gives the words values that can be told apart in the texts. W2 is -1 to show that words print
// unsigned, and W3 is left as the record's constructor sets it.
Zm::CZMRegisterSettings tag(const std::string& title, CZMLinkType type = CZMLinkType::RWDriver)
{
    Zm::CZMRegisterSettings r(type);
    r.title = title;
    r.RegisterConstant = CZMData(dtINT, zmdtValue, 0);
    r.W0 = 1;
    r.W1 = 300;
    r.W2 = -1;
    return r;
}

TEST(FBDRegisterDrawing, LinkCountersKeepTheLinksFlag)
{
    CZMRegister reg(tag("T"));
    reg.IncTotalCounterOfLinks();
    reg.IncTotalCounterOfLinks();
    EXPECT_TRUE(reg.IsLinks());
    reg.DecTotalCounterOfLinks(); // from 2
    EXPECT_TRUE(reg.IsLinks());
    reg.DecTotalCounterOfLinks(); // from 1
    EXPECT_FALSE(reg.IsLinks());
    reg.SetIsLinks(true);
    // Setting the counter directly leaves the flag alone, so the true set by hand survives a count
    // of 0. Stepping down from 1 to 0 and ResetCountersOfLinks do clear it.
    reg.SetTotalCounterOfLinks(0);
    EXPECT_TRUE(reg.IsLinks());
    reg.IncLastPicturedCounterOfLinks();
    reg.ResetCountersOfLinks();
    EXPECT_EQ(reg.GetLastPicturedCounterOfLinks(), 0);
    EXPECT_FALSE(reg.IsLinks());
}

TEST(FBDRegisterDrawing, TitlesAndTexts)
{
    CZMRegister reg(tag("Valve"));
    // A word mode appends the word's name and value to the title. W2 holds -1, printed as unsigned
    // 32 bits: 4294967295. Mode 5 is not a known view and gives an empty title.
    const std::pair<CZMRegistersViewMode, std::string> titles[] = {
        {zmrvmTitle, "Valve"},
        {zmrvmW1, "Valve:W1:300"},
        {zmrvmW2, "Valve:W2:4294967295"},
        {CZMRegistersViewMode(5), ""},
    };
    for (const auto& [mode, title] : titles)
        EXPECT_EQ(reg.GetRegisterTitle(mode, zmdcDec), title) << mode;
    EXPECT_EQ(reg.GetRegisterParamAsStr(zmdcDec, false),
              "W0 = 1, W1 = 300, W2 = 4294967295, W3 = 0");
    // The words run from 0 to 3, so index 4 is one past the end and gives an empty text.
    EXPECT_EQ(reg.GetRegisterParamAsStr(4, zmdcDec, false), "");

    CZMRegister variable(tag("Level", CZMLinkType::GlobalVariable));
    // A global variable shows its bare title even in a word mode.
    EXPECT_EQ(variable.GetRegisterTitle(zmrvmW3, zmdcHex), "Level");

    EXPECT_EQ(reg.GetRegisterDirectionStr(), "IN");
    EXPECT_EQ(reg.GetRegisterRecalcStr(), "On change");
    EXPECT_EQ(reg.GetRegisterDataTypeStr(), "Value");
    Zm::CZMRegisterSettings array = tag("A");
    array.RegisterConstant.Resize(12);
    CZMRegister bytes(array);
    EXPECT_EQ(bytes.GetRegisterDataTypeStr(), "Array (12)");
}

TEST(FBDRegisterDrawing, ValueTextOfConstantsAndOthers)
{
    Zm::CZMRegisterSettings r = tag("C", CZMLinkType::Constant);
    r.RegisterConstant = CZMData(dtINT, zmdtValue, -1);
    CZMRegister constant(r);
    // -1 in a 16-bit INT has all bits set, hence four hex digits F.
    EXPECT_EQ(constant.GetRegisterDataAsStr(zmdcHex, false, true), "FFFFh");
    CZMRegister other(tag("O"));
    other.SetRegisterDataByDimension(CZMData(dtINT, zmdtValue, 12), zmdtValue);
    // The current value is 12 by now, but the initial text still comes from the constant in the
    // record, which is 0.
    EXPECT_EQ(other.GetRegisterInitialDataAsStr(zmdcDec, false, false), "0");
}

// Counts measurements, so the width cache shows.
struct Metrics
{
    mutable int calls = 0;
    int horizontalAdvance(const QString& text) const
    {
        ++calls;
        return 10 * text.size();
    }
};

TEST(FBDRegisterDrawing, ConstantWidthIsKeptPerCodingAndForm)
{
    Zm::CZMRegisterSettings r = tag("C", CZMLinkType::Constant);
    r.RegisterConstant = CZMData(dtINT, zmdtValue, 255);
    CZMRegister reg(r);
    Metrics metrics;
    EXPECT_EQ(reg.GetTitleWidth(metrics), 10.0);
    // The title has been measured by now, so the count restarts to cover the constant's width
    // alone.
    metrics.calls = 0;
    const double dec = reg.GetConstantWidth(metrics, zmdcDec, false);
    EXPECT_EQ(reg.GetConstantWidth(metrics, zmdcDec, false), dec);
    EXPECT_EQ(metrics.calls, 1);
    // Another coding gives another text, so the width kept for decimal must not be reused and a
    // second measurement is due.
    reg.GetConstantWidth(metrics, zmdcHex, false);
    EXPECT_EQ(metrics.calls, 2);
}

} // namespace
