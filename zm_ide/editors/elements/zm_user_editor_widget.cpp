/*
 * Shows and edits one user account on a form shared by two editors, which differ in the object
 * names, translation context and two flags of their Layout. The base constructor builds the
 * widgets, and the other methods reach them by object name, so the names in the builders, the
 * caption table, the control list and the slots must agree. Account texts and flags are stored at
 * each change, while a password is stored when typing ends and then leaves the field.
 * UpdateProperties carries the account back to the page with signals blocked. OnUpdateTimer checks
 * the page against things that change elsewhere: the user's siblings and the workstation's
 * password rules.
 */
#include "zm_ide/editors/elements/zm_user_editor_widget.h"

#include "core/base/zm_core_config_container.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Runs while the derived constructor prepares the arguments of its base, so it works on the
// element alone. An element of another kind asserts here and gives null, which the base
// constructor asserts on again.
template <class Element> ZMUserSettingsBase* accountOf(ZMCoreBaseElement* element)
{
    auto* user = dynamic_cast<Element*>(element);
    ZM_ASSERT(user && "m_pElement");
    return user ? user->GetSettings() : nullptr;
}

// The name is given at creation because Control and findChild look widgets up by it later. The
// parent may be null when another widget takes the new one over afterwards.
template <class W> W* make(QWidget* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Takes no text longer than the account's field keeps, so the page never shows more than is
// stored: a login typed past it would never log in, since the runtime compares the whole login.
class RecordFieldValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Invalid, unlike Intermediate, makes the line edit refuse the keystroke or paste, so an
    // overlong text does not reach the textChanged slots by typing.
    State validate(QString& text, int&) const override
    {
        // The limit counts UTF-8 bytes and not characters: ten Latin letters take 10 bytes, ten
        // Cyrillic ones 20. A text of exactly kMaxTextBytes is accepted.
        return text.toUtf8().size() <= ZMUserRecord::kMaxTextBytes ? Acceptable : Invalid;
    }
};

struct Caption
{
    const char* object;
    const char* text;
};

// Holds the captions whose object names are the same in both editors. Those that depend on the
// Layout, and the surname with its star, are set one by one in retranslateUi. The texts are
// untranslated sources, looked up again at each change of language.
const Caption kCaptions[] = {{"gbGeneral", "General"},
                             {"lbName", "Name:"},
                             {"lbComment", "Comment:"},
                             {"gbParameters", "Parameters"},
                             {"lbLogin", "Login*"},
                             {"lbPassword", "Password*"},
                             {"lbName_2", "Name*"},
                             {"lbPatronymic", "Patronymic"},
                             {"lbWarningFields", "* Required fields"},
                             {"cbUnavailable", "Temporarily unavailable"},
                             {"cbResetPass", "Change Password"}};

} // namespace

ZMUserEditorWidgetBase::ZMUserEditorWidgetBase(ZMCoreBaseElement* element,
                                               ZMUserSettingsBase* settings, const Layout& layout,
                                               QWidget* parent)
    : ZMElementFormEditor(element, parent), m_pSettings(settings), m_Layout(layout)
{
    ZM_ASSERT(element && m_pSettings && "m_pElement");
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(layout.context));
    setWindowTitle(QStringLiteral("Form"));
    // Must come first: the texts, the button style, the control list and the validators below all
    // look up widgets that this call creates.
    buildForm();
    retranslateUi();
    zm_element_editors::StyleDotsButton(Control<QToolButton>("tbOpenCommentDialog"));
    QList<QWidget*> controls;
    for (const char* name :
         {"leName", "leComment", "lePassword", "leLogin", "lePhone", layout.mailField, "leName_2",
          "leSurname", "lePatronymic", "cbUnavailable", "cbResetPass"})
        controls << Control<QWidget>(name);
    SetControls(controls);
    // The name and comment are left out because they belong to the element and not to the account
    // record, and the password because the account keeps a verifier instead of its text.
    for (const char* name :
         {"leLogin", "lePhone", layout.mailField, "leName_2", "leSurname", "lePatronymic"}) {
        auto* field = Control<QLineEdit>(name);
        // The field is the validator's parent and deletes it.
        field->setValidator(new RecordFieldValidator(field));
    }
    UseUpdateTimer();
}

