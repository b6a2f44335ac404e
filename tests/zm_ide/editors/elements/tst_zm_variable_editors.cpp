// The variable, system variable, system message variable, filter and diagnostics pages over a
// real project: parameters and dictionaries are chosen and stored, the filter's conversion is
// written back by its timer, a damaged filter text opens without harm and stays until changed,
// the coding is shared by every filter editor, and every general element kind has its editor
// once the editors are registered.

#include "zm_ide/editors/elements/zm_filter_editor_widget.h"
#include "zm_ide/editors/drivers/zm_processing_data_widget.h"
#include "zm_ide/editors/elements/zm_system_variable_editor_widget.h"
#include "zm_ide/editors/elements/zm_arm_editor_widget.h"
#include "zm_ide/editors/elements/zm_user_editor_widget.h"
#include "zm_ide/editors/elements/zm_users_group_editor_widget.h"

#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_core_filter_element.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "tests/zm_ide/editors/elements/zm_element_editors_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editors/elements/zm_element_editors_registration.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <limits>

using zm_editors_test::Project;
using T = ZMElementType;

// Drives real editor widgets from code and checks what they leave in the elements behind them and
// in the project's modified flag. Most tests build a Project, take or add an element, open its
// editor through the shared test support, change a control and read the element back; the two
// value processing tests show a bare form instead. Filter conversions arrive by a timer, so those
// checks either poll or force the write by hiding or releasing the editor. The coding lives in the
// program's settings singleton and outlives any one editor, so the tests that depend on it set it
// first.
class VariableEditorsTest : public QObject
{
    Q_OBJECT

    zm_ide_test::SettingsStore m_Store;

    // Searches the whole widget tree below form by object name. The assertion stops a debug build
    // on a misspelt name; where assertions are compiled out the result is null, so callers must
    // pass names that exist.
    static QWidget* child(QWidget& form, const char* name)
    {
        auto* found = form.findChild<QWidget*>(QLatin1String(name));
        Q_ASSERT(found);
        return found;
    }

    // The grid among layout's nested layouts that holds widget.
    static QGridLayout* gridHolding(QLayout* layout, QWidget* widget)
    {
        auto* grid = qobject_cast<QGridLayout*>(layout);
        // indexOf sees only the widgets placed directly in this grid and gives -1 for the rest, so
        // a grid that merely contains the right grid is passed over and the search goes on inside
        // it.
        if (grid && grid->indexOf(widget) >= 0)
            return grid;
        for (int i = 0; i < layout->count(); ++i) {
            QLayout* inner = layout->itemAt(i)->layout();
            // An item that holds a widget or a spacer has no layout and gives null here, so only
            // nested layouts are descended into. The first grid found ends the search, depth
            // first.
            if (QGridLayout* found = inner ? gridHolding(inner, widget) : nullptr)
                return found;
        }
        return nullptr;
    }

    // Adds a fresh element of the given type, reusing the project's first folder of folderType. If
    // the project has no such folder, one is created below the workstation first, so callers need
    // not know what a new project contains.
    ZMCoreBaseElement* newElement(Project& project, T folderType, T type)
    {
        ZMCoreBaseElement* folder = project.first(folderType);
        if (!folder)
            folder = zm_editors_test::addChild(project.arm(), folderType);
        return zm_editors_test::addChild(folder, type);
    }

    // Names the page a data row wants. It travels through the test table as an int and is cast
    // back in the test, so a new value needs both a case in openForm and a row in the table.
    enum class Form
    {
        SystemVariable,
        SystemMessageVariable,
        StandardUser,
        DefaultUser,
        Group,
        DefaultGroup,
        Workstation
    };
    // Opens the page for form over project and hands its ownership to the caller as a plain
    // QWidget. The project must outlive the returned editor, which works on the project's elements
    // and core.
    std::unique_ptr<QWidget> openForm(Project& project, Form form)
    {
        switch (form) {
        case Form::SystemVariable:
            return zm_editors_test::open<ZMSystemVariableEditorWidget>(
                newElement(project, T::Channels, T::Sys_Var_DateTime), project.core());
        case Form::SystemMessageVariable:
            return zm_editors_test::open<ZMSystemMessageVariableEditorWidget>(
                newElement(project, T::Channels, T::Sys_Var_Message), project.core());
        // A standard user is added for this page, while the default user and the two groups below
        // are taken from the project as it stands.
        case Form::StandardUser:
            return zm_editors_test::open<ZMUserStandardEditorWidget>(
                zm_editors_test::addChild(project.first(T::Group_Users), T::Standard_User),
                project.core());
        case Form::DefaultUser:
            return zm_editors_test::open<ZMUserDefaultEditorWidget>(project.first(T::Default_User),
                                                                    project.core());
        case Form::Group:
            return zm_editors_test::open<ZMUsersGroupEditorWidget>(project.first(T::Group_Users),
                                                                   project.core());
        case Form::DefaultGroup:
            return zm_editors_test::open<ZMUsersDefaultGroupEditorWidget>(
                project.first(T::Default_Users), project.core());
        case Form::Workstation:
            return zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core());
        }
        // Reached only by a value outside the enumeration; the calling test then fails on its
        // check of the editor rather than on a null pointer.
        return nullptr;
    }

