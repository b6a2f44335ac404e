#include "zm_ide/editors/drivers/zm_processing_data_widget.h"

#include "core/settings/zm_processing_data_settings.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// The limit rows in form order: higher limits, lower limits, then hysteresis and dead zone.
const char* const kLimits[] = {"hl", "ha", "hw", "ll", "la", "lw", "hyst", "deadzone"};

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

    auto* grid = new QGridLayout(borders);
    auto* dictionaryLabel = new QLabel(borders);
    dictionaryLabel->setObjectName(QStringLiteral("lbMessageLog"));
    auto* dictionary = new ZMComboBox1(borders);
    dictionary->setObjectName(QStringLiteral("cbMessageLog"));
    dictionary->setMinimumWidth(300);
    grid->addWidget(dictionaryLabel, 0, 0);
    grid->addWidget(dictionary, 0, 1);

    // One validator for all limits: two decimals, standard notation, any range, in the C locale
    // the pages read the numbers with (a decimal comma would be accepted and then not read).
    auto* validator = new QDoubleValidator(this);
    validator->setDecimals(2);
    validator->setNotation(QDoubleValidator::StandardNotation);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(c);
    int row = 1;
    for (const char* key : kLimits) {
        const auto limit = zm_driver_pages::RowControlOf<ZMProcessingDataSettings>(borders, key);
        static_cast<QLineEdit*>(limit.control)->setValidator(validator);
        grid->addWidget(limit.label, row, 0);
        grid->addWidget(limit.control, row, 1);
        ++row;
    }
    auto* tracking = new QCheckBox(borders);
    tracking->setObjectName(QStringLiteral("cbTracking"));
    auto* mav = new QCheckBox(borders);
    mav->setObjectName(QStringLiteral("cbMAV"));
    grid->addWidget(tracking, row, 0);
    grid->addWidget(mav, row, 1);
    tracking->hide();
    mav->hide();
    retranslate();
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