void ZMUserEditorWidgetBase::buildForm()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = make<QScrollArea>(this, "scrollArea");
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the viewport; scroll bars appear when it cannot shrink
    // further.
    scroll->setWidgetResizable(true);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    outer->addWidget(scroll);
    // Created without a parent because setWidget takes ownership. From then on it lies below this
    // editor, where the lookups by name can find it.
    auto* central = make<QWidget>(nullptr, "centralWidget");
    scroll->setWidget(central);
    auto* column = new QVBoxLayout(central);
    auto* general = make<QGroupBox>(central, "gbGeneral");
    auto* generalColumn = new QVBoxLayout(general);
    generalColumn->addWidget(make<QLabel>(general, "lbName"));
    generalColumn->addWidget(make<ZMLineEdit>(general, "leName"));
    generalColumn->addWidget(make<QLabel>(general, "lbComment"));
    auto* commentRow = make<QWidget>(general, "wComment");
    commentRow->setMinimumHeight(25);
    auto* row = new QHBoxLayout(commentRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    row->addWidget(make<ZMLineEdit>(commentRow, "leComment"));
    auto* dots = make<QToolButton>(commentRow, "tbOpenCommentDialog");
    dots->setText(QStringLiteral("..."));
    row->addWidget(dots);
    generalColumn->addWidget(commentRow);
    column->addWidget(general);
    // Needs the column layout already set on the central widget, since the parameters box is added
    // through central->layout(). The stretch must follow, or the box would land below it.
    buildParameters(central);
    column->addStretch(1);
}

// Builds authorization and personal data side by side, the note on required fields under them and
// the rights at the bottom. Names taken from m_Layout differ between the two editors; the fixed
// ones are shared by the slots and the caption table.
void ZMUserEditorWidgetBase::buildParameters(QWidget* central)
{
    auto* parameters = make<QGroupBox>(central, "gbParameters");
    central->layout()->addWidget(parameters);
    auto* column = new QVBoxLayout(parameters);
    auto* boxes = new QHBoxLayout;
    column->addLayout(boxes);
    auto* authorization = make<QGroupBox>(parameters, m_Layout.authorizationBox);
    auto* authorizationColumn = new QVBoxLayout(authorization);
    authorizationColumn->addWidget(make<QLabel>(authorization, "lbLogin"));
    authorizationColumn->addWidget(make<ZMLineEdit>(authorization, "leLogin"));
    authorizationColumn->addWidget(make<QLabel>(authorization, "lbPassword"));
    auto* password = make<ZMLineEdit>(authorization, "lePassword");
    password->setEchoMode(QLineEdit::Password);
    authorizationColumn->addWidget(password);
    authorizationColumn->addStretch(1);
    auto* personal = make<QGroupBox>(parameters, m_Layout.personalBox);
    auto* personalColumn = new QVBoxLayout(personal);
    auto* surnameRow = new QHBoxLayout;
    surnameRow->addWidget(make<QLabel>(personal, "lbSurname"));
    // With the flag set the star is a label of its own and the caption is "Surname"; otherwise the
    // single caption "Surname*" carries it. retranslateUi chooses by the same flag.
    if (m_Layout.surnameStarApart) {
        auto* star = make<QLabel>(personal, "label");
        star->setText(QStringLiteral("*"));
        surnameRow->addWidget(star);
    }
    surnameRow->addStretch(1);
    personalColumn->addLayout(surnameRow);
    personalColumn->addWidget(make<ZMLineEdit>(personal, "leSurname"));
    personalColumn->addWidget(make<QLabel>(personal, "lbName_2"));
    personalColumn->addWidget(make<ZMLineEdit>(personal, "leName_2"));
    personalColumn->addWidget(make<QLabel>(personal, "lbPatronymic"));
    personalColumn->addWidget(make<ZMLineEdit>(personal, "lePatronymic"));
    personalColumn->addWidget(make<QLabel>(personal, m_Layout.telephoneLabel));
    personalColumn->addWidget(make<ZMLineEdit>(personal, "lePhone"));
    auto* mail = make<QLabel>(personal, "lbEMail");
    // Set once here, since this caption is not translated.
    mail->setText(QStringLiteral("E-mail"));
    personalColumn->addWidget(mail);
    personalColumn->addWidget(make<ZMLineEdit>(personal, m_Layout.mailField));
    boxes->addWidget(authorization);
    boxes->addWidget(personal);
    column->addWidget(make<QLabel>(parameters, "lbWarningFields"));
    auto* rights = make<QGroupBox>(parameters, m_Layout.rightsBox);
    auto* rightsColumn = new QVBoxLayout(rights);
    rightsColumn->addWidget(make<QCheckBox>(rights, "cbUnavailable"));
    rightsColumn->addWidget(make<QCheckBox>(rights, "cbResetPass"));
    column->addWidget(rights);
    column->addStretch(1);
}

