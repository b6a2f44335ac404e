/*
 * Ties an addressable device to a loop of a panel, for a placed screen element or a diagram block.
 * ForElement or a block key yields a ZMIPDevice, whose pointers and write callback spare the
 * dialog from knowing the settings type. A timer re-checks the input and OK checks it once more.
 * OK then refuses a bad address, creates or binds the device, reports the choice through the
 * callback, hands over the undo step and lastly releases the previous device if asked. The signal
 * handlers keep the loop list, the proposal and the device list in step with the chosen panel.
 */
#include "zm_ide/dialogs/zm_dezedo_a_ip_config_dialog.h"

#include "zm_ide/dialogs/zm_dezedo_a_dialog_form_p.h"
#include "core/base/zm_core_change_container.h"
#include "kit/zm_spin_boxes.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "zm_ide/dialogs/zm_dezedo_a_device_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_panel_elements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace device = zm_fire_alarm_device;

namespace {

// The dynamic property under which the name field carries its red label, so that the next check
// can find the label and delete it.
const char kErrorLabel[] = "errorLabel";

// The default names of the detector kinds 1 to 5 and of the KDRN models 1 to 7.
const char* const kDetectorNames[] = {
    "Извещатель пожарный автоматический дымовой", "Извещатель пожарный ручной",
    "Устройство дистанционного пуска", "Извещатель комбинированный",
    "Извещатель пожарный автоматический тепловой"};
// Indexed by model - 1, so the order must stay that of the library ids: id 11 is the first entry,
// id 17 the last.
const char* const kKdrnNames[] = {"КДРН-01", "КДРН-02",     "КДРН-03",     "КДРН-04",
                                  "КДРН-05", "КДРН-06/24v", "КДРН-06/220v"};
// The element subtype that stands for KDRN model 1.
constexpr int kFirstKdrnSubtype = 11;

// A template because the settings types are distinct classes that merely share these setter names.
// The device's name doubles as the element's tooltip.
template <class S> void writeCommon(S& s, const ZMIPChoice& c)
{
    s.setNameDevice(c.name);
    s.setPPKPU(c.panel);
    s.setShleif(c.loop);
    s.setTooltip(c.name);
}

// Makes the dialog when the element holds settings of type S and returns null otherwise, which
// lets ForElement try one type after another.
template <class S>
std::unique_ptr<QDialog> detector(ZMScreenBaseGraphicsItemElement& element, int kind,
                                  QWidget* parent)
{
    auto* held = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(&element);
    if (!held)
        return nullptr;
    S& s = held->GetSettings();
    ZMIPDevice d;
    d.kind = kind;
    d.value = &s.m_InputValue;
    d.ethernet = &s.m_Ethernet;
    // The callback holds a reference to the element's settings, so it may run only while the
    // element lives.
    d.write = [&s](const ZMIPChoice& c) {
        writeCommon(s, c);
        // A negative register means that the chosen existing device lacks its main register; the
        // element then keeps the address it had. Otherwise the device address is the position
        // inside the loop's block: with blocks of 1000, register 2005 gives address 5.
        if (c.registers[0] >= 0) {
            s.setAdressIP(c.registers[0] % device::kLoopBlock);
            s.setRegisterIPadrress(c.registers[0]);
        }
        // Written even when it is 0, unlike the id of a KDRN controller below.
        s.setSpecialId(c.specialId);
    };
    return std::make_unique<ZMIPConfigDialog>(std::move(d), &element, parent);
}

std::unique_ptr<QDialog> kdrnDialog(ZMScreenBaseGraphicsItemElement& element, QWidget* parent)
{
    auto* held = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMKDRNSettings>*>(&element);
    if (!held)
        return nullptr;
    ZMKDRNSettings& s = held->GetSettings();
    ZMIPDevice d;
    d.kind = 6;
    // Subtype 11 gives model 1 and subtype 17 gives model 7. A subtype outside that span becomes
    // model 0, for which the constructor proposes no default name.
    const int model = element.GetSubtype() - kFirstKdrnSubtype + 1;
    d.model = model >= 1 && model <= 7 ? model : 0;
    d.value = &s.m_InputValue;
    d.offset400 = &s.m_Offset400InputValue;
    d.offset600 = &s.m_Offset600InputValue;
    d.ethernet = &s.m_Ethernet;
    d.write = [&s](const ZMIPChoice& c) {
        writeCommon(s, c);
        // The first block brings the device address with it: its register's last three digits.
        if (c.registers[0] >= 0)
            s.setAdressIPOffset0(c.registers[0]);
        // The three blocks are tested one by one, because an existing controller may have some of
        // these registers and lack others.
        if (c.registers[1] >= 0)
            s.setAdressIPOffset400(c.registers[1]);
        if (c.registers[2] >= 0)
            s.setAdressIPOffset600(c.registers[2]);
        // A controller whose main register was not found keeps the id it had.
        if (c.specialId != 0)
            s.setSpecialId(c.specialId);
    };
    return std::make_unique<ZMIPConfigDialog>(std::move(d), &element, parent);
}

} // namespace

