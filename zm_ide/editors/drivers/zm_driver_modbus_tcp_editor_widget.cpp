/*
 * Builds the Modbus TCP driver page in code and ties its controls to the element's settings. The
 * constructor makes the named widgets, applies the texts, sets up the frame and binds fields by
 * key; UpdateProperties then brings the stored values into the controls. The type and the
 * exclusive choice are handled by hand: the network group is checked when external data is not in
 * use, and a click on either group goes through SelectExclusiveSource. Widgets are looked up by
 * object name, so a renamed one must be renamed in the frame's list, the texts and the lookups
 * too.
 */
#include "zm_ide/editors/drivers/zm_driver_modbus_tcp_editor_widget.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_forms.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

using namespace zm_driver_forms;

namespace {

QGroupBox* networkGroup(QWidget* page)
{
    QGroupBox* group = Group(page, "gbNetwork", true, true);
    auto* grid = new QGridLayout(group);
    const auto rowAbove = [&](const char* key, int row, int column) {
        zm_driver_pages::AddRowAbove(grid, group, ZMDriverModbusTCPSettings::Fields(), key, row,
                                     column);
    };
    for (int n = 1; n <= 2; ++n) {
        // A connection takes two grid rows, captions above controls: n = 2 gives row 2, so its
        // address and port stand in row 3 with the colon between them. Row 4 is the first one free
        // for the check boxes.
        const int row = (n - 1) * 2;
        rowAbove(n == 1 ? "ip_address1" : "ip_address2", row, 0);
        auto* colon = new QLabel(QStringLiteral(":"), group);
        grid->addWidget(colon, row + 1, 1);
        rowAbove(n == 1 ? "port1" : "port2", row, 2);
    }
    int column = 0;
    for (const char* name :
         {"cbRING_ON", "cbFAST_ON", "cbAUTO_ON", "cbBreakOnError", "cbRTU_OVER_TCP"}) {
        // The caption is the object name without its "cb": "cbRING_ON" reads "RING_ON".
        auto* box = new QCheckBox(QLatin1String(name + 2), group);
        box->setObjectName(QLatin1String(name));
        grid->addWidget(box, 4, column++);
    }
    grid->setColumnStretch(3, 1);
    return group;
}

} // namespace

ZMDriverModbusTCPEditorWidget::ZMDriverModbusTCPEditorWidget(ZMCoreBaseElement* element,
                                                             QWidget* parent)
    : ZMDriverEditorPage(element, parent),
      m_pElement(dynamic_cast<ZMCoreDriverModbusTCPElement*>(element))
{
    // The cast gives null for an element of another type, and the methods below use m_pElement
    // without testing it.
    ZM_ASSERT(m_pElement);
    setObjectName(QStringLiteral("ZMDriverModbusTCPEditorWidget"));
    QBoxLayout* body = ScrollBody(this);
    body->addWidget(ModbusGeneralGroup(this, ModbusKind::TCP, ZMDriverModbusTCPSettings::Fields()));
    body->addWidget(networkGroup(this));
    body->addWidget(ExternalSourcesGroup(this));
    auto* reset = new QPushButton(this);
    reset->setObjectName(QStringLiteral("pbResetSettings"));
    body->addWidget(reset);
    body->addStretch(1);
    // Needs the groups built, since texts find their widgets by name. Called from a constructor,
    // it runs this class's version even if a class derives from it.
    Retranslate();
    using namespace zm_driver_pages;
    std::vector<FieldBinding> bindings = ModbusGeneralBindings(ModbusKind::TCP);
    bindings.insert(bindings.end(), {{"ip_address1"}, {"port1"}, {"ip_address2"}, {"port2"}});
    const std::vector<FieldBinding> external = ExternalSourcesBindings();
    bindings.insert(bindings.end(), external.begin(), external.end());
    SetUpFrame(NamedWidgets({"leName", "leComment", "gbNetwork", "cbModbusType", "cbRING_ON",
                             "cbFAST_ON", "cbAUTO_ON", "cbBreakOnError", "cbRTU_OVER_TCP"}),
               {});
    // The found pointer is used at once, so each name must match a widget built above.
    for (const char* name : {"cbRING_ON", "cbFAST_ON", "cbAUTO_ON", "cbBreakOnError",
                             "cbRTU_OVER_TCP", "pbResetSettings"})
        findChild<QWidget*>(QLatin1String(name))->hide();
    using Settings = ZMDriverModbusTCPSettings;
    // The settings are asked from the element at each call of the lambda, not held as a reference.
    // The list is moved away here and must not be used afterwards.
    BindFields(BoundFieldsOf<Settings>([this]() -> Settings& { return m_pElement->GetSettings(); }),
               std::move(bindings));
    // The addresses are stored as typed, a host name too: the export checks them and the
    // plug-in refuses one it cannot connect to, naming it.
    using Page = ZMDriverModbusTCPEditorWidget;
    auto* network = findChild<QGroupBox*>(QStringLiteral("gbNetwork"));
    // QGroupBox emits toggled for a change made by code too, but clicked only for the user's
    // action. So toggled stores the state, and clicked settles the exclusive choice.
    connect(network, &QGroupBox::toggled, this, &Page::on_gbNetwork_toggled);
    connect(network, &QGroupBox::clicked, this, &Page::on_gbNetwork_clicked);
}

