#include "zm_ide/dialogs/zm_dezedo_a_ppkp_config_dialog.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/elements/izm_screen_editor.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "zm_ide/dialogs/zm_dezedo_a_message_dictionaries.h"
#include "zm_ide/dialogs/zm_dezedo_a_panel_elements.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace panel = zm_fire_alarm_panel;

namespace {

const char kErrorLabel[] = "errorLabel";
// The loop boxes stand in this order; each box carries its loop number in its name and caption.
const int kLoopOrder[] = {1, 2, 3, 4, 5, 7, 6, 8, 9, 10};

QVBoxLayout* labelled(QVBoxLayout* parent, QLabel*& label, const QString& caption,
                      QLineEdit*& field, const char* name)
{
    auto* layout = new QVBoxLayout;
    label = new QLabel(caption);
    field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    layout->addWidget(label);
    layout->addWidget(field);
    parent->addLayout(layout);
    return layout;
}

} // namespace

ZMPPKPConfigDialog::ZMPPKPConfigDialog(ZMDezedoSettings& settings,
                                       ZMScreenBaseGraphicsItemElement* element, QWidget* parent)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMPPKPCD")), m_Settings(settings),
      m_pElement(element)
{
    setObjectName(QStringLiteral("ZMPPKPConfigDialog"));
    buildForm();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    setWindowTitle(tr("Config"));
    adjustSize();
    resize(400, 250);
    m_iModel = element ? element->GetSubtype() : 0;
    if (ZMCoreBaseElement* root = ZMCoreConfigContainer::instance()->m_pSourcesDestinations)
        for (const auto& child : std::as_const(*root).GetChildren())
            if (child->GetName() == panel::ControllersFolderName())
                m_iControllersCount = child->ChildrenCount();
    m_pName->setText(QStringLiteral("ППКПУ-%1").arg(m_iControllersCount + 1));
    m_pIP1->setText(QStringLiteral("127.0.0.1"));
    m_pIP2->setText(QStringLiteral("127.0.0.1"));
    // A model of n has 2n loops.
    for (int loop = 1; loop <= 10; ++loop)
        m_lLoops[loop - 1]->setVisible(loop <= 2 * m_iModel);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMPPKPConfigDialog::OnUpdateTimer);
    m_pTimer->start(200);
    OnUpdateTimer();
    Load();
}

ZMPPKPConfigDialog::ZMPPKPConfigDialog(const std::string&, QWidget* parent)
    : ZMPPKPConfigDialog(*new ZMDezedoSettings, nullptr, parent)
{
    m_pOwnSettings.reset(&m_Settings);
    // A block stands for a panel that exists; it names no model, so a panel of any model will do.
    m_iModel = 5;
    m_pNewOld->setChecked(true);
    m_pNewOld->hide();
    // Judged again for the choice at once: every field before OK is hidden, so a dialog that
    // opened with OK still disabled would give Cancel the focus, and Enter would cancel.
    OnUpdateTimer();
}

ZMPPKPConfigDialog::~ZMPPKPConfigDialog() = default;

void ZMPPKPConfigDialog::buildForm()
{
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(10, 10, 10, 10);
    auto* rows = new QVBoxLayout;
    // Set here, or the rows would take the outer box's 0 and each caption touch its field.
    rows->setSpacing(6);
    rows->setContentsMargins(10, 0, 10, 0);
    outer->addLayout(rows);
    m_pNameLayout =
        labelled(rows, m_pNameLabel, tr("Enter the name of the PPKPU"), m_pName, "leName");
    m_pIP1Layout = labelled(rows, m_pIP1Label, tr("Enter the IP address 1"), m_pIP1, "leIP1");
    m_pIP2Layout = labelled(rows, m_pIP2Label, tr("Enter the IP address 2"), m_pIP2, "leIP2");
    m_pIP2Layout->setContentsMargins(-1, -1, -1, 5);
    // Both addresses count as valid until their first check.
    m_pIP1->setProperty("valid", true);
    m_pIP2->setProperty("valid", true);
    m_pNewOld = new QCheckBox(tr("Select an existing one"));
    m_pNewOld->setObjectName(QStringLiteral("cbNewOld"));
    m_pIP2Layout->addWidget(m_pNewOld);
    m_pLoopsLabel = new QLabel(tr("Select the desired fire plumes"));
    rows->addWidget(m_pLoopsLabel);
    auto* loops = new QHBoxLayout;
    for (int loop = 1; loop <= 10; ++loop)
        m_lLoops << nullptr;
    for (int loop : kLoopOrder) {
        auto* box = new QCheckBox(QString::number(loop));
        box->setObjectName(QStringLiteral("cbShleif%1").arg(loop));
        loops->addWidget(box);
        m_lLoops[loop - 1] = box;
    }
    rows->addLayout(loops);
    rows->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pOK = new QPushButton(tr("OK"));
    m_pOK->setObjectName(QStringLiteral("pbOK"));
    m_pOK->setDefault(true);
    auto* cancel = new QPushButton(tr("Canсel"));
    cancel->setObjectName(QStringLiteral("pbCancel"));
    buttons->addWidget(m_pOK);
    buttons->addWidget(cancel);
    rows->addLayout(buttons);
    connect(m_pOK, &QPushButton::clicked, this, &ZMPPKPConfigDialog::on_pbOK_clicked);
    connect(cancel, &QPushButton::clicked, this, &ZMPPKPConfigDialog::on_pbCancel_clicked);
    connect(m_pNewOld, &QCheckBox::stateChanged, this,
            &ZMPPKPConfigDialog::on_cbNewOld_stateChanged);
}

