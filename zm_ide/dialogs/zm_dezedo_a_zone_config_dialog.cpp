/*
 * Binds a fire zone to a panel of the project, either by making a zone from a name and an address
 * or by choosing one that exists. ForElement() opens the dialog on a screen element's settings;
 * the constructors without a settings argument serve diagram blocks and write to settings the
 * dialog owns. A 200 ms timer keeps OK in line with the fields, and the check box swaps the name
 * and address for a list of zones. on_pbOK_clicked() first runs the checks that can refuse, then
 * fills m_Settings, and then calls BindZone() or CreateZone() and passes on the resulting ids and
 * step.
 */
#include "zm_ide/dialogs/zm_dezedo_a_zone_config_dialog.h"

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
#include <QTimer>
#include <QVBoxLayout>

namespace device = zm_fire_alarm_device;

namespace {

// Name of the dynamic property in which validateNameAddress() keeps a pointer to the field's
// current error label.
const char kErrorLabel[] = "errorLabel";
// A zone's register address is this base plus the zone's address: zone 37 has register 12037. The
// base is a multiple of 1000, which is why preselect() gets 37 back as 12037 % 1000.
constexpr int kZoneBase = 12000;
constexpr int kMaxZoneAddress = 999;

} // namespace

// Returns null for an element that does not hold ZMZoneSettings, so the caller must check. The
// dialog keeps a reference to the element's settings and a pointer to the element, which therefore
// has to outlive it.
std::unique_ptr<QDialog> ZMZoneConfigDialog::ForElement(ZMScreenBaseGraphicsItemElement& element,
                                                        QWidget* parent)
{
    auto* held = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMZoneSettings>*>(&element);
    if (!held)
        return nullptr;
    return std::make_unique<ZMZoneConfigDialog>(held->GetSettings(), &element, parent);
}

ZMZoneConfigDialog::ZMZoneConfigDialog(ZMZoneSettings& settings,
                                       ZMScreenBaseGraphicsItemElement* element, QWidget* parent)
    : ZMZoneConfigDialog(settings, element, parent, true)
{
}

ZMZoneConfigDialog::ZMZoneConfigDialog(ZMZoneSettings& settings,
                                       ZMScreenBaseGraphicsItemElement* element, QWidget* parent,
                                       bool presets)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMZONE")), m_Settings(settings),
      m_pElement(element)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildForm();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    setWindowTitle(tr("Config"));
    adjustSize();
    resize(400, 250);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMZoneConfigDialog::OnUpdateTimer);
    m_pTimer->start(200);
    // The panel list is still empty here, so OK starts out disabled; a later tick enables it once
    // the fields are filled.
    OnUpdateTimer();
    // A reopened block starts from an empty name and address: the stored zone fills them in.
    if (presets) {
        m_pName->setText(QStringLiteral("Пожарная зона"));
        m_pAddress->setValue(1);
        m_pOK->setDefault(true);
    }
    m_pPanels->addItems(zm_fire_alarm_panel::PanelNames());
    // Proposes the next number from the folder's child count: 4 children give "Пожарная зона 5"
    // and address 5. The number is appended to the text in the field, so the preset name must be
    // set before this loop.
    for (ZMCoreBaseElement* folder : device::ZoneFolders(m_pPanels->currentText())) {
        const int n = folder->ChildrenCount() + 1;
        m_pName->setText(m_pName->text() + QStringLiteral(" %1").arg(n));
        m_pAddress->setValue(n);
    }
    Load();
}

ZMZoneConfigDialog::ZMZoneConfigDialog(const std::string&, QWidget* parent)
    : ZMZoneConfigDialog(*new ZMZoneSettings, nullptr, parent)
{
    // The delegated constructor needs a settings reference before any member exists, so the object
    // is made with new and handed to its owner only here. m_Settings keeps referring to that same
    // object.
    m_pOwnSettings.reset(&m_Settings);
    // A block placed in a diagram stands for a zone that exists.
    m_pNewOld->setChecked(true);
    // setChecked() has already run on_cbNewOld_stateChanged(), which made the zone list and hid
    // the name and address. With the box hidden as well, the user cannot switch back to making a
    // new zone.
    m_pNewOld->hide();
    addDevices();
}

