// The runtime's command operations of the fire-alarm command window: the codes, the operator's
// right, whether a command stored there can take effect (zm_outside_write::Refusal and
// ValueRefusal), the store into the device's element (in the element's own type), the event-log
// record and the watch on the driver's write stage that tells a command that reached the panel
// from one that did not.

#include "screens/graphics_items/zm_dezedo_a_command_dialog.h"

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_driver_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_outside_write.h"
#include "core/base/zm_core_value_links.h"
#include "screens/base/zm_screen_item_services.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

constexpr char kCommandCategory[] = "command";
constexpr int kDeliveryPollMs = 50;

ZMCoreBaseElement* elementOf(long id)
{
    return ZMCoreIDContainer::isInstance() ? ZMCoreIDContainer::instance()->Find(id) : nullptr;
}

// The value-holding element registered under id, when it is registered under that very id.
IZMCoreDatableElement* datableOf(long id)
{
    ZMCoreBaseElement* element = elementOf(id);
    if (!element || element->GetID() != id)
        return nullptr;
    return dynamic_cast<IZMCoreDatableElement*>(element);
}

// Whether a value stored into element goes out through a driver's write stage.
bool goesToDevice(ZMCoreBaseElement* element)
{
    for (ZMCoreBaseElement* up = element->GetParent(); up; up = up->GetParent())
        if (dynamic_cast<ZMCoreDriverBaseElement*>(up))
            return true;
    return false;
}

// Why the command code could not be held by the element of id (the panel's register cannot
// hold it); empty when it can, or when there is no such element.
QString formatRefusal(long id, double code)
{
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    ZMCoreBaseElement* element = reading.Find(id);
    if (!element || element->GetID() != id)
        return QString();
    return zm_outside_write::ValueRefusal(*element, code);
}

QString operatorOnDuty()
{
    const auto& onDuty = ZMKdrnCommandDialog::Services().operatorOnDuty;
    return onDuty ? onDuty() : QString();
}

// A record in the name of user, the operator who gave the command.
void writeLog(const QString& message, const QString& sender, const QString& user)
{
    const auto& log = ZMKdrnCommandDialog::Services().writeLog;
    if (log)
        log(QLatin1String(kCommandCategory), 0, message, user, sender);
}

// The code of switching annunciator output n (1 to 4) on (a = 1) or off (a = 2), when the kind
// names an output; 0 otherwise.
long notifierCode(const QString& kind, int a)
{
    for (ushort n = 1; n <= 4; ++n)
        if (kind == QStringLiteral("Notifier-") + QChar(n))
            return 128L * (170 + n) + a;
    return 0;
}

long startOrStopCode(const QString& kind, int a)
{
    const long notifier = notifierCode(kind, a);
    return notifier ? notifier : a;
}

// The pending value is withdrawn when it is still the command's and still waiting, so that a
// command reported failed does not reach the panel later by surprise.
void withdraw(IZMCoreDatableElement& data, long code, bool valueSlot)
{
    CZMData waiting;
    data.getData(waiting, valueSlot);
    // Compared as numbers: a value given meanwhile may be no whole number (a NaN, 1e300), whose
    // conversion to an integer is undefined.
    if (data.dataChanged() && waiting.to_double() == static_cast<double>(code))
        data.setDataChanged(false);
}

// How many writes of the driver tag of that id its driver gave up so far; 0 for another element.
quint64 writesGivenUp(long id)
{
    auto* tag = dynamic_cast<ZMCoreDriverTagElement*>(datableOf(id));
    return tag ? tag->writesGivenUp() : 0;
}

