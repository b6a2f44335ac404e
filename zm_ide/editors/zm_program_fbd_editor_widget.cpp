/*
 * Joins a toolbar to a function block diagram widget and keeps the two in step. Toolbar actions
 * change the diagram mode, the scale or the number coding, or ask for a command through
 * onWantExecuteCommand. In the other direction OnUpdateTimer polls the diagram's selection, mode
 * and bookmarks and enables the actions to match. m_bOrder remembers whether the recalculation
 * order mode is on, and changes to it pass through OnOrderOfRecalculation. The remaining methods
 * mostly forward to the diagram, and those that need the inner diagram widget do nothing while
 * there is none.
 */
#include "zm_ide/editors/zm_program_fbd_editor_widget.h"

#include "core/elements/zm_core_program_fbd_element.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "zm_ide/fbd/main/zm_diagram_main_widget.h"
#include "zm_ide/fbd/zm_fs/qzm_fs_breakpoints.h"
#include "zm_ide/fbd/zm_fs/qzm_fs_comments.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include <cassert>
#include <cmath>

namespace {

zm_ide::ProgramSettings& programSettings()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

} // namespace

// The element must be a ZMCoreProgramFBDElement, since the cast gives null for other types. The
// derived m_pElement holds the typed pointer beside the base class's own.
ZMProgramFBDEditorWidget::ZMProgramFBDEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMAbstractEditor(element, parent), m_pElement(dynamic_cast<ZMCoreProgramFBDElement*>(element))
{
    assert(m_pElement);
    setObjectName(QStringLiteral("ZMProgramFBDEditorWidget"));
    UseUpdateTimer();
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pToolBar = new QToolBar(tr("Edit"), this);
    m_pToolBar->setObjectName(QStringLiteral("Program_fbd_toolbar"));
    layout->addWidget(m_pToolBar);
    m_pDiagram = new ZMDiagramMainWidget(this);
    m_pDiagram->setObjectName(QStringLiteral("widgetEditorFBD"));
    layout->addWidget(m_pDiagram, 1);
    // The diagram has to exist by now, because buildToolBar hands it the scale slider.
    buildToolBar();
    auto* selectAll = new QAction(this);
    selectAll->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_A));
    // The qualified call reaches QWidget::addAction, which this class's own addAction hides. It
    // activates the shortcut without putting a button on the toolbar.
    QWidget::addAction(selectAll);
    connect(selectAll, &QAction::triggered, this, &ZMProgramFBDEditorWidget::OnSelectAll);
    // Needs the three coding actions that buildToolBar has put into m_lEncoding.
    initEncodingButtons();
}

ZMProgramFBDEditorWidget::~ZMProgramFBDEditorWidget() = default;

// Adds one toolbar action owned by the editor. A null icon gives a text button, as the coding
// actions use.
QAction* ZMProgramFBDEditorWidget::addAction(const QString& caption, const char* icon)
{
    auto* action = new QAction(icon ? QIcon(QString::fromLatin1(icon)) : QIcon(), caption, this);
    action->setToolTip(caption);
    m_pToolBar->addAction(action);
    return action;
}

void ZMProgramFBDEditorWidget::buildToolBar()
{
    using Self = ZMProgramFBDEditorWidget;
    // Undo and redo of diagram edits are not kept: both stay disabled in every mode.
    addAction(tr("Undo"), ":/Icons/editUndo.png")->setEnabled(false);
    addAction(tr("Redo"), ":/Icons/editRedo.png")->setEnabled(false);
    m_pToolBar->addSeparator();
    QAction* remove = addAction(tr("Delete selected   Del"), ":/ScreenEditor/Delete.png");
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(remove, &QAction::triggered, this, &Self::OnDeleteSelected);
    m_pToolBar->addSeparator();
    m_pToolBar->addSeparator();
    // The order matters: the position in m_lEncoding is the value stored as the data coding, so
    // DEC is 0, HEX is 1 and BIN is 2.
    for (const char* coding : {"DEC", "HEX", "BIN"}) {
        QAction* action = addAction(QString::fromLatin1(coding), nullptr);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, &Self::OnSetEncoding);
        m_lEncoding.append(action);
    }
    m_pToolBar->addSeparator();
    m_pToolBar->addSeparator();
    m_pScaleSlider = new ZMScaleSlider(Qt::Horizontal, this);
    m_pScaleSlider->setFixedWidth(70);
    m_pScaleSlider->setRange(10, 200);
    // Range and value are set before valueChanged is connected, so building the toolbar does not
    // rescale the diagram.
    m_pScaleSlider->setValue(100);
    m_pScaleSlider->setToolTip(tr("Scale"));
    m_pToolBar->addWidget(m_pScaleSlider);
    m_pDiagram->SetZMScaleSlider(m_pScaleSlider);
    connect(m_pScaleSlider, &QSlider::valueChanged, this, &Self::OnScaleSliderValueChanged);
    // The theme is read once here, so an editor that is already open keeps its icon when the theme
    // changes.
    const bool light = programSettings().GetThemeInTheProgram() == 1;
    connect(addAction(tr("Scale 100%"),
                      light ? ":/ScreenEditor/scale100_b.png" : ":/ScreenEditor/scale100_w.png"),
            &QAction::triggered, this, &Self::DoScale100);
    m_pToolBar->addSeparator();
    m_pToolBar->addSeparator();
    m_pOrder = addAction(tr("The order of recalculation"), ":/FBDEditor/replace_indexes.png");
    m_pOrder->setCheckable(true);
    connect(m_pOrder, &QAction::triggered, this, &Self::OnOrderOfRecalculation);
    m_pToolBar->addSeparator();
    m_pToolBar->addSeparator();
    for (int n = 1; n <= 9; ++n) {
        // The pointer from qPrintable lives until the end of this statement, which is enough
        // because addAction turns it into a QString before returning.
        QAction* go = addAction(tr("Bookmark %1").arg(n),
                                qPrintable(QStringLiteral(":/FBDEditor/bookmark%1.png").arg(n)));
        connect(go, &QAction::triggered, this, [this, n] {
            if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
                widget->SetBookmarkSelectedAndMoveToCenter(n);
        });
        m_lBookmarks.append(go);
    }
}

