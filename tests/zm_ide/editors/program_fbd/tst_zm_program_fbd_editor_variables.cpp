// The FBD tab's variables panels over the diagram fixture opened from the main tab view: adding
// from the panels through the variable dialog, the names the tab refuses, a rename and a change
// of a variable reaching the diagram's register, deletions with their registers and links, the
// template requests, the panels locked while the tab debugs, showing a variable's panel, the
// panels' captions and Add buttons at any width, the variable's direction on a row's drag, and an
// input of a project file that takes its value from two sources: its row names both, in red, and
// "Delete connections" deletes the extra one.

#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"

#include "tests/zm_ide/editors/program_fbd/zm_program_fbd_tab_test_support.h"
#include "tests/zm_ide/fbd/main/zm_diagram_test_fixture.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_mime_data.h"
#include "core/link_fields/zm_link_fields.h"
#include "tests/zm_singleton_reset.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_variables_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_variables_widget_item.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editors_registration.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/editor_base/zm_screen_delimeter_control_widget.h"

#include <boost/property_tree/ptree.hpp>

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace zm_fbd_test;
using Variable = ZMCoreProgramFBDElement_Variable;

namespace {

QString record(const QString& name, CZMDataDimension dimension, CZMDirection direction,
               const QString& value = "0")
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<record name=\"%1\" "
                          "dimension=\"%2\" direction=\"%3\" init_v=\"%4\"/>")
        .arg(name)
        .arg(int(dimension))
        .arg(int(direction))
        .arg(value);
}

// Presses OK in the next variable dialog, which keeps the name it proposes.
void acceptNextVariableDialog()
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        auto* dialog = qobject_cast<ZMEditVariableDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        dialog->on_pbOK_clicked();
    });
    timer->start();
}

class ProgramFBDVariables : public DiagramHost
{
protected:
    void SetUp() override
    {
        DiagramHost::SetUp();
        zm_ide::RegisterProgramFBDEditors();
        buildFixture();
        // The fixture's register stands for the input variable Speed.
        speed = variable("Speed", tdIN, dtREAL, "1.5");
        alarm = variable("Alarm", tdOUT, dtBOOL, "0");
        view = zm_fbd_tab_test::TabViewWith(core, program, 1200, 900);
        tab = zm_fbd_tab_test::FBDTabOf(view.get(), program);
        ASSERT_TRUE(tab);
        input = tab->InputPanel();
        output = tab->OutputPanel();
    }

    void TearDown() override
    {
        zm_fbd_tab_test::CloseTabView(view);
        DiagramHost::TearDown();
    }

    Variable* variable(const char* name, CZMDirection direction, CZMDataDimension dimension,
                       const char* value)
    {
        auto* v = add<Variable>(ZMElementType::Program_FBD_Variable);
        v->SetName(name);
        v->GetSettings().setVariableName(name);
        v->GetSettings().setDirection(direction);
        v->GetSettings().setDimension(dimension);
        v->GetSettings().setInitialValue(value);
        return v;
    }

    QStringList variableNames() const
    {
        QStringList names;
        for (const auto& child : program->GetChildren())
            if (dynamic_cast<Variable*>(child.get()))
                names << child->GetName();
        return names;
    }

    Variable* named(const QString& name) const
    {
        for (const auto& child : program->GetChildren())
            if (auto* v = dynamic_cast<Variable*>(child.get()); v && v->GetName() == name)
                return v;
        return nullptr;
    }

    std::string registerTitle() const
    {
        CZMRegistersList* registers = tab->Diagram()->GetRegistersList();
        return registers->GetCount() > 0 ? registers->Get(0)->GetTitle() : std::string();
    }

    std::unique_ptr<ZMMainTabViewWidget> view;
    ZMProgramFBDEditorWidget* tab = nullptr;
    ZMProgramFBDEditorVariablesWidget* input = nullptr;
    ZMProgramFBDEditorVariablesWidget* output = nullptr;
    Variable* speed = nullptr;
    Variable* alarm = nullptr;
};

