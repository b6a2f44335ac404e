#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include "core/elements/zm_core_screen_element.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "zm_common/zm_assert.h"
#include "zm_ide/editors/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_resource_widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

struct Kind
{
    int id;
    const char* caption;
    const char* icon; // in the category's folder, unless it starts with ":"
};

struct Category
{
    const char* caption;
    const char* folder;
    std::vector<Kind> kinds;
    int iconEntry; // the entry whose icon the category shows
};

// The palette's categories and kinds, in the order the palette shows them.
const std::vector<Category>& categories()
{
    static const std::vector<Category> table = {
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Text"),
         ":/Items/Texts/",
         {{10, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Heading"), "Title.png"},
          {11, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Value"), "Meaning.png"},
          {16, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Heading and text"),
           "Title_and_text.png"},
          {18, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Heading and value"),
           "Title_and_meaning.png"},
          {17, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Date and time"),
           "Date_and_time.png"},
          {15, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Current user"),
           "Current_user.png"}},
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Lines"),
         ":/Items/Lines/",
         {{100, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Vertical line"),
           "Vertical_line.png"},
          {101, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Horizontal line"),
           "Horizontal_line.png"},
          {102, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Diagonal line"),
           "Diagonal_line.png"},
          {103, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Broken line"),
           "Broken_line.png"},
          {104,
           QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Broken line with contour"),
           "Broken_line_with_contour.png"},
          {105,
           QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Broken line with labels"),
           "Broken_line_with_labels.png"},
          {106, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Curved line"),
           "Curved_line.png"}},
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Flat Figures"),
         ":/Items/FlatFigures/",
         {{200, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Rectangle"),
           "Rectangle.png"},
          {201, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Rounded Rectangle"),
           "Rounded_Rectangle.png"},
          {202, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Triangle"),
           "Triangle.png"},
          {203, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Rhombus"),
           "Rhombus.png"},
          {204, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Panel"), "Panel.png"},
          {205, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Contour"),
           "Contour.png"},
          {206, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Ellipse"),
           "Ellipse.png"},
          {207, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Capacity"),
           "Capacity.png"},
          {208, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Polygon"),
           "Polygon.png"},
          {209, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Closed Curve"),
           "Closed_Curve.png"},
          {210, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Arrow"), "Arrow.png"}},
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Buttons"),
         ":/Items/Buttons/",
         {{303, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Customizable Button"),
           "custom button.png"},
          {304,
           QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Customizable Button (SVG)"),
           "custom button svg.png"},
          {301, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Button with Images"),
           "button with image.png"},
          {302,
           QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Button with SVG Images"),
           "button with svg.png"},
          {300, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Simple Button"),
           "simple button.png"}},
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Devices"),
         ":/Items/Devices/",
         {{400, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Device is channeled"),
           "Device_is_channeled.png"},
          {401, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Flap"), "Flap.png"},
          {402, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Pump"), "Pump.png"},
          {403, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Gate valve"),
           "Gate_valve.png"},
          {404, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Corner gate valve"),
           "Corner_gate_valve.png"},
          {405, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Bypass device"),
           "Bypass_device.png"},
          {406, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Ventilator"),
           "Ventilator.png"},
          {407, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Device 5"),
           "Device_5.png"},
          {408, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Device 6"),
           "Device_6.png"},
          {409,
           QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Valve is customizable"),
           "Valve_is_customizable.png"},
          {410,
           QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Device is customizable"),
           "Device_is_customizable.png"}},
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Capacities"),
         ":/Items/Capacities/",
         {{500, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Vertical Capacity"),
           "Capacity1.png"},
          {501, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Horizontal Capacity"),
           "Capacity2.png"},
          {502, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Column"),
           "Column.png"},
          {503, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Bunker"),
           "Bunker.png"},
          {504, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Reactor"),
           "Reactor.png"},
          {505, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Tank"), "Tank.png"},
          {506, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Barrel"),
           "Barrel.png"}},
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Pipes"),
         ":/Items/Pipes/",
         {{700, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Vertical Pipe"),
           "Vertical_Pipe.png"},
          {701, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Horizontal Pipe"),
           "Horizontal_Pipe.png"},
          {702, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Corner Pipe"),
           "Corner_Pipe.png"}},
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Instrumentation"),
         ":/Items/Instrumentation/",
         {{1000, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Round progress bar"),
           "Round_progress_bar.png"},
          {1001, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Analog gauge"),
           "Analog_gauge.png"},
          {1002, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Linear analog gauge"),
           "Linear_analog_gauge.png"}},
         1},
    };
    return table;
}

// The palette's categories after the instrumentation, in the order the palette shows them.
const std::vector<Category>& moreCategories()
{
    static const std::vector<Category> table = {
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Building elements"),
         ":/Items/Building elements/",
         {
             {1501, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Wall"),
              "wall.png"},
             {1502, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "L connector"),
              "L CONNECTOR.png"},
             {1503, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "X connector"),
              "X CONNECTOR.png"},
             {1504, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "T connector"),
              "T CONNECTOR.png"},
             {1505, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Rectangular room"),
              "RECTANGULAR ROOM.png"},
             {1506, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Window 1"),
              "WINDOW 1.png"},
             {1507, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Window 2"),
              "WINDOW 2.png"},
             {1508, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Door 1"),
              "DOOR 1.png"},
             {1509, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Door 2"),
              "DOOR 2.png"},
             {1510, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Door 3"),
              "DOOR 3.png"},
             {1511, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Door 4"),
              "DOOR 4.png"},
             {1512, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Door 5"),
              "DOOR 5.png"},
             {1513, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Door 6"),
              "DOOR 6.png"},
             {1514, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Stairs 1"),
              "STAIRS 1.png"},
             {1515, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Stairs 2"),
              "STAIRS 2.png"},
             {1516, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Stairs 3"),
              "STAIRS 3.png"},
             {1517, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Stairs 4"),
              "stairs_4.png"},
             {1518, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "\xd0\xa1orners"),
              "CORNERS.png"},
         },
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Electrics"),
         ":/Items/Electro/",
         {
             {1600, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Switch"),
              "Switch.PNG"},
             {1601, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Roll-out trolley"),
              "Roll-out trolley.PNG"},
             {1602, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Disconnector"),
              "disconnector.PNG"},
             {1603, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Separator"),
              "Separator.PNG"},
             {1604, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Grounding"),
              "Grounding.PNG"},
             {1605, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Grounding knife"),
              "Grounding knife.PNG"},
             {1606,
              QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Short circuit breaker"),
              "Short circuit breaker.PNG"},
             {1607,
              QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Grounding knife 2"),
              "Grounding knife 2.PNG"},
             {1608,
              QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget",
                                "Short circuit breaker 2"),
              "Short-circuit breaker 2.PNG"},
             {1609, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Transofrmator"),
              "Transofrmator.PNG"},
             {1610, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Transformer 2"),
              "Transformer 2.PNG"},
             {1611, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Transformer 3"),
              "Transformer 3.PNG"},
             {1612, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Reactor"),
              "Reactor.PNG"},
             {1613, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Twin reactor"),
              "Twin reactor.PNG"},
             {1614, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Shunt reactor"),
              "Shunt reactor.PNG"},
             {1615, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Shut-off valves"),
              "Shut-off valves.PNG"},
             {1616, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Agregat"),
              "Agregat.PNG"},
             {1617, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Condition"),
              "Condition (color).PNG"},
             {1618, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Bus"), "Bus.PNG"},
         },
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Ventilation"),
         ":/Items/Ventilation/",
         {
             {1700, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "X-box"),
              "X_Box.png"},
             {1701, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "X-grid"),
              "X_Grid.png"},
             {1702, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "X-shutter"),
              "X_Shutter.png"},
             {1703, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Y-box"),
              "Y_Box.png"},
             {1704, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Y-grid"),
              "Y_Grid.png"},
             {1705, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Y-shutter"),
              "Y_Shutter.png"},
             {1706, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Z-box"),
              "Z_Box.png"},
             {1707, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Z-grid"),
              "Z_Grid.png"},
             {1708, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Z-shutter"),
              "Z_Shutter.png"},
             {1709, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "X-transitition 1"),
              "X_Transit_1.png"},
             {1710, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Y-transitition 1"),
              "Y_Transit_1.png"},
             {1711, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Z-transitition 1"),
              "Z_Transit_1.png"},
             {1712, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "X-transitition 2"),
              "X_Transit_2.png"},
             {1713, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Y-transitition 2"),
              "Y_Transit_2.png"},
             {1714, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Z-transitition 2"),
              "Z_Transit_2.png"},
             {1715, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "YZ element"),
              "YZ_Elem.png"},
         },
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget",
                           "Fire, security detectors, alarms and controllers"),
         ":/Items/Annunciators/",
         {
             {2500, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Ohmic detector"),
              "bus.png"},
             {2501, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Magnetic"),
              "magnetic.png"},
             {2502, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Fire hand"),
              "fire_hand.png"},
             {2503, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Smoke bus"),
              "smoke_bus.png"},
             {2504, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Thermal"),
              "thermal.png"},
             {2505, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Flame bus"),
              "flame_bus.png"},
             {2506, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Guard"),
              "guard.png"},
             {2507, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Hand guard"),
              "hand_guard.png"},
             {2508, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Volume"),
              "volume.png"},
             {2509, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Sound"),
              "sound.png"},
             {2510, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Firealarm bus"),
              "firealarm_bus.png"},
             {2511, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Signal"),
              "signal.png"},
             {2512,
              QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Combined annunciator"),
              "\xd0\xbe\xd0\xbf\xd0\xbe\xd0\xb2\xd0\xb5\xd1\x89\xd0\xb0\xd1\x82\xd0\xb5\xd0\xbb\xd1"
              "\x8c_\xd0\xba\xd0\xbe\xd0\xbc\xd0\xb1\xd0\xb8.png"},
             {2513,
              QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Light annunciator"),
              "\xd0\xbe\xd0\xbf\xd0\xbe\xd0\xb2\xd0\xb5\xd1\x89\xd0\xb0\xd1\x82\xd0\xb5\xd0\xbb\xd1"
              "\x8c_\xd1\x81\xd0\xb2\xd0\xb5\xd1\x82\xd0\xbe\xd0\xb2\xd0\xbe\xd0\xb9.png"},
             {2514, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Button_detector"),
              "button.png"},
             {2515, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "PPKPU"),
              "ppkpu.png"},
             {2516, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "KDRN"),
              "\xd0\xba\xd0\xb4\xd1\x80\xd0\xbd.png"},
         },
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Message Log"),
         ":/Items/Other_item/",
         {
             {2600, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Message Log"),
              "protocol.png"},
         },
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Charts"),
         ":/Items/Other_item/",
         {
             {2700, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Chart"),
              "graphics.png"},
         },
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Image from file"),
         ":/Items/Other_item/",
         {
             {2900, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Image from file"),
              "image from file.png"},
         },
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Switches"),
         ":/Items/Switches/",
         {
             {2901, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Switch 1"),
              "switch.png"},
             {2903, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "CheckBox"),
              "checkbox.png"},
             {2904, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Radiobutton"),
              "radiobutton.png"},
             {2905, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Progress bar"),
              ":/Items/ProgressBar/progBar.png"},
             {2906, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Slider"),
              "slider.png"},
         },
         0},
        {QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Timers"),
         ":/Items/Timers/",
         {
             {600, QT_TRANSLATE_NOOP("ZMScreenGraphicElementsContainerWidget", "Timer"),
              "timer1.png"},
         },
         0},
    };
    return table;
}

