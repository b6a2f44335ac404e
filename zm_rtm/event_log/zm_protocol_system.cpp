#include "zm_rtm/event_log/zm_protocol_system.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_operator_log.h"
#include "core/base/zm_save_protocol_thread.h"
#include "core/base/zm_thread_end.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/files/zm_save_file.h"
#include "zm_common/files/zm_writable_folder.h"
#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/event_log/zm_protocol_document.h"
#include "zm_rtm/event_log/zm_protocol_file.h"
#include "zm_rtm/event_log/zm_run_marker.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/sound_system/zm_sound_system.h"
#include "zm_rtm/users_dictionaries/zm_dictionaries_container.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include <unistd.h>

namespace {

// The event log's line on the status bar while its file cannot be written.
const QString kHealthPart = QStringLiteral("Event log");
constexpr Zm::int64_t kFailedWriteRetryMs = 1000;

// The steady clock's milliseconds, for the pause between tries of a failing file: a wall clock
// stepped back would stop the tries for as long as the step.
Zm::int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ZMProtocolSystem::LoadErrorReporter& loadErrorReporter()
{
    static ZMProtocolSystem::LoadErrorReporter reporter;
    return reporter;
}

QString currentOperator()
{
    return ZMUsersContainer::isInstance() ? ZMUsersContainer::instance()->GetCurrentFIO()
                                          : QString();
}

// Truncation toward zero that saturates instead of overflowing on values beyond the type.
template <typename Int> Int truncated(double value)
{
    if (std::isnan(value))
        return 0;
    const double low = static_cast<double>(std::numeric_limits<Int>::min());
    const double high = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= low)
        return std::numeric_limits<Int>::min();
    if (value >= high)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// The name of the dictionary element id, or empty when there is none.
QString dictionaryName(long id)
{
    if (!ZMCoreIDContainer::isInstance())
        return QString();
    const ZMCoreBaseElement* element = ZMCoreIDContainer::instance()->Find(id);
    return element ? element->GetName() : QString();
}

int bitCount(ZMDictionaryType type)
{
    switch (type) {
    case ZMDictionaryType::Bits8:
        return 8;
    case ZMDictionaryType::Bits16:
        return 16;
    case ZMDictionaryType::Bits32:
        return 32;
    default:
        return 0;
    }
}

// Integers up to this magnitude are held exactly by a double and printed with all their digits.
constexpr double kWholeDigitsUpTo = 9007199254740992.0; // 2^53

// The value as a message shows it: a whole number with all its digits (3000000000, not 3e+09,
// which an operator reads as another number), any other in six significant digits.
QString messageNumber(double value)
{
    if (std::trunc(value) == value && std::fabs(value) <= kWholeDigitsUpTo)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 6);
}

// A limit or value message's text: "###" becomes the value, a blank and the unit (the value
// alone when the unit is empty or "..."), "##" the value. Read in one pass, so a unit or a
// message that holds "%1" or "##" itself is taken as it stands.
QString filledText(const QString& text, const QString& unit, double value)
{
    const QString number = messageNumber(value);
    const bool withUnit = !unit.isEmpty() && unit != QLatin1String("...");
    const QString withUnitText = withUnit ? number + QLatin1Char(' ') + unit : number;
    QString result;
    for (int i = 0; i < text.size();) {
        if (text.midRef(i, 3) == QLatin1String("###")) {
            result += withUnitText;
            i += 3;
        } else if (text.midRef(i, 2) == QLatin1String("##")) {
            result += number;
            i += 2;
        } else {
            result += text.at(i++);
        }
    }
    return result;
}

// The R5 interpreters' share of the event log: the newest record and the records of other
// stations' connections and commands.
void installRemoteStationHooks()
{
    zm_rtm::DriverServices& services = zm_rtm::GetDriverServices();
    services.newestRecord = [] {
        zm_rtm::EventLogRecord record;
        if (!ZMProtocolSystem::isInstance())
            return record;
        const ZMProtocolMessageItem item =
            ZMProtocolSystem::instance()->ReturnLastMessageItem(record.serial);
        record.category = item.getCategory();
        record.message = item.getMessage();
        record.sender = item.getSender();
        return record;
    };
    services.showCustomMessage = [](const QString& category, int value, const QString& message,
                                    const QString& sender) {
        if (ZMProtocolSystem::isInstance())
            ZMProtocolSystem::instance()->ShowCustomMessage(category, value, message, sender);
    };
    services.showOperatorMessage = [](const QString& category, int value, const QString& message,
                                      const QString& user, const QString& sender) {
        if (ZMProtocolSystem::isInstance())
            ZMProtocolSystem::instance()->ShowCustomMessageWhithOperator(category, value, message,
                                                                         user, sender);
    };
    services.showClientConnectionRecord = [](const QString& message, const QString& sender) {
        return ZMProtocolSystem::isInstance() &&
               ZMProtocolSystem::instance()->ShowClientConnectionRecord(message, sender);
    };
}

} // namespace

// --- Installation