TEST_F(ProgramFBDVariables, EachPanelShowsItsDirectionAndAnswersTheDiagram)
{
    EXPECT_EQ(input->getDirection(), tdIN);
    EXPECT_EQ(output->getDirection(), tdOUT);
    EXPECT_TRUE(input->isVariable(speed));
    EXPECT_FALSE(input->isVariable(alarm));
    EXPECT_TRUE(output->isVariable(alarm));
    // Both panels start folded behind their strips.
    EXPECT_TRUE(input->isHidden() && output->isHidden());
    EXPECT_TRUE(tab->InputStrip()->isCollapsed() && tab->OutputStrip()->isCollapsed());
    for (ZMProgramFBDEditorVariablesWidget* panel : {input, output}) {
        EXPECT_EQ(panel->GetVariablesNames(tdIN), QStringList({"Speed"}));
        EXPECT_EQ(panel->GetVariablesNames(tdOUT), QStringList({"Alarm"}));
        EXPECT_EQ(panel->GetVariableDimension("Alarm"), dtBOOL);
        EXPECT_EQ(panel->GetVariableInitialValue("Speed"), "1.5");
    }
}

// Shown, a panel offers Add, Delete and Edit by their icons alone, each named by its tool tip,
// inside the panel and above its rows however far the splitter narrows it: no text of the bar
// can be cut. A click on Add adds a variable at any width.
TEST_F(ProgramFBDVariables, EachPanelOffersItsButtonsByTheirIconsAtAnyWidth)
{
    tab->OnSetVisibleInputVariablesPanel(true);
    tab->OnSetVisibleOutputVariablesPanel(true);
    auto* splitter = tab->findChild<QSplitter*>(QStringLiteral("splitter"));
    ASSERT_TRUE(splitter);
    const struct
    {
        ZMProgramFBDEditorVariablesWidget* panel;
        const char* name;
    } panels[] = {{input, "input"}, {output, "output"}};
    int added = 0;
    for (const int width : {500, 200, 100}) {
        splitter->setSizes({width, 1200 - 2 * width, width});
        QCoreApplication::processEvents();
        for (const auto& c : panels) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            ASSERT_TRUE(c.panel->isVisible());
            ASSERT_EQ(c.panel->width(), width);
            EXPECT_TRUE(c.panel->findChildren<QLabel*>().isEmpty());
            const struct
            {
                const char* object;
                const char* tip;
            } buttons[] = {{"tbAdd", "Add"}, {"tbDelete", "Delete"}, {"tbEdit", "Edit"}};
            for (const auto& b : buttons) {
                auto* button = c.panel->findChild<QToolButton*>(QLatin1String(b.object));
                ASSERT_TRUE(button) << b.object;
                EXPECT_TRUE(button->isVisible()) << b.object;
                EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << b.object;
                EXPECT_TRUE(button->autoRaise()) << b.object;
                EXPECT_EQ(button->text(), "...") << b.object;
                EXPECT_EQ(button->toolTip(), b.tip) << b.object;
                const QRect rect(button->mapTo(c.panel, QPoint()), button->size());
                EXPECT_TRUE(c.panel->rect().contains(rect)) << b.object;
                EXPECT_LT(rect.bottom(), c.panel->View()->mapTo(c.panel, QPoint()).y());
            }
            const int before = int(program->GetChildren().size());
            acceptNextVariableDialog();
            QTest::mouseClick(c.panel->AddButton(), Qt::LeftButton);
            EXPECT_EQ(int(program->GetChildren().size()), before + 1);
            ++added;
        }
    }
    EXPECT_EQ(added, 6);
}

TEST_F(ProgramFBDVariables, AddingFromThePanelsMakesVariablesOfTheirDirection)
{
    core.SetModified(false);
    // The project tree hears of each addition.
    QSignalSpy tree(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onChanged);
    acceptNextVariableDialog();
    input->OnAdd();
    acceptNextVariableDialog();
    output->OnAdd();
    // The proposals count the panel's own variables: one input and one output so far.
    EXPECT_EQ(variableNames(), QStringList({"Speed", "Alarm", "Input_2", "Output_2"}));
    Variable* in = named("Input_2");
    Variable* out = named("Output_2");
    ASSERT_TRUE(in && out);
    EXPECT_EQ(in->GetSettings().Direction(), tdIN);
    EXPECT_EQ(in->GetSettings().VariableName(), "Input_2");
    EXPECT_EQ(out->GetSettings().Direction(), tdOUT);
    EXPECT_EQ(input->Rows().size(), 2);
    EXPECT_EQ(output->Rows().size(), 2);
    EXPECT_EQ(input->SelectedVariables(), QList<Variable*>({in}));
    EXPECT_TRUE(core.IsModified());
    EXPECT_EQ(tree.count(), 2);
    // The new variables are the diagram's to use.
    EXPECT_EQ(input->GetVariablesNames(tdIN), QStringList({"Speed", "Input_2"}));
    // Variables follow the last variable of the program, after the diagram's parts.
    EXPECT_EQ(program->IndexOf(out), program->IndexOf(in) + 1);
}