ZMZoneConfigDialog::ZMZoneConfigDialog(const std::string&, const QStringList& ids, QWidget* parent)
    : ZMZoneConfigDialog(*new ZMZoneSettings, nullptr, parent, false)
{
    m_pOwnSettings.reset(&m_Settings);
    preselect(ids);
}

void ZMZoneConfigDialog::preselect(const QStringList& ids)
{
    ZMCoreBaseElement* first = device::FirstOfValidIds(ids);
    if (!first)
        return;
    const device::Lineage at = device::LineageOf(first, false);
    // An element without a device in its lineage cannot fill in the fields, but it can still be
    // the one to delete, so the lines after this block run in either case.
    if (at.device) {
        // setCurrentText() does not emit activated, so on_cbPPKPUNumber_activated() does not
        // renumber the name and address.
        m_pPanels->setCurrentText(at.panel->GetName());
        m_pName->setText(first->GetName());
        m_pAddress->setValue(device::RegisterAddressOf(first) % 1000);
    }
    // The id is kept until OK, which hands it to ReleaseElement(). The box below is made only when
    // a stored id was valid, so OK has to test its pointer for null.
    m_lPrevious = first->GetID();
    m_pDeletePrevious = new QCheckBox(tr("Delete the previous one"));
    m_pDeletePrevious->setObjectName(QStringLiteral("cbDeletePrevious"));
    m_pNameLayout->insertWidget(m_pNameLayout->indexOf(m_pName), m_pDeletePrevious);
}

ZMZoneConfigDialog::~ZMZoneConfigDialog() = default;

void ZMZoneConfigDialog::buildForm()
{
    setObjectName(QStringLiteral("ZMZoneConfigDialog"));
    QVBoxLayout* rows = zm_fire_alarm_form::AddRowsColumn(this);
    auto* panelRow = new QHBoxLayout;
    m_pPanels = new QComboBox;
    m_pPanels->setObjectName(QStringLiteral("cbPPKPUNumber"));
    panelRow->addWidget(new QLabel(tr("Choose the PPKPU")));
    panelRow->addWidget(m_pPanels);
    rows->addLayout(panelRow);
    m_pNewOld = new QCheckBox(tr("Select an existing fire zone"));
    m_pNewOld->setObjectName(QStringLiteral("cbNewOld"));
    rows->addWidget(m_pNewOld);
    // The name has a layout of its own so that other widgets can join it: the zone list and the
    // delete box are inserted at the index of m_pName, between label and field, and the error
    // label is added at the end, below the field.
    m_pNameLayout = new QVBoxLayout;
    m_pNameLabel = new QLabel(tr("Enter the name of the fire zone"));
    m_pName = new QLineEdit;
    m_pName->setObjectName(QStringLiteral("leName"));
    m_pNameLayout->addWidget(m_pNameLabel);
    m_pNameLayout->addWidget(m_pName);
    rows->addLayout(m_pNameLayout);
    auto* addressLayout = new QVBoxLayout;
    m_pAddressLabel = new QLabel(tr("Enter the address of the zone"));
    m_pAddress = new ZMSpinBox;
    m_pAddress->setObjectName(QStringLiteral("sbAdressIP"));
    // The address is read back from the register as its address modulo 1000, so one of 1000 or
    // more would come back as another zone's (and past 53535 as no register at all).
    m_pAddress->setRange(0, kMaxZoneAddress);
    // OK tells what the field cannot take, below it.
    m_pAddress->KeepTypedNumbers();
    addressLayout->addWidget(m_pAddressLabel);
    addressLayout->addWidget(m_pAddress);
    rows->addLayout(addressLayout);
    m_pRefusal = zm_fire_alarm_form::AddRefusalRow(rows);
    rows->addStretch();
    QPushButton* cancel = nullptr;
    m_pOK = zm_fire_alarm_form::AddOkCancelRow(rows, tr("OK"), tr("Canсel"), &cancel);
    connect(m_pOK, &QPushButton::clicked, this, &ZMZoneConfigDialog::on_pbOK_clicked);
    // A refusal holds for the panel it was given for.
    connect(m_pPanels, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { m_pRefusal->hide(); });
    connect(cancel, &QPushButton::clicked, this, &ZMZoneConfigDialog::on_pbCancel_clicked);
    connect(m_pNewOld, &QCheckBox::stateChanged, this,
            &ZMZoneConfigDialog::on_cbNewOld_stateChanged);
    connect(m_pPanels, QOverload<int>::of(&QComboBox::activated), this,
            &ZMZoneConfigDialog::on_cbPPKPUNumber_activated);
}

