/*
 * Runs one form in two modes, chosen by whether a write function was given. With one, the user
 * types a name that no candidate may already bear, and OK passes it to that function; without one,
 * the user picks an existing candidate and OK collects the ids that go with its name. Candidates
 * come from walking the screens' children, filtered by the Kind that each twin supplies. A timer
 * keeps the OK button in step with the input, and OK repeats the check before it acts.
 */
#include "zm_ide/dialogs/zm_dezedo_a_choice_dialogs.h"

#include "zm_ide/dialogs/zm_dezedo_a_dialog_form_p.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Name of the dynamic property in which a line edit remembers its error label between checks.
const char kErrorLabel[] = "errorLabel";
constexpr int kLightAnnunciatorId = 22;
constexpr int kButtonId = 23;

// The name of an element of subtype id holding settings S, read by name.
template <class S, class Name>
std::function<bool(ZMScreenBaseGraphicsItemElement&, QString&)> candidateName(int id, Name read)
{
    // Captures by value, because the function is kept in the dialog's Kind long after this call
    // returns. The settings type and the subtype must both match.
    return [id, read](ZMScreenBaseGraphicsItemElement& element, QString& name) {
        auto* held = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(&element);
        if (!held || element.GetSubtype() != id)
            return false;
        name = read(held->GetSettings());
        return true;
    };
}

// Calls make only when the settings type and the subtype both fit; otherwise the result is null
// and no dialog is created. The settings are passed by reference, so the dialog works on the
// element's own.
template <class S>
std::unique_ptr<QDialog> forElement(ZMScreenBaseGraphicsItemElement& element, int id,
                                    std::function<std::unique_ptr<QDialog>(S&)> make)
{
    auto* held = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(&element);
    if (!held || element.GetSubtype() != id)
        return nullptr;
    return make(held->GetSettings());
}

} // namespace

ZMFireAlarmChoiceDialog::ZMFireAlarmChoiceDialog(Kind kind,
                                                 std::function<void(const QString&)> write,
                                                 QWidget* parent)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMNOTIFIERC")), m_Kind(std::move(kind)),
      m_fWrite(std::move(write))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildForm();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    setWindowTitle(QCoreApplication::translate(m_Kind.objectName, "Config"));
    // An empty write function means choosing from the list, a set one means typing a name. The
    // form holds both sets of widgets, and the mode only hides one of them.
    const bool nameMode = bool(m_fWrite);
    m_pNames->setVisible(!nameMode);
    m_pNamesLabel->setVisible(!nameMode);
    m_pName->setVisible(nameMode);
    m_pNameLabel->setVisible(nameMode);
    adjustSize();
    resize(400, 250);
    // The list is filled once, so elements added or renamed while the dialog is open do not appear
    // in it.
    if (!nameMode)
        forEachCandidate([this](ZMScreenBaseGraphicsItemElement&, const QString& name) {
            m_pNames->addItem(name);
        });
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMFireAlarmChoiceDialog::OnUpdateTimer);
    // The input is polled every 200 ms instead of following the widgets' change signals. The
    // direct call after it sets the OK button before the first tick.
    m_pTimer->start(200);
    OnUpdateTimer();
    m_pOK->setDefault(true);
    Load();
}

ZMFireAlarmChoiceDialog::~ZMFireAlarmChoiceDialog() = default;

void ZMFireAlarmChoiceDialog::buildForm()
{
    // Needs m_Kind, which the constructor's initializer list has filled by now.
    setObjectName(QLatin1String(m_Kind.objectName));
    QVBoxLayout* rows = zm_fire_alarm_form::AddRowsColumn(this);
    auto* namesRow = new QHBoxLayout;
    namesRow->setContentsMargins(0, 10, 0, 0);
    m_pNamesLabel = new QLabel(m_Kind.selectCaption);
    m_pNames = new QComboBox;
    m_pNames->setObjectName(QStringLiteral("cbNotifierNumber"));
    namesRow->addWidget(m_pNamesLabel);
    namesRow->addWidget(m_pNames);
    rows->addLayout(namesRow);
    rows->addStretch();
    // Kept as a member because validateNameAddress adds its error label below the name field.
    m_pNameLayout = new QVBoxLayout;
    m_pNameLabel = new QLabel(m_Kind.nameCaption);
    m_pName = new QLineEdit;
    m_pName->setObjectName(QStringLiteral("leNotifierName"));
    m_pNameLayout->addWidget(m_pNameLabel);
    m_pNameLayout->addWidget(m_pName);
    rows->addLayout(m_pNameLayout);
    QPushButton* cancel = nullptr;
    m_pOK = zm_fire_alarm_form::AddOkCancelRow(
        rows, QCoreApplication::translate(m_Kind.objectName, "OK"),
        QCoreApplication::translate(m_Kind.objectName, "Canсel"), &cancel);
    connect(m_pOK, &QPushButton::clicked, this, &ZMFireAlarmChoiceDialog::on_pbOK_clicked);
    connect(cancel, &QPushButton::clicked, this, &ZMFireAlarmChoiceDialog::on_pbCancel_clicked);
}

// Visits exactly two levels, the screens and their direct children, so elements nested deeper are
// not found. f runs for each match and cannot stop the walk.
template <class F> void ZMFireAlarmChoiceDialog::forEachCandidate(F f) const
{
    ZMCoreBaseElement* root = ZMCoreConfigContainer::instance()->m_pGraphicObjects;
    // Without a graphics tree there are no candidates: the list stays empty, and no typed name
    // counts as taken.
    if (!root)
        return;
    for (const auto& screen : std::as_const(*root).GetChildren())
        for (const auto& child : std::as_const(*screen).GetChildren()) {
            auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data());
            QString name;
            // Kind's function both filters and reads: it returns false for elements of another
            // sort and fills name for the others.
            if (element && m_Kind.name(*element, name))
                f(*element, name);
        }
}