TEST_F(ProgramFBDVariables, TakenNamesAreRefusedWithTheMessage)
{
    struct Case
    {
        bool fromInput;
        const char* name;
    };
    // Either panel, any letter case: every variable of the program counts.
    for (const Case& c :
         {Case{true, "Speed"}, Case{true, "SPEED"}, Case{false, "speed"}, Case{true, "alarm"}}) {
        ZMProgramFBDEditorVariablesWidget* panel = c.fromInput ? input : output;
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        emit panel->onAddVariable(record(c.name, dtINT, panel->getDirection()));
        EXPECT_TRUE(box->shown) << c.name;
        EXPECT_EQ(box->text,
                  QString("Sorry, but variable with that name \"%1\" already exists!").arg(c.name));
        EXPECT_EQ(box->icon, QMessageBox::Critical);
        EXPECT_EQ(variableNames(), QStringList({"Speed", "Alarm"})) << c.name;
    }
    // A text that is no record, or names nothing, adds nothing and says nothing.
    for (const QString& text : {QString("var_input X:INT:=0; end_var"), record("", dtINT, tdIN)}) {
        emit input->onAddVariable(text);
        EXPECT_EQ(variableNames(), QStringList({"Speed", "Alarm"})) << qPrintable(text);
    }
    // Renaming onto another variable's name is refused; the variable keeps its name.
    auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
    emit input->onEditVariable(speed, record("ALARM", dtREAL, tdIN, "1.5"));
    EXPECT_TRUE(box->shown);
    EXPECT_EQ(speed->GetName(), "Speed");
}

TEST_F(ProgramFBDVariables, RenamesAndChangesReachTheDiagramsRegister)
{
    ASSERT_EQ(registerTitle(), "Speed");
    QSignalSpy names(input, &ZMProgramFBDEditorVariablesWidget::onVariableNameChanged);
    QSignalSpy params(input, &ZMProgramFBDEditorVariablesWidget::onVariableParamsChanged);
    // Another letter case of its own name is no clash.
    emit input->onEditVariable(speed, record("SPEED", dtREAL, tdIN, "1.5"));
    EXPECT_EQ(speed->GetName(), "SPEED");
    EXPECT_EQ(registerTitle(), "SPEED");
    emit input->onEditVariable(speed, record("Flow", dtREAL, tdIN, "1.5"));
    EXPECT_EQ(speed->GetName(), "Flow");
    EXPECT_EQ(speed->GetSettings().VariableName(), "Flow");
    EXPECT_EQ(registerTitle(), "Flow");
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(names[1], QVariantList({"SPEED", "Flow"}));
    // Only the initial value changes: the parameters signal alone, and the register's constant
    // takes the value in the variable's type.
    EXPECT_EQ(params.count(), 0);
    emit input->onEditVariable(speed, record("Flow", dtINT, tdIN, "7"));
    EXPECT_EQ(names.count(), 2);
    ASSERT_EQ(params.count(), 1);
    EXPECT_EQ(params[0][0].toString(), "Flow");
    Zm::CZMRegisterSettings settings;
    tab->Diagram()->GetRegistersList()->Get(0)->GetRegisterSettings(settings);
    EXPECT_EQ(settings.RegisterConstant.dimension, dtINT);
    EXPECT_EQ(speed->GetSettings().InitialValue(), "7");
    EXPECT_EQ(speed->GetSettings().Dimension(), dtINT);
}

