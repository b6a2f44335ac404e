#include "zm_ide/editors/drivers/zm_database_editor_widget.h"

#include "core/elements/zm_core_database_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_dotted_address.h"
#include "zm_common/sql/zm_sql_connect_timeout.h"
#include "zm_ide/editors/drivers/zm_connection_check.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"
#include "zm_ide/widget_controls/zm_number_refusal.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <chrono>
#include <utility>

using namespace zm_driver_forms;

namespace {

const char kConnectionName[] = "default_conn";
// How long each step of the connection test waits: the server's name, the login, the listing.
constexpr int kTestConnectTimeoutSeconds = 5;

// The connection's fields, in form order; their rows declare the controls.
const char* const kFields[] = {"dns_driver", "dbname", "login", "password", "server", "port"};

QToolButton* toolButton(QWidget* parent, const char* name, const char* icon, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setCheckable(checkable);
    return button;
}

} // namespace

QSqlDatabase ZMDatabaseEditorWidget::m_Database;
int ZMDatabaseEditorWidget::s_Generation = 0;

namespace zm_driver_pages {

QString ProtocolTime()
{
    return QDateTime::currentDateTime().toString(Qt::TextDate);
}

} // namespace zm_driver_pages

ZMDatabaseEditorWidget::ZMDatabaseEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMDriverEditorPage(element, parent), m_pElement(dynamic_cast<ZMCoreDatabaseElement*>(element))
{
    ZM_ASSERT(m_pElement);
    setObjectName(QStringLiteral("ZMDatabaseEditorWidget"));
    auto* body = new QVBoxLayout(this);
    QGroupBox* general = Group(this, "gbDatabaseGeneral");
    auto* generalGrid = new QGridLayout(general);
    generalGrid->addWidget(Label(general, "lbName"), 0, 0);
    generalGrid->addWidget(Line(general, "leName"), 0, 1);
    generalGrid->addWidget(Label(general, "lbComment"), 1, 0);
    generalGrid->addWidget(CommentRow(general), 1, 1);
    body->addWidget(general);

    auto* middle = new QHBoxLayout;
    QGroupBox* settings = Group(this, "gbSettings");
    auto* grid = new QGridLayout(settings);
    grid->addWidget(
        toolButton(settings, "tbDatabaseConnect", ":/Icons/ConnectToDatabase.svg", true), 0, 0);
    int row = 1;
    for (const char* key : kFields) {
        const auto built = zm_driver_pages::RowControlOf<ZMDatabaseSettings>(settings, key);
        grid->addWidget(built.label, row, 0);
        grid->addWidget(built.control, row++, 1);
    }
    grid->addWidget(toolButton(settings, "tbEye", ":/Icons/eye_closed.svg", true), 4, 2);
    field("lePassword")->setEchoMode(QLineEdit::Password);
    // The port has no range: any whole number is stored as typed, and the connection test
    // tells one that is no port. A text that is no whole number ("1e3") shows as typed, and the
    // end of the edit takes back what the line had and says why, where the dropped keys of a
    // plain number rule once left another port ("1e3" as 13).
    auto* portLabel = findChild<QLabel*>(QStringLiteral("lbPort"));
    zm_drops::RefuseNonIntegers(field("lePort"),
                                [portLabel] { return portLabel ? portLabel->text() : QString(); });
    middle->addWidget(settings);
    QGroupBox* structure = Group(this, "gbStructure");
    auto* tree = new QTreeView(structure);
    tree->setObjectName(QStringLiteral("tvStruct"));
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new QVBoxLayout(structure))->addWidget(tree);
    middle->addWidget(structure);
    body->addLayout(middle);

    QGroupBox* log = Group(this, "gbProtocol");
    auto* logLayout = new QGridLayout(log);
    logLayout->addWidget(
        toolButton(log, "tbClearProtocol", ":/Icons/ClearWindowContent.svg", false), 0, 0);
    logLayout->addWidget(toolButton(log, "tbAuto", ":/Icons/Accordian.svg", true), 1, 0);
    m_pProtocol = new QTextEdit(log);
    m_pProtocol->setObjectName(QStringLiteral("teProtocol"));
    m_pProtocol->setReadOnly(true);
    logLayout->addWidget(m_pProtocol, 0, 1, 3, 1);
    body->addWidget(log, 1);
    Retranslate();
    SetUpFrame(NamedWidgets({"leName", "leComment"}), {});

    std::vector<zm_driver_pages::FieldBinding> bindings;
    for (const char* key : kFields)
        bindings.push_back({key});
    using Settings = ZMDatabaseSettings;
    BindFields(zm_driver_pages::BoundFieldsOf<Settings>(
                   [this]() -> Settings& { return m_pElement->GetSettings(); }),
               std::move(bindings));
    connect(findChild<QToolButton*>(QStringLiteral("tbDatabaseConnect")), &QToolButton::clicked,
            this, &ZMDatabaseEditorWidget::on_tbDatabaseConnect_clicked);
    connect(findChild<QToolButton*>(QStringLiteral("tbEye")), &QToolButton::clicked, this,
            &ZMDatabaseEditorWidget::on_tbEye_clicked);
    connect(findChild<QToolButton*>(QStringLiteral("tbClearProtocol")), &QToolButton::clicked, this,
            &ZMDatabaseEditorWidget::on_tbClearProtocol_clicked);
    closeTestConnection();
}