QPixmap iconOf(const Category& category, const Kind& kind)
{
    const QString file = QString::fromUtf8(kind.icon);
    return QPixmap(file.startsWith(QLatin1Char(':')) ? file
                                                     : QString::fromUtf8(category.folder) + file);
}

// Whether this build makes both the item and the element of a built-in kind.
bool built(int id)
{
    return ZMScreenGraphicsItemFactory::HasCreator(id, false) &&
           ZMTreeNodeGraphicsElementFactory::HasCreator(id, false);
}

QString trPalette(const char* text)
{
    return QCoreApplication::translate("ZMScreenGraphicElementsContainerWidget", text);
}

} // namespace

// --- The element tree.

ZMScreenGraphicElementsContainerTreeWidget::ZMScreenGraphicElementsContainerTreeWidget(
    QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setWordWrap(true);
}

void ZMScreenGraphicElementsContainerTreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    if (event->buttons() != Qt::LeftButton)
        return;
    if (auto* entry = dynamic_cast<ZMTreeWidgetItem*>(itemAt(event->localPos().toPoint())))
        if (entry->m_pSettings)
            emit onBeginItemMove(entry->m_pSettings);
}

void ZMScreenGraphicElementsContainerTreeWidget::enterEvent(QEvent* event)
{
    QTreeWidget::enterEvent(event);
    emit onEnterEvent(event);
}