void ZMZoneConfigDialog::on_cbPPKPUNumber_activated(int)
{
    for (ZMCoreBaseElement* folder : device::ZoneFolders(m_pPanels->currentText())) {
        QString name = m_pName->text();
        if (!name.isEmpty())
            name.chop(2);
        const int n = folder->ChildrenCount() + 1;
        m_pName->setText(name + QStringLiteral(" %1").arg(n));
        m_pAddress->setValue(n);
    }
    addDevices();
}

void ZMZoneConfigDialog::addDevices()
{
    // m_pExisting is null until the box is first checked. For a panel without a zone folder the
    // list stays as it was; on_pbOK_clicked() refuses such a panel before it looks the zone up.
    if (!m_pExisting || !m_pNewOld->isChecked() ||
        device::ZoneFolders(m_pPanels->currentText()).isEmpty())
        return;
    m_pExisting->clear();
    m_pExisting->addItems(device::ZoneNames(m_pPanels->currentText()));
}

void ZMZoneConfigDialog::on_cbNewOld_stateChanged(int)
{
    const bool existing = m_pNewOld->isChecked();
    m_pName->setVisible(!existing);
    m_pAddress->setVisible(!existing);
    m_pAddressLabel->setVisible(!existing);
    if (existing) {
        if (!m_pExisting) {
            m_pExisting = new QComboBox(this);
            m_pExisting->setObjectName(QStringLiteral("cbExisting"));
            m_pNameLayout->insertWidget(m_pNameLayout->indexOf(m_pName), m_pExisting);
        }
        m_pExisting->show();
        // Must come before the filler text is written below, or unchecking the box would bring
        // back the filler instead of the user's name.
        m_sSavedName = m_pName->text();
        m_pNameLabel->setText(tr("Select a fire zone"));
        addDevices();
        // Keeps the name checks satisfied while the field is hidden.
        m_pName->setText(QString(128, QLatin1Char('F')));
    } else {
        m_pName->setText(m_sSavedName);
        m_pNameLabel->setText(tr("Enter the name of the fire zone"));
        if (m_pExisting)
            m_pExisting->hide();
    }
}

bool ZMZoneConfigDialog::validateNameAddress(QLineEdit* edit, QVBoxLayout* layout)
{
    // Each call deletes the last label, which also takes it out of the layout, so a field has at
    // most one. The property must be cleared at once: otherwise, after a name that passes, the
    // next tick would delete the same label again. On the first call the property is unset and
    // gives null, which delete accepts.
    delete edit->property(kErrorLabel).value<QLabel*>();
    edit->setProperty(kErrorLabel, QVariant::fromValue<QLabel*>(nullptr));
    if (!device::ZoneNameTaken(m_pPanels->currentText(), edit->text()))
        return true;
    auto* label = new QLabel(tr("The current device name already exists"));
    label->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(label);
    edit->setProperty(kErrorLabel, QVariant::fromValue(label));
    return false;
}

