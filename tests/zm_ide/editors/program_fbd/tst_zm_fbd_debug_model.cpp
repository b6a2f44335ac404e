// The FBD debug panel's value tables over a simulated fixture program: the cells shown, values
// set by hand (and refused when they do not fit the object's dimension), the cell editors, and
// the AND of two inputs set in the table while the program runs.

#include "zm_ide/editors/program_fbd/zm_fbd_debug_model.h"

#include "tests/zm_ide/fbd/simulation/zm_simulation_test_fixture.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/fbd/simulation/zm_fbd_value_text.h"

#include <QStyleOptionViewItem>

#include <cfloat>

using namespace zm_fbd_test;

namespace {

class DebugTable : public Simulation
{
protected:
    void SetUp() override
    {
        Simulation::SetUp();
        ASSERT_FALSE(zm_embedded_fbd::ClassIds().empty());
        buildAnd();
        auto* small = addRegister("S", tdIN, 0, 3);
        small->m_Settings.RegisterConstant = CZMData(dtSINT, zmdtValue, 5);
        auto* off = addRegister("Off", tdIN, 0, 4);
        off->m_Settings.SetOff(true);
        open();
        QList<QVariant> rows;
        for (int i = 0; i < host->GetRegistersList()->GetCount(); ++i)
            rows.append(QVariant::fromValue(reg(i)));
        model.resetModel(rows, false);
    }

    QModelIndex cell(int row, int column) const { return model.index(row, column); }
    QString text(int row, int column) const { return model.data(cell(row, column)).toString(); }
    double number(int i) const
    {
        CZMData v;
        reg(i)->GetSafeRegisterData(v);
        return v.to_double();
    }