// A variable given the other direction in its dialog leaves its panel and shows in the other
// one at once, in either direction.
TEST_F(ProgramFBDVariables, AVariableGivenTheOtherDirectionMovesToTheOtherPanel)
{
    const auto shown = [](ZMProgramFBDEditorVariablesWidget* panel, Variable* v) {
        for (ZMProgramFBDEditorVariablesWidgetItem* row : panel->Rows())
            if (row->getHolder() == v)
                return true;
        return false;
    };
    const struct
    {
        Variable* v;
        ZMProgramFBDEditorVariablesWidget* from;
        ZMProgramFBDEditorVariablesWidget* to;
        CZMDirection direction;
    } cases[] = {{speed, input, output, tdOUT}, {alarm, output, input, tdIN}};
    for (const auto& c : cases) {
        ASSERT_TRUE(shown(c.from, c.v));
        emit c.from->onEditVariable(
            c.v, record(c.v->GetName(), c.v->GetSettings().Dimension(), c.direction, "1"));
        EXPECT_EQ(c.v->GetSettings().Direction(), c.direction);
        EXPECT_FALSE(shown(c.from, c.v)) << c.v->GetName().toStdString();
        EXPECT_TRUE(shown(c.to, c.v)) << c.v->GetName().toStdString();
    }
}

TEST_F(ProgramFBDVariables, DeletingAsksAndTakesRegistersAndLinks)
{
    // Link the output variable to the input one by a drag between their rows.
    ZMProgramFBDEditorVariablesWidgetItem* from = input->Rows().value(0);
    ZMProgramFBDEditorVariablesWidgetItem* to = output->Rows().value(0);
    ASSERT_TRUE(from && to);
    QMimeData data;
    data.setData("zmmimedata/programfbdvariable", from->DragRecord());
    ASSERT_TRUE(to->enableDragEnterEvent(&data, true));
    ASSERT_TRUE(to->LinkKeptRecord(&data));
    ASSERT_EQ(alarm->GetSettings().GetLinks().GetLinkRecords().size(), 1);
    ASSERT_EQ(speed->GetSettings().GetLinks().GetLinkRecords().size(), 1);

    auto cancel = zm_ide_test::answerNextBox(QMessageBox::Cancel);
    emit input->onDeleteVariables({speed});
    EXPECT_TRUE(cancel->shown);
    EXPECT_EQ(cancel->text, "Do you want to remove the selected items?");
    EXPECT_EQ(variableNames(), QStringList({"Speed", "Alarm"}));
    EXPECT_EQ(tab->Diagram()->GetRegistersList()->GetCount(), 1);

    core.SetModified(false);
    auto yes = zm_ide_test::answerNextBox(QMessageBox::Yes);
    emit input->onDeleteVariables({speed});
    EXPECT_TRUE(yes->shown);
    EXPECT_EQ(variableNames(), QStringList({"Alarm"}));
    EXPECT_EQ(tab->Diagram()->GetRegistersList()->GetCount(), 0);
    EXPECT_TRUE(input->Rows().isEmpty());
    EXPECT_TRUE(core.IsModified());
    // The far end keeps no half of a link to a variable that is gone.
    EXPECT_TRUE(alarm->GetSettings().GetLinks().GetLinkRecords().isEmpty());
}

// A row's drag tells the diagram the variable's direction, which binds an input variable to
// input pins only and an output variable to output pins only.
TEST_F(ProgramFBDVariables, ARowsDragCarriesTheVariablesDirection)
{
    const struct
    {
        ZMProgramFBDEditorVariablesWidget* panel;
        Variable* variable;
        CZMDirection direction;
    } cases[] = {{input, speed, tdIN}, {output, alarm, tdOUT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable->GetName().toStdString());
        ASSERT_FALSE(c.panel->Rows().isEmpty());
        const std::optional<ZMMimeData> record =
            ZMMimeData::FromBytes(c.panel->Rows().value(0)->DragRecord());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->Id, c.variable->GetID());
        EXPECT_EQ(record->VariableDirection, c.direction);
    }
}

