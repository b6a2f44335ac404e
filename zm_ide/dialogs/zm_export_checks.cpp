#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_driver_tag_element.h"
#include "core/base/zm_core_element_type.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_missing_links.h"
#include "core/base/zm_core_unknown_kind_element.h"
#include "core/base/zm_driver_family.h"
#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/settings/zm_arm_settings.h"
#include "core/settings/zm_processing_data_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/plugins/zm_driver_database_interface.h"
#include "zm_common/plugins/zm_driver_generator_interface.h"
#include "zm_common/values/zm_dotted_address.h"
#include "zm_ide/dialogs/zm_link_roles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <QMap>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using T = ZMElementType;

QString tr(const char* text)
{
    return QCoreApplication::translate("ZMExportToRTMDialog", text);
}

// The limits of a value-processing part pass when processing or limit checking is off, or when
// they rise strictly (a limit that is no number fails). Otherwise the first neighbours out of
// order, as "LW (50) is not below HW (50)"; empty when they pass.
QString limitsOutOfOrder(const ZMProcessingDataSettings& s)
{
    if (!s.IsProcessingUsed() || !s.IsBordersUsed())
        return QString();
    const std::pair<const char*, double> limits[] = {{"LL", s.GetLL()}, {"LA", s.GetLA()},
                                                     {"LW", s.GetLW()}, {"HW", s.GetHW()},
                                                     {"HA", s.GetHA()}, {"HL", s.GetHL()}};
    for (std::size_t i = 1; i < std::size(limits); ++i) {
        const auto& [lowName, low] = limits[i - 1];
        const auto& [highName, high] = limits[i];
        if (!(low < high))
            return tr("%1 (%2) is not below %3 (%4)")
                .arg(QLatin1String(lowName), QString::number(low), QLatin1String(highName),
                     QString::number(high));
    }
    return QString();
}

// The value-processing part of a data-source tag; null for an element that is no tag.
const ZMProcessingDataSettings* processingOf(ZMCoreBaseElement& element)
{
    const auto* tag = dynamic_cast<const IZMDriverTagElement*>(&element);
    return tag ? &tag->ProcessingSettings() : nullptr;
}

bool isPort(int port)
{
    return port >= 1 && port <= 65535;
}

// The device addresses are refused only when no reading of them gives an IPv4 address. One read
// so only by an odd form (a leading zero, "127.1", hexadecimal, a blank around it) is told as a
// warning: the master reads the four numbers as decimal, as the page shows them, and refuses and
// names a form it cannot read when the run starts.
ZMExportMessageCategory deviceAddressCategory(const QString& text)
{
    QHostAddress read;
    const bool ipv4 = read.setAddress(text) && read.protocol() == QAbstractSocket::IPv4Protocol;
    return ipv4 ? ZMExportMessageCategory::Warning : ZMExportMessageCategory::Error;
}

const ZMDictionaryMessageList* messageRows(ZMCoreBaseElement& element)
{
    if (auto* d = dynamic_cast<ZMCoreMessageDictionaryElement*>(&element))
        return &d->GetSettings()->GetMessagesList();
    if (auto* d = dynamic_cast<ZMCoreMessageDictionaryBitElement*>(&element))
        return &d->GetSettings()->GetMessagesList();
    if (auto* d = dynamic_cast<ZMCoreMessageDictionaryBorderCrossingElement*>(&element))
        return &d->GetSettings()->GetMessagesList();
    return nullptr;
}

// The first two rows in use (not temporarily disabled) that share a value, as "the rows 2 and 5
// both have the value 3" (rows counted from 1, as the editor shows them).
QString sameValues(const ZMDictionaryMessageList& rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).tempDisable)
            continue;
        for (int j = i + 1; j < rows.size(); ++j)
            if (!rows.at(j).tempDisable && rows.at(j).value == rows.at(i).value)
                return tr("the rows %1 and %2 both have the value %3")
                    .arg(i + 1)
                    .arg(j + 1)
                    .arg(rows.at(i).value);
    }
    return QString();
}

const ZMCoreBaseElement* firstOfKind(const ZMCoreBaseElement* element, ZMElementType kind)
{
    if (!element)
        return nullptr;
    if (element->GetType() == kind)
        return element;
    for (const auto& child : element->GetChildren()) {
        if (const ZMCoreBaseElement* found = firstOfKind(child.data(), kind))
            return found;
    }
    return nullptr;
}