    ZMProgramFBDEditorDebugModel model;
};

TEST(DebugTableText, ValuesOutsideTheDimensionAreRefused)
{
    struct Case
    {
        const char* text;
        CZMDataDimension dimension;
        CZMDataCoding coding;
        bool taken;
        double value;    // read back when taken
        const char* why; // what the engineer is told when refused
    };
    const std::string ones16(16, '1'), ones17(17, '1');
    const Case cases[] = {
        {"200", dtSINT, zmdcDec, false, 0, "200 is outside the range -128 to 127"},
        {"-128", dtSINT, zmdcDec, true, -128, ""},
        {"127", dtSINT, zmdcDec, true, 127, ""},
        {"-129", dtSINT, zmdcDec, false, 0, "-129 is outside the range -128 to 127"},
        {"FF", dtUSINT, zmdcHex, true, 255, ""},
        {"ff", dtSINT, zmdcHex, true, -1, ""},
        {"1FF", dtUSINT, zmdcHex, false, 0, "1FF is outside the range 0 to FF"},
        {"-1", dtUSINT, zmdcDec, false, 0, "-1 is outside the range 0 to 255"},
        {"256", dtUSINT, zmdcDec, false, 0, "256 is outside the range 0 to 255"},
        {ones16.c_str(), dtUINT, zmdcBin, true, 65535, ""},
        {ones17.c_str(), dtUINT, zmdcBin, false, 0,
         "11111111111111111 is outside the range 0 to 1111111111111111"},
        {"2147483648", dtDINT, zmdcDec, false, 0,
         "2147483648 is outside the range -2147483648 to 2147483647"},
        {"-2147483648", dtDINT, zmdcDec, true, -2147483648.0, ""},
        {"4294967295", dtUDINT, zmdcDec, true, 4294967295.0, ""},
        {"1.5", dtREAL, zmdcHex, true, 1.5, ""}, // REAL texts are decimal in every column
        {"3.5e38", dtREAL, zmdcDec, false, 0,
         "3.5e38 is outside the range -3.40282e+38 to 3.40282e+38"},
        {"1e300", dtLREAL, zmdcDec, true, 1e300, ""},
        // NaN and the infinities are no number a variable is set to (NaN was told as outside the
        // range); digits beyond a double are one, outside it.
        {"nan", dtREAL, zmdcDec, false, 0, "nan is not a number"},
        {"-inf", dtLREAL, zmdcDec, false, 0, "-inf is not a number"},
        {"1e999", dtLREAL, zmdcDec, false, 0,
         "1e999 is outside the range -1.79769e+308 to 1.79769e+308"},
        {"2", dtBIT, zmdcBin, false, 0, "2 is outside the range 0 to 1"},
        {"1", dtBIT, zmdcBin, true, 1, ""},
        {"true", dtBOOL, zmdcDec, true, 1, ""},
        {"12abc", dtINT, zmdcDec, false, 0, "12abc is not a number"},
        {"  ", dtINT, zmdcDec, false, 0, "no value was typed"},
        {"12G", dtINT, zmdcHex, false, 0, "12G is not a hexadecimal number"},
        {"-1", dtUSINT, zmdcBin, false, 0, "-1 is outside the range 0 to 11111111"},
        // Zero with a minus sign is the zero it is, in an unsigned dimension too (it was told as
        // outside the range 0 to 255); a sign before any other digit stays refused.
        {"-0", dtUSINT, zmdcDec, true, 0, ""},
        {"-00", dtUDINT, zmdcDec, true, 0, ""},
        {"-0", dtUINT, zmdcHex, true, 0, ""},
        {"-0", dtULINT, zmdcBin, true, 0, ""},
        {"-01", dtUINT, zmdcDec, false, 0, "-01 is outside the range 0 to 65535"},
    };
    for (const Case& c : cases) {
        CZMData value(c.dimension, zmdtValue, 0);
        const bool taken = ZMProgramFBDEditorDebugModel::ParseValueText(
            QString::fromLatin1(c.text), c.dimension, c.coding, value);
        EXPECT_EQ(taken, c.taken) << c.text;
        EXPECT_EQ(value.to_double(), c.taken ? c.value : 0.0) << c.text;
        EXPECT_EQ(
            zm_fbd_simulation::ValueTextRefusal(QString::fromLatin1(c.text), c.dimension, c.coding)
                .toStdString(),
            std::string(c.why))
            << c.text;
    }
}

TEST_F(DebugTable, CellsShowTitleDimensionAndValueInThreeCodings)
{
    EXPECT_EQ(model.columnCount(), 5);
    const QStringList headers{"Title", "Dimension", "DEC", "HEX", "BIN"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(model.headerData(i, Qt::Horizontal).toString(), headers[i]);
    EXPECT_FALSE(model.headerData(5, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(text(0, 0), "X");
    EXPECT_EQ(text(0, 1), "BOOL");
    EXPECT_EQ(text(3, 0), "S");
    EXPECT_EQ(text(3, 1), "SINT");
    EXPECT_EQ(text(3, 2), "5");
    EXPECT_EQ(text(3, 3), "05");
    EXPECT_EQ(text(3, 4), "00000101");
    EXPECT_FALSE(model.data(cell(0, 5)).isValid());

    // A switched-off register is italic gray and cannot be edited.
    EXPECT_TRUE(model.data(cell(4, 0), Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(model.data(cell(4, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    EXPECT_FALSE(model.flags(cell(4, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(cell(3, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(cell(3, 1)) & Qt::ItemIsEditable);
}

TEST_F(DebugTable, AValueThatDoesNotFitIsRefusedNotCut)
{
    for (const char* refused : {"200", "-129", "abc"}) {
        EXPECT_FALSE(model.setData(cell(3, 2), QString::fromLatin1(refused))) << refused;
        EXPECT_EQ(number(3), 5) << refused;
        EXPECT_FALSE(reg(3)->IsDebugMode()) << refused;
    }
    EXPECT_FALSE(model.setData(cell(3, 3), QStringLiteral("1FF")));
    EXPECT_FALSE(ZMDebugElementsHolder::instance()->isElements());

    EXPECT_TRUE(model.setData(cell(3, 3), QStringLiteral("9C")));
    EXPECT_EQ(number(3), -100);
    EXPECT_TRUE(reg(3)->IsDebugMode());
    EXPECT_TRUE(ZMDebugElementsHolder::instance()->isElement(reg(3)));
    EXPECT_EQ(model.data(cell(3, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::darkYellow));
    EXPECT_EQ(model.data(cell(3, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));

    // Released, the register has its value back and looks plain again.
    ZMDebugElementsHolder::instance()->clear();
    EXPECT_EQ(number(3), 5);
    EXPECT_FALSE(model.data(cell(3, 0), Qt::BackgroundRole).isValid());
}

TEST_F(DebugTable, EditorsFollowTheDimensionAndSuspendTheRefresh)
{
    QWidget parent;
    QList<QVariant> staging;
    ZMProgramFBDEditorDebugDelegate delegate(staging, &parent);
    const QStyleOptionViewItem option;
    // BOOL: a combo box preset to the current value.
    QWidget* boolEditor = delegate.createEditor(&parent, option, cell(0, 2));
    auto* box = qobject_cast<ZMComboBox*>(boolEditor);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->count(), 2);
    EXPECT_TRUE(model.isResetDisabled());
    delegate.setEditorData(box, cell(0, 2));
    EXPECT_EQ(box->currentText(), "false");
    box->setCurrentText("true");
    delegate.setModelData(box, &model, cell(0, 2));
    EXPECT_EQ(number(0), 1);
    delegate.destroyEditor(box, cell(0, 2));
    EXPECT_FALSE(model.isResetDisabled());

    // SINT: a line edit; blanks commit nothing, an out-of-range text changes nothing.
    auto* edit = qobject_cast<ZMLineEdit*>(delegate.createEditor(&parent, option, cell(3, 2)));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->validator());
    for (const char* typed : {"   ", "300"}) {
        edit->setText(QString::fromLatin1(typed));
        delegate.setModelData(edit, &model, cell(3, 2));
        EXPECT_EQ(number(3), 5) << typed;
    }
    delegate.destroyEditor(edit, cell(3, 2));
    // No row, no editor.
    EXPECT_FALSE(delegate.createEditor(&parent, option, model.index(9, 2)));
}

TEST_F(DebugTable, AnAndOfTwoInputsSetInTheTableGivesTrue)
{
    start();
    settings.SetRunState(CZMDebugRunState::Running);
    EXPECT_TRUE(model.setData(cell(0, 2), QStringLiteral("true")));
    spin(100);
    EXPECT_FALSE(value(2));
    EXPECT_EQ(text(2, 2), "false");
    EXPECT_TRUE(model.setData(cell(1, 4), QStringLiteral("1")));
    EXPECT_TRUE(waitUntil([this] { return value(2); }));
    EXPECT_EQ(text(2, 2), "true");
    host->DoResetDebug();
    EXPECT_TRUE(waitUntil([this] { return !host->IsDebug(); }));
}

} // namespace
