// A project-tree element dragged with Ctrl onto the screen open in the real main window, headless:
// the tree's drag becomes the placing of a "Value" element, let go over the screen where the
// engineer lets the mouse button go, its value bound to the element; the saved project holds
// the element at that place and the link at both ends, with the screen's variables panel folded
// or open beside the canvas. Other keys, and kinds a drag does not carry, place nothing. Such a
// Value copied keeps its link when pasted into its own project, and pasted into another says
// which links it left out.

#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "kit/zm_wait_cursor.h"
#include "tests/zm_ide/main_window/zm_screen_tab_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editor_base/zm_screen_delimeter_control_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include <QDomDocument>
#include <QGraphicsView>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kValueSubtype = 11;

// The saved project's elements of a type, depth first.
QList<QDomElement> elementsOfType(const QDomElement& parent, const QString& type)
{
    QList<QDomElement> found;
    for (QDomElement child = parent.firstChildElement("element"); !child.isNull();
         child = child.nextSiblingElement("element")) {
        if (child.attribute("type") == type)
            found << child;
        found << elementsOfType(child, type);
    }
    return found;
}

// The value of a property of a saved element, its own (not its children's).
QString propertyOf(const QDomElement& element, const QString& name)
{
    for (QDomElement p = element.firstChildElement("property"); !p.isNull();
         p = p.nextSiblingElement("property")) {
        if (p.attribute("name") == name)
            return p.attribute("value");
    }
    return QString();
}

} // namespace

class MainWindowLinksTest : public zm_ide_test::ScreenTabTest
{
    Q_OBJECT

private:
    // The row at path pressed in the tree and dragged with keys held until the tree hands the
    // drag on (the window asks the tree's element to be dropped); whether it did.
    bool dragFromTree(const QStringList& path, Qt::KeyboardModifiers keys)
    {
        const QModelIndex row = zm_ide_test::rowAt(m_pTree->Model(), path);
        if (!row.isValid())
            return false;
        ZMTreeView* view = m_pTree->TreeView();
        view->scrollTo(row);
        QWidget* rows = view->viewport();
        const QPoint press = view->visualRect(row).center();
        bool handedOn = false;
        const QMetaObject::Connection watch =
            connect(m_pTree, &ZMProjectsTreeWidget::onWantDropElement, this,
                    [&handedOn](QWidget*, ZMCoreBaseElement*) { handedOn = true; });
        QTest::mousePress(rows, Qt::LeftButton, keys, press);
        for (int step = 1; step <= 10 && !handedOn; ++step) {
            const QPoint at = press + QPoint(4 * step, 0);
            QMouseEvent move(QEvent::MouseMove, at, rows->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, keys);
            QApplication::sendEvent(rows, &move);
        }
        disconnect(watch);
        return handedOn;
    }

    // The mouse carried on over the canvas and let go at point: to the widget that holds the
    // mouse then (the canvas while it places, else the tree that took the press).
    void letGoOver(QGraphicsView* canvas, QPoint point, Qt::KeyboardModifiers keys)
    {
        QWidget* grabber = QWidget::mouseGrabber();
        QWidget* target = grabber ? grabber : m_pTree->TreeView()->viewport();
        const QPoint global = canvas->viewport()->mapToGlobal(point);
        const QPoint local = target->mapFromGlobal(global);
        QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton, keys);
        QApplication::sendEvent(target, &move);
        QTest::mouseRelease(target, Qt::LeftButton, keys, local);
    }

    // A point of the canvas over the screen, a quarter into the part of it in sight: letting go
    // there is letting go on the screen, wherever the canvas stands in the tab and however the
    // screen is scrolled in it.
    static QPoint onScreen(QGraphicsView* canvas)
    {
        const QRectF shown =
            canvas->mapToScene(canvas->viewport()->rect()).boundingRect() & canvas->sceneRect();
        return canvas->mapFromScene(shown.topLeft() +
                                    QPointF(shown.width() / 4, shown.height() / 4));
    }

    // Opens the screen's variables panel with a click on the strip beside it, as the engineer
    // does; whether the canvas then stands right of the strip and the panel.
    bool openVariablesPanel(QGraphicsView* canvas)
    {
        ZMEditorHolderWidget* holder = m_pWindow->TabView()->HolderOf(m_pScreen);
        auto* editor = holder ? holder->findChild<ZMScreenEditorWidget*>() : nullptr;
        auto* strip = editor ? editor->findChild<ZMScreenDelimeterControlWidget*>(
                                   QStringLiteral("widgetDelimeterControl"))
                             : nullptr;
        if (!strip)
            return false;
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->rect().center());
        QWidget* panel = editor->VariablesPanel();
        return QTest::qWaitFor(
            [&] {
                return panel->isVisible() &&
                       canvas->mapTo(editor, QPoint()).x() >= strip->width() + panel->width();
            },
            zm_test::Scaled(20000));
    }

    // The saved element of id, in the project file read back.
    QDomElement saved(long id)
    {
        QDomDocument& document = m_Saved;
        if (!document.setContent(zm_ide_test::projectXml(m_sProject)))
            return QDomElement();
        for (const char* type : {"screen_graphics_item", "channel"})
            for (const QDomElement& element :
                 elementsOfType(document.documentElement(), QLatin1String(type)))
                if (propertyOf(element, "id") == QString::number(id))
                    return element;
        return QDomElement();
    }

    QDomDocument m_Saved; // the project file as last read back

