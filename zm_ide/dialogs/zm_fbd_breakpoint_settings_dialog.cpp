/*
 * Edits when a breakpoint on a register or a block triggers: always, or when a chosen parameter
 * compares with a value in a chosen way. Init splits the stored condition text,
 * "parameter|comparison|value|", into the controls, and UpdateResult puts it together again on OK.
 * In between, a change of parameter or coding goes through UpdateCurrent to UpdateValue, which
 * rewrites the typed value. m_CurrentDimension and m_CurrentCoding say how the text now in the
 * value field is to be read, so they must change together with that text. A timer enables the
 * condition controls according to the trigger choice.
 */
#include "zm_ide/dialogs/zm_fbd_breakpoint_settings_dialog.h"

#include "core/base/zm_core_ide_services.h"
#include "zm_ide/editor_base/zm_value_validators.h"
#include "zm_ide/fbd/simulation/zm_fbd_value_text.h"
#include "zm_ide/property_editors/zm_bool_numeric_editor_controls.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_entries.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_registers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLocale>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace sim = zm_fbd_simulation;

namespace {

// The position in this table is what the condition text stores as its second part, so a new order
// would change the meaning of stored conditions. Index 2, for example, is "More (>)".
const char* const kComparisons[] = {"Equal (==)", "Not equal (!=)",     "More (>)",
                                    "Less (<)",   "More or equal (>=)", "Less or equal (<=)"};

// Parameters of these types have no number to compare with: their value is shown and recorded as
// 0.
bool hasNoScalar(CZMDataDimension d)
{
    return d == dtSTRING || d == dtCOLOR;
}

// The text of a number in a dimension and coding.
QString valueText(double number, CZMDataDimension dimension, CZMDataCoding coding)
{
    // The fewest digits that read back as the number: the six decimals of the shared text form
    // showed 1e-07 as 0.000000, which OK then recorded.
    if (dimension == dtREAL || dimension == dtLREAL)
        return FloatingText(number, dimension == dtREAL);
    // A type without a number borrows dtUSINT, so that its 0 can still be written in the chosen
    // coding.
    CZMData value(hasNoScalar(dimension) ? dtUSINT : dimension, zmdtValue, 0);
    if (!hasNoScalar(dimension))
        value.init_from_double(number);
    return QString::fromStdString(value.toString(coding, true, false));
}

} // namespace

ZMBreakpointSettingsDialog::ZMBreakpointSettingsDialog(IZMBreakpoint* breakpoint,
                                                       Zm::CZMBreakpointSettings& settings,
                                                       QWidget* parent)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMBRPTSD")), m_pBreakpoint(breakpoint),
      m_InitialSettings(settings), m_Settings(settings)
{
    // At most one of the two pointers is expected to matter: m_pRegister is asked first
    // everywhere. With neither set, the parameter list stays empty and the dimension counts as
    // dtBOOL.
    if (auto* b = dynamic_cast<CZMBreakpoint*>(breakpoint)) {
        QObject* target = b->GetBreakpointTarget();
        m_pRegister = dynamic_cast<CZMRegister*>(target);
        m_pBlock = dynamic_cast<CZMFBD*>(target);
    }
    buildForm();
    // The size is taken while the false/true list and the value row both still count in the
    // layout, so there is room for either when the parameter changes. Hiding them first would make
    // the dialog too small for the value row.
    adjustSize();
    m_pValue->hide();
    m_pEncoding->hide();
    Load();
    Init();
    SetTimer();
}

ZMBreakpointSettingsDialog::~ZMBreakpointSettingsDialog()
{
    KillTimer();
}

