// Project variables dragged from the project tree onto the rows of an ST program's variables
// panels, with the drag data the tree's drag carries and the drop events the panel's scene
// receives from its view: a drop on an input row makes the variable feed the program, a drop on
// an output row makes the program feed the variable, a value of another dimension links with a
// note on the status line and in the link's tool tip, a text is refused with a message, and so is
// an element that only gives values dropped on an output row, saying why on the status line. The
// linked project is written as a runtime project for the runtime's cycle test
// (tst_zm_program_links_cycle), which runs it.

#include "core/base/zm_core.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_ide/editors/program_st/zm_program_tab_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget_item.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editors_registration.h"
#include "zm_ide/project_services/zm_tree_drag_data.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QMessageBox>
#include <QGraphicsSceneDragDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QStatusBar>
#include <QtTest>

#include <memory>

using Variable = ZMCoreProgramSTElement_Variable;
using Row = ZMProgramSTEditorVariablesWidgetItem;

namespace {

ZMCoreBaseElement* childOf(ZMCoreBaseElement* parent, ZMElementType type)
{
    for (const auto& child : parent->GetChildren())
        if (child->GetType() == type)
            return child.get();
    return nullptr;
}

ZMCoreBaseElement* added(ZMCoreBaseElement* parent, ZMElementType type)
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString(), -1);
    parent->Add(element);
    return element;
}

// What the scene of a panel receives from its view when a drag of this program enters the
// panel, moves over a row and is dropped there; whether the drop was taken.
bool dropOnRow(Row* row, const QMimeData* data, QWidget* source)
{
    QGraphicsScene* scene = row->scene();
    const QPointF at = row->mapToScene(row->boundingRect().center());
    const auto send = [&](QEvent::Type type) {
        QGraphicsSceneDragDropEvent event(type);
        event.setScenePos(at);
        event.setMimeData(data);
        event.setSource(source);
        event.setPossibleActions(Qt::MoveAction);
        event.setProposedAction(Qt::MoveAction);
        event.setDropAction(Qt::MoveAction);
        // Taken only when a row accepts it, as the view reads it.
        event.ignore();
        QCoreApplication::sendEvent(scene, &event);
        return event.isAccepted();
    };
    // The scene takes every drag in; the move finds the row under it, which may take the drop.
    send(QEvent::GraphicsSceneDragEnter);
    return send(QEvent::GraphicsSceneDragMove) && send(QEvent::GraphicsSceneDrop);
}

// The drag a row of a variables panel starts (its record under the panel's format), as data.
std::unique_ptr<QMimeData> rowDrag(Row* row)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QLatin1String(zm_mime::kProgramStVariable), row->DragRecord());
    return data;
}

} // namespace

