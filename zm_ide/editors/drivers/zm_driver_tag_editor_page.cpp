#include "zm_ide/editors/drivers/zm_driver_tag_editor_page.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_dimensions_container.h"
#include "core/settings/zm_driver_tag_settings.h"
#include "core/settings/zm_processing_data_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/drivers/zm_processing_data_widget.h"
#include "zm_ide/property_editors/zm_bool_numeric_editor_controls.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/widget_controls/zm_number_refusal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <utility>
#include <vector>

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

namespace {

// A dictionary list: the item of the stored dictionary id ("None" when none has it); the list
// itself is filled by the page (FillDictionaryCombo).
void showDictionary(QWidget* control, const QString& text)
{
    auto* box = static_cast<QComboBox*>(control);
    const int stored = text.toInt();
    box->setCurrentIndex(0);
    for (int i = 1; i < box->count(); ++i) {
        if (DictionaryIdAt(box, i) == stored) {
            box->setCurrentIndex(i);
            break;
        }
    }
}

bool takeDictionary(QWidget* control, QString* text)
{
    auto* box = static_cast<QComboBox*>(control);
    *text = QString::number(DictionaryIdAt(box, box->currentIndex()));
    return true;
}

} // namespace

const ControlConversion kDictionaryItem{&ConnectCombo, &showDictionary, &takeDictionary};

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

// The processing form's limits.
const char* const kLimits[] = {"hl", "ha", "hw", "ll", "la", "lw", "hyst", "deadzone"};

QLineEdit* line(QWidget* control)
{
    return static_cast<QLineEdit*>(control);
}

QAbstractButton* button(QWidget* control)
{
    return qobject_cast<QAbstractButton*>(control);
}

// A limit with every digit it was typed with; a text that holds no number yet (emptied, a lone
// sign) is a limit of 0, stored at once. One the line's rule does not take (refused when the edit
// ends) keeps the stored limit, and Return or the next fill shows it again.
void showLimit(QWidget* control, const QString& text)
{
    line(control)->setText(FloatingText(text.toDouble()));
}

bool takeLimit(QWidget* control, QString* text)
{
    if (ZMProcessingDataWidget::IsNoNumberYet(line(control)->text())) {
        *text = QStringLiteral("0");
        return true;
    }
    if (!line(control)->hasAcceptableInput())
        return false;
    bool ok = false;
    const double value = line(control)->text().toDouble(&ok);
    if (ok)
        *text = QString::number(value, 'g', 17);
    return ok;
}

// Why the initial value's line does not take typed, a text that reads as no number; empty when
// it takes it. Every key is stored as it comes while it reads as a number, so "2,5" would leave
// the "2" it passed through stored: the edit that ends on such a text is taken back and told.
QString valueRefusal(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return zm_drops::EmptyLineRefusal();
    bool ok = false;
    typed.toDouble(&ok);
    return ok ? QString()
              : QObject::tr("\"%1\" is no number; write one such as 2.5, -12 or 1e3, with a "
                            "point before the fraction")
                    .arg(typed);
}

// The initial value as typed, once it reads as a number.
void showValue(QWidget* control, const QString& text)
{
    line(control)->setText(text);
}

bool takeValue(QWidget* control, QString* text)
{
    const QString typed = line(control)->text();
    bool ok = false;
    typed.toDouble(&ok);
    if (typed.trimmed().isEmpty() || !ok)
        return false;
    *text = typed;
    return true;
}

// A check box or a checkable group: "true" or "false".
void connectSwitch(QWidget* control, QObject* context, std::function<void()> edited)
{
    auto toggled = [edited = std::move(edited)](bool) { edited(); };
    if (QAbstractButton* box = button(control))
        QObject::connect(box, &QAbstractButton::toggled, context, toggled);
    else
        QObject::connect(static_cast<QGroupBox*>(control), &QGroupBox::toggled, context, toggled);
}

void showSwitch(QWidget* control, const QString& text)
{
    const bool on = text == QLatin1String("true");
    if (QAbstractButton* box = button(control))
        box->setChecked(on);
    else
        static_cast<QGroupBox*>(control)->setChecked(on);
}

bool takeSwitch(QWidget* control, QString* text)
{
    const QAbstractButton* box = button(control);
    const bool on = box ? box->isChecked() : static_cast<QGroupBox*>(control)->isChecked();
    *text = on ? QStringLiteral("true") : QStringLiteral("false");
    return true;
}

