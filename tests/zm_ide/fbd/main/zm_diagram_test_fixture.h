/*
 * Builds a program tree in memory, opens it in a real diagram host and gives tests access to the
 * resulting widgets, items and pixels. SetUp makes the project skeleton and an empty program; a
 * test then fills it through buildFixture or its own add and addBlock calls, and calls open, which
 * hands the core, both variable panels and the program to the host. The accessors widget, view,
 * guid, itemOf and grab go through that host, so they need open to have run. TearDown drops the
 * host before the base fixture is torn down.
 */
#pragma once

// A fixture FBD program for the diagram tests: a project with one FBD program whose tree holds
// two blocks of a test class, a register, a header, a bookmark, a breakpoint and a comment,
// opened in a diagram host shown offscreen.

#include "zm_ide/fbd/main/zm_diagram_main_widget.h"

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "tests/core/elements/zm_program_elements_test_support.h"
#include "tests/zm_ide/fbd/main/zm_diagram_test_block.h"
#include "tests/zm_singleton_reset.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramcommentitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramlinkitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramvalueitem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_links.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_debug_elementsholder.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <memory>

using namespace zm_test;

namespace zm_fbd_test {

// The block class of the fixture's program.
struct AddBlock
{
    static constexpr Zm::uint32_t kClass = 9901;
    static constexpr const char* kCaption = "ADD";
    // Counts the untitled pin too: the ADD block of buildFixture passes "", X and Y, which makes
    // 3.
    static constexpr Zm::uint32_t kInputs = 3;
    static constexpr const char* kComment = "Adds X and Y.";
};
// Default class of addBlock. The registration below is an inline variable, so it stays one object
// however many test files include this header.
constexpr Zm::uint32_t kTestClass = AddBlock::kClass;
inline const InertBlockRegistration<AddBlock> addRegistration;

// Gives the same answers for either direction and any name. The name, type and initial value agree
// with the register of buildFixture: "Speed", dtREAL, 1.5.
struct Panel : IZMProgramFBDEditorVariablesWidgetInterface
{
    QStringList GetVariablesNames(CZMDirection) override { return {"Speed"}; }
    CZMDataDimension GetVariableDimension(const QString&) override { return dtREAL; }
    QString GetVariableInitialValue(const QString&) override { return "1.5"; }
};

// The indexes stay -1 for a pin without a source element; a linked pin passes both.
inline Zm::CZMEntrySettings pin(const char* title, CZMDirection side,
                                CZMLinkType link = CZMLinkType::NoLink, long index0 = -1,
                                long index1 = -1)
{
    return Zm::CZMEntrySettings(title, zmdtValue, side, dtLREAL, link, 0, index0, index1,
                                CZMRecordType::Entry);
}

inline QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

class DiagramHost : public CoreTest
{
protected:
    // Declared first, so it is constructed before the other members here and destroyed after them,
    // the host included.
    ZMSingletonReset<zm_ide::Settings, ZMDebugElementsHolder> m_ideSingletons;
    static void SetUpTestSuite()
    {
        // QApplication keeps references to argc and argv, so they must live as long as it does. It
        // is created once and left alive for the suites that follow.
        static int argc = 1;
        static char name[] = "tst_zm_diagram_main_widget";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }

    void SetUp() override
    {
        CoreTest::SetUp();
        // Texts of every message kind land in warnings, as the kind is ignored. The handler
        // captures this and must not be called after the fixture is gone.
        ZMCoreIDEServices::instance()->SetMessageHandler(
            [this](ZMCoreMessageKind, const QString& text) { warnings.append(text); });
        zm_ide::Settings::instance()->m_ProgramSettings.SetDefault();
        zm_ide::Settings::instance()->m_ProgramSettings.SetEditorFBDScheme(2);
        skeleton = buildSkeleton(core);
        program = addNew<ZMCoreProgramFBDElement>(skeleton.programs, ZMElementType::Program_FBD);
    }

    void TearDown() override
    {
        // The host holds pointers to the core, the program and the panels, so it has to go while
        // they still exist.
        host.reset();
        CoreTest::TearDown();
    }

    template <class Tree> Tree* add(ZMElementType type) { return addNew<Tree>(program, type); }

