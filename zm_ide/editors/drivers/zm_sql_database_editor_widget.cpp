/*
 * Lets an engineer edit an SQL query element, run its statement as a test and read the answer in a
 * protocol pane. The constructor builds the controls, then hands them to the base page, which
 * binds the settings, fills them and stores edits. A click on Run takes the statement as it stands
 * in the field and starts a ZMSQLTestRun; its callback turns the outcome into protocol lines and
 * gives the buttons back. m_pRun, shared by Run, Stop and that callback, is set while a run is
 * under way and null otherwise. The helpers at the top colour keywords, shorten server messages
 * and find out whether a statement is an INSERT.
 */
#include "zm_ide/editors/drivers/zm_sql_database_editor_widget.h"

#include "core/elements/zm_core_database_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/drivers/zm_database_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"
#include "zm_ide/editors/drivers/zm_sql_test_run.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSplitter>
#include <QSqlError>
#include <QTextEdit>
#include <QToolButton>

using namespace zm_driver_forms;

// The letter case of this list does not matter, because highlightBlock matches without regard to
// case. A word added here is coloured with no other change.
ZMSQLSyntaxHighlighter::ZMSQLSyntaxHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document),
      m_lKeywords({"Select", "Insert", "Update",   "Delete", "Create", "Drop",  "Alter", "Modify",
                   "Values", "From",   "To",       "Where",  "Into",   "Order", "Group", "Table",
                   "By",     "Having", "Distinct", "Count",  "Sum",    "Min",   "Max",   "Avg"})
{
}

// Qt calls this for each text block that changed. No state passes from one block to the next, so a
// block's colours depend on its own text alone.
void ZMSQLSyntaxHighlighter::highlightBlock(const QString& text)
{
    QTextCharFormat format;
    format.setForeground(QColor(93, 30, 167, 255));
    // The word boundaries keep a keyword from matching inside a longer name: "order" is coloured
    // in "ORDER BY" but not in "orders" or "order_id", since an underscore counts as part of a
    // word.
    for (const QString& keyword : m_lKeywords) {
        const QRegularExpression pattern(
            QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(keyword)),
            QRegularExpression::CaseInsensitiveOption);
        auto matches = pattern.globalMatch(text);
        while (matches.hasNext())
            setFormat(matches.next().capturedStart(), keyword.size(), format);
    }
}

namespace {

// As long as the connection test waits for the server.
constexpr int kAnswerSeconds = 5;

// What the server or the driver says, on one line, with the server's error code: what the
// engineer mends the statement by.
QString serverReason(const QSqlError& error)
{
    // The server's own text comes first; the driver's is a fallback for errors that never reached
    // a server. Trimming must precede the cut to one line below, or a text that starts with a line
    // break would give an empty reason.
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty())
        reason = error.driverText().trimmed();
    // Only the first line is kept and its runs of blanks shrink to one: "ERROR:  no table\nLINE 1:
    // ..." becomes "ERROR: no table".
    reason = reason.section(QLatin1Char('\n'), 0, 0).simplified();
    if (reason.isEmpty())
        reason = QObject::tr("no reason given");
    if (!error.nativeErrorCode().isEmpty())
        reason += QStringLiteral(" (%1)").arg(error.nativeErrorCode());
    return reason;
}

// Whether the statement's first word, past blanks, comments and opening brackets, is INSERT in
// any letter case: the verb, not a word anywhere in the text, names what the statement does.
bool startsWithInsert(const QString& statement)
{
    int at = 0;
    while (at < statement.size()) {
        if (statement.at(at).isSpace() || statement.at(at) == QLatin1Char('(')) {
            ++at;
        } else if (statement.midRef(at, 2) == QLatin1String("--")) {
            const int end = statement.indexOf(QLatin1Char('\n'), at);
            // A line comment that no line break ends runs to the end of the text; no word is left
            // then and the answer is false.
            at = end < 0 ? statement.size() : end + 1;
        } else if (statement.midRef(at, 2) == QLatin1String("/*")) {
            const int end = statement.indexOf(QLatin1String("*/"), at + 2);
            at = end < 0 ? statement.size() : end + 2;
        } else {
            break;
        }
    }
    const QStringRef word = statement.midRef(at, 6);
    // The character after the six letters decides whether the word ends there: "insert(" and
    // "INSERT" at the very end count, "inserted" and "insert_log" do not. The size test comes
    // first because at() must not be asked for a position past the end.
    const bool longer = at + 6 < statement.size() && (statement.at(at + 6).isLetterOrNumber() ||
                                                      statement.at(at + 6) == QLatin1Char('_'));
    return !longer && word.compare(QLatin1String("insert"), Qt::CaseInsensitive) == 0;
}

