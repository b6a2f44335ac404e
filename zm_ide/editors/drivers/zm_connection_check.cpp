#include "zm_ide/editors/drivers/zm_connection_check.h"

#include "zm_common/sql/zm_server_lookup.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QVariant>

#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kProgramName[] = "zm_ide_sql_check";
const char kConnectionName[] = "zm_connection_check";
constexpr auto kStreamVersion = QDataStream::Qt_5_15;
// What a step may take beyond its own bound before the test gives up on it: the program's own
// bounds are told first, with the reason its client library gives.
constexpr int kGraceMs = 2000;
// How long the program may take to start and begin its first step on a loaded machine.
constexpr int kStartMs = 10000;
// How much earlier than its bound a failed login may end and still be its time-out: PostgreSQL's
// client library counts its time-out in whole seconds of the clock.
constexpr qint64 kOverranSlackMs = 1000;
// How long a killed program is waited for, so that it is gone with its check.
constexpr int kReapMs = 1000;

// The tags of the program's messages, one before each message.
enum Tag : quint8
{
    StepBegun = 'S',
    LoginRefused = 'R',
    LoginFailed = 'D', // the driver's reason, and whether the login took its whole bound
    LoggedIn = 'C',
    TablesListed = 'L',
    ListingFailed = 'F',
    StatementAnswered = 'A',
    StatementDone = 'O',
    StatementRefused = 'E', // the login's or the statement's error, whole
};

// How often the server looks whether a session cut off is gone, while its statement runs
// (servers before PostgreSQL 14 do not know it and end the backend with the statement).
const char kWatchSession[] = "SET client_connection_check_interval = 250";

QString s_ProgramFolder;

// The messages of the program, each written whole and flushed, so that the development
// environment sees each step as it begins.
class Messages
{
public:
    explicit Messages(QIODevice& out) : m_out(out) {}
    template <class... Values> void send(quint8 tag, const Values&... values)
    {
        QByteArray message;
        QDataStream stream(&message, QIODevice::WriteOnly);
        stream.setVersion(kStreamVersion);
        stream << tag;
        ((stream << values), ...);
        m_out.write(message);
    }

private:
    QIODevice& m_out;
};

// Looks the server's name up where the client library would look it up without a bound, and
// gives the login its addresses; false with the reason when there are none in time.
bool resolveServer(ZMConnectionRequest& request, Messages& messages, QString& why)
{
    const std::string driver = request.driver.toStdString();
    const std::string host = request.host.toStdString();
    if (!Zm::ServerLookup::NeededBy(driver, host))
        return true;
    messages.send(StepBegun, quint8(1));
    static const std::atomic<bool> kNeverStopped{false};
    Zm::ServerLookup lookup;
    std::vector<std::string> addresses;
    std::string reason;
    if (!lookup.resolve(host, std::chrono::seconds(request.stepSeconds), kNeverStopped, addresses,
                        reason)) {
        why = QString::fromStdString(reason);
        return false;
    }
    std::string hosts;
    std::string hostAddresses;
    Zm::ServerLookup::LoginHosts(host, addresses, hosts, hostAddresses);
    // MySQL's client library takes one address: the first is tried.
    request.host = QString::fromStdString(driver == "QMYSQL" ? addresses.front() : hosts);
    if (driver == "QPSQL")
        request.options += QStringLiteral(";hostaddr=") + QString::fromStdString(hostAddresses);
    return true;
}

// A client library's reason as one protocol line: PostgreSQL's ends its lines with breaks.
QString oneLine(const QString& reason)
{
    return reason.simplified();
}

void sendError(Messages& messages, const QSqlError& error)
{
    messages.send(StatementRefused, error.driverText(), error.databaseText(), qint32(error.type()),
                  error.nativeErrorCode());
}

