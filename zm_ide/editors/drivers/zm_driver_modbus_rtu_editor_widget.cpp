#include "zm_ide/editors/drivers/zm_driver_modbus_rtu_editor_widget.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_common/zm_assert.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_forms.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_tcp_editor_widget.h"
#include "zm_ide/editors/base/zm_value_validators.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSerialPortInfo>

using namespace zm_driver_forms;

namespace {

const char kNotUsed[] = "Not used";
const char kNoParity[] = "No";

// The five line settings of a port: combo and label names without the port number, the item
// count of the form.
struct PortColumn
{
    const char* combo;
    const char* label;
    const char* items;
};
const PortColumn kColumns[] = {
    {"cbComPort", "laComPort", ""},
    {"cbSpeed", "laSpeed", "9600\n19200\n38400\n57600\n115200"},
    {"cbParityBit", "lbParityBit", "None\nEven\nOdd\nSpace\nMark"},
    {"cbCountBitFrame", "laCountBitFrame", "5\n6\n7\n8\n9"},
    {"cbCountStopBit", "laCountStopBit", "1\n2\n3"},
};

QByteArray numbered(const char* name, int n)
{
    return QByteArray(name) + QByteArray::number(n);
}

QGroupBox* rtuGroup(QWidget* page)
{
    QGroupBox* group = Group(page, "gbRTU", true, true);
    auto* grid = new QGridLayout(group);
    for (int n = 1; n <= 2; ++n) {
        for (int c = 0; c < 5; ++c) {
            auto* combo = new QComboBox(group);
            combo->setObjectName(QLatin1String(numbered(kColumns[c].combo, n)));
            const QString items = QLatin1String(kColumns[c].items);
            combo->addItems(c == 0 ? QStringList(QString()) : items.split(QLatin1Char('\n')));
            AddAbove(grid, Label(group, numbered(kColumns[c].label, n).constData()), combo,
                     (n - 1) * 2, c);
        }
    }
    // The ports present now, in the order the system reports them.
    const auto ports = QSerialPortInfo::availablePorts();
    for (int n = 1; n <= 2; ++n) {
        auto* combo = group->findChild<QComboBox*>(QLatin1String(numbered("cbComPort", n)));
        for (const QSerialPortInfo& port : ports)
            combo->addItem(port.systemLocation());
    }
    return group;
}

// Selects the item of that text; none: as it was, and the first item when nothing is current.
void selectText(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
    if (combo->currentIndex() < 0 && combo->count() > 0)
        combo->setCurrentIndex(0);
}

} // namespace

ZMDriverModbusRTUEditorWidget::ZMDriverModbusRTUEditorWidget(ZMCoreBaseElement* element,
                                                             QWidget* parent)
    : ZMDriverEditorPage(element, parent),
      m_pElement(dynamic_cast<ZMCoreDriverModbusRTUElement*>(element))
{
    ZM_ASSERT(m_pElement);
    setObjectName(QStringLiteral("ZMDriverModbusRTUEditorWidget"));
    QBoxLayout* body = ScrollBody(this);
    body->addWidget(ModbusGeneralGroup(this, ModbusKind::RTU));
    body->addWidget(rtuGroup(this));
    body->addWidget(ExternalSourcesGroup(this));
    body->addStretch(1);
    Retranslate();
    findChild<QLineEdit*>(QStringLiteral("leDeviceID"))->setValidator(new ZMUIntValidator(this));
    SetUpFrame(
        NamedWidgets(
            {"leDeviceID",      "cbModbusType",     "cbTimeout",         "cbPermutationOfFLOAT",
             "cbPermutation",   "leName",           "leComment",         "cbComPort1",
             "cbComPort2",      "cbSpeed1",         "cbSpeed2",          "cbParityBit1",
             "cbParityBit2",    "cbCountBitFrame1", "cbCountBitFrame2",  "cbCountStopBit1",
             "cbCountStopBit2", "leBindingIP",      "leClientIPAddress", "leClientPort"}),
        {});
    connect(findChild<QLineEdit*>(QStringLiteral("leDeviceID")), &QLineEdit::textChanged, this,
            &ZMDriverModbusRTUEditorWidget::on_leDeviceID_textChanged);
    connect(findChild<QGroupBox*>(QStringLiteral("gbRTU")), &QGroupBox::clicked, this,
            &ZMDriverModbusRTUEditorWidget::on_gbRTU_clicked);
    const auto index = qOverload<int>(&QComboBox::currentIndexChanged);
    auto& s = m_pElement->GetSettings();
    auto changed = [this](auto same, auto store) {
        return [this, same, store](int i) {
            if (same(i))
                return;
            store(i);
            UpdateAll();
        };
    };
    connect(findChild<QComboBox*>(QStringLiteral("cbPermutation")), index, this,
            changed([&s](int i) { return i == s.Permutation(); },
                    [&s](int i) { s.setPermutation(i); }));
    connect(findChild<QComboBox*>(QStringLiteral("cbPermutationOfFLOAT")), index, this,
            changed([&s](int i) { return i == s.PermutationOfFLOAT(); },
                    [&s](int i) { s.setPermutationOfFLOAT(i); }));
    connect(findChild<QComboBox*>(QStringLiteral("cbTimeout")), index, this,
            changed([&s](int i) { return i == s.TimeOut(); }, [&s](int i) { s.setTimeOut(i); }));
    connectPort(1);
    connectPort(2);
}