bool holdsStartScreen(const ZMCoreBaseElement& element)
{
    for (const auto& child : element.GetChildren()) {
        if (child->GetType() == T::Screen) {
            if (auto* screen = dynamic_cast<ZMCoreScreenElement*>(child.data());
                screen && screen->GetSettings().getSetAsStart())
                return true;
        }
        if (holdsStartScreen(*child))
            return true;
    }
    return false;
}

bool isUser(const ZMCoreBaseElement& element)
{
    return element.GetType() == T::Standard_User || element.GetType() == T::Default_User;
}

// The users of a workstation in the order the runtime walks them, pre-order.
void collectUsers(const ZMCoreBaseElement& element, QList<ZMCoreBaseElement*>& users)
{
    for (const auto& child : element.GetChildren()) {
        if (isUser(*child))
            users.append(child.data());
        collectUsers(*child, users);
    }
}

// Whether the runtime's login dialog can let the user in: a login, a password verifier, and no
// mark that keeps the account out.
bool canLogIn(ZMCoreBaseElement& user)
{
    const ZMUserSettingsBase* account = zm_users::Account(user);
    return account && !account->Login().trimmed().isEmpty() && account->HasPassword() &&
           zm_users::IsAvailable(user);
}

// Whether the group the user belongs to holds the right to start the project.
bool mayStart(ZMCoreBaseElement& user)
{
    ZMCoreBaseElement* group = user.GetParent();
    if (auto* g = dynamic_cast<ZMCoreUsersDefaultGroupElement*>(group))
        return g->GetSettings()->StartRTM();
    if (auto* g = dynamic_cast<ZMCoreUsersStandardGroupElement*>(group))
        return g->GetSettings()->StartRTM();
    return false;
}

// A dotted IPv4 address as the R5 server reads one: four decimal numbers up to 255 without
// leading zeros, nothing else (no port, no host name).
bool isServerAddress(const QString& text)
{
    return Zm::IsDottedDecimalAddress(text);
}

// The highest element id the R5 client takes.
constexpr long kMaxR5Id = 65535;

// Whether type is a data-source driver's, the only kind that holds external data settings (a
// cheap test for the elements above every record).
bool isDriverType(ZMElementType type)
{
    static const std::vector<ZMElementType> drivers = [] {
        std::vector<ZMElementType> types;
        for (const ZMDriverFamily& family : GetDriverFamilies()) {
            if (family.driver)
                types.push_back(family.driver->type);
        }
        return types;
    }();
    return std::find(drivers.begin(), drivers.end(), type) != drivers.end();
}

// Whether element is read from another station: it lies below a driver with external data on,
// as its direct child when directChild (the ids the client is configured with), at any depth
// otherwise (groups included: their tags are read by id all the same).
bool readFromAnotherStation(const ZMCoreBaseElement& element, bool directChild)
{
    for (ZMCoreBaseElement* above = element.GetParent(); above; above = above->GetParent()) {
        if (const ZMExternalDataSettings* external =
                isDriverType(above->GetType()) ? DriverExternalData(*above) : nullptr)
            return external->UseExternalData();
        if (directChild)
            return false;
    }
    return false;
}

} // namespace

ZMExportChecks::ZMExportChecks(const ZMARMSettings& arm, const QString& systemDictionaryFile,
                               Sink sink)
    : ZMExportChecks(arm, systemDictionaryFile,
                     [sink = std::move(sink)](ZMExportMessageCategory category, const QString& text,
                                              long) { sink(category, text); })
{
}

ZMExportChecks::ZMExportChecks(const ZMARMSettings& arm, const QString& systemDictionaryFile,
                               PlacedSink sink)
    : m_Arm(arm), m_sSystemDictionaryFile(systemDictionaryFile), m_Sink(std::move(sink))
{
}

void ZMExportChecks::error(const QString& text)
{
    m_Sink(ZMExportMessageCategory::Error, text, -1);
}

void ZMExportChecks::warning(const QString& text)
{
    m_Sink(ZMExportMessageCategory::Warning, text, -1);
}

void ZMExportChecks::error(const QString& text, const ZMCoreBaseElement& place)
{
    m_Sink(ZMExportMessageCategory::Error, text, place.GetID());
}

void ZMExportChecks::warning(const QString& text, const ZMCoreBaseElement& place)
{
    m_Sink(ZMExportMessageCategory::Warning, text, place.GetID());
}

QString ZMExportChecks::QuotedPath(const ZMCoreBaseElement& element)
{
    QString path = element.GetPath();
    return path.replace(QLatin1Char('.'), QStringLiteral("\" -> \""));
}