void ZMScreenGraphicElementsContainerTreeWidget::leaveEvent(QEvent* event)
{
    QTreeWidget::leaveEvent(event);
    emit onLeaveEvent(event);
}

void ZMScreenGraphicElementsContainerTreeWidget::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    emit onResizeEvent(event);
}

// --- The palette.

ZMScreenGraphicElementsContainerWidget::ZMScreenGraphicElementsContainerWidget(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("ZMScreenGraphicElementsContainerWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("tabWidget"));
    m_pTabs->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_pTabs);
    const bool light = zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
    if (!light)
        m_pTabs->setStyleSheet(
            QStringLiteral("QTabBar::tab { padding: 0px; padding-left: 6px; padding-right: 6px; "
                           "min-width: 0ex; }"));

    m_pTree = new ZMScreenGraphicElementsContainerTreeWidget(this);
    m_pTree->setFocusPolicy(Qt::NoFocus);
    m_pTabs->addTab(m_pTree, tr("Elements"));
    buildListTab();
    buildLayersTab();
    m_pTabs->setCurrentIndex(0);

    using Tree = ZMScreenGraphicElementsContainerTreeWidget;
    using Self = ZMScreenGraphicElementsContainerWidget;
    connect(m_pTree, &Tree::onBeginItemMove, this, &Self::OnBeginItemMove);
    connect(m_pTree, &Tree::onEnterEvent, this, &Self::OnEnterEvent);
    connect(m_pTree, &Tree::onLeaveEvent, this, &Self::OnLeaveEvent);
    connect(m_pTree, &Tree::onResizeEvent, this, &Self::OnResizeEvent);

    m_pSmallIcons = new QToolButton(m_pTree);
    m_pLargeIcons = new QToolButton(m_pTree);
    for (QToolButton* button : {m_pSmallIcons, m_pLargeIcons}) {
        button->setFixedSize(16, 16);
        button->setCheckable(true);
        QFont font = button->font();
        font.setPixelSize(10);
        button->setFont(font);
        button->hide();
        connect(button, &QToolButton::clicked, this, &Self::OnChangeIconsSizeClicked);
    }
    m_pSmallIcons->setText(QStringLiteral("16"));
    m_pLargeIcons->setText(QStringLiteral("32"));
    const int stored = zm_ide::Settings::instance()->m_ProgramSettings.GetPaletteIconSize();
    m_IconSize = stored == 32 ? QSize(32, 32) : QSize(16, 16);
    m_pLargeIcons->setChecked(stored == 32);
    m_pSmallIcons->setChecked(stored != 32);
    m_pTree->setIconSize(m_IconSize);
}