void zm_rtm::InstallEventLog()
{
    ZMProtocolMessageItem::RegisterMetaType();
    auto showMessage = [](const QDateTime& time, long dictionaryId, double previous, double current,
                          const QString& sender) {
        if (ZMProtocolSystem::isInstance())
            ZMProtocolSystem::instance()->ShowMessage(time.toLocalTime(), dictionaryId, previous,
                                                      current, sender);
    };
    GetDriverServices().showMessage = showMessage;
    GetDriverServices().showBordersMessage = [](long dictionaryId, double zone,
                                                const QString& sender, const QString& unit,
                                                double value) {
        if (ZMProtocolSystem::isInstance())
            ZMProtocolSystem::instance()->ShowBordersMessage(dictionaryId, zone, sender, unit,
                                                             value);
    };
    ZMCoreSystemMessageVariableElement::SetMessageLog([](const QDateTime& time, long dictionaryId,
                                                         double previous, double current,
                                                         const QString& sender, bool unreliable) {
        if (ZMProtocolSystem::isInstance())
            ZMProtocolSystem::instance()->ShowMessage(time.toLocalTime(), dictionaryId, previous,
                                                      current, sender, unreliable);
    });
    // Programs stopped by their budget, refused or failing reach the operator, not only stderr.
    zm_core::SetOperatorLog(
        [](const QString& category, const QString& text, const QString& sender) {
            if (ZMProtocolSystem::isInstance())
                ZMProtocolSystem::instance()->ShowCustomMessage(category, 0, text, sender);
        });
    installRemoteStationHooks();
}

