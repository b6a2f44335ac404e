#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"

#include "core/settings/zm_processing_data_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "kit/zm_spin_boxes.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/editors/drivers/zm_processing_data_widget.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace zm_driver_forms {

namespace {

void applyText(QObject* object, const QString& text)
{
    if (auto* group = qobject_cast<QGroupBox*>(object)) {
        group->setTitle(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
        const QStringList items = text.split(QLatin1Char('\n'));
        for (int i = 0; i < items.size(); ++i) {
            if (i < combo->count())
                combo->setItemText(i, items[i]);
        }
    } else if (text.startsWith(QLatin1String("tip:"))) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            widget->setToolTip(text.mid(4));
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(text);
    }
}

} // namespace

void ApplyTexts(QWidget* page, const char* context, std::initializer_list<FormText> texts)
{
    for (const FormText& entry : texts) {
        const QString name = QLatin1String(entry.object);
        const QString text = QCoreApplication::translate(context, entry.text);
        // Every child of that name: the tag pages have two dictionary labels.
        for (QObject* object : page->findChildren<QObject*>(name))
            applyText(object, text);
    }
}

QBoxLayout* ScrollBody(QWidget* page, const char* contentName)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    content->setObjectName(QLatin1String(contentName));
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return new QVBoxLayout(content);
}

QLabel* Label(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

ZMLineEdit* Line(QWidget* parent, const char* name, const QString& text)
{
    auto* edit = new ZMLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setText(text);
    return edit;
}

QComboBox* Combo(QWidget* parent, const char* name, int count)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    for (int i = 0; i < count; ++i)
        combo->addItem(QString());
    return combo;
}

QGroupBox* Group(QWidget* parent, const char* name, bool checkable, bool checked)
{
    auto* group = new QGroupBox(parent);
    group->setObjectName(QLatin1String(name));
    group->setCheckable(checkable);
    if (checkable)
        group->setChecked(checked);
    return group;
}

QWidget* CommentRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("wComment"));
    row->setMinimumHeight(25);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    ZMLineEdit* comment = Line(row, "leComment");
    comment->setReadOnly(true);
    auto* dots = new QToolButton(row);
    dots->setObjectName(QStringLiteral("tbOpenCommentDialog"));
    dots->setText(QStringLiteral("..."));
    layout->addWidget(comment);
    layout->addWidget(dots);
    return row;
}

void AddAbove(QGridLayout* grid, QWidget* label, QWidget* field, int row, int column)
{
    grid->addWidget(label, row, column);
    grid->addWidget(field, row + 1, column);
}

QGroupBox* ExternalSourcesGroup(QWidget* parent)
{
    QGroupBox* group = Group(parent, "gbExternalSourses", true, false);
    group->setMinimumHeight(100);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const char* key : {"b_ip", "cl_ip", "cl_p"}) {
        const auto built = zm_driver_pages::RowControlOf<ZMExternalDataSettings>(group, key);
        built.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(built.label, row, 0);
        grid->addWidget(built.control, row++, 2);
    }
    return group;
}

std::vector<zm_driver_pages::FieldBinding> ExternalSourcesBindings()
{
    return {{"b_ip"}, {"cl_ip"}, {"cl_p"}};
}

QGroupBox* ParametersGroup(QWidget* parent)
{
    QGroupBox* group = Group(parent, "gbParameters");
    auto* grid = new QGridLayout(group);
    auto* dictionary = new ZMComboBox1(group);
    dictionary->setObjectName(QStringLiteral("cbMessageLog"));
    dictionary->setMinimumWidth(300);
    grid->addWidget(Label(group, "lbMessageLog"), 0, 0);
    grid->addWidget(dictionary, 0, 1);
    auto* unit = new ZMComboBox1(group);
    unit->setObjectName(QStringLiteral("cbDimension"));
    grid->addWidget(Label(group, "lbDimension"), 1, 0);
    grid->addWidget(unit, 1, 1);
    auto* quantity = new ZMComboBox1(group);
    quantity->setObjectName(QStringLiteral("cbPhysicalQuantity"));
    grid->addWidget(Label(group, "lbPhysicalQuantity"), 2, 0);
    grid->addWidget(quantity, 2, 1);
    auto* archive = new QCheckBox(group);
    archive->setObjectName(QStringLiteral("cbToArchive"));
    grid->addWidget(archive, 3, 0);
    grid->setColumnStretch(2, 1);
    return group;
}

QGroupBox* ProcessingGroup(QWidget* parent)
{
    QGroupBox* group = Group(parent, "gbProcessing", true, false);
    auto* layout = new QVBoxLayout(group);
    auto* form = new ZMProcessingDataWidget(group);
    form->setObjectName(QStringLiteral("processingWidget"));
    layout->addWidget(form);
    return group;
}