// A query page's test run: the login, the statement, and the answer read whole once it came,
// however long its rows take (they are in the client's memory by then).
void runStatement(const ZMConnectionRequest& request, Messages& messages)
{
    QSqlDatabase database = request.registered(QLatin1String(kConnectionName));
    messages.send(StepBegun, quint8(2));
    if (!database.open()) {
        sendError(messages, database.lastError());
        return;
    }
    messages.send(StepBegun, quint8(3));
    if (request.driver == QLatin1String("QPSQL"))
        QSqlQuery(database).exec(QLatin1String(kWatchSession));
    QSqlQuery query(database);
    const bool done = query.exec(request.statement);
    messages.send(StatementAnswered);
    if (!done) {
        sendError(messages, query.lastError());
        return;
    }
    // The answer tells whether there are rows: a word in the text does not (an insertion fed by
    // a sub-select, an update of a column named "selected").
    const bool selection = query.isSelect();
    QString rows;
    qint32 rowCount = 0;
    const qint32 affected = selection ? -1 : query.numRowsAffected();
    const int columns = query.record().count();
    while (selection && query.next()) {
        for (int c = 0; c < columns; ++c)
            rows += query.value(c).toString() + QStringLiteral(" | ");
        rows += QLatin1Char('\n');
        ++rowCount;
    }
    messages.send(StatementDone, selection, rows, rowCount, affected);
}

QList<QPair<QString, QStringList>> columnsOf(QSqlDatabase& database, QSqlQuery& tables,
                                             Messages& messages)
{
    QList<QPair<QString, QStringList>> listed;
    while (tables.next()) {
        // Each table's query is a step of its own: a server that answers each in time is
        // waited for however many tables it has.
        messages.send(StepBegun, quint8(3));
        QPair<QString, QStringList> table{tables.value(0).toString(), {}};
        QSqlQuery columns(database);
        columns.prepare(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM "
                                       "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ?"));
        columns.addBindValue(table.first);
        // A table whose columns cannot be read is listed without them.
        if (columns.exec()) {
            while (columns.next())
                table.second << columns.value(0).toString() + QStringLiteral(" (") +
                                    columns.value(1).toString() + QStringLiteral(")");
        }
        listed << table;
    }
    return listed;
}

void loginAndList(const ZMConnectionRequest& request, Messages& messages)
{
    QSqlDatabase database = request.registered(QLatin1String(kConnectionName));
    messages.send(StepBegun, quint8(2));
    QElapsedTimer took;
    took.start();
    if (!database.open()) {
        // A login given up by its own time-out fails the moment its bound has passed.
        const bool overran = took.elapsed() >= request.stepSeconds * 1000 - kOverranSlackMs;
        messages.send(LoginFailed, oneLine(database.lastError().text()), overran);
        return;
    }
    messages.send(LoggedIn, request.host, request.options);
    messages.send(StepBegun, quint8(3));
    QSqlQuery tables(database);
    if (!tables.exec(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE "
                                    "TABLE_SCHEMA = 'public';"))) {
        messages.send(ListingFailed, oneLine(tables.lastError().text()));
        return;
    }
    messages.send(TablesListed, columnsOf(database, tables, messages));
    tables.finish();
    database.close();
}

} // namespace

QSqlDatabase ZMConnectionRequest::registered(const QString& name) const
{
    QSqlDatabase database = QSqlDatabase::addDatabase(driver, name);
    database.setDatabaseName(this->database);
    database.setUserName(user);
    database.setPassword(password);
    database.setHostName(host);
    database.setPort(port);
    if (!options.isEmpty())
        database.setConnectOptions(options);
    return database;
}

