/*
 * Binds an annunciator, as a screen element or an FBD block, to a controller picked through lists
 * of panels, loops and controllers. The lists hold names only, so the methods find the elements
 * again by the chosen names, and the binding hangs on a register whose name is built from the
 * controller's. A timer keeps working out which numbers are taken and whether OK may be pressed.
 * OK repeats that check, refuses a controller without the register, and only then writes the
 * settings and links the registers. A check box switches between a new annunciator and one already
 * linked, and many of the methods branch on it.
 */
#include "zm_ide/dialogs/zm_dezedo_a_notifier_config_dialog.h"

#include "zm_ide/dialogs/zm_dezedo_a_dialog_form_p.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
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

#include <algorithm>

namespace device = zm_fire_alarm_device;

namespace {

using Shared = QSharedPointer<ZMCoreBaseElement>;
using NotifierElement = ZMScreenSettingsGraphicsItemElement<ZMNotifierDetectorSettings>;

// Dynamic property of the dialog under which validateInstanceLimit keeps the pointer to its
// message label between passes.
const char kErrorLabel[] = "errorLabel";
// Appended to a controller's name, this gives the name of its output register: "K1" leads to "K1
// Оффсет 400". The leading blank is part of the match, so renaming a controller without its
// register breaks the lookup.
const QString kOffset400 = QStringLiteral(" Оффсет 400");
// Bounds both the numbers offered, 1 to 4, and how many records validateInstanceLimit accepts for
// one controller.
constexpr int kMaxNotifiers = 4;

// Subtypes other than these three give an empty name, to which fillLists may still add a number.
QString defaultName(int subtype)
{
    switch (subtype) {
    case 18:
        return QStringLiteral("Световой неадресный оповещатель");
    case 19:
        return QStringLiteral("Звуковой неадресный аналоговый оповещатель");
    case 20:
        return QStringLiteral("Комбинированный неадресный оповещатель");
    default:
        return QString();
    }
}

// The annunciator numbers FBD blocks below root hold for the register id, in tree order.
void blockNumbers(const ZMCoreBaseElement& root, const QString& registerId, QList<int>& numbers)
{
    // The walk goes depth first, a block before its children. Numbers are appended without
    // clearing the list or dropping repeats; inUse starts with an empty list and skips the repeats
    // itself.
    if (auto* block = dynamic_cast<const ZMCoreProgramFBD_Element_FBD*>(&root)) {
        Zm::CZMFBDSettings record;
        block->GetFBDSettings(record);
        if (record.notifier_number > 0 && record.special_id.contains(registerId))
            numbers << record.notifier_number;
    }
    for (const Shared& child : root.GetChildren())
        blockNumbers(*child, registerId, numbers);
}

// Climbs to the topmost ancestor, so that inUse can start from a register and still reach blocks
// anywhere in the same tree. An element without a parent is its own root.
const ZMCoreBaseElement& rootOf(const ZMCoreBaseElement& element)
{
    const ZMCoreBaseElement* at = &element;
    while (at->GetParent())
        at = at->GetParent();
    return *at;
}

} // namespace

std::unique_ptr<QDialog>
ZMNotifierConfigDialog::ForElement(ZMScreenBaseGraphicsItemElement& element, QWidget* parent)
{
    // Any element other than an annunciator gives a null result, which the caller must expect.
    // Otherwise the dialog works on the element's own settings by reference, so the element has to
    // outlive the dialog.
    auto* held = dynamic_cast<NotifierElement*>(&element);
    if (!held)
        return nullptr;
    return std::make_unique<ZMNotifierConfigDialog>(held->GetSettings(), &element, parent);
}

