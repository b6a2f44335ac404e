// The fire-alarm command window of the runtime: its controls per device kind, the code each
// command stores into the device's element with its event-log record, the operator's right on the
// item's screen (refused: nothing stored), a target that is no value element (not sent), the one
// open window, and the device items that open it on a double-click while the project runs.
// Delivery through a driver is checked against a Modbus slave in the runtime's driver tests.

#include "screens/graphics_items/zm_dezedo_a_command_dialog.h"

#include <QGraphicsItem>
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QScreen>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

using namespace zm_test;

const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);
constexpr long kScreenId = 40;
constexpr long kItemId = 41;
constexpr long kTargetId = 42;
const char kKdrn01Caption[] = "КДРН-01 (Адресный контроллер управления пожаротушением)";
const char kKdrn06Caption[] = "КДРН-06/24V (Адресный контроллер управления приводами клапанов "
                              "дымоудаления или огнезащиты (24V))";

QString notifier(ushort output)
{
    return QStringLiteral("Notifier-") + QChar(output);
}

struct Record
{
    QString category;
    int value;
    QString message;
    QString sender;
};

class CommandWindowTest : public CoreTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        CoreTest::SetUp();
        ZMScreenItemServices::SetRunningQuery([this] { return running; });
        ZMFireAlarmCommandServices services;
        services.mayOperateScreen = [this](long screenId) {
            askedScreens.push_back(screenId);
            return may;
        };
        services.writeLog = [this](const QString& category, int value, const QString& message,
                                   const QString&, const QString& sender) {
            records.push_back({category, value, message, sender});
        };
        ZMKdrnCommandDialog::SetServices(services);
        screen = std::make_unique<ZMCoreScreenElement>(nullptr, ZMElementType::Screen, kScreenId,
                                                       QStringLiteral("Hall"), false, 1, QString());
        origin = ZMTreeNodeElementsFactory::GetTreeNodeElement(
            screen.get(), ZMElementType::Screen_Graphics_Item, kItemId, QStringLiteral("IP"), 6,
            kLibrary, false);
        screen->Add(origin);
        target = std::make_unique<ZMCoreVariableElement>(nullptr, ZMElementType::Channel, kTargetId,
                                                         QStringLiteral("cmd"));
    }
    void TearDown() override
    {
        delete ZMKdrnCommandDialog::activeDialog;
        ZMKdrnCommandDialog::SetServices({});
        ZMScreenItemServices::SetRunningQuery({});
        target.reset();
        screen.reset();
        CoreTest::TearDown();
    }

    // A window of kind for the target, opened from the item on the screen.
    ZMKdrnCommandDialog* window(const QString& kind, long id = kTargetId)
    {
        ZMKdrnCommandDialog* w =
            ZMKdrnCommandDialog::createDialog(kind, id, QStringLiteral("IP 1.5"), nullptr);
        w->SetOrigin(kItemId);
        return w;
    }
    // The controls between the title and the end, in layout order: button captions, "list N"
    // for the sub-channel list of N entries; the hidden status line left out.
    static QStringList controls(ZMKdrnCommandDialog* w)
    {
        QStringList shown;
        QLayout* column = w->layout()->itemAt(0)->layout();
        for (int i = 0; i < column->count(); ++i) {
            QWidget* control = column->itemAt(i)->widget();
            if (auto* button = qobject_cast<QPushButton*>(control))
                shown << button->text();
            else if (auto* list = qobject_cast<QComboBox*>(control))
                shown << QStringLiteral("list %1").arg(list->count());
            else if (auto* label = qobject_cast<QLabel*>(control);
                     label && label->objectName() == QLatin1String("titleLabel"))
                shown << QStringLiteral("title");
        }
        return shown;
    }
    static QPushButton* button(ZMKdrnCommandDialog* w, const QString& caption)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }
    double stored()
    {
        CZMData data;
        target->getData(data, true);
        return data.to_double();
    }

    bool running = true;
    bool may = true;
    std::vector<long> askedScreens;
    std::vector<Record> records;
    std::unique_ptr<ZMCoreScreenElement> screen;
    ZMCoreBaseElement* origin = nullptr;
    std::unique_ptr<ZMCoreVariableElement> target;
};