namespace {

// The user's own folder for an event log that has nowhere else to go, made on the way; empty
// when it can be made nowhere.
QString userFolder()
{
    const zm_folders::WritableFolder folder =
        zm_folders::FindWritableFolder(std::string(), "rtm/event_log", zm_folders::FolderUse::Logs);
    return QFile::decodeName(folder.path.c_str());
}

// Where this user's runtime keeps the log named name: there, when its folder may be written;
// else (another user's export, a read-only mount) in the user's own folder, under the log's base
// name and a part of its path's hash, so that the log is written as the run goes, outlives a kill
// and is read again at the next start of the same project. told says so. A folder that is not
// there (yet) is kept: the writes are tried again, and what they cannot take is saved at close.
QString writablePlace(const QString& name, QString& told)
{
    if (name.isEmpty())
        return name;
    const QFileInfo file(name);
    // Asked as the system asks it: a folder of another owner and a read-only mount fail alike.
    if (::access(QFile::encodeName(file.absolutePath()).constData(), W_OK) == 0 || errno == ENOENT)
        return name;
    const QString cause = QString::fromLocal8Bit(std::strerror(errno));
    const QString own = userFolder();
    // Nowhere to go: the first write says why, and the records wait in memory.
    if (own.isEmpty())
        return name;
    const QByteArray hash =
        QCryptographicHash::hash(file.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(8);
    const QString moved = own + file.completeBaseName() + QLatin1Char('-') +
                          QString::fromLatin1(hash) + QLatin1Char('.') + file.suffix();
    told = QStringLiteral("The event log cannot be written to \"%1\" (%2): it is kept in \"%3\".")
               .arg(file.absoluteFilePath(), cause, moved);
    return moved;
}

} // namespace

// --- Singleton

template class ZMLazySingleton<ZMProtocolSystem>;

void ZMProtocolSystem::SetLoadErrorReporter(LoadErrorReporter reporter)
{
    loadErrorReporter() = std::move(reporter);
}

ZMProtocolSystem::ZMProtocolSystem()
    : m_pModelTimer(new QTimer(this)), m_pDocument(std::make_unique<ZMProtocolDocument>()),
      m_pEncodedFront(std::make_unique<ZMProtocolEncodedFront>())
{
    ZMProtocolMessageItem::RegisterMetaType();
    ZMARMSettings arm;
    ZMCoreArmSettingsContainer::instance()->GetSettings(arm);
    m_sFileName = zm_protocol_file::FileName(
        zm_rtm::Settings::instance()->GetCurrentProjectFileName(), arm.ProtocolFileName());
    QString moved;
    const QString placed = m_sFileName;
    m_sFileName = writablePlace(m_sFileName, moved);
    // The log beside the project stays its history: read at each start, never written.
    if (m_sFileName != placed)
        m_sEarlierFileName = placed;
    // A run killed while it wrote the log leaves its temporary file: whole and newer, it holds
    // the newest records, which the rename would have kept.
    QStringList told;
    if (!moved.isEmpty()) {
        qWarning().noquote() << moved;
        told << moved;
    }
    for (const auto& left :
         zm_protocol_file::RecoverTemporaries(m_sFileName, QDateTime::currentDateTime())) {
        const QString text = zm_protocol_file::Describe(left);
        if (left.fate == zm_protocol_file::LeftTemporary::Removed) {
            qInfo().noquote() << text;
        } else {
            qWarning().noquote() << text;
            told << text;
        }
    }
    if (arm.LoadProtocolOnStart() &&
        (QFile::exists(m_sFileName) ||
         (!m_sEarlierFileName.isEmpty() && QFile::exists(m_sEarlierFileName))))
        OnLoadProtocolFileName();
    // The first records of the run say what became of the log's history.
    for (const QString& text : told)
        ShowCustomMessage(QStringLiteral("system"), 0, text,
                          zm_rtm::Settings::instance()->GetProgramTitle());
    m_sRunMark = zm_run_marker::MarkFor(m_sFileName);
    tellRunThatDidNotStop();
    connect(m_pModelTimer, &QTimer::timeout, this, &ZMProtocolSystem::OnUpdateModelTimer);
    // Runs once after the first change of a batch, so the GUI thread sleeps while none comes.
    m_pModelTimer->setSingleShot(true);
    m_pModelTimer->setInterval(kModelUpdatePeriodMs);
}

ZMProtocolSystem::~ZMProtocolSystem()
{
    OnStop();
    // Records made while the runtime was stopped are not lost when the project closes.
    deliverQueuedRecords();
    writeUnsavedRecords();
}

int ZMProtocolSystem::maximumRecords()
{
    ZMARMSettings arm;
    ZMCoreArmSettingsContainer::instance()->GetSettings(arm);
    return static_cast<int>(std::min<unsigned>(
        arm.MaximumNumberOfRecords(), static_cast<unsigned>(std::numeric_limits<int>::max())));
}

// --- Makers

bool ZMProtocolSystem::AddProtocolMessageItem(ZMProtocolMessageItem& item)
{
    const int maximum = maximumRecords();
    const bool client = isClientRecord(item);
    QList<Zm::int64_t> dropped;
    if (client) {
        // A client's record makes room among the clients' records only, below both bounds.
        const int clients = static_cast<int>(m_ClientSerials.size());
        const int need = std::max({clients - ClientRecordShare(static_cast<unsigned>(maximum)) + 1,
                                   m_list.size() - maximum + 1, 0});
        if (need > clients)
            return false;
        for (int i = 0; i < need; ++i)
            dropped << dropOldestClientRecord();
    }
    const Zm::int64_t serial = m_iNextListSerial++;
    m_list.append(item);
    m_Serials.append(serial);
    if (client)
        m_ClientSerials.push_back(serial);
    while (m_list.size() > maximum)
        dropped << dropOldestRecord();
    // Queued: the records reach the document on this object's thread, in the order they were
    // made, whichever thread made them.
    QMetaObject::invokeMethod(
        this, [this, item, serial, dropped] { addToDocument(item, serial, dropped); },
        Qt::QueuedConnection);
    return true;
}

Zm::int64_t ZMProtocolSystem::dropOldestClientRecord()
{
    const Zm::int64_t serial = m_ClientSerials.front();
    m_ClientSerials.pop_front();
    const int index = indexOf(m_Serials, serial);
    ZM_ASSERT(index >= 0);
    m_list.removeAt(index);
    m_Serials.removeAt(index);
    return serial;
}

Zm::int64_t ZMProtocolSystem::dropOldestRecord()
{
    const Zm::int64_t serial = m_Serials.takeFirst();
    m_list.removeFirst();
    if (!m_ClientSerials.empty() && m_ClientSerials.front() == serial)
        m_ClientSerials.pop_front();
    return serial;
}

int ZMProtocolSystem::indexOf(const QList<Zm::int64_t>& serials, Zm::int64_t serial)
{
    const auto found = std::lower_bound(serials.begin(), serials.end(), serial);
    return found != serials.end() && *found == serial ? static_cast<int>(found - serials.begin())
                                                      : -1;
}

bool ZMProtocolSystem::isClientRecord(const ZMProtocolMessageItem& item)
{
    return zm_rtm::IsOutsideClientRecord(item.getCategory(), item.getSender());
}

int ZMProtocolSystem::ClientRecordShare(unsigned maximum)
{
    const Zm::uint64_t share = Zm::uint64_t(maximum) * kClientRecordSharePercent / 100u;
    return static_cast<int>(std::min<Zm::uint64_t>(share, std::numeric_limits<int>::max()));
}

void ZMProtocolSystem::DoUpdateModel()
{
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(m_ModelLock);
        first = !m_bModelUpdate;
        m_bModelUpdate = true;
    }
    if (!first)
        return;
    // Queued: changes come from any thread, and the timer belongs to the GUI thread.
    QMetaObject::invokeMethod(
        m_pModelTimer,
        [timer = m_pModelTimer] {
            if (!timer->isActive())
                timer->start();
        },
        Qt::QueuedConnection);
}

void ZMProtocolSystem::requestSound(const DictionaryMessageItem_t& message, int priority,
                                    const ZMSoundOwner& owner)
{
    if (message.sound.isEmpty() || message.sound == QLatin1String("none") ||
        zm_rtm::Settings::instance()->GetLoadState() != zm_rtm::ProjectRunning ||
        !ZMSoundSystem::isInstance())
        return;
    // From another thread the request is only queued: this maker holds the list lock, which the
    // GUI thread may be waiting for. The record's acknowledgement ends the sound it asked for.
    ZMSoundSystem::instance()->RequestFor(owner, message.sound, message.playback, priority);
}

Zm::int64_t ZMProtocolSystem::addRecord(const DictionaryMessageItem_t& message, int value,
                                        const QString& text, const QDateTime& time,
                                        const QString& user, const QString& sender)
{
    ZMProtocolMessageItem item(value, message.category, text, user, time, sender, QString());
    return AddProtocolMessageItem(item) ? m_Serials.last() : -1;
}

