#include "zm_ide/editors/drivers/zm_driver_modbus_tcp_editor_widget.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_common/zm_assert.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_forms.h"
#include "zm_ide/editors/base/zm_value_validators.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace zm_driver_forms;

namespace {

QGroupBox* networkGroup(QWidget* page)
{
    QGroupBox* group = Group(page, "gbNetwork", true, true);
    auto* grid = new QGridLayout(group);
    for (int n = 1; n <= 2; ++n) {
        const int row = (n - 1) * 2;
        const QByteArray address = "leIPAddress" + QByteArray::number(n);
        const QByteArray port = "lePort" + QByteArray::number(n);
        AddAbove(grid, Label(group, ("lbIPAddress" + QByteArray::number(n)).constData()),
                 Line(group, address.constData()), row, 0);
        auto* colon = new QLabel(QStringLiteral(":"), group);
        grid->addWidget(colon, row + 1, 1);
        AddAbove(grid, Label(group, ("lbPort" + QByteArray::number(n)).constData()),
                 Line(group, port.constData()), row, 2);
    }
    int column = 0;
    for (const char* name :
         {"cbRING_ON", "cbFAST_ON", "cbAUTO_ON", "cbBreakOnError", "cbRTU_OVER_TCP"}) {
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
    ZM_ASSERT(m_pElement);
    setObjectName(QStringLiteral("ZMDriverModbusTCPEditorWidget"));
    QBoxLayout* body = ScrollBody(this);
    body->addWidget(ModbusGeneralGroup(this, ModbusKind::TCP));
    body->addWidget(networkGroup(this));
    body->addWidget(ExternalSourcesGroup(this));
    auto* reset = new QPushButton(this);
    reset->setObjectName(QStringLiteral("pbResetSettings"));
    body->addWidget(reset);
    body->addStretch(1);
    Retranslate();
    using namespace zm_driver_pages;
    findChild<QLineEdit*>(QStringLiteral("leDeviceID"))
        ->setValidator(RowRangeValidator<ZMDriverModbusTCPSettings>("device_id", this));
    for (const char* name : {"lePort1", "lePort2"})
        findChild<QLineEdit*>(QLatin1String(name))->setValidator(new ZMUIntValidator(this));
    std::vector<FieldBinding> bindings = ModbusGeneralBindings(ModbusKind::TCP);
    bindings.insert(bindings.end(), {
                                        {"leIPAddress1", "ip_address1", &kLineText},
                                        {"lePort1", "port1", &kLineNumber},
                                        {"leIPAddress2", "ip_address2", &kLineText},
                                        {"lePort2", "port2", &kLineNumber},
                                    });
    const std::vector<FieldBinding> external = ExternalSourcesBindings();
    bindings.insert(bindings.end(), external.begin(), external.end());
    SetUpFrame(NamedWidgets({"leName", "leComment", "gbNetwork", "cbModbusType", "cbRING_ON",
                             "cbFAST_ON", "cbAUTO_ON", "cbBreakOnError", "cbRTU_OVER_TCP"}),
               {});
    for (const char* name : {"cbRING_ON", "cbFAST_ON", "cbAUTO_ON", "cbBreakOnError",
                             "cbRTU_OVER_TCP", "pbResetSettings"})
        findChild<QWidget*>(QLatin1String(name))->hide();
    using Settings = ZMDriverModbusTCPSettings;
    BindFields(BoundFieldsOf<Settings>([this]() -> Settings& { return m_pElement->GetSettings(); }),
               std::move(bindings));
    using Page = ZMDriverModbusTCPEditorWidget;
    auto* network = findChild<QGroupBox*>(QStringLiteral("gbNetwork"));
    connect(network, &QGroupBox::toggled, this, &Page::on_gbNetwork_toggled);
    connect(network, &QGroupBox::clicked, this, &Page::on_gbNetwork_clicked);
}

ZMExternalDataSettings* ZMDriverModbusTCPEditorWidget::ExternalData()
{
    return &m_pElement->GetSettings().m_ExternalData;
}

void ZMDriverModbusTCPEditorWidget::UpdateProperties()
{
    auto& settings = m_pElement->GetSettings();
    auto* type = findChild<QComboBox*>(QStringLiteral("cbModbusType"));
    BlockSignals(true);
    FillNameAndComment();
    FillBoundFields();
    type->setCurrentIndex(settings.ModbusType());
    auto* network = findChild<QGroupBox*>(QStringLiteral("gbNetwork"));
    // The type shown decides whether the page offers the network at all.
    if (type->currentIndex() == 0 || type->currentIndex() == 1)
        network->setVisible(type->currentIndex() == 0);
    const bool external = settings.m_ExternalData.UseExternalData();
    network->setChecked(!external);
    FillExternalSources();
    BlockSignals(false);
}

void ZMDriverModbusTCPEditorWidget::on_gbNetwork_toggled(bool checked)
{
    auto& settings = m_pElement->GetSettings();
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
                {"lbPollCycle", QT_TR_NOOP("Poll Cycle:")},
                {"gbNetwork", QT_TR_NOOP("Modbus TCP")},
                {"lbIPAddress1", QT_TR_NOOP("IP-address 1:")},
                {"lbPort1", QT_TR_NOOP("Port 1:")},
                {"lbIPAddress2", QT_TR_NOOP("IP-address 2:")},
                {"lbPort2", QT_TR_NOOP("Port 2:")},
                {"gbExternalSourses", QT_TR_NOOP("External sources")}});
    ApplyTexts(this, "ZMDriverEditorPage", ExternalSourcesTexts());
}
