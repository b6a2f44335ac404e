/*
 * Builds the tabs of the debug window: a tree over one of the debug models and, for drivers, a row
 * of controls below it that puts an element under manual control and sends it a test value. The
 * base tab lays out the tree, hands the project and the coding to the model, and looks after the
 * column widths. OnUpdateTimer repaints the tree, which makes the model compute its cells anew,
 * and in the drivers' tab also fits the controls to the selected row. Until SetCore has been
 * called, the timer does nothing.
 */
#include "zm_rtm/debug_window/zm_rtm_debug_tabs.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_floating_text.h"
#include "zm_rtm/debug_window/zm_rtm_debug_models.h"
#include "zm_rtm/dialogs/zm_dialog_services.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widget_controls/zm_rtm_debug_value_control.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// False for a null element as well, so callers may pass the result of selectedElement without a
// test of their own.
bool offersManualControl(ZMCoreBaseElement* element)
{
    return dynamic_cast<ZMCoreDriverRWTagElement*>(element) ||
           dynamic_cast<ZMCoreDriverModbusRegisterElement*>(element);
}

// Relies on the order of the enumeration: the integer dimensions must stay in one run from dtSINT
// to dtULINT.
bool isIntegerDimension(CZMDataDimension dimension)
{
    return dimension >= dtSINT && dimension <= dtULINT;
}

// Null both for a null element and for one that has no manual control.
ZMCoreManualControl* manualControlOf(ZMCoreBaseElement* element)
{
    return dynamic_cast<ZMCoreManualControl*>(element);
}

// Manual control and a test value are the operator's commands: recorded as such, in the name of
// the user logged in.
void logCommand(const QString& message)
{
    const QString category = QStringLiteral("command");
    zm_rtm::ShowCustomMessage(category,
                              ZMCoreCategoriesContainer::instance()->GetPriority(category), message,
                              ZMRTMDebugDriversWidget::tr("Debug"));
}

// Shared by the button and by ReleaseAll, so a release without a click leaves the same record as
// one by hand. Call it after the switch was made.
void logManualControl(const ZMCoreBaseElement& element, bool on)
{
    logCommand(on ? ZMRTMDebugDriversWidget::tr(
                        "Manual control of \"%1\" on: its device is neither read nor written, "
                        "and the test value stands in for its reading")
                        .arg(element.GetName())
                  : ZMRTMDebugDriversWidget::tr(
                        "Manual control of \"%1\" off: its device is read and written again")
                        .arg(element.GetName()));
}

// The object name matters beyond style: connectSlotsByName matches it with the on_..._clicked and
// on_..._toggled slots.
QToolButton* toolButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setStyleSheet(ZMRTMDebugToolButtonStyle());
    return button;
}

QWidget* gap(int width, const char* name, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setMinimumWidth(width);
    return widget;
}

} // namespace

// Where several states hold at once, the later of two equal rules wins in a Qt style sheet. So the
// checked rule stands after hover and pressed, and a button that is on keeps its bright frame
// under the pointer; disabled comes last and overrides them all.
QString ZMRTMDebugToolButtonStyle()
{
    return QStringLiteral(
        "QToolButton { border: 1px solid #808086; color: #FFFFFF; background-color: #404040; }\n"
        "QToolButton::default { border: 1px inset #808086; color: #FFFFFF; background-color: "
        "#303030; }\n"
        "QToolButton:hover { border: 1px solid #808086; color: #FFFFFF; background-color: "
        "#202020; }\n"
        "QToolButton:pressed { border: 1px solid #808086; color: #FFFFFF; background-color: "
        "#101010; }\n"
        // The bright frame tells a button that is on from one under the pointer, off or disabled,
        // whose backgrounds are all near black.
        "QToolButton:checked { border: 1px solid #37efba; color: #FFFFFF; background-color: "
        "#101010; }\n"
        "QToolButton:disabled { border: 1px solid #808086; color: #a9b7c6; background-color: "
        "#1e1d23; }");
}

