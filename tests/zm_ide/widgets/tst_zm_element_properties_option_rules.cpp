// The rules that tie the sheet's rows together: the editor options of every row, evaluated in
// their four positions with the searches for the source row, and the triggers an edit through
// the model runs.

#include "zm_ide/widgets/zm_element_properties_option_rules.h"

#include "core/base/izm_properties_handler.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"

#include <QtTest>

#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace {

// Parses one description and returns a copy of its d element. read_xml hangs the document's root
// element below an unnamed tree node, so get_child("d") takes off that level and the groups and
// rows become direct children. A text whose root has another name makes get_child throw.
boost::property_tree::ptree description(const std::string& xml)
{
    std::istringstream stream(xml);
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(stream, tree);
    return tree.get_child("d");
}

// Searches two levels in sheet order: each top-level row first, then its direct children. The
// first match is returned, so names must be unique within a sheet for a lookup to mean one row.
// Nothing deeper is found. An unknown name gives nullptr, which the callers here dereference
// unchecked, so they may ask only for names their XML contains. The pointer carries no ownership.
ZMElementPropertiesModelItem* find(const ZMElementPropertiesWidget& sheet, const char* name)
{
    for (const auto& top : sheet.Rows()) {
        if (top->GetName() == name)
            return top.data();
        for (const auto& child : top->Children())
            if (child->GetName() == name)
                return child.data();
    }
    return nullptr;
}

// Takes the place of the real receiver of edits: the overrides do nothing except the property tree
// form of UpdateProperties, which counts its calls so that a test can tell how many commits one
// edit caused.
class NullHandler : public IZMPropertiesHandler
{
public:
    void ShowProperties(QFlags<GetPropertiesFlag>) override {}
    void ResetProperties() override {}
    void UpdateProperties(QVariant, QVariant) override {}
    void UpdateProperties(boost::property_tree::ptree&, QVariant) override { ++commits; }
    void UndoUpdateProperties(boost::property_tree::ptree&, QVariant) override {}
    QFlags<GetPropertiesFlag> PropertiesFlags() override { return {}; }
    void SetPropertiesFlags(QFlags<GetPropertiesFlag>) override {}
    int commits = 0;
};

