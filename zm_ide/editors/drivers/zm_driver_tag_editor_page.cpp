#include "zm_ide/editors/drivers/zm_driver_tag_editor_page.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_dimensions_container.h"
#include "core/settings/zm_processing_data_settings.h"
#include "zm_common/zm_assert.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace zm_driver_pages {

namespace {
bool hasAncestor(const ZMCoreBaseElement* element, ZMElementType type)
{
    for (const ZMCoreBaseElement* e = element->GetParent(); e; e = e->GetParent()) {
        if (e->GetType() == type)
            return true;
    }
    return false;
}
} // namespace

void FillDictionaryCombo(QComboBox* combo, int stored, const QList<ZMElementType>& types,
                         const QString& noneText)
{
    const bool blocked = combo->blockSignals(true);
    combo->clear();
    QList<ZMCoreBaseElement*> found;
    if (ZMCoreBaseElement* objects = ZMCoreConfigContainer::instance()->m_pObjects)
        found = ZMCoreConfigContainer::GetNeededElements(objects, types);
    combo->addItem(noneText, QVariant(-1));
    for (ZMCoreBaseElement* dictionary : found) {
        // The path is defined below the dictionaries folder; elsewhere the name stands alone.
        const QString text = hasAncestor(dictionary, ZMElementType::Message_Dictionaries)
                                 ? dictionary->GetPath(ZMElementType::Message_Dictionaries)
                                 : dictionary->GetName();
        combo->addItem(text, QVariant(qlonglong(dictionary->GetID())));
    }
    combo->setCurrentIndex(0);
    for (int i = 1; i < combo->count(); ++i) {
        if (DictionaryIdAt(combo, i) == stored) {
            combo->setCurrentIndex(i);
            break;
        }
    }
    combo->blockSignals(blocked);
}

int DictionaryIdAt(const QComboBox* combo, int index)
{
    return static_cast<int>(combo->itemData(index).toLongLong());
}

QList<ZMElementType> TagDictionaryTypes()
{
    return {ZMElementType::Message_Dictionary, ZMElementType::Message_Dictionary_Bit8,
            ZMElementType::Message_Dictionary_Bit16, ZMElementType::Message_Dictionary_Bit32};
}

} // namespace zm_driver_pages

namespace {

template <class T> T* child(QObject* root, const char* name)
{
    return root->findChild<T*>(QLatin1String(name));
}

// The limit edits in the order of the processing form's handlers.
const char* const kLimitEdits[] = {"leHL", "leHA", "leHW",   "leLL",
                                   "leLA", "leLW", "leHyst", "leDeadZone"};

} // namespace

ZMDriverTagEditorPage::ZMDriverTagEditorPage(ZMCoreBaseElement* element, QWidget* parent)
    : ZMDriverEditorPage(element, parent)
{
}