    // Block A (constant X, Y from the register, output Q), block B fed by A, a register, a
    // header, a bookmark and a breakpoint on A, a comment on B.
    void buildFixture()
    {
        auto* reg = add<ZMCoreProgramFBD_Element_Register>(ZMElementType::Register);
        reg->m_Settings.title = "Speed";
        reg->m_Settings.RegisterLinkType = CZMLinkType::RWDriver;
        reg->m_Settings.RegisterConstant = CZMData(dtREAL, zmdtValue, 1.5);
        reg->m_Settings.index_x = 0;
        reg->m_Settings.index_y = 2;
        // Y links with 0, 0 to the register above, and pin A of NEXT with 0, 0 to this block. Each
        // is the first of its kind in the tree, so adding another ahead of it would shift what the
        // indexes mean.
        addBlock("ADD", 1, 1,
                 {pin("", tdIN), constant("X", 42), pin("Y", tdIN, CZMLinkType::RegisterIn, 0, 0)},
                 {pin("Q", tdOUT)});
        addBlock("NEXT", 3, 1, {pin("A", tdIN, CZMLinkType::FBDOut, 0, 0)}, {pin("Z", tdOUT)});
        // Header, bookmark and breakpoint belong to ADD only by sharing its cell 1, 1; if that
        // block moves, their indexes must move with it.
        auto* header = add<ZMCoreProgramFBD_Element_Header>(ZMElementType::Header);
        header->m_Settings = Zm::CZMHeaderSettings("Pump control", 1, 1);
        auto* bookmark = add<ZMCoreProgramFBD_Element_Bookmark>(ZMElementType::Bookmark);
        bookmark->m_Settings = Zm::CZMBookmarkSettings(4, 1, 1);
        auto* breakpoint = add<ZMCoreProgramFBD_Element_Breakpoint>(ZMElementType::Breakpoint);
        breakpoint->m_Settings.index_x = 1;
        breakpoint->m_Settings.index_y = 1;
        auto* comment = add<ZMCoreProgramFBD_Element_Comment>(ZMElementType::Comment);
        comment->m_Settings.text = "Second stage";
        comment->m_Settings.index_x = 3;
        comment->m_Settings.index_y = 2;
        comment->m_Settings.offset_x = 100;
        comment->m_Settings.offset_y = -500;
    }

    static Zm::CZMEntrySettings constant(const char* title, double value)
    {
        // The value is kept in the record itself, so the source indexes stay -1.
        Zm::CZMEntrySettings record = pin(title, tdIN, CZMLinkType::Constant);
        record.InitCZMData(value);
        return record;
    }

    ZMCoreProgramFBD_Element_FBD* addBlock(const char* title, int x, int y,
                                           std::vector<Zm::CZMEntrySettings> inputs,
                                           std::vector<Zm::CZMEntrySettings> outputs,
                                           Zm::uint32_t classId = kTestClass,
                                           const std::string& library = "Embedded")
    {
        auto* tree = add<ZMCoreProgramFBD_Element_FBD>(ZMElementType::FBD);
        Zm::CZMFBDSettings record;
        record.class_id = classId;
        record.lib_name = library;
        record.title = title;
        record.index_x = x;
        record.index_y = y;
        // The counts come from the lists, not from the class: NEXT gets in_count 1 although
        // AddBlock declares 3 inputs. Here inputs and outputs are the parameters, which hide the
        // panels of the same name.
        record.in_count = Zm::uint32_t(inputs.size());
        record.out_count = Zm::uint32_t(outputs.size());
        tree->SetFBDSettings(record);
        for (const auto& p : inputs)
            tree->SetEntryInSettings(p);
        for (const auto& p : outputs)
            tree->SetEntryOutSettings(p);
        return tree;
    }

    void open()
    {
        host = std::make_unique<ZMDiagramMainWidget>();
        host->SetCore(&core);
        host->SetVariablesInterface(&inputs, tdIN);
        host->SetVariablesInterface(&outputs, tdOUT);
        host->SetElement(program);
        host->resize(1200, 900);
        host->show();
        // Lets the show and resize take effect first, since centerOn works from the viewport's
        // size; the second call handles what the scrolling posted.
        QApplication::processEvents();
        view()->centerOn(0, 0);
        QApplication::processEvents();
    }

    ZMDiagramWidget* widget() const { return host->GetDiagramWidget(); }
    ZMDiagramGraphicsView* view() const { return widget()->GetView(); }
    QString guid() const { return host->GetDiagramGUID(); }

    template <class Item, class Element> Item* itemOf(Element* element) const
    {
        // Looks the item up under this host's diagram GUID. The cast gives null when the item is
        // of another class, so tests can check the type through it.
        return dynamic_cast<Item*>(element->GetGraphicsItem(guid()));
    }

    // The viewport's pixel at a point of an item.
    static QColor pixel(const QImage& image, QGraphicsView* v, QGraphicsItem* item, QPointF p)
    {
        // Goes from item to scene to viewport coordinates, so the image must be a grab of the same
        // view's viewport, taken at the current scroll position. A point outside the image gives
        // an invalid colour.
        const QPoint at = v->mapFromScene(item->mapToScene(p));
        return image.pixelColor(at);
    }

    QImage grab() const { return view()->viewport()->grab().toImage(); }

    ZMCore core;
    ProjectSkeleton skeleton;
    ZMCoreProgramFBDElement* program = nullptr;
    Panel inputs, outputs;
    // Null until open and again after TearDown; a test may also reset it to close the diagram
    // early.
    std::unique_ptr<ZMDiagramMainWidget> host;
    QStringList warnings;
};

} // namespace zm_fbd_test
