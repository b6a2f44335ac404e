/*
 * Builds the live diagram of an FBD program from its tree elements, answers the diagram's
 * questions about colours, fonts, settings and variables, and takes it all down again. SetCore
 * with a core must come before SetElement, since it creates the lists and the diagram widget that
 * loading fills. SetElement makes live objects for the tree elements it knows, stores each as its
 * element's handler, then sets up the links and recalculates. ReleaseAll goes the other way: it
 * ends the simulation, saves the diagram's parameters, deletes the live objects and clears the
 * handlers.
 */
#include "zm_ide/fbd/main/zm_diagram_main_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_links.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include "zm_common/process/zm_assert.h"

#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <QVBoxLayout>

using namespace zm_fbd_look;

namespace {

zm_ide::ProgramSettings& settings()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

// A stored cell brought inside the grid; true when it had to move.
template <class Record> bool clampCell(Record& r)
{
    // Clamps in place and reports a change: -3 becomes 0 and answers true, while a value already
    // from 0 to MAX_CELLS - 1 stays and answers false.
    const auto inside = [](Zm::int32_t& v) {
        const Zm::int32_t clamped = std::clamp<Zm::int32_t>(v, 0, Zm::int32_t(MAX_CELLS) - 1);
        const bool moved = clamped != v;
        v = clamped;
        return moved;
    };
    // index_x is clamped into a variable first and index_y stands on the left of the ||, so both
    // are always clamped. With both calls inside one ||, a moved first index would leave the
    // second one unclamped.
    const bool x = inside(r.index_x);
    return inside(r.index_y) || x;
}

} // namespace

ZMDiagramMainWidget::ZMDiagramMainWidget(QWidget* parent) : IZMDiagramHost(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMDiagramMainWidget"));
    resize(583, 446);
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pInnerLayout = new QVBoxLayout;
    m_pInnerLayout->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(m_pInnerLayout);
}

ZMDiagramMainWidget::~ZMDiagramMainWidget()
{
    ReleaseAll();
}

// A null core is the request to take the diagram down. Otherwise the lists and the diagram widget
// are made new, and the members that are null without a diagram become usable.
void ZMDiagramMainWidget::SetCore(ZMCore* core)
{
    m_pZMCore = core;
    if (!core) {
        ReleaseAll();
        return;
    }
    m_bReleased = false;
    m_pHeaders = new CZMHeadersList(this);
    m_pBookmarks = new CZMBookmarksList(this);
    m_pBreakpoints = new CZMBreakpointsList(this);
    m_pComments = new CZMCommentsList(this);
    m_pFBDs = new CZMFBDsList(this);
    m_pRegisters = new CZMRegistersList(this);
    m_pLinks = new CZMLinksList(this);
    m_pDiagramWidget = new ZMDiagramWidget(this, this, m_NextExecIndex, dwtEmbedded);
    m_pInnerLayout->addWidget(m_pDiagramWidget);
    // keepSavedState runs as each undo step begins, and clearModifiedWhenSaved when the stack's
    // clean state changes. Both hooks hang on the widget made here, so a new diagram widget needs
    // them set again.
    m_pDiagramWidget->History().OnStepBegins([this] { keepSavedState(); });
    connect(m_pDiagramWidget->UndoStack(), &QUndoStack::cleanChanged, this,
            &ZMDiagramMainWidget::clearModifiedWhenSaved);
    connect(m_pDiagramWidget, &ZMDiagramWidget::OnRecalcBoxClick, this,
            &ZMDiagramMainWidget::OnRecalcBoxClick);
}

void ZMDiagramMainWidget::warn(const QString& text)
{
    ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, text);
}

void ZMDiagramMainWidget::SetElement(ZMCoreProgramFBDElement* program)
{
    ZM_ASSERT(m_pDiagramWidget != nullptr);
    m_pElement = program;
    m_pDiagramWidget->setDiagramParams(program, program->DiagramParams());
    // The flag covers just the loop that makes the live objects; it is down again before the links
    // are set up and the diagram is recalculated.
    m_bLoading = true;
    // A copy: a block that cannot be made takes its tree element out.
    const auto children = program->GetChildren();
    for (const auto& child : children)
        loadChild(child.data());
    m_bLoading = false;
    // Links are set up after the loop, when the blocks and registers have been loaded, so the
    // order of the children in the tree does not matter to them.
    m_pDiagramWidget->InitLinks();
    m_pDiagramWidget->doRecalcDiagram();
}

