/*
 * Fills a panel list and a loop list, keeps the second in step with the first, and turns the
 * chosen pair of names into register ids. Both constructors build the form before they fill the
 * lists, because filling writes to the widgets and fires signals that buildForm() connected. From
 * then on the user's choice of a panel drives fillLoops(), and OnUpdateTimer() derives the state
 * of OK from the two current texts. on_pbOK_clicked() looks the names up in the project and sets
 * m_lIds, which GetIPID() returns, only when it found at least one register.
 */
#include "zm_ide/dialogs/zm_dezedo_a_shleif_config_dialog.h"

#include "zm_ide/dialogs/zm_dezedo_a_dialog_form_p.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_device_elements.h"
#include "zm_ide/dialogs/zm_dezedo_a_panel_elements.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace device = zm_fire_alarm_device;

namespace {

using Shared = QSharedPointer<ZMCoreBaseElement>;

// The search is exact and case-sensitive: "Loop 1" offered twice is listed once, while "Loop 1"
// and "loop 1" stay two entries. on_pbOK_clicked() tells names apart by case as well.
void addOnce(QComboBox* combo, const QString& text)
{
    if (combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        combo->addItem(text);
}

} // namespace

ZMShleifConfigDialog::ZMShleifConfigDialog(std::string type, QWidget* parent)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMSHLEIF")), m_sType(std::move(type))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildForm();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    setWindowTitle(tr("Config"));
    adjustSize();
    resize(400, 250);
    m_pOK->setDefault(true);
    fillLists();
    Load();
}

ZMShleifConfigDialog::ZMShleifConfigDialog(std::string type, QStringList ids, QWidget* parent)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMSHLEIF")), m_sType(std::move(type))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildForm();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    setWindowTitle(tr("Config"));
    adjustSize();
    resize(400, 250);
    fillLists();
    preselect(ids);
    Load();
}

ZMShleifConfigDialog::~ZMShleifConfigDialog() = default;

void ZMShleifConfigDialog::buildForm()
{
    setObjectName(QStringLiteral("ZMShleifConfigDialog"));
    QVBoxLayout* rows = zm_fire_alarm_form::AddRowsColumn(this);
    m_pPanels = zm_fire_alarm_form::AddComboRow(rows, tr("Choose the PPKPU"), "cbPPKPUNumber", 0);
    m_pLoops = zm_fire_alarm_form::AddComboRow(rows, tr("Choose the number of the train"),
                                               "cbShleifNumber", 10);
    m_pRefusal = zm_fire_alarm_form::AddRefusalRow(rows);
    rows->addStretch();
    QPushButton* cancel = nullptr;
    m_pOK = zm_fire_alarm_form::AddOkCancelRow(rows, tr("OK"), tr("Canсel"), &cancel);
    connect(m_pOK, &QPushButton::clicked, this, &ZMShleifConfigDialog::on_pbOK_clicked);
    connect(cancel, &QPushButton::clicked, this, &ZMShleifConfigDialog::on_pbCancel_clicked);
    connect(m_pPanels, QOverload<int>::of(&QComboBox::activated), this,
            &ZMShleifConfigDialog::on_cbPPKPUNumber_activated);
    // A refusal holds for the loop it was given for.
    const auto forget = [this] { m_pRefusal->hide(); };
    // currentIndexChanged also fires when the code changes the selection, as the clear() in
    // fillLoops() does, while activated above fires only for a choice by the user. The refusal
    // therefore goes away on either kind of change.
    connect(m_pPanels, QOverload<int>::of(&QComboBox::currentIndexChanged), this, forget);
    connect(m_pLoops, QOverload<int>::of(&QComboBox::currentIndexChanged), this, forget);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMShleifConfigDialog::OnUpdateTimer);
    m_pTimer->start(200);
}

void ZMShleifConfigDialog::fillLists()
{
    for (const QString& name : zm_fire_alarm_panel::PanelNames())
        m_pPanels->addItem(name);
    // The first name added to an empty list becomes the current one, so these are the loops of the
    // first panel.
    for (ZMCoreBaseElement* panel : device::Panels(m_pPanels->currentText()))
        for (ZMCoreBaseElement* loop : device::Loops(panel))
            m_pLoops->addItem(loop->GetName());
    OnUpdateTimer();
}

void ZMShleifConfigDialog::on_cbPPKPUNumber_activated(int)
{
    fillLoops();
    OnUpdateTimer();
}

void ZMShleifConfigDialog::fillLoops()
{
    // The loops of every panel of the chosen name, each name once; the zone folder is no loop.
    m_pLoops->clear();
    for (ZMCoreBaseElement* panel : device::Panels(m_pPanels->currentText()))
        for (ZMCoreBaseElement* loop : device::Loops(panel))
            addOnce(m_pLoops, loop->GetName());
}

void ZMShleifConfigDialog::preselect(const QStringList& ids)
{
    // Ids that lead to no device leave the lists as fillLists() made them, with the first panel
    // shown.
    const device::Lineage at = device::LineageOf(device::FirstOfValidIds(ids), false);
    if (!at.device)
        return;
    // The stored panel's own loops, so that its loop is there to be shown whatever the first
    // panel holds.
    m_pPanels->setCurrentText(at.panel->GetName());
    // setCurrentText() does not emit activated, so on_cbPPKPUNumber_activated() does not run and
    // the loops must be refilled here, before one of them is selected.
    fillLoops();
    m_pLoops->setCurrentText(at.group->GetName());
    OnUpdateTimer();
}

void ZMShleifConfigDialog::OnUpdateTimer()
{
    m_pOK->setEnabled(!m_pPanels->currentText().isEmpty() && !m_pLoops->currentText().isEmpty());
}

void ZMShleifConfigDialog::on_pbOK_clicked()
{
    // The timer can lag up to 200 ms behind the lists, so the state of OK is computed anew before
    // it is read.
    OnUpdateTimer();
    if (!m_pOK->isEnabled())
        return;
    const QString panelName = m_pPanels->currentText();
    const QString loopName = m_pLoops->currentText();
    QStringList ids;
    // The lists hold names, so every loop that matches both names counts: two panels named "A",
    // each with a loop "L3" that holds a register "L3", give two ids. Children of another type or
    // name are passed over.
    for (ZMCoreBaseElement* loop : device::Loops(panelName, loopName))
        for (const Shared& child : std::as_const(*loop).GetChildren())
            if (dynamic_cast<ZMCoreDriverModbusRegisterElement*>(child.data()) &&
                child->GetName() == loopName)
                ids << QString::number(child->GetID());
    // A block bound to nothing would read no loop state at run time.
    if (ids.isEmpty()) {
        m_pRefusal->setText(tr("The loop \"%1\" of \"%2\" holds no register named \"%1\", which "
                               "carries the loop's state: the block would be bound to nothing. "
                               "Choose another loop, or add the register to the loop.")
                                .arg(loopName, panelName));
        m_pRefusal->show();
        return;
    }
    // Set only past the refusal, so a refused OK leaves the result of GetIPID() as it was.
    m_lIds = ids;
    Save();
    accept();
}

void ZMShleifConfigDialog::on_pbCancel_clicked()
{
    Save();
    reject();
}

// accept() and reject() hide the dialog without a close event, so closing the window needs its own
// Save(). The base handler then rejects the dialog.
void ZMShleifConfigDialog::closeEvent(QCloseEvent* event)
{
    Save();
    QDialog::closeEvent(event);
}
