/*
 * Builds a form of limit fields in code and gives each control a fixed object name. The
 * constructor creates the controls without captions, and retranslateUi then finds them by those
 * names and sets their texts. A language change runs retranslateUi again, so the object names must
 * stay the same in the constructor, in the kLimits table and in the lookups. One validator is
 * shared by the eight numeric fields.
 */
#include "zm_ide/editors/zm_processing_data_widget.h"

#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Describes one caption and field pair: two object names, the untranslated caption and the grid
// cell of the caption.
struct Field
{
    const char* label;
    const char* edit;
    const char* caption;
    int row;
    int column;
};

// Higher values above lower ones; range, alarm and warning from left to right.
const Field kLimits[] = {
    {"lbHL", "leHL", "HIgher limit:", 0, 0},
    {"lbHA", "leHA", "Higher alarm limit:", 0, 1},
    {"lbHW", "leHW", "Higher warning limit:", 0, 2},
    {"lbLL", "leLL", "Lower limit:", 2, 0},
    {"lbLA", "leLA", "Lower alarm limit:", 2, 1},
    {"lbLW", "leLW", "Lower warning limit:", 2, 2},
    {"lbHyst", "leHyst", "Hysteresis:", 4, 0},
    {"lbDeadZone", "leDeadZone", "Dead zone for archiving:", 4, 1},
};

// The translation context is spelled out because this is a free function without a class's own tr.
// It has to match the context under which the captions are stored in the translation files.
QString tr_(const char* text)
{
    return QCoreApplication::translate("ZMProcessingDataWidget", text);
}

} // namespace

ZMProcessingDataWidget::ZMProcessingDataWidget(QWidget* parent)
    : QWidget(parent), m_pValidator(new QDoubleValidator(this))
{
    setObjectName(QStringLiteral("ZMProcessingDataWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(574, 299);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* borders = new QGroupBox(this);
    borders->setObjectName(QStringLiteral("gbBorders"));
    borders->setCheckable(true);
    // An unchecked checkable group box disables its children, so the fields start out disabled
    // until the box is checked.
    borders->setChecked(false);
    outer->addWidget(borders);
    auto* column = new QVBoxLayout(borders);
    column->setSpacing(6);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSizeConstraint(QLayout::SetMinimumSize);
    auto* dictionaryRow = new QHBoxLayout;
    auto* label = new QLabel(borders);
    label->setObjectName(QStringLiteral("label"));
    auto* dictionary = new ZMComboBox1(borders);
    dictionary->setObjectName(QStringLiteral("cbMessageLog"));
    dictionary->setMinimumWidth(300);
    dictionaryRow->addWidget(label);
    dictionaryRow->addWidget(dictionary);
    dictionaryRow->addStretch(1);
    column->addLayout(dictionaryRow);
    m_pValidator->setDecimals(2);
    m_pValidator->setNotation(QDoubleValidator::StandardNotation);
    auto* grid = new QGridLayout;
    for (const Field& field : kLimits) {
        auto* caption = new QLabel(borders);
        caption->setObjectName(QString::fromLatin1(field.label));
        auto* edit = new QLineEdit(borders);
        edit->setObjectName(QString::fromLatin1(field.edit));
        edit->setValidator(m_pValidator);
        grid->addWidget(caption, field.row, field.column);
        // The field goes one row below its caption, which is why the table uses even rows only.
        // The entry at row 2, column 1 puts its caption in row 2 and its edit in row 3.
        grid->addWidget(edit, field.row + 1, field.column);
    }
    column->addLayout(grid);
    auto* switches = new QHBoxLayout;
    auto* tracking = new QCheckBox(borders);
    tracking->setObjectName(QStringLiteral("cbTracking"));
    auto* mav = new QCheckBox(borders);
    mav->setObjectName(QStringLiteral("cbMAV"));
    switches->addWidget(tracking);
    switches->addWidget(mav);
    switches->addStretch(1);
    column->addLayout(switches);
    // This has to follow the creation of all controls, because findChild returns null for a name
    // that does not exist yet and the result is used unchecked.
    retranslateUi();
    // An explicit hide keeps both boxes hidden when the form itself is shown later.
    mav->hide();
    tracking->hide();
}

ZMProcessingDataWidget::~ZMProcessingDataWidget() = default;

void ZMProcessingDataWidget::retranslateUi()
{
    findChild<QGroupBox*>(QStringLiteral("gbBorders"))->setTitle(tr_("Borders"));
    findChild<QLabel*>(QStringLiteral("label"))->setText(tr_("Message Dictionary:"));
    for (const Field& field : kLimits)
        findChild<QLabel*>(QString::fromLatin1(field.label))->setText(tr_(field.caption));
    findChild<QCheckBox*>(QStringLiteral("cbTracking"))->setText(tr_("Tracking"));
    findChild<QCheckBox*>(QStringLiteral("cbMAV"))->setText(tr_("4-20mA/1-5V"));
}

void ZMProcessingDataWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