void ZMExportChecks::BeginUsers()
{
    if (m_Arm.DisablePasswordSystem())
        warning(tr("The password system is disabled."));
}

void ZMExportChecks::BeginDictionaries()
{
    if (!QFileInfo(m_sSystemDictionaryFile).isFile())
        error(
            tr("ERROR: The system dictionary file \"%1\" not found.").arg(m_sSystemDictionaryFile));
}

void ZMExportChecks::StartScreen(const ZMCoreBaseElement* workstation)
{
    const ZMCoreBaseElement* screens = firstOfKind(workstation, T::Graphic_Objects);
    // A station without screens (a server, a data concentrator) runs without one; screens made
    // but none marked to open first would leave the operator before a blank window.
    if (screens && (screens->GetChildren().isEmpty() || holdsStartScreen(*screens)))
        return;
    // The line leads to the screens folder, where a screen is added or marked "Set As Start".
    const QString line = tr("The \"Start screen\" was not found.");
    if (screens)
        error(line, *screens);
    else if (workstation)
        error(line, *workstation);
    else
        error(line);
}

void ZMExportChecks::UnknownKinds(const ZMCoreBaseElement* workstation,
                                  const QList<ZMCoreBaseElement*>& drivers)
{
    // What the export reads from: the workstation and the folders its data sources stand in.
    QList<const ZMCoreBaseElement*> roots;
    if (workstation)
        roots << workstation;
    for (const ZMCoreBaseElement* driver : drivers) {
        const ZMCoreBaseElement* top = driver;
        while (top->GetParent())
            top = top->GetParent();
        if (!roots.contains(top))
            roots << top;
    }
    const std::function<void(const ZMCoreBaseElement&)> walk = [&](const ZMCoreBaseElement& e) {
        // The runtime file cannot hold such an element: whatever it stands for (a variable, a
        // driver, a screen item of a later version) would not run, with no word. An error: the
        // file written anyway leaves it out, and the runtime opens that file without naming it,
        // so what it stands for is lost from the run unnoticed.
        if (const std::string* kind = ZMUnknownStoredKind(e))
            error(tr("ERROR: \"%1\" is of the kind \"%2\", which this program does not know (a "
                     "later version wrote it, or a byte of the kind's name changed), so the "
                     "runtime could not run it. Export the project in the version that wrote "
                     "it, or mend the kind's name in the project file (double-click this line to "
                     "find the element).")
                      .arg(QuotedPath(e), zm_settings::QuotedStoredText(*kind)),
                  e);
        for (const auto& child : e.GetChildren())
            walk(*child);
    };
    for (const ZMCoreBaseElement* root : std::as_const(roots))
        walk(*root);
}

void ZMExportChecks::sharedLogins(const QList<ZMCoreBaseElement*>& users)
{
    // The runtime takes whoever logs in with a login for the first of its users (in the order it
    // walks them) whose password matches; records name that user.
    QMap<QString, QList<ZMCoreBaseElement*>> byLogin;
    for (ZMCoreBaseElement* u : users)
        byLogin[zm_users::Account(*u)->Login()].append(u);
    for (auto it = byLogin.cbegin(); it != byLogin.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        QStringList names;
        for (const ZMCoreBaseElement* u : it.value())
            names << QStringLiteral("\"%1\"").arg(QuotedPath(*u));
        warning(tr("WARNING: The users %1 have the same login \"%2\": the runtime takes whoever "
                   "logs in with it for the first of them whose password matches, and the event "
                   "log names that user. Give each user a login of its own (double-click this "
                   "line).")
                    .arg(names.join(QStringLiteral(", ")), it.key()),
                *it.value().at(1));
    }
}

void ZMExportChecks::UsersCanRun(const ZMCoreBaseElement* workstation)
{
    QList<ZMCoreBaseElement*> users;
    if (workstation)
        collectUsers(*workstation, users);
    const bool passwords = !m_Arm.DisablePasswordSystem();
    QList<ZMCoreBaseElement*> atTheControls;
    for (ZMCoreBaseElement* u : std::as_const(users)) {
        // With the password system off the runtime takes the first default user.
        if (!passwords && u->GetType() == T::Default_User) {
            atTheControls.append(u);
            break;
        }
        if (passwords && canLogIn(*u))
            atTheControls.append(u);
    }
    if (passwords)
        sharedLogins(atTheControls);
    if (passwords && atTheControls.isEmpty()) {
        // The runtime says so as it opens the project, before its login.
        warning(
            tr("WARNING: Nobody can log in at the runtime: the password system is on and no user "
               "has a login and a password. Set a user's login and password under \"Users\", "
               "or tick \"Disable the password system\" in the workstation's editor."));
        return;
    }
    if (!passwords && atTheControls.isEmpty()) {
        warning(
            tr("WARNING: Nobody can start the project at the runtime: the password system is off "
               "and there is no default user. Add one to the \"Default Users\" group under "
               "\"Users\"."));
        return;
    }
    if (std::none_of(atTheControls.begin(), atTheControls.end(),
                     [](ZMCoreBaseElement* u) { return mayStart(*u); }))
        warning(tr("WARNING: Nobody can start the project at the runtime: no user %1 is in a group "
                   "with the right \"Start EM\". Tick it in the user group's editor under "
                   "\"Users\".")
                    .arg(passwords ? tr("who can log in") : tr("of the default users")));
}