// The element's dynamic type picks the live class and its list; a child of another type is passed
// over without a message. clampCell writes into the tree element's own settings before the live
// object is built from them, so the tree and the diagram agree on the corrected cell.
void ZMDiagramMainWidget::loadChild(ZMCoreBaseElement* child)
{
    bool moved = false;
    if (auto* tree = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(child)) {
        moved = clampCell(tree->m_Settings);
        auto* live = new CZMRegister(this, m_pRegisters, tree->m_Settings);
        m_pRegisters->InsertAfter(-1, live);
        tree->m_pHandler = live;
    } else if (auto* tree = dynamic_cast<ZMCoreProgramFBD_Element_Header*>(child)) {
        moved = clampCell(tree->m_Settings);
        auto* live = new CZMHeader(this, m_pHeaders, tree->m_Settings);
        m_pHeaders->InsertAfter(-1, live);
        tree->m_pHandler = live;
    } else if (auto* tree = dynamic_cast<ZMCoreProgramFBD_Element_Comment*>(child)) {
        moved = clampCell(tree->m_Settings);
        auto* live = new CZMComment(this, m_pComments, tree->m_Settings);
        m_pComments->InsertAfter(-1, live);
        tree->m_pHandler = live;
    } else if (auto* tree = dynamic_cast<ZMCoreProgramFBD_Element_Bookmark*>(child)) {
        moved = clampCell(tree->m_Settings);
        auto* live = new CZMBookmark(this, m_pBookmarks, tree->m_Settings);
        m_pBookmarks->InsertAfter(-1, live);
        tree->m_pHandler = live;
    } else if (auto* tree = dynamic_cast<ZMCoreProgramFBD_Element_Breakpoint*>(child)) {
        moved = clampCell(tree->m_Settings);
        auto* live = new CZMBreakpoint(this, m_pBreakpoints, tree->m_Settings);
        m_pBreakpoints->InsertAfter(-1, live);
        tree->m_pHandler = live;
    } else if (auto* tree = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(child)) {
        // Returns at once because loadBlock gives its own warning about a moved block, and only
        // after the block has been made.
        loadBlock(tree);
        return;
    } else {
        return;
    }
    if (moved)
        warn(tr("The element \"%1\" of the FBD program stood outside the diagram's grid; it was "
                "moved to its edge.")
                 .arg(child->GetName()));
}

void ZMDiagramMainWidget::loadBlock(ZMCoreProgramFBD_Element_FBD* tree)
{
    Zm::CZMFBDSettings record;
    tree->GetFBDSettings(record);
    // The clamp works on the local record here, not on the tree element, so a block that cannot be
    // made keeps its stored cell.
    const bool moved = clampCell(record);
    const Zm::uint32_t inputs = record.in_count, outputs = record.out_count;
    // CreateFBD gets a record that counts no pins; the counts kept aside then drive the two loops
    // that add the stored pins. A block stored with 3 inputs and 1 output gets up to three
    // AddEntry calls for inputs, then one for the output.
    record.in_count = record.out_count = 0;
    int error = 0;
    CZMFBD* block = m_pFBDs->CreateFBD(record, false, true, error);
    if (!block) {
        // The block's class is not installed: the program keeps its element, untouched and
        // unlinked, so that saving loses nothing.
        tree->SetHandlerElement(nullptr);
        // A block of a library file names the file's folder and what is wrong with the files
        // there, so the engineer knows which file to mend.
        const QString mend = record.lib_name == "Embedded"
                                 ? QString()
                                 : QStringLiteral("; ") + CZMFBDsList::GetLibraryMendText();
        warn(tr("The block \"%1\" (library \"%2\", class %3) of the FBD program cannot be made; "
                "it is left out of the diagram%4.")
                 .arg(QString::fromStdString(record.title), QString::fromStdString(record.lib_name),
                      QString::number(record.class_id), mend));
        return;
    }
    Zm::CZMEntrySettings pin;
    // Inputs go in before outputs, and each loop stops at the first pin the tree element cannot
    // give, even when the stored count is higher.
    for (Zm::uint32_t i = 0; i < inputs && tree->GetEntryInSettings(int(i), pin); ++i)
        block->AddEntry(pin, error);
    for (Zm::uint32_t i = 0; i < outputs && tree->GetEntryOutSettings(int(i), pin); ++i)
        block->AddEntry(pin, error);
    tree->SetHandlerElement(block);
    if (moved)
        warn(tr("The element \"%1\" of the FBD program stood outside the diagram's grid; it was "
                "moved to its edge.")
                 .arg(tree->GetName()));
}

