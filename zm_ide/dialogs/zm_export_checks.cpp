#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_element_type.h"
#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/settings/zm_arm_settings.h"
#include "core/settings/zm_processing_data_settings.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>

#include <algorithm>

namespace {

using T = ZMElementType;

QString tr(const char* text)
{
    return QCoreApplication::translate("ZMExportToRTMDialog", text);
}

// The limits of a value-processing part pass when processing or limit checking is off, or when
// they rise strictly (a limit that is no number fails).
bool limitsInOrder(const ZMProcessingDataSettings& s)
{
    if (!s.IsProcessingUsed() || !s.IsBordersUsed())
        return true;
    return s.GetLL() < s.GetLA() && s.GetLA() < s.GetLW() && s.GetLW() < s.GetHW() &&
           s.GetHW() < s.GetHA() && s.GetHA() < s.GetHL();
}

// The value-processing part of an element of class Element; null when it is of another class.
template <typename Element> const ZMProcessingDataSettings* processing(ZMCoreBaseElement& element)
{
    auto* typed = dynamic_cast<Element*>(&element);
    return typed ? &static_cast<const ZMProcessingDataSettings&>(typed->GetSettings()) : nullptr;
}

const ZMProcessingDataSettings* processingOf(ZMCoreBaseElement& element)
{
    switch (element.GetType()) {
    case T::Generator:
    case T::Generator0:
    case T::Generator1:
    case T::Generator2:
    case T::Generator3:
        return processing<ZMCoreGeneratorElement>(element);
    case T::Modbus_Register:
        return processing<ZMCoreDriverModbusRegisterElement>(element);
    case T::Read_Write_Driver_Tag:
        return processing<ZMCoreDriverRWTagElement>(element);
    case T::SQL_Database:
        return processing<ZMCoreSQLDatabaseElement>(element);
    default:
        return nullptr;
    }
}

bool isIPv4(const QString& text)
{
    QHostAddress address;
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

bool isPort(int port)
{
    return port >= 1 && port <= 65535;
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

// Whether the runtime's login dialog can let the user in: a login and a password verifier.
bool canLogIn(ZMCoreBaseElement& user)
{
    const auto hasAccount = [](const ZMUserSettingsBase& s) {
        return !s.Login().trimmed().isEmpty() && s.HasPassword();
    };
    if (auto* u = dynamic_cast<ZMCoreUserStandardElement*>(&user))
        return hasAccount(*u->GetSettings());
    if (auto* u = dynamic_cast<ZMCoreUserDefaultElement*>(&user))
        return hasAccount(*u->GetSettings());
    return false;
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

// The external-data part of a driver element; null for every other element.
const ZMExternalDataSettings* externalDataOf(ZMCoreBaseElement* element)
{
    if (auto* d = dynamic_cast<ZMCoreDriverModbusTCPElement*>(element))
        return &d->GetSettings().m_ExternalData;
    if (auto* d = dynamic_cast<ZMCoreDriverModbusRTUElement*>(element))
        return &d->GetSettings().m_ExternalData;
    if (auto* d = dynamic_cast<ZMCoreDriverRWElement*>(element))
        return &d->GetSettings();
    return nullptr;
}

// The highest element id the R5 client takes.
constexpr long kMaxR5Id = 65535;

// Whether element is read from another station: it lies below a driver with external data on,
// as its direct child when directChild (the ids the client is configured with), at any depth
// otherwise (groups included: their tags are read by id all the same).
bool readFromAnotherStation(const ZMCoreBaseElement& element, bool directChild)
{
    for (ZMCoreBaseElement* above = element.GetParent(); above; above = above->GetParent()) {
        if (const ZMExternalDataSettings* external = externalDataOf(above))
            return external->UseExternalData();
        if (directChild)
            return false;
    }
    return false;
}

} // namespace

ZMExportChecks::ZMExportChecks(const ZMARMSettings& arm, const QString& systemDictionaryFile,
                               Sink sink)
    : m_Arm(arm), m_sSystemDictionaryFile(systemDictionaryFile), m_Sink(std::move(sink))
{
}

void ZMExportChecks::error(const QString& text)
{
    m_Sink(ZMExportMessageCategory::Error, text);
}

void ZMExportChecks::warning(const QString& text)
{
    m_Sink(ZMExportMessageCategory::Warning, text);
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
    if (screens && screens->GetChildren().isEmpty())
        return;
    if (!screens || !holdsStartScreen(*screens))
        error(tr("The \"Start screen\" was not found: set a screen's \"Set As Start\" in its "
                 "properties."));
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
    if (passwords && atTheControls.isEmpty()) {
        error(tr("ERROR: Nobody can log in at the runtime: the password system is on and no user "
                 "has a login and a password. Set a user's login and password under \"Users\", "
                 "or tick \"Disable the password system\" in the workstation's editor."));
        return;
    }
    if (!passwords && atTheControls.isEmpty()) {
        error(tr("ERROR: Nobody can start the project at the runtime: the password system is off "
                 "and there is no default user. Add one to the \"Default Users\" group under "
                 "\"Users\"."));
        return;
    }
    if (std::none_of(atTheControls.begin(), atTheControls.end(),
                     [](ZMCoreBaseElement* u) { return mayStart(*u); }))
        error(tr("ERROR: Nobody can start the project at the runtime: no user %1 is in a group "
                 "with the right \"Start EM\". Tick it in the user group's editor under "
                 "\"Users\".")
                  .arg(passwords ? tr("who can log in") : tr("of the default users")));
}

void ZMExportChecks::user(const ZMCoreBaseElement& element, const QString& name,
                          const QString& surname, const QString& login, bool hasPassword)
{
    if (m_Arm.DisablePasswordSystem())
        return;
    if (name.trimmed().isEmpty() || surname.trimmed().isEmpty() || login.trimmed().isEmpty())
        error(tr("ERROR: The user \"%1\" has incorrectly filled in data.").arg(element.GetName()));
    else if (!hasPassword)
        error(tr("ERROR: The user \"%1\" has no password.").arg(element.GetName()));
}

void ZMExportChecks::Record(ZMCoreBaseElement& element)
{
    r5Values(element);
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
        if (auto* p = dynamic_cast<ZMCoreProgramSTElement*>(&element);
            p && p->GetSettings().CodeStr().trimmed().isEmpty())
            error(tr("ERROR: The program \"%1\" has wrong code buffer.").arg(element.GetName()));
        return;
    default:
        archiveSetting(element);
        return driver(element);
    }
}

// A tag marked for archiving is written to the workstation's archive at run time, which cannot
// work without its connection: without it the archive would stay off for the whole run. Told
// once, at the first such tag.
void ZMExportChecks::archiveSetting(ZMCoreBaseElement& element)
{
    const bool archivedTag =
        element.GetType() == T::Modbus_Register || element.GetType() == T::Read_Write_Driver_Tag;
    const ZMProcessingDataSettings* s = archivedTag ? processingOf(element) : nullptr;
    if (m_bArchiveChecked || !s || !s->ToArchive())
        return;
    m_bArchiveChecked = true;
    const QString tag = QuotedPath(element);
    if (!m_Arm.UseArchive())
        warning(tr("WARNING: \"%1\" is marked for archiving, but the workstation's archive is "
                   "switched off.")
                    .arg(tag));
    else if (m_Arm.ArchiveConnectionString().trimmed().isEmpty() ||
             m_Arm.ArchiveDatabaseName().trimmed().isEmpty())
        error(tr("ERROR: \"%1\" is marked for archiving, but the workstation's archive connection "
                 "is not set.")
                  .arg(tag));
}

void ZMExportChecks::users(ZMCoreBaseElement& element)
{
    const QString name = element.GetName();
    if (element.GetType() == T::Group_Users && element.GetChildren().isEmpty())
        warning(tr("WARNING: The group users \"%1\" is empty.").arg(name));
    // Without a default user nobody can log in at the runtime.
    if (element.GetType() == T::Default_Users && element.GetChildren().isEmpty())
        error(tr("ERROR: The group users \"%1\" is empty.").arg(name));
    if (auto* u = dynamic_cast<ZMCoreUserStandardElement*>(&element)) {
        const auto* s = u->GetSettings();
        user(element, s->Name(), s->Surname(), s->Login(), s->HasPassword());
    }
    if (auto* u = dynamic_cast<ZMCoreUserDefaultElement*>(&element)) {
        const auto* s = u->GetSettings();
        user(element, s->Name(), s->Surname(), s->Login(), s->HasPassword());
    }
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
        warning(tr("WARNING: The dictionary \"%1\" is empty.").arg(name));
    if (auto* d = dynamic_cast<ZMCoreMessageDictionaryElement*>(&element);
        d && element.GetType() == T::Message_Dictionary && !d->GetSettings()->CheckingMatches())
        error(tr("ERROR: The dictionary file \"%1\" contains the same values.").arg(name));
}

void ZMExportChecks::driver(ZMCoreBaseElement& element)
{
    const QString name = element.GetName();
    const QString line = tr("ERROR: The \"%1\" parameter contains an incorrect value in \"%2\".");
    if (auto* m = dynamic_cast<ZMCoreDriverModbusTCPElement*>(&element);
        m && element.GetType() == T::Modbus && m->GetSettings().ModbusType() == 0) {
        if (!isIPv4(m->GetSettings().IPAddress1()))
            error(line.arg(tr("IP-address 1"), name));
        if (!isIPv4(m->GetSettings().IPAddress2()))
            error(line.arg(tr("IP-address 2"), name));
        return;
    }
    if (auto* m = dynamic_cast<ZMCoreDriverModbusRTUElement*>(&element);
        m && element.GetType() == T::Modbus_RTU && m->GetSettings().ModbusType() == 1) {
        if (!isPort(m->GetSettings().Port1()))
            error(line.arg(tr("IP-port 1"), name));
        if (!isPort(m->GetSettings().Port2()))
            error(line.arg(tr("IP-port 2"), name));
        return;
    }
    if (const ZMProcessingDataSettings* s = processingOf(element); s && !limitsInOrder(*s))
        error(tr("ERROR: \"%1\" contains incorrect borders values.").arg(QuotedPath(element)));
}

void ZMExportChecks::r5Values(ZMCoreBaseElement& element)
{
    // A driver with external data reads each of its children by id from another station, and a
    // serving workstation hands out every variable and tag; R5 carries ids up to 65535 and
    // values as 32-bit integers.
    const bool readOverR5 = readFromAnotherStation(element, false);
    const bool servedOverR5 =
        m_Arm.UseServer() && (element.GetType() == T::Channel || processingOf(element));
    if (element.GetID() > kMaxR5Id && readFromAnotherStation(element, true))
        error(tr("ERROR: The tag \"%1\" has the id %2, above %3: R5 cannot carry it.")
                  .arg(QuotedPath(element))
                  .arg(element.GetID())
                  .arg(kMaxR5Id));
    auto* linkEnd = dynamic_cast<IZMCoreElementLinksInterface*>(&element);
    if (!(readOverR5 || servedOverR5) || !linkEnd)
        return;
    const CZMDataDimension dimension = linkEnd->GetDimension();
    if (dimension == dtREAL || dimension == dtLREAL)
        warning(tr("WARNING: The tag \"%1\" is %2, and R5 carries whole numbers: its fraction "
                   "is lost.")
                    .arg(QuotedPath(element),
                         dimension == dtREAL ? QStringLiteral("REAL") : QStringLiteral("LREAL")));
}