void ZMDriverTagEditorPage::SetUpTag(std::unique_ptr<IZMTagValueFields> fields,
                                     const TagOptions& options)
{
    m_pFields = std::move(fields);
    m_TagOptions = options;
    m_pProcessingWidget = child<QWidget>(this, "processingWidget");
    ZM_ASSERT(m_pProcessingWidget);
    m_pDirection = child<QComboBox>(this, "cbDirection");
    m_pFormat = child<QComboBox>(this, "cbFormat");
    m_pExecute = child<QComboBox>(this, "cbExecute");
    m_pWorkAtStart = child<QCheckBox>(this, "cbWorkAtStart");
    m_pExecuteLabel = child<QLabel>(this, "lbExecute");
    m_pValueLabel = child<QLabel>(this, "lbValue");
    m_pValue = child<QLineEdit>(this, "leValue");
    m_pDimension = child<QComboBox>(this, "cbDimension");
    m_pToArchive = child<QCheckBox>(this, "cbToArchive");
    m_pProcessingGroup = child<QGroupBox>(this, "gbProcessing");
    // The form's own dictionary combo, not the processing form's of the same name.
    for (auto* combo : findChildren<ZMComboBox1*>(QStringLiteral("cbMessageLog"))) {
        if (!m_pProcessingWidget->isAncestorOf(combo))
            m_pMessageLog = combo;
    }
    for (const char* name : kLimitEdits)
        m_lLimits << child<QLineEdit>(m_pProcessingWidget, name);
    m_pBorders = child<QGroupBox>(m_pProcessingWidget, "gbBorders");
    m_pBordersMessageLog = child<ZMComboBox1>(m_pProcessingWidget, "cbMessageLog");
    m_pTracking = child<QCheckBox>(m_pProcessingWidget, "cbTracking");

    if (m_pDimension) {
        const bool blocked = m_pDimension->blockSignals(true);
        for (const auto& unit : ZMCoreDimensionsContainer::instance()->GetList())
            m_pDimension->addItem(unit.translate);
        m_pDimension->blockSignals(blocked);
    }
    m_pProcessingWidget->hide();
    if (auto* label = child<QWidget>(this, "lbPhysicalQuantity"))
        label->hide();
    if (auto* combo = child<QWidget>(this, "cbPhysicalQuantity"))
        combo->hide();

    using Page = ZMDriverTagEditorPage;
    void (Page::*limitSlots[])(const QString&) = {
        &Page::onHLEditingFinished,   &Page::onHAEditingFinished,      &Page::onHWEditingFinished,
        &Page::onLLEditingFinished,   &Page::onLAEditingFinished,      &Page::onLWEditingFinished,
        &Page::onHystEditingFinished, &Page::onDeadZoneEditingFinished};
    for (int i = 0; i < m_lLimits.size(); ++i)
        connect(m_lLimits[i], &QLineEdit::textChanged, this, limitSlots[i]);
    connect(m_pBorders, &QGroupBox::toggled, this, &Page::onBordersClick);
    connect(m_pBordersMessageLog, &ZMComboBox1::onAboutToShowPopup, this,
            &Page::OnAboutToShowMessageLogBordersComboBoxs);
    connect(m_pBordersMessageLog, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Page::OnMessageLogBordersIndexChanged);
    connect(m_pTracking, &QCheckBox::toggled, this, &Page::onTrackingClick);

    const auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    if (m_pDirection)
        connect(m_pDirection, indexChanged, this, &Page::on_cbDirection_currentIndexChanged);
    if (m_pFormat)
        connect(m_pFormat, indexChanged, this, &Page::on_cbFormat_currentIndexChanged);
    if (m_pExecute)
        connect(m_pExecute, indexChanged, this, &Page::on_cbExecute_currentIndexChanged);
    if (m_pWorkAtStart)
        connect(m_pWorkAtStart, &QCheckBox::toggled, this, &Page::on_cbWorkAtStart_toggled);
    if (m_pValue && options.storesValue)
        connect(m_pValue, &QLineEdit::textChanged, this, &Page::on_leValue_textChanged);
    if (m_pMessageLog) {
        connect(m_pMessageLog, indexChanged, this, &Page::on_cbMessageLog_currentIndexChanged);
        connect(m_pMessageLog, &ZMComboBox1::onAboutToShowPopup, this,
                &Page::OnAboutToShowMessageLogComboBoxs);
    }
    if (m_pProcessingGroup)
        connect(m_pProcessingGroup, &QGroupBox::toggled, this, &Page::on_gbProcessing_toggled);
    if (m_pDimension)
        connect(m_pDimension, &QComboBox::currentTextChanged, this,
                &Page::on_cbDimension_currentTextChanged);
    if (m_pToArchive)
        connect(m_pToArchive, &QCheckBox::clicked, this, &Page::on_cbToArchive_clicked);
    if (options.directionTimer)
        UseUpdateTimer();
}