// Runs from SetCore(nullptr) and again from the destructor, so each step has to bear finding its
// work already done.
void ZMDiagramMainWidget::ReleaseAll()
{
    // A running simulation ends before the lists it works on go.
    DoResetDebug();
    finishDebugThread();
    if (m_pDiagramWidget) {
        m_pDiagramWidget->ReleaseAll();
        // The parameters are read from the diagram widget, so they must be saved before it is
        // deleted; once the pointer is null, SaveDiagramParams does nothing.
        SaveDiagramParams();
        delete m_pDiagramWidget;
        m_pDiagramWidget = nullptr;
    }
    // The lists go in the reverse of the order in which SetCore made them, links first, so none is
    // deleted while a list made after it still exists.
    delete m_pLinks;
    delete m_pRegisters;
    delete m_pFBDs;
    delete m_pComments;
    delete m_pBreakpoints;
    delete m_pBookmarks;
    delete m_pHeaders;
    // Null pointers make a second run harmless, as deleting null does nothing, and let GetRegister
    // and the bookmark queries answer as for an empty diagram.
    m_pLinks = nullptr;
    m_pRegisters = nullptr;
    m_pFBDs = nullptr;
    m_pComments = nullptr;
    m_pBreakpoints = nullptr;
    m_pBookmarks = nullptr;
    m_pHeaders = nullptr;
    if (!m_pElement)
        return;
    // The tree elements outlive the diagram: none may point at its live objects.
    for (const auto& child : m_pElement->GetChildren()) {
        if (auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(child.data()))
            block->SetHandlerElement(nullptr);
        else if (auto* r = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(child.data()))
            r->m_pHandler = nullptr;
        else if (auto* h = dynamic_cast<ZMCoreProgramFBD_Element_Header*>(child.data()))
            h->m_pHandler = nullptr;
        else if (auto* c = dynamic_cast<ZMCoreProgramFBD_Element_Comment*>(child.data()))
            c->m_pHandler = nullptr;
        else if (auto* b = dynamic_cast<ZMCoreProgramFBD_Element_Bookmark*>(child.data()))
            b->m_pHandler = nullptr;
        else if (auto* p = dynamic_cast<ZMCoreProgramFBD_Element_Breakpoint*>(child.data()))
            p->m_pHandler = nullptr;
    }
}

// Keeps one panel for each direction and ignores other values. Both panels must be set before a
// variable query, which asserts the two of them whichever direction it asks for.
void ZMDiagramMainWidget::SetVariablesInterface(IZMProgramFBDEditorVariablesWidgetInterface* panel,
                                                CZMDirection direction)
{
    if (direction == tdIN)
        m_pInputs = panel;
    else if (direction == tdOUT)
        m_pOutputs = panel;
}

void ZMDiagramMainWidget::SetCurrentScale(int step, double factor, bool atPoint, QPoint point)
{
    if (m_pDiagramWidget)
        m_pDiagramWidget->SetSceneScale(step, factor, atPoint, point);
}

void ZMDiagramMainWidget::DoRecalcDiagram()
{
    if (m_pDiagramWidget)
        m_pDiagramWidget->RecalcDiagram(qzm::rfNone, true);
}

void ZMDiagramMainWidget::DoRepaintDiagram()
{
    if (m_pDiagramWidget)
        m_pDiagramWidget->UpdateDiagram(false, false);
}

QList<int> ZMDiagramMainWidget::GetUsingBookmarkNumbers()
{
    QList<int> numbers;
    // The list pointer is tested in the loop condition, so without a diagram the answer is an
    // empty list.
    for (long i = 0; m_pBookmarks && i < m_pBookmarks->GetCount(); ++i) {
        Zm::CZMBookmarkSettings r;
        m_pBookmarks->Get(i)->GetBookmarkSettings(r);
        numbers.append(r.number);
    }
    return numbers;
}

QList<int> ZMDiagramMainWidget::GetAvailableBookmarkNumbers()
{
    const QList<int> used = GetUsingBookmarkNumbers();
    QList<int> numbers;
    // Bookmark numbers run from 1 to 9: with 2 and 5 in use the answer is 1, 3, 4, 6, 7, 8, 9, and
    // with all nine in use it is empty.
    for (int n = 1; n <= 9; ++n)
        if (!used.contains(n))
            numbers.append(n);
    return numbers;
}

QString ZMDiagramMainWidget::GetDiagramGUID() const
{
    return m_pDiagramWidget ? m_pDiagramWidget->GetDiagramGUID() : QString();
}