ZMExportChecks::BindingFault ZMExportChecks::ServerBindingFault(const QString& binding,
                                                                unsigned port)
{
    const int colon = binding.indexOf(QLatin1Char(':'));
    if (!isServerAddress(binding.left(colon)))
        return BindingFault::Address;
    if (colon >= 0 && binding.mid(colon + 1) != QString::number(port))
        return BindingFault::Port;
    return BindingFault::None;
}

void ZMExportChecks::ServerAccess(const ZMCoreBaseElement* workstation)
{
    if (!m_Arm.UseServer())
        return;
    // Every line is a warning: a server that cannot read its parameters does not start, and the
    // runtime's event log says so.
    const auto say = [this, workstation](const QString& text) {
        m_Sink(ZMExportMessageCategory::Warning, text, workstation ? workstation->GetID() : -1);
    };
    const QString name = workstation ? workstation->GetName() : QString();
    const QString page = tr("on the workstation's page (double-click this line)");
    const QString binding = m_Arm.ServerBindingIP().trimmed();
    if (binding.isEmpty())
        say(tr("WARNING: The R5 server of \"%1\" listens on every network interface. "
               "Enter the address of the interface the other stations reach it on in "
               "\"IP-Address (Binding)\" %2.")
                .arg(name, page));
    else if (ServerBindingFault(binding, m_Arm.ServerPort()) != BindingFault::None)
        say(tr("WARNING: The R5 server's \"IP-Address (Binding)\" \"%1\" is no IPv4 address "
               "such as 192.168.1.10, alone or followed by the server's port as in "
               "192.168.1.10:%3: the server would not start. Correct it %2.")
                .arg(binding, page, QString::number(m_Arm.ServerPort())));
    // The system gives a server on port 0 a port of its own choosing, unknown to every client.
    if (m_Arm.ServerPort() == 0)
        say(tr("WARNING: The R5 server of \"%1\" has the port 0: the system would give it a port "
               "of its own choosing, which no other station knows. Enter the port the other "
               "stations reach it on in \"Port\" %2.")
                .arg(name, page));
    const QStringList allowed = Zm::AddressListEntries(m_Arm.ServerAllowedIPs());
    if (allowed.isEmpty())
        say(tr("WARNING: The R5 server of \"%1\" serves every address: R5 checks no "
               "password and no user, so any machine that reaches port %2 can read and "
               "change this station's values. Enter the addresses of the stations it "
               "serves in \"Allowed clients\" %3.")
                .arg(name, QString::number(m_Arm.ServerPort()), page));
    for (const QString& entry : allowed) {
        if (!isServerAddress(entry))
            say(tr("WARNING: \"%1\" in the R5 server's \"Allowed clients\" is no IPv4 "
                   "address such as 192.168.1.20: the server would not start. Correct it "
                   "%2.")
                    .arg(entry, page));
    }
}