void ZMBreakpointSettingsDialog::buildForm()
{
    setObjectName(QStringLiteral("ZMBreakpointSettingsDialog"));
    resize(210, 381);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // The object name is what ties a list to its on_..._currentIndexChanged slot, so it must match
    // the slot's name.
    const auto combo = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    m_pTriggeredLabel = new QLabel(this);
    m_pTriggered = combo("cbBreakpointIsTriggered");
    m_pParameterLabel = new QLabel(this);
    m_pParameter = combo("cbParameter");
    m_pConditionLabel = new QLabel(this);
    m_pCondition = combo("cbCondition");
    m_pValueLabel = new QLabel(this);
    m_pBoolValue = combo("cbBoolValue");
    m_pValue = new QLineEdit(QStringLiteral("0"), this);
    m_pValue->setObjectName(QStringLiteral("leValue"));
    m_pValue->setEnabled(false);
    m_pEncoding = combo("cbEncoding");
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_pTriggeredLabel, m_pTriggered, m_pParameterLabel, m_pParameter, m_pConditionLabel,
             m_pCondition, m_pValueLabel, m_pBoolValue})
        layout->addWidget(w);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(m_pValue, 1);
    valueRow->addWidget(m_pEncoding);
    layout->addLayout(valueRow);
    layout->addStretch(1);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pOK = new QPushButton(this);
    m_pOK->setObjectName(QStringLiteral("pbOK"));
    m_pOK->setDefault(true);
    m_pCancel = new QPushButton(this);
    m_pCancel->setObjectName(QStringLiteral("pbCancel"));
    m_pCancel->setAutoDefault(false);
    buttons->addWidget(m_pOK);
    buttons->addWidget(m_pCancel);
    layout->addLayout(buttons);
    setTabOrder(m_pOK, m_pCancel);
    setTabOrder(m_pCancel, m_pTriggered);
    setTabOrder(m_pTriggered, m_pParameter);
    setTabOrder(m_pParameter, m_pCondition);
    setTabOrder(m_pCondition, m_pBoolValue);
    retranslate();
    // Comes last because it connects only children that already exist under their names. Until
    // here no change to a control reaches a slot.
    QMetaObject::connectSlotsByName(this);
}

void ZMBreakpointSettingsDialog::retranslate()
{
    setWindowTitle(tr("Breakpoint settings"));
    m_pTriggeredLabel->setText(tr("Breakpoint is triggered"));
    m_pParameterLabel->setText(tr("Parameter"));
    m_pConditionLabel->setText(tr("Condition"));
    m_pValueLabel->setText(tr("Value"));
    m_pOK->setText(tr("OK"));
    m_pCancel->setText(tr("Cancel"));
}

// The index is the position in the parameter list, where a block's inputs come first and its
// outputs follow: with two inputs, index 2 is the first output. It goes to GetEntry as it is, so
// the order of the list in Init must agree with it. A register has one dimension and ignores the
// index; a pin that is not found counts as dtBOOL.
CZMDataDimension ZMBreakpointSettingsDialog::parameterDimension(int index) const
{
    if (m_pRegister)
        return m_pRegister->GetRegisterDimension();
    if (!m_pBlock)
        return dtBOOL;
    CZMDirection side = tdIN;
    long i = 0;
    CZMEntry* pin = m_pBlock->GetEntry(long(index), side, i);
    return pin ? pin->GetEntryDimension() : dtBOOL;
}

void ZMBreakpointSettingsDialog::showValueControls(CZMDataDimension dimension)
{
    const bool isBool = dimension == dtBOOL;
    m_pBoolValue->setVisible(isBool);
    m_pValue->setVisible(!isBool);
    m_pEncoding->setVisible(!isBool);
}