CZMRegister* ZMDiagramMainWidget::GetRegister(int index)
{
    return m_pRegisters ? m_pRegisters->Get(index) : nullptr;
}

QColor ZMDiagramMainWidget::GetDiagramColor()
{
    return ColourOf(Colour::Diagram);
}

QColor ZMDiagramMainWidget::GetDiagramBorderColor()
{
    return ColourOf(Colour::DiagramBorder);
}

QColor ZMDiagramMainWidget::GetDiagramGridColor()
{
    return ColourOf(Colour::DiagramGrid);
}

bool ZMDiagramMainWidget::ShowDiagramGrid()
{
    return ShowGrid();
}

int ZMDiagramMainWidget::GetGridBorderWidth()
{
    // A stored width of 0 or less is answered as 1.
    return std::max(1, GridBorderWidth());
}

bool ZMDiagramMainWidget::IsInvertMouseWheel()
{
    return settings().GetInvertMouseWheel();
}

int ZMDiagramMainWidget::GetMouseKeysScheme()
{
    return settings().GetMouseKeysScheme();
}

void ZMDiagramMainWidget::SetMouseKeysScheme(int scheme)
{
    // Only the low eight bits are stored, so 257 is kept as 1.
    settings().SetMouseKeysScheme(scheme & 0xff);
}

QString ZMDiagramMainWidget::GetLastProjectFileName()
{
    return zm_ide::Settings::instance()->GetLastProjectFileName();
}

int ZMDiagramMainWidget::GetCurrentDataCoding()
{
    return DataCoding();
}

bool ZMDiagramMainWidget::ShowShortArray()
{
    return ShortArrays();
}

int ZMDiagramMainWidget::GetFBDFontHeight()
{
    // The conversion drops a fraction instead of rounding: a size of 9.75 would give 9.
    return int(FontSize(Font::Block));
}

QString ZMDiagramMainWidget::GetFBDDataFontFamily()
{
    return FontFamily(Font::Block);
}

int ZMDiagramMainWidget::GetHeaderFontHeight()
{
    return int(FontSize(Font::Header));
}

QString ZMDiagramMainWidget::GetHeaderDataFontFamily()
{
    return FontFamily(Font::Header);
}

void ZMDiagramMainWidget::SaveDiagramParams()
{
    // Needs both the program element and the diagram widget; with either missing, the element
    // keeps the parameters it has.
    if (m_pElement && m_pDiagramWidget)
        m_pElement->setDiagramParams(m_pDiagramWidget->DiagramParams());
}

long ZMDiagramMainWidget::GetElementID()
{
    // 0 stands for no program element.
    return m_pElement ? m_pElement->GetID() : 0;
}

// Unlike the overload without arguments, this one deletes nothing: it ignores its text and raises
// m_bReleased, which SetCore lowers when it gets a core.
void ZMDiagramMainWidget::ReleaseAll(const QString&)
{
    m_bReleased = true;
}

QStringList ZMDiagramMainWidget::GetVariablesNames(CZMDirection direction)
{
    ZM_ASSERT(m_pInputs && m_pOutputs);
    if (direction == tdIN)
        return m_pInputs->GetVariablesNames(direction);
    if (direction == tdOUT)
        return m_pOutputs->GetVariablesNames(direction);
    return {};
}

CZMDataDimension ZMDiagramMainWidget::GetVariableDimension(CZMDirection direction,
                                                           const QString& name)
{
    ZM_ASSERT(m_pInputs && m_pOutputs);
    if (direction == tdIN)
        return m_pInputs->GetVariableDimension(name);
    if (direction == tdOUT)
        return m_pOutputs->GetVariableDimension(name);
    // A direction that is neither input nor output gets dtDINT here, as it gets "0" for the
    // initial value and an empty list for the names.
    return dtDINT;
}

QString ZMDiagramMainWidget::GetVariableInitialValue(CZMDirection direction, const QString& name)
{
    ZM_ASSERT(m_pInputs && m_pOutputs);
    if (direction == tdIN)
        return m_pInputs->GetVariableInitialValue(name);
    if (direction == tdOUT)
        return m_pOutputs->GetVariableInitialValue(name);
    return QStringLiteral("0");
}

void ZMDiagramMainWidget::OnResetRecalcIndexes()
{
    // The mode goes back to editing before the repaint is asked for, so the diagram is drawn in
    // the new mode.
    m_DiagramMode = zmfdmEdit;
    DoRepaintDiagram();
}