// The tree and the model are made before the tab exists, so both arrive without a parent. The tree
// is adopted here; a view does not own its model, so the derived constructors adopt that.
ZMRTMDebugTab::ZMRTMDebugTab(QWidget* parent, const char* name, QTreeView* tree,
                             ZMRTMDebugTreeModel* model)
    : QWidget(parent), m_pTree(tree), m_pModel(model)
{
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(name));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout();
    // The drivers' tab finds this layout by its name to add its controls below the tree, so the
    // name must not change on its own.
    layout->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(layout);
    auto* treeRow = new QHBoxLayout();
    treeRow->addWidget(m_pTree);
    layout->addLayout(new QHBoxLayout());
    // The stretch gives spare height to the tree, and anything added below keeps its natural
    // height.
    layout->addLayout(treeRow, 1);
    m_pTree->setParent(this);
    m_pTree->setModel(m_pModel);
    // A width changed with a button held is the operator's drag of a border; the model's resets
    // change widths too.
    connect(m_pTree->header(), &QHeaderView::sectionResized, this, [this] {
        if (!m_bFitting && QGuiApplication::mouseButtons() != Qt::NoButton)
            m_bSized = true;
    });
    connect(m_pTree, &QTreeView::expanded, this, &ZMRTMDebugTab::fitNames);
}

// Runs after a new project and after each expansion, as rows that come into view may have longer
// names. It stops for good once the widths are the operator's own.
void ZMRTMDebugTab::fitNames()
{
    if (m_bSized)
        return;
    // A branch can be expanded while the mouse button is still down. Without this flag the handler
    // of sectionResized would take the fitting for a drag and end all later fitting.
    m_bFitting = true;
    m_pTree->resizeColumnToContents(0);
    m_bFitting = false;
}

void ZMRTMDebugTab::SetCore(ZMCore* core)
{
    ZM_ASSERT(core && m_pModel);
    m_pZMCore = core;
    // The model is reset before the widths are applied, since a reset can change them. With no
    // stored widths SetHeaderSizes returns at once and fitNames sizes the first column; with
    // stored ones fitNames does nothing.
    m_pModel->SetCore(core);
    SetHeaderSizes(m_lHeaderSizes);
    fitNames();
}

void ZMRTMDebugTab::SetDataCoding(CZMDataCoding coding)
{
    ZM_ASSERT(m_pModel);
    m_pModel->SetDataCoding(coding);
    // The model sends no signal for a new coding, so the visible cells are redrawn here to be
    // asked for again.
    m_pTree->viewport()->repaint();
}

void ZMRTMDebugTab::OnUpdateTimer()
{
    if (m_pZMCore)
        m_pTree->viewport()->repaint();
}

// One width for each column by its logical number, the form that SetHeaderSizes takes back.
QList<int> ZMRTMDebugTab::GetHeaderSizes() const
{
    QList<int> sizes;
    for (int i = 0; i < m_pModel->columnCount(); ++i)
        sizes << m_pTree->header()->sectionSize(i);
    return sizes;
}

void ZMRTMDebugTab::SetHeaderSizes(const QList<int>& sizes)
{
    // A list made for another number of columns is ignored whole: six widths for the seven columns
    // of the drivers' tree change nothing, and the names are still fitted.
    if (sizes.isEmpty() || sizes.size() != m_pModel->columnCount())
        return;
    // Kept so that SetCore can apply the widths again after the model's reset.
    m_lHeaderSizes = sizes;
    // Stored widths are the operator's: they come back as stored.
    m_bSized = true;
    for (int i = 0; i < sizes.size(); ++i)
        m_pTree->header()->resizeSection(i, sizes.at(i));
}