QToolButton* toolButton(QWidget* parent, const char* name, const char* icon, bool checkable)
{
    auto* button = new QToolButton(parent);
    // The constructor's connections, the run slots and the texts in Retranslate find the button by
    // this name, so a change here must be made there too.
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setCheckable(checkable);
    return button;
}

QGroupBox* generalGroup(QWidget* page)
{
    QGroupBox* group = Group(page, "gbSQLQueryGeneral");
    auto* outer = new QVBoxLayout(group);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    AddAbove(grid, Label(group, "lbName"), Line(group, "leName"), 0, 0);
    AddAbove(grid, Label(group, "lbIOType"), DirectionCombo(group), 0, 1);
    AddAbove(grid, Label(group, "lbComment"), CommentRow(group), 2, 0);
    AddAbove(grid, Label(group, "lbFormat"), FormatCombo(group), 2, 1);
    // Only the first column, with the name and the comment, stretches; direction and format keep
    // their own width.
    grid->setColumnStretch(0, 1);
    outer->addWidget(OutputRow(group, true));
    return group;
}

} // namespace

// The order matters: the controls must exist under their object names before SetUpFrame and
// SetUpTag look for them, and BindTagFields needs SetUpTag done.
ZMSQLDatabaseEditorWidget::ZMSQLDatabaseEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMDriverTagEditorPage(element, parent),
      m_pElement(dynamic_cast<ZMCoreSQLDatabaseElement*>(element))
{
    // The cast gives null for an element of another class, and everything below goes through this
    // pointer.
    ZM_ASSERT(m_pElement);
    setObjectName(QStringLiteral("ZMSQLDatabaseEditorWidget"));
    auto* body = new QVBoxLayout(this);
    body->addWidget(generalGroup(this));
    body->addWidget(ParametersGroup(this));
    auto* splitter = new QSplitter(Qt::Vertical, this);
    // Neither the statement nor the protocol can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    QGroupBox* text = Group(splitter, "gbSQLText");
    auto* textLayout = new QGridLayout(text);
    textLayout->addWidget(toolButton(text, "tbRun", ":/Icons/Run.svg", false), 0, 0);
    textLayout->addWidget(toolButton(text, "tbStopRun", ":/Icons/ExcludeRun.svg", false), 1, 0);
    m_pText = new QTextEdit(text);
    m_pText->setObjectName(QStringLiteral("teSQLText"));
    // Pasted text arrives without its formatting, so the field holds plain text, which is what the
    // run reads.
    m_pText->setAcceptRichText(false);
    m_pText->setWordWrapMode(QTextOption::WrapAnywhere);
    textLayout->addWidget(m_pText, 0, 1, 3, 1);
    QGroupBox* log = Group(splitter, "gbProtocol");
    auto* logLayout = new QGridLayout(log);
    logLayout->addWidget(
        toolButton(log, "tbClearProtocol", ":/Icons/ClearWindowContent.svg", false), 0, 0);
    logLayout->addWidget(toolButton(log, "tbAuto", ":/Icons/Accordian.svg", true), 1, 0);
    m_pProtocol = new QTextEdit(log);
    m_pProtocol->setObjectName(QStringLiteral("teProtocol"));
    m_pProtocol->setReadOnly(true);
    logLayout->addWidget(m_pProtocol, 0, 1, 3, 1);
    splitter->addWidget(text);
    splitter->addWidget(log);
    body->addWidget(splitter, 1);
    body->addWidget(ProcessingGroup(this));
    Retranslate();
    FrameOptions frame;
    frame.focusOnReturn = false;
    SetUpFrame(
        NamedWidgets({"leName", "leComment", "cbDirection", "cbFormat", "cbExecute",
                      "cbWorkAtStart", "leValue", "cbMessageLog", "cbDimension", "cbToArchive"}),
        frame);
    TagOptions options;
    // A change of format here only marks the project modified. The other options keep their
    // defaults: the initial value and the tag's dictionary are stored, and the controls of written
    // values follow the direction.
    options.formatFullUpdate = false;
    SetUpTag(std::make_unique<ZMTagValueFieldsOf<ZMCoreSQLDatabaseElement>>(m_pElement), options);
    // The document is the highlighter's parent and deletes it, so it lives as long as the text
    // field's document.
    m_pHighlighter = new ZMSQLSyntaxHighlighter(m_pText->document());
    using Settings = ZMSQLDatabaseSettings;
    // The settings are asked of the element at each use instead of being held as a reference. The
    // statement is the one binding the page adds; those of the tag controls come from the base
    // page.
    BindTagFields(zm_driver_pages::BoundFieldsOf<Settings>(
                      [this]() -> Settings& { return m_pElement->GetSettings(); }),
                  {{"sql_text"}});
    connect(findChild<QToolButton*>(QStringLiteral("tbRun")), &QToolButton::clicked, this,
            &ZMSQLDatabaseEditorWidget::on_tbRun_clicked);
    auto* stop = findChild<QToolButton*>(QStringLiteral("tbStopRun"));
    stop->setEnabled(false); // there is a run to abort only while one is under way
    connect(stop, &QToolButton::clicked, this, &ZMSQLDatabaseEditorWidget::on_tbStopRun_clicked);
    connect(findChild<QToolButton*>(QStringLiteral("tbClearProtocol")), &QToolButton::clicked, this,
            &ZMSQLDatabaseEditorWidget::on_tbClearProtocol_clicked);
}