// Tries the five detector settings types in turn and takes the first that fits. The KDRN attempt
// comes last, and its null is the answer for an element of neither family.
std::unique_ptr<QDialog> ZMIPConfigDialog::ForElement(ZMScreenBaseGraphicsItemElement& element,
                                                      QWidget* parent)
{
    using Maker = std::unique_ptr<QDialog> (*)(ZMScreenBaseGraphicsItemElement&, int, QWidget*);
    // The position here becomes the kind, which also indexes kDetectorNames; both lists must keep
    // the same order.
    static const Maker makers[] = {
        &detector<ZMFumeDetectorSettings>, &detector<ZMManualDetectorSettings>,
        &detector<ZMRemoteLaunchDetectorSettings>, &detector<ZMCombiSettings>,
        &detector<ZMThermalDetectorSettings>};
    for (int kind = 1; kind <= 5; ++kind)
        if (auto dialog = makers[kind - 1](element, kind, parent))
            return dialog;
    return kdrnDialog(element, parent);
}

// The steps depend on their order. The form must exist before its fields are set, and the default
// name must stand in the field before fillLists, whose proposal appends a number to it. The direct
// call of OnUpdateTimer gives the OK button its right state at once, without waiting for the first
// tick.
ZMIPConfigDialog::ZMIPConfigDialog(ZMIPDevice device, ZMScreenBaseGraphicsItemElement* element,
                                   QWidget* parent)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMIP")), m_Device(std::move(device)),
      m_pElement(element)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildForm();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    setWindowTitle(tr("Config"));
    adjustSize();
    resize(400, 250);
    if (kdrn()) {
        m_pNameLabel->setText(tr("Enter the name of the KDRN"));
        m_pAddressLabel->setText(tr("Enter the address of the KDRN"));
        if (m_Device.model >= 1 && m_Device.model <= 7)
            m_pName->setText(QString::fromUtf8(kKdrnNames[m_Device.model - 1]));
    } else if (m_Device.kind >= 1 && m_Device.kind <= 5) {
        m_pName->setText(QString::fromUtf8(kDetectorNames[m_Device.kind - 1]));
    }
    // Stays only when no loop is found; otherwise the proposal made by fillLists replaces it.
    m_pAddress->setValue(1);
    m_pOK->setDefault(true);
    fillLists();
    // A child of the dialog, so it is destroyed with it and cannot fire into a dead dialog.
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMIPConfigDialog::OnUpdateTimer);
    m_pTimer->start(200);
    OnUpdateTimer();
    Load();
}

// Delegates with no element: DeviceOfKey sets just the kind and model, so the link pointers and
// the write callback stay empty.
ZMIPConfigDialog::ZMIPConfigDialog(const std::string& key, QWidget* parent)
    : ZMIPConfigDialog(DeviceOfKey(key), nullptr, parent)
{
    // A block placed in a diagram stands for a device that exists.
    m_pNewOld->setChecked(true);
    // With the box checked and hidden the user cannot switch back to making a new device.
    m_pNewOld->hide();
    addDevices();
}

// Unlike the constructor above it leaves the "Select an existing one" box in view, so a placed
// block can be given a new device too.
ZMIPConfigDialog::ZMIPConfigDialog(const std::string& key, const QStringList& ids, QWidget* parent)
    : ZMIPConfigDialog(DeviceOfKey(key), nullptr, parent)
{
    m_pOK->setDefault(false);
    // What the block stood for is known only from its list: the proposal is the loop's next
    // number alone until the stored device gives its own name.
    m_pName->clear();
    m_pAddress->setValue(0);
    // The name was just emptied, so in a loop of three devices the proposal is a blank and 3, with
    // address 3.
    propose();
    preselect(ids);
}

