/*
 * Runs the editor page of a Modbus RTU driver: the general group, the line settings of two serial
 * ports, and external sources as the alternative to the ports. Port controls are built from field
 * rows whose keys end in the port number, and most values travel through the binder, with
 * conversions of this page's own for ports and parity. In those two lists item 0 shows a
 * translated word, so it is recognised by position and stored as a fixed English text. A fill
 * first offers the stored ports, then shows the fields, and last settles which source is checked.
 */
#include "zm_ide/editors/drivers/zm_driver_modbus_rtu_editor_widget.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_forms.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPortInfo>

#include <functional>
#include <utility>

using namespace zm_driver_forms;

namespace {

// Stored as it stands, whatever the language of the page; the translated word appears only in item
// 0.
const char kNotUsed[] = "Not used";
const char kNoParity[] = "No";

// The five line settings of a port: the key without the port number, the items it offers.
struct PortColumn
{
    // numbered() adds the port number: "speed" becomes "speed1" and "speed2".
    const char* key;
    // One item per line. The texts are stored or read as numbers, so apart from the parity list's
    // first item they stay untranslated. The port column ignores this member.
    const char* items;
};
const PortColumn kColumns[] = {
    {"com_port", ""},
    {"speed", "9600\n19200\n38400\n57600\n115200"},
    {"parity_bit", "None\nEven\nOdd\nSpace\nMark"},
    {"count_bit_frame", "5\n6\n7\n8\n9"},
    {"count_stop_bit", "1\n2\n3"},
};

// The returned array owns its bytes, so a caller that needs the pointer for longer than one
// expression must keep the array, as rtuGroup does with key.
QByteArray numbered(const char* name, int n)
{
    return QByteArray(name) + QByteArray::number(n);
}

QGroupBox* rtuGroup(QWidget* page)
{
    QGroupBox* group = Group(page, "gbRTU", true, true);
    auto* grid = new QGridLayout(group);
    for (int n = 1; n <= 2; ++n) {
        // The bound must equal the number of entries in kColumns.
        for (int c = 0; c < 5; ++c) {
            const QByteArray key = numbered(kColumns[c].key, n);
            const auto built =
                zm_driver_pages::RowControlOf<ZMDriverModbusRTUSettings>(group, key.constData());
            // The cast is unchecked: the rows of all these keys have to declare a combo box.
            auto* combo = static_cast<QComboBox*>(built.control);
            // NoInsert keeps a name typed by the user from being added to the list on Enter.
            if (c == 0) {
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
            }
            const QString items = QLatin1String(kColumns[c].items);
            // The port list starts with one blank item. Retranslate later gives it its text, and
            // setItemText would do nothing if the item did not exist.
            combo->addItems(c == 0 ? QStringList(QString()) : items.split(QLatin1Char('\n')));
            // Port 1 takes grid row 0 and port 2 row 2; speed2, for example, lands at row 2,
            // column 1.
            AddAbove(grid, built.label, combo, (n - 1) * 2, c);
        }
    }
    // The ports present now, in the order the system reports them.
    const auto ports = QSerialPortInfo::availablePorts();
    // The system's ports follow item 0. They are read once, when the page is built; a port plugged
    // in later has to be typed.
    for (int n = 1; n <= 2; ++n) {
        auto* combo = group->findChild<QComboBox*>(QLatin1String(numbered("cbComPort", n)));
        for (const QSerialPortInfo& port : ports)
            combo->addItem(port.systemLocation());
    }
    return group;
}

// The port lists: the first item stands for "Not used".
void showPort(QWidget* control, const QString& text)
{
    // Item 0 is chosen by index because its translated text would not match the stored one. Any
    // other text must already be in the list, which offerStoredPorts sees to, or the selection
    // stays where it was.
    auto* port = static_cast<QComboBox*>(control);
    if (text == QLatin1String(kNotUsed))
        port->setCurrentIndex(0);
    else
        zm_driver_pages::SelectItemText(port, text);
}

// The port's box takes a typed name as well as a listed one: the plant's port is often not on
// the engineer's machine. A typed name counts when its typing ends (Enter, or the focus leaves).
void connectPort(QWidget* control, QObject* context, std::function<void()> edited)
{
    auto* port = static_cast<QComboBox*>(control);
    // The line edit exists only once the combo is editable, so rtuGroup must have run setEditable
    // before the page binds.
    QLineEdit* line = port->lineEdit();
    // editingFinished also comes when the focus leaves an untouched box. The modified flag, which
    // typing sets and setText clears, tells the two apart.
    QObject::connect(line, &QLineEdit::editingFinished, context, [line, edited] {
        if (!line->isModified())
            return;
        // Cleared first, so that Enter followed by loss of focus reports one edit and not two.
        line->setModified(false);
        edited();
    });
    // Picking a listed port arrives here. The move has to come after the lambda above has copied
    // edited.
    zm_driver_pages::ConnectCombo(control, context, std::move(edited));
}

bool takePort(QWidget* control, QString* text)
{
    auto* port = static_cast<QComboBox*>(control);
    const QString typed = port->currentText().trimmed();
    // Blank text, the translated item 0 and the untranslated word all mean no port. " COM7 " is
    // stored as "COM7".
    const bool notUsed =
        typed.isEmpty() || typed == port->itemText(0) || typed == QLatin1String(kNotUsed);
    *text = notUsed ? QString::fromLatin1(kNotUsed) : typed;
    return true;
}

// The parity lists: the first item shows the stored "None" and stores the older "No", which the
// settings read as "None".
void showParity(QWidget* control, const QString& text)
{
    auto* parity = static_cast<QComboBox*>(control);
    if (text == QLatin1String("None"))
        parity->setCurrentIndex(0);
    else
        zm_driver_pages::SelectItemText(parity, text);
}

bool takeParity(QWidget* control, QString* text)
{
    // Item 0 is recognised by index, since its text changes with the language; index 2 gives "Odd"
    // as shown.
    auto* parity = static_cast<QComboBox*>(control);
    *text = parity->currentIndex() == 0 ? QString::fromLatin1(kNoParity) : parity->currentText();
    return true;
}

// Ports need their own connection for typed names. The parity box is not editable, so the stock
// one is enough for it.
const zm_driver_pages::ControlConversion kPort{&connectPort, &showPort, &takePort};
const zm_driver_pages::ControlConversion kParity{&zm_driver_pages::ConnectCombo, &showParity,
                                                 &takeParity};

} // namespace