QComboBox* ZMDriverModbusRTUEditorWidget::combo(const char* name, int n) const
{
    return findChild<QComboBox*>(QLatin1String(numbered(name, n)));
}

void ZMDriverModbusRTUEditorWidget::connectPort(int n)
{
    auto& s = m_pElement->GetSettings();
    const bool first = n == 1;
    // Each line setting as its stored text or number; a different value is stored.
    auto text = [this](const char* name, int port, std::function<QString(int)> value,
                       std::function<QString()> get, std::function<void(const QString&)> set) {
        connect(combo(name, port), qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, value, get, set](int i) {
                    const QString v = value(i);
                    if (v == get())
                        return;
                    set(v);
                    UpdateAll();
                });
    };
    QComboBox* port = combo("cbComPort", n);
    text(
        "cbComPort", n,
        [port](int i) { return i == 0 ? QString::fromLatin1(kNotUsed) : port->itemText(i); },
        [&s, first] { return first ? s.ComPort1() : s.ComPort2(); },
        [&s, first](const QString& v) { first ? s.setComPort1(v) : s.setComPort2(v); });
    QComboBox* speed = combo("cbSpeed", n);
    text(
        "cbSpeed", n, [speed](int i) { return speed->itemText(i); },
        [&s, first] { return first ? s.Speed1() : s.Speed2(); },
        [&s, first](const QString& v) { first ? s.setSpeed1(v) : s.setSpeed2(v); });
    QComboBox* parity = combo("cbParityBit", n);
    text(
        "cbParityBit", n,
        [parity](int i) { return i == 0 ? QString::fromLatin1(kNoParity) : parity->itemText(i); },
        [&s, first] { return first ? s.ParityBit1() : s.ParityBit2(); },
        [&s, first](const QString& v) { first ? s.setParityBit1(v) : s.setParityBit2(v); });
    auto number = [this](QComboBox* box, std::function<int()> get, std::function<void(int)> set) {
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, box, get, set](int) {
                    const int v = box->currentText().toInt();
                    if (v == get())
                        return;
                    set(v);
                    UpdateAll();
                });
    };
    number(
        combo("cbCountBitFrame", n),
        [&s, first] { return first ? s.CountBitFrame1() : s.CountBitFrame2(); },
        [&s, first](int v) { first ? s.setCountBitFrame1(v) : s.setCountBitFrame2(v); });
    number(
        combo("cbCountStopBit", n),
        [&s, first] { return first ? s.CountStopBit1() : s.CountStopBit2(); },
        [&s, first](int v) { first ? s.setCountStopBit1(v) : s.setCountStopBit2(v); });
}

ZMExternalDataSettings* ZMDriverModbusRTUEditorWidget::ExternalData()
{
    return &m_pElement->GetSettings().m_ExternalData;
}