TEST_F(ProgramFBDVariables, LinksGoAtBothEndsFromTheMenu)
{
    QMimeData data;
    data.setData("zmmimedata/programfbdvariable", input->Rows().value(0)->DragRecord());
    ZMProgramFBDEditorVariablesWidgetItem* to = output->Rows().value(0);
    ASSERT_TRUE(to->enableDragEnterEvent(&data, true));
    ASSERT_TRUE(to->LinkKeptRecord(&data));
    // A row is not linked to itself; a drag from another process is refused.
    EXPECT_FALSE(input->Rows().value(0)->enableDragEnterEvent(&data, true));
    EXPECT_FALSE(to->enableDragEnterEvent(&data, false));
    core.SetModified(false);
    emit output->onDeleteLink(alarm, 5);
    EXPECT_FALSE(core.IsModified());
    emit output->onDeleteLink(alarm, 0);
    EXPECT_TRUE(alarm->GetSettings().GetLinks().GetLinkRecords().isEmpty());
    EXPECT_TRUE(speed->GetSettings().GetLinks().GetLinkRecords().isEmpty());
    EXPECT_TRUE(core.IsModified());
}

TEST_F(ProgramFBDVariables, TemplateCopiesAreCheckedAndOutputCopiesComeWithoutLinks)
{
    ZMProgramFBDVariableSettings copy = speed->GetSettings();
    copy.setVariableName("speed");
    auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
    emit input->onAddTemlateVariable(copy);
    EXPECT_TRUE(box->shown);
    EXPECT_EQ(box->text, "Sorry, but variable with that name \"speed\" already exists!");
    EXPECT_EQ(variableNames(), QStringList({"Speed", "Alarm"}));

    // A link record on the template: the input request hands it on as it is, the output
    // request drops it first.
    LinkRecord link;
    link.external_id = alarm->GetID();
    link.link_type = ZMLinkType::element_link;
    for (ZMProgramFBDEditorVariablesWidget* panel : {input, output}) {
        ZMProgramFBDVariableSettings t = alarm->GetSettings();
        t.setVariableName(panel == input ? "Speed_1" : "Alarm_1");
        t.setDirection(panel->getDirection());
        t.GetLinks().GetLinkRecords() = {link};
        emit panel->onAddTemlateVariable(t);
        EXPECT_EQ(t.GetLinks().GetLinkRecords().size(), panel == input ? 1 : 0);
    }
    EXPECT_EQ(variableNames(), QStringList({"Speed", "Alarm", "Speed_1", "Alarm_1"}));
    // The copies are made without links and take the template's type and value.
    for (const char* name : {"Speed_1", "Alarm_1"}) {
        Variable* made = named(name);
        ASSERT_TRUE(made) << name;
        EXPECT_FALSE(made->GetSettings().IsLinks()) << name;
        EXPECT_EQ(made->GetSettings().Dimension(), dtBOOL) << name;
    }
    input->updateVariablesPanel(false);
    output->updateVariablesPanel(false);
    EXPECT_EQ(input->Rows().size(), 2);
    EXPECT_EQ(output->Rows().size(), 2);
}

// A name taken in another case is taken: the copies are named past "speed_1".
TEST_F(ProgramFBDVariables, CreateByTemplateNamesTheCopiesAfterTheTemplate)
{
    emit input->onAddVariable(record("speed_1", dtINT, tdIN));
    LinkRecord link;
    link.external_id = alarm->GetID();
    link.link_type = ZMLinkType::element_link;
    speed->GetSettings().GetLinks().GetLinkRecords() = {link};
    input->selectVariable(speed);
    QTimer::singleShot(20, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        dialog->findChild<QSpinBox*>(QStringLiteral("sbCount"))->setValue(3);
        dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    });
    QSignalSpy tree(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onChanged);
    input->OnCreateByTemplate();
    EXPECT_EQ(variableNames(),
              QStringList({"Speed", "Alarm", "speed_1", "Speed_1_1", "Speed_2", "Speed_3"}));
    for (const char* name : {"Speed_1_1", "Speed_2", "Speed_3"}) {
        Variable* made = named(name);
        ASSERT_TRUE(made) << name;
        EXPECT_FALSE(made->GetSettings().IsLinks()) << name;
        EXPECT_EQ(made->GetSettings().Dimension(), dtREAL) << name;
        EXPECT_EQ(made->GetSettings().InitialValue(), "1.5") << name;
        EXPECT_TRUE(input->isVariable(made)) << name;
    }
    // The project tree is told once, at the end of the run.
    EXPECT_EQ(tree.count(), 1);
    speed->GetSettings().GetLinks().GetLinkRecords().clear();
}

