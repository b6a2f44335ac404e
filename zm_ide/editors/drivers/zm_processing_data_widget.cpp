#include "zm_ide/editors/drivers/zm_processing_data_widget.h"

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

struct LimitRow
{
    const char* edit;
    const char* label;
    const char* text;
};

// The limit edits in form order: higher limits, lower limits, then hysteresis and dead zone.
const LimitRow kLimits[] = {
    {"leHL", "lbHL", QT_TRANSLATE_NOOP("ZMProcessingDataWidget", "HIgher limit:")},
    {"leHA", "lbHA", QT_TRANSLATE_NOOP("ZMProcessingDataWidget", "Higher alarm limit:")},
    {"leHW", "lbHW", QT_TRANSLATE_NOOP("ZMProcessingDataWidget", "Higher warning limit:")},
    {"leLL", "lbLL", QT_TRANSLATE_NOOP("ZMProcessingDataWidget", "Lower limit:")},
    {"leLA", "lbLA", QT_TRANSLATE_NOOP("ZMProcessingDataWidget", "Lower alarm limit:")},
    {"leLW", "lbLW", QT_TRANSLATE_NOOP("ZMProcessingDataWidget", "Lower warning limit:")},
    {"leHyst", "lbHyst", QT_TRANSLATE_NOOP("ZMProcessingDataWidget", "Hysteresis:")},
    {"leDeadZone", "lbDeadZone",
     QT_TRANSLATE_NOOP("ZMProcessingDataWidget", "Dead zone for archiving:")},
};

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
    for (const LimitRow& limit : kLimits) {
        auto* label = new QLabel(borders);
        label->setObjectName(QLatin1String(limit.label));
        auto* edit = new QLineEdit(borders);
        edit->setObjectName(QLatin1String(limit.edit));
        edit->setValidator(validator);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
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
    findChild<QGroupBox*>(QStringLiteral("gbBorders"))->setTitle(tr("Borders"));
    findChild<QLabel*>(QStringLiteral("lbMessageLog"))->setText(tr("Message Dictionary:"));
    for (const LimitRow& limit : kLimits)
        findChild<QLabel*>(QLatin1String(limit.label))->setText(tr(limit.text));
    findChild<QCheckBox*>(QStringLiteral("cbTracking"))->setText(tr("Tracking"));
    findChild<QCheckBox*>(QStringLiteral("cbMAV"))->setText(tr("4-20mA/1-5V"));
}