using zm_driver_pages::ConnectLineEdit;
using zm_driver_pages::ControlConversion;
const ControlConversion kLimit{&ConnectLineEdit, &showLimit, &takeLimit};
const ControlConversion kValue{&ConnectLineEdit, &showValue, &takeValue};
const ControlConversion kSwitch{&connectSwitch, &showSwitch, &takeSwitch};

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
    if (m_pValue && options.storesValue) {
        QLabel* label = m_pValueLabel;
        zm_drops::RefuseTypedText(
            m_pValue, [label] { return label ? label->text() : QStringLiteral("Value"); },
            &valueRefusal);
    }
    m_pDimension = child<QComboBox>(this, "cbDimension");
    m_pToArchive = child<QCheckBox>(this, "cbToArchive");
    m_pProcessingGroup = child<QGroupBox>(this, "gbProcessing");
    // The form's own dictionary combo, not the processing form's of the same name.
    for (auto* combo : findChildren<ZMComboBox1*>(QStringLiteral("cbMessageLog"))) {
        if (!m_pProcessingWidget->isAncestorOf(combo))
            m_pMessageLog = combo;
    }
    m_pBordersMessageLog = child<ZMComboBox1>(m_pProcessingWidget, "cbMessageLog");

    if (m_pDimension) {
        const bool blocked = m_pDimension->blockSignals(true);
        // A tag need not have a unit: the stored "no unit" comes first, so it can be chosen
        // again and a new tag does not show the list's first unit as its own.
        m_pDimension->addItem(QString::fromLatin1(ZMProcessingDataSettings::kNoUnit));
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
    connect(m_pBordersMessageLog, &ZMComboBox1::onAboutToShowPopup, this,
            &Page::OnAboutToShowMessageLogBordersComboBoxs);
    // The processing form is offered for analog values only.
    if (m_pFormat)
        connect(m_pFormat, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this](int) { updateProcessingVisibility(); });
    if (m_pMessageLog)
        connect(m_pMessageLog, &ZMComboBox1::onAboutToShowPopup, this,
                &Page::OnAboutToShowMessageLogComboBoxs);
    if (m_pProcessingGroup)
        connect(m_pProcessingGroup, &QGroupBox::toggled, this, &Page::on_gbProcessing_toggled);
    if (options.directionTimer)
        UseUpdateTimer();
}

std::vector<zm_driver_pages::FieldBinding> ZMDriverTagEditorPage::tagBindings() const
{
    using namespace zm_driver_pages;
    const Announce full = Announce::Everything;
    const Announce marked = Announce::ModifiedOnly;
    std::vector<FieldBinding> bindings;
    if (m_pDirection)
        bindings.push_back({"direction", full});
    if (m_pFormat)
        bindings.push_back({"format", m_TagOptions.formatFullUpdate ? full : marked});
    if (m_pExecute)
        bindings.push_back({"execute", marked});
    if (m_pWorkAtStart)
        bindings.push_back({"work_at_start", marked, &kSwitch});
    if (m_pValue && m_TagOptions.storesValue)
        bindings.push_back({"default_value", marked, &kValue});
    if (m_pMessageLog && m_TagOptions.storesDictionary)
        bindings.push_back({"message_log_index", marked, &zm_driver_pages::kDictionaryItem});
    if (m_pDimension)
        bindings.push_back({"dimension", full, &kComboTextKept});
    if (m_pToArchive)
        bindings.push_back({"to_archive", full, &kSwitch});
    for (const char* limit : kLimits)
        bindings.push_back({limit, full, &kLimit});
    bindings.push_back({"borders_used", full, &kSwitch});
    bindings.push_back({"borders_message_log", marked, &zm_driver_pages::kDictionaryItem});
    bindings.push_back({"tracking", full, &kSwitch});
    return bindings;
}

void ZMDriverTagEditorPage::BindTagFields(zm_driver_pages::BoundFields fields,
                                          std::vector<zm_driver_pages::FieldBinding> bindings)
{
    const std::vector<zm_driver_pages::FieldBinding> tag = tagBindings();
    bindings.insert(bindings.end(), tag.begin(), tag.end());
    BindFields(std::move(fields), std::move(bindings));
    ShowUnboundValueText();
}

void ZMDriverTagEditorPage::ShowUnboundValueText()
{
    // A page that shows a value without storing it (a query's result) still labels it as the
    // row does.
    if (m_pValue == nullptr || m_TagOptions.storesValue)
        return;
    const zm_settings::FieldRow& row = *ZMDriverTagSettings::Fields().Find("default_value");
    zm_driver_pages::ShowRowText(row, m_pValue,
                                 findChild<QWidget*>(QLatin1String(row.LabelName())));
}

void ZMDriverTagEditorPage::FillTagControls()
{
    FillBoundFields();
    ZMProcessingDataSettings& settings = m_pFields->Processing();
    if (m_pValue && !m_TagOptions.storesValue)
        m_pValue->setText(m_pFields->DefaultValue());
    // Not blocked: its handler brings the processing form's visibility in line and finds the
    // stored switch equal.
    if (m_pProcessingGroup)
        m_pProcessingGroup->setChecked(settings.IsProcessingUsed());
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

void ZMDriverTagEditorPage::updateProcessingVisibility()
{
    m_pProcessingWidget->setVisible(m_bProcessing && m_pFormat && m_pFormat->currentIndex() == 2);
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