std::initializer_list<FormText> TagGroupsTexts()
{
    static const std::initializer_list<FormText> texts = {
        {"gbParameters", QT_TRANSLATE_NOOP("ZMDriverTagEditorPage", "Parameters")},
        {"lbPhysicalQuantity", QT_TRANSLATE_NOOP("ZMDriverTagEditorPage", "Physical Quantity:")},
        {"gbProcessing", QT_TRANSLATE_NOOP("ZMDriverTagEditorPage", "Processing Data")}};
    return texts;
}

} // namespace zm_driver_forms

namespace zm_driver_forms {

QWidget* OutputRow(QWidget* parent, bool plainValue)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("wOutput"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* execute = Label(row, "lbExecute");
    execute->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QComboBox* mode = Combo(row, "cbExecute", 2);
    mode->setMinimumWidth(150);
    auto* start = new QCheckBox(row);
    start->setObjectName(QStringLiteral("cbWorkAtStart"));
    start->setLayoutDirection(Qt::RightToLeft);
    QLabel* value = Label(row, "lbValue");
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLineEdit* edit = plainValue ? new QLineEdit(row) : Line(row, "leValue");
    edit->setObjectName(QStringLiteral("leValue"));
    edit->setFixedWidth(100);
    layout->addWidget(execute);
    layout->addWidget(mode);
    layout->addWidget(start);
    layout->addSpacing(10);
    layout->addWidget(value);
    layout->addWidget(edit);
    layout->addStretch(1);
    return row;
}

QComboBox* DirectionCombo(QWidget* parent)
{
    return Combo(parent, "cbDirection", 3);
}

QComboBox* FormatCombo(QWidget* parent)
{
    return Combo(parent, "cbFormat", 3);
}

std::initializer_list<FormText> TagItemsTexts()
{
    static const std::initializer_list<FormText> texts = {
        {"cbDirection", QT_TRANSLATE_NOOP("ZMDriverTagEditorPage", "Input\nOutput\nInput/Output")},
        {"cbFormat",
         QT_TRANSLATE_NOOP("ZMDriverTagEditorPage", "Discrete (16)\nDiscrete (32)\nAnalog")},
        {"cbExecute", QT_TRANSLATE_NOOP("ZMDriverTagEditorPage", "On change\nAlways")}};
    return texts;
}

} // namespace zm_driver_forms

namespace zm_driver_pages {

namespace {

// A control named "container/control" is the control inside its container (the processing
// form's limits): it is built with the last part of the name.
QString ownName(const char* name)
{
    const char* slash = std::strrchr(name, '/');
    return QLatin1String(slash != nullptr ? slash + 1 : name);
}

} // namespace

RowControl BuildRowControl(QWidget* parent, const zm_settings::FieldRow& row)
{
    using K = zm_settings::ControlKind;
    QWidget* control = nullptr;
    switch (row.Control()) {
    case K::Line:
    case K::NumberLine:
        control = new ZMLineEdit(parent);
        break;
    case K::Spin:
        control = new ZMSpinBox(parent);
        break;
    case K::DoubleSpin:
        control = new ZMDoubleSpinBox(parent);
        break;
    case K::Check:
        control = new QCheckBox(parent);
        break;
    case K::IndexCombo:
    case K::Combo:
        control = new QComboBox(parent);
        break;
    case K::PlainText:
        control = new QTextEdit(parent);
        break;
    case K::None:
        break;
    }
    ZM_ASSERT(control != nullptr);
    control->setObjectName(ownName(row.ControlName()));
    // The index items exist before the page's texts name them.
    if (row.Control() == K::IndexCombo) {
        for (int i = 0; i <= int(row.Highest()); ++i)
            static_cast<QComboBox*>(control)->addItem(QString());
    }
    QLabel* label = nullptr;
    if (row.LabelName() != nullptr) {
        label = new QLabel(parent);
        label->setObjectName(ownName(row.LabelName()));
    }
    return {label, control};
}

RowControl BuildRowControl(QWidget* parent, const zm_settings::FieldTable& table, const char* key)
{
    const zm_settings::FieldRow* row = table.Find(key);
    const bool rowDeclaresAControl =
        row != nullptr && row->Control() != zm_settings::ControlKind::None;
    if (!rowDeclaresAControl)
        qCritical("The row \"%s\" declares no control", key);
    ZM_ASSERT(rowDeclaresAControl);
    return BuildRowControl(parent, *row);
}

void AddRowAbove(QGridLayout* grid, QWidget* parent, const zm_settings::FieldTable& table,
                 const char* key, int row, int column)
{
    const RowControl built = BuildRowControl(parent, table, key);
    if (built.label != nullptr)
        grid->addWidget(built.label, row, column);
    grid->addWidget(built.control, row + 1, column);
}

} // namespace zm_driver_pages
