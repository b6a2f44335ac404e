#include "zm_ide/editors/drivers/zm_driver_modbus_tcp_editor_widget.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_common/zm_assert.h"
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

namespace zm_driver_pages {

bool ReadNumber(const QString& text, int* value)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    *value = text.toInt(&ok, 10);
    return ok;
}

} // namespace zm_driver_pages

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
    for (const char* name : {"leDeviceID", "lePort1", "lePort2"})
        findChild<QLineEdit*>(QLatin1String(name))->setValidator(new ZMUIntValidator(this));
    SetUpFrame(NamedWidgets({"leDeviceID",     "cbPermutationOfFLOAT",
                             "cbPermutation",  "leName",
                             "leComment",      "gbNetwork",
                             "cbTimeout",      "cbPollCycle",
                             "cbModbusType",   "leIPAddress1",
                             "lePort1",        "leIPAddress2",
                             "lePort2",        "cbRING_ON",
                             "cbFAST_ON",      "cbAUTO_ON",
                             "cbBreakOnError", "cbRTU_OVER_TCP",
                             "leBindingIP",    "leClientIPAddress",
                             "leClientPort"}),
               {});
    for (const char* name : {"cbRING_ON", "cbFAST_ON", "cbAUTO_ON", "cbBreakOnError",
                             "cbRTU_OVER_TCP", "pbResetSettings"})
        findChild<QWidget*>(QLatin1String(name))->hide();

    using Page = ZMDriverModbusTCPEditorWidget;
    const auto index = qOverload<int>(&QComboBox::currentIndexChanged);
    auto line = [this](const char* name) { return findChild<QLineEdit*>(QLatin1String(name)); };
    auto combo = [this](const char* name) { return findChild<QComboBox*>(QLatin1String(name)); };
    connect(line("leDeviceID"), &QLineEdit::textChanged, this, &Page::on_leDeviceID_textChanged);
    connect(line("leIPAddress1"), &QLineEdit::textChanged, this,
            &Page::on_leIPAddress1_textChanged);
    connect(line("lePort1"), &QLineEdit::textChanged, this, &Page::on_lePort1_textChanged);
    connect(line("leIPAddress2"), &QLineEdit::textChanged, this,
            &Page::on_leIPAddress2_textChanged);
    connect(line("lePort2"), &QLineEdit::textChanged, this, &Page::on_lePort2_textChanged);
    connect(combo("cbPermutationOfFLOAT"), index, this,
            &Page::on_cbPermutationOfFLOAT_currentIndexChanged);
    connect(combo("cbPermutation"), index, this, &Page::on_cbPermutation_currentIndexChanged);
    connect(combo("cbPollCycle"), index, this, &Page::on_cbPollCycle_currentIndexChanged);
    connect(combo("cbTimeout"), index, this, &Page::on_cbTimeout_currentIndexChanged);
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
    auto line = [this](const char* name) { return findChild<QLineEdit*>(QLatin1String(name)); };
    auto combo = [this](const char* name) { return findChild<QComboBox*>(QLatin1String(name)); };
    BlockSignals(true);
    FillNameAndComment();
    line("leDeviceID")->setText(QString::number(settings.DeviceID()));
    combo("cbPermutationOfFLOAT")->setCurrentIndex(settings.PermutationOfFLOAT());
    combo("cbPermutation")->setCurrentIndex(settings.Permutation());
    line("leIPAddress1")->setText(settings.IPAddress1());
    line("lePort1")->setText(QString::number(settings.Port1()));
    line("leIPAddress2")->setText(settings.IPAddress2());
    line("lePort2")->setText(QString::number(settings.Port2()));
    combo("cbPollCycle")->setCurrentIndex(settings.PollSycle());
    combo("cbTimeout")->setCurrentIndex(settings.TimeOut());
    combo("cbModbusType")->setCurrentIndex(settings.ModbusType());
    auto* network = findChild<QGroupBox*>(QStringLiteral("gbNetwork"));
    const int type = combo("cbModbusType")->currentIndex();
    if (type == 0 || type == 1)
        network->setVisible(type == 0);
    const bool external = settings.m_ExternalData.UseExternalData();
    network->setChecked(!external);
    FillExternalSources();
    BlockSignals(false);
}

#define ZM_MODBUS_NUMBER_SLOT(Slot, Get, Set)                                                      \
    void ZMDriverModbusTCPEditorWidget::Slot(const QString& text)                                  \
    {                                                                                              \
        int value = 0;                                                                             \
        auto& settings = m_pElement->GetSettings();                                                \
        if (!zm_driver_pages::ReadNumber(text, &value) || value == settings.Get())                 \
            return;                                                                                \
        settings.Set(value);                                                                       \
        if (settings.Get() == value) /* the ports' setters refuse what is no port */               \
            UpdateAll();                                                                           \
    }
ZM_MODBUS_NUMBER_SLOT(on_leDeviceID_textChanged, DeviceID, setDeviceID)
ZM_MODBUS_NUMBER_SLOT(on_lePort1_textChanged, Port1, setPort1)
ZM_MODBUS_NUMBER_SLOT(on_lePort2_textChanged, Port2, setPort2)
#undef ZM_MODBUS_NUMBER_SLOT

#define ZM_MODBUS_VALUE_SLOT(Slot, Type, Get, Set)                                                 \
    void ZMDriverModbusTCPEditorWidget::Slot(Type value)                                           \
    {                                                                                              \
        auto& settings = m_pElement->GetSettings();                                                \
        if (value == settings.Get())                                                               \
            return;                                                                                \
        settings.Set(value);                                                                       \
        UpdateAll();                                                                               \
    }
ZM_MODBUS_VALUE_SLOT(on_cbPermutationOfFLOAT_currentIndexChanged, int, PermutationOfFLOAT,
                     setPermutationOfFLOAT)
ZM_MODBUS_VALUE_SLOT(on_cbPermutation_currentIndexChanged, int, Permutation, setPermutation)
ZM_MODBUS_VALUE_SLOT(on_cbPollCycle_currentIndexChanged, int, PollSycle, setPollSycle)
ZM_MODBUS_VALUE_SLOT(on_cbTimeout_currentIndexChanged, int, TimeOut, setTimeOut)
ZM_MODBUS_VALUE_SLOT(on_leIPAddress1_textChanged, const QString&, IPAddress1, setIPAddress1)
ZM_MODBUS_VALUE_SLOT(on_leIPAddress2_textChanged, const QString&, IPAddress2, setIPAddress2)
ZM_MODBUS_VALUE_SLOT(on_gbNetwork_toggled, bool, Network, setNetwork)
#undef ZM_MODBUS_VALUE_SLOT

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