ZMDriverModbusRTUEditorWidget::ZMDriverModbusRTUEditorWidget(ZMCoreBaseElement* element,
                                                             QWidget* parent)
    : ZMDriverEditorPage(element, parent),
      m_pElement(dynamic_cast<ZMCoreDriverModbusRTUElement*>(element))
{
    ZM_ASSERT(m_pElement);
    setObjectName(QStringLiteral("ZMDriverModbusRTUEditorWidget"));
    QBoxLayout* body = ScrollBody(this);
    body->addWidget(ModbusGeneralGroup(this, ModbusKind::RTU, ZMDriverModbusRTUSettings::Fields()));
    body->addWidget(rtuGroup(this));
    body->addWidget(ExternalSourcesGroup(this));
    body->addStretch(1);
    // Retranslate uses the port and parity combos without a null test, so it must follow rtuGroup.
    Retranslate();
    using namespace zm_driver_pages;
    const Announce all = Announce::Everything;
    std::vector<FieldBinding> bindings = ModbusGeneralBindings(ModbusKind::RTU);
    // These keys must match the ones rtuGroup builds from kColumns and the port number.
    bindings.insert(bindings.end(), {
                                        {"com_port1", all, &kPort},
                                        {"com_port2", all, &kPort},
                                        {"speed1", all, &kComboText},
                                        {"speed2", all, &kComboText},
                                        {"parity_bit1", all, &kParity},
                                        {"parity_bit2", all, &kParity},
                                        {"count_bit_frame1", all, &kComboNumber},
                                        {"count_bit_frame2", all, &kComboNumber},
                                        {"count_stop_bit1", all, &kComboNumber},
                                        {"count_stop_bit2", all, &kComboNumber},
                                    });
    const std::vector<FieldBinding> external = ExternalSourcesBindings();
    bindings.insert(bindings.end(), external.begin(), external.end());
    SetUpFrame(NamedWidgets({"leName", "leComment", "cbModbusType"}), {});
    // clicked comes only from the user; the setChecked call during a fill does not raise it.
    connect(findChild<QGroupBox*>(QStringLiteral("gbRTU")), &QGroupBox::clicked, this,
            &ZMDriverModbusRTUEditorWidget::on_gbRTU_clicked);
    using Settings = ZMDriverModbusRTUSettings;
    BindFields(BoundFieldsOf<Settings>([this]() -> Settings& { return m_pElement->GetSettings(); }),
               std::move(bindings));
}