// A group holding the sources a, b, c, h and the target t, and two top-level rows: the source
// s and the target u.
std::string sheetXml(const QString& targetOptions, const QString& topOptions)
{
    // The two-argument arg() fills both places in one pass, so %1 reaches t and %2 reaches u. The
    // option texts go into the attributes unescaped and therefore must not hold quotes, ampersands
    // or angle brackets. An empty text leaves the row with an empty editor_options attribute.
    return QStringLiteral(R"(<d><group title="G">
        <property name="a" title="A" value="true" editor="bool"/>
        <property name="b" title="B" value="true" editor="bool"/>
        <property name="c" title="C" value="false" editor="bool"/>
        <property name="h" title="H" value="2" editor="int"/>
        <property name="t" title="T" value="true" editor="bool" editor_options="%1"/>
      </group>
      <property name="s" title="S" value="true" editor="bool"/>
      <property name="u" title="U" value="true" editor="bool" editor_options="%2"/></d>)")
        .arg(targetOptions, topOptions)
        .toStdString();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data fills the table for
// the slot of the same name. The two names must stay in step, or the test runs without its rows.
class OptionRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void splittingFollowsLineReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        // The separator under test is the semicolon, so the colon between rule and row name stays
        // inside its field at this step.
        QTest::newRow("one") << "a:b" << QStringList{"a:b"};
        QTest::newRow("adjacent separators keep an empty field")
            << "a;;b" << QStringList{"a", "", "b"};
        // A field ends at a separator or at the end of the text, but an empty rest is dropped:
        // "a;b;" gives a and b, while ";a" gives an empty field and a. An empty text gives no
        // field at all, not one empty field.
        QTest::newRow("no field after the last separator") << "a;b;" << QStringList{"a", "b"};
        QTest::newRow("leading separator") << ";a" << QStringList{"", "a"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void splittingFollowsLineReading()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QStringList got;
        for (const std::string& field : zm_ide::SplitOptionText(text.toStdString(), ';'))
            got << QString::fromStdString(field);
        QCOMPARE(got, fields);
    }

    // Every case starts with t enabled. The values column must hold four entries separated by
    // single spaces, for a, b, c and h in this order: "f t f 2" makes a false, b true, c false and
    // h 2. The last column records only a and b, because a rule may reset its source as well as
    // switch the target.
    void editorOptionsDecideTheTarget_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("values");   // a b c h, one character or number each
        QTest::addColumn<QString>("disabled"); // source rows disabled before the evaluation
        QTest::addColumn<bool>("targetDisabled");
        QTest::addColumn<QString>("after"); // a and b after the evaluation

        QTest::newRow("false source disables") << "disable_if_false:a"
                                               << "f t f 2"
                                               << "" << true << "f t";
        QTest::newRow("true source enables") << "disable_if_false:a"
                                             << "t t f 2"
                                             << "" << false << "t t";
        // With a false the first part disables t. The second part has b false and enabled, which
        // alone would leave t enabled, but it must not undo the first result. The case "later part
        // overrides" uses disable_if_true with the same values, and there the second part does
        // enable t again.
        QTest::newRow("first part false wins over the second")
            << "disable_if_false:a;disable_if_true_or_disabled:b"
            << "f f f 2"
            << "" << true << "f f";
        QTest::newRow("both enabled, second true disables")
            << "disable_if_false:a;disable_if_true_or_disabled:b"
            << "t t f 2"
            << "" << true << "t t";
        QTest::newRow("both enabled, second false enables")
            << "disable_if_false:a;disable_if_true_or_disabled:b"
            << "t f f 2"
            << "" << false << "t f";
        QTest::newRow("later part overrides") << "disable_if_false:a;disable_if_true:b"
                                              << "f f f 2"
                                              << "" << false << "f f";
        // The part false_if_true:c has no effect here because c is false; it only moves the rule
        // on b to the second position. There a disabled b is set from true to false, and
        // disable_if_false then disables t.
        QTest::newRow("disabled source of a second part is reset")
            << "false_if_true:c;disable_if_false:b"
            << "t t f 2"
            << "b" << true << "t f";
        // The same rule and values as in the case before, but in the first position: b keeps its
        // value true although it is disabled, so t stays enabled.
        QTest::newRow("disabled source of a first part is only tested") << "disable_if_false:b"
                                                                        << "t t f 2"
                                                                        << "b" << false << "t t";
        // b is reset from true to false as in the other second-part case, but disable_if_true
        // looks for true, so the reset leaves t enabled. The top-level rows behave differently,
        // which aDisabledTopLevelSourceLeavesATopLevelTargetDisabled pins down.
        QTest::newRow("disabled sibling source of disable_if_true leaves the target enabled")
            << "false_if_true:c;disable_if_true:b"
            << "t t f 2"
            << "b" << false << "t f";
        QTest::newRow("hemisphere 0 disables") << "disable_if_hemisphere:h"
                                               << "t t f 0"
                                               << "" << true << "t t";
        QTest::newRow("hemisphere 1 disables") << "disable_if_hemisphere:h"
                                               << "t t f 1"
                                               << "" << true << "t t";
        // Of the three values tried, 0 and 1 disable the target and 2 leaves it enabled, so this
        // rule is not a plain test for zero.
        QTest::newRow("hemisphere 2 enables") << "disable_if_hemisphere:h"
                                              << "t t f 2"
                                              << "" << false << "t t";
        QTest::newRow("zero") << "disable_if_zero:h"
                              << "t t f 0"
                              << "" << true << "t t";
        QTest::newRow("not zero") << "disable_if_not_zero:h"
                                  << "t t f 5"
                                  << "" << true << "t t";
        // Four parts without effect fill the four positions. a is false, so the fifth part would
        // disable t if it were evaluated; t staying enabled shows that it is not.
        QTest::newRow("a fifth part is never evaluated")
            << "false_if_true:c;false_if_true:c;false_if_true:c;false_if_true:c;disable_if_false:a"
            << "f t f 2"
            << "" << false << "f t";
        // A part counts only with exactly one rule word and one row name. In this case and the
        // next a is false, so a rule that was applied would show as a disabled t.
        QTest::newRow("no row name") << "disable_if_false"
                                     << "f t f 2"
                                     << "" << false << "f t";
        QTest::newRow("two row names") << "disable_if_false:a:b"
                                       << "f t f 2"
                                       << "" << false << "f t";
        // A colon at the end adds no third field, in line with the splitting rule for a trailing
        // separator, so this part still has two fields and disables t. The semicolon in the next
        // case is harmless for the same reason.
        QTest::newRow("colon after the row name") << "disable_if_false:a:"
                                                  << "f t f 2"
                                                  << "" << true << "f t";
        QTest::newRow("semicolon at the end") << "disable_if_false:a;"
                                              << "f t f 2"
                                              << "" << true << "f t";
        // An unrecognised rule word is ignored, and so is a rule that names a row the sheet lacks.
        // Neither may disable the target or stop the evaluation with an error.
        QTest::newRow("unknown word") << "disable_if_maybe:a"
                                      << "f t f 2"
                                      << "" << false << "f t";
        QTest::newRow("unknown row") << "disable_if_false:zz"
                                     << "f t f 2"
                                     << "" << false << "f t";
    }
    // Sets the four sources directly on the items, bypassing the model, so no edit or trigger is
    // involved. The evaluation is then run by hand and both the target's state and the sources'
    // values are compared.
    void editorOptionsDecideTheTarget()
    {
        QFETCH(QString, options);
        QFETCH(QString, values);
        QFETCH(QString, disabled);
        QFETCH(bool, targetDisabled);
        QFETCH(QString, after);
        ZMElementPropertiesWidget sheet;
        sheet.SetProperties(description(sheetXml(options, QString())));
        const QStringList given = values.split(' ');
        const char* names[] = {"a", "b", "c", "h"};
        for (int i = 0; i < 4; ++i) {
            const QString v = given.at(i);
            // "t" and "f" stand for the stored texts "true" and "false"; everything else, such as
            // the "2" for h, is stored as written.
            find(sheet, names[i])
                ->SetValue(v == "t"   ? "true"
                           : v == "f" ? "false"
                                      : v.toStdString());
        }
        // SkipEmptyParts matters for the cases with no disabled source: splitting "" without it
        // gives one empty name, for which find() returns nullptr.
        for (const QString& name : disabled.split(' ', Qt::SkipEmptyParts))
            find(sheet, name.toLatin1().constData())->SetDisable(true);
        ZMElementPropertiesModelItem* target = find(sheet, "t");
        // Clears whatever state loading the sheet left on the target. Without it a disabled t
        // could stem from the first load and not from the evaluation below.
        target->SetDisable(false);
        sheet.UpdatePropertiesModelItemOptions();
        QCOMPARE(target->GetDisable(), targetDisabled);
        // Every text other than "true" reads back as f.
        const QString a = find(sheet, "a")->GetValue() == "true" ? "t" : "f";
        const QString b = find(sheet, "b")->GetValue() == "true" ? "t" : "f";
        QCOMPARE(a + ' ' + b, after);
    }

    // u carries the rules here and t has none. s starts as true and disabled in the second
    // position; the evaluation resets it to false, yet u ends up disabled. For a source and target
    // inside a group the same pair of rules leaves the target enabled.
    void aDisabledTopLevelSourceLeavesATopLevelTargetDisabled()
    {
        ZMElementPropertiesWidget sheet;
        sheet.SetProperties(
            description(sheetXml(QString(), QStringLiteral("false_if_true:c;disable_if_true:s"))));
        find(sheet, "s")->SetDisable(true);
        sheet.UpdatePropertiesModelItemOptions();
        QCOMPARE(find(sheet, "s")->GetValue(), std::string("false"));
        QVERIFY(find(sheet, "u")->GetDisable());
    }

    void theRowEditedLastWinsAMutualExclusion()
    {
        // Each row sets the other to false when it is true; whichever the user turned on stays.
        const char* xml = R"(<d><group title="G">
            <property name="as_start" title="Start" value="false" editor="bool"
                      editor_options="false_if_true:popup"/>
            <property name="popup" title="Popup" value="true" editor="bool"
                      editor_options="false_if_true:as_start"/></group></d>)";
        // Runs the conflict in both directions. In the first pass as_start is false and popup
        // true, and turning as_start on must clear popup; the second pass swaps the roles. A fixed
        // order of the two rules would pass in only one direction.
        for (const int edited : {0, 1}) {
            ZMElementPropertiesWidget sheet;
            NullHandler handler;
            sheet.SetProperties(description(xml));
            // The handler is attached after loading, so its counter can only see what happens from
            // here on.
            sheet.SetIHandler(&handler);
            ZMElementPropertiesModelItem* rows[] = {find(sheet, "as_start"), find(sheet, "popup")};
            rows[0]->SetValue(edited == 0 ? "false" : "true");
            rows[1]->SetValue(edited == 0 ? "true" : "false");
            ZMElementPropertiesModel* model = sheet.PropertiesModel();
            const QModelIndex group = model->index(0, 0);
            // The group's rows are fetched before an index below the group is requested, because
            // the edit needs a valid index of a child cell.
            model->fetchMore(group);
            // The edit uses the text shown in the value column, "Yes", and the row stores "true".
            // One edit gives one commit, although the rule changes the other row too.
            QVERIFY(model->setData(model->index(edited, 1, group), "Yes", Qt::EditRole));
            QCOMPARE(handler.commits, 1);
            QCOMPARE(rows[edited]->GetValue(), std::string("true"));
            QCOMPARE(rows[1 - edited]->GetValue(), std::string("false"));
            // The edited row must stand at the end of the option list in both passes. In the first
            // pass that is as_start, which comes first in the XML, so the edit itself has to move
            // it.
            QCOMPARE(sheet.Options().last().first, rows[edited]);
        }
    }

    // The edited column is the row's position inside the group: 0 panel, 1 near_cursor, 2
    // popup_window, 3 start, 4 popup_group. It has to follow the order in the XML of the test
    // below.
    void triggersSetTheOtherRowsOfTheirGroup_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("members");
        QTest::addColumn<int>("edited");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("otherRow");
        QTest::addColumn<QString>("other"); // the value of the group's other row afterwards

        // panel starts as true, so "false" proves that the trigger ran. Switching near_cursor off,
        // in the next case, must leave panel at true.
        QTest::newRow("one only on, on") << "one_only_on"
                                         << "panel;near_cursor" << 1 << "Yes"
                                         << "panel"
                                         << "false";
        QTest::newRow("one only on, off leaves the other") << "one_only_on"
                                                           << "panel;near_cursor" << 1 << "No"
                                                           << "panel"
                                                           << "true";
        // popup_group starts at 7, a value no trigger writes, so both the 1 and the 0 expected in
        // these cases are visible changes.
        QTest::newRow("checked gives one") << "null_if_unchecked_one_if_checked"
                                           << "popup_window;popup_group" << 2 << "Yes"
                                           << "popup_group"
                                           << "1";
        QTest::newRow("unchecked gives zero") << "null_if_unchecked_one_if_checked"
                                              << "popup_window;popup_group" << 2 << "No"
                                              << "popup_group"
                                              << "0";
        QTest::newRow("null if checked") << "null_if_checked"
                                         << "start;popup_group" << 3 << "Yes"
                                         << "popup_group"
                                         << "0";
        QTest::newRow("unknown type") << "all_on"
                                      << "panel;near_cursor" << 1 << "Yes"
                                      << "panel"
                                      << "true";
    }
    void triggersSetTheOtherRowsOfTheirGroup()
    {
        QFETCH(QString, type);
        QFETCH(QString, members);
        QFETCH(int, edited);
        QFETCH(QString, typed);
        QFETCH(QString, otherRow);
        QFETCH(QString, other);
        // near_cursor and popup_window start with the opposite of the typed value, so that the
        // edit is a real change: typing "Yes" starts them at false. start is fixed at false
        // because it is only edited with "Yes".
        const std::string xml = QStringLiteral(R"(<d>
          <triggers><trigger type="%1" value="%2"/></triggers>
          <group title="G">
            <property name="panel" title="Panel" value="true" editor="bool"/>
            <property name="near_cursor" title="Near" value="%3" editor="bool"/>
            <property name="popup_window" title="Popup" value="%4" editor="bool"/>
            <property name="start" title="Start" value="false" editor="bool"/>
            <property name="popup_group" title="Group" value="7" editor="int"/>
          </group></d>)")
                                    .arg(type, members, typed == "Yes" ? "false" : "true",
                                         typed == "Yes" ? "false" : "true")
                                    .toStdString();
        ZMElementPropertiesWidget sheet;
        NullHandler handler;
        sheet.SetProperties(description(xml));
        sheet.SetIHandler(&handler);
        ZMElementPropertiesModel* model = sheet.PropertiesModel();
        const QModelIndex group = model->index(0, 0);
        model->fetchMore(group);
        // The edit must be accepted in every case, including the one whose trigger type is
        // unknown.
        QVERIFY(model->setData(model->index(edited, 1, group), typed, Qt::EditRole));
        QCOMPARE(QString::fromStdString(find(sheet, otherRow.toLatin1().constData())->GetValue()),
                 other);
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated .moc has to be
// included after it; without that the program does not link.
QTEST_MAIN(OptionRulesTest)
#include "tst_zm_element_properties_option_rules.moc"
