#pragma once

// The editor page of a database connection: the platform SQL driver name, database, user,
// password, server and port, and a connection test that opens the one test connection of the
// program with the values in the form, lists the database's tables with their columns and writes
// what happened into the page's protocol. The SQL query pages run their test statements on that
// same connection (GetDatabase).
//
// The test connection is shared by every database page: making a page, switching its test off
// or a failed switch-on closes it, whichever page opened it. No protocol line holds the password.
//
// Ownership: the page owns its structure model; the test connection belongs to the class and
// survives the page that opened it.
// Thread: GUI thread only; opening and listing run in the button's handler.
// Errors: written to the protocol view, never in a message box.

#include "zm_ide/editors/drivers/zm_driver_editor_page.h"

#include <QSqlDatabase>

class QLineEdit;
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

    // A handle on the test connection (invalid while none is open or registered).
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
    void listStructure();
    void protocol(const QString& line);
    QLineEdit* field(const char* name) const;

    ZMCoreDatabaseElement* m_pElement;
    QStandardItemModel* m_pStructure = nullptr;
    QTextEdit* m_pProtocol = nullptr;

    static QSqlDatabase m_Database;
};

namespace zm_driver_pages {

// The protocol lines' time stamp: the local date and time in Qt's text form.
QString ProtocolTime();

} // namespace zm_driver_pages