TEST_F(CommandWindowTest, EachKindGetsItsControlsBetweenTitleAndClose)
{
    const QStringList plain = {"title", "Start", "Stop Start", "Reset", "Block", "Unlock", "Close"};
    const QStringList none = {"title", "Close"};
    struct Row
    {
        QString kind;
        QStringList controls;
    };
    const std::vector<Row> rows = {
        {"IP", plain},
        {"Zone", plain},
        {"KDRN-02", plain},
        {"KDRN-06/220v", plain},
        {"KDRN-06/24v", plain},
        {"KDRN-06/24", none},
        {"kdrn-02", none},
        {"", none},
        {"PPKP", {"title", "Resetting the sound", "Reset", "Close"}},
        {notifier(3), {"title", "Turn on", "Switch off", "Close"}},
        {notifier(5), none},
        {"Notifier-1", none},
        {"KDRN-01",
         {"title", "Start", "Stop Start", "Starting a subchannel", "list 16",
          "Start of the Scoreboard automation", "Let the Scoreboard Go/Don't come in", "Reset",
          "Block", "Unlock", "Close"}},
        {"KDRN-05",
         {"title", "Start", "Starting a subchannel", "list 4", "Stop Start", "Reset", "Block",
          "Unlock", "Close"}},
    };
    for (const Row& row : rows) {
        ZMKdrnCommandDialog* w = window(row.kind);
        EXPECT_EQ(controls(w), row.controls) << row.kind.toStdString();
        // Without a parent Qt makes it a window of its own; no dialog type, only frameless.
        EXPECT_EQ(w->windowFlags() & ~Qt::WindowFlags(Qt::Window),
                  Qt::WindowFlags(Qt::FramelessWindowHint));
        EXPECT_FALSE(w->isModal());
        EXPECT_FALSE(w->StatusLabel()->isVisibleTo(w));
    }
    ZMKdrnCommandDialog* w = window("KDRN-01");
    EXPECT_EQ(w->SubChannels()->currentIndex(), 0);
    EXPECT_EQ(w->SubChannels()->itemText(15), QStringLiteral("Подканал 16"));
    EXPECT_TRUE(w->SubChannels()->itemText(0).trimmed() == QStringLiteral("Подканал 1"));
}

// Each command stores its code into the target and records its text, with the device as sender.
TEST_F(CommandWindowTest, CommandsStoreTheirCodesAndRecordThem)
{
    struct Row
    {
        QString kind;
        QString caption;
        int subChannel; // index chosen in the list first, -1 for none
        long code;
        const char* message;
    };
    const std::vector<Row> rows = {
        {"IP", "Start", -1, 1, "Команда Пуск"},
        {"KDRN-03", "Start", -1, 1, "Команда Пуск"},
        {"Zone", "Stop Start", -1, 2, "Стоп Пуск"},
        {"PPKP", "Resetting the sound", -1, 2, "Стоп Пуск"},
        {"PPKP", "Reset", -1, 3, "Команда сброс"},
        {"IP", "Block", -1, 4, "Команда заблокировать"},
        {"KDRN-06/220v", "Unlock", -1, 5, "Команда разблокировать"},
        {notifier(1), "Turn on", -1, 21889, "Команда Пуск"},
        {notifier(3), "Turn on", -1, 22145, "Команда Пуск"},
        {notifier(3), "Switch off", -1, 22146, "Стоп Пуск"},
        {notifier(4), "Switch off", -1, 22274, "Стоп Пуск"},
        {"KDRN-01", "Starting a subchannel", 0, 10369, "Команда пуск подканала"},
        {"KDRN-01", "Starting a subchannel", 6, 11137, "Команда пуск подканала"},
        {"KDRN-01", "Starting a subchannel", 14, 12161, "Команда пуск подканала"},
        {"KDRN-05", "Starting a subchannel", 1, 22017, "Команда пуск подканала"},
        {"KDRN-01", "Start of the Scoreboard automation", -1, 18049, "Команда Автоматика Вкл"},
        {"KDRN-01", "Let the Scoreboard Go/Don't come in", -1, 18177,
         "Команда Табл. Уходи не входи Вкл"},
    };
    for (const Row& row : rows) {
        const std::string name = (row.kind + " " + row.caption).toStdString();
        records.clear();
        target->setData(CZMData(dtLINT, zmdtValue, 0), false, true, true);
        ZMKdrnCommandDialog* w = window(row.kind);
        if (row.subChannel >= 0)
            w->SubChannels()->setCurrentIndex(row.subChannel);
        button(w, row.caption)->click();
        EXPECT_EQ(stored(), row.code) << name;
        EXPECT_TRUE(target->dataChanged()) << name;
        ASSERT_EQ(records.size(), 1u) << name;
        EXPECT_EQ(records[0].category, QStringLiteral("command"));
        EXPECT_EQ(records[0].value, 0);
        EXPECT_EQ(records[0].message, QString::fromUtf8(row.message)) << name;
        EXPECT_EQ(records[0].sender, QStringLiteral("IP 1.5"));
        EXPECT_EQ(w->LastOutcome(), ZMKdrnCommandDialog::Outcome::Sent) << name;
    }
    EXPECT_EQ(askedScreens.front(), kScreenId);
}

