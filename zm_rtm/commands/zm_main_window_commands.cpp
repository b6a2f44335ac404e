#include "zm_rtm/commands/zm_main_window_commands.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_outside_write.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "kit/zm_wait_cursor.h"
#include "screens/base/zm_screen_runtime_item_services.h"
#include "zm_rtm/dialogs/zm_pass_value_dialog.h"
#include "zm_rtm/drivers/zm_net_driver_interpetator.h"
#include "zm_rtm/dialogs/zm_rtm_change_fio_dialog.h"
#include "zm_rtm/dialogs/zm_rtm_reset_password_dialog.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/sound_system/zm_sound_system.h"
#include "zm_rtm/event_log/zm_protocol_system.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include <QAbstractButton>
#include <QDebug>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>

namespace {

constexpr char kCommandCategory[] = "command";
constexpr char kNormalCategory[] = "normal";
constexpr int kExitDelayMs = 100;

QString operatorSender()
{
    return ZMMainWindowCommands::tr("Operator");
}

bool holdsElement(const ChildElements_sp_t& list, const ZMCoreBaseElement* element)
{
    for (const auto& entry : list) {
        if (entry.data() == element || holdsElement(std::as_const(*entry).GetChildren(), element))
            return true;
    }
    return false;
}

// --- The neighbours, unless the window hands over its own.

void writeEventLog(const QString& category, int priority, const QString& message,
                   const QString& sender)
{
    ZMProtocolSystem::instance()->ShowCustomMessage(category, priority, message, sender);
}

void writeUserEventLog(const QString& category, int priority, const QString& message,
                       const QString& user, const QString& sender)
{
    ZMProtocolSystem::instance()->ShowCustomMessageWhithOperator(category, priority, message, user,
                                                                 sender);
}

// The number the operator passed as the dialog's field held it, every digit (six significant
// digits would log 1234567 as 1.23457e+06, another number than the one stored).
QString passedNumber(double value)
{
    QString text = QString::number(value, 'f', ZMPassValueDialog::kDecimals);
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

bool askPassValue(QWidget* parent, double& value, bool& addToJournal)
{
    ZMPassValueDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.GetValue();
    addToJournal = dialog.AddToJournal();
    return true;
}

void runResetPasswordDialog(QWidget* parent)
{
    ZMRTMResetPasswordDialog dialog(parent);
    dialog.exec();
}

void runChangeFIODialog(QWidget* parent)
{
    ZMRTMChangeFIODialog dialog(parent);
    dialog.exec();
}

// The sound system exists while a project is open; a command without one plays nothing.
void soundOn(int number, const QString& message, const QString& file, int loop, int category)
{
    if (ZMSoundSystem::isInstance())
        ZMSoundSystem::instance()->OnSoundOn(number, message, file, loop, category);
}

void soundOff(int number, const QString& message)
{
    if (ZMSoundSystem::isInstance())
        ZMSoundSystem::instance()->OnSoundOff(number, message);
}

bool isProgram(const ZMCoreBaseElement* element)
{
    return dynamic_cast<const ZMCoreProgramSTElement*>(element) ||
           dynamic_cast<const ZMCoreProgramFBDElement*>(element);
}

bool currentUserMayOperate(long screenId)
{
    return ZMUsersContainer::isInstance() &&
           ZMUsersContainer::instance()->GetOperateScreenRoot(screenId);
}

} // namespace

ZMMainWindowCommands::ZMMainWindowCommands(QWidget* window, CommandServices services)
    : QObject(window), m_pWindow(window), m_Services(std::move(services))
{
    if (!m_Services.writeLog)
        m_Services.writeLog = writeEventLog;
    if (!m_Services.writeUserLog)
        m_Services.writeUserLog = writeUserEventLog;
    if (!m_Services.askValue)
        m_Services.askValue = askPassValue;
    if (!m_Services.confirm)
        m_Services.confirm = zm_rtm::AskYesCancel;
    if (!m_Services.runResetPasswordDialog)
        m_Services.runResetPasswordDialog = [window] { runResetPasswordDialog(window); };
    if (!m_Services.runChangeFIODialog)
        m_Services.runChangeFIODialog = [window] { runChangeFIODialog(window); };
    if (!m_Services.soundOn)
        m_Services.soundOn = soundOn;
    if (!m_Services.soundOff)
        m_Services.soundOff = soundOff;
    if (!m_Services.mayOperateScreen)
        m_Services.mayOperateScreen = currentUserMayOperate;
}

ZMMainWindowCommands::~ZMMainWindowCommands()
{
    if (m_bChecksClicks)
        ZMScreenRuntimeItemServices::SetChangeCheck({});
}

void ZMMainWindowCommands::ConnectBus()
{
    // An item asks before it shows a click whose values it would pass (a latching button, a
    // switch): a click refused changes nothing.
    ZMScreenRuntimeItemServices::SetChangeCheck(
        [this](ZMCoreBaseElement* origin, const QList<long>& targets) {
            return operatorMayChangeAll(origin, targets);
        });
    m_bChecksClicks = true;
    using Bus = ZMCoreRTMCommandContainer;
    using Self = ZMMainWindowCommands;
    Bus* bus = Bus::instance();
    const bool blocked = bus->blockSignals(true);
    connect(bus, &Bus::onPassValue, this, &Self::OnPassValue);
    connect(bus, &Bus::onOpenScreen, this, &Self::OnOpenScreen);
    // The cycle's own requests: the worker waits until the screen is open or gone.
    connect(bus, &Bus::onOpenScreen1, this, &Self::OnOpenScreen1, Qt::BlockingQueuedConnection);
    connect(bus, &Bus::onCloseScreen, this, &Self::OnCloseScreen);
    connect(bus, &Bus::onCloseScreen1, this, &Self::OnCloseScreen, Qt::BlockingQueuedConnection);
    connect(bus, &Bus::onScreenLayer, this, &Self::OnScreenLayer);
    connect(bus, &Bus::onCallProgram, this, &Self::OnCallProgram);
    connect(bus, &Bus::onShowMessage, this, &Self::OnShowMessage);
    connect(bus, &Bus::onChangeUser, this, qOverload<Zm::int32_t, QString>(&Self::OnChangeUser));
    connect(bus, &Bus::onChangePassword, this,
            qOverload<Zm::int32_t, QString>(&Self::OnChangePassword));
    connect(bus, &Bus::onChangeFIO, this, &Self::OnChangeFIO);
    connect(bus, &Bus::onExitProgram, this, &Self::OnExitProgram);
    connect(bus, &Bus::onSoundOn, this, &Self::OnSoundOn);
    connect(bus, &Bus::onSoundOff, this, &Self::OnSoundOff);
    connect(bus, &Bus::onChangePosition, this, &Self::OnChangeValue);
    bus->blockSignals(blocked);
}

// --- Elements of the open project.

ZMCoreBaseElement* ZMMainWindowCommands::liveElement(ZMCoreBaseElement* element) const
{
    ZMCore* core = m_Services.core ? m_Services.core() : nullptr;
    if (!element || !core)
        return nullptr;
    // Compared by address only: a stale pointer is never followed.
    for (ChildElements_sp_t* list :
         {core->GetScreens(), core->GetVariables(), core->GetSysVariables(), core->GetPrograms(),
          core->GetDrivers()}) {
        if (holdsElement(*list, element))
            return element;
    }
    return nullptr;
}

ZMCoreScreenElement* ZMMainWindowCommands::liveScreen(ZMCoreBaseElement* element) const
{
    return dynamic_cast<ZMCoreScreenElement*>(liveElement(element));
}

void ZMMainWindowCommands::logCommand(const QString& message)
{
    if (message.trimmed().isEmpty())
        return;
    const int priority =
        ZMCoreCategoriesContainer::instance()->GetPriority(QLatin1String(kCommandCategory));
    m_Services.writeLog(QLatin1String(kCommandCategory), priority, message, operatorSender());
}

bool ZMMainWindowCommands::operatorMayChange(ZMCoreBaseElement* origin, ZMCoreBaseElement* target)
{
    if (!origin)
        return true;
    ZMCoreBaseElement* item = liveElement(origin);
    if (!item)
        return false;
    using Why = zm_outside_write::OperatorRefusal::Why;
    // A program holds a value of its own, but is called, not changed: only the right counts.
    const bool call = isProgram(target);
    const zm_outside_write::OperatorRefusal refusal = zm_outside_write::OperatorChangeRefusal(
        *item, call ? nullptr : target, m_Services.mayOperateScreen);
    if (call && refusal.why == Why::NoRight)
        return refuseChange(target, tr("The call of the program \"%1\" was refused: the user may "
                                       "not operate the screen \"%2\".")
                                        .arg(target->GetName(), refusal.screen));
    if (refusal.why == Why::NoRight)
        return refuseChange(
            target, tr("The change of \"%1\" was refused: the user may not operate the screen "
                       "\"%2\".")
                        .arg(target->GetName(), refusal.screen));
    if (refusal.why == Why::NoEffect)
        return refuseChange(
            target,
            tr("The change of \"%1\" was refused: %2.").arg(target->GetName(), refusal.reason));
    return true;
}

bool ZMMainWindowCommands::operatorMayChangeAll(ZMCoreBaseElement* origin,
                                                const QList<long>& targets)
{
    // The item's one click: each target refused is told once.
    const ZMCoreRTMCommandContainer::OperatorInput click(
        origin, ZMCoreRTMCommandContainer::NewOperatorGesture());
    bool may = true;
    for (long id : targets) {
        ZMCoreBaseElement* found = nullptr;
        {
            const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
            found = reading.Find(id);
        }
        // Compared by address before it is followed: the project's lists hold it or it is gone.
        ZMCoreBaseElement* target = liveElement(found);
        if ((isProgram(target) || dynamic_cast<ZMCoreDatableElement*>(target)) &&
            !operatorMayChange(origin, target))
            may = false;
    }
    return may;
}

bool ZMMainWindowCommands::deviceTakes(ZMCoreBaseElement* origin, ZMCoreBaseElement* target,
                                       double v)
{
    if (!origin)
        return true;
    // Stored, a number the device cannot hold would wait to be refused by its driver, or be
    // wrapped or cut into another on the way (12.7 reached a 16-bit register as 12), as would
    // one the element's own type or an output tag it feeds cannot hold as given.
    QString refusal;
    {
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        refusal = zm_outside_write::WrittenValueRefusal(reading, *target, v);
    }
    if (refusal.isEmpty())
        return true;
    return refuseChange(
        target, tr("The change of \"%1\" was refused: %2.").arg(target->GetName(), refusal));
}

bool ZMMainWindowCommands::refuseChange(const ZMCoreBaseElement* target, const QString& text)
{
    // One gesture, one record and one message for each target: the operator tried once, however
    // many values the drag passed.
    const Zm::uint64_t gesture = ZMCoreRTMCommandContainer::OperatorGesture();
    if (gesture != 0) {
        if (gesture != m_iRefusedGesture) {
            m_iRefusedGesture = gesture;
            m_lRefusedTargets.clear();
        }
        if (std::find(m_lRefusedTargets.begin(), m_lRefusedTargets.end(), target) !=
            m_lRefusedTargets.end())
            return false;
        m_lRefusedTargets.push_back(target);
    } else if (!ZMCoreRTMCommandContainer::OperatorItem()) {
        const auto told = std::make_pair(target, text);
        if (std::find(m_lCycleAskRefusals.begin(), m_lCycleAskRefusals.end(), told) !=
            m_lCycleAskRefusals.end())
            return false;
        m_lCycleAskRefusals.push_back(told);
    }
    const int priority =
        ZMCoreCategoriesContainer::instance()->GetPriority(QLatin1String(kCommandCategory));
    m_Services.writeLog(QLatin1String(kCommandCategory), priority, text, operatorSender());
    if (m_Services.tellOperator)
        m_Services.tellOperator(text);
    return false;
}

void ZMMainWindowCommands::cycleAskTaken(const ZMCoreBaseElement* target)
{
    m_lCycleAskRefusals.erase(
        std::remove_if(m_lCycleAskRefusals.begin(), m_lCycleAskRefusals.end(),
                       [target](const auto& told) { return told.first == target; }),
        m_lCycleAskRefusals.end());
}

bool ZMMainWindowCommands::passwordSystemDisabled() const
{
    ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::getInstance();
    if (!container)
        return true;
    ZMARMSettings settings;
    container->GetSettings(settings);
    return settings.DisablePasswordSystem();
}

// --- Screens.

void ZMMainWindowCommands::OnOpenScreen(ZMCoreBaseElement* screen, Zm::int32_t number,
                                        QString message, QString title)
{
    ZMCoreScreenElement* element = liveScreen(screen);
    if (!element)
        return;
    logCommand(message);
    OnWantShowScreen(element, number, title);
}

void ZMMainWindowCommands::OnOpenScreen1(ZMCoreBaseElement* screen, Zm::int32_t number,
                                         QString message)
{
    OnOpenScreen(screen, number, message, QString());
}

void ZMMainWindowCommands::OnCloseScreen(ZMCoreBaseElement* screen, Zm::int32_t number,
                                         QString message)
{
    ZMCoreScreenElement* element = liveScreen(screen);
    if (!element)
        return;
    logCommand(message);
    OnWantCloseScreen(element, number);
}

void ZMMainWindowCommands::OnScreenLayer(ZMCoreBaseElement* screen, Zm::int32_t number,
                                         Zm::int32_t layerNumber, Zm::int32_t layerAction,
                                         QString message)
{
    ZMCoreScreenElement* element = liveScreen(screen);
    if (!element)
        return;
    logCommand(message);
    OnWantScreenLayer(element, number, layerNumber, layerAction);
}

void ZMMainWindowCommands::OnWantShowScreen(ZMCoreScreenElement* screen, int, const QString& title)
{
    ZMCore* core = m_Services.core ? m_Services.core() : nullptr;
    ZMMainWidget* area = m_Services.mainWidget ? m_Services.mainWidget() : nullptr;
    if (!core || !area || !screen)
        return;
    const ZMScreenSettings& settings = screen->GetSettings();
    if (settings.getPopupWindow())
        area->RemoveAllPopupScreens(settings.getPopupGroup());
    else if (area->IsSuchMainScreen(screen))
        return;
    // Taken after the group went: a pop-up of the group may have been this screen's.
    QWidget* widget = screen->GetEditor(m_pWindow, nullptr);
    if (widget)
        area->InsertScreen(widget, core, screen, title, false);
}

void ZMMainWindowCommands::OnWantCloseScreen(ZMCoreScreenElement* screen, int)
{
    ZMCore* core = m_Services.core ? m_Services.core() : nullptr;
    ZMMainWidget* area = m_Services.mainWidget ? m_Services.mainWidget() : nullptr;
    if (core && area && screen)
        area->RemoveScreen(screen);
}

void ZMMainWindowCommands::OnWantScreenLayer(ZMCoreScreenElement* screen, int, int layerNumber,
                                             int layerAction)
{
    if (!screen || unsigned(layerAction) > 2)
        return;
    ZMScreenSettings& settings = screen->GetSettings();
    const bool visible =
        layerAction == 2 ? !settings.IsLayerVisible(layerNumber) : layerAction == 1;
    if (!settings.SetLayerVisible(layerNumber, visible))
        return;
    ZMMainWidget* area = m_Services.mainWidget ? m_Services.mainWidget() : nullptr;
    if (area && area->GetScreen(screen))
        screen->OnRepaint();
}

// --- Programs.

void ZMMainWindowCommands::OnCallProgram(ZMCoreBaseElement* program, Zm::int32_t number,
                                         QString message, ZMCoreBaseElement* origin)
{
    // A call queued before a stop arrives when the program's interpreter is gone (stage 11),
    // one queued before the project closed when the program itself is gone.
    ZMMainThread* thread = m_Services.mainThread ? m_Services.mainThread() : nullptr;
    if (!thread || thread->StopRequested() || thread->isFinished())
        return;
    ZMCoreBaseElement* element = liveElement(program);
    if (!isProgram(element))
        return;
    if (!operatorMayChange(origin, element))
        return;
    logCommand(message);
    OnWantDoProgram(element, number);
}

void ZMMainWindowCommands::OnWantDoProgram(ZMCoreBaseElement* program, int)
{
    if (m_Services.runProgram) {
        m_Services.runProgram(program);
        return;
    }
    // Only the program mutex is taken: the cycle may be inside any stage meanwhile.
    if (auto* st = dynamic_cast<ZMCoreProgramSTElement*>(program))
        st->DoExecuteProgram(nullptr);
    else if (auto* fbd = dynamic_cast<ZMCoreProgramFBDElement*>(program))
        fbd->DoExecuteProgram(nullptr);
}

// --- Messages.

void ZMMainWindowCommands::OnShowMessage(Zm::int32_t, QString message, QString id,
                                         Zm::int32_t priority, Zm::bool_t showInProtocol,
                                         Zm::bool_t showInMessageBox)
{
    if (showInMessageBox) {
        if (m_pMessageBox)
            m_pMessageBox->close();
        zm_rtm::MessageBoxRequest request;
        request.parent = m_pWindow;
        if (id.contains(QLatin1String("alarm"))) {
            request.title = tr("Error");
            request.icon = QMessageBox::Critical;
        } else if (id.contains(QLatin1String("warning"))) {
            request.title = tr("Warning");
            request.icon = QMessageBox::Warning;
        } else {
            request.title = tr("Information");
            request.icon = QMessageBox::Information;
        }
        request.text = message;
        // The cycle goes on while the box stands.
        m_pMessageBox = zm_rtm::ShowMessageBoxWithoutWaiting(request);
        if (m_pMessageBox)
            connect(m_pMessageBox.data(), &QMessageBox::buttonClicked, this,
                    &ZMMainWindowCommands::OnCloseMessage);
    }
    if (showInProtocol)
        m_Services.writeLog(id, priority, message, operatorSender());
}

QMessageBox* ZMMainWindowCommands::MessageBox() const
{
    return m_pMessageBox.data();
}

void ZMMainWindowCommands::OnCloseMessage(QAbstractButton*)
{
    m_pMessageBox = nullptr;
}

// --- Values.

void ZMMainWindowCommands::StoreNumber(ZMCoreBaseElement* element, double number)
{
    // What becomes of the write is told in the name of the operator who gave it, as the
    // command's own record is, whoever is on duty by then.
    StoreNumber(element, number,
                ZMUsersContainer::isInstance() ? ZMUsersContainer::instance()->GetCurrentFIO()
                                               : QString());
}

void ZMMainWindowCommands::StoreNumber(ZMCoreBaseElement* element, double number,
                                       const QString& user)
{
    auto* datable = dynamic_cast<ZMCoreDatableElement*>(element);
    if (!datable)
        return;
    CZMData value;
    datable->getData(value, true);
    zm_values::StoreNumber(value, number);
    // A tag read and written keeps what is to be sent in its output slot; its value slot is
    // what the device gave.
    const bool valueSlot = ZMOutsideStoreIntoValueSlot(element);
    datable->setDataGivenBy(value, true, true, valueSlot, user);
}

Zm::uint64_t ZMMainWindowCommands::cyclesBegun() const
{
    ZMMainThread* thread = m_Services.mainThread ? m_Services.mainThread() : nullptr;
    return thread ? thread->CyclesBegun() : 0;
}

bool ZMMainWindowCommands::stillSending(ZMCoreDriverTagElement& tag)
{
    // A write the device refuses, or one its driver gave up (the change cleared), is not on its
    // way: a later value takes its place as before. One another station stored is on its way
    // until that station tells its device took it: a later value would take its place there.
    return (tag.dataChanged() && !tag.writeRefused()) ||
           ZMNetDriverInterpetator::WriteAwaitsFarDevice(tag.GetID());
}

bool ZMMainWindowCommands::runStarting() const
{
    // The start of a run stores each element's start value over what it held.
    ZMMainThread* thread = m_Services.mainThread ? m_Services.mainThread() : nullptr;
    return thread && thread->CyclesBegun() == 0;
}

bool ZMMainWindowCommands::onItsWay(const GivenValue& given, Zm::uint64_t cycles) const
{
    if (auto* tag = dynamic_cast<ZMCoreDriverTagElement*>(given.target))
        return stillSending(*tag);
    // The links and programs that carry a variable on read it once in each cycle; an output tag
    // it feeds has it on its way until its device took it (a next value would take its place).
    if (cycles < given.cyclesBegun + 2)
        return true;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    for (long id : zm_outside_write::FedOutputTags(reading, *given.target)) {
        auto* tag = dynamic_cast<ZMCoreDriverTagElement*>(reading.Find(id));
        if (tag && stillSending(*tag))
            return true;
    }
    return false;
}

void ZMMainWindowCommands::storeGiven(GivenValue given)
{
    given.cyclesBegun = cyclesBegun();
    StoreNumber(given.target, given.number, given.user);
    const auto last =
        std::find_if(m_lOnTheirWay.begin(), m_lOnTheirWay.end(),
                     [&given](const GivenValue& stored) { return stored.target == given.target; });
    if (last != m_lOnTheirWay.end())
        *last = std::move(given);
    else
        m_lOnTheirWay.push_back(std::move(given));
}

void ZMMainWindowCommands::storeOperatorValue(ZMCoreBaseElement* target, double number)
{
    GivenValue given{target, number,
                     ZMUsersContainer::isInstance() ? ZMUsersContainer::instance()->GetCurrentFIO()
                                                    : QString()};
    // What has gone on is no longer followed.
    const Zm::uint64_t cycles = cyclesBegun();
    m_lOnTheirWay.erase(std::remove_if(m_lOnTheirWay.begin(), m_lOnTheirWay.end(),
                                       [this, cycles](const GivenValue& stored) {
                                           return !liveElement(stored.target) ||
                                                  !onItsWay(stored, cycles);
                                       }),
                        m_lOnTheirWay.end());
    const auto sameTarget = [target](const GivenValue& other) { return other.target == target; };
    const bool behindOthers = std::any_of(m_lWaiting.begin(), m_lWaiting.end(), sameTarget) ||
                              std::any_of(m_lOnTheirWay.begin(), m_lOnTheirWay.end(), sameTarget);
    if (!behindOthers && !runStarting()) {
        storeGiven(std::move(given));
        return;
    }
    m_lWaiting.push_back(std::move(given));
    if (!m_pWaitingTimer) {
        m_pWaitingTimer = new QTimer(this);
        m_pWaitingTimer->setInterval(10);
        connect(m_pWaitingTimer, &QTimer::timeout, this, &ZMMainWindowCommands::storeWaitingValues);
    }
    m_pWaitingTimer->start();
}

void ZMMainWindowCommands::storeWaitingValues()
{
    // Values wait only for the run they were given in: its end tells them (RunEnded).
    ZMMainThread* thread = m_Services.mainThread ? m_Services.mainThread() : nullptr;
    if (zm_rtm::Settings::instance()->GetLoadState() != zm_rtm::ProjectRunning || !thread) {
        m_pWaitingTimer->stop();
        return;
    }
    if (runStarting())
        return;
    const Zm::uint64_t cycles = thread->CyclesBegun();
    std::vector<const ZMCoreBaseElement*> seen;
    for (auto it = m_lWaiting.begin(); it != m_lWaiting.end();) {
        ZMCoreBaseElement* target = liveElement(it->target);
        if (!target) {
            it = m_lWaiting.erase(it);
            continue;
        }
        // One value for each target at a time, the oldest first.
        const bool first = std::find(seen.begin(), seen.end(), target) == seen.end();
        seen.push_back(target);
        const auto stored =
            std::find_if(m_lOnTheirWay.begin(), m_lOnTheirWay.end(),
                         [target](const GivenValue& given) { return given.target == target; });
        if (first && (stored == m_lOnTheirWay.end() || !onItsWay(*stored, cycles))) {
            storeGiven(std::move(*it));
            it = m_lWaiting.erase(it);
            continue;
        }
        ++it;
    }
    if (m_lWaiting.empty())
        m_pWaitingTimer->stop();
}

void ZMMainWindowCommands::RunEnded(Zm::uint64_t cycles)
{
    for (const GivenValue& given : m_lOnTheirWay)
        if (liveElement(given.target) && onItsWay(given, cycles))
            tellNotSent(given, tr("may not have reached its device: the run ended before the "
                                  "cycle had seen it sent"));
    for (const GivenValue& given : m_lWaiting)
        if (liveElement(given.target))
            tellNotSent(given, tr("was not sent: the run ended while it waited for the value "
                                  "given before it to go"));
    m_lOnTheirWay.clear();
    m_lWaiting.clear();
    if (m_pWaitingTimer)
        m_pWaitingTimer->stop();
}

void ZMMainWindowCommands::tellNotSent(const GivenValue& given, const QString& what)
{
    // A command nobody will send must not look given: the operator, and a station nobody
    // watches, learn which one, and that it is to be given again.
    const QString text =
        tr("The value %1 given for \"%2\" (id %3)%4 %5. Give it again once the project runs "
           "if it is still wanted.")
            .arg(passedNumber(given.number), given.target->GetName(),
                 QString::number(given.target->GetID()),
                 given.user.isEmpty() ? QString() : tr(" by %1").arg(given.user), what);
    qWarning().noquote() << QStringLiteral("zm_rtm: ") + text;
    m_Services.writeUserLog(QStringLiteral("malfunction"), 0, text, given.user, operatorSender());
}

void ZMMainWindowCommands::OnChangeValue(ZMCoreBaseElement* screen, Zm::int32_t, Zm::double_t v,
                                         QString message, ZMCoreBaseElement* origin)
{
    ZMCoreBaseElement* element = liveElement(screen);
    if (!dynamic_cast<ZMCoreDatableElement*>(element) || !operatorMayChange(origin, element) ||
        !deviceTakes(origin, element, v))
        return;
    StoreNumber(element, v);
    logCommand(message);
}

void ZMMainWindowCommands::OnPassValue(ZMCoreBaseElement* screen, Zm::int32_t, Zm::double_t v,
                                       Zm::int32_t type, QString message, Zm::bool_t showInProtocol,
                                       ZMCoreBaseElement* origin)
{
    ZMCoreBaseElement* element = liveElement(screen);
    auto* datable = dynamic_cast<ZMCoreDatableElement*>(element);
    if (!datable || !operatorMayChange(origin, element))
        return;
    if (type == 1) {
        CZMData present;
        datable->getData(present, true);
        double entered = zm_values::ToNumber(present);
        bool addToJournal = false;
        if (!m_Services.askValue(m_pWindow, entered, addToJournal))
            return;
        // The dialog served events while it waited: the project may have closed, and the user
        // who entered the number may be another than the one who opened the dialog.
        element = liveElement(screen);
        if (!element)
            return;
        // The number was typed: dropped without a word, it would look taken.
        if (origin && !liveElement(origin)) {
            refuseChange(element, tr("The change of \"%1\" was refused: the screen it was entered "
                                     "on closed meanwhile.")
                                      .arg(element->GetName()));
            return;
        }
        if (!operatorMayChange(origin, element))
            return;
        v = entered;
        if (!deviceTakes(origin, element, v))
            return;
        if (showInProtocol || addToJournal)
            m_Services.writeLog(QLatin1String(kNormalCategory), 0,
                                QStringLiteral("Серийный номер: ") + passedNumber(v),
                                operatorSender());
    } else if (!deviceTakes(origin, element, v)) {
        return;
    }
    if (!ZMCoreRTMCommandContainer::OperatorItem())
        cycleAskTaken(element);
    if (origin)
        storeOperatorValue(element, v);
    else
        StoreNumber(element, v);
    logCommand(message);
}

// --- Users, sounds, leaving.

// A screen's change of user does what the menu's does, where the menu would.
void ZMMainWindowCommands::OnChangeUser(Zm::int32_t, QString)
{
    if (m_Services.changeUserEnabled && m_Services.changeUserEnabled())
        OnChangeUser();
}

void ZMMainWindowCommands::OnChangePassword(Zm::int32_t, QString)
{
    if (m_Services.changePasswordEnabled && m_Services.changePasswordEnabled())
        OnChangePassword();
}

void ZMMainWindowCommands::OnChangeFIO()
{
    if (m_Services.runChangeFIODialog)
        m_Services.runChangeFIODialog();
}

void ZMMainWindowCommands::OnChangeUser()
{
    if (passwordSystemDisabled() || !m_Services.showLoginDialog)
        return;
    if (m_Services.showLoginDialog(2, tr("Enter the login password of the current user")))
        m_Services.showLoginDialog(3, tr("Enter the login password of the new user"));
}

void ZMMainWindowCommands::OnChangePassword()
{
    // The right is the current user's: a command reached while the menu still showed the user
    // before is refused as the greyed menu would be.
    if (passwordSystemDisabled() || !m_Services.showLoginDialog ||
        (m_Services.changePasswordEnabled && !m_Services.changePasswordEnabled()))
        return;
    if (!m_Services.showLoginDialog(2, tr("Enter the login password of the current user")) ||
        !m_Services.runResetPasswordDialog)
        return;
    // The confirmation served events while it waited: a change of user the cycle asked for may
    // have logged in another user, who then confirmed. The password is that user's to change.
    if (m_Services.changePasswordEnabled && !m_Services.changePasswordEnabled()) {
        const QString user = ZMUsersContainer::isInstance()
                                 ? ZMUsersContainer::instance()->GetCurrentFIO()
                                 : QString();
        if (m_Services.tellOperator)
            m_Services.tellOperator(tr("Change Password was refused: the user logged in now, "
                                       "\"%1\", has no right \"Change Password\".")
                                        .arg(user));
        return;
    }
    m_Services.runResetPasswordDialog();
}

void ZMMainWindowCommands::OnSoundOn(Zm::int32_t number, QString message, QString file,
                                     Zm::int32_t loop, Zm::int32_t Category)
{
    if (m_Services.soundOn)
        m_Services.soundOn(number, message, file, loop, Category);
}

void ZMMainWindowCommands::OnSoundOff(Zm::int32_t number, QString message)
{
    if (m_Services.soundOff)
        m_Services.soundOff(number, message);
}

void ZMMainWindowCommands::OnExitProgram(Zm::int32_t, QString message, Zm::bool_t question)
{
    if (question &&
        !m_Services.confirm(m_pWindow, zm_rtm::Settings::instance()->GetProgramTitle(), message))
        return;
    QTimer::singleShot(kExitDelayMs, this, &ZMMainWindowCommands::exitNow);
}

void ZMMainWindowCommands::exitNow()
{
    WaitCursor busy;
    zm_rtm::Settings* settings = zm_rtm::Settings::instance();
    const zm_rtm::LoadState state = settings->GetLoadState();
    if (state != zm_rtm::ProjectLoaded && state != zm_rtm::ProjectRunning)
        return;
    if (state == zm_rtm::ProjectRunning) {
        if (m_Services.startStop)
            m_Services.startStop();
        // The authorising user refused the stop.
        if (settings->GetLoadState() == zm_rtm::ProjectRunning)
            return;
    }
    if (m_Services.closeProject && m_Services.closeProject() && m_Services.leaveProgram)
        m_Services.leaveProgram();
}