private slots:
    void init() { makeProject(); }
    void cleanup() { dropProject(); }

    void ctrlDragPlacesAValueBoundToTheElementWhereLetGo_data()
    {
        QTest::addColumn<bool>("panelOpen");
        QTest::newRow("the variables panel folded") << false;
        QTest::newRow("the variables panel open beside the canvas") << true;
    }

    void ctrlDragPlacesAValueBoundToTheElementWhereLetGo()
    {
        QFETCH(bool, panelOpen);
        QGraphicsView* canvas = openScreen();
        QVERIFY(canvas);
        if (panelOpen)
            QVERIFY(openVariablesPanel(canvas));
        const QStringList path{"Objects", "Pump station", "Variables", "Valve"};
        ZMCoreBaseElement* valve =
            m_pTree->Model()->Get(zm_ide_test::rowAt(m_pTree->Model(), path));
        QVERIFY(valve);
        const int before = m_pScreen->ChildrenCount();
        // What a pane said of an earlier drag is not about this one.
        zm_drops::ShowRefusal(canvas,
                              QStringLiteral("Drop it on the other pane of the project tree"));
        QVERIFY(!m_pWindow->statusBar()->currentMessage().isEmpty());
        QVERIFY(dragFromTree(path, Qt::ControlModifier));
        QCOMPARE(m_pWindow->statusBar()->currentMessage(), QString());
        // The canvas holds the mouse while the value follows it.
        QCOMPARE(QWidget::mouseGrabber(), canvas->viewport());
        const QPoint drop = onScreen(canvas);
        QVERIFY(canvas->viewport()->rect().contains(drop));
        const QPointF at = canvas->mapToScene(drop);
        letGoOver(canvas, drop, Qt::ControlModifier);
        QVERIFY(!QWidget::mouseGrabber());
        QCOMPARE(m_pScreen->ChildrenCount(), before + 1);
        auto* placed = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_pScreen->Get(before));
        QVERIFY(placed);

        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!m_pWindow->Core()->IsModified());
        const QDomElement value = saved(placed->GetID());
        QVERIFY(!value.isNull());
        QCOMPARE(value.parentNode().toElement().attribute("type"), QString("screen"));
        QCOMPARE(propertyOf(value, "subtype"), QString::number(kValueSubtype));
        QCOMPARE(propertyOf(value, "left"), QString::number(qRound(at.x())));
        QCOMPARE(propertyOf(value, "top"), QString::number(qRound(at.y())));
        // The value's field is linked to the variable, and the variable to the value.
        QDomElement field;
        for (QDomElement p = value.firstChildElement("property"); !p.isNull();
             p = p.nextSiblingElement("property"))
            if (p.attribute("name") == "value")
                field = p;
        const QDomElement in = field.firstChildElement("link");
        QCOMPARE(in.attribute("external_id"), QString::number(valve->GetID()));
        QCOMPARE(in.attribute("subname"), QString("Value | Value"));
        QCOMPARE(in.attribute("direction"), QString("0"));
        const QDomElement out = saved(valve->GetID()).firstChildElement("link");
        QCOMPARE(out.attribute("external_id"), QString::number(placed->GetID()));
        QCOMPARE(out.attribute("direction"), QString("1"));
    }

    // A Value bound to the variable Valve by a Ctrl-drag, copied with a click and Ctrl+C, pasted
    // with Ctrl+V into the same screen or into the screen of another project (a copy of the same
    // file opened anew, whose Valve is another element under the same id): the paste keeps the
    // link where the far element is the one it was made with and says nothing; elsewhere it leaves
    // the link out, as binding it to whatever holds the id would be wrong, and the status bar
    // says which links went and how to mend them. It left them out without a word.
    void aPasteSaysWhichLinksItLeavesOut_data()
    {
        QTest::addColumn<bool>("otherProject");
        QTest::addColumn<QString>("told");
        QTest::newRow("the same project") << false << QString();
        QTest::newRow("another project")
            << true
            << QStringLiteral("The paste left out 1 link(s) to elements this project does not "
                              "hold: \"Value | Value\" to id 8. Link the pasted elements again "
                              "in the property sheet.");
    }

    void aPasteSaysWhichLinksItLeavesOut()
    {
        QFETCH(bool, otherProject);
        QFETCH(QString, told);
        QGraphicsView* canvas = openScreen();
        QVERIFY(canvas);
        const QStringList path{"Objects", "Pump station", "Variables", "Valve"};
        const int before = m_pScreen->ChildrenCount();
        QVERIFY(dragFromTree(path, Qt::ControlModifier));
        const QPoint drop = onScreen(canvas);
        letGoOver(canvas, drop, Qt::ControlModifier);
        QCOMPARE(m_pScreen->ChildrenCount(), before + 1);
        canvas->setFocus();
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, drop + QPoint(10, 10));
        QTRY_COMPARE(canvas->scene()->selectedItems().size(), 1);
        QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
        QTemporaryDir other;
        if (otherProject) {
            m_sProject = zm_ide_test::fixtureCopy(other.path(), "pump_station");
            canvas = openScreen();
            QVERIFY(canvas);
            canvas->setFocus();
        }
        m_pWindow->statusBar()->clearMessage();
        const int beforePaste = m_pScreen->ChildrenCount();
        QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_pScreen->ChildrenCount(), beforePaste + 1);
        QCOMPARE(m_pWindow->statusBar()->currentMessage(), told);
        auto* pasted = m_pScreen->Get(beforePaste);
        QVERIFY(pasted);
        QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!m_pWindow->Core()->IsModified());
        QDomElement field;
        const QDomElement value = saved(pasted->GetID());
        for (QDomElement p = value.firstChildElement("property"); !p.isNull();
             p = p.nextSiblingElement("property"))
            if (p.attribute("name") == "value")
                field = p;
        QCOMPARE(field.firstChildElement("link").isNull(), otherProject);
        closeWindow();
    }

    void otherKeysAndKindsPlaceNothing_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("keys");
        const QStringList valve{"Objects", "Pump station", "Variables", "Valve"};
        QTest::newRow("Ctrl and Shift") << valve << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Alt") << valve << int(Qt::AltModifier);
        QTest::newRow("a folder with Ctrl")
            << QStringList{"Objects", "Pump station", "Variables"} << int(Qt::ControlModifier);
    }

    void otherKeysAndKindsPlaceNothing()
    {
        QFETCH(QStringList, path);
        QFETCH(int, keys);
        QGraphicsView* canvas = openScreen();
        QVERIFY(canvas);
        const int before = m_pScreen->ChildrenCount();
        const auto held = Qt::KeyboardModifiers(keys);
        QVERIFY(dragFromTree(path, held));
        QVERIFY(QWidget::mouseGrabber() != canvas->viewport());
        // Over the screen, so that nothing is placed for what the keys and the kind say alone.
        const QPoint drop = onScreen(canvas);
        QVERIFY(canvas->viewport()->rect().contains(drop));
        letGoOver(canvas, drop, held);
        QCOMPARE(m_pScreen->ChildrenCount(), before);
        QVERIFY(!m_pWindow->Core()->IsModified());
    }
};

QTEST_MAIN(MainWindowLinksTest)
#include "tst_zm_ide_mainwindow_links.moc"