namespace {

// Made without a parent because it is called while the arguments of the base constructor are
// evaluated; the base constructor then adopts the tree.
ZMRTMDebugScreensTreeView* namedTree(const char* name)
{
    auto* tree = new ZMRTMDebugScreensTreeView();
    tree->setObjectName(QString::fromLatin1(name));
    return tree;
}

// The cast holds only for tabs whose tree came from namedTree. The drivers' tab has a plain
// QTreeView and must not be passed here.
template <class Tab> void connectDoubleClick(Tab* tab)
{
    QObject::connect(static_cast<ZMRTMDebugScreensTreeView*>(tab->treeView()),
                     &ZMRTMDebugScreensTreeView::onMouseDoubleClickEvent, tab,
                     &ZMRTMDebugTab::OnMouseDoubleClickEvent);
}

} // namespace

ZMRTMDebugScreensWidget::ZMRTMDebugScreensWidget(QWidget* parent)
    : ZMRTMDebugTab(parent, "ZMRTMDebugScreensWidget", namedTree("tvScreens"),
                    new ZMRTMDebugScreensWidgetModel(nullptr))
{
    // The model could not be given its parent in the initializer list, where the tab's base is not
    // built yet.
    m_pModel->setParent(this);
    connectDoubleClick(this);
}

ZMRTMDebugVariablesWidget::ZMRTMDebugVariablesWidget(QWidget* parent)
    : ZMRTMDebugTab(parent, "ZMRTMDebugVariablesWidget", namedTree("tvVariables"),
                    new ZMRTMDebugVariablesWidgetModel(nullptr))
{
    m_pModel->setParent(this);
    connectDoubleClick(this);
}

ZMRTMDebugProgramsWidget::ZMRTMDebugProgramsWidget(QWidget* parent)
    : ZMRTMDebugTab(parent, "ZMRTMDebugProgramsWidget", namedTree("tvPrograms"),
                    new ZMRTMDebugProgramsWidgetModel(nullptr))
{
    m_pModel->setParent(this);
    connectDoubleClick(this);
}

// --- Drivers

ZMRTMDebugDriversWidget::ZMRTMDebugDriversWidget(QWidget* parent)
    : ZMRTMDebugTab(parent, "ZMRTMDebugDriversWidget", new QTreeView(),
                    new ZMRTMDebugDriversWidgetModel(nullptr)),
      m_driversWidgetModel(static_cast<ZMRTMDebugDriversWidgetModel*>(m_pModel))
{
    m_pModel->setParent(this);
    m_pTree->setObjectName(QStringLiteral("tvDrivers"));
    resize(571, 300);
    // The layout made by the base constructor; the line and the row of controls go below the tree
    // in it.
    auto* layout = findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setContentsMargins(9, 6, 9, 6);
    m_pManual = toolButton("tbManualControl", tr("Manual control"), this);
    m_pManual->setCheckable(true);
    m_pDimension = new QComboBox(this);
    m_pDimension->setObjectName(QStringLiteral("cbDimension"));
    m_pDimension->setMinimumWidth(120);
    // UpdateWidget casts the chosen index straight back to a dimension, so the entries must follow
    // the enumeration without a gap, with dtBIT at index 0.
    for (int d = dtBIT; d <= dtLREAL; ++d)
        m_pDimension->addItem(ZMDataDimensionToStr(static_cast<CZMDataDimension>(d)));
    m_pValue = new ZMRTMDebugValueControl(this);
    m_pValue->setObjectName(QStringLiteral("leValue"));
    m_pSend = toolButton("tbSend", tr("Send"), this);
    m_pRefusal = new QLabel(this);
    m_pRefusal->setObjectName(QStringLiteral("lbRefusal"));
    row->addWidget(m_pManual);
    row->addWidget(gap(10, "widget", this));
    row->addWidget(m_pDimension);
    row->addWidget(gap(5, "widget_3", this));
    row->addWidget(m_pValue);
    row->addWidget(gap(5, "widget_2", this));
    row->addWidget(m_pSend);
    row->addWidget(m_pRefusal);
    row->addStretch();
    layout->addLayout(row);
    {
        // Restored silently and before the slots are connected, so that loading the stored choice
        // does not write it back to the settings.
        const QSignalBlocker block(m_pDimension);
        m_pDimension->setCurrentIndex(
            zm_rtm::Settings::instance()->GetProgramSettings().DebugDimension());
    }
    // Connects the on_... slots by object name, so the controls must already exist, be named and
    // be children of this tab.
    QMetaObject::connectSlotsByName(this);
    UpdateWidget();
}