TEST_F(ProgramFBDVariables, PanelsAreLockedWhileTheTabDebugs)
{
    tab->OnSetVisibleInputVariablesPanel(true);
    tab->SetDebugMode();
    for (ZMProgramFBDEditorVariablesWidget* panel : {input, output}) {
        EXPECT_TRUE(panel->IsDisabled());
        panel->OnUpdateTimer();
        EXPECT_FALSE(panel->AddButton()->isEnabled());
    }
    QMimeData data;
    data.setData("zmmimedata/programfbdvariable", input->Rows().value(0)->DragRecord());
    EXPECT_TRUE(output->Rows().value(0)->IsDisabled());
    EXPECT_FALSE(output->Rows().value(0)->enableDragEnterEvent(&data, true));
    tab->ResetDebugMode();
    EXPECT_FALSE(input->IsDisabled() || output->IsDisabled());
    EXPECT_TRUE(output->Rows().value(0)->enableDragEnterEvent(&data, true));
    input->OnUpdateTimer();
    EXPECT_TRUE(input->AddButton()->isEnabled());
}

TEST_F(ProgramFBDVariables, AVariableOpensItsPanelWithItSelected)
{
    tab->Update(QVariant::fromValue<ZMCoreBaseElement*>(alarm));
    EXPECT_TRUE(output->isVisible());
    EXPECT_FALSE(tab->OutputStrip()->isCollapsed());
    EXPECT_TRUE(input->isHidden());
    EXPECT_EQ(output->SelectedVariables(), QList<Variable*>({alarm}));
    program->GetSettings().setOutputPanelWidth(150);
    tab->OnSetVisibleOutputVariablesPanel(false);
    EXPECT_TRUE(output->isHidden());
    EXPECT_TRUE(tab->OutputStrip()->isCollapsed());
    // The width it had is kept for the next time.
    EXPECT_NE(program->GetSettings().OutputPanelWidth(), 150u);
}

} // namespace

namespace {

using Row = ZMProgramFBDEditorVariablesWidgetItem;

// A project file of an earlier version, whose FBD program "Control" has the input "Run" taking
// its value from two variables, "Level" and "Pump"; the program's tab opened as a double-click
// on "Run" in the project tree opens it: its panel shown, "Run" selected.
class ProgramFBDInputWithTwoSources : public DiagramHost
{
protected:
    void SetUp() override
    {
        DiagramHost::SetUp();
        zm_ide::RegisterProgramFBDEditors();
        file = zm_ide_test::fixtureCopy(folder.path(), "program_input_two_sources");
        ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
        run = dynamic_cast<Variable*>(named("Run"));
        level = named("Level");
        pump = named("Pump");
        ASSERT_TRUE(run && level && pump);
        ASSERT_EQ(records(run).size(), 2);
        view = zm_fbd_tab_test::TabViewWith(core, run->GetParent(), 1200, 900);
        tab = zm_fbd_tab_test::FBDTabOf(view.get(), run->GetParent());
        ASSERT_TRUE(tab);
        tab->Update(QVariant::fromValue<ZMCoreBaseElement*>(run));
        QApplication::processEvents();
        panel = tab->InputPanel();
    }

    void TearDown() override
    {
        zm_fbd_tab_test::CloseTabView(view);
        DiagramHost::TearDown();
    }

    ZMCoreBaseElement* named(const QString& name, const ChildElements_sp_t* list = nullptr)
    {
        for (const auto& element : list ? *list : core.GetCoreElements()) {
            if (element->GetName() == name)
                return element.get();
            if (ZMCoreBaseElement* found = named(name, &element->GetChildren()))
                return found;
        }
        return nullptr;
    }

    static const QList<LinkRecord>& records(ZMCoreBaseElement* element)
    {
        return dynamic_cast<IZMCoreElementLinksInterface*>(element)->GetLinks().GetLinkRecords();
    }

    Row* runRow() const
    {
        for (Row* row : panel->Rows())
            if (row->getHolder() == run)
                return row;
        return nullptr;
    }