void ZMUserEditorWidgetBase::retranslateUi()
{
    const auto tr_ = [this](const char* text) {
        return QCoreApplication::translate(m_Layout.context, text);
    };
    for (const Caption& caption : kCaptions) {
        // The lookup is by QObject because the table mixes labels, boxes and check boxes, which
        // take their text through different setters. A name that finds nothing gives null, fails
        // all three casts and is passed over.
        QObject* object = findChild<QObject*>(QString::fromLatin1(caption.object));
        if (auto* label = qobject_cast<QLabel*>(object))
            label->setText(tr_(caption.text));
        else if (auto* box = qobject_cast<QGroupBox*>(object))
            box->setTitle(tr_(caption.text));
        else if (auto* check = qobject_cast<QCheckBox*>(object))
            check->setText(tr_(caption.text));
    }
    Control<QGroupBox>(m_Layout.authorizationBox)->setTitle(tr_("Authorization"));
    Control<QGroupBox>(m_Layout.personalBox)->setTitle(tr_("Personal"));
    Control<QGroupBox>(m_Layout.rightsBox)->setTitle(tr_("Rights"));
    Control<QLabel>(m_Layout.telephoneLabel)->setText(tr_("Telephone"));
    Control<QLabel>("lbSurname")
        ->setText(m_Layout.surnameStarApart ? tr_("Surname") : tr_("Surname*"));
}