// Finds an action by its translated caption, so the caller has to pass the same tr text that
// created it. The first match wins, and an unknown caption gives null.
QAction* ZMProgramFBDEditorWidget::Action(const QString& caption) const
{
    for (QAction* action : m_pToolBar->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

void ZMProgramFBDEditorWidget::SetCore(ZMCore* core)
{
    ZMAbstractEditor::SetCore(core);
    m_pDiagram->SetCore(core);
    m_pDiagram->SetElement(m_pElement);
}

ZMCoreBaseElement* ZMProgramFBDEditorWidget::GetEditorElement() const
{
    return m_pElement;
}

void ZMProgramFBDEditorWidget::ReleaseAll()
{
    ZMAbstractEditor::ReleaseAll();
    // Order mode is left while the diagram can still change its mode and repaint, that is, before
    // its own ReleaseAll.
    OnOrderOfRecalculation(false);
    m_pDiagram->ReleaseAll();
}

void ZMProgramFBDEditorWidget::showEvent(QShowEvent* event)
{
    ZMAbstractEditor::showEvent(event);
    if (IsReleased())
        return;
    const QSignalBlocker blocker(m_pOrder);
    // hideEvent leaves order mode without touching the button, so its check mark may be stale. It
    // is taken from the diagram's actual mode here.
    m_pOrder->setChecked(m_pDiagram->GetDiagramMode() == zmfdmRecalcIndexes);
}

void ZMProgramFBDEditorWidget::hideEvent(QHideEvent* event)
{
    ZMAbstractEditor::hideEvent(event);
    OnOrderOfRecalculation(false);
}

bool ZMProgramFBDEditorWidget::blocksOnlySelected() const
{
    const ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget();
    return widget && widget->IsSelected(qzm::tsfFBDsOnly);
}

// Order mode holds only while the selection consists of blocks alone. Any other selection ends it,
// and the mode is then read again so that the buttons below follow the new state within the same
// tick.
void ZMProgramFBDEditorWidget::OnUpdateTimer()
{
    if (IsReleased())
        return;
    const bool blocksOnly = blocksOnlySelected();
    if (m_pDiagram->GetDiagramMode() == zmfdmRecalcIndexes && !blocksOnly) {
        OnOrderOfRecalculation(false);
        // setChecked does not emit triggered, so this does not call OnOrderOfRecalculation again.
        m_pOrder->setChecked(false);
    }
    m_pOrder->setEnabled(blocksOnly);
    const bool order = m_pDiagram->GetDiagramMode() == zmfdmRecalcIndexes;
    const ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget();
    const bool any = widget && widget->IsSelected(qzm::tsfAny);
    Action(tr("Delete selected   Del"))->setEnabled(!order && any);
    for (QAction* coding : m_lEncoding)
        coding->setEnabled(!order);
    // An empty list in order mode disables all nine bookmark buttons. Otherwise button n, stored
    // at index n - 1, is enabled only when bookmark n is in use.
    const QList<int> used = order ? QList<int>() : m_pDiagram->GetUsingBookmarkNumbers();
    for (int n = 1; n <= m_lBookmarks.size(); ++n)
        m_lBookmarks[n - 1]->setEnabled(used.contains(n));
}

// Hide, release and the timer may call this freely: a call that does not change the mode returns
// before any repaint or signal.
void ZMProgramFBDEditorWidget::OnOrderOfRecalculation(bool on)
{
    if (on == m_bOrder)
        return;
    m_bOrder = on;
    m_pDiagram->SetDiagramMode(on ? zmfdmRecalcIndexes : zmfdmEdit);
    m_pDiagram->DoRepaintDiagram();
    emit onSetFBDRecalcIndexesMode(on);
}

// Checks the action whose index equals the stored coding and unchecks the others. A value outside
// 0 to 2 leaves all of them unchecked.
void ZMProgramFBDEditorWidget::initEncodingButtons()
{
    const int coding = programSettings().GetFBDDataCoding();
    for (int i = 0; i < m_lEncoding.size(); ++i) {
        const QSignalBlocker blocker(m_lEncoding[i]);
        m_lEncoding[i]->setChecked(i == coding);
    }
}

void ZMProgramFBDEditorWidget::OnSetEncoding()
{
    const int old = programSettings().GetFBDDataCoding();
    const int index = m_lEncoding.indexOf(qobject_cast<QAction*>(sender()));
    if (index >= 0)
        programSettings().SetFBDDataCoding(index);
    // Makes the three independent checkable actions behave like radio buttons. With HEX stored,
    // clicking HEX again unchecks it, index 1 is stored once more, this call checks it again, and
    // the unchanged coding skips the recalculation.
    initEncodingButtons();
    if (programSettings().GetFBDDataCoding() != old)
        m_pDiagram->DoRecalcDiagram();
}

void ZMProgramFBDEditorWidget::OnScaleSliderValueChanged(int value)
{
    // The scale is exponential, so equal slider steps multiply the zoom equally: 50 gives 0.5, 100
    // gives 1, 150 gives 2 and 200 gives 4.
    const double factor = std::pow(2.0, (value - 100) / 50.0);
    m_pDiagram->SetCurrentScale(value, factor, m_pScaleSlider->m_ZoomAtPoint,
                                m_pScaleSlider->m_ZoomPoint);
    m_pScaleSlider->m_LastValue = value;
    // The zoom point counts for one change only. Without this reset, a later drag of the slider
    // would reuse the old point.
    m_pScaleSlider->m_ZoomAtPoint = false;
}

void ZMProgramFBDEditorWidget::DoScale100()
{
    // The slider's valueChanged signal does the actual rescaling, so nothing happens when it
    // already stands at 100.
    m_pScaleSlider->setValue(100);
}

// Deletes nothing itself; it only asks for the command by name, as OnSelectAll does.
void ZMProgramFBDEditorWidget::OnDeleteSelected()
{
    emit onWantExecuteCommand(QStringLiteral("program_fbd_delete_selected"));
}

void ZMProgramFBDEditorWidget::OnSelectAll()
{
    emit onWantExecuteCommand(QStringLiteral("program_fbd_select_all"));
}

// --- Forwarded to the diagram.

QString ZMProgramFBDEditorWidget::GetDiagramGUID()
{
    return m_pDiagram->GetDiagramGUID();
}

CZMCommentsList* ZMProgramFBDEditorWidget::GetCommentsList()
{
    return m_pDiagram->GetCommentsList();
}

CZMBreakpointsList* ZMProgramFBDEditorWidget::GetBreakpointsList()
{
    return m_pDiagram->GetBreakpointsList();
}

void ZMProgramFBDEditorWidget::SetItemSelectedAndMoveToCenter(IZMGraphicsElement* element)
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->SetItemSelectedAndMoveToCenter(element);
}

// Placing new objects belongs to the diagram's placing gestures, which it does not offer yet.
void ZMProgramFBDEditorWidget::DoBeginFBDDrag(ZMBlockConfigTupleID, unsigned long, QString) {}
void ZMProgramFBDEditorWidget::DoBeginAddComment(QString) {}
void ZMProgramFBDEditorWidget::DoBeginAddBookmark(int) {}
void ZMProgramFBDEditorWidget::DoBeginAddHeader(QString) {}
void ZMProgramFBDEditorWidget::DoBeginAddBreakpoint() {}
void ZMProgramFBDEditorWidget::DoDeleteSelected() {}
void ZMProgramFBDEditorWidget::DoDeleteAllBreakpointsOnDiagram() {}
void ZMProgramFBDEditorWidget::DoDeleteAllBookmarks() {}

// Does nothing while the diagram has no inner widget.
void ZMProgramFBDEditorWidget::DoPressEscape()
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->doPressEscape();
}

void ZMProgramFBDEditorWidget::DoSelectAll()
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->SelectAll();
}

void ZMProgramFBDEditorWidget::DoUpdateDiagram()
{
    m_pDiagram->DoRepaintDiagram();
}

QList<int> ZMProgramFBDEditorWidget::GetAvailableBookmarkNumbers()
{
    return m_pDiagram->GetAvailableBookmarkNumbers();
}
