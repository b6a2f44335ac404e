#include "zm_ide/editors/drivers/zm_processing_data_widget.h"

#include "core/settings/zm_processing_data_settings.h"
#include "kit/zm_spin_boxes.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/widget_controls/zm_number_refusal.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The limits as they stand on the form: higher values above lower ones, and the range, the
// alarm and the warning limit from left to right, each label above its edit.
const char* const kLimitGrid[2][3] = {{"hl", "ha", "hw"}, {"ll", "la", "lw"}};
// Below them the hysteresis and the dead zone, also each label above its edit.
const char* const kBandRow[] = {"hyst", "deadzone"};

// One validator for all limits: two decimals, standard notation, any range, in the C locale
// the pages read the numbers with (a decimal comma would be accepted and then not read). Every
// key stays: a text it does not take ("1e3", "12,5", "1.234") shows as typed and is refused when
// the edit ends (LimitRefusal), where a dropped key once stored 13 of 1e3 and 125 of 12,5.
// Spaces around the number are no part of it: " 12 " is 12, where it was stored as nothing and
// told as having more decimals than the line takes.
class LimitNumbers : public QDoubleValidator
{
public:
    explicit LimitNumbers(QObject* owner) : QDoubleValidator(owner)
    {
        setDecimals(2);
        setNotation(QDoubleValidator::StandardNotation);
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        setLocale(c);
    }
    State validate(QString& text, int& position) const override
    {
        QString number = text.trimmed();
        int at = 0;
        if (number != text && !number.isEmpty() &&
            QDoubleValidator::validate(number, at) == Acceptable)
            return Acceptable;
        const State state = QDoubleValidator::validate(text, position);
        return state == Invalid ? Intermediate : state;
    }
};

// When an edit of a limit typed by the engineer ends on a text its validator does not take, the
// line takes back the limit it had and the status bar says why. A text with no number yet is a
// limit of 0, already stored, so it stands.
QString LimitRefusal(const QLineEdit* line, const QString& text)
{
    const QString typed = text.trimmed();
    const auto* rule = qobject_cast<const QDoubleValidator*>(line->validator());
    if (!rule || ZMProcessingDataWidget::IsNoNumberYet(typed) || line->hasAcceptableInput())
        return QString();
    return zm_spin_text::RefusalDecimal(rule->locale(), rule->bottom(), rule->top(),
                                        rule->decimals(), typed);
}

QDoubleValidator* LimitValidator(QObject* owner)
{
    return new LimitNumbers(owner);
}

// The label at (row, column) of grid and the edit under it, with the validator.
void AddLimit(QGridLayout* grid, QWidget* box, const char* key, int row, int column,
              const QValidator* validator)
{
    const auto limit = zm_driver_pages::RowControlOf<ZMProcessingDataSettings>(box, key);
    auto* line = static_cast<QLineEdit*>(limit.control);
    line->setValidator(validator);
    QLabel* label = limit.label;
    zm_drops::RefuseTypedText(
        line, [label] { return label->text(); },
        [line](const QString& text) { return LimitRefusal(line, text); });
    grid->addWidget(limit.label, row, column);
    grid->addWidget(limit.control, row + 1, column);
}

QLayout* DictionaryRow(QWidget* box)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(box);
    label->setObjectName(QStringLiteral("lbMessageLog"));
    auto* dictionary = new ZMComboBox1(box);
    dictionary->setObjectName(QStringLiteral("cbMessageLog"));
    dictionary->setMinimumWidth(300);
    row->addWidget(label);
    row->addWidget(dictionary);
    row->addStretch();
    return row;
}

QLayout* LimitsGrid(QWidget* box, const QValidator* validator)
{
    auto* grid = new QGridLayout;
    for (int level = 0; level < 2; ++level)
        for (int column = 0; column < 3; ++column)
            AddLimit(grid, box, kLimitGrid[level][column], level * 2, column, validator);
    return grid;
}

QLayout* BandGrid(QWidget* box, const QValidator* validator)
{
    auto* grid = new QGridLayout;
    for (int column = 0; column < 2; ++column)
        AddLimit(grid, box, kBandRow[column], 0, column, validator);
    return grid;
}

QLayout* SwitchRow(QWidget* box)
{
    auto* row = new QHBoxLayout;
    auto* tracking = new QCheckBox(box);
    tracking->setObjectName(QStringLiteral("cbTracking"));
    auto* mav = new QCheckBox(box);
    mav->setObjectName(QStringLiteral("cbMAV"));
    row->addWidget(tracking);
    row->addWidget(mav);
    tracking->hide();
    mav->hide();
    return row;
}

} // namespace

ZMProcessingDataWidget::ZMProcessingDataWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZMProcessingDataWidget"));
    auto* outer = new QVBoxLayout(this);
    auto* borders = new QGroupBox(this);
    borders->setObjectName(QStringLiteral("gbBorders"));
    borders->setCheckable(true);
    borders->setChecked(false);
    outer->addWidget(borders);

    auto* column = new QVBoxLayout(borders);
    column->setSpacing(6);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSizeConstraint(QLayout::SetMinimumSize);
    const QValidator* validator = LimitValidator(this);
    column->addLayout(DictionaryRow(borders));
    column->addLayout(LimitsGrid(borders, validator));
    column->addLayout(BandGrid(borders, validator));
    column->addLayout(SwitchRow(borders));
    retranslate();
}

bool ZMProcessingDataWidget::IsNoNumberYet(const QString& text)
{
    static const QRegularExpression noDigits(QStringLiteral("^\\s*[+-]?\\.?\\s*$"));
    return noDigits.match(text).hasMatch();
}

void ZMProcessingDataWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ZMProcessingDataWidget::retranslate()
{
    findChild<QCheckBox*>(QStringLiteral("cbMAV"))->setText(tr("4-20mA/1-5V"));
}