ZMScreenGraphicElementsContainerWidget::~ZMScreenGraphicElementsContainerWidget()
{
    auto* holder = ZMScreenGraphicElementsContainerWidgetContainer::isInstance()
                       ? ZMScreenGraphicElementsContainerWidgetContainer::instance()
                       : nullptr;
    if (holder && holder->m_pWidget == this)
        holder->m_pWidget = nullptr;
    ReleaseAll();
}

void ZMScreenGraphicElementsContainerWidget::Init(bool withPlugins)
{
    ReleaseAll();
    m_pTree->clear();
    m_lResourceWidgets.clear();
    InitializeEmbeddedElements();
    InitializeResourcesElements();
    if (withPlugins)
        InitializePluginsElements();
    m_pTabs->setCurrentIndex(0);
}

void ZMScreenGraphicElementsContainerWidget::InitializeEmbeddedElements()
{
    for (const auto* list : {&categories(), &moreCategories()}) {
        for (const Category& category : *list) {
            QTreeWidgetItem* heading = nullptr;
            for (const Kind& kind : category.kinds) {
                const QPixmap icon = iconOf(category, kind);
                const QString caption = trPalette(kind.caption);
                ZMIconsViewContainer::instance()->AddItem(
                    kind.id, QString(), new ZMIconHolder(icon, caption, QString()));
                // Kinds whose family this build lacks would only place placeholders.
                if (!built(kind.id))
                    continue;
                if (!heading) {
                    heading = new QTreeWidgetItem(m_pTree);
                    heading->setFlags(Qt::ItemIsEnabled);
                    heading->setText(0, trPalette(category.caption));
                    heading->setIcon(
                        0, QIcon(iconOf(category, *(category.kinds.begin() + category.iconEntry))));
                }
                auto* item = new ZMTreeWidgetItem();
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                item->setText(0, caption);
                item->setIcon(0, QIcon(icon));
                item->m_pSettings = new ZMScreenGraphicsElementSettings(kind.id);
                heading->addChild(item);
            }
        }
    }
}