// Shows the stored device's panel, loop, name and address, and offers to delete it. If the list
// names no valid element, the plain proposal stays and the delete box is never made, which the
// later tests of m_pDeletePrevious rely on.
void ZMIPConfigDialog::preselect(const QStringList& ids)
{
    ZMCoreBaseElement* first = device::FirstOfValidIds(ids);
    if (!first)
        return;
    const device::Lineage at = device::LineageOf(first, kdrn());
    if (at.device) {
        // Deleting a controller concerns its whole group and not just one register, so the group's
        // id is kept apart from m_lPrevious.
        if (kdrn())
            m_lPreviousKdrn = at.device->GetID();
        // The stored panel's own loops, so that its loop is there to be shown whatever the first
        // panel holds.
        m_pPanels->setCurrentText(at.panel->GetName());
        // Setting a combo box from code does not send its activated signal, so the loops must be
        // refilled by hand, and before the stored loop is selected.
        fillLoops();
        m_pLoops->setCurrentText(at.group->GetName());
        m_pName->setText(at.device->GetName());
        // Drops the loop's part of the register address: 2017 shows as 17.
        m_pAddress->setValue(device::RegisterAddressOf(first) % 1000);
    }
    m_lPrevious = first->GetID();
    m_pDeletePrevious = new QCheckBox(tr("Delete the previous one"));
    m_pDeletePrevious->setObjectName(QStringLiteral("cbDeletePrevious"));
    // Inserting at the name field's own index puts the box between the label and the field.
    m_pNameLayout->insertWidget(m_pNameLayout->indexOf(m_pName), m_pDeletePrevious);
}

// Compares whole keys, case included. The place in a list gives the number: "Combi" at index 3
// becomes kind 4, and "KDRN-06/24" at index 5 becomes kind 6 with model 6.
ZMIPDevice ZMIPConfigDialog::DeviceOfKey(const std::string& key)
{
    static const char* const detectors[] = {"Fumo", "Manual", "Launch", "Combi", "Themal"};
    static const char* const kdrns[] = {"KDRN-01", "KDRN-02",    "KDRN-03",     "KDRN-04",
                                        "KDRN-05", "KDRN-06/24", "KDRN-06/220V"};
    ZMIPDevice d;
    d.kind = 0;
    for (int i = 0; i < 5; ++i)
        if (key == detectors[i])
            d.kind = i + 1;
    for (int i = 0; i < 7; ++i)
        if (key == kdrns[i]) {
            d.kind = 6;
            d.model = i + 1;
        }
    return d;
}

ZMIPConfigDialog::~ZMIPConfigDialog() = default;

