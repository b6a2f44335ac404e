/*
 * Edits a filter's conversion through one parameter tuple, m_Tuple, which the embedded converter
 * page and the two dimension boxes change in place. Those changes do not go to the filter
 * directly: a timer that runs from showEvent until hideEvent or ReleaseAll encodes the tuple,
 * compares it with m_sLastText and stores a difference. Both ways of ending write what is pending
 * before they remove the timer. The usage bypasses the tuple and is stored at once, and the number
 * coding goes to the program settings. The project that these writes mark modified arrives through
 * SetCore.
 */
#include "zm_ide/editors/elements/zm_filter_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/elements/zm_core_filter_element.h"
#include "kit/zm_edit_in_progress.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/converters/zm_converters_base_widget.h"
#include "zm_ide/editor_base/zm_resources_current_theme.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The context under which the form's own texts are looked up; translations filed under another
// context are not found, and the source text is shown.
const char* const kContext = "ZMFilterEditorWidget";
const QString kSplitterKey = QStringLiteral("ZMFEW");

zm_ide::ProgramSettings& programSettings()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

// The stored text decoded; a text that is no converter text gives the filter default.
paramsTuple_t decoded(const QString& text)
{
    // EncodeParams works in both directions: given a text it returns the tuple, given a tuple it
    // returns the text.
    if (ZMConvertersHelper::IsParamsValid(text))
        return ZMConvertersHelper::EncodeParams(text);
    return ZMConvertersHelper::EncodeParams(ZMFilterSettings().filterStr());
}

} // namespace

ZMFilterEditorWidget::ZMFilterEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMAbstractEditor(element, parent), m_pElement(dynamic_cast<ZMCoreFilterElement*>(element))
{
    // An element of another kind leaves m_pElement null. The form is still built, and the handlers
    // that write to the filter return early.
    ZM_ASSERT(m_pElement && "m_pElement");
    buildForm();
    const QString text = m_pElement ? m_pElement->GetSettings().filterStr() : QString();
    const int usage = m_pElement ? m_pElement->GetSettings().getUsage() : 0;
    // The boxes are filled before an index is set, since a combo box ignores an index it has no
    // item for. Item positions are cast to and from CZMDataDimension, so the order of the items
    // has to follow that enumeration.
    ZMDataDimensionToComboBox_ValueOnly(*m_pInput);
    ZMDataDimensionToComboBox_ValueOnly(*m_pOutput);
    m_Tuple = decoded(text);
    // The dimension slots call m_baseWidget, which does not exist yet. So the boxes are silent
    // here, and are connected only after their first index is set.
    m_pInput->blockSignals(true);
    m_pOutput->blockSignals(true);
    // Element 1 of the tuple is the input dimension and element 0 the output.
    m_pInput->setCurrentIndex(static_cast<int>(std::get<1>(m_Tuple)));
    m_pOutput->setCurrentIndex(static_cast<int>(std::get<0>(m_Tuple)));
    connect(m_pInput, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ZMFilterEditorWidget::OnInputDimensionChanged);
    connect(m_pOutput, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ZMFilterEditorWidget::OnOutputDimensionChanged);
    m_pInput->blockSignals(false);
    m_pOutput->blockSignals(false);
    // Starts from the encoded tuple, not from the stored text. If the filter holds an unreadable
    // text X and the tuple fell back to the default D, the first tick compares D with D and leaves
    // X alone.
    m_sLastText = ZMConvertersHelper::EncodeParams(m_Tuple);
    // The page works on m_Tuple itself, so the timer finds the page's edits there without asking
    // the page.
    m_baseWidget =
        new ZMConvertersBaseWidget(ZMConvertersHelper::EncodeParams(m_Tuple), m_Tuple, this);
    m_pPageLayout->addWidget(m_baseWidget);
    m_pUsage->blockSignals(true);
    m_pUsage->setCurrentIndex(usage);
    m_pUsage->blockSignals(false);
    connect(m_pUsage, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ZMFilterEditorWidget::OnUsageChanged);
    InitEncodingButtons();
}

void ZMFilterEditorWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMFilterEditorWidget"));
    resize(859, 702);
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    // Made without a parent because setWidget below hands it to the scroll area.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(9, 9, 9, 9);
    m_pToolBarRow = new QHBoxLayout;
    column->addLayout(m_pToolBarRow);
    auto* toolBar = new QToolBar(QCoreApplication::translate("QObject", "Edit"), content);
    toolBar->setObjectName(QStringLiteral("Program_fbd_toolbar"));
    m_pToolBarRow->addWidget(toolBar);
    const auto coding = [&](const char* text) {
        auto* action = new QAction(QCoreApplication::translate("QObject", text), this);
        action->setCheckable(true);
        toolBar->addAction(action);
        // Qt does not emit triggered for setChecked, so UpdateEncodingButtons can set the buttons
        // without coming back into OnSetEncoding.
        connect(action, &QAction::triggered, this, &ZMFilterEditorWidget::OnSetEncoding);
        return action;
    };
    m_pDec = coding("DEC");
    m_pHex = coding("HEX");
    m_pBin = coding("BIN");
    const auto box = [&](const char* name, int width) {
        auto* group = new QGroupBox(content);
        group->setObjectName(QString::fromLatin1(name));
        group->setMinimumWidth(width);
        auto* row = new QHBoxLayout;
        row->addWidget(group);
        // The stretch takes the spare width of the row, so the group stays at the left on a wide
        // tab.
        row->addStretch(1);
        column->addLayout(row);
        return group;
    };
    m_pInputOutput = box("gbInputOutput", 800);
    auto* io = new QHBoxLayout(m_pInputOutput);
    m_pInputLabel = new QLabel(m_pInputOutput);
    m_pInputLabel->setObjectName(QStringLiteral("lbInputDimension"));
    m_pInput = new QComboBox(m_pInputOutput);
    m_pInput->setObjectName(QStringLiteral("cbInput"));
    m_pInput->setMinimumWidth(200);
    m_pOutputLabel = new QLabel(m_pInputOutput);
    m_pOutputLabel->setObjectName(QStringLiteral("lbOutputDimension"));
    m_pOutput = new QComboBox(m_pInputOutput);
    m_pOutput->setObjectName(QStringLiteral("cbOutput"));
    m_pOutput->setMinimumWidth(200);
    io->addWidget(m_pInputLabel);
    io->addWidget(m_pInput);
    io->addSpacing(10);
    io->addWidget(m_pOutputLabel);
    io->addWidget(m_pOutput);
    io->addStretch(1);
    m_pParameters = box("gbParameters", 800);
    m_pParameters->setMinimumHeight(500);
    m_pPageLayout = new QVBoxLayout(m_pParameters);
    m_pUsageBox = box("gbUsage", 800);
    auto* usage = new QHBoxLayout(m_pUsageBox);
    m_pUsageLabel = new QLabel(m_pUsageBox);
    m_pUsageLabel->setObjectName(QStringLiteral("label"));
    m_pUsage = new QComboBox(m_pUsageBox);
    m_pUsage->setObjectName(QStringLiteral("cbUsage"));
    m_pUsage->setMinimumWidth(300);
    // The items are added empty, and retranslateUi sets their texts by position. The position is
    // the stored usage value, 0 for everywhere and 1 for the message log only, so a change of
    // language keeps the selection.
    m_pUsage->addItem(QString());
    m_pUsage->addItem(QString());
    usage->addWidget(m_pUsageLabel);
    usage->addWidget(m_pUsage);
    usage->addStretch(1);
    column->addStretch(1);
    // Comes last because it sets texts on labels, groups and items that must all exist by then.
    retranslateUi();
}

void ZMFilterEditorWidget::retranslateUi()
{
    const auto tr_ = [](const char* text) { return QCoreApplication::translate(kContext, text); };
    m_pInputOutput->setTitle(tr_("Input/Output"));
    m_pInputLabel->setText(tr_("Input Dimension:"));
    m_pOutputLabel->setText(tr_("Output Dimension:"));
    m_pParameters->setTitle(tr_("Filter"));
    m_pUsageBox->setTitle(tr_("Parameters"));
    m_pUsageLabel->setText(tr_("Usage:"));
    m_pUsage->setItemText(0, tr_("Everywhere"));
    m_pUsage->setItemText(1, tr_("Message log only"));
}