ZMDatabaseEditorWidget::~ZMDatabaseEditorWidget()
{
    // A test under way ends with its page; its login, if it stood, stays registered.
    delete m_pCheck;
    delete m_pStructure;
}

QLineEdit* ZMDatabaseEditorWidget::field(const char* name) const
{
    return findChild<QLineEdit*>(QLatin1String(name));
}

QSqlDatabase ZMDatabaseEditorWidget::GetDatabase()
{
    return m_Database;
}

void ZMDatabaseEditorWidget::closeTestConnection()
{
    ++s_Generation;
    m_Database.close();
    m_Database = QSqlDatabase();
    if (QSqlDatabase::contains(QLatin1String(kConnectionName)))
        QSqlDatabase::removeDatabase(QLatin1String(kConnectionName));
}

void ZMDatabaseEditorWidget::UpdateProperties()
{
    BlockSignals(true);
    FillNameAndComment();
    BlockSignals(false);
    FillBoundFields();
}

void ZMDatabaseEditorWidget::protocol(const QString& line)
{
    m_pProtocol->append(line);
}

void ZMDatabaseEditorWidget::on_tbDatabaseConnect_clicked(bool checked)
{
    if (checked) {
        connectTest();
        return;
    }
    if (m_pCheck && m_pCheck->underWay()) {
        // What this test registered already (its login stood, its listing was under way) goes
        // with it.
        cancelCheck();
        if (m_iGeneration == s_Generation)
            closeTestConnection();
        protocol(tr("The connection test was cancelled ") + zm_driver_pages::ProtocolTime());
        return;
    }
    if (!m_Database.isValid())
        return;
    protocol(tr("Database is disconnected ") + zm_driver_pages::ProtocolTime());
    if (m_pStructure)
        m_pStructure->clear();
    closeTestConnection();
}

void ZMDatabaseEditorWidget::cancelCheck()
{
    if (!m_pCheck)
        return;
    m_pCheck->cancel();
    m_pCheck->deleteLater();
    m_pCheck = nullptr;
}

void ZMDatabaseEditorWidget::connectTest()
{
    cancelCheck();
    closeTestConnection();
    m_iGeneration = s_Generation;
    ZMConnectionRequest request;
    request.driver = field("leDNS_Driver")->text();
    request.database = field("leDBName")->text();
    request.user = field("leUsername")->text();
    request.password = field("lePassword")->text();
    // The server and port the plug-in reaches by the same texts.
    request.host = Zm::ConnectionHostText(field("leServer")->text());
    // Each step of the test (the server's name, the login, the listing) is bounded: the driver's
    // own option bounds the login, and the test gives up on a step that overruns it.
    request.stepSeconds = kTestConnectTimeoutSeconds;
    request.options = Zm::SqlConnectTimeoutOption(request.driver,
                                                  std::chrono::seconds(kTestConnectTimeoutSeconds));
    // The port as the station's driver takes it (a database file's driver has none).
    if (!Zm::ConnectionPort(field("lePort")->text(), request.port) &&
        request.driver != QLatin1String("QSQLITE")) {
        refused(tr("the port \"%1\" is no port number (a whole number from 1 to 65535, or "
                   "empty for the driver's default)")
                    .arg(field("lePort")->text().trimmed()),
                tr("Mend the port of the database connection"));
        return;
    }
    m_pCheck = new ZMConnectionCheck(
        request, [this, request](const ZMConnectionEvent& event) { told(request, event); }, this);
}