ZMExternalDataSettings* ZMDriverModbusTCPEditorWidget::ExternalData()
{
    // Points into the element's own settings, not a copy: what is written through it changes the
    // element.
    return &m_pElement->GetSettings().m_ExternalData;
}

void ZMDriverModbusTCPEditorWidget::UpdateProperties()
{
    auto& settings = m_pElement->GetSettings();
    auto* type = findChild<QComboBox*>(QStringLiteral("cbModbusType"));
    BlockSignals(true);
    FillNameAndComment();
    FillBoundFields();
    // The stored type serves directly as list index. Index 0 shows the network group and 1 hides
    // it; another index leaves its visibility as it was.
    type->setCurrentIndex(settings.ModbusType());
    auto* network = findChild<QGroupBox*>(QStringLiteral("gbNetwork"));
    // The type shown decides whether the page offers the network at all.
    if (type->currentIndex() == 0 || type->currentIndex() == 1)
        network->setVisible(type->currentIndex() == 0);
    const bool external = settings.m_ExternalData.UseExternalData();
    // The check mark is derived from the external-data flag, not from Network(): external data in
    // use gives an unchecked group.
    network->setChecked(!external);
    FillExternalSources();
    BlockSignals(false);
}

void ZMDriverModbusTCPEditorWidget::on_gbNetwork_toggled(bool checked)
{
    auto& settings = m_pElement->GetSettings();
    // A state that is already stored ends here, so an echo of the settings neither writes nor
    // calls UpdateAll.
    if (checked == settings.Network())
        return;
    settings.setNetwork(checked);
    UpdateAll();
}

void ZMDriverModbusTCPEditorWidget::on_gbNetwork_clicked()
{
    SelectExclusiveSource(findChild<QGroupBox*>(QStringLiteral("gbNetwork")), false);
}

void ZMDriverModbusTCPEditorWidget::OnExternalSourcesClicked()
{
    SelectExclusiveSource(m_pExternalGroup, true);
}

void ZMDriverModbusTCPEditorWidget::Retranslate()
{
    ApplyModbusGeneralTexts(this, "ZMDriverModbusTCPEditorWidget");
    ApplyTexts(this, "ZMDriverModbusTCPEditorWidget",
               {{"cbPollCycle", QT_TR_NOOP("100 ms.\n250 ms.\n500 ms.\n1 sec.\n2 sec.\n5 sec.")},
                {"gbNetwork", QT_TR_NOOP("Modbus TCP")},
                {"gbExternalSourses", QT_TR_NOOP("External sources")}});
}