// The order matters: buildForm makes the widgets the later steps use, and the default name must be
// set before fillLists, which appends a number to it. With subtype 18 and a controller of five
// children the name becomes "Световой неадресный оповещатель 3".
ZMNotifierConfigDialog::ZMNotifierConfigDialog(ZMNotifierDetectorSettings& settings,
                                               ZMScreenBaseGraphicsItemElement* element,
                                               QWidget* parent)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMN")), m_Settings(settings),
      m_pElement(element)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildForm();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    setWindowTitle(tr("Config"));
    adjustSize();
    resize(400, 250);
    m_pOK->setDefault(true);
    m_pName->setText(defaultName(element ? element->GetSubtype() : 0));
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMNotifierConfigDialog::OnUpdateTimer);
    m_pTimer->start(200);
    // Run once by hand while the lists are still empty, so OK starts out disabled instead of
    // waiting for the first tick. What fillLists adds is taken into account at the next pass.
    OnUpdateTimer();
    fillLists();
    Load();
}

ZMNotifierConfigDialog::ZMNotifierConfigDialog(const std::string& key, QWidget* parent)
    : ZMNotifierConfigDialog(*new ZMNotifierDetectorSettings, nullptr, parent)
{
    // The delegated constructor received a heap record by reference; from here the dialog owns it.
    // There is no screen element behind it, so the name started empty and linkRegisters will use
    // -1 as the element's id.
    m_pOwnSettings.reset(&m_Settings);
    const int subtype = key == "LightDetector"      ? 18
                        : key == "VoiceDetector"    ? 19
                        : key == "CombinedDetector" ? 20
                                                    : 0;
    // The number the lists gave the empty name stays behind the kind's name.
    m_pName->setText(defaultName(subtype) + m_pName->text());
    // A block placed in a diagram stands for an annunciator that exists.
    m_pNewOld->setChecked(true);
    // With the box checked and out of reach, the dialog stays in the mode that picks an existing
    // annunciator: no free number is searched for and validateInstanceLimit lets everything pass.
    m_pNewOld->hide();
    m_pNumberLabel->hide();
    listExisting();
}

ZMNotifierConfigDialog::ZMNotifierConfigDialog(const std::string&, const QStringList& ids,
                                               QWidget* parent)
    : ZMNotifierConfigDialog(*new ZMNotifierDetectorSettings, nullptr, parent)
{
    m_pOwnSettings.reset(&m_Settings);
    m_pOK->setDefault(false);
    preselect(ids);
}

void ZMNotifierConfigDialog::preselect(const QStringList& ids)
{
    // No "Delete the previous one" here: the dialog makes nothing, so the only element a stored
    // list names is the previous controller's register, which that controller still needs.
    ZMCoreBaseElement* first = device::FirstOfValidIds(ids);
    // Without a usable stored id the choices made by fillLists stand.
    if (!first)
        return;
    // A found device is taken to imply its panel and loop, whose names are read below without a
    // test of their own.
    const device::Lineage at = device::LineageOf(first, true);
    if (!at.device)
        return;
    // The stored panel's own loops and the stored loop's own controllers, so that the stored
    // controller is there to be shown (and kept by OK) whatever the first panel holds.
    m_pPanels->setCurrentText(at.panel->GetName());
    // Setting a list's text from code does not emit activated, so the slots that refill the
    // dependent lists do not run. They are therefore refilled by hand from the top down: the loops
    // must be present before one is chosen, and the controllers likewise.
    fillLoops();
    m_pLoops->setCurrentText(at.group->GetName());
    fillKdrns(m_pLoops->currentText());
    m_pKdrns->setCurrentText(at.device->GetName());
    m_pName->setText(at.device->GetName());
}

ZMNotifierConfigDialog::~ZMNotifierConfigDialog() = default;