void ZMProtocolSystem::ShowSystemMessage(int code, const QString& sender)
{
    std::lock_guard<std::mutex> lock(m_ListLock);
    if (!ZMDictionariesContainer::isInstance())
        return;
    const DictionaryMessageItem_t message =
        ZMDictionariesContainer::instance({})->GetSystemDictionaryItem(code);
    if (!message.found)
        return;
    const Zm::int64_t serial = addRecord(message, message.value, message.message,
                                         QDateTime::currentDateTime(), currentOperator(), sender);
    requestSound(message, 0, {serial, QString()});
    DoUpdateModel();
}

void ZMProtocolSystem::ShowCustomMessage(QString category, int value, const QString& message,
                                         const QString& sender)
{
    ShowCustomMessageWhithOperator(std::move(category), value, message, currentOperator(), sender);
}

void ZMProtocolSystem::ShowCustomMessageWhithOperator(QString category, int value,
                                                      const QString& message, QString user,
                                                      const QString& sender)
{
    std::lock_guard<std::mutex> lock(m_ListLock);
    ZMProtocolMessageItem item(value, category, message, user, QDateTime::currentDateTime(), sender,
                               QString());
    AddProtocolMessageItem(item);
    DoUpdateModel();
}

bool ZMProtocolSystem::ShowClientConnectionRecord(const QString& message, const QString& sender)
{
    std::lock_guard<std::mutex> lock(m_ListLock);
    ZMProtocolMessageItem item(0, QStringLiteral("system"), message, currentOperator(),
                               QDateTime::currentDateTime(), sender, QString());
    if (!AddProtocolMessageItem(item))
        return false;
    DoUpdateModel();
    return true;
}

void ZMProtocolSystem::ShowMessage(QDateTime time, const long& id, const double& previous,
                                   const double& current, const QString& sender, bool unreliable)
{
    // No number (a NaN a program computed) is the value of no row: read as 0 it recorded the
    // message of 0, and every bit of a bit dictionary as cleared.
    if (id < 0 || std::isnan(current))
        return;
    std::lock_guard<std::mutex> lock(m_ListLock);
    if (!ZMDictionariesContainer::isInstance())
        return;
    const ZMDictionariesContainer* dictionaries = ZMDictionariesContainer::instance({});
    const QString user = currentOperator();
    const QString name = dictionaryName(id);
    const ZMDictionaryType type = dictionaries->GetDictionaryType(name);
    if (type == ZMDictionaryType::Plain) {
        DictionaryMessageItem_t message =
            dictionaries->GetDictionaryItem(name, truncated<Zm::int32_t>(current));
        if (!message.found || message.tempDisable)
            return;
        if (unreliable)
            message.category = QLatin1String(kUnreliableCategory);
        // The row's text as it stands: the row names the value's meaning.
        const Zm::int64_t serial =
            addRecord(message, message.value, message.message, time, user, sender);
        requestSound(message, 0, {serial, QString()});
        DoUpdateModel();
        return;
    }
    const int bits = bitCount(type);
    if (bits == 0)
        return;
    // The two values as the bit dictionary sees them: 32-bit numbers (64-bit for 32 bits, so
    // that the upper half of an unsigned value survives), of which only the low bits count.
    const auto lowBits = [bits](double value) {
        const Zm::uint64_t mask = bits == 32 ? 0xFFFFFFFFull : (Zm::uint64_t(1) << bits) - 1;
        const Zm::int64_t whole =
            bits == 32 ? truncated<Zm::int64_t>(value) : truncated<Zm::int32_t>(value);
        return static_cast<Zm::uint64_t>(whole) & mask;
    };
    const Zm::uint64_t before = lowBits(previous);
    const Zm::uint64_t after = lowBits(current);
    if (before == after)
        return;
    addBitMessages(dictionaries->GetDictionaryItemsList(name), bits, before, after, user, sender,
                   unreliable);
    DoUpdateModel();
}

void ZMProtocolSystem::addBitMessages(const ZMDictionaryMessageList& rows, int bits,
                                      Zm::uint64_t before, Zm::uint64_t after, const QString& user,
                                      const QString& sender, bool unreliable)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int bit = 0; bit < bits; ++bit) {
        const Zm::uint64_t flag = Zm::uint64_t(1) << bit;
        if ((before & flag) == (after & flag))
            continue;
        // Rows 2k and 2k + 1 are bit k cleared and set.
        const int index = 2 * bit + ((after & flag) ? 1 : 0);
        if (index >= rows.size())
            break;
        const ZMDictionaryMessageItem& row = rows.at(index);
        if (row.tempDisable)
            continue;
        DictionaryMessageItem_t message;
        message.found = true;
        message.category = unreliable ? QString::fromLatin1(kUnreliableCategory) : row.category;
        message.sound = row.sound;
        message.playback = row.playback;
        const int priority = ZMCoreCategoriesContainer::isInstance()
                                 ? ZMCoreCategoriesContainer::instance()->GetPriority(row.category)
                                 : 0;
        const Zm::int64_t serial = addRecord(message, 0, row.message, now, user, sender);
        requestSound(message, priority, {serial, QString()});
    }
}