void ZMDatabaseEditorWidget::told(ZMConnectionRequest request, const ZMConnectionEvent& event)
{
    switch (event.kind) {
    case ZMConnectionEvent::Kind::Refused:
        refused(event.why, event.hint);
        break;
    case ZMConnectionEvent::Kind::Connected:
        // Registered as the test logged in, unless another page's test or construction has
        // reset the shared connection meanwhile. Not opened here: each test run on it logs in
        // on a connection of its own, off the window's thread.
        if (m_iGeneration == s_Generation) {
            request.host = event.host;
            request.options = event.options;
            m_Database = request.registered(QLatin1String(kConnectionName));
        }
        protocol(tr("Database is connected ") + zm_driver_pages::ProtocolTime());
        return;
    case ZMConnectionEvent::Kind::Listed:
        showStructure(event.tables);
        break;
    case ZMConnectionEvent::Kind::ListingRefused:
        protocolError(event.why, event.hint);
        break;
    case ZMConnectionEvent::Kind::Answered:
    case ZMConnectionEvent::Kind::Ran:
        return; // a statement's, and the test runs none
    }
    m_pCheck->deleteLater();
    m_pCheck = nullptr;
}

// The line the engineer knows, "CONNECTION ERROR " with the reason and the time; where to mend it
// follows on a line of its own.
void ZMDatabaseEditorWidget::protocolError(const QString& why, const QString& hint)
{
    protocol(tr("CONNECTION ERROR ") + why + QLatin1Char(' ') + zm_driver_pages::ProtocolTime());
    if (!hint.isEmpty())
        protocol(hint + QLatin1Char('.'));
}

void ZMDatabaseEditorWidget::refused(const QString& why, const QString& hint)
{
    protocolError(why, hint);
    auto* button = findChild<QToolButton*>(QStringLiteral("tbDatabaseConnect"));
    const bool blocked = button->blockSignals(true);
    button->setChecked(false);
    button->blockSignals(blocked);
}

void ZMDatabaseEditorWidget::showStructure(const QList<QPair<QString, QStringList>>& tables)
{
    auto* model = new QStandardItemModel(0, 1);
    model->setHorizontalHeaderLabels({field("leDBName")->text()});
    for (const auto& table : tables) {
        auto* item = new QStandardItem(table.first);
        for (const QString& column : table.second)
            item->appendRow(new QStandardItem(column));
        model->appendRow(item);
    }
    findChild<QTreeView*>(QStringLiteral("tvStruct"))->setModel(model);
    delete m_pStructure;
    m_pStructure = model;
}

void ZMDatabaseEditorWidget::on_tbEye_clicked(bool checked)
{
    field("lePassword")->setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
}

void ZMDatabaseEditorWidget::on_tbClearProtocol_clicked()
{
    m_pProtocol->clear();
}

void ZMDatabaseEditorWidget::Retranslate()
{
    ApplyTexts(this, "ZMDatabaseEditorWidget",
               {{"gbDatabaseGeneral", QT_TR_NOOP("General (Database)")},
                {"lbName", QT_TR_NOOP("Name:")},
                {"lbComment", QT_TR_NOOP("Comment:")},
                {"gbSettings", QT_TR_NOOP("Settings")},
                {"tbDatabaseConnect", QT_TR_NOOP("tip:Connect / Disconnect the database")},
                {"gbStructure", QT_TR_NOOP("Structure")},
                {"gbProtocol", QT_TR_NOOP("Protocol")},
                {"tbClearProtocol", QT_TR_NOOP("tip:Clear the protocol")},
                {"tbAuto", QT_TR_NOOP("tip:Autoscroll")}});
}