// The existing-annunciator list is not made here but at the first check of the box, so code that
// uses m_pExisting must allow for null. Signals are connected last, once the widgets they touch
// exist.
void ZMNotifierConfigDialog::buildForm()
{
    setObjectName(QStringLiteral("ZMNotifierConfigDialog"));
    QVBoxLayout* rows = zm_fire_alarm_form::AddRowsColumn(this);
    m_pPanels = zm_fire_alarm_form::AddComboRow(rows, tr("Choose the PPKPU"), "cbPPKPUNumber", 0);
    m_pLoops = zm_fire_alarm_form::AddComboRow(rows, tr("Choose the number of the train"),
                                               "cbShleifNumber", 10);
    m_pKdrns = zm_fire_alarm_form::AddComboRow(rows, tr("Choose a KDRN"), "cbKDRNNumber", 0);
    m_pNumbers = zm_fire_alarm_form::AddComboRow(rows, tr("Choose a project number"),
                                                 "cbProjectNumber", 0, &m_pNumberLabel);
    for (int number = 1; number <= kMaxNotifiers; ++number)
        m_pNumbers->addItem(QString::number(number));
    m_pNewOld = new QCheckBox(tr("Select an existing one"));
    m_pNewOld->setObjectName(QStringLiteral("cbNewOld"));
    rows->addWidget(m_pNewOld);
    m_pNameLayout = new QVBoxLayout;
    m_pNameLabel = new QLabel(tr("Enter the name of the sounder"));
    m_pName = new QLineEdit;
    m_pName->setObjectName(QStringLiteral("leName"));
    m_pNameLayout->addWidget(m_pNameLabel);
    m_pNameLayout->addWidget(m_pName);
    rows->addLayout(m_pNameLayout);
    m_pRefusal = zm_fire_alarm_form::AddRefusalRow(rows);
    rows->addStretch();
    QPushButton* cancel = nullptr;
    m_pOK = zm_fire_alarm_form::AddOkCancelRow(rows, tr("OK"), tr("Canсel"), &cancel);
    connect(m_pOK, &QPushButton::clicked, this, &ZMNotifierConfigDialog::on_pbOK_clicked);
    connect(cancel, &QPushButton::clicked, this, &ZMNotifierConfigDialog::on_pbCancel_clicked);
    connect(m_pNewOld, &QCheckBox::stateChanged, this,
            &ZMNotifierConfigDialog::on_cbNewOld_stateChanged);
    // The activated signals report the user's choice only. Code that changes one of these lists
    // must itself refill what depends on it, as preselect does.
    connect(m_pPanels, QOverload<int>::of(&QComboBox::activated), this,
            &ZMNotifierConfigDialog::on_cbPPKPUNumber_activated);
    connect(m_pLoops, &QComboBox::textActivated, this,
            &ZMNotifierConfigDialog::on_cbShleifNumber_activated);
    connect(m_pKdrns, &QComboBox::textActivated, this,
            &ZMNotifierConfigDialog::on_cbKDRNNumber_activated);
    // A refusal holds for the controller it was given for.
    const auto forget = [this] { m_pRefusal->hide(); };
    // Unlike activated, currentIndexChanged also fires when code changes the choice, so a refusal
    // disappears after a refill as well.
    for (QComboBox* list : {m_pPanels, m_pLoops, m_pKdrns})
        connect(list, QOverload<int>::of(&QComboBox::currentIndexChanged), this, forget);
}

void ZMNotifierConfigDialog::fillKdrns(const QString& loop)
{
    // When no loop matches, the controllers listed so far are kept; the test has to come before
    // the clear.
    if (device::Loops(m_pPanels->currentText(), loop).isEmpty())
        return;
    m_pKdrns->clear();
    m_pKdrns->addItems(device::DeviceNames(m_pPanels->currentText(), loop, true));
}

// An item added to an empty list becomes the current one, so the first panel selects the loops,
// and the first loop then selects the controllers. The name is extended last because it needs the
// chosen controller: five children append " 3".
void ZMNotifierConfigDialog::fillLists()
{
    m_pPanels->addItems(zm_fire_alarm_panel::PanelNames());
    for (ZMCoreBaseElement* panel : device::Panels(m_pPanels->currentText()))
        for (ZMCoreBaseElement* loop : device::Loops(panel))
            m_pLoops->addItem(loop->GetName());
    fillKdrns(m_pLoops->currentText());
    // The first proposal: the controller group's children less two.
    for (ZMCoreBaseElement* kdrn :
         device::Kdrns(m_pPanels->currentText(), m_pLoops->currentText(), m_pKdrns->currentText()))
        m_pName->setText(m_pName->text() + QStringLiteral(" %1").arg(kdrn->ChildrenCount() - 2));
}