void ZMProtocolSystem::ShowBordersMessage(const long& id, const double& border,
                                          const QString& sender, const QString& unit,
                                          const double& value)
{
    if (id < 0)
        return;
    std::lock_guard<std::mutex> lock(m_ListLock);
    if (!ZMDictionariesContainer::isInstance())
        return;
    const ZMDictionariesContainer* dictionaries = ZMDictionariesContainer::instance({});
    const QString user = currentOperator();
    const QString name = dictionaryName(id);
    if (dictionaries->GetDictionaryType(name) != ZMDictionaryType::Border)
        return;
    const DictionaryMessageItem_t message =
        dictionaries->GetDictionaryItem(name, truncated<Zm::int32_t>(border));
    // A limit's horn sounds on until its record is acknowledged or the sound is switched off,
    // also once the value is back in its normal band.
    if (!message.found || message.tempDisable)
        return;
    const Zm::int64_t serial =
        addRecord(message, message.value, filledText(message.message, unit, value),
                  QDateTime::currentDateTime(), user, sender);
    requestSound(message, 0, {serial, QString()});
    DoUpdateModel();
}

// --- Readers

ZMProtocolListSnapshot ZMProtocolSystem::GetListSnapshot() const
{
    std::lock_guard<std::mutex> lock(m_ListLock);
    return {m_list, m_Serials.isEmpty() ? m_iNextListSerial : m_Serials.first(), m_Serials};
}

ZMProtocolMessageItem ZMProtocolSystem::ReturnLastMessageItem() const
{
    Zm::int64_t serial = -1;
    return ReturnLastMessageItem(serial);
}

ZMProtocolMessageItem ZMProtocolSystem::ReturnLastMessageItem(Zm::int64_t& serial) const
{
    std::lock_guard<std::mutex> lock(m_ListLock);
    serial = m_list.isEmpty() ? -1 : m_Serials.last();
    return m_list.isEmpty() ? ZMProtocolMessageItem() : m_list.last();
}

QString ZMProtocolSystem::FileName() const
{
    std::lock_guard<std::mutex> lock(m_FileLock);
    return m_sFileName;
}

// --- Acknowledgement

bool ZMProtocolSystem::SaveAcknowledge(int index, QString text)
{
    Zm::int64_t serial = -1;
    {
        std::lock_guard<std::mutex> lock(m_ListLock);
        if (index < 0 || index >= m_list.size())
            return false;
        serial = m_Serials.at(index);
    }
    return AcknowledgeRecord(serial, text);
}

bool ZMProtocolSystem::AcknowledgeRecord(Zm::int64_t serial, const QString& text)
{
    QString kept;
    {
        std::lock_guard<std::mutex> lock(m_ListLock);
        const int index = indexOf(m_Serials, serial);
        if (index < 0)
            return false;
        ZMProtocolMessageItem& record = m_list[index];
        if (!record.getConfirmationTime().isEmpty() || text.isEmpty())
            return false;
        record.setConfirmationTime(text);
        // The file keeps what the list shows: the text as the record bounds it.
        kept = record.getConfirmationTime();
    }
    DoUpdateModel();
    // The operator has seen it: its horn stops (another record's goes on).
    if (ZMSoundSystem::isInstance())
        ZMSoundSystem::instance()->EndFor({serial, QString()});
    std::lock_guard<std::mutex> lock(m_FileLock);
    const int position = indexOf(m_DocumentSerials, serial);
    if (serial >= m_iNextDocumentSerial) {
        // Still on its way to the document: it takes the confirmation when it arrives.
        m_mPendingConfirmations.insert(serial, kept);
    } else if (position >= 0 && m_pDocument->SetConfirmation(position, kept)) {
        ++m_iChangeCount;
    }
    return true;
}

// --- Start and stop

void ZMProtocolSystem::OnStart()
{
    if (m_pSaveThread)
        return;
    m_pSaveThread = new ZMSaveProtocolThread(this);
    // Direct: the periodic check and write run on the saving thread.
    connect(
        m_pSaveThread, &ZMSaveProtocolThread::send, this, [this] { OnSaveProtocolFileName(false); },
        Qt::DirectConnection);
    m_pSaveThread->start(QThread::InheritPriority);
    if (!m_pSaveThread->isRunning() && !m_pSaveThread->isFinished())
        qWarning().noquote() << QStringLiteral(
            "zm_rtm: the event log is not saved while the project runs: no "
            "thread could be made for it, so its records reach the file only "
            "when the project stops. Raise the station's limit of processes or "
            "memory (LimitNPROC= or MemoryMax= of its service, ulimit -u or -v "
            "in its script).");
    m_pModelTimer->start(kModelUpdatePeriodMs);
    const QString refusal = zm_run_marker::Mark(m_sRunMark);
    if (!refusal.isEmpty())
        qWarning().noquote() << QStringLiteral("The mark of the run \"%1\" cannot be made (%2): "
                                               "if the run ends without a stop, the next start "
                                               "cannot tell it.")
                                    .arg(m_sRunMark, refusal);
}