TEST_F(CommandWindowTest, SubChannelsWithoutACodeDoNothing)
{
    target->setData(CZMData(dtLINT, zmdtValue, 7), false, true, true);
    ZMKdrnCommandDialog* w = window("KDRN-01");
    w->SubChannels()->setCurrentIndex(15);
    button(w, "Starting a subchannel")->click();
    EXPECT_EQ(stored(), 7);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(w->LastOutcome(), ZMKdrnCommandDialog::Outcome::None);
}

// Without the operator's right on the item's screen nothing is stored; the refusal is recorded,
// names the screen, and the window says so.
TEST_F(CommandWindowTest, WithoutTheRightNothingIsStored)
{
    target->setData(CZMData(dtLINT, zmdtValue, 7), false, true, true);
    may = false;
    ZMKdrnCommandDialog* w = window("IP");
    button(w, "Start")->click();
    EXPECT_EQ(stored(), 7);
    EXPECT_FALSE(target->dataChanged());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].message.startsWith(QStringLiteral("Команда Пуск: refused")));
    EXPECT_TRUE(records[0].message.contains(QStringLiteral("\"Hall\"")));
    EXPECT_EQ(w->LastOutcome(), ZMKdrnCommandDialog::Outcome::Refused);
    EXPECT_TRUE(w->StatusLabel()->isVisibleTo(w));
    EXPECT_TRUE(w->StatusLabel()->text().startsWith(QStringLiteral("No right")));

    // A window that knows no item, or one whose item is gone, is refused too, whatever the right.
    may = true;
    records.clear();
    ZMKdrnCommandDialog* orphan = window("IP");
    orphan->SetOrigin(0);
    button(orphan, "Reset")->click();
    ZMKdrnCommandDialog* stale = window("IP");
    stale->SetOrigin(999);
    button(stale, "Reset")->click();
    EXPECT_EQ(stored(), 7);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(orphan->LastOutcome(), ZMKdrnCommandDialog::Outcome::Refused);
    EXPECT_EQ(stale->LastOutcome(), ZMKdrnCommandDialog::Outcome::Refused);
}

// A target that is no value element, or no element at all, takes nothing: reported not sent.
TEST_F(CommandWindowTest, ATargetThatTakesNoValueIsReportedNotSent)
{
    for (long id : {999L, kItemId}) {
        records.clear();
        ZMKdrnCommandDialog* w = window("IP", id);
        EXPECT_FALSE(w->SetSpecialData(1));
        button(w, "Start")->click();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_TRUE(records[0].message.startsWith(QStringLiteral("Команда Пуск: not sent")));
        EXPECT_EQ(w->LastOutcome(), ZMKdrnCommandDialog::Outcome::NoTarget);
    }
}

