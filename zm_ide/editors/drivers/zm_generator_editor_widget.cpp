#include "zm_ide/editors/drivers/zm_generator_editor_widget.h"

#include "core/elements/zm_core_generator_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"
#include "kit/zm_spin_boxes.h"
#include "zm_ide/widget_controls/zm_number_refusal.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

using namespace zm_driver_forms;

namespace {

using Generator = ZMCoreGeneratorElement;

// The generator's settings have the processing part and the format only: no initial value, no
// dictionary of its own.
class GeneratorFields final : public IZMTagValueFields
{
public:
    explicit GeneratorFields(Generator* element) : m_pElement(element) {}
    ZMProcessingDataSettings& Processing() override { return m_pElement->GetSettings(); }
    QString DefaultValue() override { return QString(); }
    int MessageLogIndex() override { return -1; }

private:
    Generator* m_pElement;
};

const zm_settings::FieldRow& periodRow()
{
    return *ZMGeneratorSettings::Fields().Find("period_ms");
}

// A stored period outside the field's offer (an older project's longer one, the 0 ms of a
// frequency above 2000 Hz) is shown as it is, not as the field's end, which leaving the field
// would store.
void showPeriod(QSpinBox* field, int period)
{
    if (period > field->maximum())
        field->setMaximum(period);
    if (period < field->minimum())
        field->setMinimum(period);
    field->setValue(period);
}

// 1000 / period in four decimals, as the frequency field shows it.
double frequencyOf(int period)
{
    return QString::number(1000.0 / period, 'f', 4).toDouble();
}

} // namespace

ZMGeneratorEditorWidget::ZMGeneratorEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMDriverTagEditorPage(element, parent), m_pElement(dynamic_cast<Generator*>(element))
{
    ZM_ASSERT(m_pElement);
    setObjectName(QStringLiteral("ZMGeneratorEditorWidget"));
    QBoxLayout* body = ScrollBody(this);
    QGroupBox* general = Group(this, "gbGeneratorGeneral");
    auto* grid = new QGridLayout(general);
    QComboBox* kind = Combo(general, "cbGeneratorType", 5);
    kind->setEnabled(false);
    using zm_driver_pages::RowControlOf;
    const auto period = RowControlOf<ZMGeneratorSettings>(general, "period_ms");
    const auto phase = RowControlOf<ZMGeneratorSettings>(general, "phase");
    const auto amplitude = RowControlOf<ZMGeneratorSettings>(general, "amplitude");
    m_pPeriod = static_cast<ZMSpinBox*>(period.control);
    m_pPhase = static_cast<ZMSpinBox*>(phase.control);
    m_pAmplitude = static_cast<ZMDoubleSpinBox*>(amplitude.control);
    m_pAmplitude->setDecimals(2);
    m_pFrequency = new ZMDoubleSpinBox(general);
    m_pFrequency->setObjectName(QStringLiteral("dsbFrequency"));
    m_pFrequency->setDecimals(4);
    m_pFrequency->setRange(ZMGeneratorSettings::LowestFrequency(),
                           ZMGeneratorSettings::HighestFrequency());
    m_pFrequency->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
    // The frequency has no row of its own (it is the period's other face) but refuses and tells
    // a number it cannot hold as the rows' boxes do.
    zm_drops::RefuseUnfitNumbers(m_pFrequency, [general] {
        const auto* label = general->findChild<QLabel*>(QStringLiteral("lbFrequency"));
        return label ? label->text() : QString();
    });
    QComboBox* format = FormatCombo(general);
    format->setMinimumWidth(120);
    AddAbove(grid, Label(general, "lbType"), kind, 0, 0);
    AddAbove(grid, amplitude.label, m_pAmplitude, 2, 0);
    AddAbove(grid, period.label, m_pPeriod, 0, 1);
    AddAbove(grid, phase.label, m_pPhase, 2, 1);
    AddAbove(grid, Label(general, "lbFrequency"), m_pFrequency, 0, 2);
    AddAbove(grid, Label(general, "lbName"), Line(general, "leName"), 0, 3);
    AddAbove(grid, Label(general, "lbComment"), CommentRow(general), 2, 3);
    AddAbove(grid, Label(general, "lbFormat"), format, 0, 4);
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, QList<int>{3, 1, 1, 7}[column]);
    body->addWidget(general);
    body->addWidget(ProcessingGroup(this));
    body->addStretch(1);
    Retranslate();
    FrameOptions frame;
    frame.siblingCheck = true;
    frame.returnRefills = false;
    SetUpFrame(NamedWidgets({"leName", "leComment", "cbFormat", "sbPeriodMs", "sbPhase",
                             "dsbAmplitude", "cbGeneratorType", "dsbFrequency"}),
               frame);
    TagOptions options;
    options.directionTimer = false;
    options.storesDictionary = false;
    SetUpTag(std::make_unique<GeneratorFields>(m_pElement), options);
    using namespace zm_driver_pages;
    using Settings = ZMGeneratorSettings;
    BindTagFields(
        BoundFieldsOf<Settings>([this]() -> Settings& { return m_pElement->GetSettings(); }),
        {{"amplitude"}, {"phase"}});
    // The period is the page's own, kept in step with the frequency; its row gives the rest.
    ShowRow(periodRow(), m_pPeriod, period.label);
    using Page = ZMGeneratorEditorWidget;
    connect(m_pPeriod, &QSpinBox::editingFinished, this, &Page::on_sbPeriodMs_editingFinished);
    connect(m_pFrequency, &QDoubleSpinBox::editingFinished, this,
            &Page::on_dsbFrequency_editingFinished);
}