ZMConnectionCheck::ZMConnectionCheck(const ZMConnectionRequest& request,
                                     std::function<void(const ZMConnectionEvent&)> told,
                                     QObject* parent)
    : QObject(parent), m_pProcess(new QProcess(this)), m_pWatch(new QTimer(this)),
      m_told(std::move(told)), m_stepSeconds(request.stepSeconds),
      m_bWholeBound(!request.statement.isEmpty())
{
    m_pWatch->setSingleShot(true);
    // Not before the bound told: a coarse timer may fire a twentieth early.
    m_pWatch->setTimerType(Qt::PreciseTimer);
    connect(m_pWatch, &QTimer::timeout, this, &ZMConnectionCheck::overdue);
    // What the program has to say besides its messages goes where the environment's own goes.
    m_pProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_pProcess, &QProcess::readyReadStandardOutput, this, &ZMConnectionCheck::read);
    // Queued: a start refused at once is told after the constructor, not inside it.
    connect(
        m_pProcess, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                ended(tr("it cannot be started (%1)").arg(m_pProcess->errorString()));
        },
        Qt::QueuedConnection);
    connect(m_pProcess, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this](int code, QProcess::ExitStatus status) {
                read();
                ended(status == QProcess::CrashExit
                          ? tr("it crashed")
                          : tr("it ended with the exit code %1 before it answered").arg(code));
            });
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream.setVersion(kStreamVersion);
    stream << request.driver << request.database << request.user << request.password << request.host
           << request.options << request.statement << qint32(request.port)
           << qint32(request.stepSeconds) << qint64(QCoreApplication::applicationPid());
    // A statement's run is bounded as a whole, from its start: the server has answered within
    // the bound or not.
    m_pWatch->start(m_bWholeBound ? m_stepSeconds * 1000 : kStartMs);
    m_pProcess->start(Program(), {}, QIODevice::ReadWrite);
    m_pProcess->write(message);
    m_pProcess->closeWriteChannel();
}

ZMConnectionCheck::~ZMConnectionCheck()
{
    stop();
}

bool ZMConnectionCheck::underWay() const
{
    return !m_bOver;
}

void ZMConnectionCheck::cancel()
{
    m_bOver = true;
    stop();
}

void ZMConnectionCheck::SetProgramFolder(const QString& folder)
{
    s_ProgramFolder = folder;
}

QString ZMConnectionCheck::Program()
{
    const QString folder =
        s_ProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : s_ProgramFolder;
    return folder + QLatin1Char('/') + QLatin1String(kProgramName);
}

void ZMConnectionCheck::stop()
{
    m_pWatch->stop();
    // Killed, not asked: a program waiting in a client library answers no request to end.
    m_pProcess->disconnect(this);
    if (m_pProcess->state() != QProcess::NotRunning) {
        m_pProcess->kill();
        m_pProcess->waitForFinished(kReapMs);
    }
}

void ZMConnectionCheck::tell(const ZMConnectionEvent& event)
{
    if (m_bOver)
        return;
    if (event.kind != ZMConnectionEvent::Kind::Connected &&
        event.kind != ZMConnectionEvent::Kind::Answered) {
        m_bOver = true;
        stop();
    }
    m_told(event);
}

void ZMConnectionCheck::read()
{
    QDataStream in(m_pProcess);
    in.setVersion(kStreamVersion);
    while (!m_bOver) {
        in.startTransaction();
        quint8 tag = 0;
        quint8 step = 0;
        bool overran = false;
        qint32 rowCount = 0;
        qint32 affected = -1;
        ZMConnectionEvent event;
        in >> tag;
        switch (tag) {
        case StepBegun:
            in >> step;
            break;
        case LoginRefused:
            in >> event.why;
            splitHint(event);
            break;
        case LoginFailed:
            in >> event.why >> overran;
            break;
        case LoggedIn:
            event.kind = ZMConnectionEvent::Kind::Connected;
            in >> event.host >> event.options;
            break;
        case TablesListed:
            event.kind = ZMConnectionEvent::Kind::Listed;
            in >> event.tables;
            break;
        case ListingFailed:
            event.kind = ZMConnectionEvent::Kind::ListingRefused;
            in >> event.why;
            break;
        case StatementAnswered:
            event.kind = ZMConnectionEvent::Kind::Answered;
            break;
        case StatementDone:
            event.kind = ZMConnectionEvent::Kind::Ran;
            in >> event.selection >> event.rows >> rowCount >> affected;
            break;
        case StatementRefused: {
            event.kind = ZMConnectionEvent::Kind::Ran;
            QString driverText, databaseText, code;
            qint32 type = 0;
            in >> driverText >> databaseText >> type >> code;
            event.error = QSqlError(driverText, databaseText, QSqlError::ErrorType(type), code);
            break;
        }
        default:
            if (in.status() == QDataStream::Ok) {
                in.abortTransaction();
                ended(tr("it wrote what is no answer of its"));
                return;
            }
        }
        if (!in.commitTransaction())
            return; // the rest of the message is still on its way
        if (tag == StepBegun) {
            m_step = static_cast<Step>(step);
            if (!m_bWholeBound)
                m_pWatch->start(m_stepSeconds * 1000 + kGraceMs);
            continue;
        }
        if (tag == LoginFailed)
            loginFailure(event, overran);
        event.rowCount = rowCount;
        event.affected = affected;
        // An answer that came in time is read whole, however long its rows take.
        if (tag == StatementAnswered)
            m_pWatch->stop();
        tell(event);
    }
}