void ZMDriverTagEditorPage::FillTagControls()
{
    ZMProcessingDataSettings& settings = m_pFields->Processing();
    if (m_pDirection)
        m_pDirection->setCurrentIndex(settings.Direction());
    if (m_pFormat)
        m_pFormat->setCurrentIndex(settings.Format());
    if (m_pExecute)
        m_pExecute->setCurrentIndex(settings.Execute());
    if (m_pWorkAtStart)
        m_pWorkAtStart->setChecked(m_pFields->WorkAtStart());
    if (m_pValue)
        m_pValue->setText(m_pFields->DefaultValue());
    const double limits[] = {settings.GetHL(),   settings.GetHA(),      settings.GetHW(),
                             settings.GetLL(),   settings.GetLA(),      settings.GetLW(),
                             settings.GetHyst(), settings.GetDeadZone()};
    for (int i = 0; i < m_lLimits.size(); ++i) {
        const bool blocked = m_lLimits[i]->blockSignals(true);
        m_lLimits[i]->setText(QString::number(limits[i], 'g', 6));
        m_lLimits[i]->blockSignals(blocked);
    }
    const bool blocked = m_pBorders->blockSignals(true);
    m_pBorders->setChecked(settings.IsBordersUsed());
    m_pBorders->blockSignals(blocked);
    // Not blocked: its handler brings the processing form's visibility in line and finds the
    // stored switch equal.
    if (m_pProcessingGroup)
        m_pProcessingGroup->setChecked(settings.IsProcessingUsed());
    if (m_pDimension) {
        const int unit = m_pDimension->findText(settings.getDimension());
        if (unit >= 0)
            m_pDimension->setCurrentIndex(unit);
    }
    if (m_pToArchive)
        m_pToArchive->setChecked(settings.ToArchive());
    updateProcessingVisibility();
}

void ZMDriverTagEditorPage::showEvent(QShowEvent* event)
{
    ZMDriverEditorPage::showEvent(event);
    if (IsReleased())
        return;
    if (m_pMessageLog)
        OnAboutToShowMessageLogComboBoxs();
    OnAboutToShowMessageLogBordersComboBoxs();
    UpdateProperties();
    if (IsTimerRunning())
        OnUpdateTimer();
}

void ZMDriverTagEditorPage::OnUpdateTimer()
{
    if (!m_pDirection || !m_pExecuteLabel)
        return;
    m_pExecuteLabel->setVisible(m_pDirection->currentIndex() != 0);
    const bool shown = m_pExecuteLabel->isVisibleTo(this);
    for (QWidget* widget :
         {static_cast<QWidget*>(m_pExecute), static_cast<QWidget*>(m_pWorkAtStart),
          static_cast<QWidget*>(m_pValueLabel), static_cast<QWidget*>(m_pValue)}) {
        if (widget)
            widget->setVisible(shown);
    }
}

void ZMDriverTagEditorPage::OnAboutToShowMessageLogComboBoxs()
{
    zm_driver_pages::FillDictionaryCombo(m_pMessageLog, m_pFields->MessageLogIndex(),
                                         zm_driver_pages::TagDictionaryTypes(), Translated("None"));
}

void ZMDriverTagEditorPage::OnAboutToShowMessageLogBordersComboBoxs()
{
    zm_driver_pages::FillDictionaryCombo(
        m_pBordersMessageLog, static_cast<int>(m_pFields->Processing().GetBordersMessageLog()),
        {ZMElementType::Message_Dictionary_Border_Crossings}, Translated("None"));
}

void ZMDriverTagEditorPage::on_cbMessageLog_currentIndexChanged(int index)
{
    const int id = zm_driver_pages::DictionaryIdAt(m_pMessageLog, index);
    if (id == m_pFields->MessageLogIndex())
        return;
    m_pFields->setMessageLogIndex(id);
    MarkModified();
}

void ZMDriverTagEditorPage::OnMessageLogBordersIndexChanged(int index)
{
    const long id = zm_driver_pages::DictionaryIdAt(m_pBordersMessageLog, index);
    if (id == m_pFields->Processing().GetBordersMessageLog())
        return;
    m_pFields->Processing().setBordersMessageLog(id);
    MarkModified();
}

void ZMDriverTagEditorPage::setLimit(const QString& text,
                                     double (ZMProcessingDataSettings::*get)() const,
                                     void (ZMProcessingDataSettings::*set)(double))
{
    // A text that is no number yet (emptied, a lone sign) keeps the stored limit; Return or the
    // next fill shows it again.
    bool ok = false;
    const double value = text.toDouble(&ok);
    ZMProcessingDataSettings& settings = m_pFields->Processing();
    const double stored = (settings.*get)();
    if (!ok || value == stored)
        return;
    (settings.*set)(value);
    UpdateAll();
}