TEST_F(CommandWindowTest, OneWindowIsOpenAtATime)
{
    QPointer<ZMKdrnCommandDialog> first = window("IP");
    first->show();
    QPointer<ZMKdrnCommandDialog> second = window("Zone");
    EXPECT_EQ(ZMKdrnCommandDialog::activeDialog, second.data());
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    delete first;

    // Escape finishes the window: the next one leaves it alone.
    second->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(second, &escape);
    EXPECT_EQ(ZMKdrnCommandDialog::activeDialog, nullptr);
    QPointer<ZMKdrnCommandDialog> third = window("PPKP");
    EXPECT_TRUE(second);
    EXPECT_EQ(ZMKdrnCommandDialog::activeDialog, third.data());
    delete second;

    // A press inside is the window's own; one outside its rectangle finishes it.
    third->show();
    int finished = 0;
    QObject::connect(third.data(), &QDialog::finished, [&finished] { ++finished; });
    for (const QPoint at : {QPoint(5, 5), QPoint(-3, 5)}) {
        QMouseEvent pressed(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(third, &pressed);
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ZMKdrnCommandDialog::activeDialog, nullptr);
}

// The device items open the window of their kind, with the element that takes their commands and
// the device's name, for the item's element as origin; only while the project runs.
class CommandWindowItemTest : public CommandWindowTest
{
protected:
    void SetUp() override
    {
        CommandWindowTest::SetUp();
        scene = std::make_unique<QGraphicsScene>();
    }
    void TearDown() override
    {
        removeItem();
        scene.reset();
        CommandWindowTest::TearDown();
    }
    // The window a double-click on a placed library item of typeId opens, or null.
    ZMKdrnCommandDialog* doubleClick(int typeId, const QString& elementName,
                                     const std::function<void(ZMCoreBaseElement*)>& setUp)
    {
        removeItem();
        element.reset(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, 60, elementName, typeId, kLibrary,
            false));
        setUp(element.get());
        item = ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, kLibrary, {}, nullptr);
        auto* holder = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element.get());
        item->setHolder(holder);
        item->setRect(QRectF(0, 0, 40, 40));
        holder->SetGraphicsElement(item);
        scene->addItem(item->GetGraphicsItem());
        delete ZMKdrnCommandDialog::activeDialog;
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
        event.setButton(Qt::LeftButton);
        scene->sendEvent(item->GetGraphicsItem(), &event);
        EXPECT_TRUE(event.isAccepted());
        return ZMKdrnCommandDialog::activeDialog;
    }
    void removeItem()
    {
        if (!item)
            return;
        dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element.get())->SetGraphicsElement(nullptr);
        delete item->GetGraphicsItem();
        item = nullptr;
        element.reset();
    }
    template <class S> static S& settings(ZMCoreBaseElement* e)
    {
        return dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(e)->GetSettings();
    }

    // A press and release of the left button at at on widget, as the operator makes it.
    static void press(QWidget* widget, QPoint at)
    {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    }
    // A library item of typeId in a screen shown by a view of its own at the global geometry,
    // 20 by 20 about at (in the view), with the cursor on at.
    struct ViewScreen
    {
        ViewScreen(CommandWindowItemTest& test, int typeId, const QRect& geometry, QPoint at,
                   const QString& elementName = QStringLiteral("IP"))
            : test(test), at(at)
        {
            test.removeItem();
            test.element.reset(ZMTreeNodeElementsFactory::GetTreeNodeElement(
                nullptr, ZMElementType::Screen_Graphics_Item, 60, elementName, typeId, kLibrary,
                false));
            test.item =
                ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, kLibrary, {}, nullptr);
            auto* holder = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(test.element.get());
            test.item->setHolder(holder);
            test.item->setRect(QRectF(at - QPoint(10, 10), QSizeF(20, 20)));
            holder->SetGraphicsElement(test.item);
            test.scene->setSceneRect(QRectF(QPointF(0, 0), geometry.size()));
            test.scene->addItem(test.item->GetGraphicsItem());
            view.setScene(test.scene.get());
            view.setFrameShape(QFrame::NoFrame);
            view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
            view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view.setGeometry(geometry);
            view.show();
            QCoreApplication::processEvents();
            view.viewport()->repaint(); // the item's paint keeps the viewport as the parent
            QCursor::setPos(view.viewport()->mapToGlobal(at));
        }
        ~ViewScreen()
        {
            delete ZMKdrnCommandDialog::activeDialog;
            test.scene->removeItem(test.item->GetGraphicsItem());
        }
        // The window the operator's double-click on the item opens, or null.
        ZMKdrnCommandDialog* doubleClick()
        {
            delete ZMKdrnCommandDialog::activeDialog;
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                      QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                     : Qt::LeftButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(view.viewport(), &event);
            }
            return ZMKdrnCommandDialog::activeDialog;
        }

        CommandWindowItemTest& test;
        QPoint at;
        QGraphicsView view;
    };

    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<ZMCoreBaseElement> element;
    IZMScreenBaseGraphicsItemInterface* item = nullptr;
};