// Fills all lists from m_InitialSettings, both on opening and after a language change. The order
// matters: the parameter list must be complete before its dimension is asked for, and that
// dimension decides how the stored value is shown.
void ZMBreakpointSettingsDialog::Init()
{
    m_pTriggered->clear();
    m_pTriggered->addItems({tr("Always"), tr("By condition")});
    m_pTriggered->setCurrentIndex(m_InitialSettings.main_condition != 0 ? 1 : 0);
    {
        // Clearing and filling a list changes its index. Without the blocker the slot would run
        // UpdateCurrent while the other controls are still empty or hold old entries.
        const QSignalBlocker blocker(m_pEncoding);
        m_pEncoding->clear();
        m_pEncoding->addItems({QObject::tr("DEC"), QObject::tr("HEX"), QObject::tr("BIN")});
        m_pEncoding->setCurrentIndex(0);
    }
    QString text = QString::fromStdString(m_InitialSettings.condition);
    if (text.isEmpty())
        text = QStringLiteral("0|0|0|");
    // The closing bar yields an empty fourth part, which is why four parts are expected.
    // "2|3|1.5|" means the third parameter, "Less (<)" and the value 1.5.
    QStringList parts = text.split('|');
    // A damaged condition opens as the default one.
    if (parts.size() != 4)
        parts = QStringList{"0", "0", "0", ""};
    const int parameter = parts[0].toInt();
    const int comparison = parts[1].toInt();
    const QString value = parts[2];
    {
        const QSignalBlocker blocker(m_pParameter);
        m_pParameter->clear();
        if (m_pRegister) {
            Zm::CZMRegisterSettings r;
            m_pRegister->GetRegisterSettings(r);
            m_pParameter->addItem(tr("Register <%1>").arg(QString::fromStdString(r.title)));
        } else if (m_pBlock) {
            Zm::CZMFBDSettings r;
            m_pBlock->GetFBDSettings(r);
            for (CZMDirection side : {tdIN, tdOUT}) {
                const Zm::uint32_t n = side == tdIN ? r.in_count : r.out_count;
                // Pins are shown counting from 1, while GetEntryTitle is asked from 0 within each
                // side. Two inputs and one output give Input 1, Input 2 and Output 1 at list
                // positions 0, 1 and 2.
                for (Zm::uint32_t i = 1; i <= n; ++i)
                    m_pParameter->addItem(
                        (side == tdIN ? tr("Input %1 <%2>") : tr("Output %1 <%2>"))
                            .arg(i)
                            .arg(QString::fromStdString(
                                m_pBlock->GetEntryTitle(side, int(i - 1), nullptr))));
            }
        }
        // A stored position beyond the end of the list, as when the block has fewer pins than the
        // condition expects, falls back to the first parameter.
        m_pParameter->setCurrentIndex(parameter < m_pParameter->count() ? parameter : 0);
    }
    {
        const QSignalBlocker blocker(m_pCondition);
        m_pCondition->clear();
        for (const char* c : kComparisons)
            m_pCondition->addItem(tr(c));
        m_pCondition->setCurrentIndex(comparison >= 0 && comparison < 6 ? comparison : 0);
    }
    {
        const QSignalBlocker blocker(m_pBoolValue);
        m_pBoolValue->clear();
        m_pBoolValue->addItems({tr("false"), tr("true")});
    }
    const CZMDataDimension dimension = parameterDimension(m_pParameter->currentIndex());
    // Only a stored 1 selects true; another number, or text that is no whole number, selects
    // false.
    if (dimension == dtBOOL)
        m_pBoolValue->setCurrentIndex(value.toInt() == 1 ? 1 : 0);
    else
        m_pValue->setText(valueText(value.toDouble(), dimension, zmdcDec));
    showValueControls(dimension);
    // Set before UpdateValue, which reads the field by these two. The stored value has just been
    // written in decimal, so the call converts it to itself and its real effect is to install the
    // fitting validator.
    m_CurrentDimension = dimension;
    m_CurrentCoding = zmdcDec;
    UpdateValue(dimension);
    OnUpdateTimer();
}

void ZMBreakpointSettingsDialog::UpdateCurrent()
{
    const CZMDataDimension dimension = parameterDimension(m_pParameter->currentIndex());
    showValueControls(dimension);
    UpdateValue(dimension);
}

