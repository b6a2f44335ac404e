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
    rows->addStretch();
    QPushButton* cancel = nullptr;
    m_pOK = zm_fire_alarm_form::AddOkCancelRow(rows, tr("OK"), tr("Canсel"), &cancel);
    connect(m_pOK, &QPushButton::clicked, this, &ZMShleifConfigDialog::on_pbOK_clicked);
    connect(cancel, &QPushButton::clicked, this, &ZMShleifConfigDialog::on_pbCancel_clicked);
    connect(m_pPanels, QOverload<int>::of(&QComboBox::activated), this,
            &ZMShleifConfigDialog::on_cbPPKPUNumber_activated);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMShleifConfigDialog::OnUpdateTimer);
    m_pTimer->start(200);
}

void ZMShleifConfigDialog::fillLists()
{
    for (const QString& name : zm_fire_alarm_panel::PanelNames())
        m_pPanels->addItem(name);
    for (ZMCoreBaseElement* panel : device::Panels(m_pPanels->currentText()))
        for (ZMCoreBaseElement* loop : device::Loops(panel))
            m_pLoops->addItem(loop->GetName());
    OnUpdateTimer();
}

void ZMShleifConfigDialog::on_cbPPKPUNumber_activated(int)
{
    // The loops of every panel of the chosen name, each name once; the zone folder is no loop.
    m_pLoops->clear();
    for (ZMCoreBaseElement* panel : device::Panels(m_pPanels->currentText()))
        for (ZMCoreBaseElement* loop : device::Loops(panel))
            addOnce(m_pLoops, loop->GetName());
    OnUpdateTimer();
}

void ZMShleifConfigDialog::preselect(const QStringList& ids)
{
    const device::Lineage at = device::LineageOf(device::FirstOfValidIds(ids), false);
    if (!at.device)
        return;
    m_pLoops->setCurrentText(at.group->GetName());
    m_pPanels->setCurrentText(at.panel->GetName());
    OnUpdateTimer();
}

void ZMShleifConfigDialog::OnUpdateTimer()
{
    m_pOK->setEnabled(!m_pPanels->currentText().isEmpty() && !m_pLoops->currentText().isEmpty());
}

void ZMShleifConfigDialog::on_pbOK_clicked()
{
    OnUpdateTimer();
    if (!m_pOK->isEnabled())
        return;
    const QString loopName = m_pLoops->currentText();
    for (ZMCoreBaseElement* loop : device::Loops(m_pPanels->currentText(), loopName))
        for (const Shared& child : std::as_const(*loop).GetChildren())
            if (dynamic_cast<ZMCoreDriverModbusRegisterElement*>(child.data()) &&
                child->GetName() == loopName)
                m_lIds << QString::number(child->GetID());
    Save();
    accept();
}

void ZMShleifConfigDialog::on_pbCancel_clicked()
{
    Save();
    reject();
}

void ZMShleifConfigDialog::closeEvent(QCloseEvent* event)
{
    Save();
    QDialog::closeEvent(event);
}
