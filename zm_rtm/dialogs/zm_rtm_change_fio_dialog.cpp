#include "zm_rtm/dialogs/zm_rtm_change_fio_dialog.h"

#include "core/settings/zm_user_settings.h"
#include "zm_rtm/dialogs/zm_dialog_services.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 252;
constexpr int kHeight = 267;

// The event-log record of a change of name, in the system's own words.
const char kNameChangedMessage[] = "Изменение имени пользователя";

} // namespace

ZMRTMChangeFIODialog::ZMRTMChangeFIODialog(QWidget* parent)
    : QDialog(parent), m_pUser(ZMUsersContainer::instance()->GetCurrent()),
      m_sUserName(ZMUsersContainer::instance()->GetCurrentFIO())
{
    buildForm();
    connect(m_pOK, &QPushButton::clicked, this, &ZMRTMChangeFIODialog::on_pbOK_clicked);
    connect(m_pCancel, &QPushButton::clicked, this, &ZMRTMChangeFIODialog::on_pbCancel_clicked);
}

void ZMRTMChangeFIODialog::buildForm()
{
    setWindowTitle(QStringLiteral("ZM SCADA"));
    setFixedSize(kWidth, kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* heading = new QHBoxLayout();
    heading->addStretch();
    heading->addWidget(new QLabel(tr("Enter name:"), this));
    heading->addStretch();
    layout->addLayout(heading);

    const auto addField = [&](const QString& caption, const char* name) {
        auto* label = new QLabel(caption, this);
        label->setMaximumHeight(30);
        layout->addWidget(label);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        label->setBuddy(edit);
        layout->addWidget(edit);
        return edit;
    };
    m_pSurname = addField(tr("Surname:"), "leSurname");
    m_pName = addField(tr("Name:"), "leName");
    m_pPatronymic = addField(tr("Patronymic: "), "lePatronymic");

    auto* buttons = new QHBoxLayout();
    m_pOK = new QPushButton(tr("OK"), this);
    m_pOK->setObjectName(QStringLiteral("pbOK"));
    m_pOK->setDefault(true);
    buttons->addWidget(m_pOK);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    m_pCancel->setObjectName(QStringLiteral("pbCancel"));
    m_pCancel->setAutoDefault(false);
    buttons->addWidget(m_pCancel);
    layout->addLayout(buttons);
}

QString ZMRTMChangeFIODialog::refusal(const QString& surname, const QString& name)
{
    if (zm_rtm::Settings::instance()->GetLoadState() != zm_rtm::ProjectRunning)
        return tr("The name was not changed: the project does not run. The name is changed "
                  "while it runs.");
    if (surname.isEmpty() && name.isEmpty())
        return tr("The name was not changed: type the surname and the name.");
    if (surname.isEmpty())
        return tr("The name was not changed: type the surname.");
    if (name.isEmpty())
        return tr("The name was not changed: type the name.");
    return QString();
}

QString ZMRTMChangeFIODialog::tooLong(const QString& surname, const QString& name,
                                      const QString& patronymic)
{
    // The account keeps each of them in a field of so many bytes: a longer one would be cut.
    const struct
    {
        QString field;
        const QString& text;
    } fields[] = {
        {tr("the surname"), surname}, {tr("the name"), name}, {tr("the patronymic"), patronymic}};
    for (const auto& f : fields) {
        if (const int bytes = f.text.toUtf8().size(); bytes > ZMUserRecord::kMaxTextBytes)
            return tr("The name was not changed: %1 takes %2 bytes of UTF-8 (a Cyrillic letter "
                      "takes two), and the account holds at most %3.")
                .arg(f.field, QString::number(bytes), QString::number(ZMUserRecord::kMaxTextBytes));
    }
    return QString();
}

void ZMRTMChangeFIODialog::on_pbOK_clicked()
{
    const QString surname = m_pSurname->text();
    const QString name = m_pName->text();
    // Nothing is stored and the dialog stays open with what was typed; the operator is told what
    // is missing, where a silent OK looked like a button that does not work.
    QString why = refusal(surname, name);
    if (why.isEmpty())
        why = tooLong(surname, name, m_pPatronymic->text());
    if (!why.isEmpty()) {
        zm_rtm::ShowCritical(this, zm_rtm::Settings::instance()->GetProgramTitle(), why);
        return;
    }
    ZMUsersContainer* users = ZMUsersContainer::instance();
    // The window served events while it waited: a change of user the cycle asked for may have
    // logged in another user, whose account the name typed here is not meant for.
    if (users->GetCurrent() != m_pUser) {
        zm_rtm::ShowCritical(this, zm_rtm::Settings::instance()->GetProgramTitle(),
                             tr("The name was not changed: this window was opened for \"%1\", "
                                "and \"%2\" has logged in since. Change the name again as the "
                                "user logged in.")
                                 .arg(m_sUserName, users->GetCurrentFIO()));
        reject();
        return;
    }
    const QString before = users->GetCurrentFIO();
    users->SetCurrentFIO(surname, name, m_pPatronymic->text());
    // The records name the operator by this name from now on; the record of the change names the
    // one given up too, so that the log still tells who goes on under the new one (any name may
    // be typed, another user's as well).
    const QString message =
        QString::fromUtf8(kNameChangedMessage) +
        QStringLiteral(": \"%1\" -> \"%2\"").arg(before, users->GetCurrentFIO());
    zm_rtm::ShowCustomMessage(QStringLiteral("normal"), 0, message, tr("Operator"));
    close();
}

void ZMRTMChangeFIODialog::on_pbCancel_clicked()
{
    reject();
}