void ZMProtocolSystem::OnStop()
{
    m_pModelTimer->stop();
    DoUpdateModel();
    OnUpdateModelTimer();
    if (!m_pSaveThread)
        return;
    m_pSaveThread->RequestStop();
    if (!zm_threads::WaitForEnd(*m_pSaveThread, static_cast<int>(kStopWaitMs))) {
        // Its last write hangs (a disk that does not answer): the file is written once more here.
        qWarning().noquote() << QStringLiteral("The event log's saving thread did not end within "
                                               "%1 s of the stop: it is ended, and the log is "
                                               "written once more.")
                                    .arg(kStopWaitMs / 1000);
        m_pSaveThread->terminate();
        m_pSaveThread->wait();
    }
    delete m_pSaveThread;
    m_pSaveThread = nullptr;
    deliverQueuedRecords();
    OnSaveProtocolFileName(true);
    zm_run_marker::Unmark(m_sRunMark);
}

void ZMProtocolSystem::tellRunThatDidNotStop()
{
    if (!zm_run_marker::LeftByARunThatDidNotStop(m_sRunMark))
        return;
    // The last record the run left, as loaded (the document holds only those yet), else the last
    // write of its log, which follows each record within a moment, else the run's start.
    QDateTime last;
    {
        std::lock_guard<std::mutex> lock(m_FileLock);
        // The history beside the project is no record of that run's.
        if (m_bEarlierJoined)
            last = m_LastOwnRecordTime;
        else if (m_pDocument->RecordCount() > 0)
            last = m_pDocument->Records().last().getTime();
    }
    if (!last.isValid() && QFileInfo::exists(m_sFileName))
        last = QFileInfo(m_sFileName).lastModified();
    if (!last.isValid())
        last = QFileInfo(m_sRunMark).lastModified();
    zm_run_marker::Unmark(m_sRunMark);
    ShowCustomMessage(QStringLiteral("system"), 0,
                      tr("The previous run ended without a stop (killed or power lost) at about %1")
                          .arg(last.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
                      zm_rtm::Settings::instance()->GetProgramTitle());
}

void ZMProtocolSystem::OnUpdateModelTimer()
{
    bool update = false;
    {
        std::lock_guard<std::mutex> lock(m_ModelLock);
        update = m_bModelUpdate;
        m_bModelUpdate = false;
    }
    if (update)
        emit onUpdateModel();
}

void ZMProtocolSystem::deliverQueuedRecords()
{
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// --- The document and the file

void ZMProtocolSystem::addToDocument(ZMProtocolMessageItem item, Zm::int64_t serial,
                                     const QList<Zm::int64_t>& dropped)
{
    std::lock_guard<std::mutex> lock(m_FileLock);
    const auto pending = m_mPendingConfirmations.find(serial);
    if (pending != m_mPendingConfirmations.end()) {
        item.setConfirmationTime(*pending);
        m_mPendingConfirmations.erase(pending);
    }
    m_iNextDocumentSerial = serial + 1;
    ++m_iUnsavedRecords;
    m_pDocument->Append(item);
    m_DocumentSerials.append(serial);
    for (const Zm::int64_t gone : dropped) {
        const int index = indexOf(m_DocumentSerials, gone);
        if (index < 0)
            continue;
        m_pDocument->RemoveRecord(index);
        m_DocumentSerials.removeAt(index);
    }
    ++m_iChangeCount;
}

void ZMProtocolSystem::OnSaveProtocolFileName(Zm::bool_t force)
{
    QString name;
    ZMProtocolDocument::Copy document;
    Zm::uint64_t change = 0;
    int unsaved = 0;
    {
        std::lock_guard<std::mutex> lock(m_FileLock);
        // A log without a file (no project) keeps its records in memory only.
        if (m_sFileName.isEmpty() || (!force && m_iChangeCount == m_iWrittenCount))
            return;
        // A failing disk is asked once a second, not at every tick.
        const Zm::int64_t now = steadyMs();
        if (!force && m_FailingSince.isValid() &&
            now - m_iLastFailedAttemptMs < kFailedWriteRetryMs)
            return;
        name = m_sFileName;
        document = m_pDocument->TakeCopy();
        change = m_iChangeCount;
        unsaved = m_iUnsavedRecords;
    }
    QString error;
    const bool written = zm_protocol_file::WriteWhole(
        name, ZMProtocolDocument::Encode(document, m_pEncodedFront.get()), error);
    QDateTime failingSince;
    QString cause;
    int waiting = 0;
    {
        std::lock_guard<std::mutex> lock(m_FileLock);
        if (written) {
            m_iWrittenCount = change;
            m_iUnsavedRecords -= unsaved;
            failingSince = m_FailingSince;
            cause = m_sFailureCause;
            m_FailingSince = QDateTime();
            m_sFailureCause.clear();
        } else {
            if (!m_FailingSince.isValid())
                m_FailingSince = QDateTime::currentDateTime();
            m_sFailureCause = error;
            m_iLastFailedAttemptMs = steadyMs();
            waiting = std::min(m_iUnsavedRecords, m_pDocument->RecordCount());
        }
    }
    // Unwritten changes stay counted, so the next attempt writes them.
    if (!written)
        reportWriteFailure(name, error, waiting);
    else if (failingSince.isValid())
        reportWriteRecovered(name, failingSince, cause);
}

void ZMProtocolSystem::reportWriteFailure(const QString& name, const QString& cause, int unsaved)
{
    const QString notice =
        tr("cannot write \"%1\" (%2); %n record(s) wait in memory", nullptr, unsaved)
            .arg(name, cause);
    // Standard error hears of it once per failure, the status bar keeps the count current.
    if (!ZMRuntimeHealth::instance().Notices().contains(kHealthPart)) {
        const QString room = zm_save_file::RoomHint(cause, name);
        qWarning().noquote() << QStringLiteral("The event log cannot be written to \"%1\" (%2); "
                                               "it is tried again.")
                                        .arg(name, cause) +
                                    (room.isEmpty() ? QString() : QLatin1Char(' ') + room);
    }
    ZMRuntimeHealth::instance().SetNotice(kHealthPart, notice);
}

void ZMProtocolSystem::reportWriteRecovered(const QString& name, const QDateTime& since,
                                            const QString& cause)
{
    ZMRuntimeHealth::instance().SetNotice(kHealthPart, QString());
    ShowCustomMessage(
        QStringLiteral("system"), 0,
        tr("The event log could not be written to \"%1\" from %2 to %3 (%4); its "
           "records were kept and are written now.")
            .arg(name, since.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                 cause),
        zm_rtm::Settings::instance()->GetProgramTitle());
}

void ZMProtocolSystem::writeUnsavedRecords()
{
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_FileLock);
        changed = m_iChangeCount != m_iWrittenCount;
    }
    // The last chance: a failing disk is asked once more, however recently it refused.
    if (changed)
        OnSaveProtocolFileName(true);
    QString name;
    ZMProtocolDocument::Copy document;
    int unsaved = 0;
    QString cause;
    {
        std::lock_guard<std::mutex> lock(m_FileLock);
        if (!m_FailingSince.isValid() || m_iUnsavedRecords <= 0)
            return;
        name = m_sFileName;
        document = m_pDocument->TakeCopy();
        unsaved = std::min(m_iUnsavedRecords, m_pDocument->RecordCount());
        cause = m_sFailureCause;
    }
    // The first place cannot take them: a second file in the log's format beside the project,
    // else in the user's own state folder (a project folder the operator may only read).
    const QString second = QFileInfo(name).fileName() + QStringLiteral(".unsaved-") +
                           zm_protocol_file::AsideStamp(QDateTime::currentDateTime());
    const QFileInfo project(zm_rtm::Settings::instance()->GetCurrentProjectFileName());
    QStringList tried;
    const QByteArray encoded = ZMProtocolDocument::Encode(document);
    for (const QString& folder : {project.absolutePath() + QLatin1Char('/'), userFolder()}) {
        if (folder.isEmpty())
            continue;
        QString error;
        if (zm_protocol_file::WriteWhole(folder + second, encoded, error)) {
            qWarning().noquote() << QStringLiteral("The event log could not be written to \"%1\" "
                                                   "(%2); the whole log with its %3 unsaved "
                                                   "records is kept in \"%4\".")
                                        .arg(name, cause, QString::number(unsaved),
                                             folder + second);
            return;
        }
        tried << QStringLiteral("\"%1\" (%2)").arg(folder + second, error);
    }
    qWarning().noquote() << QStringLiteral("%1 records of the event log could not be saved: "
                                           "\"%2\" (%3) nor %4 could be written.")
                                .arg(unsaved)
                                .arg(name, cause, tried.join(QStringLiteral(" nor ")));
}