private slots:
    void aSystemVariableStoresItsParameter()
    {
        Project project;
        auto* variable = static_cast<ZMCoreSystemVariableElement*>(
            newElement(project, T::Channels, T::Sys_Var_DateTime));
        auto editor = zm_editors_test::open<ZMSystemVariableEditorWidget>(variable, project.core());
        // The list offers one entry for each of the variable's parameters, and the stored
        // parameter is the row number itself, so the two can be compared directly.
        QCOMPARE(editor->ParameterList()->count(), variable->ParametersList().size());
        QCOMPARE(editor->ParameterList()->currentIndex(), variable->Parameter());
        // Needs a list of at least four entries: a combo box turns a row beyond its end into -1,
        // and the next check would fail.
        editor->ParameterList()->setCurrentIndex(3);
        QCOMPARE(variable->Parameter(), 3);
        QVERIFY(project.core()->IsModified());
        // Parameter() gives a reference, so this writes to the element behind the editor's back.
        // The page has to be refilled by hand to show it, and -1 must then leave the list with
        // nothing selected.
        variable->Parameter() = -1;
        editor->UpdateProperties();
        QCOMPARE(editor->ParameterList()->currentIndex(), -1);
    }

    void aMessageVariableChoosesADictionary()
    {
        Project project;
        auto* variable = static_cast<ZMCoreSystemMessageVariableElement*>(
            newElement(project, T::Channels, T::Sys_Var_Message));
        ZMCoreBaseElement* dictionaries = project.first(T::Message_Dictionaries);
        // Added before the editor is opened, so that the dictionary is there when the page fills
        // its list.
        ZMCoreBaseElement* alarms =
            zm_editors_test::addChild(dictionaries, T::Message_Dictionary, "Alarms");
        auto editor =
            zm_editors_test::open<ZMSystemMessageVariableEditorWidget>(variable, project.core());
        ZMComboBox1* box = editor->MessageLogBox();
        const int index = box->findText("Alarms");
        // Row 0 is "None" and findText gives -1 for a missing text, so a result above 0 rules out
        // both.
        QVERIFY(index > 0);
        QCOMPARE(box->itemText(0), QString("None"));
        box->setCurrentIndex(index);
        // What is stored is the dictionary's element ID, not its row in the box; "None" is stored
        // as -1.
        QCOMPARE(variable->GetSettings().MessageLogIndex(), int(alarms->GetID()));
        QVERIFY(project.core()->IsModified());
        box->setCurrentIndex(0);
        QCOMPARE(variable->GetSettings().MessageLogIndex(), -1);
        // A stored dictionary that is gone shows "None" and stays stored, until the user picks
        // one from the list with the mouse.
        variable->GetSettings().setMessageLogIndex(99999);
        // Calls directly the slot that serves the opening of the list. The box is already at row 0
        // here, so the check that matters is the stored 99999: showing "None" for an unknown ID
        // must not write -1 over it.
        editor->OnAboutToShowMessageLogComboBoxs();
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(variable->GetSettings().MessageLogIndex(), 99999);
        // The rest of the test uses real mouse clicks and a popup list, which need a window that
        // is on screen.
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        // The list takes no release within a double click's time of opening, as for a hand.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // The row found earlier is still used for "Alarms" here, so the order of the list must not
        // change when it opens; the stored ID checked at the end would show it if it did.
        // visualRect is in the viewport's coordinates, which is why the click goes to the viewport
        // and not to the view.
        const QRect picked = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, picked.center());
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(box->currentIndex(), index);
        QCOMPARE(variable->GetSettings().MessageLogIndex(), int(alarms->GetID()));
    }

    // Every editor with a comment (or description) "..." button: the button keeps its own width
    // and stands as high as the field beside it, so the two line up.
    void theCommentButtonIsAsHighAsItsRow_data()
    {
        // The column is an int because the fetch must name exactly the type the column was
        // declared with, and Form is a private enumeration not registered with the meta-type
        // system.
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        const struct
        {
            const char* row;
            Form form;
            const char *field, *button;
        } rows[] = {
            {"system variable", Form::SystemVariable, "leComment", "tbOpenCommentDialog"},
            {"system message variable", Form::SystemMessageVariable, "leComment",
             "tbOpenCommentDialog"},
            {"standard user", Form::StandardUser, "leComment", "tbOpenCommentDialog"},
            {"default user", Form::DefaultUser, "leComment", "tbOpenCommentDialog"},
            {"users group", Form::Group, "leComment_5", "tbOpenCommentDialog_5"},
            {"default users group", Form::DefaultGroup, "leComment_2", "tbOpenCommentDialog_2"},
            {"workstation comment", Form::Workstation, "leComment", "tbOpenCommentDialog"},
            {"workstation description", Form::Workstation, "leDescription",
             "tbOpenDescriptionDialog"},
        };
        for (const auto& r : rows)
            QTest::newRow(r.row) << int(r.form) << QString::fromLatin1(r.field)
                                 << QString::fromLatin1(r.button);
    }
    void theCommentButtonIsAsHighAsItsRow()
    {
        QFETCH(int, form);
        QFETCH(QString, field);
        QFETCH(QString, button);
        Project project;
        std::unique_ptr<QWidget> editor = openForm(project, Form(form));
        QVERIFY(editor);
        // Sizes and positions are settled by the layout only once the window is shown, so nothing
        // is measured before this.
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        QWidget* beside = child(*editor, field.toLatin1().constData());
        QWidget* dots = child(*editor, button.toLatin1().constData());
        QVERIFY(dots->isVisible());
        QCOMPARE(dots->height(), beside->height());
        // Both tops are mapped into the editor's coordinates, because y() alone is relative to a
        // widget's own parent and the two may have different ones.
        QCOMPARE(dots->mapTo(editor.get(), QPoint()).y(),
                 beside->mapTo(editor.get(), QPoint()).y());
        // A fixed horizontal policy holds the button at its size hint, so a wider page gives the
        // extra room to its neighbours.
        QCOMPARE(dots->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }

    void aFilterWritesItsConversionBackByItsTimer()
    {
        Project project;
        auto* filter =
            static_cast<ZMCoreFilterElement*>(newElement(project, T::Filters, T::Filter));
        // The conversion is one text of fields split by semicolons. As the checks below show,
        // field 0 is the output box's row and field 1 the input box's row, the reverse of the
        // order one might expect.
        QCOMPARE(filter->GetSettings().filterStr(), QString("6;6;0;0;0;0=0"));
        auto editor = zm_editors_test::open<ZMFilterEditorWidget>(filter, project.core());
        QCOMPARE(editor->InputBox()->currentIndex(), 6);
        QCOMPARE(editor->OutputBox()->currentIndex(), 6);
        QCOMPARE(editor->UsageBox()->currentIndex(), 0);
        // Gives the write timer time to run on an untouched page: opening an editor must not mark
        // the project modified.
        QTest::qWait(300);
        QVERIFY(!project.core()->IsModified());
        editor->InputBox()->setCurrentIndex(10);
        // Polls, since the write comes from the timer and not from the change itself. With input
        // row 10 the text starts "6;10;", so section 1 reads "10" while section 0, the output,
        // must still read "6".
        QTRY_COMPARE_WITH_TIMEOUT(filter->GetSettings().filterStr().section(';', 1, 1),
                                  QString("10"), zm_test::Scaled(400));
        QCOMPARE(filter->GetSettings().filterStr().section(';', 0, 0), QString("6"));
        QVERIFY(project.core()->IsModified());
        // Cleared so that the next check of the flag can be met only by the change of usage, not
        // by the conversion written before it.
        project.core()->SetModified(false);
        editor->UsageBox()->setCurrentIndex(1);
        // Read back without waiting: unlike the conversion, the usage is stored as soon as the box
        // changes.
        QCOMPARE(filter->GetSettings().getUsage(), 1);
        QVERIFY(project.core()->IsModified());
        editor->hide();
        // Hiding the page must stop its periodic writing, even before the editor is released.
        QVERIFY(!editor->IsWriting());
        editor->ReleaseAll();
    }

    // A change made less than a write period before the editor lets go (its tab closed or
    // hidden) is written all the same.
    void aFilterChangeRightBeforeTheTabGoesIsWritten_data()
    {
        // Each row picks one of the two ways an editor lets go; the test body takes the matching
        // branch.
        QTest::addColumn<bool>("release");
        QTest::newRow("tab closed") << true;
        QTest::newRow("tab hidden") << false;
    }
    void aFilterChangeRightBeforeTheTabGoesIsWritten()
    {
        QFETCH(bool, release);
        Project project;
        auto* filter =
            static_cast<ZMCoreFilterElement*>(newElement(project, T::Filters, T::Filter));
        auto editor = zm_editors_test::open<ZMFilterEditorWidget>(filter, project.core());
        QTest::qWait(300);
        // The test runs no wait between this change and the comparison below, so the new value
        // must be written by ReleaseAll or hide itself. Adding a wait here would let the timer do
        // the work and the test would prove nothing.
        editor->InputBox()->setCurrentIndex(10);
        if (release)
            editor->ReleaseAll();
        else
            editor->hide();
        QCOMPARE(filter->GetSettings().filterStr().section(';', 1, 1), QString("10"));
        QVERIFY(project.core()->IsModified());
        // In the hidden row the editor has not been released yet; in the other row it already was.
        if (!release)
            editor->ReleaseAll();
    }

    void aDamagedFilterTextOpensAndStaysUntilChanged()
    {
        Project project;
        auto* filter =
            static_cast<ZMCoreFilterElement*>(newElement(project, T::Filters, T::Filter));
        // Set before the editor is opened, so the page has to cope with the damaged text while it
        // fills its controls. The text has three fields where a new filter has six.
        filter->GetSettings().setFilterStr("6;6;broken");
        auto editor = zm_editors_test::open<ZMFilterEditorWidget>(filter, project.core());
        QCOMPARE(editor->InputBox()->currentIndex(), 6);
        QTest::qWait(300);
        // The timer has had time to run, and it must neither repair the text nor mark the project
        // modified, or merely looking at a filter would change it.
        QCOMPARE(filter->GetSettings().filterStr(), QString("6;6;broken"));
        QVERIFY(!project.core()->IsModified());
        editor->OutputBox()->setCurrentIndex(4);
        // One change by the user replaces the damaged text with a complete, valid one. The chosen
        // output row 4 then stands in field 0.
        QTRY_VERIFY_WITH_TIMEOUT(
            ZMConvertersHelper::IsParamsValid(filter->GetSettings().filterStr()),
            zm_test::Scaled(400));
        QCOMPARE(filter->GetSettings().filterStr().section(';', 0, 0), QString("4"));
    }

    void theCodingIsSharedByEveryFilterEditor()
    {
        Project project;
        auto* filter =
            static_cast<ZMCoreFilterElement*>(newElement(project, T::Filters, T::Filter));
        // The settings object is shared by the whole test run, so the starting value is set here
        // and not left to whichever test ran before.
        zm_ide::Settings::instance()->m_ProgramSettings.SetFilterDataCoding(0);
        {
            // The block ends the first editor's life before the second is opened, so the second
            // can learn of coding 2 only from the settings.
            auto editor = zm_editors_test::open<ZMFilterEditorWidget>(filter, project.core());
            QVERIFY(editor->CodingAction(0)->isChecked());
            editor->CodingAction(2)->trigger();
            QVERIFY(editor->CodingAction(2)->isChecked());
            // The codings exclude each other: checking one must uncheck the one before.
            QVERIFY(!editor->CodingAction(0)->isChecked());
            // The checked action stays checked when it is clicked again.
            editor->CodingAction(2)->trigger();
            QVERIFY(editor->CodingAction(2)->isChecked());
            editor->ReleaseAll();
        }
        auto next = zm_editors_test::open<ZMFilterEditorWidget>(filter, project.core());
        QVERIFY(next->CodingAction(2)->isChecked());
        QCOMPARE(zm_ide::Settings::instance()->m_ProgramSettings.GetFilterDataCoding(), 2);
        next->ReleaseAll();
    }

    // A stored coding the editor does not know (a damaged or foreign options record) checks no
    // coding button and is kept until the engineer picks one.
    void anUnknownStoredCodingChecksNoButtonUntilOneIsPicked()
    {
        Project project;
        auto* filter =
            static_cast<ZMCoreFilterElement*>(newElement(project, T::Filters, T::Filter));
        auto& options = zm_ide::Settings::instance()->m_ProgramSettings;
        // The codings run from 0 to 2, so the values are the nearest one below, the nearest one
        // above and the largest int. An editor that used the stored number as an index unchecked
        // would go wrong on these.
        for (const int stored : {-1, 3, std::numeric_limits<int>::max()}) {
            options.SetFilterDataCoding(stored);
            auto editor = zm_editors_test::open<ZMFilterEditorWidget>(filter, project.core());
            for (int coding = 0; coding < 3; ++coding)
                QVERIFY(!editor->CodingAction(coding)->isChecked());
            // Read before any action is triggered: opening the page must not replace the unknown
            // value with a default.
            QCOMPARE(options.GetFilterDataCoding(), stored);
            // Picking a coding by hand ends the unknown state; the next round stores another bad
            // value and opens a new editor over it.
            editor->CodingAction(1)->trigger();
            QVERIFY(editor->CodingAction(1)->isChecked());
            QCOMPARE(options.GetFilterDataCoding(), 1);
            editor->ReleaseAll();
        }
    }

    void theValueProcessingFormOffersItsControlsByName()
    {
        ZMProcessingDataWidget form(nullptr);
        // A child of a form that was never shown reports itself invisible, so without this the
        // visibility checks near the end would pass whatever the form did.
        form.show();
        auto* borders = form.findChild<QGroupBox*>("gbBorders");
        // An unchecked checkable group box disables its children. That is why the edits in the
        // loop must be disabled, and why checking the box at the end must enable them.
        QVERIFY(borders && borders->isCheckable() && !borders->isChecked());
        QVERIFY(form.findChild<QComboBox*>("cbMessageLog"));
        for (const char* name :
             {"leHL", "leHA", "leHW", "leLL", "leLA", "leLW", "leHyst", "leDeadZone"}) {
            auto* edit = form.findChild<QLineEdit*>(name);
            QVERIFY2(edit, name);
            QVERIFY(!edit->isEnabled());
            // The validator takes its text and cursor position by reference and may change them,
            // so both are variables; the text is set anew for the second check.
            QString text = "-12345.67";
            int at = 0;
            QVERIFY(edit->validator()->validate(text, at) != QValidator::Invalid);
            // Never taken; kept as typed, so that the end of the edit refuses it whole.
            text = "1.234";
            // Three decimals are one more than in the text tried above. Intermediate lets the keys
            // through but is not acceptable input, whereas Invalid would have blocked the last
            // digit as it was typed.
            QCOMPARE(edit->validator()->validate(text, at), QValidator::Intermediate);
        }
        QVERIFY(!form.findChild<QCheckBox*>("cbTracking")->isVisible());
        QVERIFY(!form.findChild<QCheckBox*>("cbMAV")->isVisible());
        borders->setChecked(true);
        QVERIFY(form.findChild<QLineEdit*>("leHL")->isEnabled());
    }

    // The limits stand in a three-column grid, each label above its edit: higher values above
    // lower ones, range, alarm and warning from left to right; the hysteresis and the dead zone
    // in a grid of their own below, the dictionary row above all of them.
    void theValueProcessingFormLaysItsLimitsOutInAGrid()
    {
        ZMProcessingDataWidget form(nullptr);
        form.show();
        struct Cell
        {
            const char* name;
            int row;
            int column;
        };
        // Labels take the even rows and each edit the row below its label in the same column: lbLL
        // at row 2, column 0 has leLL at row 3, column 0.
        const Cell limits[] = {{"lbHL", 0, 0}, {"lbHA", 0, 1}, {"lbHW", 0, 2}, {"leHL", 1, 0},
                               {"leHA", 1, 1}, {"leHW", 1, 2}, {"lbLL", 2, 0}, {"lbLA", 2, 1},
                               {"lbLW", 2, 2}, {"leLL", 3, 0}, {"leLA", 3, 1}, {"leLW", 3, 2}};
        const Cell band[] = {
            {"lbHyst", 0, 0}, {"lbDeadZone", 0, 1}, {"leHyst", 1, 0}, {"leDeadZone", 1, 1}};
        auto* borders = form.findChild<QGroupBox*>("gbBorders");
        // Each grid is found through one edit known to be in it, so the test does not depend on
        // how deeply the layouts are nested in the group box.
        QGridLayout* limitsGrid = gridHolding(borders->layout(), child(form, "leHL"));
        QGridLayout* bandGrid = gridHolding(borders->layout(), child(form, "leHyst"));
        // The two must be different grids, since both count from row 0 and the band's cells would
        // otherwise collide with those of the limits.
        QVERIFY(limitsGrid && bandGrid && limitsGrid != bandGrid);
        // A failed check returns from this lambda only, so the loops below go on and the remaining
        // cells are reported as well. The spans are fetched because the call demands them; only
        // row and column are compared.
        const auto expect = [&form](QGridLayout* grid, const Cell& cell) {
            const int at = grid->indexOf(child(form, cell.name));
            QVERIFY2(at >= 0, cell.name);
            int row = -1, column = -1, rows = 0, columns = 0;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            QVERIFY2(row == cell.row && column == cell.column, cell.name);
        };
        for (const Cell& cell : limits)
            expect(limitsGrid, cell);
        for (const Cell& cell : band)
            expect(bandGrid, cell);
        // On screen: the dictionary above the limits, the limits above the band.
        const int dictionaryBottom = child(form, "cbMessageLog")->geometry().bottom();
        // geometry() is relative to the parent widget, so these comparisons mean something only
        // between widgets that share a parent.
        QVERIFY(dictionaryBottom < child(form, "lbHL")->geometry().top());
        QVERIFY(child(form, "leLW")->geometry().bottom() < child(form, "lbHyst")->geometry().top());
        QCOMPARE(child(form, "leHA")->geometry().top(), child(form, "leHL")->geometry().top());
        QVERIFY(child(form, "leHA")->geometry().left() > child(form, "leHL")->geometry().right());
    }

    void everyGeneralElementHasItsEditor()
    {
        Project project;
        // Must come before the first GetEditor call below, since the elements get their editors
        // through this registration.
        zm_ide::RegisterGeneralElementEditors();
        const T kinds[] = {T::ARM,
                           T::Diagnostics_And_Service,
                           T::Default_Users,
                           T::Default_User,
                           T::Group_Users,
                           T::Library_Resources_Texts,
                           T::Library_Resources_Images,
                           T::Library_Resources_SVGs,
                           T::Library_Resources_Video};
        for (T kind : kinds) {
            ZMCoreBaseElement* element = project.resource(kind);
            QVERIFY2(element, qPrintable(QString::number(int(kind))));
            // GetEditor hands back a plain widget pointer. The cast gives null for a null pointer
            // as well as for a widget of another class, so one check covers both, and the kind's
            // number in the message tells which one failed.
            QWidget* editor = element->GetEditor(nullptr, nullptr);
            QVERIFY2(qobject_cast<ZMAbstractEditor*>(editor),
                     qPrintable(QString::number(int(kind))));
            // Released first and destroyed second, through the editor's own interface; nothing may
            // use the pointer afterwards.
            qobject_cast<ZMAbstractEditor*>(editor)->ReleaseAll();
            qobject_cast<ZMAbstractEditor*>(editor)->DestroyEditor();
        }
        // The loop has destroyed the diagnostics page it received, so another is asked for here to
        // look at its text.
        auto* page = qobject_cast<ZMDiagnosticsAndServiceEditorWidget*>(
            project.first(T::Diagnostics_And_Service)->GetEditor(nullptr, nullptr));
        QVERIFY(page);
        QCOMPARE(page->Label()->text(), QString::fromUtf8("Это diagnostic and service"));
        page->DestroyEditor();
    }
};

// Generates a main that creates the application object and runs the private slots as tests,
// pairing each with the slot of the same name ending in _data. The moc include after it is needed
// because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(VariableEditorsTest)
#include "tst_zm_variable_editors.moc"
