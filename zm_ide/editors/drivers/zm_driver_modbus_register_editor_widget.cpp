/*
 * Runs the editor page of a Modbus register, where the register type decides which directions and
 * formats are open to the user. Both ways into the page meet in applyTypeRules: a fill passes the
 * stored type and changes only what the controls offer, while a type picked by the user also
 * forces the dependent values into the settings. The address goes through the field binder, but
 * the register type is read and written by hand here.
 */
#include "zm_ide/editors/drivers/zm_driver_modbus_register_editor_widget.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStandardItemModel>

using namespace zm_driver_forms;

namespace {

using Register = ZMCoreDriverModbusRegisterElement;

// These texts are the stored values as well as the combo's items. They are compared exactly and
// must not be translated.
const char kCoils[] = "COILS";
const char kDiscreteInputs[] = "DISCRETE INPUTS";
const char kInputRegisters[] = "INPUT REGISTERS";
const char kHoldingRegisters[] = "HOLDING REGISTERS";

QGroupBox* generalGroup(QWidget* page)
{
    QGroupBox* group = Group(page, "gbModbusGeneral");
    auto* outer = new QVBoxLayout(group);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    QComboBox* type = Combo(group, "cbRegisterType", 0);
    type->addItems({QLatin1String(kCoils), QLatin1String(kDiscreteInputs),
                    QLatin1String(kInputRegisters), QLatin1String(kHoldingRegisters)});
    AddAbove(grid, Label(group, "lbRegisterType"), type, 0, 0);
    AddAbove(grid, Label(group, "lbName"), Line(group, "leName"), 0, 1);
    AddAbove(grid, Label(group, "lbIOType"), DirectionCombo(group), 0, 2);
    // The address control and its label are built from the settings row, which also gives the
    // control the name the binder searches for.
    const auto address =
        zm_driver_pages::RowControlOf<ZMDriverModbusRegisterSettings>(group, "address");
    AddAbove(grid, address.label, address.control, 2, 0);
    AddAbove(grid, Label(group, "lbComment"), CommentRow(group), 2, 1);
    AddAbove(grid, Label(group, "lbFormat"), FormatCombo(group), 2, 2);
    grid->setColumnStretch(1, 1);
    outer->addWidget(OutputRow(group));
    return group;
}

} // namespace

ZMDriverModbusRegisterEditorWidget::ZMDriverModbusRegisterEditorWidget(ZMCoreBaseElement* element,
                                                                       QWidget* parent)
    : ZMDriverTagEditorPage(element, parent), m_pElement(dynamic_cast<Register*>(element))
{
    ZM_ASSERT(m_pElement);
    setObjectName(QStringLiteral("ZMDriverModbusRegisterEditorWidget"));
    QBoxLayout* body = ScrollBody(this);
    body->addWidget(generalGroup(this));
    body->addWidget(ParametersGroup(this));
    body->addWidget(ProcessingGroup(this));
    body->addStretch(1);
    Retranslate();
    SetUpFrame(NamedWidgets({"cbRegisterType", "leRegisterAddress", "leName", "leComment",
                             "cbDirection", "cbFormat", "cbExecute", "cbWorkAtStart", "leValue",
                             "cbMessageLog", "cbDimension", "cbToArchive"}),
               {});
    TagOptions options;
    options.formatFullUpdate = false;
    SetUpTag(std::make_unique<ZMTagValueFieldsOf<Register>>(m_pElement), options);
    // This follows the first selection made by addItems, so building the list does not reach the
    // slot and write a type.
    connect(findChild<QComboBox*>(QStringLiteral("cbRegisterType")), &QComboBox::currentTextChanged,
            this, &ZMDriverModbusRegisterEditorWidget::on_cbRegisterType_currentTextChanged);
    using Settings = ZMDriverModbusRegisterSettings;
    BindTagFields(zm_driver_pages::BoundFieldsOf<Settings>(
                      [this]() -> Settings& { return m_pElement->GetSettings(); }),
                  {{"address"}});
}

void ZMDriverModbusRegisterEditorWidget::UpdateProperties()
{
    auto& settings = m_pElement->GetSettings();
    // With signals live, selecting the stored type would enter the slot below and force values as
    // if the user had picked it.
    BlockSignals(true);
    FillNameAndComment();
    auto* type = findChild<QComboBox*>(QStringLiteral("cbRegisterType"));
    // A stored type that matches no item leaves the combo's selection alone, and the stored text
    // is kept.
    const int index =
        type->findText(settings.RegisterType(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        type->setCurrentIndex(index);
    FillTagControls();
    // The rules take the stored text and not the combo's, which may differ when no item matched.
    // Passing false keeps a mere display of the page from altering the settings.
    applyTypeRules(settings.RegisterType(), false);
    BlockSignals(false);
}

void ZMDriverModbusRegisterEditorWidget::applyTypeRules(const QString& text, bool store)
{
    auto& settings = m_pElement->GetSettings();
    auto* direction = findChild<QComboBox*>(QStringLiteral("cbDirection"));
    auto* format = findChild<QComboBox*>(QStringLiteral("cbFormat"));
    // The cast relies on the combo box keeping its default QStandardItemModel; with another model
    // it gives null and the loop below would dereference it.
    auto* items = qobject_cast<QStandardItemModel*>(direction->model());
    const bool inputOnly =
        text == QLatin1String(kInputRegisters) || text == QLatin1String(kDiscreteInputs);
    // DISCRETE INPUTS meets this condition and the bits one below, INPUT REGISTERS only this one,
    // COILS only the other, and HOLDING REGISTERS neither. The value is stored directly because
    // the combo emits no index change when item 0 is already current.
    if (inputOnly && store) {
        settings.setDirection(0);
        direction->setCurrentIndex(0);
        UpdateAll();
    }
    // The theme is read at each call, so the colour of the offered items is right again after the
    // next fill or type change.
    const bool light = zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
    const QColor offered = inputOnly ? QColor(Qt::gray) : (light ? Qt::black : Qt::white);
    // Item 0 is the input direction and always stays open. The loop needs the combo to have at
    // least three items.
    for (int i = 1; i <= 2; ++i) {
        items->item(i)->setEnabled(!inputOnly);
        items->item(i)->setForeground(offered);
    }
    const bool bits = text == QLatin1String(kCoils) || text == QLatin1String(kDiscreteInputs);
    if (bits && store) {
        settings.setFormat(0);
        format->setCurrentIndex(0);
        UpdateAll();
    }
    format->setEnabled(!bits);
}

void ZMDriverModbusRegisterEditorWidget::on_cbRegisterType_currentTextChanged(const QString& text)
{
    // The rules run even if the type equals the stored one; the test below guards only the write
    // of the type itself and its announcement.
    applyTypeRules(text, true);
    auto& settings = m_pElement->GetSettings();
    if (settings.RegisterType() == text)
        return;
    settings.setRegisterType(text);
    UpdateAll();
}

void ZMDriverModbusRegisterEditorWidget::Retranslate()
{
    ApplyTexts(this, "ZMDriverModbusRegisterEditorWidget",
               {{"gbModbusGeneral", QT_TR_NOOP("General (Modbus)")},
                {"lbRegisterType", QT_TR_NOOP("Register Type:")},
                {"lbName", QT_TR_NOOP("Name:")},
                {"lbComment", QT_TR_NOOP("Comment:")}});
    // The shared tag controls are translated in the tag page's context, so their texts need no
    // second translation for this page.
    ApplyTexts(this, "ZMDriverTagEditorPage", TagItemsTexts());
    ApplyTexts(this, "ZMDriverTagEditorPage", TagGroupsTexts());
}
