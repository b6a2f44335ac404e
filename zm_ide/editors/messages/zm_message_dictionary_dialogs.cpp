// The modal dialogs of the dictionary tables' group edits, installed into
// zm_message_dictionary::Dialogs() at start-up.

#include "zm_ide/editors/messages/zm_message_dictionary_base_model.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace zm_message_dictionary {

namespace {

constexpr char kContext[] = "ZMMessageDictionaryModel";
constexpr char kDefaultTemplate[] = "%.3d(0,1)";
constexpr char kResetTemplate[] = "?????_%.1d(0,1)";

QString Tr(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

QDialogButtonBox* AddButtons(QDialog& dialog, QLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

// The proposal: the first cell's text up to its last "_", then the default template.
bool NameTemplate(QWidget* parent, const QList<QModelIndex>& cells, QAbstractItemModel* model,
                  QString* result)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(Tr("Template"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(Tr("Enter text"), &dialog));
    auto* line = new QLineEdit(&dialog);
    line->setObjectName(QStringLiteral("leTemplate"));
    line->setPlaceholderText(QLatin1String(kDefaultTemplate));
    QString first =
        cells.isEmpty() ? QString() : model->data(cells.first(), Qt::DisplayRole).toString();
    const int underscore = first.lastIndexOf(QLatin1Char('_'));
    if (underscore >= 0)
        first.truncate(underscore + 1);
    line->setText(first + QLatin1String(kDefaultTemplate));
    auto* row = new QHBoxLayout;
    row->addWidget(line, 1);
    auto* reset = new QPushButton(Tr("Reset"), &dialog);
    QObject::connect(reset, &QPushButton::clicked, line,
                     [line]() { line->setText(QLatin1String(kResetTemplate)); });
    row->addWidget(reset);
    layout->addLayout(row);
    AddButtons(dialog, layout);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *result = line->text();
    return true;
}

// Entries whose flag is false are shown greyed and cannot be chosen.
bool ValueChoice(QWidget* parent, int start, QList<QPair<QString, bool>>& choices, int* position,
                 QString* text)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(Tr("Set the value"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(Tr("Value"), &dialog));
    auto* box = new QComboBox(&dialog);
    box->setObjectName(QStringLiteral("cbValue"));
    auto* items = new QStandardItemModel(box);
    for (const auto& choice : choices) {
        auto* item = new QStandardItem(choice.first);
        item->setEnabled(choice.second);
        items->appendRow(item);
    }
    box->setModel(items);
    box->setCurrentIndex(start >= 0 && start < choices.size() ? start : -1);
    layout->addWidget(box);
    AddButtons(dialog, layout);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *position = box->currentIndex();
    *text = box->currentText();
    return true;
}

bool IntegerValue(QWidget* parent, bool single, GroupEditDialogs::IntegerResult* result)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(Tr("Edit \"Initial value\""));
    auto* layout = new QVBoxLayout(&dialog);
    auto* useValue = new QRadioButton(Tr("Use value and increment"), &dialog);
    auto* useOffset = new QRadioButton(Tr("Use offset"), &dialog);
    useValue->setChecked(true);
    const auto spin = [&dialog]() {
        auto* box = new QDoubleSpinBox(&dialog);
        box->setDecimals(0);
        box->setRange(0, 65535); // the values of the dialog's 16-bit unsigned dimension
        return box;
    };
    QDoubleSpinBox* first = spin();
    QDoubleSpinBox* increment = spin();
    QDoubleSpinBox* offset = spin();
    offset->setRange(-65535, 65535);
    increment->setEnabled(!single);
    auto* form = new QFormLayout;
    form->addRow(useValue);
    form->addRow(Tr("First value:"), first);
    form->addRow(Tr("Increment:"), increment);
    form->addRow(useOffset);
    form->addRow(Tr("Offset:"), offset);
    layout->addLayout(form);
    AddButtons(dialog, layout);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result->UseValue = useValue->isChecked();
    result->UseOffset = !result->UseValue;
    result->FirstValue = first->value();
    result->Increment = single ? 0 : increment->value();
    result->Offset = offset->value();
    return true;
}

} // namespace

void InstallDialogs()
{
    GroupEditDialogs& dialogs = Dialogs();
    dialogs.nameTemplate = &NameTemplate;
    dialogs.valueChoice = &ValueChoice;
    dialogs.integerValue = &IntegerValue;
}

} // namespace zm_message_dictionary
