#pragma once

// The editor page of an SQL query tag: the tag controls, the statement text with keyword
// highlighting, and a test run of the statement with the database pages' test connection
// (ZMDatabaseEditorWidget::GetDatabase), whose outcome goes to the page's protocol.
//
// ZMSQLSyntaxHighlighter colours the SQL keywords (whole words, any letter case) of a text
// document; nothing else is formatted and no state is carried between blocks.
//
// Ownership: the highlighter belongs to the statement's document; otherwise as the frame
// (zm_driver_editor_page.h).
// Thread: GUI thread only. The test run's statement goes to the server from a process of its own
// (zm_sql_test_run.h): the window answers meanwhile, the outcome comes within 5 s, and closing the
// page, or the program, ends the run at once.
// Errors: written to the protocol view, never in a message box.

#include "zm_ide/editors/drivers/zm_driver_tag_editor_page.h"

#include <QMap>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QVariant>

class QTextEdit;
class ZMCoreSQLDatabaseElement;
class ZMSQLTestRun;
struct ZMSQLRunOutcome;

class ZMSQLSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit ZMSQLSyntaxHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    QStringList m_lKeywords;
};

class ZMSQLDatabaseEditorWidget : public ZMDriverTagEditorPage
{
    Q_OBJECT

public:
    ZMSQLDatabaseEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void UpdateProperties() override;

public slots:
    void on_tbRun_clicked();
    void on_tbStopRun_clicked();
    void on_tbClearProtocol_clicked();
    QMap<QString, QVariant> GetQueryResult(QString queryName);

protected:
    void Retranslate() override;

private:
    void protocol(const QString& line);
    void protocolOutcome(const ZMSQLRunOutcome& outcome, bool insertion);
    static QString errorKindText(int type);

    ZMCoreSQLDatabaseElement* m_pElement;
    QTextEdit* m_pText = nullptr;
    QTextEdit* m_pProtocol = nullptr;
    ZMSQLSyntaxHighlighter* m_pHighlighter = nullptr;
    ZMSQLTestRun* m_pRun = nullptr; // the run under way, a child of the page
    QMap<QString, QVariant> m_QueryResult;
};