// Carries the typed value over to a new dimension or coding: the text is read by the old pair,
// checked against the new dimension and written in the new coding. With 255 typed in DEC, choosing
// HEX shows the same number in hexadecimal.
void ZMBreakpointSettingsDialog::UpdateValue(CZMDataDimension dimension)
{
    const int chosen = m_pEncoding->currentIndex();
    const CZMDataCoding coding = chosen == 1 ? zmdcHex : chosen == 2 ? zmdcBin : zmdcDec;
    // The false/true list takes over and the text field is left alone. Its old text is not used
    // again: on the way back from dtBOOL the field starts at 0.
    if (dimension == dtBOOL) {
        m_CurrentDimension = dimension;
        m_CurrentCoding = coding;
        return;
    }
    QString text = m_pValue->text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("0");
    CZMData value(dtLREAL, zmdtValue, 0);
    const bool noScalar = hasNoScalar(m_CurrentDimension) || hasNoScalar(dimension);
    if (m_CurrentDimension == dtBOOL || noScalar) {
        // Nothing to carry over from a false/true choice or a value-less parameter.
        m_pValue->setText(valueText(0, dimension, coding));
    } else if (sim::ParseValueText(text, m_CurrentDimension, m_CurrentCoding, value) &&
               sim::NumberFits(value.to_double(), dimension)) {
        m_pValue->setText(valueText(value.to_double(), dimension, coding));
    } else {
        // A value that does not fit stays as typed, in its own coding, for OK to refuse.
        if (coding != m_CurrentCoding) {
            // The text is still in the old coding, so the list is turned back to match it; the
            // blocker keeps that from calling this method again. The cast needs the values of
            // CZMDataCoding to follow the order of the list: DEC, HEX, BIN.
            const QSignalBlocker blocker(m_pEncoding);
            m_pEncoding->setCurrentIndex(int(m_CurrentCoding));
        }
        // The new dimension is taken over even though the text was not converted, so that OK tests
        // the text against the parameter now chosen. 300 typed for an INT parameter stays in the
        // field when a SINT one is chosen, and is then refused.
        m_CurrentDimension = dimension;
        UpdateValidators(dimension, m_CurrentCoding);
        return;
    }
    m_CurrentDimension = dimension;
    m_CurrentCoding = coding;
    UpdateValidators(dimension, coding);
}

void ZMBreakpointSettingsDialog::UpdateValidators(CZMDataDimension dimension, CZMDataCoding coding)
{
    // The order of the tests matters. dtBIT and the floating types come first because their
    // validator does not depend on the coding; hexadecimal and binary come before the split into
    // signed and unsigned, which counts for decimal text only.
    QValidator* validator = nullptr;
    if (dimension == dtBIT)
        validator = new ZMBitValidator(this);
    else if (dimension == dtREAL || dimension == dtLREAL)
        validator = new ZMDoubleValidator(this);
    else if (coding == zmdcHex)
        validator = new ZMHexValidator(this);
    else if (coding == zmdcBin)
        validator = new ZMBinValidator(this);
    else if (dimension == dtSINT || dimension == dtINT || dimension == dtDINT)
        validator = new ZMIntValidator(this);
    else
        validator = new ZMUIntValidator(this);
    // The field does not delete a validator it is given a replacement for. As a child of the
    // dialog the old one would stay until the dialog goes, one more for each change, so it is
    // deleted once the field has let go of it.
    const QValidator* old = m_pValue->validator();
    m_pValue->setValidator(validator);
    delete old;
}