void ZMIPConfigDialog::buildForm()
{
    setObjectName(QStringLiteral("ZMIPConfigDialog"));
    QVBoxLayout* rows = zm_fire_alarm_form::AddRowsColumn(this);
    m_pPanels = zm_fire_alarm_form::AddComboRow(rows, tr("Choose the PPKPU"), "cbPPKPUNumber", 0);
    m_pLoops = zm_fire_alarm_form::AddComboRow(rows, tr("Choose the number of the train"),
                                               "cbShleifNumber", 10);
    m_pNewOld = new QCheckBox(tr("Select an existing one"));
    m_pNewOld->setObjectName(QStringLiteral("cbNewOld"));
    rows->addWidget(m_pNewOld);
    // Kept as a member because the existing-device list, the delete box and the red name label are
    // added to it later.
    m_pNameLayout = new QVBoxLayout;
    m_pNameLabel = new QLabel(tr("Enter the name of the detector"));
    m_pName = new QLineEdit;
    m_pName->setObjectName(QStringLiteral("leName"));
    m_pNameLayout->addWidget(m_pNameLabel);
    m_pNameLayout->addWidget(m_pName);
    rows->addLayout(m_pNameLayout);
    auto* addressLayout = new QVBoxLayout;
    m_pAddressLabel = new QLabel(tr("Enter the address of the detector"));
    m_pAddress = new ZMSpinBox;
    m_pAddress->setObjectName(QStringLiteral("sbAdressIP"));
    // Beyond it a device would poll a register of the next loop's block.
    m_pAddress->setRange(0, device::MaxAddress(kdrn()));
    // OK tells what the field cannot take, below it.
    m_pAddress->KeepTypedNumbers();
    m_pAddressTaken = new QLabel;
    m_pAddressTaken->setObjectName(QStringLiteral("laAddressTaken"));
    m_pAddressTaken->setStyleSheet(QStringLiteral("color: red;"));
    m_pAddressTaken->setWordWrap(true);
    m_pAddressTaken->hide();
    addressLayout->addWidget(m_pAddressLabel);
    addressLayout->addWidget(m_pAddress);
    addressLayout->addWidget(m_pAddressTaken);
    rows->addLayout(addressLayout);
    rows->addStretch();
    QPushButton* cancel = nullptr;
    m_pOK = zm_fire_alarm_form::AddOkCancelRow(rows, tr("OK"), tr("Canсel"), &cancel);
    connect(m_pOK, &QPushButton::clicked, this, &ZMIPConfigDialog::on_pbOK_clicked);
    connect(cancel, &QPushButton::clicked, this, &ZMIPConfigDialog::on_pbCancel_clicked);
    connect(m_pNewOld, &QCheckBox::stateChanged, this, &ZMIPConfigDialog::on_cbNewOld_stateChanged);
    connect(m_pPanels, QOverload<int>::of(&QComboBox::activated), this,
            &ZMIPConfigDialog::on_cbPPKPUNumber_activated);
    connect(m_pLoops, &QComboBox::textActivated, this,
            &ZMIPConfigDialog::on_cbShleifNumber_activated);
    // A refusal holds for the address, loop and panel it was given for.
    const auto forget = [this] { m_pAddressTaken->hide(); };
    connect(m_pAddress, QOverload<int>::of(&QSpinBox::valueChanged), this, forget);
    // Typing that leaves the spin box's value unchanged sends no valueChanged, so the inner line
    // edit is watched as well; the first keystroke then clears the refusal.
    connect(m_pAddress->findChild<QLineEdit*>(), &QLineEdit::textEdited, this, forget);
    // currentIndexChanged also comes from changes made in code, so refilling the loops clears the
    // refusal too.
    connect(m_pLoops, QOverload<int>::of(&QComboBox::currentIndexChanged), this, forget);
    connect(m_pPanels, QOverload<int>::of(&QComboBox::currentIndexChanged), this, forget);
    connect(m_pNewOld, &QCheckBox::toggled, this, forget);
}

// The first item added to an empty combo box becomes the current one, so the loops read here are
// those of the first panel. The proposal must come last, as it needs a current loop.
void ZMIPConfigDialog::fillLists()
{
    for (const QString& name : zm_fire_alarm_panel::PanelNames())
        m_pPanels->addItem(name);
    for (ZMCoreBaseElement* panel : device::Panels(m_pPanels->currentText()))
        for (ZMCoreBaseElement* loop : device::Loops(panel))
            m_pLoops->addItem(loop->GetName());
    propose();
}

// Appends to whatever the field holds: a loop with four devices turns "КДРН-01" into "КДРН-01 4"
// and sets address 4. Without a matching loop the name and address stay untouched.
void ZMIPConfigDialog::propose()
{
    // The number of devices the loop group holds so far.
    for (ZMCoreBaseElement* loop :
         device::Loops(m_pPanels->currentText(), m_pLoops->currentText())) {
        const int n = loop->ChildrenCount();
        m_pName->setText(m_pName->text() + QStringLiteral(" %1").arg(n));
        m_pAddress->setValue(n);
    }
}