// Watches the element's changed mark: the driver's write stage clears it once the value reached
// the device; still set when the delivery time is over, the write did not happen. One the driver
// gave up meanwhile went out and got no answer: whether the panel took it is not known.
void watchDelivery(long id, long code, bool valueSlot, QPointer<ZMKdrnCommandDialog> window,
                   const QString& message, const QString& sender, const QString& user)
{
    const quint64 givenUpBefore = writesGivenUp(id);
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(ZMKdrnCommandDialog::DeliveryTimeout());
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        IZMCoreDatableElement* data = datableOf(id);
        if (data && data->dataChanged() && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        // Given up without its change left to withdraw: the panel never confirmed it.
        if (data && !data->dataChanged() && writesGivenUp(id) != givenUpBefore) {
            writeLog(ZMKdrnCommandDialog::tr("%1: not confirmed, the panel did not answer it.")
                         .arg(message),
                     sender, user);
            if (window)
                window->ShowOutcome(ZMKdrnCommandDialog::Outcome::Failed,
                                    ZMKdrnCommandDialog::tr("Not confirmed: the panel did not "
                                                            "answer the command."));
            return;
        }
        if (data && !data->dataChanged()) {
            writeLog(message, sender, user);
            if (window)
                window->ShowOutcome(ZMKdrnCommandDialog::Outcome::Sent,
                                    ZMKdrnCommandDialog::tr("Sent to the panel."));
            return;
        }
        if (data)
            withdraw(*data, code, valueSlot);
        writeLog(ZMKdrnCommandDialog::tr("%1: failed, the command did not reach the panel.")
                     .arg(message),
                 sender, user);
        if (window)
            window->ShowOutcome(ZMKdrnCommandDialog::Outcome::Failed,
                                ZMKdrnCommandDialog::tr("Failed: the command did not reach the "
                                                        "panel."));
    });
    timer->start(kDeliveryPollMs);
}

// Where the window is seen: the primary screen's available area; for a window inside the view
// the item was painted in (its parent), only the part of that view on that area, in the view's
// coordinates, since what the view cuts off can neither be seen nor clicked.
QRect visibleArea(const QWidget& window)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    QRect area = primary ? primary->availableGeometry() : QRect();
    const QWidget* parent = window.isWindow() ? nullptr : window.parentWidget();
    if (!parent)
        return area;
    if (area.isEmpty())
        return parent->rect();
    return parent->rect() & QRect(parent->mapFromGlobal(area.topLeft()), area.size());
}

// Right of the cursor, vertically centred on it, moved inside the visible area at the right and
// bottom (a window in a view also at the left and top, so that its title stays in sight).
QPoint besideCursor(const QWidget& window)
{
    const QSize size = window.sizeHint();
    const QPoint p = window.mapFromGlobal(QCursor::pos());
    int x = p.x() + 20;
    int y = p.y() - size.height() / 2;
    const QRect a = visibleArea(window);
    if (a.isEmpty())
        return QPoint(x, y);
    if (x + size.width() > a.right())
        x = a.right() - size.width();
    if (y < a.top())
        y = a.top();
    if (y + size.height() > a.bottom())
        y = a.bottom() - size.height();
    if (!window.isWindow()) {
        x = std::max(x, a.left());
        y = std::max(y, a.top());
    }
    return QPoint(x, y);
}

} // namespace

bool ZMKdrnCommandDialog::SetSpecialData(long code)
{
    IZMCoreDatableElement* data = datableOf(m_lId);
    if (!data)
        return false;
    // The element keeps its own type: the code as its kind holds it.
    CZMData value;
    data->getData(value, true);
    zm_values::StoreNumber(value, static_cast<double>(code));
    const bool valueSlot = ZMOutsideStoreIntoValueSlot(elementOf(m_lId));
    // What becomes of it (a driver that gives the write up) is told in the giver's name too.
    data->setDataGivenBy(value, true, true, valueSlot, operatorOnDuty());
    return true;
}