class ProgramVariableDropsTest : public QObject
{
    Q_OBJECT

private:
    ZMCoreVariableElement* projectVariable(const char* name, CZMDataDimension dimension,
                                           const char* initial)
    {
        auto* variable =
            static_cast<ZMCoreVariableElement*>(added(m_pVariables, ZMElementType::Channel));
        variable->SetName(QString::fromLatin1(name));
        variable->GetSettings().setDimension(dimension);
        variable->GetSettings().setInitialValue(QString::fromLatin1(initial));
        return variable;
    }
    Row* rowOf(ZMProgramSTEditorVariablesWidget* panel, const QString& name)
    {
        for (Row* row : panel->Rows())
            if (row->getHolder()->GetName() == name)
                return row;
        return nullptr;
    }
    // The drag the project tree starts for element, dropped on the named row of panel.
    bool dragFromTree(ZMCoreBaseElement* element, ZMProgramSTEditorVariablesWidget* panel,
                      const QString& name)
    {
        const std::unique_ptr<QMimeData> data(zm_ide::TreeDragData(m_pTree, element));
        Row* row = rowOf(panel, name);
        return data && row && dropOnRow(row, data.get(), m_pTree);
    }
    // The project as the runtime reads it, with P compiled: c := a * 2.
    void writeForRuntime(const QString& path)
    {
        QTemporaryDir compileDir;
        const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(
            compileDir.path(),
            "PROGRAM P VAR_INPUT a : INT; END_VAR VAR_OUTPUT c : INT; END_VAR\n"
            "c := a * 2; END_PROGRAM\n",
            {});
        QCOMPARE(compiled.exitCode, 0);
        m_pProgram->GetSettings().SetCompiledCode(QString::fromLocal8Bit(compiled.code));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString error;
        QVERIFY2(ZMRuntimeProjectWriter::Export(m_pCore->GetCoreElements(),
                                                *m_pCore->GetProjectSettings(), path, &error),
                 qPrintable(error));
    }
    // Drags data over on in the project tree (shown) and drops it there: whether it was taken.
    bool dropInTree(const QMimeData* data, ZMCoreBaseElement* on)
    {
        const QModelIndex index = zm_ide_test::findRow(m_pTree->Model(), on->GetName());
        m_pTree->TreeView()->scrollTo(index);
        const QPoint at = m_pTree->TreeView()->viewport()->mapTo(
            m_pTree, m_pTree->TreeView()->visualRect(index).center());
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pTree, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pTree, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pTree, &drop);
        return drop.isAccepted();
    }
    // The project variable Pressure fed by the input register "MODBUS Register 1", linked by a
    // drop in the project tree (shown beside the program's tab).
    bool fedVariable(ZMCoreVariableElement*& pressure, ZMCoreBaseElement*& reg)
    {
        pressure = projectVariable("Pressure", dtINT, "0");
        ZMCoreBaseElement* station = m_pVariables->GetParent();
        ZMCoreBaseElement* plc =
            added(added(station, ZMElementType::Sources_Destinations), ZMElementType::Modbus);
        auto* registerElement = static_cast<ZMCoreDriverModbusRegisterElement*>(
            added(plc, ZMElementType::Modbus_Register));
        registerElement->SetName(QStringLiteral("MODBUS Register 1"));
        registerElement->GetSettings().setDirection(0);
        reg = registerElement;
        m_pTree->resize(400, 900);
        m_pTree->show();
        m_pTree->UpdateModel();
        m_pTree->TreeView()->expandAll();
        const std::unique_ptr<QMimeData> data(zm_ide::TreeDragData(m_pWindow, reg));
        return dropInTree(data.get(), pressure) && linksOf(pressure).size() == 1 &&
               linksOf(pressure)[0].direction == tdIN;
    }
    static QList<LinkRecord> linksOf(ZMCoreBaseElement* element)
    {
        return dynamic_cast<IZMCoreElementLinksInterface*>(element)->GetLinks().GetLinkRecords();
    }

    zm_ide_test::SettingsStore m_Store;
    QTemporaryDir m_Dir;
    ZMCore* m_pCore = nullptr;
    QMainWindow* m_pWindow = nullptr;
    ZMMainTabViewWidget* m_pView = nullptr;
    ZMProjectsTreeWidget* m_pTree = nullptr;
    ZMCoreBaseElement* m_pVariables = nullptr;
    ZMCoreProgramSTElement* m_pProgram = nullptr;
    ZMProgramSTEditorWidget* m_pEditor = nullptr;
    QStringList m_lMessages;