void ZMIPConfigDialog::fillLoops()
{
    // The loops of every panel of the chosen name, each name once.
    m_pLoops->clear();
    // Panels and loops are looked up by name from here on, so a loop name that occurs in two
    // panels of the same name needs one entry.
    for (ZMCoreBaseElement* panel : device::Panels(m_pPanels->currentText()))
        for (ZMCoreBaseElement* loop : device::Loops(panel))
            if (m_pLoops->findText(loop->GetName(), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                m_pLoops->addItem(loop->GetName());
}

// Runs when the user picks a panel. The loops must be refilled first, since both the device list
// and the new proposal read the current loop.
void ZMIPConfigDialog::on_cbPPKPUNumber_activated(int)
{
    fillLoops();
    if (m_pNewOld->isChecked())
        addDevices();
    else
        on_cbShleifNumber_activated(m_pLoops->currentText());
}

void ZMIPConfigDialog::on_cbShleifNumber_activated(const QString& text)
{
    for (ZMCoreBaseElement* loop : device::Loops(m_pPanels->currentText(), text)) {
        const int n = loop->ChildrenCount() + 1;
        QString name = m_pName->text();
        if (!name.isEmpty())
            name.chop(2);
        m_pName->setText(name + QStringLiteral(" %1").arg(n));
        m_pAddress->setValue(n);
    }
    // The list of existing devices is made when the box is first checked, so the pointer can still
    // be null here.
    if (m_pExisting && m_pNewOld->isChecked())
        addDevices();
}

// Fills the list with the names of the loop's devices, passing on whether KDRN controllers or
// detectors are wanted. Does nothing while a new device is being entered, so callers need not test
// the mode strictly.
void ZMIPConfigDialog::addDevices()
{
    if (!m_pExisting || !m_pNewOld->isChecked())
        return;
    if (device::Loops(m_pPanels->currentText(), m_pLoops->currentText()).isEmpty())
        return;
    m_pExisting->clear();
    m_pExisting->addItems(
        device::DeviceNames(m_pPanels->currentText(), m_pLoops->currentText(), kdrn()));
}

// Swaps the name and address fields for a list of devices and back.
void ZMIPConfigDialog::on_cbNewOld_stateChanged(int)
{
    const bool existing = m_pNewOld->isChecked();
    m_pName->setVisible(!existing);
    m_pAddress->setVisible(!existing);
    m_pAddressLabel->setVisible(!existing);
    if (existing) {
        // Made once and afterwards just hidden and shown, at the name field's place in the layout.
        if (!m_pExisting) {
            m_pExisting = new QComboBox(this);
            m_pExisting->setObjectName(QStringLiteral("cbExisting"));
            m_pNameLayout->insertWidget(m_pNameLayout->indexOf(m_pName), m_pExisting);
        }
        m_pExisting->show();
        // The typed name must be saved before the filler text below overwrites it; unchecking the
        // box puts it back.
        m_sSavedName = m_pName->text();
        addDevices();
        m_pNameLabel->setText(kdrn() ? tr("Select the KDRN") : tr("Select the detector"));
        // Keeps the name checks satisfied while the field is hidden.
        m_pName->setText(QString(128, QLatin1Char('F')));
    } else {
        m_pNameLabel->setText(kdrn() ? tr("Enter the name of the KDRN")
                                     : tr("Enter the name of the detector"));
        m_pName->setText(m_sSavedName);
        if (m_pExisting)
            m_pExisting->hide();
    }
}

// Returns whether the name is free in the chosen loop and shows a red label when it is not. It
// runs on each passing tick, so the label of the previous run is deleted first; otherwise labels
// would pile up in the layout. Deleting a null pointer on the first run does nothing.
bool ZMIPConfigDialog::validateNameAddress(QLineEdit* edit, QVBoxLayout* layout)
{
    delete edit->property(kErrorLabel).value<QLabel*>();
    edit->setProperty(kErrorLabel, QVariant::fromValue<QLabel*>(nullptr));
    if (!device::NameTaken(m_pPanels->currentText(), m_pLoops->currentText(), edit->text()))
        return true;
    auto* label = new QLabel(tr("The current device name already exists"));
    label->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(label);
    // Hands the label to the next run, which deletes it.
    edit->setProperty(kErrorLabel, QVariant::fromValue(label));
    return false;
}

void ZMIPConfigDialog::OnUpdateTimer()
{
    // The tests stop at the first that fails, so the project is searched for the name only once
    // panel, loop, name and address are filled in.
    const bool enabled =
        !m_pPanels->currentText().isEmpty() && !m_pLoops->currentText().isEmpty() &&
        !m_pName->text().isEmpty() && !m_pAddress->text().isEmpty() &&
        validateNameAddress(m_pName, m_pNameLayout) &&
        (!m_pNewOld->isChecked() || (m_pExisting && !m_pExisting->currentText().isEmpty()));
    m_pOK->setEnabled(enabled);
}

// Nothing in the project changes until the checks at the top have passed, so a refusal leaves the
// dialog open and the project as it was.
void ZMIPConfigDialog::on_pbOK_clicked()
{
    // The button's state can be up to one timer period, 200 ms, old, so the input is checked again
    // before it is used.
    OnUpdateTimer();
    if (!m_pOK->isEnabled())
        return;
    const bool existing = m_pNewOld->isChecked();
    // An existing device brings its own registers, so the address field is checked for a new one
    // only.
    if (!existing && addressRefused())
        return;
    device::Place place;
    place.panel = m_pPanels->currentText();
    place.loop = m_pLoops->currentText();
    place.position = m_pLoops->currentIndex();
    place.address = m_pAddress->value();
    const QString name = existing ? m_pExisting->currentText() : m_pName->text();
    if (!existing && addressTaken(place, name))
        return;
    device::Links links;
    // -1 stands for no element, as with a diagram block.
    links.elementId = m_pElement ? m_pElement->GetID() : -1;
    links.value = m_Device.value;
    links.offset400 = m_Device.offset400;
    links.offset600 = m_Device.offset600;
    links.ethernet = m_Device.ethernet;
    device::Result result;
    if (kdrn())
        result = existing ? device::BindKDRN(place, name, links)
                          : device::CreateKDRN(place, name, m_Device.model, links);
    else
        result = existing ? device::BindDetector(place, name, links)
                          : device::CreateDetector(place, name, links);
    // Kept for GetIPID, which the caller can read after the dialog has closed.
    m_lIds = result.ids;
    // The callback is empty for a block built from a key, and calling an empty std::function would
    // throw.
    if (m_Device.write)
        m_Device.write(choice(place, name, result));
    if (result.step)
        ZMTreeNodeGraphicsElementFactory::SetPlacementStep(std::move(result.step));
    // Comes after the new device is in place, so that its ids can be passed along with the one to
    // release.
    if (m_pDeletePrevious && m_pDeletePrevious->isChecked())
        device::ReleaseElement(kdrn() ? m_lPreviousKdrn : m_lPrevious, m_lIds);
    Save();
    accept();
}

ZMIPChoice ZMIPConfigDialog::choice(const device::Place& place, const QString& name,
                                    const device::Result& result) const
{
    ZMIPChoice c;
    c.name = name;
    // The engineer chose a device that exists: it keeps the registers it polls, whatever the
    // hidden new-device address field last held.
    if (m_pNewOld->isChecked()) {
        c.registers = result.registerAddresses;
    } else {
        // A detector fills the first place only. A controller whose main register is 2005 gets
        // 2005, 2405 and 2605. Places left at -1 make the write callback skip the matching field.
        const QList<int> made = place.RegisterAddresses(kdrn());
        for (int i = 0; i < made.size(); ++i)
            c.registers[i] = made[i];
    }
    c.panel = place.panel;
    c.loop = place.loop.toInt(); // 0 for a name that is not a plain number
    c.specialId = result.mainId;
    return c;
}

// A text typed into the address that it cannot take ("1e3", "70000", "0x1F") places no device
// at the number the keys left on the way: OK says why and the text shows again.
bool ZMIPConfigDialog::addressRefused()
{
    // Makes the spin box read the typed text now. If that changes the value, valueChanged hides
    // the red label, so this has to come before the label is shown.
    m_pAddress->interpretText();
    const QString why = m_pAddress->Refusal();
    if (why.isEmpty())
        return false;
    m_pAddressTaken->setText(tr("The address is not taken: %1.").arg(why));
    m_pAddressTaken->show();
    m_pAddress->ShowRefusedAgain();
    m_pAddress->setFocus(Qt::OtherFocusReason);
    return true;
}

// Returns true, with the red label naming both devices, when a register the new device needs is
// already in use on the panel.
bool ZMIPConfigDialog::addressTaken(const device::Place& place, const QString& name)
{
    // The device "Delete the previous one" removes gives its registers up.
    const bool replacing = m_pDeletePrevious && m_pDeletePrevious->isChecked();
    // The id whose registers count as free: the controller's group or the detector's register, and
    // -1 when nothing is being replaced. Without it a block could not keep its address while
    // replacing its own device.
    const long leaving = !replacing ? -1 : kdrn() ? m_lPreviousKdrn : m_lPrevious;
    const device::Occupant occupant =
        device::OccupantOf(place.panel, place.RegisterAddresses(kdrn()), leaving);
    if (!occupant.found)
        return false;
    // The three texts go in through one arg call, so a percent sign and digit inside a device name
    // is not taken for a placeholder.
    m_pAddressTaken->setText(
        tr("\"%1\" would poll register %2, which \"%3\" polls already: "
           "choose another address.")
            .arg(name, QString::number(occupant.registerAddress), occupant.name));
    m_pAddressTaken->show();
    return true;
}

void ZMIPConfigDialog::on_pbCancel_clicked()
{
    Save();
    reject();
}

void ZMIPConfigDialog::closeEvent(QCloseEvent* event)
{
    // Saves before the base class handles the event, as the OK and Cancel handlers do before they
    // close the dialog.
    Save();
    QDialog::closeEvent(event);
}
