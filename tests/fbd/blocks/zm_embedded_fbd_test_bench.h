#pragma once

// A built-in block placed by class id in a real block list, as the diagram editor places it
// (Init, Update, Reset without execution), with its inputs fed by constants: the table tests of
// the block groups drive it through Reset and Execute and read its outputs.

#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_entries.h"
#include "fbd/model/qzm_fs_fbds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class ZMEmbeddedFBDTestBench
{
public:
    // Keeps the block library linked: the tests name none of its classes.
    ZMEmbeddedFBDTestBench() { zm_embedded_fbd::ClassIds(); }

    struct Diagram : IZMDiagram
    {
        bool IsModified(bool) override { return false; }
        void SetModified() override {}
        bool ResetModified() override { return false; }
    };

    // Null when the catalogue has no class of the id.
    CZMFBD* Place(Zm::uint32_t classId)
    {
        Zm::CZMFBDSettings r;
        r.class_id = classId;
        r.lib_name = "Embedded";
        int error = -1;
        m_Block = m_List->CreateFBD(r, false, true, error);
        if (!m_Block)
            return nullptr;
        m_Block->Init(*m_Block);
        m_Block->Update(*m_Block);
        Zm::uint32_t flags = 0;
        m_Block->Reset(*m_Block, zmwtmSimulation, false, flags, nullptr);
        return m_Block;
    }
    CZMFBD* Block() const { return m_Block; }

    // Input i holds a constant of the dimension.
    void In(int i, CZMDataDimension dimension, double value)
    {
        CZMEntry* pin = m_Block->GetEntry(tdIN, i);
        ASSERT_NE(pin, nullptr) << "input " << i;
        pin->SetConstant(CZMData(dimension, zmdtValue, value), true);
    }
    Zm::uint32_t Reset(bool execute = false)
    {
        Zm::uint32_t flags = 0;
        return m_Block->Reset(*m_Block, zmwtmSimulation, execute, flags, nullptr);
    }
    Zm::uint32_t Step()
    {
        Zm::uint32_t flags = 0;
        return m_Block->Execute(*m_Block, zmwtmSimulation, flags, nullptr);
    }
    double Out(int k) const { return data(tdOUT, k).to_double(); }
    Zm::int64_t OutInt(int k) const { return data(tdOUT, k).to_int64(); }
    CZMDataDimension OutDimension(int k) const { return data(tdOUT, k).dimension; }
    CZMDataDimension InDimension(int i) const { return data(tdIN, i).dimension; }

private:
    // The pin's current value; a missing pin fails the test and reads as a BIT 0.
    CZMData data(CZMDirection side, int i) const
    {
        CZMEntry* p = m_Block ? m_Block->GetEntry(side, i) : nullptr;
        if (!p) {
            ADD_FAILURE() << "no pin " << i << " on side " << side;
            return CZMData(dtBIT, zmdtValue, 0);
        }
        return *p->Data();
    }

    Diagram m_Diagram;
    std::unique_ptr<CZMFBDsList> m_List = std::make_unique<CZMFBDsList>(&m_Diagram);
    CZMFBD* m_Block = nullptr;
};

// One row of a group's table: a block of the class with constants on the inputs (index,
// dimension, value), reset and run once; the step's code, output values and, where given,
// output dimensions. An expected NaN matches a NaN.
struct ZMEmbeddedFBDCase
{
    std::string what;
    Zm::uint32_t classId;
    std::vector<std::tuple<int, CZMDataDimension, double>> inputs;
    std::vector<std::pair<int, double>> outputs;
    Zm::uint32_t code = 0;
    std::vector<std::pair<int, CZMDataDimension>> dimensions = {};
};

inline void RunEmbeddedFBDCases(const std::vector<ZMEmbeddedFBDCase>& cases)
{
    for (const ZMEmbeddedFBDCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZMEmbeddedFBDTestBench bench;
        ASSERT_NE(bench.Place(c.classId), nullptr);
        for (const auto& [i, dimension, value] : c.inputs)
            bench.In(i, dimension, value);
        bench.Reset(false);
        EXPECT_EQ(bench.Step(), c.code);
        for (const auto& [k, expected] : c.outputs) {
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(bench.Out(k))) << "output " << k;
            else
                EXPECT_EQ(bench.Out(k), expected) << "output " << k;
        }
        for (const auto& [k, dimension] : c.dimensions)
            EXPECT_EQ(bench.OutDimension(k), dimension) << "output " << k;
    }
}