void ZMSQLDatabaseEditorWidget::UpdateProperties()
{
    // FillTagControls expects the signals blocked, so that filling the fields does not count as
    // the engineer's edits. It fills the statement too, as that is a bound control.
    BlockSignals(true);
    FillNameAndComment();
    FillTagControls();
    BlockSignals(false);
}

void ZMSQLDatabaseEditorWidget::protocol(const QString& line)
{
    m_pProtocol->append(line);
}

void ZMSQLDatabaseEditorWidget::on_tbRun_clicked()
{
    QSqlDatabase database = ZMDatabaseEditorWidget::GetDatabase();
    // Without a test connection there is no error text to show: say where to make one.
    if (!database.isValid()) {
        protocol(tr("No test connection: switch it on with Connect on the database's page, then "
                    "run the statement again.") +
                 QLatin1Char(' ') + QDateTime::currentDateTimeUtc().toString(Qt::TextDate));
        // Nothing has been switched yet at this point, so Run stays available for the next try.
        return;
    }
    // The run logs in with the test connection's settings on a connection of its own, off the
    // window's thread: a login here would hold the window as long as the server keeps it.
    QString statement = m_pText->toPlainText();
    // The marker made of the query's own name is taken out before the run: with the name Q1,
    // "#Q1#" goes, while "#q1#" and the markers of other names stay. Only this copy changes; the
    // field keeps its text.
    statement.remove(QLatin1Char('#') + m_pNameEdit->text() + QLatin1Char('#'), Qt::CaseSensitive);
    // Settled now and passed to the callback by value, because the engineer can edit the field
    // while the server works.
    const bool insertion = startsWithInsert(statement);
    // The window serves its events while the server works; Run is off until the outcome.
    auto* run = findChild<QToolButton*>(QStringLiteral("tbRun"));
    auto* stop = findChild<QToolButton*>(QStringLiteral("tbStopRun"));
    run->setEnabled(false);
    stop->setEnabled(true);
    // There is at most one run at a time. The pointer is normally null here, and deleting null
    // does nothing.
    delete m_pRun;
    m_pRun = new ZMSQLTestRun(
        database, statement, std::chrono::seconds(kAnswerSeconds),
        [this, run, stop, insertion](const ZMSQLRunOutcome& outcome) {
            protocolOutcome(outcome, insertion);
            stop->setEnabled(false);
            run->setEnabled(true);
            // The run itself calls this callback, so it must outlive the call; deleteLater removes
            // it once control is back in the event loop. Clearing the pointer at once keeps Stop
            // and the next Run from touching an object about to go.
            m_pRun->deleteLater();
            m_pRun = nullptr;
        },
        this);
}

