#pragma once

// What the tests of the event log and the trend on a runtime screen share: the project, the
// runtime's real main window that runs it against a libmodbus device of the test's own, and the
// operator's hands on the screen's view, which hands the mouse events to the embedded widgets.
//
// The project: the password system on, the users "clerk" (every right but "Receipt") and "chief"
// (every right), an event log of at most 1000 records, a Modbus TCP driver "PLC" on the device
// with the level register, which counts up at every answer, and the stage register, whose values
// the plain dictionary "Stages" names; the variable "Level" read from the level register, and the
// start screen with the event log and a trend of "Level" over a window of two seconds.

#include "zm_rtm/mainwindow.h"

#include "chart/zm_graphics_chart_widget.h"
#include "chart/zm_graphics_chart_widget_settings.h"
#include "chart/zm_screen_widgets.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "protocol/zm_graphics_general_widget_item.h"
#include "protocol/zm_graphics_protocol_widget.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_free_port.h"
#include "zm_common/zm_converters_helper.h"
#include "zm_rtm/event_log/zm_protocol_system.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace zm_screen_widgets_test {

using T = ZMElementType;

// A wait for the runtime, far beyond what it takes on a machine loaded three times over.
constexpr int kBoundMs = 20000;
constexpr int kLevelAddress = 0;
constexpr int kStageAddress = 1;
// The row of the dictionary "Stages" for the stage register's value kStage: "##" is the value.
constexpr int kStage = 7;
constexpr char kStageMessage[] = "Pressure stage ## reached";
constexpr char kEventLog[] = "EventLog";
constexpr char kTrend[] = "Trend";

struct Account
{
    const char* login;
    const char* password;
    const char* surname;
    bool receipt;
};
const Account kClerk{"clerk", "clerk-1", "Clerk", false};
const Account kChief{"chief", "chief-1", "Chief", true};
// How the records and the confirmations name the two ("Surname N.").
inline QString recordName(const Account& account)
{
    return QLatin1String(account.surname) + QStringLiteral(" O.");
}

// --- The project.

class WidgetsProject
{
public:
    QString Write(const QTemporaryDir& dir, int port)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        zm_widgets::LinkScreenWidgets();
        ZMCoreBaseElement* arm = m_Tree.Add(m_Tree.Add(nullptr, T::Objects), T::ARM, "Station");
        ZMARMSettings& settings = dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings();
        settings.setRecalculationPeriod(50);
        settings.setDisablePasswordSystem(false);
        settings.setMaximumNumberOfRecords(1000);
        auto* level = dynamic_cast<ZMCoreVariableElement*>(
            m_Tree.Add(m_Tree.Add(arm, T::Channels), T::Channel, QStringLiteral("Level")));
        level->GetSettings().setDimension(dtLREAL);
        level->GetSettings().setInitialValue(QStringLiteral("0"));