void ZMZoneConfigDialog::OnUpdateTimer()
{
    // The order matters: validateNameAddress() removes and adds the error label, and && reaches it
    // only when a panel, a name and an address are present. With the box checked, a zone must be
    // chosen too.
    const bool enabled =
        !m_pPanels->currentText().isEmpty() && !m_pName->text().isEmpty() &&
        !m_pAddress->text().isEmpty() && validateNameAddress(m_pName, m_pNameLayout) &&
        (!m_pNewOld->isChecked() || (m_pExisting && !m_pExisting->currentText().isEmpty()));
    m_pOK->setEnabled(enabled);
}

void ZMZoneConfigDialog::on_pbOK_clicked()
{
    OnUpdateTimer();
    if (!m_pOK->isEnabled())
        return;
    const bool existing = m_pNewOld->isChecked();
    const QString panel = m_pPanels->currentText();
    const QString name = existing ? m_pExisting->currentText() : m_pName->text();
    // The address field is hidden for an existing zone, so only a new zone's address is checked.
    // This and the folder check precede the first write to m_Settings, so a refusal leaves the
    // settings unchanged.
    if (!existing && addressRefused())
        return;
    // A zone bound to nothing would have no register and never show a state.
    if (device::ZoneFolders(panel).isEmpty()) {
        m_pRefusal->setText(tr("The panel \"%1\" has no folder \"Зоны\", which holds its zones' "
                               "registers: the zone would be bound to nothing. Choose another "
                               "panel, or add the folder to the panel.")
                                .arg(panel));
        m_pRefusal->show();
        return;
    }
    // An existing zone keeps the address of its register; a new one takes the address typed.
    const int registerAddress =
        existing ? device::ZoneRegisterAddress(panel, name) : m_pAddress->value() + kZoneBase;
    m_Settings.setNameDevice(name);
    m_Settings.setTooltip(name);
    // For a new zone with address 5 the register is 12005 and 5 is stored; an existing zone with
    // register 12037 is stored as 37.
    m_Settings.setAdressIP(registerAddress - kZoneBase);
    m_Settings.setRegisterIPadrress(registerAddress);
    m_Settings.setPPKPU(panel);
    device::Links links;
    links.elementId = m_pElement ? m_pElement->GetID() : -1;
    // The links point into m_Settings itself: the element's settings for a screen element, the
    // dialog's own for a block. A block has no element and passes -1 as the id.
    links.value = &m_Settings.m_InputValue;
    links.ethernet = &m_Settings.m_Ethernet;
    device::Result result = existing ? device::BindZone(panel, name, links)
                                     : device::CreateZone(panel, name, m_pAddress->value(), links);
    m_lIds = result.ids;
    m_Settings.setSpecialId(result.mainId);
    // A result without a step leaves the factory's placement step untouched.
    if (result.step)
        ZMTreeNodeGraphicsElementFactory::SetPlacementStep(std::move(result.step));
    // Comes after the new binding, because ReleaseElement() is also given the new ids.
    if (m_pDeletePrevious && m_pDeletePrevious->isChecked())
        device::ReleaseElement(m_lPrevious, m_lIds);
    Save();
    accept();
}

// A text typed into the address that it cannot take ("1e3", "70000", "0x1F") makes no zone at
// the number the keys left on the way: OK says why and the text shows again.
bool ZMZoneConfigDialog::addressRefused()
{
    // The typed text is interpreted first, so that Refusal() answers for what the field holds now.
    // An empty answer means the address was taken.
    m_pAddress->interpretText();
    const QString why = m_pAddress->Refusal();
    if (why.isEmpty())
        return false;
    m_pRefusal->setText(tr("The address is not taken: %1.").arg(why));
    m_pRefusal->show();
    m_pAddress->ShowRefusedAgain();
    m_pAddress->setFocus(Qt::OtherFocusReason);
    return true;
}

void ZMZoneConfigDialog::on_pbCancel_clicked()
{
    Save();
    reject();
}

// Covers closing the window, where neither button's handler runs; the base handler then rejects
// the dialog.
void ZMZoneConfigDialog::closeEvent(QCloseEvent* event)
{
    Save();
    QDialog::closeEvent(event);
}