void ZMSQLDatabaseEditorWidget::on_tbStopRun_clicked()
{
    // An answer already come is shown as it stands: what the server did is done.
    if (m_pRun)
        m_pRun->abort();
}

// The three endings without a result write one line and return; only an answered run goes on to
// the row counts.
void ZMSQLDatabaseEditorWidget::protocolOutcome(const ZMSQLRunOutcome& outcome, bool insertion)
{
    switch (outcome.ending) {
    case ZMSQLRunOutcome::Ending::Overdue:
        protocol(tr("Database connection error") + QStringLiteral(": ") +
                 tr("the server did not answer within %1 s").arg(kAnswerSeconds) +
                 QLatin1Char(' ') + zm_driver_pages::ProtocolTime());
        return;
    case ZMSQLRunOutcome::Ending::Aborted:
        protocol(tr("The query was aborted") + QLatin1Char(' ') + zm_driver_pages::ProtocolTime());
        return;
    case ZMSQLRunOutcome::Ending::Refused:
        protocol(errorKindText(outcome.error.type()) + QStringLiteral(": ") +
                 serverReason(outcome.error) + QLatin1Char(' ') + zm_driver_pages::ProtocolTime());
        return;
    case ZMSQLRunOutcome::Ending::Answered:
        break;
    }
    // Rows returned take precedence over the verb: an INSERT that gives rows back is told as a
    // selection. The insertion flag only chooses between the two wordings for a count of affected
    // rows.
    if (outcome.selection) {
        protocol(outcome.rows);
        protocol(tr("Selected %1 row(s)").arg(outcome.rowCount));
    } else if (insertion) {
        protocol(tr("Inserted %1 row(s)").arg(outcome.affected));
    } else {
        protocol(tr("%1 row(s) affected").arg(outcome.affected));
    }
}

// Kinds without a wording of their own, such as an unknown error, get the plain "Error"; the
// reason that follows it in the protocol tells the rest.
QString ZMSQLDatabaseEditorWidget::errorKindText(int type)
{
    switch (type) {
    case QSqlError::ConnectionError:
        return tr("Database connection error");
    case QSqlError::StatementError:
        return tr("SQL-statement error");
    case QSqlError::TransactionError:
        return tr("Transaction error");
    default:
        return tr("Error");
    }
}

void ZMSQLDatabaseEditorWidget::on_tbClearProtocol_clicked()
{
    m_pProtocol->clear();
}

QMap<QString, QVariant> ZMSQLDatabaseEditorWidget::GetQueryResult(QString)
{
    return m_QueryResult;
}

void ZMSQLDatabaseEditorWidget::Retranslate()
{
    // QT_TR_NOOP only marks the texts for the translation tools. The keys are the object names
    // given when the controls were made.
    ApplyTexts(this, "ZMSQLDatabaseEditorWidget",
               {{"gbSQLQueryGeneral", QT_TR_NOOP("General (SQL query)")},
                {"lbName", QT_TR_NOOP("Name:")},
                {"lbComment", QT_TR_NOOP("Comment:")},
                {"tbRun", QT_TR_NOOP("tip:Execute an SQL query")},
                {"tbStopRun", QT_TR_NOOP("tip:Abort SQL query")},
                {"gbProtocol", QT_TR_NOOP("Protocol")},
                {"tbClearProtocol", QT_TR_NOOP("tip:Clear the protocol")},
                {"tbAuto", QT_TR_NOOP("tip:Autoscroll")}});
    ApplyTexts(this, "ZMDriverTagEditorPage", TagItemsTexts());
    ApplyTexts(this, "ZMDriverTagEditorPage", TagGroupsTexts());
    ShowUnboundValueText();
}