void ZMProtocolSystem::OnLoadProtocolFileName()
{
    QString failure;
    QString keptText;
    QString earlierText;
    QList<ZMProtocolMessageItem> records;
    {
        std::lock_guard<std::mutex> lock(m_FileLock);
        if (m_sFileName.isEmpty())
            return;
        QByteArray contents;
        QString refusal;
        const zm_protocol_file::ReadStatus read =
            zm_protocol_file::ReadWhole(m_sFileName, contents, refusal);
        if (read == zm_protocol_file::ReadStatus::Absent) {
            // Nothing of this user's yet, but the history beside the project.
        } else if (read == zm_protocol_file::ReadStatus::Unreadable) {
            // Left where it is; the first write says the same on the status bar.
            qWarning().noquote() << refusal;
            failure = refusal;
        }
        // What stands at the name instead of a log is set aside as a damaged log is.
        const zm_protocol_file::DecodeResult result =
            read == zm_protocol_file::ReadStatus::Read ? m_pDocument->Load(contents)
            : read == zm_protocol_file::ReadStatus::Unreadable ||
                    read == zm_protocol_file::ReadStatus::Absent
                ? zm_protocol_file::DecodeResult{}
                : zm_protocol_file::DecodeResult{zm_protocol_file::DecodeResult::Damaged, refusal};
        // A file cut or changed by a fault of the disk still holds the records before and after
        // the damage: they stay in the log, the damaged file beside it holds all it held.
        const int salvaged = read == zm_protocol_file::ReadStatus::Read &&
                                     result.status == zm_protocol_file::DecodeResult::Damaged
                                 ? m_pDocument->LoadSalvaged(contents)
                                 : 0;
        earlierText = joinEarlierLog();
        if (result.status == zm_protocol_file::DecodeResult::Loaded || salvaged > 0 ||
            m_pDocument->RecordCount() > 0) {
            records = m_pDocument->Records();
            m_iNextDocumentSerial = records.size();
            m_DocumentSerials.clear();
            for (int i = 0; i < records.size(); ++i)
                m_DocumentSerials.append(i);
        }
        if (result.status == zm_protocol_file::DecodeResult::Damaged) {
            // The damaged file keeps its history beside the new log.
            const QString kept =
                zm_protocol_file::KeepDamaged(m_sFileName, QDateTime::currentDateTime());
            keptText = kept.isEmpty()
                           ? QStringLiteral("The damaged event log \"%1\" could not be set aside.")
                                 .arg(m_sFileName)
                           : QStringLiteral("The damaged event log \"%1\" is kept as \"%2\".")
                                 .arg(m_sFileName, kept);
            if (salvaged > 0)
                keptText += QStringLiteral(" Its %1 records that read whole stay in the log; what "
                                           "the damage reached is only in the kept file.")
                                .arg(salvaged);
            // The box may have nobody in front of it: the reason and the outcome go together.
            qWarning().noquote() << result.error + QLatin1Char(' ') + keptText;
            failure = result.error;
        }
        // Loading alone does not rewrite the file; history joined from beside the project is
        // written into this user's copy with the first write.
        m_iWrittenCount = m_iChangeCount;
        if (m_bEarlierJoined)
            ++m_iChangeCount;
    }
    if (!earlierText.isEmpty())
        qWarning().noquote() << earlierText;
    // The box empties the list: the records loaded from a damaged file join it after the box.
    if (!failure.isEmpty())
        OnResetProtocolFileName(failure.toUtf8().toStdString());
    if (!records.isEmpty()) {
        std::lock_guard<std::mutex> lock(m_ListLock);
        m_list.append(records);
        m_iNextListSerial = m_list.size();
        m_Serials.clear();
        m_ClientSerials.clear();
        for (int i = 0; i < m_list.size(); ++i) {
            m_Serials.append(i);
            if (isClientRecord(m_list.at(i)))
                m_ClientSerials.push_back(i);
        }
    }
    if (!earlierText.isEmpty())
        ShowCustomMessage(QStringLiteral("system"), 0, earlierText,
                          zm_rtm::Settings::instance()->GetProgramTitle());
    if (!failure.isEmpty()) {
        // The new log's first record says why the history before it is elsewhere.
        ShowCustomMessage(QStringLiteral("system"), 0,
                          keptText.isEmpty() ? failure : failure + QLatin1Char(' ') + keptText,
                          zm_rtm::Settings::instance()->GetProgramTitle());
    }
}

