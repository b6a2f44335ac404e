#pragma once

// An operator's hands and eyes on a screen of the runtime's real main window: the screen's view,
// its items and the widgets embedded in them (the event log, the trend chart) found by the item's
// name, mouse events sent to the view's viewport (the view hands them on, as it does a real
// hand's): a move, a click, a drag along a path, a right press on a row of the event log; the
// answer to the next modal dialog from that dialog's own event loop, and the lines of a saved CSV
// file beside the lines of the table it was saved from.
//
// Thread: the GUI thread. Errors: a widget or an item that is not there is null.

#include "zm_rtm/mainwindow.h"

#include "chart/zm_graphics_chart_widget.h"
#include "core/base/zm_core_categories_container.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "protocol/zm_graphics_general_widget_item.h"
#include "protocol/zm_graphics_protocol_widget.h"
#include "protocol/zm_graphics_protocol_widget_model.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QMouseEvent>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVector>

#include <functional>
#include <utility>

namespace zm_test {

class ScreenHands
{
public:
    explicit ScreenHands(const MainWindow* window) : m_pWindow(window) {}

    // The name of the screen the main area shows; empty while it shows none.
    QString shownScreen() const
    {
        ZMMainWidget* area = m_pWindow->MainWidget();
        ZMCoreScreenElement* screen = area ? area->CurrentScreen() : nullptr;
        return screen ? screen->GetName() : QString();
    }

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
    // The element of that name on the screen shown.
    ZMScreenBaseGraphicsItemElement* element(const QString& name) const
    {
        ZMScreenEditorScreenWidget* widget = screenWidget();
        if (!widget || !widget->getElement())
            return nullptr;
        for (const auto& child : std::as_const(*widget->getElement()).GetChildren())
            if (child->GetName() == name)
                return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data());
        return nullptr;
    }
    // The graphics item of that element, as Item.
    template <class Item> Item* graphicsItem(const QString& name) const
    {
        ZMScreenBaseGraphicsItemElement* holder = element(name);
        return holder ? dynamic_cast<Item*>(holder->GetGraphicsItem()) : nullptr;
    }
    ZMGraphicsGeneralWidgetItem* widgetItem(const QString& name) const
    {
        return graphicsItem<ZMGraphicsGeneralWidgetItem>(name);
    }
    ZMGraphicsProtocolWidget* eventLog(const QString& name) const
    {
        ZMGraphicsGeneralWidgetItem* holder = widgetItem(name);
        return holder ? dynamic_cast<ZMGraphicsProtocolWidget*>(holder->graphicsWidget()) : nullptr;
    }
    ZMGraphicsChartWidget* trend(const QString& name) const
    {
        ZMGraphicsGeneralWidgetItem* holder = widgetItem(name);
        return holder ? dynamic_cast<ZMGraphicsChartWidget*>(holder->graphicsWidget()) : nullptr;
    }

    // Where the point local of child, a widget inside the named item's embedded widget, lies on
    // the view's viewport.
    QPoint onView(const QString& itemName, QWidget* child, QPoint local) const
    {
        ZMGraphicsGeneralWidgetItem* holder = widgetItem(itemName);
        QWidget* embedded = holder->widget();
        const QPoint inWidget = child == embedded ? local : child->mapTo(embedded, local);
        return view()->mapFromScene(holder->mapToScene(QPointF(inWidget)));
    }
    QPoint onView(const QString& itemName, QWidget* child) const
    {
        return onView(itemName, child, child->rect().center());
    }
    // The hand comes over the point with the buttons held.
    void move(QPoint at, Qt::MouseButtons buttons) const
    {
        QWidget* viewport = view()->viewport();
        QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    // The hand comes over the point, presses and lets go.
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) const
    {
        QWidget* viewport = view()->viewport();
        move(at, Qt::NoButton);
        QTest::mousePress(viewport, button, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, button, Qt::NoModifier, at);
    }
    // The hand comes over from and presses there, moves through the points of path with the
    // button held and lets go at the last of them; the events that follow are handled.
    void drag(QPoint from, const QVector<QPoint>& path) const
    {
        QWidget* viewport = view()->viewport();
        move(from, Qt::NoButton);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        for (const QPoint& at : path)
            move(at, Qt::LeftButton);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier,
                            path.isEmpty() ? from : path.last());
        QCoreApplication::processEvents();
    }
    // A right press on the message cell of the row that the named log's table shows, at the
    // middle of the part of the cell the view shows: a long message makes the cell wider than
    // the table, and its own middle lies beyond the table's edge, where a press reaches no row.
    // False when the press reached no part of that row.
    bool rightPressRow(const QString& logName, int row) const
    {
        QTableView* table = eventLog(logName)->tableView();
        const QModelIndex cell = table->model()->index(row, kMessageColumn);
        table->scrollTo(cell);
        const QRect inTable = table->visualRect(cell) & table->viewport()->rect();
        const QRect onScreen = QRect(onView(logName, table->viewport(), inTable.topLeft()),
                                     onView(logName, table->viewport(), inTable.bottomRight())) &
                               view()->viewport()->rect();
        if (onScreen.isEmpty())
            return false;
        const QPoint at = onScreen.center();
        QGraphicsItem* under = view()->itemAt(at);
        QGraphicsItem* holder = widgetItem(logName);
        const bool onRow = under && (under == holder || holder->isAncestorOf(under)) &&
                           table->indexAt(inTable.center()) == cell;
        click(at, Qt::RightButton);
        return onRow;
    }

    // The rows a table shows, as a saved file holds them: cells joined by the unit separator,
    // the category by its shown name.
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
    // The lines of a saved comma-separated file (at most 1 MiB read), fields joined as above.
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
    // The fields of one line: quoted fields may hold commas and doubled quotes.
    static QStringList csvFields(const QString& line)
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

    // The table's column of the message text.
    static constexpr int kMessageColumn = 2;

    // The messages of the named event log's rows that hold part, oldest first.
    QStringList messagesWith(const QString& logName, const QString& part) const
    {
        const ZMGraphicsProtocolWidget* log = eventLog(logName);
        const QAbstractItemModel* model = log ? log->currentModel() : nullptr;
        QStringList messages;
        for (int row = 0; model && row < model->rowCount(); ++row) {
            const QString message = model->index(row, kMessageColumn).data().toString();
            if (message.contains(part))
                messages << message;
        }
        return messages;
    }
    // What the status bar tells of the runtime's health; empty while it tells nothing.
    QString health() const
    {
        const auto* label =
            m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("healthLabel"));
        return label && label->isVisible() ? label->toolTip() : QString();
    }

private:
    const MainWindow* m_pWindow;
};

// Presses the button of the event log's "Saving..." window once the save has ended (the button
// then reads "Ok"); false for any other modal widget, or while the save goes on.
inline bool PressOkOfTheSavingWindow(QWidget* modal)
{
    if (modal->objectName() != QLatin1String("savingWindow"))
        return false;
    for (QPushButton* button : modal->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("Ok")) {
            button->click();
            return true;
        }
    return false;
}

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

} // namespace zm_test
