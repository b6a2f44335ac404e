#pragma once

// A test run of one SQL statement that leaves the window answering: the statement goes to the
// server from a process of its own (zm_connection_check.h), over a login of the run's own with
// the test connection's settings, and the outcome is handed back on the GUI thread. A login or a
// statement the server has not answered within the bound (and a short grace) ends the run as
// overdue, and the process is killed; an answer that came in time is read whole, however long
// its rows take. Each run is a session of its own: nothing of one run's session (an open
// transaction, a setting) is there in the next.
//
// Ownership: the caller owns the run. Aborting, or destroying the run before its outcome, kills
// its process at once, whatever its client library waits for, so neither the page nor the
// program's end waits for the driver; with PostgreSQL the server notices the session gone within
// a quarter of a second and ends the statement's backend.
// Thread: GUI thread; done is called there, once, unless the run is destroyed first.
// Errors: in the outcome, never thrown.

#include <QObject>
#include <QSqlError>
#include <QString>

#include <chrono>
#include <functional>

class QSqlDatabase;
class ZMConnectionCheck;
struct ZMConnectionEvent;

struct ZMSQLRunOutcome
{
    enum class Ending
    {
        Answered,
        Refused,
        Overdue,
        Aborted
    };

    Ending ending = Ending::Overdue;
    QSqlError error;        // Refused: why the login or the statement failed
    bool selection = false; // the server answered with rows (a result set), whatever the verb
    QString rows;           // a selection's rows: each value and " | ", a line break after each row
    int rowCount = 0;       // rows of a selection
    int affected = -1;      // rows another statement changed, as the driver reports them
};

class ZMSQLTestRun : public QObject
{
    Q_OBJECT

public:
    // Runs statement with the settings of connection (driver, database, user, password, server,
    // port, connect options); the rows of an answer that has rows are read into the outcome.
    ZMSQLTestRun(const QSqlDatabase& connection, const QString& statement,
                 std::chrono::milliseconds bound, std::function<void(const ZMSQLRunOutcome&)> done,
                 QObject* parent);
    ~ZMSQLTestRun() override;

    // Ends the run under way at once, told as aborted; false when the server has already
    // answered (its outcome follows, since what it did is done) or the run is over.
    bool abort();

private:
    void told(const ZMConnectionEvent& event);

    ZMConnectionCheck* m_pCheck = nullptr;
    std::function<void(const ZMSQLRunOutcome&)> m_done;
    bool m_bAnswered = false;
    bool m_bOver = false;
};