        ZMCoreBaseElement* graphics = m_Tree.Add(arm, T::Graphic_Objects);
        auto* main = dynamic_cast<ZMCoreScreenElement*>(m_Tree.Add(graphics, T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(760, 560));
        item(main, ZMScreenElementTypeIds::MessageLog, kEventLog, {10, 10, 740, 280});
        ZMScreenBaseGraphicsItemElement* trend =
            item(main, ZMScreenElementTypeIds::Chart, kTrend, {10, 300, 740, 250});
        ZMChartSettings& chart =
            dynamic_cast<ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>*>(trend)
                ->GetSettings();
        chart.setRange(2);
        chart.setUnits(0); // seconds
        chart.setTimeSplitting(2);
        ZMCurveSettings& curve = *chart.GetCurvesContainer()->GetCurvesSettings().first();
        curve.getLink()->AddLink(trend->GetID(), level->GetID(), ZMLinkType::property, tdIN,
                                 dtLREAL, false, curve.LinkSubname(),
                                 ZMConvertersHelper::GetDefaultParams(
                                     dtLREAL, dtLREAL, ZMProcessing::No, QStringLiteral("0"),
                                     QStringLiteral("0"), QStringLiteral("0=0")),
                                 QString(), true);
        level->GetSettings().GetLinks().AddLink(level->GetID(), trend->GetID(),
                                                ZMLinkType::property, tdOUT, dtLREAL, false,
                                                curve.LinkSubname(), QString(), QString(), true);

        ZMCoreBaseElement* protocols =
            m_Tree.Add(m_Tree.Add(nullptr, T::Sources_Destinations), T::Net_RS_Protocols);
        auto* driver =
            dynamic_cast<ZMCoreDriverModbusTCPElement*>(m_Tree.Add(protocols, T::Modbus, "PLC"));
        ZMDriverModbusTCPSettings& tcp = driver->GetSettings();
        tcp.setIPAddress1(QStringLiteral("127.0.0.1"));
        tcp.setPort1(port);
        tcp.setIPAddress2(QStringLiteral("127.0.0.1"));
        tcp.setPort2(port);
        tcp.setPollSycle(0); // 0.1 s
        auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
            m_Tree.Add(driver, T::Modbus_Register, QStringLiteral("Level register")));
        reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        reg->GetSettings().setRegisterAddress(kLevelAddress);
        reg->GetSettings().setDirection(0);
        reg->GetSettings().setFormat(0);
        zm_test::LinkIn(level, reg);
        addStages(arm, driver);

        addUsers(arm, main->GetID());
        const QString path = dir.filePath(QStringLiteral("screen_widgets.rtm"));
        return m_Tree.Write(path) ? path : QString();
    }

private:
    static ZMScreenBaseGraphicsItemElement* item(ZMCoreBaseElement* screen, int typeId,
                                                 const char* name, QRectF r)
    {
        ZMScreenBaseGraphicsItemElement* element =
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                screen, T::Screen_Graphics_Item, typeId, QString(), {}, false, nullptr);
        element->SetName(QLatin1String(name));
        element->SetLeft(r.left());
        element->SetTop(r.top());
        element->SetWidth(r.width());
        element->SetHeight(r.height());
        screen->Add(element);
        return element;
    }

    // The stage register, its values named by the plain dictionary "Stages".
    void addStages(ZMCoreBaseElement* arm, ZMCoreBaseElement* driver)
    {
        // The system dictionary comes first in every project.
        ZMCoreBaseElement* dictionaries = m_Tree.Add(arm, T::Message_Dictionaries);
        m_Tree.Add(dictionaries, T::Message_System_Dictionary, QStringLiteral("System"));
        auto* stages = dynamic_cast<ZMCoreMessageDictionaryElement*>(
            m_Tree.Add(dictionaries, T::Message_Dictionary, QStringLiteral("Stages")));
        ZMDictionaryMessageItem row;
        row.value = kStage;
        row.category = QStringLiteral("normal");
        row.message = QLatin1String(kStageMessage);
        row.sound = QStringLiteral("none");
        stages->GetSettings()->SetMessagesList({row});
        auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
            m_Tree.Add(driver, T::Modbus_Register, QStringLiteral("Stage register")));
        reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        reg->GetSettings().setRegisterAddress(kStageAddress);
        reg->GetSettings().setDirection(0);
        reg->GetSettings().setFormat(0);
        reg->GetSettings().setMessageLogIndex(int(stages->GetID()));
    }

    void addUsers(ZMCoreBaseElement* arm, long screen)
    {
        ZMCoreBaseElement* users = m_Tree.Add(arm, T::Users);
        auto* defaults =
            dynamic_cast<ZMCoreUsersDefaultGroupElement*>(m_Tree.Add(users, T::Default_Users));
        auto* nobody = dynamic_cast<ZMCoreUserDefaultElement*>(
            m_Tree.Add(defaults, T::Default_User, QStringLiteral("nobody")));
        nobody->GetSettings()->setLogin(QStringLiteral("nobody"));
        nobody->GetSettings()->setPassword(QStringLiteral("nobody-1"));
        for (const Account* account : {&kClerk, &kChief}) {
            auto* group = dynamic_cast<ZMCoreUsersStandardGroupElement*>(m_Tree.Add(
                users, T::Group_Users, QLatin1String(account->login) + QStringLiteral("s")));
            auto* user = dynamic_cast<ZMCoreUserStandardElement*>(
                m_Tree.Add(group, T::Standard_User, QLatin1String(account->login)));
            ZMUsersStandardGroupSettings& rights = *group->GetSettings();
            rights.setStartRTM(true);
            rights.setStopRTM(true);
            rights.setDebug(true);
            rights.setReceipt(account->receipt);
            rights.setScreensID({screen});
            user->GetSettings()->setLogin(QLatin1String(account->login));
            user->GetSettings()->setPassword(QLatin1String(account->password));
            user->GetSettings()->setSurname(QLatin1String(account->surname));
            user->GetSettings()->setName(QStringLiteral("Operator"));
        }
    }

    zm_test::RuntimeProjectTree m_Tree;
};