namespace {

// Why a stored password is not known to meet today's rules.
// A reason that follows a line of its own begins a sentence.
QString firstUpper(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString passwordFault(const ZMPasswordOrigin& origin, const ZMPasswordRules& today)
{
    if (!origin.known)
        return tr("the password rules its password was set under are not known (it was set "
                  "in an earlier version or outside the user's page), so it may not meet "
                  "today's (%1)")
            .arg(today.Text());
    if (!origin.met)
        return tr("its password did not meet the rules in force when it was set (%1); today's "
                  "are %2")
            .arg(origin.rules.Text(), today.Text());
    return tr("its password was set under weaker rules (%1) than today's (%2)")
        .arg(origin.rules.Text(), today.Text());
}

} // namespace

void ZMExportChecks::user(const ZMCoreBaseElement& element, const ZMUserSettingsBase& account)
{
    if (m_Arm.DisablePasswordSystem())
        return;
    const QString name = account.Name();
    const QString surname = account.Surname();
    const QString login = account.Login();
    // The fields by their captions on the user's page, in the page's order.
    QStringList empty;
    if (login.trimmed().isEmpty())
        empty << tr("Login");
    if (surname.trimmed().isEmpty())
        empty << tr("Surname");
    if (name.trimmed().isEmpty())
        empty << tr("Name");
    const QString user = QuotedPath(element);
    // Every fault of the user's data begins with the one line the runtime's rule gives; what
    // follows says which field and how to mend it.
    const QString faulty =
        tr("ERROR: The user \"%1\" has incorrectly filled in data.").arg(element.GetName());
    if (!empty.isEmpty())
        error(faulty + ' ' +
                  tr("\"%1\" must not be empty: fill in the user's page (double-click this "
                     "line).")
                      .arg(empty.join(QStringLiteral("\", \""))),
              element);
    else if (!account.HasPassword())
        error(faulty + ' ' +
                  tr("It has no password: type one in \"Password\" on the user's page "
                     "(double-click this line)."),
              element);
    else if (const ZMPasswordRules today = m_Arm.PasswordRules(); !account.PasswordMeets(today)) {
        const ZMPasswordOrigin origin = account.PasswordOrigin();
        // A password whose rules were never kept (a file of an earlier version) may well meet
        // today's: told, but it does not stop a project that ran before from being exported.
        if (!origin.known)
            warning(tr("WARNING: The user \"%1\": %2. Type the password again in \"Password\" "
                       "on the user's page to have it checked (double-click this line).")
                        .arg(user, passwordFault(origin, today)),
                    element);
        else
            error(faulty + ' ' +
                      tr("%1: type a new password in \"Password\" on the user's page "
                         "(double-click this line).")
                          .arg(firstUpper(passwordFault(origin, today))),
                  element);
    }
    // The login dialog compares the login as typed: a blank nobody sees keeps the user out.
    if (!login.trimmed().isEmpty() && login != login.trimmed())
        warning(tr("WARNING: The login of the user \"%1\" begins or ends with a blank "
                   "(\"%2\"): the operator has to type it too. Remove it on the user's page "
                   "unless it is meant (double-click this line).")
                    .arg(user, login),
                element);
}

void ZMExportChecks::Record(ZMCoreBaseElement& element)
{
    boost::property_tree::ptree saved;
    element.Save(saved, std::string());
    Record(element, saved);
}

void ZMExportChecks::Record(ZMCoreBaseElement& element, const boost::property_tree::ptree& saved)
{
    r5Values(element);
    links(element);
    danglingLinks(element, saved);
    switch (element.GetType()) {
    case T::Group_Users:
    case T::Default_Users:
    case T::Standard_User:
    case T::Default_User:
        return users(element);
    case T::Message_System_Dictionary:
    case T::Message_Dictionary:
    case T::Message_Dictionary_Bit8:
    case T::Message_Dictionary_Bit16:
    case T::Message_Dictionary_Bit32:
    case T::Message_Dictionary_Border_Crossings:
        return dictionary(element);
    case T::Program_ST:
        return program(element);
    case T::FBD:
        fireAlarmBlock(element);
        unknownBlock(element);
        constantInputs(element);
        return idleBlock(element);
    case T::Screen_Graphics_Item:
        sliderReach(element);
        operatorReach(element);
        return actionTargets(element);
    default:
        registerVariable(element);
        archiveSetting(element);
        return driver(element);
    }
}

// A tag marked for archiving is written to the workstation's archive at run time, which cannot
// work without its connection: without it the archive would stay off for the whole run. Told
// once, at the first such tag.
void ZMExportChecks::archiveSetting(ZMCoreBaseElement& element)
{
    const ZMProcessingDataSettings* s =
        IsArchivedDriverTag(element.GetType()) ? processingOf(element) : nullptr;
    if (m_bArchiveChecked || !s || !s->ToArchive())
        return;
    m_bArchiveChecked = true;
    const QString tag = QuotedPath(element);
    const auto unset = [&](const QString& field) {
        return tr("\"%1\" is marked for archiving, but the workstation's archive connection is not "
                  "set: \"%2\" is empty. Fill it in under \"Archive\" in the workstation's "
                  "editor.")
            .arg(tag, field);
    };
    if (!m_Arm.UseArchive())
        warning(tr("WARNING: \"%1\" is marked for archiving, but the workstation's archive is "
                   "switched off.")
                    .arg(tag));
    // The runtime refuses an archive without its database driver and says so in its event log.
    else if (m_Arm.ArchiveConnectionString().trimmed().isEmpty())
        warning(tr("WARNING: %1").arg(unset(tr("The connection string to the database"))));
    // Without a name the server takes the login's own database: the archive is written to, and
    // read from, that one, which is seldom the one meant.
    else if (m_Arm.ArchiveDatabaseName().trimmed().isEmpty())
        warning(tr("WARNING: %1").arg(unset(tr("Database name"))));
}

// The runtime runs the compiled code only: a program without it is either empty, not built or
// refused by its last build, whose first error is told while the project is open (the build log
// is not stored).
void ZMExportChecks::program(ZMCoreBaseElement& element)
{
    auto* p = dynamic_cast<ZMCoreProgramSTElement*>(&element);
    if (!p)
        return;
    const ZMProgramSTSettings& s = p->GetSettings();
    if (const QString code = s.CodeStr(); !code.trimmed().isEmpty())
        return programCode(element, code);
    // The line begins as for any program without code; what follows says why it has none.
    const QString noCode =
        tr("ERROR: The program \"%1\" has wrong code buffer.").arg(element.GetName());
    if (s.m_sText.trimmed().isEmpty())
        error(noCode, element);
    else if (!s.BuildError().isEmpty())
        error(noCode + ' ' +
                  tr("It did not build: %1. Open it (double-click this line), mend that place "
                     "and build it again with \"Compile\" (Ctrl+F5).")
                      .arg(s.BuildError()),
              element);
    else
        error(noCode + ' ' +
                  tr("It is not built yet, or its last build failed: open it (double-click this "
                     "line) and build it with \"Compile\" (Ctrl+F5); the build log names the "
                     "first error."),
              element);
}

void ZMExportChecks::users(ZMCoreBaseElement& element)
{
    const QString name = element.GetName();
    if (element.GetType() == T::Group_Users && element.GetChildren().isEmpty())
        warning(tr("WARNING: The group users \"%1\" is empty.").arg(name), element);
    // Without a default user nobody can log in at the runtime.
    if (element.GetType() == T::Default_Users && element.GetChildren().isEmpty())
        error(tr("ERROR: The group users \"%1\" is empty.").arg(name), element);
    if (auto* u = dynamic_cast<ZMCoreUserStandardElement*>(&element))
        user(element, *u->GetSettings());
    if (auto* u = dynamic_cast<ZMCoreUserDefaultElement*>(&element))
        user(element, *u->GetSettings());
}

void ZMExportChecks::dictionary(ZMCoreBaseElement& element)
{
    const QString name = element.GetName();
    if (element.GetType() == T::Message_System_Dictionary) {
        // The runtime reads its system messages from this file when it opens a project.
        const QFileInfo file(m_sSystemDictionaryFile);
        if (file.isFile() && file.size() == 0)
            error(tr("ERROR: The system dictionary file \"%1\" is empty.")
                      .arg(m_sSystemDictionaryFile));
        return;
    }
    if (const ZMDictionaryMessageList* rows = messageRows(element); rows && rows->isEmpty())
        warning(tr("WARNING: The dictionary \"%1\" is empty.").arg(name), element);
    if (auto* d = dynamic_cast<ZMCoreMessageDictionaryElement*>(&element);
        d && element.GetType() == T::Message_Dictionary && !d->GetSettings()->CheckingMatches())
        error(tr("ERROR: The dictionary file \"%1\" contains the same values.").arg(name) + ' ' +
                  tr("%1, and the runtime could not tell them apart: give one of them another "
                     "\"Value\" or tick its \"Disabled\" (double-click this line).")
                      .arg(firstUpper(sameValues(d->GetSettings()->GetMessagesList()))),
              element);
}

void ZMExportChecks::address(ZMCoreBaseElement& element, const QString& parameter,
                             const QString& text, ZMExportMessageCategory category)
{
    if (Zm::IsDottedDecimalAddress(text))
        return;
    const bool isError = category == ZMExportMessageCategory::Error;
    const QString incorrect =
        (isError ? tr("ERROR: The \"%1\" parameter contains an incorrect value in \"%2\".")
                 : tr("WARNING: The \"%1\" parameter contains an incorrect value in \"%2\"."))
            .arg(parameter, element.GetName());
    const auto say = [&](const QString& line) { m_Sink(category, line, element.GetID()); };
    if (Zm::HasLeadingZeroNumber(text))
        say(incorrect + ' ' +
            tr("\"%1\" holds a number with a leading zero, which is octal to other "
               "programs, which would reach another device by it. Write it without the "
               "leading zeros: %2.")
                .arg(text, Zm::WithoutLeadingZeros(text)));
    else
        say(incorrect + ' ' +
            tr("\"%1\" is no IPv4 address (four numbers 0 to 255 joined by dots). Mend it "
               "on its page (double-click this line).")
                .arg(text));
}

void ZMExportChecks::driver(ZMCoreBaseElement& element)
{
    // A driver reading another station's values reaches it by the external sources' address.
    // Warnings: the runtime reads the numbers as decimal, as the editors show them, and tells a
    // station address it cannot read, leaving the driver out, or a binding it cannot, connecting
    // unbound.
    if (const ZMExternalDataSettings* external =
            isDriverType(element.GetType()) ? DriverExternalData(element) : nullptr;
        external && external->UseExternalData()) {
        address(element, tr("External sources: IP-Address"), external->ClientIP(),
                ZMExportMessageCategory::Warning);
        if (!external->BindingIP().trimmed().isEmpty())
            address(element, tr("External sources: IP-Address (Binding)"), external->BindingIP(),
                    ZMExportMessageCategory::Warning);
    }
    // Made only for a line: this runs for every record.
    const auto line = [&element](const QString& parameter) {
        return tr("ERROR: The \"%1\" parameter contains an incorrect value in \"%2\".")
            .arg(parameter, element.GetName());
    };
    if (auto* m = dynamic_cast<ZMCoreDriverModbusTCPElement*>(&element);
        m && element.GetType() == T::Modbus && m->GetSettings().ModbusType() == 0) {
        address(element, tr("IP-address 1"), m->GetSettings().IPAddress1(),
                deviceAddressCategory(m->GetSettings().IPAddress1()));
        address(element, tr("IP-address 2"), m->GetSettings().IPAddress2(),
                deviceAddressCategory(m->GetSettings().IPAddress2()));
        return;
    }
    if (auto* m = dynamic_cast<ZMCoreDriverModbusRTUElement*>(&element);
        m && element.GetType() == T::Modbus_RTU && m->GetSettings().ModbusType() == 1) {
        if (!isPort(m->GetSettings().Port1()))
            error(line(tr("IP-port 1")), element);
        if (!isPort(m->GetSettings().Port2()))
            error(line(tr("IP-port 2")), element);
        return;
    }
    if (const ZMProcessingDataSettings* s = processingOf(element)) {
        if (const QString fault = limitsOutOfOrder(*s); !fault.isEmpty())
            error(tr("ERROR: \"%1\" contains incorrect borders values.").arg(QuotedPath(element)) +
                      ' ' +
                      tr("%1, and the limits rise LL < LA < LW < HW < HA < HL: mend them on its "
                         "page (double-click this line).")
                          .arg(firstUpper(fault)),
                  element);
    }
    // A period below 1 ms (a frequency above 2000 Hz gives 0) is kept as typed: the generator
    // refuses it when the run starts, and its value is then unreliable.
    if (auto* g = dynamic_cast<ZMCoreGeneratorElement*>(&element);
        g && g->GetSettings().PeriodMS() < zmgenerators::kShortestPeriodMs)
        warning(tr("WARNING: The generator \"%1\" has a period of %2 ms, which the runtime "
                   "refuses: its value will be unreliable. Give it a period of %3 ms or more (a "
                   "frequency of 2000 Hz or less) on its page (double-click this line).")
                    .arg(QuotedPath(element))
                    .arg(g->GetSettings().PeriodMS())
                    .arg(zmgenerators::kShortestPeriodMs),
                element);
    // A write query whose text holds no INSERT is kept as typed: the database plug-in never runs
    // it, so its values are never written.
    if (auto* q = dynamic_cast<ZMCoreSQLDatabaseElement*>(&element);
        q && element.GetType() == T::SQL_Database &&
        (q->GetSettings().Direction() == 1 || q->GetSettings().Direction() == 2) &&
        !zmdatabase::writeQueryRuns(q->GetSettings().SQLText().toStdString(),
                                    element.GetName().toStdString()))
        warning(tr("WARNING: The write query \"%1\" has no INSERT: the runtime runs only a text "
                   "holding INSERT for writing, so its values will never be written. Change its "
                   "text to an INSERT statement on its page (double-click this line).")
                    .arg(QuotedPath(element)),
                element);
}

void ZMExportChecks::r5Values(ZMCoreBaseElement& element)
{
    // A driver with external data reads each of its children by id from another station, and a
    // serving workstation hands out every variable and tag; R5 carries ids up to 65535 and
    // values as 32-bit integers, but to a reader that asks for the number.
    // A driver's status variables tell this station's own connection: they cross no station.
    const bool readOverR5 = readFromAnotherStation(element, false) &&
                            !dynamic_cast<const ZMCoreDriverModbusErrorElement*>(&element);
    const bool servedOverR5 =
        m_Arm.UseServer() && (element.GetType() == T::Channel || processingOf(element));
    // The runtime's client then does not connect the driver at all, and its event log names the
    // tag: no other element's value is read in its place.
    if (element.GetID() > kMaxR5Id && readFromAnotherStation(element, true))
        warning(tr("WARNING: The tag \"%1\" has the id %2, above %3: R5 cannot carry it.")
                    .arg(QuotedPath(element), QString::number(element.GetID()),
                         QString::number(kMaxR5Id)));
    auto* linkEnd = dynamic_cast<IZMCoreElementLinksInterface*>(&element);
    if (!(readOverR5 || servedOverR5) || !linkEnd)
        return;
    const CZMDataDimension dimension = linkEnd->GetDimension();
    // A REAL or LREAL tag asks for the number, fraction and all, which only a station of this
    // version serves; a plain read, an older station's or an integer tag's, takes a whole number.
    const QString floating = dimension == dtREAL ? QStringLiteral("REAL") : QStringLiteral("LREAL");
    if ((dimension == dtREAL || dimension == dtLREAL) && readOverR5)
        warning(tr("WARNING: The tag \"%1\" is %2: R5 carries its fraction only from a station "
                   "of this version; an older one serves it as a whole number.")
                    .arg(QuotedPath(element), floating));
    else if (dimension == dtREAL || dimension == dtLREAL)
        warning(tr("WARNING: The tag \"%1\" is %2: a station of an older version, or a tag of a "
                   "whole-number type, reads it over R5 as a whole number.")
                    .arg(QuotedPath(element), floating));
    // Whole numbers beyond 32 bits cross whole in the value field, a binary64 number, which
    // holds them exactly only below 2^53: a larger one is refused as unreliable.
    if (dimension == dtLINT || dimension == dtULINT)
        warning(tr("WARNING: The tag \"%1\" is %2, and R5 carries whole numbers exactly only up "
                   "to 9007199254740991: a larger value is unreliable at the other station.")
                    .arg(QuotedPath(element),
                         dimension == dtLINT ? QStringLiteral("LINT") : QStringLiteral("ULINT")));
}

void ZMExportChecks::links(ZMCoreBaseElement& element)
{
    const QList<LinkRecord> incoming = zm_link_roles::Incoming(&element);
    if (incoming.isEmpty())
        return;
    // Most elements take one link from one source, which is never wrong: the names are made only
    // where a line may be said.
    const bool fromOne = std::all_of(incoming.begin(), incoming.end(), [&](const LinkRecord& r) {
        return r.external_id == incoming.front().external_id;
    });
    if (zm_link_roles::Of(&element).takes && (fromOne || !zm_link_roles::HoldsValue(&element)))
        return;
    const QString receiver = QuotedPath(element);
    QStringList sources;
    for (const LinkRecord& record : incoming) {
        const ZMCoreBaseElement* far = ZMCoreIDContainer::isInstance()
                                           ? ZMCoreIDContainer::instance()->Find(record.external_id)
                                           : nullptr;
        const QString source = far ? QuotedPath(*far) : zm_core_links::FarIdText(record);
        if (!sources.contains(source))
            sources << source;
        // The runtime leaves such a link alone, and its load tells it.
        if (!zm_link_roles::Of(&element).takes)
            warning(tr("WARNING: The link from \"%1\" to \"%2\" can never carry a value: \"%3\" "
                       "only gives values. Delete it with \"Delete connections\" on \"%3\" and "
                       "drag the two onto each other again: the value then flows to \"%4\".")
                        .arg(source, receiver, element.GetName(), far ? far->GetName() : source),
                    element);
    }
    // Each cycle the value is the last source's, the others' values overwritten by it: told, as
    // the runtime runs it so.
    if (sources.size() > 1 && zm_link_roles::HoldsValue(&element))
        warning(tr("WARNING: \"%1\" takes its value from %2 sources (\"%3\"), and a value has one "
                   "source. Keep one and delete the others with \"Delete connections\" on \"%4\".")
                    .arg(receiver, QString::number(sources.size()),
                         sources.join(QStringLiteral("\", \"")), element.GetName()),
                element);
}
