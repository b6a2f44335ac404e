#pragma once

// The lists of one FBD program on their own, with no host and no diagram widget, for the tests
// of the diagram's parts: a block class with two inputs and one output, the pins' records, and a
// fixture that owns the six lists and adds elements to them, each kept under one view name.

#include "tests/zm_ide/fbd/main/zm_diagram_test_block.h"
#include "tests/zm_singleton_reset.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_lists.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_undo_records.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace zm_diagram_lists_test {

// The block class of the lists: inputs X and Y, output Q.
struct SumBlock
{
    static constexpr Zm::uint32_t kClass = 9903;
    static constexpr const char* kCaption = "SUM";
    static constexpr Zm::uint32_t kInputs = 2;
    static constexpr const char* kComment = "Adds X and Y.";
};
inline const zm_fbd_test::InertBlockRegistration<SumBlock> sumRegistration;

// The program the lists belong to; it keeps no modified state.
struct ModelDiagram : IZMDiagram
{
    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
};

inline Zm::CZMEntrySettings pin(const char* title, CZMDirection side,
                                CZMLinkType link = CZMLinkType::NoLink)
{
    return Zm::CZMEntrySettings(title, zmdtValue, side, dtLREAL, link, 0, -1, -1,
                                CZMRecordType::Entry);
}

class DiagramLists : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "tst_zm_diagram_lists";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        zm_ide::Settings::instance()->m_ProgramSettings.SetFBDMinimumCellSize(50);
    }
    // The breakpoints first: they point at the blocks and registers they watch.
    void TearDown() override
    {
        breakpoints.Clear();
        bookmarks.Clear();
        headers.Clear();
        comments.Clear();
        blocks.Clear();
        registers.Clear();
    }

    ZMDiagramLists lists()
    {
        return {&headers, &bookmarks, &breakpoints, &comments, &registers, &blocks};
    }

    // A block of the test's class; its inputs are X and Y unless given.
    CZMFBD* addBlock(int column, int row,
                     const QList<Zm::CZMEntrySettings>& inputs = {pin("X", tdIN), pin("Y", tdIN)})
    {
        Zm::CZMFBDSettings record;
        record.class_id = SumBlock::kClass;
        record.index_x = column;
        record.index_y = row;
        return ZMDiagramMakeBlock(&blocks, record, inputs, {pin("Q", tdOUT)}, true);
    }
    CZMRegister* addRegister(const char* title, int column = 0, int row = 0)
    {
        Zm::CZMRegisterSettings record(CZMLinkType::RWDriver);
        record.title = title;
        record.index_x = column;
        record.index_y = row;
        auto* reg = new CZMRegister(nullptr, &registers, record);
        registers.Add(kView, reg, false, false);
        return reg;
    }
    CZMHeader* addHeader(int column, int row)
    {
        auto* header = new CZMHeader(nullptr, &headers, Zm::CZMHeaderSettings("Pump", column, row));
        headers.Add(kView, header, false, false);
        return header;
    }
    CZMBookmark* addBookmark(int number, int column, int row)
    {
        auto* bookmark =
            new CZMBookmark(nullptr, &bookmarks, Zm::CZMBookmarkSettings(number, column, row));
        bookmarks.Add(kView, bookmark, false, false);
        return bookmark;
    }
    CZMBreakpoint* addBreakpoint(int column, int row)
    {
        Zm::CZMBreakpointSettings record;
        record.index_x = column;
        record.index_y = row;
        auto* breakpoint = new CZMBreakpoint(nullptr, &breakpoints, record);
        breakpoints.Add(kView, breakpoint, false, false);
        return breakpoint;
    }
    CZMComment* addComment(int column, int row)
    {
        Zm::CZMCommentSettings record;
        record.index_x = column;
        record.index_y = row;
        auto* comment = new CZMComment(nullptr, &comments, record);
        comments.Add(kView, comment, false, false);
        return comment;
    }

public:
    // The view the elements' selections and items are kept under; a table's cases reach it.
    static inline const QString kView = QStringLiteral("lists");

protected:
    ZMSingletonReset<zm_ide::Settings> m_settings;
    ModelDiagram model;
    CZMHeadersList headers{&model};
    CZMBookmarksList bookmarks{&model};
    CZMBreakpointsList breakpoints{&model};
    CZMCommentsList comments{&model};
    CZMRegistersList registers{&model};
    CZMFBDsList blocks{&model};
};

} // namespace zm_diagram_lists_test