private slots:
    void initTestCase() { zm_program_tab_test::UseProgramDir(); }

    // The pump station with a Programs folder holding the ST program P (input a, output c),
    // open in its tab inside a main window, and the project tree the drags start from.
    void init()
    {
        m_pCore = new ZMCore;
        QVERIFY2(zm_program_tab_test::OpenPumpStation(m_pCore, m_Dir.path()),
                 qPrintable(m_pCore->GetLastSError()));
        ZMCoreBaseElement* station =
            childOf(m_pCore->GetCoreElements().first().get(), ZMElementType::ARM);
        QVERIFY(station);
        m_pVariables = childOf(station, ZMElementType::Channels);
        QVERIFY(m_pVariables);
        m_pProgram = static_cast<ZMCoreProgramSTElement*>(
            added(added(station, ZMElementType::Programs), ZMElementType::Program_ST));
        m_pProgram->SetName(QStringLiteral("P"));
        m_lMessages.clear();
        zm_ide::RegisterProgramSTEditors();
        ZMCoreIDEServices::instance()->SetMessageHandler(
            [this](ZMCoreMessageKind, const QString& text) { m_lMessages << text; });

        m_pWindow = new QMainWindow;
        m_pView = new ZMMainTabViewWidget;
        m_pView->SetCore(m_pCore);
        m_pWindow->setCentralWidget(m_pView);
        m_pWindow->resize(1000, 700);
        m_pWindow->show();
        m_pTree = new ZMProjectsTreeWidget;
        m_pTree->SetCore(m_pCore);
        m_pView->OnWantEditElement(m_pProgram, nullptr);
        m_pEditor = zm_program_tab_test::EditorOf<ZMProgramSTEditorWidget>(m_pView, m_pProgram);
        QVERIFY(m_pEditor);
        emit m_pEditor->InputPanel()->onAddVariable("var_input a:INT:=0; end_var");
        emit m_pEditor->OutputPanel()->onAddVariable("var_output c:INT:=0; end_var");
        QVERIFY(rowOf(m_pEditor->InputPanel(), "a") && rowOf(m_pEditor->OutputPanel(), "c"));
    }

    void cleanup()
    {
        delete m_pTree;
        delete m_pWindow;
        zm_program_tab_test::ReleaseCore(m_pCore);
    }

    // Both drags, and the project they make written for the runtime's cycle test: Source (5)
    // feeds a, c := a * 2 feeds Result.
    void inputAndOutputRowsLinkInTheirDirections()
    {
        // The runtime's test runs what this one writes, never an older file.
        const QString path = QStringLiteral(ZM_PROGRAM_LINKS_RTM_PROJECT);
        QFile::remove(path);
        ZMCoreVariableElement* source = projectVariable("Source", dtINT, "5");
        ZMCoreVariableElement* result = projectVariable("Result", dtINT, "0");
        m_pCore->SetModified(false);
        QVERIFY(dragFromTree(source, m_pEditor->InputPanel(), "a"));
        QVERIFY(dragFromTree(result, m_pEditor->OutputPanel(), "c"));
        QVERIFY(m_pCore->IsModified());
        // Written before the checks below, so that the cycle shows what the drops made.
        writeForRuntime(path);

        Variable* a = rowOf(m_pEditor->InputPanel(), "a")->getHolder();
        Variable* c = rowOf(m_pEditor->OutputPanel(), "c")->getHolder();
        const struct
        {
            ZMCoreBaseElement* element;
            ZMCoreBaseElement* far;
            CZMDirection direction;
        } halves[] = {{a, source, tdIN}, {source, a, tdOUT}, {c, result, tdOUT}, {result, c, tdIN}};
        for (const auto& half : halves) {
            const QList<LinkRecord> links = linksOf(half.element);
            QCOMPARE(links.size(), 1);
            QCOMPARE(links[0].external_id, half.far->GetID());
            QCOMPARE(links[0].direction, half.direction);
        }
        // The output row says the program feeds the variable.
        QVERIFY2(c->GetToolTip(true, 0).contains(" ==> "), qPrintable(c->GetToolTip(true, 0)));
        QVERIFY(c->GetToolTip(true, 0).endsWith("Result"));
        QVERIFY(a->GetToolTip(true, 0).contains(" <== "));
        // Same dimensions: nothing to note.
        QVERIFY(m_pWindow->statusBar()->currentMessage().isEmpty());
    }

    void dimensionsThatDifferAreNotedOrRefused()
    {
        // A DINT counter into a BOOL input: linked, converted at run time, and said so.
        emit m_pEditor->InputPanel()->onAddVariable("var_input run:BOOL:=FALSE; end_var");
        ZMCoreVariableElement* counter = projectVariable("Counter", dtDINT, "0");
        QVERIFY(dragFromTree(counter, m_pEditor->InputPanel(), "run"));
        Row* run = rowOf(m_pEditor->InputPanel(), "run");
        QCOMPARE(linksOf(run->getHolder()).size(), 1);
        const QString status = m_pWindow->statusBar()->currentMessage();
        QVERIFY2(status.contains("\"Counter\" (DINT) to \"run\" (BOOL)"), qPrintable(status));
        QVERIFY(m_lMessages.isEmpty());
        QImage image(600, 40, QImage::Format_ARGB32);
        {
            QPainter painter(&image);
            run->paint(&painter, nullptr, nullptr);
        }
        const QString tip = run->ToolTipAt(run->LinkInRect().center());
        QVERIFY(tip.startsWith(run->getHolder()->GetSettings().GetLinksToolTip(true, tdIN)));
        QVERIFY2(tip.contains("converted at run time"), qPrintable(tip));
        // The same dimension leaves the tool tip as the links make it.
        Row* a = rowOf(m_pEditor->InputPanel(), "a");
        QVERIFY(dragFromTree(projectVariable("Level", dtINT, "0"), m_pEditor->InputPanel(), "a"));
        {
            QPainter painter(&image);
            a->paint(&painter, nullptr, nullptr);
        }
        QCOMPARE(a->ToolTipAt(a->LinkInRect().center()),
                 a->getHolder()->GetSettings().GetLinksToolTip(true, tdIN));

        // A text cannot travel as a number: refused with a message, nothing linked.
        m_pWindow->statusBar()->clearMessage();
        ZMCoreVariableElement* label = projectVariable("Label", dtSTRING, "");
        QVERIFY(!dragFromTree(label, m_pEditor->OutputPanel(), "c"));
        QVERIFY(linksOf(label).isEmpty());
        QVERIFY(linksOf(rowOf(m_pEditor->OutputPanel(), "c")->getHolder()).isEmpty());
        QCOMPARE(m_lMessages.size(), 1);
        QVERIFY2(m_lMessages[0].contains("\"c\" (INT) and \"Label\" (STRING) are not linked"),
                 qPrintable(m_lMessages[0]));
        QCOMPARE(m_pWindow->statusBar()->currentMessage(), m_lMessages[0]);
    }

    // An element that only gives values cannot take what an output row gives: the drop is
    // refused as it enters the row, the status line says why, and neither end is linked. Where
    // the element gives (an input row) or takes (an output tag), the drop links as before.
    void anElementThatOnlyGivesIsRefusedOnAnOutputRow_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<bool>("onOutput");
        QTest::addColumn<bool>("linked");
        QTest::newRow("input tag on the output") << "In" << true << false;
        QTest::newRow("generator on the output") << "Sine" << true << false;
        QTest::newRow("input tag on the input") << "In" << false << true;
        QTest::newRow("output tag on the output") << "Out" << true << true;
    }

    void anElementThatOnlyGivesIsRefusedOnAnOutputRow()
    {
        QFETCH(QString, dragged);
        QFETCH(bool, onOutput);
        QFETCH(bool, linked);
        ZMCoreBaseElement* station =
            childOf(m_pCore->GetCoreElements().first().get(), ZMElementType::ARM);
        ZMCoreBaseElement* drivers = added(station, ZMElementType::Sources_Destinations);
        ZMCoreBaseElement* plc = added(drivers, ZMElementType::Modbus);
        QMap<QString, ZMCoreBaseElement*> elements;
        for (const auto& [name, direction] : {std::pair{"In", 0}, std::pair{"Out", 1}}) {
            auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
                added(plc, ZMElementType::Modbus_Register));
            reg->SetName(QLatin1String(name));
            reg->GetSettings().setDirection(direction);
            elements.insert(reg->GetName(), reg);
        }
        ZMCoreBaseElement* generators =
            added(added(drivers, ZMElementType::Generator_Source), ZMElementType::Group_Generators);
        elements.insert(QStringLiteral("Sine"), added(generators, ZMElementType::Generator1));
        elements.value(QStringLiteral("Sine"))->SetName(QStringLiteral("Sine"));
        ZMCoreBaseElement* element = elements.value(dragged);
        ZMProgramSTEditorVariablesWidget* panel =
            onOutput ? m_pEditor->OutputPanel() : m_pEditor->InputPanel();
        const QString row = onOutput ? QStringLiteral("c") : QStringLiteral("a");
        m_pWindow->statusBar()->clearMessage();
        QCOMPARE(dragFromTree(element, panel, row), linked);
        QCOMPARE(linksOf(element).size(), linked ? 1 : 0);
        QCOMPARE(linksOf(rowOf(panel, row)->getHolder()).size(), linked ? 1 : 0);
        const QString status = m_pWindow->statusBar()->currentMessage();
        if (linked) {
            QVERIFY2(!status.contains("only gives"), qPrintable(status));
            return;
        }
        QCOMPARE(status, QStringLiteral("\"%1\" only gives values (the runtime makes them), so "
                                        "the value of the output \"c\" would never reach it: drop "
                                        "it on an input variable of the program, which takes its "
                                        "value.")
                             .arg(dragged));
    }

    // A variable of one panel dragged onto a row of the other gives that row its value: IN on
    // the target, OUT on the dragged variable, so one input feeds two outputs without a word,
    // and a second source dropped on one output is asked about first ("Replace the link").
    void aDraggedProgramVariableFeedsTheRowItIsDroppedOn()
    {
        emit m_pEditor->InputPanel()->onAddVariable("var_input b:INT:=0; end_var");
        emit m_pEditor->OutputPanel()->onAddVariable("var_output d:INT:=0; end_var");
        Row* a = rowOf(m_pEditor->InputPanel(), "a");
        Row* b = rowOf(m_pEditor->InputPanel(), "b");
        Row* c = rowOf(m_pEditor->OutputPanel(), "c");
        Row* d = rowOf(m_pEditor->OutputPanel(), "d");
        QVERIFY(a && b && c && d);
        QWidget* from = m_pEditor->InputPanel()->View()->viewport();
        zm_ide_test::BoxAnswerer boxes(QMessageBox::Cancel);
        QVERIFY(dropOnRow(c, rowDrag(a).get(), from));
        QVERIFY(dropOnRow(d, rowDrag(a).get(), from));
        QCOMPARE(boxes.texts(), QStringList());
        const auto sources = [](Row* row) {
            QList<long> ids;
            for (const LinkRecord& record : linksOf(row->getHolder()))
                if (record.direction == tdIN)
                    ids << record.external_id;
            return ids;
        };
        const long idA = a->getHolder()->GetID();
        QCOMPARE(sources(c), QList<long>{idA});
        QCOMPARE(sources(d), QList<long>{idA});
        QCOMPARE(sources(a), QList<long>());
        QCOMPARE(linksOf(a->getHolder()).size(), 2);
        for (const LinkRecord& record : linksOf(a->getHolder())) {
            QCOMPARE(record.direction, tdOUT);
            QCOMPARE(record.subname, QStringLiteral("a"));
        }

        // b onto c, which takes from a: asked; Cancel leaves all, Yes takes b alone.
        QVERIFY(!dropOnRow(c, rowDrag(b).get(), from));
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().value(0).startsWith("\"c\" already takes its value from \"a\""),
                 qPrintable(boxes.texts().value(0)));
        QCOMPARE(sources(c), QList<long>{idA});
        boxes.answer = QMessageBox::Yes;
        QVERIFY(dropOnRow(c, rowDrag(b).get(), from));
        QCOMPARE(sources(c), QList<long>{b->getHolder()->GetID()});
        QCOMPARE(linksOf(a->getHolder()).size(), 1);
        QCOMPARE(linksOf(a->getHolder())[0].external_id, d->getHolder()->GetID());
    }

    // A program's input and a variable fed by a register, dropped on each other in the project
    // tree either way, from the panel's row or from the tree: the input takes the variable's
    // value, and the variable keeps its register, with no question.
    void aProgramInputDroppedOnAFedVariableInTheTreeTakesItsValue_data()
    {
        QTest::addColumn<bool>("inputDragged");
        QTest::addColumn<bool>("fromRow");
        QTest::newRow("input row onto the variable") << true << true;
        QTest::newRow("input from the tree onto the variable") << true << false;
        QTest::newRow("variable onto the input") << false << false;
    }
    void aProgramInputDroppedOnAFedVariableInTheTreeTakesItsValue()
    {
        QFETCH(bool, inputDragged);
        QFETCH(bool, fromRow);
        ZMCoreVariableElement* pressure = nullptr;
        ZMCoreBaseElement* reg = nullptr;
        QVERIFY(fedVariable(pressure, reg));
        Variable* input = rowOf(m_pEditor->InputPanel(), "a")->getHolder();
        zm_ide_test::BoxAnswerer boxes(QMessageBox::Cancel);
        std::unique_ptr<QMimeData> data;
        if (!inputDragged)
            data.reset(zm_ide::TreeDragData(m_pWindow, pressure));
        else if (fromRow)
            data = rowDrag(rowOf(m_pEditor->InputPanel(), "a"));
        else
            data.reset(zm_ide::TreeDragData(m_pWindow, input));
        QVERIFY(dropInTree(data.get(),
                           inputDragged ? static_cast<ZMCoreBaseElement*>(pressure) : input));
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(linksOf(input).size(), 1);
        QCOMPARE(linksOf(input)[0].direction, tdIN);
        QCOMPARE(linksOf(input)[0].external_id, pressure->GetID());
        QList<CZMDirection> directions;
        for (const LinkRecord& record : linksOf(pressure))
            directions << record.direction;
        QCOMPARE(directions, (QList<CZMDirection>{tdIN, tdOUT}));
        QCOMPARE(linksOf(pressure)[0].external_id, reg->GetID());
    }

    // A variable fed by a register, dropped on an output row, would take a second source: asked
    // first, Cancel links nothing, Yes cuts the register's link at both ends and links the row.
    void aFedVariableDroppedOnAnOutputRowIsAskedAboutFirst()
    {
        ZMCoreVariableElement* pressure = nullptr;
        ZMCoreBaseElement* reg = nullptr;
        QVERIFY(fedVariable(pressure, reg));
        Row* c = rowOf(m_pEditor->OutputPanel(), "c");
        zm_ide_test::BoxAnswerer boxes(QMessageBox::Cancel);
        QVERIFY(!dragFromTree(pressure, m_pEditor->OutputPanel(), "c"));
        QCOMPARE(boxes.texts(),
                 QStringList{"\"Pressure\" already takes its value from \"MODBUS Register 1\", "
                             "and a value has one source. Replace that link with the one from "
                             "\"c\"?"});
        QCOMPARE(linksOf(pressure).size(), 1);
        QVERIFY(linksOf(c->getHolder()).isEmpty());
        boxes.answer = QMessageBox::Yes;
        QVERIFY(dragFromTree(pressure, m_pEditor->OutputPanel(), "c"));
        QCOMPARE(linksOf(pressure).size(), 1);
        QCOMPARE(linksOf(pressure)[0].external_id, c->getHolder()->GetID());
        QCOMPARE(linksOf(pressure)[0].direction, tdIN);
        QVERIFY(linksOf(reg).isEmpty());
    }
};

QTEST_MAIN(ProgramVariableDropsTest)
#include "tst_zm_program_variable_drops.moc"
