#pragma once

// A test run of one SQL statement that leaves the window answering: the statement goes to the
// server on a thread of its own, over a connection of the run's own opened with the test
// connection's settings, and the outcome is handed back on the GUI thread. A server that has not
// answered within the bound is cut off (the session's socket is shut down, so the client library
// waiting in it returns at once) and the run ends as overdue; an answer that came in time is read
// whole, however long its rows take. Each run is a session of its own: nothing of one run's
// session (an open transaction, a setting) is there in the next.
//
// Ownership: the caller owns the run. The overdue outcome is told at the bound, while the thread
// may still be ending (a login under way ends by its own bound, 2 s later). Destroying the run
// before its thread has ended cuts the run off; the thread then ends by itself, touching only its
// own state, and is waited for at the program's end at the latest (with PostgreSQL within the
// login's bound; a driver that can be neither cut off nor bounded is not waited for).
// Aborting cuts the run off the same way at once; with PostgreSQL the server notices the
// session gone within a quarter of a second and ends the statement's backend.
// Thread: GUI thread; done is called there, once, unless the run is destroyed first.
// Errors: in the outcome, never thrown.

#include <QObject>
#include <QSqlError>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QSqlDatabase;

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
    struct State;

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
    void check();

    std::shared_ptr<State> m_pState;
    const std::chrono::milliseconds m_bound;
    std::function<void(const ZMSQLRunOutcome&)> m_done;
    bool m_bOver = false;
};