void ZMKdrnCommandDialog::runCommand(long code, const QString& message)
{
    ZMCoreBaseElement* origin = m_lOrigin ? elementOf(m_lOrigin) : nullptr;
    ZMCoreBaseElement* target = datableOf(m_lId) ? elementOf(m_lId) : nullptr;
    // Its outcome, known later, is recorded in the name of the operator who gave it.
    const QString user = operatorOnDuty();
    using Why = zm_outside_write::OperatorRefusal::Why;
    zm_outside_write::OperatorRefusal refusal;
    if (origin)
        refusal =
            zm_outside_write::OperatorChangeRefusal(*origin, target, Services().mayOperateScreen);
    if (!origin || refusal.why == Why::NoRight) {
        writeLog(tr("%1: refused, the user has no right to operate the screen \"%2\".")
                     .arg(message, refusal.screen),
                 m_sName, user);
        ShowOutcome(Outcome::Refused, tr("No right: the user may not operate this screen; "
                                         "nothing was sent."));
        return;
    }
    // A link feeding the element would send its own value in the command's place, and a code
    // its register cannot hold would never reach the panel.
    const QString why = refusal.why == Why::NoEffect
                            ? refusal.reason
                            : formatRefusal(m_lId, static_cast<double>(code));
    if (!why.isEmpty()) {
        writeLog(tr("%1: refused, %2.").arg(message, why), m_sName, user);
        ShowOutcome(Outcome::Refused, tr("Refused: %1; nothing was sent.").arg(why));
        return;
    }
    if (!SetSpecialData(code)) {
        writeLog(tr("%1: not sent, no element takes the device's commands.").arg(message), m_sName,
                 user);
        ShowOutcome(Outcome::NoTarget, tr("Not sent: no element takes the device's commands."));
        return;
    }
    target = elementOf(m_lId);
    if (!goesToDevice(target)) {
        writeLog(message, m_sName, user);
        ShowOutcome(Outcome::Sent, tr("Stored."));
        return;
    }
    ShowOutcome(Outcome::Sending, tr("Sending…"));
    watchDelivery(m_lId, code, ZMOutsideStoreIntoValueSlot(target), this, message, m_sName, user);
}

void ZMKdrnCommandDialog::onStartClicked()
{
    runCommand(startOrStopCode(m_sKind, 1), QStringLiteral("Команда Пуск"));
}

void ZMKdrnCommandDialog::onStopStartClicked()
{
    runCommand(startOrStopCode(m_sKind, 2), QStringLiteral("Стоп Пуск"));
}

void ZMKdrnCommandDialog::onResetClicked()
{
    runCommand(3, QStringLiteral("Команда сброс"));
}

void ZMKdrnCommandDialog::onBlockClicked()
{
    runCommand(4, QStringLiteral("Команда заблокировать"));
}

void ZMKdrnCommandDialog::onUnblockClicked()
{
    runCommand(5, QStringLiteral("Команда разблокировать"));
}

void ZMKdrnCommandDialog::onStartSubChannelClicked()
{
    if (!m_pSubChannels || m_pSubChannels->currentIndex() < 0)
        return;
    const int n = m_pSubChannels->currentIndex() + 1;
    long code = 0;
    if (m_sKind == QLatin1String("KDRN-01") && n <= 15)
        code = 10241 + 128L * n;
    else if (m_sKind == QLatin1String("KDRN-05") && n <= 4)
        code = 21889 + 128L * (n - 1);
    if (code)
        runCommand(code, QStringLiteral("Команда пуск подканала"));
}

void ZMKdrnCommandDialog::onAutoTabButtonClicked()
{
    runCommand(18049, QStringLiteral("Команда Автоматика Вкл"));
}

void ZMKdrnCommandDialog::onTabButtonClicked()
{
    runCommand(18177, QStringLiteral("Команда Табл. Уходи не входи Вкл"));
}

ZMKdrnCommandDialog* ZMKdrnCommandDialog::OpenFromItem(ZMCoreBaseElement* item, QString kind,
                                                       long id, QString name, QWidget* parent)
{
    if (!ZMScreenItemServices::ProjectRunning() || !item)
        return nullptr;
    ZMKdrnCommandDialog* window = createDialog(std::move(kind), id, std::move(name), parent);
    window->SetOrigin(item->GetID());
    window->adjustSize();
    window->move(besideCursor(*window));
    window->setModal(false);
    window->show();
    connect(window, &QDialog::finished, window, &QObject::deleteLater);
    return window;
}