    // The pixels of the row, as the panel shows it, in the colour that marks many sources.
    int markedPixels() const
    {
        Row* row = runRow();
        if (!row)
            return -1;
        const QImage shown = panel->View()->viewport()->grab().toImage();
        const QRect place = panel->View()->mapFromScene(row->sceneBoundingRect()).boundingRect();
        int count = 0;
        for (int y = std::max(place.top(), 0); y <= std::min(place.bottom(), shown.height() - 1);
             ++y) {
            for (int x = std::max(place.left(), 0); x <= std::min(place.right(), shown.width() - 1);
                 ++x) {
                const QColor c = shown.pixelColor(x, y);
                count += c.red() > 180 && c.green() < 100 && c.blue() < 100;
            }
        }
        return count;
    }

    // Right-clicks the row of "Run" and, in the menu that opens, clicks the entries whose texts
    // contain the parts of path, one submenu after the other; the texts of the last menu opened.
    QStringList rightClickRunAndChoose(const QStringList& path)
    {
        QStringList lastEntries;
        int step = 0;
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible() || menu->property("chosenAtStep").toInt() > step)
                return;
            menu->setProperty("chosenAtStep", step + 1);
            lastEntries.clear();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                lastEntries << action->text();
                if (!chosen && !action->text().isEmpty() && action->text().contains(path[step]))
                    chosen = action;
            }
            if (!chosen) {
                timer->deleteLater();
                menu->close();
                return;
            }
            if (++step == path.size())
                timer->deleteLater();
            const QPoint at = menu->actionGeometry(chosen).center();
            QTest::mouseMove(menu, at);
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
            // A submenu opens on the hover's delay, or at once with the arrow key.
            if (chosen->menu() && !chosen->menu()->isVisible())
                QTest::keyClick(menu, Qt::Key_Right);
        });
        timer->start();
        Row* row = runRow();
        QWidget* viewport = panel->View()->viewport();
        const QPoint at = panel->View()->mapFromScene(row->sceneBoundingRect().center());
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        QApplication::processEvents();
        return lastEntries;
    }

    QTemporaryDir folder;
    QString file;
    std::unique_ptr<ZMMainTabViewWidget> view;
    ZMProgramFBDEditorWidget* tab = nullptr;
    ZMProgramFBDEditorVariablesWidget* panel = nullptr;
    Variable* run = nullptr;
    ZMCoreBaseElement* level = nullptr;
    ZMCoreBaseElement* pump = nullptr;
};

TEST_F(ProgramFBDInputWithTwoSources, TheRowNamesEverySourceAndTheMenuDeletesTheExtraOne)
{
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(runRow());
    EXPECT_EQ(panel->SelectedVariables(), QList<Variable*>({run}));
    EXPECT_EQ(runRow()->SourcesText(), "from \"Level\", \"Pump\": a value has one source, delete "
                                       "the others with \"Delete connections\"");
    EXPECT_GT(markedPixels(), 20);
    // The panel is wide enough to show the whole text.
    EXPECT_GE(panel->Scene()->sceneRect().width(),
              QFontMetrics(QApplication::font()).horizontalAdvance(runRow()->SourcesText()) +
                  QFontMetrics(QApplication::font()).horizontalAdvance("Run"));

    // "Delete connections" lists both links; the one from "Pump" goes, at both ends.
    core.SetModified(false);
    const QStringList links = rightClickRunAndChoose({"Delete connections", "Pump"});
    EXPECT_EQ(links.filter("Control | Run <== Variables | ").size(), 2)
        << links.join('|').toStdString();
    ASSERT_EQ(records(run).size(), 1);
    EXPECT_EQ(records(run).first().external_id, level->GetID());
    EXPECT_TRUE(records(pump).isEmpty());
    EXPECT_EQ(records(level).size(), 1);
    EXPECT_TRUE(core.IsModified());
    QApplication::processEvents();
    EXPECT_EQ(runRow()->SourcesText(), "from \"Level\"");
    EXPECT_EQ(markedPixels(), 0);

    // Saved, the file holds the one link left.
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false));
    const QString xml = QString::fromUtf8(zm_ide_test::projectXml(file));
    EXPECT_TRUE(xml.contains("self_id=\"7\" external_id=\"4\""));
    EXPECT_FALSE(xml.contains("external_id=\"5\""));
    EXPECT_FALSE(xml.contains("self_id=\"5\""));
}