int ZMGeneratorEditorWidget::GeneratorTypeToInt(const QString& kind)
{
    const QStringList named = {QStringLiteral("Saw signal"), QStringLiteral("Triangle"),
                               QStringLiteral("Sine"), QStringLiteral("Meander")};
    const int index = named.indexOf(kind);
    return index >= 0 ? index : 4;
}

void ZMGeneratorEditorWidget::UpdateProperties()
{
    auto& settings = m_pElement->GetSettings();
    BlockSignals(true);
    FillNameAndComment();
    findChild<QComboBox*>(QStringLiteral("cbGeneratorType"))
        ->setCurrentIndex(GeneratorTypeToInt(settings.GeneratorType()));
    showFrequency(settings.Frequency());
    showPeriod(m_pPeriod, settings.PeriodMS());
    FillTagControls();
    BlockSignals(false);
}

void ZMGeneratorEditorWidget::on_sbPeriodMs_editingFinished()
{
    const int period = m_pPeriod->value();
    showFrequency(frequencyOf(period));
    m_pPeriod->setValue(period);
    auto& settings = m_pElement->GetSettings();
    if (period == settings.PeriodMS())
        return;
    settings.SetPeriodMS(period);
    UpdateAll();
}

void ZMGeneratorEditorWidget::showFrequency(double frequency)
{
    m_pFrequency->setValue(frequency);
    m_dShownFrequency = m_pFrequency->value();
}

void ZMGeneratorEditorWidget::on_dsbFrequency_editingFinished()
{
    // The field left showing what the page filled (the focus passing through, a refused number
    // taken back) asks for nothing: its four decimals would store another period (12345 ms shows
    // 0.0810 Hz, which is 12346 ms).
    if (m_pFrequency->value() == m_dShownFrequency)
        return;
    QString text = m_pFrequency->cleanText();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const double frequency = text.toDouble();
    auto& settings = m_pElement->GetSettings();
    const float narrowed = static_cast<float>(frequency);
    if (frequency <= 0 || narrowed == settings.Frequency())
        return;
    // The nearest whole period, 0 ms above 2000 Hz: the runtime refuses that, and the export
    // warns of it, but it is what was typed.
    settings.SetFrequency(narrowed);
    showPeriod(m_pPeriod, settings.PeriodMS());
    UpdateAll();
}

void ZMGeneratorEditorWidget::Retranslate()
{
    ApplyTexts(
        this, "ZMGeneratorEditorWidget",
        {{"gbGeneratorGeneral", QT_TR_NOOP("Generator")},
         {"lbType", QT_TR_NOOP("Type:")},
         {"cbGeneratorType", QT_TR_NOOP("Saw Signal\nTriangle\nSine\nMeander\nRandom Number")},
         {"lbFrequency", QT_TR_NOOP("Frequency (Hz):")},
         {"lbName", QT_TR_NOOP("Name:")},
         {"lbComment", QT_TR_NOOP("Comment:")}});
    ApplyTexts(this, "ZMDriverTagEditorPage", TagItemsTexts());
    ApplyTexts(this, "ZMDriverTagEditorPage", TagGroupsTexts());
    if (m_pPeriod)
        zm_driver_pages::ShowRowText(periodRow(), m_pPeriod,
                                     findChild<QWidget*>(QLatin1String(periodRow().LabelName())));
}