// The name lookup's reason says where to mend it after what failed, in one text: that advice
// goes on a line of its own.
void ZMConnectionCheck::splitHint(ZMConnectionEvent& event)
{
    const int at = event.why.indexOf(QLatin1String(". Check "));
    if (at < 0)
        return;
    event.hint = event.why.mid(at + 2);
    event.why.truncate(at);
}

// event.why holds the client library's reason.
void ZMConnectionCheck::loginFailure(ZMConnectionEvent& event, bool overran) const
{
    if (overran) {
        event.why =
            tr("the login got no answer within %1 s (%2)").arg(m_stepSeconds).arg(event.why);
        event.hint = tr("Check that the server runs at the server and port given, and that the "
                        "network to it lets the connection through");
        return;
    }
    event.hint = tr("Mend the connection's driver, server, port, database, user or password, or "
                    "start the server");
}

void ZMConnectionCheck::overdue()
{
    ZMConnectionEvent event;
    event.overdue = true;
    const int seconds = m_stepSeconds;
    switch (m_step) {
    case Step::Starting:
        event.why = tr("the connection test's program \"%1\" did not begin within %2 s")
                        .arg(Program())
                        .arg(kStartMs / 1000);
        event.hint = tr("Check that the computer is not overloaded");
        break;
    case Step::Lookup:
        event.why = tr("the server name was not resolved within %1 s: the name servers do not "
                       "answer")
                        .arg(seconds);
        event.hint = tr("Check the name servers in /etc/resolv.conf and the network to them, or "
                        "give the server's address instead");
        break;
    case Step::Login:
        event.why =
            tr("the login got no answer within %1 s: the server does not answer, the network "
               "to it drops the connection, or the driver waits on the name servers for the "
               "server's name (an ODBC data source's server)")
                .arg(seconds);
        event.hint = tr("Check the server and port, the network to the server and the name "
                        "servers in /etc/resolv.conf");
        break;
    case Step::Listing:
        event.kind = ZMConnectionEvent::Kind::ListingRefused;
        event.why = tr("the server did not answer a query of the listing of its tables within "
                       "%1 s")
                        .arg(seconds);
        event.hint = tr("Check that the server runs and is not overloaded");
        break;
    }
    tell(event);
}

void ZMConnectionCheck::ended(const QString& how)
{
    if (m_bOver)
        return;
    ZMConnectionEvent event;
    if (m_step == Step::Listing)
        event.kind = ZMConnectionEvent::Kind::ListingRefused;
    event.why = tr("the connection test's program \"%1\" gave no answer: %2").arg(Program(), how);
    event.hint = tr("It belongs in the development environment's program folder; install it "
                    "again there");
    tell(event);
}

int ZMConnectionCheck::RunInProcess(QIODevice& in, QIODevice& out)
{
    // Gone with the development environment, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    QDataStream stream(in.readAll());
    stream.setVersion(kStreamVersion);
    ZMConnectionRequest request;
    qint32 port = -1;
    qint32 stepSeconds = 5;
    qint64 parent = 0;
    stream >> request.driver >> request.database >> request.user >> request.password >>
        request.host >> request.options >> request.statement >> port >> stepSeconds >> parent;
    if (stream.status() != QDataStream::Ok || parent != ::getppid())
        return 2;
    request.port = port;
    request.stepSeconds = stepSeconds;
    Messages messages(out);
    QString why;
    if (!request.statement.isEmpty()) {
        runStatement(request, messages);
    } else if (!resolveServer(request, messages, why)) {
        messages.send(LoginRefused, why);
        return 0;
    } else {
        loginAndList(request, messages);
    }
    QSqlDatabase::removeDatabase(QLatin1String(kConnectionName));
    return 0;
}