bool ZMFireAlarmChoiceDialog::validateNameAddress(QLineEdit* edit, QVBoxLayout* layout)
{
    // The check runs on every tick with a name typed, so the former label goes first or labels
    // would pile up. Deleting a null pointer does nothing, and clearing the property keeps the
    // next check from deleting the same label twice.
    delete edit->property(kErrorLabel).value<QLabel*>();
    edit->setProperty(kErrorLabel, QVariant::fromValue<QLabel*>(nullptr));
    bool taken = false;
    forEachCandidate([&](ZMScreenBaseGraphicsItemElement&, const QString& name) {
        // The walk has no early exit, so a match found once must survive the names after it. The
        // comparison is case-sensitive.
        taken = taken || name == edit->text();
    });
    if (!taken)
        return true;
    auto* label = new QLabel(
        QCoreApplication::translate(m_Kind.objectName, "The current device name already exists"));
    label->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(label);
    // Remembered so that the next check can remove it.
    edit->setProperty(kErrorLabel, QVariant::fromValue(label));
    return false;
}

void ZMFireAlarmChoiceDialog::OnUpdateTimer()
{
    if (m_fWrite)
        m_pOK->setEnabled(!m_pName->text().isEmpty() &&
                          validateNameAddress(m_pName, m_pNameLayout));
    else
        m_pOK->setEnabled(!m_pNames->currentText().isEmpty());
}

void ZMFireAlarmChoiceDialog::on_pbOK_clicked()
{
    // Up to 200 ms may have passed since the last tick: a taken name typed and confirmed at once
    // would otherwise get through on the button's old state.
    OnUpdateTimer();
    if (!m_pOK->isEnabled())
        return;
    if (m_fWrite) {
        m_fWrite(m_pName->text());
    } else {
        const QString chosen = m_pNames->currentText();
        // The list holds names only, so the ids are looked up again here. When two elements bear
        // the chosen name, the ids of both are added.
        forEachCandidate([&](ZMScreenBaseGraphicsItemElement& element, const QString& name) {
            if (name == chosen)
                m_lIds << QString::number(element.GetID());
        });
    }
    Save();
    accept();
}

void ZMFireAlarmChoiceDialog::on_pbCancel_clicked()
{
    Save();
    reject();
}

void ZMFireAlarmChoiceDialog::closeEvent(QCloseEvent* event)
{
    // Closing the window by its frame saves just as OK and Cancel do.
    Save();
    QDialog::closeEvent(event);
}

// --- The annunciator's twin.

ZMFireAlarmChoiceDialog::Kind ZMNotifierChoiceDialog::kind()
{
    // The candidates here are elements of the light annunciator subtype, known by their device
    // name.
    return {"ZMNotifierChoiceDialog", tr("Select an alert"), tr("Enter the name of the sounder"),
            candidateName<ZMNotifierDetectorSettings>(
                kLightAnnunciatorId,
                [](const ZMNotifierDetectorSettings& s) { return s.NameDevice(); })};
}

ZMNotifierChoiceDialog::ZMNotifierChoiceDialog(ZMNotifierDetectorSettings& settings,
                                               ZMScreenBaseGraphicsItemElement*, QWidget* parent)
    : ZMFireAlarmChoiceDialog(
          kind(), [&settings](const QString& name) { settings.setNameDevice(name); }, parent)
{
}

// The empty function selects the list mode, whose result is the ids.
ZMNotifierChoiceDialog::ZMNotifierChoiceDialog(QWidget* parent)
    : ZMFireAlarmChoiceDialog(kind(), {}, parent)
{
}

std::unique_ptr<QDialog>
ZMNotifierChoiceDialog::ForElement(ZMScreenBaseGraphicsItemElement& element, QWidget*)
{
    // Opens as a window of its own.
    return forElement<ZMNotifierDetectorSettings>(
        element, kLightAnnunciatorId, [&element](ZMNotifierDetectorSettings& s) {
            return std::make_unique<ZMNotifierChoiceDialog>(s, &element, nullptr);
        });
}

// --- The button's twin.

ZMFireAlarmChoiceDialog::Kind ZMButtonChoiceDialog::kind()
{
    using S = ZMPushButtonSettings_CustomizableButtonDezedo;
    // A button has its tooltip as its name here: the list shows it, the duplicate check compares
    // it, and the name mode writes it.
    return {"ZMButtonChoiceDialog", tr("Select button"), tr("Enter the name of the button"),
            candidateName<S>(kButtonId, [](const S& s) { return s.Tooltip(); })};
}

ZMButtonChoiceDialog::ZMButtonChoiceDialog(ZMPushButtonSettings_CustomizableButtonDezedo& settings,
                                           ZMScreenBaseGraphicsItemElement*, QWidget* parent)
    : ZMFireAlarmChoiceDialog(
          kind(), [&settings](const QString& name) { settings.setTooltip(name); }, parent)
{
}

ZMButtonChoiceDialog::ZMButtonChoiceDialog(QWidget* parent)
    : ZMFireAlarmChoiceDialog(kind(), {}, parent)
{
}

std::unique_ptr<QDialog> ZMButtonChoiceDialog::ForElement(ZMScreenBaseGraphicsItemElement& element,
                                                          QWidget*)
{
    using S = ZMPushButtonSettings_CustomizableButtonDezedo;
    // The parent is ignored, as in the annunciator's twin. The dialog refers to the element's
    // settings, so it must not outlive the element.
    return forElement<S>(element, kButtonId, [&element](S& s) {
        return std::make_unique<ZMButtonChoiceDialog>(s, &element, nullptr);
    });
}
