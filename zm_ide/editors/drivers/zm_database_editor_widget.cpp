#include "zm_ide/editors/drivers/zm_database_editor_widget.h"

#include "core/elements/zm_core_database_elements.h"
#include "zm_common/zm_assert.h"
#include "zm_common/zm_dotted_address.h"
#include "zm_common/zm_server_lookup.h"
#include "zm_common/zm_sql_connect_timeout.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"
#include "zm_ide/widget_controls/zm_number_refusal.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

using namespace zm_driver_forms;

namespace {

const char kConnectionName[] = "default_conn";
// How long the connection test waits for a server to complete the login.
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
    // A port as typed: a text that is no port ("1e3", "70000") shows as typed, and the end of
    // the edit takes back the port the line had and says why, where the dropped keys of a plain
    // number rule once left another port ("1e3" as 13).
    auto* portLabel = findChild<QLabel*>(QStringLiteral("lbPort"));
    zm_drops::RefusePortsPastTheRange(
        field("lePort"), [portLabel] { return portLabel ? portLabel->text() : QString(); });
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
    if (!m_Database.isOpen())
        return;
    protocol(tr("Database is disconnected ") + zm_driver_pages::ProtocolTime());
    if (m_pStructure)
        m_pStructure->clear();
    closeTestConnection();
}

void ZMDatabaseEditorWidget::connectTest()
{
    closeTestConnection();
    const QString driver = field("leDNS_Driver")->text();
    const bool postgres = driver == QLatin1String("QPSQL");
    m_Database = QSqlDatabase::addDatabase(driver, QLatin1String(kConnectionName));
    m_Database.setDatabaseName(field("leDBName")->text());
    m_Database.setUserName(field("leUsername")->text());
    m_Database.setPassword(field("lePassword")->text());
    // The server and port the plug-in reaches by the same texts.
    QString host = Zm::ConnectionHostText(field("leServer")->text());
    // The test waits in the window's own thread: a server that takes the connection and never
    // answers must not hold the whole program, and neither must a name server that does not
    // answer, which the login's time-out does not bound: the name is looked up first, under the
    // same time-out, and the login is given its addresses.
    QString options =
        Zm::SqlConnectTimeoutOption(driver, std::chrono::seconds(kTestConnectTimeoutSeconds));
    const bool mysql = driver == QLatin1String("QMYSQL");
    // The port as the station's driver takes it (a database file's driver has none).
    int port = -1;
    QString refusal;
    if (!Zm::ConnectionPort(field("lePort")->text(), port) && driver != QLatin1String("QSQLITE"))
        refusal = tr("the port \"%1\" is no port number (a whole number from 1 to 65535, or "
                     "empty for the driver's default); mend the port of the database connection")
                      .arg(field("lePort")->text().trimmed());
    // MySQL's client library takes one address: the first is tried.
    if (refusal.isEmpty() && Zm::ServerLookup::NeededBy(driver.toStdString(), host.toStdString())) {
        static const std::atomic<bool> kNeverStopped{false};
        Zm::ServerLookup lookup;
        std::vector<std::string> addresses;
        std::string why;
        std::string hosts;
        std::string hostAddresses;
        if (lookup.resolve(host.toStdString(), std::chrono::seconds(kTestConnectTimeoutSeconds),
                           kNeverStopped, addresses, why)) {
            Zm::ServerLookup::LoginHosts(host.toStdString(), addresses, hosts, hostAddresses);
            host = QString::fromStdString(mysql ? addresses.front() : hosts);
            if (postgres)
                options += QStringLiteral(";hostaddr=") + QString::fromStdString(hostAddresses);
        } else {
            refusal = QString::fromStdString(why);
        }
    }
    m_Database.setHostName(host);
    m_Database.setPort(port);
    if (!options.isEmpty())
        m_Database.setConnectOptions(options);
    if (!refusal.isEmpty() || !m_Database.open()) {
        protocol(tr("CONNECTION ERROR ") +
                 (refusal.isEmpty() ? m_Database.lastError().text() : refusal) + QLatin1Char(' ') +
                 zm_driver_pages::ProtocolTime());
        auto* button = findChild<QToolButton*>(QStringLiteral("tbDatabaseConnect"));
        const bool blocked = button->blockSignals(true);
        button->setChecked(false);
        button->blockSignals(blocked);
        closeTestConnection();
        return;
    }
    protocol(tr("Database is connected ") + zm_driver_pages::ProtocolTime());
    listStructure();
}

void ZMDatabaseEditorWidget::listStructure()
{
    QSqlQuery tables(m_Database);
    if (!tables.exec(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE "
                                    "TABLE_SCHEMA = 'public';"))) {
        protocol(tr("CONNECTION ERROR ") + tables.lastError().text() + QLatin1Char(' ') +
                 zm_driver_pages::ProtocolTime());
        return;
    }
    auto* model = new QStandardItemModel(0, 1);
    model->setHorizontalHeaderLabels({field("leDBName")->text()});
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        auto* item = new QStandardItem(table);
        QSqlQuery columns(m_Database);
        columns.prepare(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM "
                                       "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ?"));
        columns.addBindValue(table);
        if (columns.exec()) {
            while (columns.next())
                item->appendRow(
                    new QStandardItem(columns.value(0).toString() + QStringLiteral(" (") +
                                      columns.value(1).toString() + QStringLiteral(")")));
        }
        model->appendRow(item);
    }
    tables.finish();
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
