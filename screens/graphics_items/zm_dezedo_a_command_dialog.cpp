#include "screens/graphics_items/zm_dezedo_a_command_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

ZMKdrnCommandDialog* ZMKdrnCommandDialog::activeDialog = nullptr;

namespace {

constexpr int kTimerPeriodMs = 200;
constexpr int kDefaultDeliveryTimeoutMs = 5000;

struct Shared
{
    ZMFireAlarmCommandServices services;
    int deliveryTimeout = kDefaultDeliveryTimeoutMs;
};

Shared& shared()
{
    static Shared all;
    return all;
}

const char kStyleSheet[] =
    "QDialog { background-color: #1E1E1E; border-radius: 10px; padding: 10px; }"
    "QLabel#titleLabel { font-family: Arial; font-size: 16px; color: #FFFFFF; "
    "padding-bottom: 10px; }"
    "QLabel#statusLabel { font-family: Arial; font-size: 12px; color: #FFFFFF; }"
    "QPushButton { background-color: #3A3F44; color: #FFFFFF; border: 1px solid #5A5E64; "
    "border-radius: 5px; padding: 8px; font-size: 12px; font-family: Arial; "
    "margin-bottom: 10px; }"
    "QPushButton:hover { background-color: #4A4F55; }"
    "QPushButton:pressed { background-color: #6A6F75; }"
    "QComboBox { background-color: #3A3F44; color: #FFFFFF; border: 1px solid #5A5E64; "
    "border-radius: 5px; padding: 4px; font-size: 12px; font-family: Arial; "
    "margin-bottom: 10px; }"
    "QComboBox::item { text-align: center; }"
    "QComboBox::drop-down { border: none; width: 20px; }"
    "QComboBox::down-arrow { image: url(down_arrow.png); }"
    "QComboBox QAbstractItemView { background-color: #1E1E1E; color: #FFFFFF; "
    "selection-background-color: #4A4F55; }"
    "QPushButton#closeButton { background-color: #FF5F57; color: #FFFFFF; border: none; "
    "border-radius: 5px; padding: 8px; font-size: 12px; font-family: Arial; margin-top: 15px; }"
    "QPushButton#closeButton:hover { background-color: #FF3B2F; }"
    "QPushButton#closeButton:pressed { background-color: #E53E30; }";

// The annunciator kinds: "Notifier-" and the character whose code is the output number.
bool isNotifierKind(const QString& kind)
{
    const QString prefix = QStringLiteral("Notifier-");
    if (kind.size() != prefix.size() + 1 || !kind.startsWith(prefix))
        return false;
    const ushort output = kind.at(prefix.size()).unicode();
    return output >= 1 && output <= 4;
}

bool isPlainDeviceKind(const QString& kind)
{
    static const char* const kinds[] = {"IP",      "Zone",        "KDRN-02",     "KDRN-03",
                                        "KDRN-04", "KDRN-06/24v", "KDRN-06/220v"};
    for (const char* k : kinds)
        if (kind == QLatin1String(k))
            return true;
    return false;
}

} // namespace

ZMKdrnCommandDialog* ZMKdrnCommandDialog::createDialog(QString kind, long id, QString name,
                                                       QWidget* parent)
{
    if (activeDialog)
        activeDialog->close();
    // A window still registered after its close is one that was not shown: it goes now.
    if (activeDialog) {
        ZMKdrnCommandDialog* stale = activeDialog;
        activeDialog = nullptr;
        delete stale;
    }
    activeDialog = new ZMKdrnCommandDialog(std::move(kind), id, std::move(name), parent);
    return activeDialog;
}

ZMKdrnCommandDialog::ZMKdrnCommandDialog(QString kind, long id, QString name, QWidget* parent)
    : QDialog(parent), m_pForm(new Form), m_sKind(std::move(kind)), m_sName(std::move(name)),
      m_lId(id)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMKdrnCommandDialog"));
    resize(193, 262);
    setWindowTitle(QStringLiteral("Dialog"));
    setSizeGripEnabled(false);
    setModal(false);
    m_pForm->horizontalLayout_3 = new QHBoxLayout(this);
    m_pForm->horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_pForm->horizontalLayout_3->setSpacing(0);
    m_pForm->horizontalLayout_3->setContentsMargins(10, 10, 10, 10);
    m_pForm->verticalLayout = new QVBoxLayout();
    m_pForm->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pForm->horizontalLayout_3->addLayout(m_pForm->verticalLayout);
    setWindowTitle(tr("Commands"));
    adjustSize();
    init(m_sKind);
    resize(400, 250);
    setStyleSheet(QLatin1String(kStyleSheet));
    setWindowFlags(Qt::FramelessWindowHint);
    // Escape and a press outside finish the window without a close: the registration goes too.
    connect(this, &QDialog::finished, this, [this] {
        if (activeDialog == this)
            activeDialog = nullptr;
    });
    // A press elsewhere goes to the widget under it, not to this window: the application hands
    // every press over first (eventFilter).
    qApp->installEventFilter(this);
    SetTimer();
}

ZMKdrnCommandDialog::~ZMKdrnCommandDialog()
{
    if (activeDialog == this)
        activeDialog = nullptr;
    KillTimer();
    delete m_pForm;
}

void ZMKdrnCommandDialog::addButton(const QString& caption, void (ZMKdrnCommandDialog::*slot)())
{
    auto* button = new QPushButton(caption, this);
    m_pForm->verticalLayout->addWidget(button);
    connect(button, &QPushButton::clicked, this, slot);
}

