#include "zm_ide/dialogs/zm_dezedo_a_dialog_form_p.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zm_fire_alarm_form {

QVBoxLayout* AddRowsColumn(QDialog* dialog)
{
    auto* outer = new QHBoxLayout(dialog);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* rows = new QVBoxLayout;
    // Set here, or the rows would take the outer box's 0 and each caption touch its field.
    rows->setSpacing(6);
    rows->setContentsMargins(10, 20, 10, 10);
    outer->addLayout(rows);
    return rows;
}

QComboBox* AddComboRow(QVBoxLayout* rows, const QString& caption, const char* name, int top,
                       QLabel** label)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, top, 0, 0);
    auto* text = new QLabel(caption);
    auto* combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    row->addWidget(text);
    row->addWidget(combo);
    rows->addLayout(row);
    if (label)
        *label = text;
    return combo;
}

QLabel* AddRefusalRow(QVBoxLayout* rows)
{
    auto* refusal = new QLabel;
    refusal->setObjectName(QStringLiteral("laRefusal"));
    refusal->setStyleSheet(QStringLiteral("color: red;"));
    refusal->setWordWrap(true);
    refusal->hide();
    rows->addWidget(refusal);
    return refusal;
}

QPushButton* AddOkCancelRow(QVBoxLayout* rows, const QString& ok, const QString& cancelText,
                            QPushButton** cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 0, 5);
    buttons->addStretch();
    auto* okButton = new QPushButton(ok);
    okButton->setObjectName(QStringLiteral("pbOK"));
    auto* cancelButton = new QPushButton(cancelText);
    cancelButton->setObjectName(QStringLiteral("pbCancel"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    rows->addLayout(buttons);
    *cancel = cancelButton;
    return okButton;
}

} // namespace zm_fire_alarm_form