void ZMScreenGraphicElementsContainerWidget::InitializeResourcesElements()
{
    const struct
    {
        const char* caption;
        ZMElementType type;
    } groups[] = {
        {QT_TR_NOOP("Bitmap Images"), ZMElementType::Group_Resources_Images},
        {QT_TR_NOOP("Vector Images"), ZMElementType::Group_Resources_SVGs},
        {"Video \xd0\xa1lips", ZMElementType::Group_Resources_Video},
        {QT_TR_NOOP("Texts"), ZMElementType::Group_Resources_Texts},
    };
    for (const auto& group : groups) {
        auto* heading = new QTreeWidgetItem(m_pTree);
        heading->setFlags(Qt::ItemIsEnabled);
        heading->setText(0, tr(group.caption));
        auto* child = new QTreeWidgetItem(heading);
        child->setFlags(Qt::ItemIsEnabled);
        auto* widget = new ZMScreenGraphicElementsContainerResourceWidget(this);
        widget->setType(group.type);
        m_pTree->setItemWidget(child, 0, widget);
        connect(widget, &ZMScreenGraphicElementsContainerResourceWidget::onBeginItemMove, this,
                &ZMScreenGraphicElementsContainerWidget::OnResourceBeginItemMove);
        m_lResourceWidgets << widget;
    }
}

void ZMScreenGraphicElementsContainerWidget::ReleaseAll()
{
    for (int t = 0; t < m_pTabs->count(); ++t) {
        QWidget* page = m_pTabs->widget(t);
        ZM_ASSERT(page);
        auto* tree = qobject_cast<QTreeWidget*>(page);
        if (!tree)
            continue;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* heading = tree->topLevelItem(i);
            ZM_ASSERT(heading);
            for (int j = 0; j < heading->childCount(); ++j) {
                auto* entry = dynamic_cast<ZMTreeWidgetItem*>(heading->child(j));
                if (entry && entry->m_pSettings) {
                    entry->m_pSettings->Release();
                    entry->m_pSettings = nullptr;
                }
            }
        }
    }
}

void ZMScreenGraphicElementsContainerWidget::SetOwner(ZMCoreBaseElement* owner, ZMCore* core)
{
    if (owner == m_pOwner)
        return;
    m_pOwner = owner;
    m_pCore = core;
    UpdateListOfElements();
    UpdateListOfLayers();
}

void ZMScreenGraphicElementsContainerWidget::OnChanged()
{
    UpdateListOfElements();
    UpdateListOfLayers();
}

void ZMScreenGraphicElementsContainerWidget::OnBeginItemMove(
    ZMScreenGraphicsElementSettings* settings)
{
    if (settings)
        emit onBeginItemMove(settings);
}

void ZMScreenGraphicElementsContainerWidget::OnResourceBeginItemMove(ZMCoreBaseElement* item)
{
    emit onResourceBeginItemMove(item);
}

void ZMScreenGraphicElementsContainerWidget::OnEnterEvent(QEvent*)
{
    m_pSmallIcons->show();
    m_pLargeIcons->show();
}

void ZMScreenGraphicElementsContainerWidget::OnLeaveEvent(QEvent*)
{
    m_pSmallIcons->hide();
    m_pLargeIcons->hide();
}

void ZMScreenGraphicElementsContainerWidget::OnResizeEvent(QResizeEvent* event)
{
    const int width = event->size().width();
    m_pLargeIcons->move(width - 32, 8);
    m_pSmallIcons->move(width - 52, 8);
}

void ZMScreenGraphicElementsContainerWidget::OnChangeIconsSizeClicked()
{
    const bool small = sender() == m_pSmallIcons;
    m_pSmallIcons->blockSignals(true);
    m_pLargeIcons->blockSignals(true);
    m_IconSize = small ? QSize(16, 16) : QSize(32, 32);
    m_pSmallIcons->setChecked(small);
    m_pLargeIcons->setChecked(!small);
    zm_ide::Settings::instance()->m_ProgramSettings.SetPaletteIconSize(small ? 16 : 32);
    m_pSmallIcons->blockSignals(false);
    m_pLargeIcons->blockSignals(false);
    m_pTree->setIconSize(m_IconSize);
}

void ZMScreenGraphicElementsContainerWidget::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_pTabs->count() >= 3) {
        m_pTabs->setTabText(1, tr("List"));
        m_pTabs->setTabText(2, tr("Layers"));
    }
}