TEST_F(CommandWindowItemTest, DoubleClickOpensTheDevicesWindow)
{
    struct Row
    {
        int typeId;
        QString elementName;
        std::function<void(ZMCoreBaseElement*)> setUp;
        QString kind;
        long id;
        QString name;
    };
    const std::vector<Row> rows = {
        {6, "IP",
         [](ZMCoreBaseElement* e) {
             settings<ZMThermalDetectorSettings>(e).setSpecialId(77);
             settings<ZMThermalDetectorSettings>(e).setNameDevice("IP 1.2");
             settings<ZMThermalDetectorSettings>(e).setVisibility(false);
         },
         "IP", 77, "IP 1.2"},
        {3, "PPKP",
         [](ZMCoreBaseElement* e) {
             settings<ZMDezedoSettings>(e).setSpecialId(78);
             settings<ZMDezedoSettings>(e).setPPKPUame("Panel A");
         },
         "PPKP", 78, "Panel A"},
        {16, QString::fromUtf8(kKdrn06Caption),
         [](ZMCoreBaseElement* e) {
             settings<ZMKDRNSettings>(e).setSpecialId(79);
             settings<ZMKDRNSettings>(e).setNameDevice("K6");
         },
         "KDRN-06/24v", 79, "K6"},
        {12, "KDRN", [](ZMCoreBaseElement*) {}, "", 0, ""},
        {20, "Notifier",
         [](ZMCoreBaseElement* e) {
             settings<ZMNotifierDetectorSettings>(e).setNotifierNumber(0x10003);
             settings<ZMNotifierDetectorSettings>(e).setKDRNId(80);
             settings<ZMNotifierDetectorSettings>(e).setSpecialId(81);
         },
         notifier(3), 80, ""},
        {21, "Zone",
         [](ZMCoreBaseElement* e) {
             settings<ZMZoneSettings>(e).setSpecialId(82);
             settings<ZMZoneSettings>(e).setNameDevice("Z1");
         },
         "Zone", 82, "Z1"},
    };
    for (const Row& row : rows) {
        ZMKdrnCommandDialog* w = doubleClick(row.typeId, row.elementName, row.setUp);
        ASSERT_NE(w, nullptr) << row.typeId;
        EXPECT_EQ(w->Kind(), row.kind) << row.typeId;
        EXPECT_EQ(w->ElementId(), row.id) << row.typeId;
        EXPECT_EQ(w->DeviceName(), row.name) << row.typeId;
        EXPECT_EQ(w->Origin(), 60) << row.typeId;
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isModal());
    }
}

TEST_F(CommandWindowItemTest, NoWindowWhileStoppedOrForTheAddressableLightAnnunciator)
{
    EXPECT_EQ(doubleClick(22, "Light", [](ZMCoreBaseElement*) {}), nullptr);
    running = false;
    for (int typeId : {1, 6, 11, 18, 21})
        EXPECT_EQ(doubleClick(typeId, "Device", [](ZMCoreBaseElement*) {}), nullptr) << typeId;
}

// The window opens right of the cursor and stays inside the primary screen's available area.
TEST_F(CommandWindowItemTest, TheWindowStaysInsideTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCursor::setPos(area.right() - 5, area.bottom() - 5);
    if (QCursor::pos() != QPoint(area.right() - 5, area.bottom() - 5))
        GTEST_SKIP() << "the platform does not move the cursor";
    ZMKdrnCommandDialog* w = doubleClick(6, "IP", [](ZMCoreBaseElement*) {});
    ASSERT_NE(w, nullptr);
    const QSize size = w->sizeHint();
    EXPECT_EQ(w->pos(), QPoint(area.right() - size.width(), area.bottom() - size.height()));

    QCursor::setPos(area.left() + 10, area.top());
    w = doubleClick(6, "IP", [](ZMCoreBaseElement*) {});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pos(), QPoint(area.left() + 30, area.top()));
}