void ZMPPKPConfigDialog::clearError(QLineEdit* field)
{
    delete field->property(kErrorLabel).value<QLabel*>();
    field->setProperty(kErrorLabel, QVariant::fromValue<QLabel*>(nullptr));
}

void ZMPPKPConfigDialog::showError(QLineEdit* field, QVBoxLayout* layout, const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(label);
    field->setProperty(kErrorLabel, QVariant::fromValue(label));
}

QString ZMPPKPConfigDialog::ValidAddressStyleSheet()
{
    // The dark theme's text-edit rules, which leave a line edit as the theme draws it; the light
    // theme needs none.
    if (zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1)
        return QString();
    return QStringLiteral(
        "QTextEdit{border-width: 1px; border-radius: 0px; border-color: #808086; border-style: "
        "solid; padding: 0px; color: #FFFFFF; background:#1e1d23; "
        "selection-background-color:#808000; selection-color: #FFFFFF}"
        "QTextEdit:disabled{border-width: 1px; border-radius: 0px; border-color: #808086; "
        "border-style: solid; color: #808086; background:#1e1d23; "
        "selection-background-color:#808000; selection-color: #FFFFFF}");
}

bool ZMPPKPConfigDialog::validateIPAddress(QLineEdit* field, QVBoxLayout* layout)
{
    clearError(field);
    if (m_pNewOld->isChecked())
        return field->property("valid").toBool();
    // Four numbers of up to three digits, 0 to 255, leading zeros allowed: the panel's driver
    // reads 010 as ten, as the field shows it.
    static const QRegularExpression address(
        QStringLiteral("^(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
                       "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$"));
    const bool valid = address.match(field->text()).hasMatch();
    field->setProperty("valid", valid);
    field->setStyleSheet(valid ? ValidAddressStyleSheet()
                               : QStringLiteral("background-color: red;"));
    if (!valid)
        showError(field, layout,
                  QStringLiteral("Текущий IP-адрес введен неверно.\nПример правильного "
                                 "формата: 192.168.0.1"));
    return valid;
}

bool ZMPPKPConfigDialog::validateName(QLineEdit* field, QVBoxLayout* layout)
{
    // A refusal of the typed name goes with the form that holds it: left under the list of
    // existing panels, it would refuse the panel chosen there while OK takes it.
    clearError(field);
    if (m_pNewOld->isChecked())
        return true;
    if (!panel::PanelNames().contains(field->text()))
        return true;
    showError(field, layout, QStringLiteral("Текущее имя ППКПУ уже существует"));
    return false;
}

bool ZMPPKPConfigDialog::loopChosen() const
{
    if (m_pNewOld->isChecked())
        return true;
    for (QCheckBox* box : m_lLoops)
        if (box->isChecked())
            return true;
    return false;
}

void ZMPPKPConfigDialog::OnUpdateTimer()
{
    const bool ip1 = validateIPAddress(m_pIP1, m_pIP1Layout);
    const bool ip2 = validateIPAddress(m_pIP2, m_pIP2Layout);
    bool enabled = !m_pIP1->text().isEmpty() && !m_pIP2->text().isEmpty() &&
                   !m_pName->text().isEmpty() && ip1 && ip2 &&
                   validateName(m_pName, m_pNameLayout) && loopChosen();
    if (enabled && m_pExisting && m_pNewOld->isChecked() && m_pExisting->currentText().isEmpty())
        enabled = false;
    m_pOK->setEnabled(enabled);
}

