#pragma once

// The editor page of a database connection: the platform SQL driver name, database, user,
// password, server and port, and a connection test that logs in with the values in the form,
// lists the database's tables with their columns and writes what happened into the page's
// protocol. The test runs in a process of its own (zm_connection_check.h), so the window goes on
// answering while it waits: each step is bounded, and a click on the button while it waits
// cancels it. A test whose login stood registers the one test connection of the program with
// the settings it logged in with; the SQL query pages run their test statements with those
// (GetDatabase), each on a login of its own.
//
// The test connection is shared by every database page: making a page, starting a test,
// switching a test off or cancelling the one that registered it closes it, whichever page
// registered it; a test that logged in after another page did any of these leaves it closed.
// No protocol line holds the password.
//
// Ownership: the page owns its structure model and its test under way, which ends with it; the
// test connection belongs to the class and survives the page that registered it.
// Thread: GUI thread only.
// Errors: written to the protocol view, never in a message box.

#include "zm_ide/editors/drivers/zm_driver_editor_page.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>

class QLineEdit;
class ZMConnectionCheck;
struct ZMConnectionEvent;
struct ZMConnectionRequest;
class QStandardItemModel;
class QTextEdit;
class ZMCoreDatabaseElement;

class ZMDatabaseEditorWidget : public ZMDriverEditorPage
{
    Q_OBJECT

public:
    ZMDatabaseEditorWidget(ZMCoreBaseElement* element, QWidget* parent);
    ~ZMDatabaseEditorWidget() override;

    void UpdateProperties() override;

    // A handle on the test connection, registered and not open (invalid while none is
    // registered): its settings are those the last test logged in with.
    static QSqlDatabase GetDatabase();

public slots:
    void on_tbDatabaseConnect_clicked(bool checked);
    void on_tbEye_clicked(bool checked);
    void on_tbClearProtocol_clicked();

protected:
    void Retranslate() override;

private:
    // Closes the test connection and takes its name out of the platform's list.
    static void closeTestConnection();
    void connectTest();
    void cancelCheck();
    void told(ZMConnectionRequest request, const ZMConnectionEvent& event);
    void refused(const QString& why, const QString& hint);
    void protocolError(const QString& why, const QString& hint);
    void showStructure(const QList<QPair<QString, QStringList>>& tables);
    void protocol(const QString& line);
    QLineEdit* field(const char* name) const;

    ZMCoreDatabaseElement* m_pElement;
    QStandardItemModel* m_pStructure = nullptr;
    QTextEdit* m_pProtocol = nullptr;
    ZMConnectionCheck* m_pCheck = nullptr; // the test under way, or the last one until it goes
    int m_iGeneration = 0;                 // of the shared connection when the test began

    static QSqlDatabase m_Database;
    static int s_Generation; // counts the closings of the shared connection
};

namespace zm_driver_pages {

// The protocol lines' time stamp: the local date and time in Qt's text form.
QString ProtocolTime();

} // namespace zm_driver_pages
