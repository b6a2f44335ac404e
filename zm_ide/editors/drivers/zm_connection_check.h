#pragma once

// The database page's connection test, run in a process of its own (the program zm_ide_sql_check
// beside the development environment) so that the window never waits for it: the server's name is
// looked up, the login made and the database's tables listed there, each step under a bound (each
// query of the listing a step of its own), and what happened is handed back on the GUI thread as it
// happens. A step that overruns its bound (an ODBC driver's own lookup of its server's name, which
// nothing in a process can cut short; a login or a listing the server never answers) ends the test
// as overdue at the bound plus a short grace, with what was waited for and where to mend it; the
// process is killed then, and when the test is cancelled or its owner goes, so nothing of a test
// outlives it and no answer of one test reaches another. The process also ends when the development
// environment does, however that ends. A query page's test run of a statement goes the same way
// (zm_sql_test_run.h), bounded as a whole.
//
// Ownership: the caller owns the check (a QObject child of its page). The password reaches the
// process through a pipe, never its command line.
// Thread: GUI thread; told is called there, on the check's own events only.
// Errors: in the events, never thrown.

#include <QList>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QProcess;
class QTimer;

// What the test logs in with: the form's values, the host as the client libraries take it.
// With a statement, the process runs it in place of the listing (a query page's test run), on a
// connection whose server is already given by its addresses.
struct ZMConnectionRequest
{
    QString driver, database, user, password, host, options, statement;
    int port = -1;
    int stepSeconds = 5; // the bound of each step: the lookup, the login, the listing

    // A connection of driver under name with these settings, registered and not opened.
    QSqlDatabase registered(const QString& name) const;
};

struct ZMConnectionEvent
{
    enum class Kind
    {
        Refused,        // the lookup or the login failed or overran: why
        Connected,      // logged in, with host and options as the login had them
        Listed,         // the tables with their columns' texts, in the server's order
        ListingRefused, // the listing failed or overran: why; the login stands
        Answered,       // the server answered the statement; its outcome follows
        Ran,            // the statement's outcome: done and its rows, or the server's error
    };

    Kind kind = Kind::Refused;
    QString why;  // what failed: the client library's reason, or what overran
    QString hint; // where to mend it, a sentence of its own; empty when there is none
    // why and hint as one text, for a reader that shows one line.
    QString Told() const { return hint.isEmpty() ? why : why + QLatin1String(". ") + hint; }
    bool overdue = false; // Refused or ListingRefused: a step overran its bound
    QString host, options;
    QList<QPair<QString, QStringList>> tables;
    // Ran: the login's or the statement's error (none when done), and what the server answered.
    QSqlError error;
    bool selection = false; // the answer has rows, whatever the verb
    QString rows;           // each value and " | ", a line break after each row
    int rowCount = 0;
    int affected = -1; // rows another statement changed, as the driver reports them
};

class ZMConnectionCheck : public QObject
{
    Q_OBJECT

public:
    ZMConnectionCheck(const ZMConnectionRequest& request,
                      std::function<void(const ZMConnectionEvent&)> told, QObject* parent);
    ~ZMConnectionCheck() override;

    // Whether the test is still under way (no last event told yet).
    bool underWay() const;
    // Ends the test at once; nothing more is told.
    void cancel();

    // The folder of the test's program; by default the development environment's own.
    static void SetProgramFolder(const QString& folder);
    static QString Program();

    // The test's program: reads the request from in, writes its events to out; the exit code.
    static int RunInProcess(QIODevice& in, QIODevice& out);

private:
    enum class Step : quint8
    {
        Starting,
        Lookup,
        Login,
        Listing
    };

    void read();
    void loginFailure(ZMConnectionEvent& event, bool overran) const;
    static void splitHint(ZMConnectionEvent& event);
    void overdue();
    void ended(const QString& how);
    void tell(const ZMConnectionEvent& event);
    void stop();

    QProcess* m_pProcess = nullptr;
    QTimer* m_pWatch = nullptr;
    std::function<void(const ZMConnectionEvent&)> m_told;
    const int m_stepSeconds;
    const bool m_bWholeBound; // a statement's run: one bound from the start, not one a step
    Step m_step = Step::Starting;
    bool m_bOver = false;
};