QString ZMProtocolSystem::joinEarlierLog()
{
    if (m_sEarlierFileName.isEmpty())
        return QString();
    QByteArray contents;
    QString refusal;
    const zm_protocol_file::ReadStatus read =
        zm_protocol_file::ReadWhole(m_sEarlierFileName, contents, refusal);
    if (read == zm_protocol_file::ReadStatus::Absent)
        return QString();
    if (read != zm_protocol_file::ReadStatus::Read)
        return QStringLiteral("The history beside the project is not shown: %1").arg(refusal);
    // Not this user's to set aside or mend: what reads whole of a damaged one is shown.
    ZMProtocolDocument earlier;
    const zm_protocol_file::DecodeResult result = earlier.Load(contents);
    const int salvaged = result.status == zm_protocol_file::DecodeResult::Damaged
                             ? earlier.LoadSalvaged(contents)
                             : 0;
    int added = 0;
    const QList<ZMProtocolMessageItem> own = m_pDocument->Records();
    const QList<ZMProtocolMessageItem> joined =
        zm_protocol_file::JoinEarlierRecords(own, earlier.Records(), maximumRecords(), &added);
    if (added > 0) {
        m_LastOwnRecordTime = own.isEmpty() ? QDateTime() : own.last().getTime();
        m_pDocument->ReplaceRecords(joined);
        m_bEarlierJoined = true;
    }
    if (result.status != zm_protocol_file::DecodeResult::Damaged)
        return QString();
    return QStringLiteral("The event log \"%1\" beside the project is damaged (%2): %3 of its "
                          "records that read whole are shown, and it is left as it is.")
        .arg(m_sEarlierFileName, result.error, QString::number(salvaged));
}

void ZMProtocolSystem::OnResetProtocolFileName(std::string message)
{
    const QString text = QString::fromStdString(message);
    if (loadErrorReporter()) {
        loadErrorReporter()(text);
    } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning().noquote() << text;
    } else {
        // Not modal: an unattended station started with "/run" must go on to start the project
        // instead of waiting for someone to press OK.
        zm_rtm::MessageBoxRequest request;
        request.icon = QMessageBox::Critical;
        request.title = zm_rtm::Settings::instance()->GetProgramTitle();
        request.text = text;
        zm_rtm::ShowMessageBoxWithoutWaiting(request);
    }
    std::lock_guard<std::mutex> lock(m_ListLock);
    m_list.clear();
    m_Serials.clear();
    m_ClientSerials.clear();
}