void ZMPPKPConfigDialog::on_cbNewOld_stateChanged(int)
{
    const bool existing = m_pNewOld->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_pName), static_cast<QWidget*>(m_pIP1),
                       static_cast<QWidget*>(m_pIP2), static_cast<QWidget*>(m_pIP1Label),
                       static_cast<QWidget*>(m_pIP2Label), static_cast<QWidget*>(m_pLoopsLabel)})
        w->setVisible(!existing);
    for (int loop = 1; loop <= 10; ++loop)
        m_lLoops[loop - 1]->setVisible(!existing && loop <= 2 * m_iModel);
    if (existing) {
        m_pNameLabel->setText(tr("Choose the PPKPU"));
        if (!m_pExisting) {
            m_pExisting = new QComboBox(this);
            m_pExisting->setObjectName(QStringLiteral("cbExisting"));
            m_pNameLayout->insertWidget(m_pNameLayout->indexOf(m_pName), m_pExisting);
        }
        m_pExisting->show();
        m_sSavedName = m_pName->text();
        m_sSavedIP1 = m_pIP1->text();
        m_sSavedIP2 = m_pIP2->text();
        m_pExisting->clear();
        m_pExisting->addItems(panel::PanelNames());
        // Keeps the name check satisfied while the field is hidden.
        m_pName->setText(QString(128, QLatin1Char('F')));
    } else {
        m_pNameLabel->setText(tr("Enter the name of the PPKPU"));
        m_pName->setText(m_sSavedName);
        m_pIP1->setText(m_sSavedIP1);
        m_pIP2->setText(m_sSavedIP2);
        if (m_pExisting)
            m_pExisting->hide();
    }
}

bool ZMPPKPConfigDialog::dictionariesWanted(const ZMCoreBaseElement& root)
{
    // Made once for the project: a set this run made and the project still holds is enough. A
    // panel's placement undone takes its set back, another project opened in the same run has
    // none of it, and a set of the same names that came with the project is the engineer's: each
    // of these gets a set of its own, so that the panel's registers always find theirs.
    const ZMCoreBaseElement* folder = ZMCoreConfigContainer::instance()->m_pMessageDictionaries;
    if (folder && zm_fire_alarm_dictionaries::MadeIn(*folder))
        return false;
    for (const auto& child : root.GetChildren())
        if (child->GetName() == panel::ControllersFolderName())
            return false;
    return true;
}

bool ZMPPKPConfigDialog::linkExistingPanel(bool withDictionaries, long elementId)
{
    const QString name = m_pExisting->currentText();
    // The element shows the addresses its panel is polled at; the hidden fields hold only what
    // was typed before the choice.
    const QPair<QString, QString> addresses = panel::PanelAddresses(name);
    // The panel's devices find their event-log texts by the dictionaries' names, whether the
    // panel was made here or came with the project.
    if (withDictionaries && ZMCoreConfigContainer::instance()->m_pMessageDictionaries) {
        auto step = panel::AddDictionaries(addresses.first);
        if (!step) {
            showError(m_pName, m_pNameLayout, tr("The message dictionaries could not be made."));
            return false;
        }
        // A panel placed on a screen takes its dictionaries back with it on undo.
        if (m_pElement)
            ZMTreeNodeGraphicsElementFactory::SetPlacementStep(std::move(step));
    }
    m_Settings.setPPKPUame(name);
    m_Settings.setIPAdrees1(addresses.first);
    m_Settings.setIPAdrees2(addresses.second);
    panel::LinkExistingPanel(m_Settings, elementId, name);
    return true;
}

bool ZMPPKPConfigDialog::createNewPanel(bool withDictionaries, long elementId)
{
    panel::NewPanel newPanel;
    newPanel.name = m_pName->text();
    newPanel.address1 = m_pIP1->text();
    newPanel.address2 = m_pIP2->text();
    for (int loop = 1; loop <= 10; ++loop)
        if (m_lLoops[loop - 1]->isChecked())
            newPanel.loops << loop;
    newPanel.withDictionaries = withDictionaries;
    auto step = panel::CreatePanel(m_Settings, elementId, newPanel);
    // Nothing could be made: the dialog stays open and the project as it was.
    if (!step) {
        showError(m_pName, m_pNameLayout, tr("The panel's project elements could not be made."));
        return false;
    }
    m_Settings.setPPKPUame(newPanel.name);
    m_Settings.setIPAdrees1(newPanel.address1);
    m_Settings.setIPAdrees2(newPanel.address2);
    ZMTreeNodeGraphicsElementFactory::SetPlacementStep(std::move(step));
    return true;
}

void ZMPPKPConfigDialog::on_pbOK_clicked()
{
    OnUpdateTimer();
    if (!m_pOK->isEnabled())
        return;
    ZMCoreBaseElement* root = ZMCoreConfigContainer::instance()->m_pSourcesDestinations;
    if (!root)
        return;
    const long elementId = m_pElement ? m_pElement->GetID() : -1;
    const bool withDictionaries = dictionariesWanted(*root);
    if (m_pNewOld->isChecked()) {
        if (m_pExisting && !linkExistingPanel(withDictionaries, elementId))
            return;
    } else if (!createNewPanel(withDictionaries, elementId)) {
        return;
    }
    m_lIds = panel::PanelRegisterIds(m_Settings.PPKPUame());
    Save();
    accept();
}

void ZMPPKPConfigDialog::on_pbCancel_clicked()
{
    Save();
    reject();
}

void ZMPPKPConfigDialog::closeEvent(QCloseEvent* event)
{
    Save();
    QDialog::closeEvent(event);
}