void ZMRTMDebugDriversWidget::SetCore(ZMCore* core)
{
    ZMRTMDebugTab::SetCore(core);
    // The reset has cleared the selection, so the controls are brought into line at once, without
    // waiting for the next tick.
    OnUpdateTimer();
}

// The coding is kept here too, since the value editor needs it as well as the model.
void ZMRTMDebugDriversWidget::SetDataCoding(CZMDataCoding coding)
{
    ZM_ASSERT(m_pModel);
    m_eCoding = coding;
    UpdateWidget();
}

void ZMRTMDebugDriversWidget::UpdateWidget()
{
    // Holds back drawing until the tree and the editor both use the new coding. The repaint asked
    // for inside OnUpdateTimer has no effect meanwhile; switching updates on again schedules one.
    setUpdatesEnabled(false);
    m_driversWidgetModel->SetDataCoding(m_eCoding);
    m_pValue->UpdateWidget(m_eCoding, static_cast<CZMDataDimension>(m_pDimension->currentIndex()));
    OnUpdateTimer();
    m_pTree->viewport()->update();
    setUpdatesEnabled(true);
}

// The first fully selected row counts. Null when nothing is selected, which the callers treat as
// an element that offers nothing.
ZMCoreBaseElement* ZMRTMDebugDriversWidget::selectedElement() const
{
    const QModelIndexList rows =
        m_pTree->selectionModel() ? m_pTree->selectionModel()->selectedRows(0) : QModelIndexList();
    if (rows.isEmpty() || m_pTree->model() != m_driversWidgetModel)
        return nullptr;
    return m_driversWidgetModel->getSelectedElement(rows.first());
}

void ZMRTMDebugDriversWidget::OnUpdateTimer()
{
    if (!m_pZMCore)
        return;
    // The heights pass from the button to the combo box and from there to the editor, so this
    // order lines up all three.
    m_pDimension->setMinimumHeight(m_pManual->height());
    m_pDimension->setMaximumHeight(m_pManual->height());
    m_pValue->SetMinimumHeight(m_pDimension->height());
    m_pValue->SetMaximumHeight(m_pDimension->height());
    ZMCoreBaseElement* element = selectedElement();
    const bool offered = offersManualControl(element);
    {
        // Showing the element's state is not a command: with the signals blocked, setChecked does
        // not reach on_tbManualControl_toggled.
        const QSignalBlocker block(m_pManual);
        // The offer is tested first, since manualControlOf gives null when no row is selected.
        m_pManual->setChecked(offered && manualControlOf(element)->ManualControl());
    }
    m_pManual->setEnabled(offered);
    m_pDimension->setEnabled(offered);
    m_pValue->SetEnabled(offered);
    m_pSend->setEnabled(offered);
    m_pTree->viewport()->repaint();
}

void ZMRTMDebugDriversWidget::on_cbDimension_currentIndexChanged(int index)
{
    // Stored at once, so the choice is there when the tab is next built; the editor is then set up
    // for the new dimension.
    zm_rtm::Settings::instance()->GetProgramSettings().SetDebugDimension(index);
    UpdateWidget();
}