void ZMKdrnCommandDialog::addSubChannels(int count)
{
    m_pSubChannels = new QComboBox(this);
    for (int n = 1; n <= count; ++n)
        m_pSubChannels->addItem(QStringLiteral("Подканал ") + QString::number(n));
    centerTextInComboBox(m_pSubChannels);
    m_pForm->verticalLayout->addWidget(m_pSubChannels);
}

void ZMKdrnCommandDialog::init(QString kind)
{
    auto* title = new QLabel(QObject::tr("Commands"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    m_pForm->verticalLayout->addWidget(title);

    using D = ZMKdrnCommandDialog;
    const auto addCommonTail = [this] {
        addButton(tr("Reset"), &D::onResetClicked);
        addButton(tr("Block"), &D::onBlockClicked);
        addButton(tr("Unlock"), &D::onUnblockClicked);
    };
    if (isPlainDeviceKind(kind)) {
        addButton(tr("Start"), &D::onStartClicked);
        addButton(tr("Stop Start"), &D::onStopStartClicked);
        addCommonTail();
    } else if (isNotifierKind(kind)) {
        addButton(tr("Turn on"), &D::onStartClicked);
        addButton(tr("Switch off"), &D::onStopStartClicked);
    } else if (kind == QLatin1String("PPKP")) {
        addButton(tr("Resetting the sound"), &D::onStopStartClicked);
        addButton(tr("Reset"), &D::onResetClicked);
    } else if (kind == QLatin1String("KDRN-01")) {
        addButton(tr("Start"), &D::onStartClicked);
        addButton(tr("Stop Start"), &D::onStopStartClicked);
        addButton(tr("Starting a subchannel"), &D::onStartSubChannelClicked);
        addSubChannels(16);
        addButton(tr("Start of the Scoreboard automation"), &D::onAutoTabButtonClicked);
        addButton(tr("Let the Scoreboard Go/Don't come in"), &D::onTabButtonClicked);
        addCommonTail();
    } else if (kind == QLatin1String("KDRN-05")) {
        addButton(tr("Start"), &D::onStartClicked);
        addButton(tr("Starting a subchannel"), &D::onStartSubChannelClicked);
        addSubChannels(4);
        addButton(tr("Stop Start"), &D::onStopStartClicked);
        addCommonTail();
    }

    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    m_pForm->verticalLayout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // The outcome of the latest command; hidden until there is one.
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("statusLabel"));
    m_pStatus->setWordWrap(true);
    m_pStatus->hide();
    m_pForm->verticalLayout->addWidget(m_pStatus);
}

void ZMKdrnCommandDialog::centerTextInComboBox(QComboBox* box)
{
    if (!box || box->count() == 0)
        return;
    const QString text = box->currentText();
    const QFontMetrics metrics(box->font());
    const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
    if (blank <= 0)
        return;
    const int n = (box->width() - metrics.horizontalAdvance(text)) / (2 * blank);
    if (n <= 0)
        return;
    const QString pad(n, QLatin1Char(' '));
    box->setItemText(box->currentIndex(), pad + text + pad);
}

void ZMKdrnCommandDialog::SetServices(ZMFireAlarmCommandServices services)
{
    shared().services = std::move(services);
}

const ZMFireAlarmCommandServices& ZMKdrnCommandDialog::Services()
{
    return shared().services;
}

void ZMKdrnCommandDialog::SetDeliveryTimeout(int milliseconds)
{
    shared().deliveryTimeout = milliseconds > 0 ? milliseconds : kDefaultDeliveryTimeoutMs;
}

int ZMKdrnCommandDialog::DeliveryTimeout()
{
    return shared().deliveryTimeout;
}

void ZMKdrnCommandDialog::ShowOutcome(Outcome outcome, const QString& text)
{
    m_Outcome = outcome;
    m_pStatus->setText(text);
    m_pStatus->setVisible(!text.isEmpty());
}

void ZMKdrnCommandDialog::OnUpdateTimer() {}

void ZMKdrnCommandDialog::SetTimer()
{
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMKdrnCommandDialog::OnUpdateTimer);
    m_pTimer->start(kTimerPeriodMs);
    OnUpdateTimer();
}

void ZMKdrnCommandDialog::KillTimer()
{
    if (!m_pTimer)
        return;
    m_pTimer->stop();
    delete m_pTimer;
    m_pTimer = nullptr;
}

void ZMKdrnCommandDialog::on_pbClouse_clicked()
{
    close();
    reject();
}

void ZMKdrnCommandDialog::mousePressEvent(QMouseEvent* event)
{
    if (rect().contains(event->pos()))
        QDialog::mousePressEvent(event);
    else
        reject();
}

bool ZMKdrnCommandDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !isVisible() || !watched->isWidgetType())
        return false;
    // The window's own widgets, the sub-channel list's entries (a window of their own) among
    // them, are its own; its own press handling sees what reaches the window itself.
    for (const QWidget* w = static_cast<QWidget*>(watched); w; w = w->parentWidget())
        if (w == this)
            return false;
    if (!rect().contains(mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPos())))
        reject();
    return false;
}

void ZMKdrnCommandDialog::closeEvent(QCloseEvent* event)
{
    if (activeDialog == this)
        activeDialog = nullptr;
    QDialog::closeEvent(event);
}