void ZMUserEditorWidgetBase::changeEvent(QEvent* event)
{
    ZMElementFormEditor::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void ZMUserEditorWidgetBase::Init(const QVariant&)
{
    UpdateProperties();
    // Runs the timer's check at once, so the label colours and the password hint are right when
    // the page opens and not only after the first tick.
    OnUpdateTimer();
}

void ZMUserEditorWidgetBase::UpdateProperties()
{
    if (!GetElement())
        return;
    // Filling the fields would otherwise emit textChanged and toggled and run the storing slots in
    // the middle of the refresh.
    BlockSignals(true);
    Control<QLineEdit>("leName")->setText(GetElement()->GetName());
    ShowComment(Control<QLineEdit>("leComment"));
    Control<QLineEdit>("leLogin")->setText(m_pSettings->Login());
    // The account keeps a verifier only: the field starts empty and shows nothing stored.
    Control<QLineEdit>("lePassword")->clear();
    showPasswordState();
    Control<QLineEdit>("lePhone")->setText(m_pSettings->Phone());
    Control<QLineEdit>(m_Layout.mailField)->setText(m_pSettings->Mail());
    Control<QLineEdit>("leName_2")->setText(m_pSettings->Name());
    Control<QLineEdit>("leSurname")->setText(m_pSettings->Surname());
    Control<QLineEdit>("lePatronymic")->setText(m_pSettings->Patronymic());
    showAvailability();
    Control<QCheckBox>("cbResetPass")->setChecked(m_pSettings->ResetPass());
    BlockSignals(false);
}

void ZMUserEditorWidgetBase::showAvailability()
{
    // The box shows what the runtime's login does: the default group's only user logs in
    // whatever its stored mark (which every new default user carries), so it shows no mark and
    // cannot be given one until the group holds another user.
    auto* box = Control<QCheckBox>("cbUnavailable");
    // A user without a parent does not count as alone. A default user whose group has one child is
    // that child, so the box is disabled; with a second user the count is 2 and the box can be
    // used again at the next refresh.
    const ZMCoreBaseElement* parent = GetElement()->GetParent();
    const bool alone =
        m_Layout.unavailableNeedsSibling && parent && parent->GetChildren().size() == 1;
    // The shown mark can differ from the stored one: a lone default user stored as unavailable is
    // shown unchecked. Unblocked, setChecked would emit toggled and write that false into the
    // account. The blocker restores the state it found, so a block set by the caller stays in
    // force.
    const QSignalBlocker blocker(box);
    box->setEnabled(!alone);
    box->setChecked(!zm_users::IsAvailable(*GetElement()));
    box->setToolTip(alone
                        ? QCoreApplication::translate(
                              m_Layout.context, "The default group's only user can always log in.")
                        : QString());
}

// Puts the state of the password into the placeholder and tooltip, translated anew at each call.
// There are three outcomes: set but not accepted by the current rules, set, and not set. The first
// needs a workstation whose password system is on; without one, a set password is simply reported
// as set.
void ZMUserEditorWidgetBase::showPasswordState()
{
    const auto tr_ = [this](const char* text) {
        return QCoreApplication::translate(m_Layout.context, text);
    };
    auto* field = Control<QLineEdit>("lePassword");
    const bool set = m_pSettings->HasPassword();
    const ZMARMSettings* rules = policy();
    // A password the rules refuse is kept, as the page keeps every field, but is no "set"
    // password: the export refuses the user, so the field names the rules to meet at once.
    const ZMPasswordRules today = rules ? rules->PasswordRules() : ZMPasswordRules();
    if (set && rules && !rules->DisablePasswordSystem() && !m_pSettings->PasswordMeets(today)) {
        // Chooses the wording: with a known origin the password is said to miss the rules,
        // otherwise only that it is not known to meet them, since its text is no longer there to
        // test.
        const bool missed = m_pSettings->PasswordOrigin().known;
        field->setPlaceholderText(
            (missed ? tr_("Password set, but it misses the rules (%1): type another")
                    : tr_("Password set, but not known to meet the rules (%1): type it again"))
                .arg(today.Text()));
        field->setToolTip(tr_("The workstation's password rules ask for %1, and the password set "
                              "is not known to meet them: \"Save for EM\" refuses this user "
                              "until a password that meets them is typed here. The rules are on "
                              "the workstation's page.")
                              .arg(today.Text()));
        // Leaves here so that the plain "Password set" texts below do not replace the warning.
        return;
    }
    field->setPlaceholderText(set ? tr_("Password set: type a new one to change it")
                                  : tr_("No password: type one"));
    field->setToolTip(set ? tr_("A password is set. Typing a new one replaces it; leaving the "
                                "field empty keeps it.")
                          : tr_("No password is set: nobody can log in as this user while the "
                                "password system is on."));
}

// Prefers the workstation the configuration container points to and otherwise asks for the one
// belonging to this element. The result may be null, and callers must check it. They ask again at
// each use and do not keep the pointer, so a change of workstation or rules is noticed.
const ZMARMSettings* ZMUserEditorWidgetBase::policy() const
{
    if (auto* arm = dynamic_cast<ZMCoreARMElement*>(ZMCoreConfigContainer::instance()->m_pARM))
        return &arm->GetSettings();
    return ZMCoreARMElement::SettingsOf(GetElement());
}

// Judges what the account would hold if editing ended now. Text in the field comes first, so the
// label colour follows the typing before anything is stored. With an empty field and no stored
// password the rules judge an empty one; with a stored password its own record is asked, as its
// text is not kept.
bool ZMUserEditorWidgetBase::passwordAllowed(const ZMARMSettings& policy) const
{
    const QString typed = Control<QLineEdit>("lePassword")->text();
    if (!typed.isEmpty())
        return policy.IsPasswordAllowed(typed);
    if (!m_pSettings->HasPassword())
        return policy.IsPasswordAllowed(QString());
    return m_pSettings->PasswordMeets(policy.PasswordRules());
}

void ZMUserEditorWidgetBase::OnUpdateTimer()
{
    // Done before the early return below, because whether the user is alone in the group does not
    // depend on the password system.
    if (m_Layout.unavailableNeedsSibling)
        showAvailability();
    const ZMARMSettings* policy = this->policy();
    // Required fields are coloured only under a workstation that has its password system on.
    if (!policy || policy->DisablePasswordSystem())
        return;
    // Rules changed on the workstation's page are named without a new edit.
    showPasswordState();
    const bool dark = zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 0;
    // The ordinary colour is written out for each theme, because a label that was red needs a
    // style that sets it back; theme number 0 is the dark one.
    const QString normal = dark ? QStringLiteral("QLabel { color: white; } ")
                                : QStringLiteral("QLabel { color: black; } ");
    const QString error = QStringLiteral("QLabel { color: red; }");
    const auto colour = [&](const char* label, bool ok) {
        Control<QLabel>(label)->setStyleSheet(ok ? normal : error);
    };
    const auto filled = [this](const char* field) {
        // Spaces alone do not fill a required field. Only this check trims; the account stores the
        // text as typed.
        return !Control<QLineEdit>(field)->text().trimmed().isEmpty();
    };
    colour("lbSurname", filled("leSurname"));
    colour("lbName_2", filled("leName_2"));
    colour("lbLogin", filled("leLogin"));
    colour("lbPassword", passwordAllowed(*policy));
}

// The pair of member pointers picks the account field, so the text slots share one rule: compare,
// store, announce. When "ivan" becomes "ivan1", the getter still returns "ivan", the new text is
// set and UpdateAll runs. An equal text returns early and causes no update.
void ZMUserEditorWidgetBase::storeText(QString (ZMUserSettingsBase::*get)() const,
                                       void (ZMUserSettingsBase::*set)(const QString&),
                                       const QString& text)
{
    ZM_ASSERT(GetElement() && "m_pElement");
    if ((m_pSettings->*get)() == text)
        return;
    (m_pSettings->*set)(text);
    UpdateAll();
}

// Does for the check boxes what storeText does for the fields: a flag equal to the stored one
// changes nothing and announces nothing.
void ZMUserEditorWidgetBase::storeFlag(bool (ZMUserSettingsBase::*get)() const,
                                       void (ZMUserSettingsBase::*set)(bool), bool on)
{
    if ((m_pSettings->*get)() == on)
        return;
    (m_pSettings->*set)(on);
    UpdateAll();
}

// This is the name of the element; the person's own name is in leName_2 and goes to the account.
void ZMUserEditorWidgetBase::on_leName_editingFinished()
{
    CommitName(Control<QLineEdit>("leName"), true);
}

void ZMUserEditorWidgetBase::on_tbOpenCommentDialog_clicked()
{
    EditComment(Control<QLineEdit>("leComment"));
}

void ZMUserEditorWidgetBase::on_leLogin_textChanged(const QString& text)
{
    storeText(&ZMUserSettingsBase::Login, &ZMUserSettingsBase::setLogin, text);
}

// Taken when the typing ends, not at every key: a verifier takes a fraction of a second on
// purpose, which at every key would hold the page while the password is typed.
void ZMUserEditorWidgetBase::on_lePassword_editingFinished()
{
    ZM_ASSERT(GetElement() && "m_pElement");
    auto* field = Control<QLineEdit>("lePassword");
    const QString typed = field->text();
    // An empty field means "keep the password", so passing through it erases nothing. It also
    // absorbs the second editingFinished that follows when Return is pressed and the field then
    // loses focus, as the first one has cleared it.
    if (typed.isEmpty())
        return;
    // The rules in force are handed over with the password while its text is still at hand;
    // without a workstation there are none to give.
    if (const ZMARMSettings* policy = this->policy())
        m_pSettings->setPassword(typed, policy->PasswordRules());
    else
        m_pSettings->setPassword(typed);
    field->blockSignals(true);
    // Removes the typed text once it has been taken over. A placeholder is visible only in an
    // empty field, so the clearing also brings up the state that showPasswordState writes next.
    field->clear();
    field->blockSignals(false);
    showPasswordState();
    UpdateAll();
}

void ZMUserEditorWidgetBase::on_lePhone_textChanged(const QString& text)
{
    storeText(&ZMUserSettingsBase::Phone, &ZMUserSettingsBase::setPhone, text);
}

// Has no on_ name because the mail field is called leEmail in one editor and leMail in the other,
// so no single slot name could match both.
void ZMUserEditorWidgetBase::mailChanged(const QString& text)
{
    storeText(&ZMUserSettingsBase::Mail, &ZMUserSettingsBase::setMail, text);
}

void ZMUserEditorWidgetBase::on_leName_2_textChanged(const QString& text)
{
    storeText(&ZMUserSettingsBase::Name, &ZMUserSettingsBase::setName, text);
}

void ZMUserEditorWidgetBase::on_leSurname_textChanged(const QString& text)
{
    storeText(&ZMUserSettingsBase::Surname, &ZMUserSettingsBase::setSurname, text);
}

void ZMUserEditorWidgetBase::on_lePatronymic_textChanged(const QString& text)
{
    storeText(&ZMUserSettingsBase::Patronymic, &ZMUserSettingsBase::setPatronymic, text);
}

// showAvailability sets this box with signals blocked, so the state it displays is not stored
// through here.
void ZMUserEditorWidgetBase::on_cbUnavailable_toggled(bool checked)
{
    storeFlag(&ZMUserSettingsBase::Unavailable, &ZMUserSettingsBase::setUnavailable, checked);
}

void ZMUserEditorWidgetBase::on_cbResetPass_toggled(bool checked)
{
    storeFlag(&ZMUserSettingsBase::ResetPass, &ZMUserSettingsBase::setResetPass, checked);
}

// The default user's editor. Both flags are on: the surname's star is a separate label, and the
// unavailable box is locked while the user is alone in the group. The strings are matched to the
// Layout by position, so their order matters.
ZMUserDefaultEditorWidget::ZMUserDefaultEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMUserEditorWidgetBase(element, accountOf<ZMCoreUserDefaultElement>(element),
                             {"ZMUserDefaultEditorWidget", "lbTelephone", "leEmail",
                              "verticalGroupBox_2", "verticalGroupBox", "verticalGroupBox_3", true,
                              true},
                             parent)
{
    // Comes after the base constructor has built and named the widgets, and at this level, where
    // the meta object includes this class's own slots. It must run once only, or each edit would
    // be handled twice.
    QMetaObject::connectSlotsByName(this);
}

// The standard user's editor has both flags off: the star is part of the surname caption, and the
// unavailable box stays enabled whatever the number of siblings.
ZMUserStandardEditorWidget::ZMUserStandardEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMUserEditorWidgetBase(element, accountOf<ZMCoreUserStandardElement>(element),
                             {"ZMUserStandardEditorWidget", "lbTelphone", "leMail",
                              "gbAuthorization", "gbPersonal", "verticalGroupBox5", false, false},
                             parent)
{
    QMetaObject::connectSlotsByName(this);
}