// Writes the controls into m_Settings. It returns false only when the typed value cannot be read
// in the current dimension and coding; the user has then been told why, and m_Settings is
// unchanged.
bool ZMBreakpointSettingsDialog::UpdateResult()
{
    const int triggered = m_pTriggered->currentIndex() == 1 ? 1 : 0;
    if (triggered == 0) {
        m_Settings.main_condition = 0;
        // The condition controls are ignored here, and a fixed default text takes the place of
        // whatever they show.
        m_Settings.condition = "0|0|0|";
        return true;
    }
    QString value = QStringLiteral("0");
    if (m_CurrentDimension == dtBOOL) {
        value = QString::number(m_pBoolValue->currentIndex() == 1 ? 1 : 0);
    } else if (!hasNoScalar(m_CurrentDimension)) {
        QString text = m_pValue->text().trimmed();
        if (text.isEmpty())
            text = QStringLiteral("0");
        CZMData number(dtLREAL, zmdtValue, 0);
        if (!sim::ParseValueText(text, m_CurrentDimension, m_CurrentCoding, number)) {
            // An empty answer means the text does read as a number, so the message is then about
            // the data type instead.
            const QString why = zm_value_validators::NotANumber(text, m_pValue->validator());
            ZMCoreIDEServices::ShowMessage(
                ZMCoreMessageKind::Warning,
                !why.isEmpty() ? why
                               : tr("The value \"%1\" does not fit the data type %2.")
                                     .arg(text, QString::fromStdString(GetDimensionStr(
                                                    zmdtValue, m_CurrentDimension))));
            return false;
        }
        // Every digit the number needs to come back the same, so that the condition holds for
        // the value typed and no other.
        value = QString::number(number.to_double(), 'g', QLocale::FloatingPointShortest);
    }
    m_Settings.main_condition = 1;
    // The value is stored in decimal whatever coding it was typed in, as Init expects. The second
    // parameter with "More (>)" and 12.5 gives "1|2|12.5|".
    m_Settings.condition = QStringLiteral("%1|%2|%3|")
                               .arg(m_pParameter->currentIndex())
                               .arg(m_pCondition->currentIndex())
                               .arg(value)
                               .toStdString();
    return true;
}

void ZMBreakpointSettingsDialog::on_pbOK_clicked()
{
    // A refused value leaves the dialog open, with the text selected for typing over and the timer
    // still running.
    if (!UpdateResult()) {
        m_pValue->setFocus();
        m_pValue->selectAll();
        return;
    }
    KillTimer();
    Save();
    // OK without a change ends like Cancel, so the caller sees an accepted dialog only when there
    // is something new to take over.
    if (m_Settings != m_InitialSettings)
        accept();
    else
        reject();
}

void ZMBreakpointSettingsDialog::on_pbCancel_clicked()
{
    KillTimer();
    Save();
    // Puts back the settings the dialog was opened with, as closing the window does.
    m_Settings = m_InitialSettings;
    reject();
}

void ZMBreakpointSettingsDialog::on_cbParameter_currentIndexChanged(int)
{
    UpdateCurrent();
}

void ZMBreakpointSettingsDialog::on_cbEncoding_currentIndexChanged(int)
{
    UpdateCurrent();
}

void ZMBreakpointSettingsDialog::SetTimer()
{
    // A second call keeps the running timer instead of starting another.
    if (m_pTimer)
        return;
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMBreakpointSettingsDialog::OnUpdateTimer);
    m_pTimer->start(200);
    // Run once at once, so that the controls do not wait 200 ms for their first state.
    OnUpdateTimer();
}

void ZMBreakpointSettingsDialog::KillTimer()
{
    // Deleting null does nothing, so this may be called repeatedly: the buttons and the close
    // event call it, and the destructor does so again. It must not be called from OnUpdateTimer,
    // which runs inside the timer's own signal.
    delete m_pTimer;
    m_pTimer = nullptr;
}

// Looks at the trigger list on each tick instead of reacting to its change, so the controls follow
// a new choice within about 200 ms. It only enables or disables; which value control is visible is
// decided by showValueControls.
void ZMBreakpointSettingsDialog::OnUpdateTimer()
{
    const bool byCondition = m_pTriggered->currentIndex() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{m_pParameter, m_pCondition, m_pBoolValue,
                                                      m_pValue, m_pEncoding})
        w->setEnabled(byCondition);
}

void ZMBreakpointSettingsDialog::closeEvent(QCloseEvent* event)
{
    KillTimer();
    Save();
    m_Settings = m_InitialSettings;
    QDialog::closeEvent(event);
}

void ZMBreakpointSettingsDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Until the buttons exist there is nothing to translate, and Init would reach for lists not
    // yet built.
    if (event->type() != QEvent::LanguageChange || !m_pOK)
        return;
    retranslate();
    // The entries of the lists are translated too, which retranslate does not cover.
    Init();
}