// Answers the next modal dialog the runtime runs, from that dialog's own event loop: answer gets
// each modal widget that comes up and returns true once it has answered it.
class ModalAnswer : public QObject
{
public:
    explicit ModalAnswer(std::function<bool(QWidget*)> answer) : m_Answer(std::move(answer))
    {
        connect(&m_Timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && m_Answer(modal)) {
                m_bAnswered = true;
                m_Timer.stop();
            }
        });
        m_Timer.start(10);
    }
    bool answered() const { return m_bAnswered; }

private:
    std::function<bool(QWidget*)> m_Answer;
    bool m_bAnswered = false;
    QTimer m_Timer;
};

// The fields of one line of a comma-separated file: quoted fields may hold commas and doubled
// quotes.
inline QStringList csvFields(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() &&
            line.at(i + 1) == QLatin1Char('"')) {
            field += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

// The base of a test class on the project above; init() and cleanup() call setUp() and tearDown().
class ScreenWidgetsWindowTest : public zm_e2e::RuntimeWindowTest
{
protected:
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<ZMModbusTestSlave> m_pDevice;
    QString m_sProject;

    // --- Looking.

    static zm_rtm::LoadState state() { return zm_rtm::Settings::instance()->GetLoadState(); }
    ZMScreenEditorScreenWidget* screenWidget() const
    {
        ZMMainWidget* area = m_pWindow->MainWidget();
        ZMCoreScreenElement* screen = area ? area->CurrentScreen() : nullptr;
        return screen ? area->GetScreen(screen) : nullptr;
    }
    QGraphicsView* view() const
    {
        ZMScreenEditorScreenWidget* widget = screenWidget();
        return widget ? widget->getView() : nullptr;
    }
    ZMScreenBaseGraphicsItemElement* element(const char* name) const
    {
        ZMScreenEditorScreenWidget* widget = screenWidget();
        if (!widget || !widget->getElement())
            return nullptr;
        for (const auto& child : std::as_const(*widget->getElement()).GetChildren())
            if (child->GetName() == QLatin1String(name))
                return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data());
        return nullptr;
    }
    ZMGraphicsGeneralWidgetItem* item(const char* name) const
    {
        ZMScreenBaseGraphicsItemElement* holder = element(name);
        return holder ? dynamic_cast<ZMGraphicsGeneralWidgetItem*>(holder->GetGraphicsItem())
                      : nullptr;
    }
    ZMGraphicsProtocolWidget* eventLog() const
    {
        ZMGraphicsGeneralWidgetItem* holder = item(kEventLog);
        return holder ? dynamic_cast<ZMGraphicsProtocolWidget*>(holder->graphicsWidget()) : nullptr;
    }
    ZMGraphicsChartWidget* trend() const
    {
        ZMGraphicsGeneralWidgetItem* holder = item(kTrend);
        return holder ? dynamic_cast<ZMGraphicsChartWidget*>(holder->graphicsWidget()) : nullptr;
    }
    QString operatorMessage() const
    {
        auto* label =
            m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("operatorMessageLabel"));
        return label && label->isVisible() ? label->text() : QString();
    }
    static QList<ZMProtocolMessageItem> records()
    {
        return ZMProtocolSystem::instance()->GetListSnapshot().records;
    }

    // --- The operator's hands on the screen's view.

    // Where the point local of child, a widget inside the item's embedded widget, lies on the
    // view's viewport.
    QPoint onView(const char* itemName, QWidget* child, QPoint local) const
    {
        ZMGraphicsGeneralWidgetItem* holder = item(itemName);
        QWidget* embedded = holder->widget();
        const QPoint inWidget = child == embedded ? local : child->mapTo(embedded, local);
        return view()->mapFromScene(holder->mapToScene(QPointF(inWidget)));
    }
    QPoint onView(const char* itemName, QWidget* child) const
    {
        return onView(itemName, child, child->rect().center());
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* viewport = view()->viewport();
        move(at, Qt::NoButton);
        QTest::mousePress(viewport, button, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, button, Qt::NoModifier, at);
    }
    void move(QPoint at, Qt::MouseButtons buttons)
    {
        QWidget* viewport = view()->viewport();
        QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    // A drag as a hand makes it: steps of a few pixels, then one quick jump.
    void drag(QPoint from, QPoint by)
    {
        QWidget* viewport = view()->viewport();
        move(from, Qt::NoButton);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 10; ++step)
            move(from + by * step / 20, Qt::LeftButton);
        move(from + by, Qt::LeftButton);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + by);
        QCoreApplication::processEvents();
    }
    QToolButton* logButton(const char* name) const { return eventLog()->button(name); }
    QToolButton* trendButton(const char* name) const
    {
        return trend()->findChild<QToolButton*>(QLatin1String(name));
    }
    // A right press on the message cell of the table's row.
    void rightPressRow(int row)
    {
        QTableView* table = eventLog()->tableView();
        table->scrollTo(table->model()->index(row, 2));
        const QRect cell = table->visualRect(table->model()->index(row, 2));
        const QPoint at = onView(kEventLog, table->viewport(), cell.center());
        QTest::mousePress(view()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(view()->viewport(), Qt::RightButton, Qt::NoModifier, at);
    }

    // The project opened with the login of account and started.
    void startAs(const Account& account)
    {
        zm_e2e::LoginAnswers login(
            {{QLatin1String(account.login), QLatin1String(account.password)}});
        m_pWindow->DoProjectOpen(m_sProject);
        QCOMPARE(login.left(), 0);
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->isVisible() && eventLog() && trend(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(eventLog()->currentModel()->rowCount() > 0, kBoundMs);
    }

    // The records' rows and what the table shows of them, as the file holds them.
    static QStringList tableLines(const QAbstractItemModel& model)
    {
        QStringList lines;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c) {
                const QString text = model.index(r, c).data().toString();
                cells << (c == ZMGraphicsProtocolWidgetModel::kCategoryColumn
                              ? ZMCoreCategoriesContainer::instance()->GetTranslate(text)
                              : text);
            }
            lines << cells.join(QLatin1Char('\x1f'));
        }
        return lines;
    }
    static QStringList fileLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20))
            return {QStringLiteral("(the file %1 cannot be read)").arg(path)};
        QStringList lines;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (!line.isEmpty())
                lines << csvFields(line).join(QLatin1Char('\x1f'));
        }
        return lines;
    }

    void setUp()
    {
        m_pDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pDir->isValid());
        qputenv("XDG_STATE_HOME", m_pDir->filePath(QStringLiteral("state")).toUtf8());
        m_pDevice = std::make_unique<ZMModbusTestSlave>(zm_test::FreeLoopbackPort());
        m_pDevice->countUp(kLevelAddress);
        m_sProject = WidgetsProject().Write(*m_pDir, m_pDevice->port());
        QVERIFY(!m_sProject.isEmpty());
        openWindow(1000, 760);
    }

    void tearDown()
    {
        closeWindow();
        m_pDevice.reset();
        m_pDir.reset();
    }
};

} // namespace zm_screen_widgets_test