// Panels are matched by name, so several may answer. A loop name they share is listed once: loops
// 1, 2 and 2, 3 give 1, 2, 3.
void ZMNotifierConfigDialog::fillLoops()
{
    m_pLoops->clear();
    for (ZMCoreBaseElement* panel : device::Panels(m_pPanels->currentText()))
        for (ZMCoreBaseElement* loop : device::Loops(panel))
            if (m_pLoops->findText(loop->GetName(), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                m_pLoops->addItem(loop->GetName());
}

void ZMNotifierConfigDialog::on_cbPPKPUNumber_activated(int)
{
    fillLoops();
    if (m_pNewOld->isChecked())
        listExisting();
    else
        on_cbShleifNumber_activated(m_pLoops->currentText());
}

void ZMNotifierConfigDialog::on_cbShleifNumber_activated(const QString& text)
{
    fillKdrns(text);
}

// Swaps the number at the end of the name for the loop's child count plus one. The two characters
// cut off are the blank and a single digit: "A 3" with six children in the loop becomes "A 7". An
// empty name just gets the number, giving " 7".
void ZMNotifierConfigDialog::renumberName()
{
    for (ZMCoreBaseElement* loop :
         device::Loops(m_pPanels->currentText(), m_pLoops->currentText())) {
        QString name = m_pName->text();
        if (!name.isEmpty())
            name.chop(2);
        m_pName->setText(name + QStringLiteral(" %1").arg(loop->ChildrenCount() + 1));
    }
}

void ZMNotifierConfigDialog::on_cbKDRNNumber_activated(const QString&)
{
    renumberName();
    if (!m_pNewOld->isChecked() || !m_pExisting)
        return;
    // Rebuilt from the links of the newly chosen controller. If it has none the list stays empty,
    // and OnUpdateTimer then keeps OK disabled.
    m_pExisting->clear();
    const QList<ZMNotifierDetectorSettings*> linked = linkedNotifiers();
    for (ZMNotifierDetectorSettings* s : linked)
        m_pExisting->addItem(s->NameDevice());
    // The first item added is the one shown, so its number is taken along with it.
    if (!linked.isEmpty())
        m_iNotifierNumber = linked.first()->NotifierNumber();
}

// Goes from the controller to its output register and follows that register's links to the
// annunciators at their far ends. The pointers lead into the settings of live elements, so callers
// use them at once and ask again next time rather than keep them.
QList<ZMNotifierDetectorSettings*> ZMNotifierConfigDialog::linkedNotifiers() const
{
    QList<ZMNotifierDetectorSettings*> found;
    const QString kdrnName = m_pKdrns->currentText();
    for (ZMCoreBaseElement* kdrn :
         device::Kdrns(m_pPanels->currentText(), m_pLoops->currentText(), kdrnName))
        for (const Shared& child : std::as_const(*kdrn).GetChildren()) {
            auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(child.data());
            if (!reg || reg->GetName() != kdrnName + kOffset400)
                continue;
            // A controller placed on a screen has its own element's record there too, one made
            // from an FBD block has none: every record is looked at, and any far end but an
            // annunciator is skipped.
            for (const LinkRecord& record : reg->GetSettings().GetLinks().GetLinkRecords())
                if (auto* far = dynamic_cast<NotifierElement*>(
                        ZMCoreIDContainer::instance()->Find(record.external_id)))
                    found << &far->GetSettings();
        }
    return found;
}

QList<ZMNotifierConfigDialog::NotifierInfo> ZMNotifierConfigDialog::inUse() const
{
    // What the project itself says, so that it holds after a restart and for this project only:
    // the annunciator elements linked to the controller's register, and the FBD blocks bound to
    // that register with their output number.
    QList<NotifierInfo> used;
    const QString kdrnName = m_pKdrns->currentText();
    for (ZMCoreBaseElement* kdrn :
         device::Kdrns(m_pPanels->currentText(), m_pLoops->currentText(), kdrnName))
        for (const Shared& child : std::as_const(*kdrn).GetChildren()) {
            auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(child.data());
            if (!reg || reg->GetName() != kdrnName + kOffset400)
                continue;
            for (const LinkRecord& record : reg->GetSettings().GetLinks().GetLinkRecords())
                if (auto* far = dynamic_cast<NotifierElement*>(
                        ZMCoreIDContainer::instance()->Find(record.external_id)))
                    used.append(
                        {far->GetSettings().NameDevice(), far->GetSettings().NotifierNumber()});
            // Blocks may sit anywhere in the project, so the search starts at the root rather than
            // at the controller.
            QList<int> numbers;
            blockNumbers(rootOf(*reg), QString::number(reg->GetID()), numbers);
            for (int number : numbers)
                if (std::none_of(used.begin(), used.end(), [number](const NotifierInfo& info) {
                        // A block often drives an annunciator already listed, and counting both
                        // would use up the limit twice. With an element on 2 and blocks on 2 and
                        // 3, only 3 is added. Its name stays empty, which exempts it from the name
                        // check in validateInstanceLimit.
                        return info.number == number;
                    }))
                    used.append({QString(), number});
        }
    return used;
}

void ZMNotifierConfigDialog::listExisting()
{
    // Does nothing until the box is checked and the list exists, so on_cbNewOld_stateChanged
    // creates the list before calling this.
    if (!m_pExisting || !m_pNewOld->isChecked())
        return;
    m_pExisting->clear();
    const QList<ZMNotifierDetectorSettings*> linked = linkedNotifiers();
    for (ZMNotifierDetectorSettings* s : linked)
        m_pExisting->addItem(s->NameDevice());
    if (!linked.isEmpty())
        m_iNotifierNumber = linked.first()->NotifierNumber();
    if (m_pExisting->count() > 0) {
        m_pExisting->setCurrentIndex(0);
        // Called by hand because setCurrentIndex does not emit activated.
        onComboBoxActivated(0);
    }
}

void ZMNotifierConfigDialog::onComboBoxActivated(int)
{
    // While an existing annunciator is picked, the name field is hidden and was emptied, yet
    // OnUpdateTimer still demands text in it. The number put there, such as " 7", is what allows
    // OK to be enabled.
    renumberName();
    if (!m_pNewOld->isChecked() || !m_pExisting)
        return;
    // The number is looked up by the shown name, which relies on the names under one controller
    // being distinct. validateInstanceLimit refuses a new annunciator whose name is already linked
    // there.
    for (ZMNotifierDetectorSettings* s : linkedNotifiers())
        if (s->NameDevice() == m_pExisting->currentText())
            m_iNotifierNumber = s->NotifierNumber();
}

void ZMNotifierConfigDialog::on_cbNewOld_stateChanged(int)
{
    const bool existing = m_pNewOld->isChecked();
    m_pName->setVisible(!existing);
    m_pNumbers->setVisible(!existing);
    m_pNumberLabel->setVisible(!existing);
    if (existing) {
        if (!m_pExisting) {
            m_pExisting = new QComboBox(this);
            // Takes the name field's position in the layout, directly below the label, so the two
            // can replace each other.
            m_pNameLayout->insertWidget(m_pNameLayout->indexOf(m_pName), m_pExisting);
            connect(m_pExisting, QOverload<int>::of(&QComboBox::activated), this,
                    &ZMNotifierConfigDialog::onComboBoxActivated);
        }
        m_pExisting->show();
        m_pExisting->clear();
        // The typed name must be saved before the field is cleared; unchecking the box puts it
        // back.
        m_sSavedName = m_pName->text();
        m_pName->clear();
        m_pNameLabel->setText(tr("Select the sounder"));
        listExisting();
    } else {
        m_pNameLabel->setText(tr("Enter the name of the sounder"));
        m_pName->setText(m_sSavedName);
        if (m_pExisting)
            m_pExisting->hide();
    }
}

// Reports the first clash found, the limit ahead of the others, then name before number within
// each record. With records A on 1 and B on 2, a new "B" on 1 is told about the number, because
// A's record is reached first. Picking an existing annunciator adds none, so it passes.
bool ZMNotifierConfigDialog::validateInstanceLimit(QVBoxLayout* layout,
                                                   const QList<NotifierInfo>& records)
{
    // On the first pass the property is unset and yields a null pointer, which delete accepts. It
    // is reset straight away because this runs again at the next tick and must not delete the same
    // label twice.
    delete property(kErrorLabel).value<QLabel*>();
    setProperty(kErrorLabel, QVariant::fromValue<QLabel*>(nullptr));
    if (m_pNewOld->isChecked())
        return true;
    QString message;
    if (records.size() >= kMaxNotifiers)
        message = tr("The maximum number of alarms for this KDRN has been reached");
    for (const NotifierInfo& info : records) {
        if (!message.isEmpty())
            break;
        if (!info.name.isEmpty() && info.name == m_pName->text())
            message = tr("An alert with that name already exists");
        else if (info.number == m_pNumbers->currentText().toInt())
            message = tr("The project number is already in use");
    }
    if (message.isEmpty())
        return true;
    auto* label = new QLabel(message);
    label->setStyleSheet(QStringLiteral("color: red;"));
    // The layout hands the label to the dialog as its parent, so a message still showing is
    // destroyed with the dialog.
    layout->addWidget(label);
    setProperty(kErrorLabel, QVariant::fromValue(label));
    return false;
}

// Runs every 200 ms and once more on OK. One inUse result serves both the number choice and the
// check, so they cannot disagree; as inUse searches the project tree, more work here is paid for
// at each tick.
void ZMNotifierConfigDialog::OnUpdateTimer()
{
    const QList<NotifierInfo> records = inUse();
    if (!m_pNewOld->isChecked()) {
        for (int number = 1; number <= kMaxNotifiers; ++number) {
            bool used = false;
            for (const NotifierInfo& info : records)
                used = used || info.number == number;
            // The lowest free number wins: with 1 and 3 taken, 2 is selected. With all four taken
            // the list is left alone and validateInstanceLimit reports the limit.
            if (!used) {
                m_pNumbers->setCurrentText(QString::number(number));
                break;
            }
        }
    }
    // validateInstanceLimit stands last so that it runs, and may show its message, only when the
    // fields are filled.
    const bool enabled =
        !m_pPanels->currentText().isEmpty() && !m_pLoops->currentText().isEmpty() &&
        !m_pKdrns->currentText().isEmpty() && !m_pName->text().isEmpty() &&
        (!m_pNewOld->isChecked() || (m_pExisting && !m_pExisting->currentText().isEmpty())) &&
        validateInstanceLimit(m_pNameLayout, records);
    m_pOK->setEnabled(enabled);
}

// Writes into the settings the dialog was given, which for a screen element are its own. Call it
// only once nothing can refuse any more.
void ZMNotifierConfigDialog::writeSettings()
{
    const bool existing = m_pNewOld->isChecked();
    m_Settings.setKDRNName(m_pKdrns->currentText());
    // An existing annunciator keeps its own number rather than the hidden list's.
    m_Settings.setNotifierNumber(existing ? m_iNotifierNumber : m_pNumbers->currentText().toInt());
    if (!existing || m_pExisting) {
        const QString name = existing ? m_pExisting->currentText() : m_pName->text();
        m_Settings.setNameDevice(name);
        m_Settings.setTooltip(name);
    }
    m_Settings.setPPKPU(m_pPanels->currentText());
    m_Settings.setShleif(m_pLoops->currentText().toInt()); // 0 for a name that is not a number
}

// Two registers of the controller matter: the one with the suffix is linked as the shown value and
// gives m_lSpecialId, the one named exactly like the controller only passes on its id. Both ids go
// into m_lIds, in the order of the controller's children.
void ZMNotifierConfigDialog::linkRegisters()
{
    const long elementId = m_pElement ? m_pElement->GetID() : -1;
    const QString kdrnName = m_pKdrns->currentText();
    for (ZMCoreBaseElement* kdrn :
         device::Kdrns(m_pPanels->currentText(), m_pLoops->currentText(), kdrnName))
        for (const Shared& child : std::as_const(*kdrn).GetChildren()) {
            auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(child.data());
            if (!reg)
                continue;
            if (reg->GetName() == kdrnName + kOffset400) {
                // The register's direction is changed for a new annunciator only; picking an
                // existing one leaves it untouched.
                if (!m_pNewOld->isChecked())
                    reg->GetSettings().setDirection(2);
                m_lIds << QString::number(reg->GetID());
                m_lSpecialId = reg->GetID();
                device::LinkField(&m_Settings.m_InputValue, elementId, *reg, "Value");
            } else if (reg->GetName() == kdrnName) {
                m_Settings.setKDRNId(reg->GetID());
                m_lIds << QString::number(reg->GetID());
            }
        }
    // The connection field holds one link: the last status element of the panels.
    ZMCoreBaseElement* status = nullptr;
    // A panel without a status element does not erase one found earlier.
    for (ZMCoreBaseElement* panel : device::Panels(m_pPanels->currentText()))
        if (ZMCoreBaseElement* last = device::LastStatus(panel))
            status = last;
    if (status)
        device::LinkField(&m_Settings.m_Ethernet, elementId, *status, "Ethernet");
}

// Whether the chosen controller has the register whose word an annunciator shows.
bool ZMNotifierConfigDialog::hasOutputRegister() const
{
    // Searches by the same names and type as linkRegisters, so a true result means linkRegisters
    // will find a register and set m_lSpecialId. Keep the two conditions alike.
    const QString kdrnName = m_pKdrns->currentText();
    for (ZMCoreBaseElement* kdrn :
         device::Kdrns(m_pPanels->currentText(), m_pLoops->currentText(), kdrnName))
        for (const Shared& child : std::as_const(*kdrn).GetChildren())
            if (dynamic_cast<ZMCoreDriverModbusRegisterElement*>(child.data()) &&
                child->GetName() == kdrnName + kOffset400)
                return true;
    return false;
}

void ZMNotifierConfigDialog::on_pbOK_clicked()
{
    // The button's state may be as old as the last tick, and the project or the fields may have
    // changed since.
    OnUpdateTimer();
    if (!m_pOK->isEnabled())
        return;
    // An annunciator without that register would be bound to nothing and never show a state.
    if (!hasOutputRegister()) {
        const QString kdrnName = m_pKdrns->currentText();
        m_pRefusal->setText(tr("The controller \"%1\" holds no register \"%2\", whose word the "
                               "annunciator shows: it would be bound to nothing. Choose another "
                               "controller, or add the register to the controller.")
                                .arg(kdrnName, kdrnName + kOffset400));
        m_pRefusal->show();
        return;
    }
    // All refusals lie above this point. linkRegisters appends to m_lIds without clearing it, so a
    // return after it would leave the ids to be added again by the next click. setSpecialId has to
    // follow it, since the id is found there.
    writeSettings();
    linkRegisters();
    m_Settings.setSpecialId(m_lSpecialId);
    // A block drives the output of the annunciator it stands for.
    m_iNotifierNumber = m_Settings.NotifierNumber();
    Save();
    accept();
}

void ZMNotifierConfigDialog::on_pbCancel_clicked()
{
    // This class writes m_Settings only on the OK path, so cancelling leaves the binding as it
    // was; Save runs all the same, as it does when the window is closed.
    Save();
    reject();
}

void ZMNotifierConfigDialog::closeEvent(QCloseEvent* event)
{
    Save();
    QDialog::closeEvent(event);
}