// The window is a child of the view the item is painted in, so only what lies inside that view
// can be seen and reached: a double-click near the view's edges, in a view smaller than the
// screen (a pop-up screen) or hanging past the screen's edge, keeps the whole window in the part
// of the view on the screen; with room enough it stands right of the cursor.
TEST_F(CommandWindowItemTest, TheWindowStaysInsideTheViewItIsOpenedFrom)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Row
    {
        const char* what;
        QRect view; // global geometry of the view
        QPoint at;  // the double-click, in the view
    };
    const std::vector<Row> rows = {
        {"near the view's lower right corner",
         {area.topLeft() + QPoint(100, 100), QSize(400, 360)},
         {380, 340}},
        {"with room enough", {area.topLeft() + QPoint(100, 100), QSize(400, 360)}, {100, 180}},
        {"in a view hanging past the screen's right edge",
         {area.topRight() + QPoint(-200, 100), QSize(400, 360)},
         {150, 180}},
    };
    for (const Row& row : rows) {
        ViewScreen screen(*this, 6, row.view, row.at);
        if (QCursor::pos() != screen.view.viewport()->mapToGlobal(row.at))
            GTEST_SKIP() << "the platform does not move the cursor";
        ZMKdrnCommandDialog* w = screen.doubleClick();
        ASSERT_NE(w, nullptr) << row.what;
        ASSERT_EQ(w->parentWidget(), screen.view.viewport()) << row.what;
        // The part of the view on the screen, in the view's coordinates.
        QWidget* viewport = screen.view.viewport();
        const QRect seen =
            viewport->rect() & QRect(viewport->mapFromGlobal(area.topLeft()), area.size());
        ASSERT_TRUE(seen.width() >= w->width() && seen.height() >= w->height())
            << "the view is too small for the window";
        EXPECT_TRUE(seen.contains(w->geometry())) << row.what;
        const QPoint beside = row.at + QPoint(20, -w->height() / 2);
        if (seen.contains(QRect(beside, w->size()))) {
            EXPECT_EQ(w->pos(), beside) << row.what;
        }
        delete w;
    }
}

// A press anywhere outside the window, on the screen it was opened from too, closes it; presses
// on the window and on its sub-channel list, whose entries open below it, leave it open.
TEST_F(CommandWindowItemTest, APressOutsideTheWindowClosesIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ViewScreen screen(*this, 11, QRect(area.topLeft() + QPoint(50, 50), QSize(600, 500)),
                      QPoint(60, 250), QString::fromUtf8(kKdrn01Caption));
    settings<ZMKDRNSettings>(element.get()).setSpecialId(kTargetId);
    QPointer<ZMKdrnCommandDialog> w = screen.doubleClick();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->Kind(), QStringLiteral("KDRN-01"));
    int finished = 0;
    QObject::connect(w.data(), &QDialog::finished, [&finished] { ++finished; });

    press(button(w, "Reset"), QPoint(3, 3));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(stored(), 3);
    QComboBox* list = w->SubChannels();
    list->showPopup();
    QAbstractItemView* entries = list->view();
    ASSERT_TRUE(entries->isVisible());
    // The last entry, below the window.
    const QPoint last = entries->visualRect(entries->model()->index(15, 0)).center();
    ASSERT_FALSE(w->rect().contains(w->mapFromGlobal(entries->viewport()->mapToGlobal(last))));
    press(entries->viewport(), last);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(list->currentIndex(), 15);
    list->hidePopup();
    EXPECT_EQ(finished, 0);

    const QPoint outside(w->geometry().right() + 30, w->geometry().top() + 10);
    ASSERT_TRUE(screen.view.viewport()->rect().contains(outside));
    press(screen.view.viewport(), outside);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ZMKdrnCommandDialog::activeDialog, nullptr);
}

// A finished window goes by a deferred delete.
TEST_F(CommandWindowItemTest, AFinishedWindowIsDeleted)
{
    QPointer<ZMKdrnCommandDialog> w = doubleClick(7, "IP", [](ZMCoreBaseElement*) {});
    ASSERT_TRUE(w);
    w->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
}

} // namespace