void ZMRTMDebugDriversWidget::on_tbManualControl_toggled(bool on)
{
    ZMCoreBaseElement* element = selectedElement();
    if (!offersManualControl(element))
        return;
    ZMCoreManualControl* manual = manualControlOf(element);
    // An element already in the wanted state is left alone, so it is neither listed twice nor
    // recorded as a command.
    if (manual->ManualControl() == on)
        return;
    // The element is also remembered, or forgotten, in the list from which ReleaseAll later
    // switches manual control off.
    manual->setManualControl(on);
    if (on)
        m_lManualControl.append(element);
    else
        m_lManualControl.removeAll(element);
    logManualControl(*element, on);
}

// Checks the typed text in steps, each of which names its reason in the label and returns. A value
// that passes is stored as the element's test value and recorded; a refused one leaves the element
// and the record untouched.
void ZMRTMDebugDriversWidget::on_tbSend_clicked()
{
    ZMCoreBaseElement* element = selectedElement();
    auto* datable = dynamic_cast<IZMCoreDatableElement*>(element);
    if (!datable || !manualControlOf(element))
        return;
    CZMData test;
    datable->getTestData(test);
    // The element's present test value tells what it can take. Texts and colours are turned away
    // here, before the editor is read.
    if (!isNumericDimension(test.dimension) || test.type != zmdtValue) {
        m_pRefusal->setText(tr("Not sent: the element takes no number."));
        return;
    }
    // The text is read as the element holds it (the dimension chosen here only picks the editor),
    // and one it cannot hold never reaches the device.
    Zm::double_t value = 0;
    QString reason;
    if (!m_pValue->ReadValueAs(test.dimension, QStringLiteral("\"%1\"").arg(element->GetName()),
                               value, reason)) {
        m_pRefusal->setText(tr("Not sent: %1").arg(reason));
        return;
    }
    // The number is put into the element's dimension and read back; if it returns changed, it did
    // not fit. With SINT, 200 cannot come back as 200 and is refused. A fraction alone is no
    // reason: 12.7 is compared as 12.
    CZMData range(test.dimension, zmdtValue, value);
    if (isIntegerDimension(test.dimension) && range.to_double() != std::trunc(value)) {
        m_pRefusal->setText(tr("Not sent: %1 is beyond the range of %2.")
                                .arg(value)
                                .arg(ZMDataDimensionToStr(test.dimension)));
        return;
    }
    test.init_from_double(value);
    datable->setTestData(test);
    // The test value stands in for the device's reading, and a tag that only writes reads none:
    // it is stored, and the engineer is told it is not used.
    if (element->GetDirection() == tdOUT)
        m_pRefusal->setText(tr("Stored, not used: \"%1\" only writes to its device, and a test "
                               "value stands in for a reading.")
                                .arg(element->GetName()));
    // Without manual control the device's reading stays in use: the operator who sent the value
    // learns why nothing changed.
    else if (!manualControlOf(element)->ManualControl())
        m_pRefusal->setText(tr("Stored: the test value of \"%1\" stands in for its device's "
                               "reading while Manual control is on.")
                                .arg(element->GetName()));
    else
        m_pRefusal->clear();
    // Recorded for every value that was stored, including one that is not in use because the
    // element only writes or manual control is off.
    logCommand(tr("Test value of \"%1\": %2").arg(element->GetName(), FloatingText(value)));
}

// Holds the notes on stored but unused values as well as refusals; it is empty after a value was
// sent under manual control.
QString ZMRTMDebugDriversWidget::RefusalText() const
{
    return m_pRefusal->text();
}

// Releases the elements switched on through this tab's button; manual control set by other means
// is not touched. The list holds plain pointers, so this must run while the project's elements
// still exist.
void ZMRTMDebugDriversWidget::ReleaseAll()
{
    // Elements whose manual control has ended by another way since are passed over, so no false
    // release is recorded.
    for (ZMCoreBaseElement* element : m_lManualControl)
        if (ZMCoreManualControl* manual = manualControlOf(element);
            manual && manual->ManualControl()) {
            manual->setManualControl(false);
            logManualControl(*element, false);
        }
}