void ZMFilterEditorWidget::changeEvent(QEvent* event)
{
    ZMAbstractEditor::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void ZMFilterEditorWidget::SetCore(ZMCore* core)
{
    ZMAbstractEditor::SetCore(core);
    m_baseWidget->SetCore(core);
}

ZMCoreBaseElement* ZMFilterEditorWidget::GetEditorElement() const
{
    return m_pElement;
}

void ZMFilterEditorWidget::ReleaseAll()
{
    // The pending edit is written while the timer still exists, as writePending does nothing
    // without one. Once m_bRelease is set, a later hide does not write or save again, a later show
    // does not start a new timer, and a repeated call skips the write.
    if (!m_bRelease)
        writePending();
    m_bRelease = true;
    killWriteTimer();
    Save();
    ZMAbstractEditor::ReleaseAll();
}

QAction* ZMFilterEditorWidget::CodingAction(int coding) const
{
    // A coding outside 0 to 2 gives null, and UpdateEncodingButtons then leaves all three buttons
    // unchecked.
    return coding == 0 ? m_pDec : coding == 1 ? m_pHex : coding == 2 ? m_pBin : nullptr;
}

void ZMFilterEditorWidget::Load()
{
    m_baseWidget->Load(kSplitterKey);
}

void ZMFilterEditorWidget::Save()
{
    m_baseWidget->Save(kSplitterKey);
}

void ZMFilterEditorWidget::UpdateEncodingButtons()
{
    // The setting is read anew because the coding is shared: another filter editor may have
    // changed it since.
    const int coding = programSettings().GetFilterDataCoding();
    for (QAction* action : {m_pDec, m_pHex, m_pBin}) {
        const QSignalBlocker blocker(action);
        action->setChecked(action == CodingAction(coding));
    }
}

void ZMFilterEditorWidget::InitEncodingButtons()
{
    UpdateEncodingButtons();
    m_baseWidget->SetCurrentCoding(
        static_cast<CZMDataCoding>(programSettings().GetFilterDataCoding()));
}

void ZMFilterEditorWidget::OnSetEncoding()
{
    const int before = programSettings().GetFilterDataCoding();
    const QObject* from = sender();
    // A call that does not come from one of the three actions keeps the present coding.
    const int coding = from == m_pDec ? 0 : from == m_pHex ? 1 : from == m_pBin ? 2 : before;
    programSettings().SetFilterDataCoding(coding);
    // Needed even when the coding stays the same. A click on the checked HEX button unchecks it,
    // coding and before are both 1, and this call checks it again while the page is left
    // untouched.
    UpdateEncodingButtons();
    if (coding != before)
        m_baseWidget->UpdateCoding(static_cast<CZMDataCoding>(coding));
}

void ZMFilterEditorWidget::OnInputDimensionChanged(int index)
{
    // The tuple is changed first, since the page reads it in place when its model is reset.
    // Storing the result in the filter is left to the timer.
    std::get<1>(m_Tuple) = static_cast<CZMDataDimension>(index);
    m_baseWidget->ResetModel();
}

void ZMFilterEditorWidget::OnOutputDimensionChanged(int index)
{
    std::get<0>(m_Tuple) = static_cast<CZMDataDimension>(index);
    m_baseWidget->ResetModel();
}

void ZMFilterEditorWidget::OnUsageChanged(int index)
{
    ZM_ASSERT(m_pZMCore && "m_pZMCore");
    ZM_ASSERT(m_pElement && "m_pElement");
    if (!m_pElement || index == m_pElement->GetSettings().getUsage())
        return;
    // The usage is not part of the tuple, so OnUpdateTimer would not carry it over; it is stored
    // here.
    m_pElement->GetSettings().setUsage(index);
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
}

void ZMFilterEditorWidget::OnUpdateTimer()
{
    if (!m_pElement)
        return;
    // Compared with the text last shown or written, so that a stored text the editor could not
    // read stays as it is until the engineer changes the conversion.
    const QString text = ZMConvertersHelper::EncodeParams(m_Tuple);
    if (text == m_sLastText)
        return;
    m_sLastText = text;
    // The tuple can come to match what the filter already holds, for instance when its text was
    // changed elsewhere. The project is then not marked modified.
    if (text == m_pElement->GetSettings().filterStr())
        return;
    m_pElement->GetSettings().setFilterStr(text);
    ZM_ASSERT(m_pZMCore && "m_pZMCore");
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
}

void ZMFilterEditorWidget::showEvent(QShowEvent* event)
{
    ZMAbstractEditor::showEvent(event);
    // A released editor may still be shown for a moment; it must not start writing again.
    if (m_bRelease)
        return;
    Load();
    // The first write comes one period after the show.
    if (!m_pWriteTimer) {
        // Created only when there is none, so a second show without a hide between them keeps the
        // running timer.
        m_pWriteTimer = new QTimer(this);
        connect(m_pWriteTimer, &QTimer::timeout, this, &ZMFilterEditorWidget::OnUpdateTimer);
        m_pWriteTimer->start(200);
    }
}

void ZMFilterEditorWidget::hideEvent(QHideEvent* event)
{
    if (!m_bRelease) {
        // The order matters: writePending returns at once when the timer is gone, so removing the
        // timer first would drop the last edit.
        writePending();
        killWriteTimer();
        Save();
    }
    ZMAbstractEditor::hideEvent(event);
}

// The timer writes at most every 200 ms: what the engineer changed since, and a converter cell
// still being edited, is written before the editor lets go, or it would be lost unseen.
void ZMFilterEditorWidget::writePending()
{
    if (!m_pWriteTimer)
        return;
    // A cell still open in the page has not reached m_Tuple yet, so it is taken over before the
    // tuple is encoded and compared.
    zm_kit::TakeEditInProgress(*this);
    OnUpdateTimer();
}

void ZMFilterEditorWidget::killWriteTimer()
{
    delete m_pWriteTimer;
    // Null is what IsWriting, writePending and showEvent test; the next show then creates a fresh
    // timer.
    m_pWriteTimer = nullptr;
}