QComboBox* ZMDriverModbusRTUEditorWidget::combo(const char* name, int n) const
{
    return findChild<QComboBox*>(QLatin1String(numbered(name, n)));
}

ZMExternalDataSettings* ZMDriverModbusRTUEditorWidget::ExternalData()
{
    return &m_pElement->GetSettings().m_ExternalData;
}

void ZMDriverModbusRTUEditorWidget::offerStoredPorts()
{
    // Has to run before the bound fields are shown. With the items "Not used" and "COM3" and
    // "COM7" stored, the list becomes "Not used", "COM7", "COM3". Later fills find the item and
    // add no duplicate.
    auto& s = m_pElement->GetSettings();
    for (int n = 1; n <= 2; ++n) {
        QComboBox* port = combo("cbComPort", n);
        const QString stored = n == 1 ? s.ComPort1() : s.ComPort2();
        // A port missing on this machine is offered right after "Not used".
        if (!stored.isEmpty() && stored != QLatin1String(kNotUsed) &&
            port->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            port->insertItem(1, stored);
    }
    // The settings repair odd line settings as they are read; the page shows them repaired.
    s.ParityBit1();
    // The results are dropped because the calls are made for the repair they cause; they are not
    // idle reads.
    s.ParityBit2();
    s.CountBitFrame1();
    s.CountBitFrame2();
    s.CountStopBit1();
    s.CountStopBit2();
}

void ZMDriverModbusRTUEditorWidget::UpdateProperties()
{
    auto& s = m_pElement->GetSettings();
    auto* type = findChild<QComboBox*>(QStringLiteral("cbModbusType"));
    BlockSignals(true);
    FillNameAndComment();
    offerStoredPorts();
    FillBoundFields();
    // Set by hand, as this type has no binding. A number outside the list leaves no current item,
    // and the group below then keeps its present visibility.
    type->setCurrentIndex(s.ModbusType());
    auto* rtu = findChild<QGroupBox*>(QStringLiteral("gbRTU"));
    // The type shown decides whether the page offers the serial lines at all.
    if (type->currentIndex() == 0 || type->currentIndex() == 1)
        rtu->setVisible(type->currentIndex() == 1);
    // The serial group and the external sources exclude each other, so its check is the inverse of
    // the stored flag.
    rtu->setChecked(!s.m_ExternalData.UseExternalData());
    FillExternalSources();
    BlockSignals(false);
}

void ZMDriverModbusRTUEditorWidget::on_gbRTU_clicked()
{
    // The same call with true serves the external group, so both clicks go through one rule for
    // switching the source.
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
        // Only item 0 is translated. takePort compares with the item's present text, so it still
        // recognises "Not used" after a change of language.
        combo("cbComPort", n)->setItemText(0, tr("Not used"));
        combo("cbParityBit", n)->setItemText(0, tr("None"));
    }
    ApplyTexts(this, "ZMDriverModbusRTUEditorWidget",
               {{"gbRTU", QT_TR_NOOP("Modbus RTU")},
                {"gbExternalSourses", QT_TR_NOOP("External sourses")}});
}