void ZMDriverModbusRTUEditorWidget::fillPort(int n)
{
    auto& s = m_pElement->GetSettings();
    const bool first = n == 1;
    QComboBox* port = combo("cbComPort", n);
    const QString stored = first ? s.ComPort1() : s.ComPort2();
    // A port missing on this machine is offered right after "Not used".
    if (!stored.isEmpty() && stored != QLatin1String(kNotUsed) &&
        port->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        port->insertItem(1, stored);
    if (stored == QLatin1String(kNotUsed))
        port->setCurrentIndex(0);
    else
        selectText(port, stored);
    selectText(combo("cbSpeed", n), first ? s.Speed1() : s.Speed2());
    // The stored "No" reads as "None", the first item's untranslated text.
    const QString parity = first ? s.ParityBit1() : s.ParityBit2();
    if (parity == QLatin1String("None"))
        combo("cbParityBit", n)->setCurrentIndex(0);
    else
        selectText(combo("cbParityBit", n), parity);
    for (const char* name : {"cbCountBitFrame", "cbCountStopBit"}) {
        const bool frame = name[7] == 'B';
        const int value = frame ? (first ? s.CountBitFrame1() : s.CountBitFrame2())
                                : (first ? s.CountStopBit1() : s.CountStopBit2());
        const int index = combo(name, n)->findText(QString::number(value));
        if (index >= 0)
            combo(name, n)->setCurrentIndex(index);
    }
}

void ZMDriverModbusRTUEditorWidget::UpdateProperties()
{
    auto& s = m_pElement->GetSettings();
    auto box = [this](const char* name) { return findChild<QComboBox*>(QLatin1String(name)); };
    BlockSignals(true);
    FillNameAndComment();
    findChild<QLineEdit*>(QStringLiteral("leDeviceID"))->setText(QString::number(s.DeviceID()));
    box("cbPermutationOfFLOAT")->setCurrentIndex(s.PermutationOfFLOAT());
    box("cbPermutation")->setCurrentIndex(s.Permutation());
    box("cbTimeout")->setCurrentIndex(s.TimeOut());
    fillPort(1);
    fillPort(2);
    box("cbModbusType")->setCurrentIndex(s.ModbusType());
    auto* rtu = findChild<QGroupBox*>(QStringLiteral("gbRTU"));
    const int type = box("cbModbusType")->currentIndex();
    if (type == 0 || type == 1)
        rtu->setVisible(type == 1);
    rtu->setChecked(!s.m_ExternalData.UseExternalData());
    FillExternalSources();
    BlockSignals(false);
}

void ZMDriverModbusRTUEditorWidget::on_leDeviceID_textChanged(const QString& text)
{
    int value = 0;
    auto& s = m_pElement->GetSettings();
    if (!zm_driver_pages::ReadNumber(text, &value) || value == s.DeviceID())
        return;
    s.setDeviceID(value);
    UpdateAll();
}

void ZMDriverModbusRTUEditorWidget::on_gbRTU_clicked()
{
    SelectExclusiveSource(findChild<QGroupBox*>(QStringLiteral("gbRTU")), false);
}

void ZMDriverModbusRTUEditorWidget::OnExternalSourcesClicked()
{
    SelectExclusiveSource(m_pExternalGroup, true);
}

void ZMDriverModbusRTUEditorWidget::Retranslate()
{
    ApplyModbusGeneralTexts(this, "ZMDriverModbusRTUEditorWidget");
    for (int n = 1; n <= 2; ++n) {
        combo("cbComPort", n)->setItemText(0, tr("Not used"));
        combo("cbParityBit", n)->setItemText(0, tr("None"));
    }
    ApplyTexts(this, "ZMDriverModbusRTUEditorWidget",
               {{"gbRTU", QT_TR_NOOP("Modbus RTU")},
                {"laComPort1", QT_TR_NOOP("COM Port 1:")},
                {"laComPort2", QT_TR_NOOP("COM Port 2:")},
                {"laSpeed1", QT_TR_NOOP("Speed")},
                {"laSpeed2", QT_TR_NOOP("Speed")},
                {"lbParityBit1", QT_TR_NOOP("Parity")},
                {"lbParityBit2", QT_TR_NOOP("Parity")},
                {"laCountBitFrame1", QT_TR_NOOP("Count Bit")},
                {"laCountBitFrame2", QT_TR_NOOP("Count Bit")},
                {"laCountStopBit1", QT_TR_NOOP("Count stop-bit")},
                {"laCountStopBit2", QT_TR_NOOP("Count stop-bit")},
                {"gbExternalSourses", QT_TR_NOOP("External sourses")}});
    ApplyTexts(this, "ZMDriverEditorPage", ExternalSourcesTexts());
}