using PDS = ZMProcessingDataSettings;
void ZMDriverTagEditorPage::onHLEditingFinished(const QString& t)
{
    setLimit(t, &PDS::GetHL, &PDS::setHL);
}
void ZMDriverTagEditorPage::onHAEditingFinished(const QString& t)
{
    setLimit(t, &PDS::GetHA, &PDS::setHA);
}
void ZMDriverTagEditorPage::onHWEditingFinished(const QString& t)
{
    setLimit(t, &PDS::GetHW, &PDS::setHW);
}
void ZMDriverTagEditorPage::onLLEditingFinished(const QString& t)
{
    setLimit(t, &PDS::GetLL, &PDS::setLL);
}
void ZMDriverTagEditorPage::onLAEditingFinished(const QString& t)
{
    setLimit(t, &PDS::GetLA, &PDS::setLA);
}
void ZMDriverTagEditorPage::onLWEditingFinished(const QString& t)
{
    setLimit(t, &PDS::GetLW, &PDS::setLW);
}
void ZMDriverTagEditorPage::onHystEditingFinished(const QString& t)
{
    setLimit(t, &PDS::GetHyst, &PDS::setHyst);
}
void ZMDriverTagEditorPage::onDeadZoneEditingFinished(const QString& t)
{
    setLimit(t, &PDS::GetDeadZone, &PDS::setDeadZone);
}

void ZMDriverTagEditorPage::onBordersClick(bool on)
{
    if (on == m_pFields->Processing().IsBordersUsed())
        return;
    m_pFields->Processing().setBordersUsed(on);
    UpdateAll();
}

void ZMDriverTagEditorPage::onTrackingClick(bool on)
{
    if (on == m_pFields->Processing().IsTracking())
        return;
    m_pFields->Processing().setTracking(on);
    UpdateAll();
}

void ZMDriverTagEditorPage::on_cbDirection_currentIndexChanged(int index)
{
    if (index == m_pFields->Processing().Direction())
        return;
    m_pFields->setDirection(index);
    UpdateAll();
}

void ZMDriverTagEditorPage::on_cbFormat_currentIndexChanged(int index)
{
    if (index != m_pFields->Processing().Format()) {
        m_pFields->setFormat(index);
        if (m_TagOptions.formatFullUpdate)
            UpdateAll();
        else
            MarkModified();
    }
    updateProcessingVisibility();
}

void ZMDriverTagEditorPage::updateProcessingVisibility()
{
    m_pProcessingWidget->setVisible(m_bProcessing && m_pFormat && m_pFormat->currentIndex() == 2);
}

void ZMDriverTagEditorPage::on_cbExecute_currentIndexChanged(int index)
{
    if (index == m_pFields->Processing().Execute())
        return;
    m_pFields->setExecute(index);
    MarkModified();
}

void ZMDriverTagEditorPage::on_cbWorkAtStart_toggled(bool on)
{
    if (on == m_pFields->WorkAtStart())
        return;
    m_pFields->setWorkAtStart(on);
    MarkModified();
}

void ZMDriverTagEditorPage::on_leValue_textChanged(const QString& text)
{
    bool ok = false;
    text.toDouble(&ok);
    if (text.trimmed().isEmpty() || !ok || text == m_pFields->DefaultValue())
        return;
    m_pFields->setDefaultValue(text);
    MarkModified();
}

void ZMDriverTagEditorPage::on_gbProcessing_toggled(bool on)
{
    m_pProcessingWidget->setMinimumHeight(on ? 250 : 0);
    m_bProcessing = on;
    updateProcessingVisibility();
    if (on == m_pFields->Processing().IsProcessingUsed())
        return;
    m_pFields->Processing().setProcessingUsed(on);
    UpdateAll();
}

void ZMDriverTagEditorPage::on_cbDimension_currentTextChanged(const QString& text)
{
    if (text == m_pFields->Processing().getDimension())
        return;
    m_pFields->Processing().setDimension(text);
    UpdateAll();
}

void ZMDriverTagEditorPage::on_cbToArchive_clicked()
{
    const bool on = m_pToArchive->isChecked();
    if (on == m_pFields->Processing().ToArchive())
        return;
    m_pFields->Processing().setToArchive(on);
    UpdateAll();
}