// A project variable dragged from the project tree onto "Run", which takes its value from "Level"
// alone by now: the drop asks before it replaces that link, and a source dropped again links
// nothing.
TEST_F(ProgramFBDInputWithTwoSources, ADropOntoALinkedInputAsksBeforeItReplacesTheSource)
{
    rightClickRunAndChoose({"Delete connections", "Pump"});
    ASSERT_EQ(records(run).size(), 1);
    const auto dragged = [](ZMCoreBaseElement* element) {
        // What the project tree's drag of a variable carries: a far end that goes either way.
        ZMMimeData record(nullptr, nullptr, element->GetParentID(), element->GetID(),
                          element->GetName(), ZMLinkType::undefined, tdBOTH, dtINT, QString(),
                          ZMEventAction(0), nullptr);
        record.Element = element;
        auto data = std::make_unique<QMimeData>();
        data->setData(zm_mime::kProgramVariable, record.ToBytes());
        return data;
    };
    const auto drop = [&](ZMCoreBaseElement* element) {
        const auto data = dragged(element);
        return runRow()->enableDragEnterEvent(data.get(), true) &&
               runRow()->LinkKeptRecord(data.get());
    };

    {
        zm_ide_test::BoxAnswerer none(QMessageBox::Cancel);
        EXPECT_FALSE(drop(level));
        EXPECT_TRUE(none.texts().isEmpty()) << none.texts().join('|').toStdString();
        EXPECT_EQ(records(run).size(), 1);
    }

    const struct
    {
        QMessageBox::StandardButton answer;
        long source;
    } answers[] = {{QMessageBox::Cancel, level->GetID()}, {QMessageBox::Yes, pump->GetID()}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        zm_ide_test::BoxAnswerer box(a.answer);
        EXPECT_EQ(drop(pump), a.answer == QMessageBox::Yes);
        EXPECT_EQ(box.titles(), QStringList({"Replace the link"}));
        EXPECT_EQ(box.texts().value(0),
                  "\"Run\" already takes its value from \"Level\", and a value has one "
                  "source. Replace that link with the one from \"Pump\"?");
        ASSERT_EQ(records(run).size(), 1);
        EXPECT_EQ(records(run).first().external_id, a.source);
    }
    // The replaced link is gone at its far end too; the new one is there at both.
    EXPECT_TRUE(records(level).isEmpty());
    ASSERT_EQ(records(pump).size(), 1);
    EXPECT_EQ(records(pump).first().external_id, run->GetID());
    EXPECT_EQ(runRow()->SourcesText(), "from \"Pump\"");
}

// One source is named plainly; a row without sources names none.
TEST(ProgramVariableSources, TheRowTextNamesTheSources)
{
    using zm_program_links::SourcesText;
    EXPECT_EQ(SourcesText({}), "");
    EXPECT_EQ(SourcesText({"Level"}), "from \"Level\"");
    EXPECT_EQ(SourcesText({"Level", "Pump", "7"}),
              "from \"Level\", \"Pump\", \"7\": a value has one source, delete the others with "
              "\"Delete connections\"");
}

// A source the project does not hold is named by its id as the file holds it: one past 2^63 by
// its digits, not as -1, so that the engineer finds the link to mend; each source once.
TEST(ProgramVariableSources, ASourceTheProjectDoesNotHoldIsNamedByItsStoredId)
{
    ZMSingletonReset<ZMCoreIDContainer> registry;
    boost::property_tree::ptree node;
    for (const char* far : {"99999999999999999999", "77", "99999999999999999999"}) {
        boost::property_tree::ptree& link = node.add_child(ZMLinkBase::kNodeKey, {});
        link.put("<xmlattr>.external_id", far);
        link.put("<xmlattr>.direction", "0");
    }
    ZMLinkBase links(ZMLinkBase::multiple);
    links.LoadLink(node, "");
    EXPECT_EQ(zm_program_links::SourceNames(links), QStringList({"99999999999999999999", "77"}));
}

} // namespace
