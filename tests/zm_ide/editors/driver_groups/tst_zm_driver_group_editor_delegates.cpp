// The driver group delegates over real rows: which cells offer an editor as the row's other cells
// decide, what an editor writes back (a register type that makes the row an input, a refused
// duplicate name, an editor left unchanged), the dictionary choices, and the full-text tooltip.

#include "zm_ide/editors/driver_groups/zm_driver_modbus_group_editor_delegate.h"
#include "zm_ide/editors/driver_groups/zm_driver_rw_group_editor_delegate.h"

#include "tests/zm_ide/editors/driver_groups/zm_driver_group_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "kit/zm_spin_boxes.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QComboBox>
#include <QMainWindow>
#include <QStatusBar>
#include <QTableView>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <limits>
#include <memory>

using namespace zm_group_test;

namespace {

ZMDriverModbusRegisterSettings& reg(ZMCoreGeneralGroupElement* g, int row)
{
    return static_cast<ZMCoreDriverModbusRegisterElement*>(g->Get(row))->GetSettings();
}

// A project whose Modbus group holds one output register with number as its address and its
// start value, the group's model and delegate reading numbers in coding.
struct CodedRegister
{
    CodedRegister(int number, CZMDataCoding coding)
    {
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 1);
        reg(p.modbus, 0).setRegisterAddress(number);
        reg(p.modbus, 0).setDirection(1);
        reg(p.modbus, 0).setDefaultValue(QString::number(number));
        model = Project::model(p.modbus);
        delegate = static_cast<ZMDriverTableGroupDelegate*>(p.modbus->GetDelegate());
        model->setDataCoding(coding);
        delegate->setDataCoding(coding);
    }
    // What the register holds under column: 2 its address, 11 its start value.
    QString written(int column)
    {
        return column == 2 ? QString::number(reg(p.modbus, 0).RegisterAddress())
                           : reg(p.modbus, 0).DefaultValue();
    }

    Project p;
    ZMDriverTableGroupModel* model = nullptr;
    ZMDriverTableGroupDelegate* delegate = nullptr;
};

// A group's table in a window with a status bar, edited as the engineer does: the cell opened
// with F2, its text typed over, Return to end the edit.
class TableEdit
{
public:
    explicit TableEdit(ZMCoreGeneralGroupElement* group, CZMDataCoding coding = zmdcDec)
    {
        ZMDriverTableGroupModel* model = Project::model(group);
        auto* delegate = static_cast<ZMDriverTableGroupDelegate*>(group->GetDelegate());
        model->setDataCoding(coding);
        delegate->setDataCoding(coding);
        m_pView = new QTableView(&m_Window);
        m_pView->setModel(model);
        m_pView->setItemDelegate(delegate);
        m_pView->setEditTriggers(QAbstractItemView::EditKeyPressed);
        m_Window.setCentralWidget(m_pView);
        m_Window.resize(1600, 400);
        m_Window.show();
    }
    // Whether the cell opened an editor that took the keys.
    bool type(int row, int column, const QString& text)
    {
        if (!QTest::qWaitForWindowActive(&m_Window))
            return false;
        m_Window.statusBar()->clearMessage();
        const QModelIndex cell = m_pView->model()->index(row, column);
        m_pView->setCurrentIndex(cell);
        m_pView->setFocus();
        QTest::keyClick(m_pView, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        if (!editor || editor == m_pView)
            return false;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits the edit on the next turn of the event loop.
        return QTest::qWaitFor([this] { return !m_pView->indexWidget(m_pView->currentIndex()); });
    }
    QString told() const { return m_Window.statusBar()->currentMessage(); }
    // The text the cell's editor shows when F2 opens it, Return then ending the edit untouched;
    // empty when no editor opened.
    QString opened(int row, int column)
    {
        if (!QTest::qWaitForWindowActive(&m_Window))
            return QString();
        const QModelIndex cell = m_pView->model()->index(row, column);
        m_pView->setCurrentIndex(cell);
        m_pView->setFocus();
        QTest::keyClick(m_pView, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        if (!editor || editor == m_pView)
            return QString();
        auto* line = qobject_cast<QLineEdit*>(editor);
        auto* box = qobject_cast<QAbstractSpinBox*>(editor);
        const QString shown = line ? line->text() : box ? box->text() : QString();
        QTest::keyClick(editor, Qt::Key_Return);
        if (!QTest::qWaitFor([this] { return !m_pView->indexWidget(m_pView->currentIndex()); }))
            return QString();
        return shown;
    }

private:
    QMainWindow m_Window;
    QTableView* m_pView = nullptr;
};

} // namespace

class DriverGroupDelegatesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_Settings.clear(); }

    // Keys typed into the 16-bit address and start value, in each of the table's codings: stored
    // as the coding reads them (zero typed with a sign is zero), or refused whole with the reason
    // in the field's own digits, the stored number kept.
    void aTypedNumberIsStoredAsTheCodingReadsItOrRefusedWithTheReason_data()
    {
        QTest::addColumn<int>("coding");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("why");
        const QString decimal =
            QStringLiteral(" is not a number this field reads: it takes decimal digits");
        const QString binary =
            QStringLiteral(" is not a number this field reads: it takes binary digits");
        const int kept = 7;
        struct Row
        {
            const char* name;
            CZMDataCoding coding;
            const char* typed;
            int stored;
            QString why;
        };
        const Row rows[] = {
            {"decimal, hexadecimal prefix", zmdcDec, "0x1F", kept, "0x1F" + decimal},
            {"decimal, exponent", zmdcDec, "1e3", kept, "1e3" + decimal},
            {"decimal, zero with a sign", zmdcDec, "-0", 0, ""},
            {"decimal, past 16 bits", zmdcDec, "65536", kept,
             "65536 is outside the range 0 to 65535"},
            {"decimal, negative", zmdcDec, "-1", kept, "-1 is outside the range 0 to 65535"},
            {"hexadecimal, with its prefix", zmdcHex, "0x1F", 31, ""},
            {"hexadecimal, digits that read as an exponent", zmdcHex, "1e3", 0x1e3, ""},
            {"hexadecimal, zero with a sign", zmdcHex, "-0", 0, ""},
            {"hexadecimal, past 16 bits", zmdcHex, "65536", kept,
             "65536 is outside the range 0 to FFFF"},
            {"hexadecimal, negative", zmdcHex, "-1", kept, "-1 is outside the range 0 to FFFF"},
            {"binary, hexadecimal prefix", zmdcBin, "0x1F", kept, "0x1F" + binary},
            {"binary, zero with a sign", zmdcBin, "-0", 0, ""},
            {"binary, negative", zmdcBin, "-1", kept,
             "-1 is outside the range 0 to 1111111111111111"},
        };
        for (const Row& row : rows) {
            QTest::newRow(row.name)
                << int(row.coding) << QString::fromLatin1(row.typed) << row.stored << row.why;
        }
    }

    void aTypedNumberIsStoredAsTheCodingReadsItOrRefusedWithTheReason()
    {
        QFETCH(int, coding);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(QString, why);
        for (const int column : {2, 11}) {
            CodedRegister r(7, static_cast<CZMDataCoding>(coding));
            ZMDriverTableGroupModel* m = r.model;
            ZMDriverTableGroupDelegate* delegate = r.delegate;
            QWidget parent;
            parent.show();
            QVERIFY(QTest::qWaitForWindowExposed(&parent));
            std::unique_ptr<QWidget> editor(
                delegate->createEditor(&parent, QStyleOptionViewItem(), m->index(0, column)));
            delegate->setEditorData(editor.get(), m->index(0, column));
            auto* spin = qobject_cast<ZMSpinBox*>(editor.get());
            QVERIFY(spin);
            spin->show();
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, typed);
            QCOMPARE(spin->text(), typed);
            delegate->setModelData(editor.get(), m, m->index(0, column));
            QCOMPARE(r.written(column), QString::number(stored));
            QCOMPARE(spin->Refusal(), why);
        }
    }

    void cellsOfferEditorsAsTheRowAllows_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("processing");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("offered");
        QTest::newRow("input registers: no direction")
            << "INPUT REGISTERS" << 0 << 2 << false << 3 << false;
        QTest::newRow("holding: direction") << "HOLDING REGISTERS" << 0 << 2 << false << 3 << true;
        QTest::newRow("coils: no format") << "COILS" << 1 << 0 << false << 4 << false;
        QTest::newRow("input: no start flag")
            << "HOLDING REGISTERS" << 0 << 2 << false << 7 << false;
        QTest::newRow("output: value") << "HOLDING REGISTERS" << 1 << 2 << false << 11 << true;
        QTest::newRow("input: no write mode")
            << "HOLDING REGISTERS" << 0 << 2 << false << 12 << false;
        QTest::newRow("borders need processing")
            << "HOLDING REGISTERS" << 0 << 2 << false << 9 << false;
        QTest::newRow("borders of analog") << "HOLDING REGISTERS" << 0 << 2 << true << 9 << true;
        QTest::newRow("no borders for discrete")
            << "HOLDING REGISTERS" << 0 << 0 << true << 9 << false;
    }
    void cellsOfferEditorsAsTheRowAllows()
    {
        QFETCH(QString, type);
        QFETCH(int, direction);
        QFETCH(int, format);
        QFETCH(bool, processing);
        QFETCH(int, column);
        QFETCH(bool, offered);
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 1);
        reg(p.modbus, 0).setRegisterType(type);
        reg(p.modbus, 0).setDirection(direction);
        reg(p.modbus, 0).setFormat(format);
        reg(p.modbus, 0).setProcessingUsed(processing);
        QWidget parent;
        auto* delegate = static_cast<QStyledItemDelegate*>(p.modbus->GetDelegate());
        std::unique_ptr<QWidget> editor(delegate->createEditor(
            &parent, QStyleOptionViewItem(), Project::model(p.modbus)->index(0, column)));
        QCOMPARE(editor != nullptr, offered);
    }

    // The generator table's spin boxes offer the table's ranges: any amplitude from 0 a float
    // holds, a phase of 0 to 100000, the period a project file keeps and any frequency (above
    // 2000 Hz the period is 0 ms, stored as typed); the register address likewise.
    void spinBoxesOfferWhatTheSettingsKeep_data()
    {
        QTest::addColumn<bool>("generator");
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        // Any amplitude from 0 a float holds, as the plug-in computes in floats.
        QTest::newRow("amplitude") << true << 1 << 0.0 << double(std::numeric_limits<float>::max());
        QTest::newRow("period") << true << 2 << 1.0 << 10000000.0;
        // Any frequency a float holds: above 2000 Hz the period is 0 ms, stored as typed.
        QTest::newRow("frequency")
            << true << 3 << 0.0001 << double(std::numeric_limits<float>::max());
        QTest::newRow("phase") << true << 4 << 0.0 << 100000.0;
        QTest::newRow("register address") << false << 2 << 0.0 << 65535.0;
    }
    void spinBoxesOfferWhatTheSettingsKeep()
    {
        QFETCH(bool, generator);
        QFETCH(int, column);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        Project p;
        ZMCoreGeneralGroupElement* g = generator ? p.generators : p.modbus;
        p.fill(g, generator ? T::Generator1 : T::Modbus_Register, QStringLiteral("G"), 1);
        QWidget parent;
        auto* delegate = static_cast<QStyledItemDelegate*>(g->GetDelegate());
        std::unique_ptr<QWidget> editor(delegate->createEditor(
            &parent, QStyleOptionViewItem(), Project::model(g)->index(0, column)));
        QVERIFY(editor);
        if (auto* real = qobject_cast<QDoubleSpinBox*>(editor.get())) {
            QCOMPARE(real->minimum(), lowest);
            QCOMPARE(real->maximum(), highest);
        } else {
            auto* whole = qobject_cast<QSpinBox*>(editor.get());
            QVERIFY(whole);
            QCOMPARE(double(whole->minimum()), lowest);
            QCOMPARE(double(whole->maximum()), highest);
        }
    }

    // The register table offers the 16-bit addresses; an editor opened on a stored address past
    // them (one the register's page takes) holds it, so that it neither shows 65535 nor writes it.
    void aRegisterAddressPast16BitsOpensAsStored_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("past 16 bits") << 65536;
        QTest::newRow("highest") << std::numeric_limits<int>::max();
    }
    void aRegisterAddressPast16BitsOpensAsStored()
    {
        QFETCH(int, stored);
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 1);
        reg(p.modbus, 0).setRegisterAddress(stored);
        ZMDriverTableGroupModel* m = Project::model(p.modbus);
        auto* delegate = static_cast<QStyledItemDelegate*>(p.modbus->GetDelegate());
        QWidget parent;
        std::unique_ptr<QWidget> editor(
            delegate->createEditor(&parent, QStyleOptionViewItem(), m->index(0, 2)));
        auto* spin = qobject_cast<QSpinBox*>(editor.get());
        QVERIFY(spin);
        delegate->setEditorData(spin, m->index(0, 2));
        QCOMPARE(spin->value(), stored);
        spin->stepBy(-1);
        delegate->setModelData(spin, m, m->index(0, 2));
        QCOMPARE(reg(p.modbus, 0).RegisterAddress(), stored - 1);
    }

    // The read/write table's address words offer -2147483647 to 2147483647; an editor opened on a
    // stored word past that (the lowest 32-bit value, which the tag's page takes) holds that word,
    // so that leaving it writes back what was stored.
    void addressWordsOpenAsTheyAreStored_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("stored");
        QTest::newRow("W0 lowest") << 1 << std::numeric_limits<int>::min();
        QTest::newRow("W1 minus one") << 2 << -1;
        QTest::newRow("W2 lowest") << 3 << std::numeric_limits<int>::min();
        QTest::newRow("W3 highest") << 4 << std::numeric_limits<int>::max();
    }
    void addressWordsOpenAsTheyAreStored()
    {
        QFETCH(int, column);
        QFETCH(int, stored);
        Project p;
        p.fill(p.rw, T::Read_Write_Driver_Tag, QStringLiteral("T"), 1);
        auto& settings = static_cast<ZMCoreDriverRWTagElement*>(p.rw->Get(0))->GetSettings();
        // A switch, not a table of member pointers: GCC's optimised sanitizer build takes such a
        // table's entries for uninitialised.
        switch (column) {
        case 1:
            settings.setW0(stored);
            break;
        case 2:
            settings.setW1(stored);
            break;
        case 3:
            settings.setW2(stored);
            break;
        default:
            settings.setW3(stored);
            break;
        }
        ZMDriverTableGroupModel* m = Project::model(p.rw);
        auto* delegate = static_cast<QStyledItemDelegate*>(p.rw->GetDelegate());
        QWidget parent;
        std::unique_ptr<QWidget> editor(
            delegate->createEditor(&parent, QStyleOptionViewItem(), m->index(0, column)));
        auto* spin = qobject_cast<QSpinBox*>(editor.get());
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), -2147483647);
        QCOMPARE(spin->maximum(), std::numeric_limits<int>::max());
        delegate->setEditorData(spin, m->index(0, column));
        QCOMPARE(spin->value(), stored);
        delegate->setModelData(spin, m, m->index(0, column));
        QCOMPARE(m->data(m->index(0, column), Qt::DisplayRole).toInt(), stored);
    }

    // A word typed into the read/write table: -2147483647 is the smallest it takes, the lowest
    // 32-bit value is refused with the reason and the stored word kept.
    void theSmallestWordTypedIsMinus2147483647()
    {
        Project p;
        p.fill(p.rw, T::Read_Write_Driver_Tag, QStringLiteral("T"), 1);
        auto& settings = static_cast<ZMCoreDriverRWTagElement*>(p.rw->Get(0))->GetSettings();
        settings.setW0(5);
        TableEdit edit(p.rw);
        QVERIFY(edit.type(0, 1, "-2147483648"));
        QCOMPARE(settings.W0(), 5);
        QCOMPARE(edit.told(), QStringLiteral("\"W0\": -2147483648 is outside the range "
                                             "-2147483647 to 2147483647; the value stays 5."));
        QVERIFY(edit.type(0, 1, "-2147483647"));
        QCOMPARE(settings.W0(), -2147483647);
    }

    // The "Value" cell of a holding register takes what its format holds, typed into the table
    // and ended with Return: a real for the analog format, a 32-bit word for "Discrete (32)", a
    // 16-bit word for "Discrete (16)", 0 or 1 for a coil; what the format cannot hold is refused
    // with the reason and the stored value kept.
    void theValueCellTakesWhatTheRegistersFormatHolds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("coding");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // the value kept: refused
        QTest::addColumn<QString>("why");
        const QString holding = QStringLiteral("HOLDING REGISTERS");
        const auto add = [](const char* name, const QString& type, int format, CZMDataCoding coding,
                            const char* typed, const char* stored, const QString& why) {
            QTest::newRow(name) << type << format << int(coding) << typed << stored << why;
        };
        add("analog, a fraction", holding, 2, zmdcDec, "12.5", "12.5", "");
        add("analog, past 16 bits", holding, 2, zmdcDec, "70000", "70000", "");
        add("analog, negative with an exponent", holding, 2, zmdcDec, "-2.5e3", "-2.5e3", "");
        add("analog, no number", holding, 2, zmdcDec, "12,5", "7",
            "12,5 is no number; write one such as 2.5, -12 or 1e3, with a point before the "
            "fraction");
        add("analog, past a float", holding, 2, zmdcDec, "1e39", "7",
            "1e39 is outside the range -3.40282347e+38 to 3.40282347e+38 of a float register");
        add("32 bits, past 16", holding, 1, zmdcDec, "70000", "70000", "");
        add("32 bits, highest", holding, 1, zmdcDec, "4294967295", "4294967295", "");
        add("32 bits, hexadecimal", holding, 1, zmdcHex, "FFFFFFFF", "4294967295", "");
        add("32 bits, zero with a sign", holding, 1, zmdcDec, "-0", "0", "");
        add("32 bits, past 32", holding, 1, zmdcDec, "4294967296", "7",
            "4294967296 is outside the range 0 to 4294967295");
        add("32 bits, negative", holding, 1, zmdcDec, "-1", "7",
            "-1 is outside the range 0 to 4294967295");
        add("32 bits, a fraction", holding, 1, zmdcDec, "12.5", "7", "12.5 is not a whole number");
        add("16 bits, past 16", holding, 0, zmdcDec, "70000", "7",
            "70000 is outside the range 0 to 65535");
        add("16 bits, highest", holding, 0, zmdcDec, "65535", "65535", "");
        // A coil starts from 0 here: 7 is no bit.
        add("coil, a bit", QStringLiteral("COILS"), 0, zmdcDec, "1", "1", "");
        add("coil, past a bit", QStringLiteral("COILS"), 0, zmdcDec, "2", "0",
            "2 is outside the range 0 to 1");
    }
    void theValueCellTakesWhatTheRegistersFormatHolds()
    {
        QFETCH(QString, type);
        QFETCH(int, format);
        QFETCH(int, coding);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, why);
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 1);
        reg(p.modbus, 0).setRegisterType(type);
        reg(p.modbus, 0).setFormat(format);
        reg(p.modbus, 0).setDirection(1);
        const QString kept = type == QLatin1String("COILS") ? "0" : "7";
        reg(p.modbus, 0).setDefaultValue(kept);
        TableEdit edit(p.modbus, static_cast<CZMDataCoding>(coding));
        QVERIFY(edit.type(0, 11, typed));
        QCOMPARE(reg(p.modbus, 0).DefaultValue(), stored);
        if (why.isEmpty())
            QCOMPARE(edit.told(), QString());
        else
            QCOMPARE(edit.told(),
                     QStringLiteral("\"Value\": %1; the value stays %2.").arg(why, kept));
    }

    // The "Value" cell opens on the start value the register holds, as its format holds it, and
    // an edit ended untouched keeps it: a box of 0 to 65535 whole numbers opened a float
    // register's 12.5 as 12, its -2.5e3 as 0 and a 32-bit one's 70000 as 65535, so that the next
    // key dialled from a number the register never held.
    void theValueCellOpensOnTheStartValueTheFormatHolds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("coding");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        const QString holding = QStringLiteral("HOLDING REGISTERS");
        const auto add = [](const char* name, const QString& type, int format, CZMDataCoding coding,
                            const char* stored, const char* shown) {
            QTest::newRow(name) << type << format << int(coding) << stored << shown;
        };
        add("analog, a fraction", holding, 2, zmdcDec, "12.5", "12.5");
        add("analog, past 16 bits", holding, 2, zmdcDec, "70000", "70000");
        add("analog, negative with an exponent", holding, 2, zmdcDec, "-2.5e3", "-2.5e3");
        add("32 bits, past 16", holding, 1, zmdcDec, "70000", "70000");
        add("32 bits, highest", holding, 1, zmdcDec, "4294967295", "4294967295");
        add("32 bits, highest in hexadecimal", holding, 1, zmdcHex, "4294967295", "FFFFFFFF");
    }
    void theValueCellOpensOnTheStartValueTheFormatHolds()
    {
        QFETCH(QString, type);
        QFETCH(int, format);
        QFETCH(int, coding);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 1);
        reg(p.modbus, 0).setRegisterType(type);
        reg(p.modbus, 0).setFormat(format);
        reg(p.modbus, 0).setDirection(1);
        reg(p.modbus, 0).setDefaultValue(stored);
        TableEdit edit(p.modbus, static_cast<CZMDataCoding>(coding));
        QCOMPARE(edit.opened(0, 11), shown);
        QCOMPARE(reg(p.modbus, 0).DefaultValue(), stored);
        QCOMPARE(edit.told(), QString());
    }

    void choosingAnInputTypeMakesTheRowAnInput()
    {
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 1);
        reg(p.modbus, 0).setDirection(2);
        ZMDriverTableGroupModel* m = Project::model(p.modbus);
        auto* delegate = static_cast<QStyledItemDelegate*>(p.modbus->GetDelegate());
        QWidget parent;
        std::unique_ptr<QWidget> editor(
            delegate->createEditor(&parent, QStyleOptionViewItem(), m->index(0, 1)));
        auto* box = qobject_cast<QComboBox*>(editor.get());
        QVERIFY(box);
        box->setCurrentText(QStringLiteral("DISCRETE INPUTS"));
        delegate->setModelData(box, m, m->index(0, 1));
        QCOMPARE(reg(p.modbus, 0).RegisterType(), QStringLiteral("DISCRETE INPUTS"));
        QCOMPARE(reg(p.modbus, 0).Direction(), 0);
    }

    void aDuplicateNameIsRefusedAndAnUnchangedSpinWritesNothing()
    {
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 2);
        ZMDriverTableGroupModel* m = Project::model(p.modbus);
        auto* delegate = static_cast<QStyledItemDelegate*>(p.modbus->GetDelegate());
        QWidget parent;
        std::unique_ptr<QWidget> line(
            delegate->createEditor(&parent, QStyleOptionViewItem(), m->index(0, 0)));
        static_cast<ZMLineEdit*>(line.get())->setText(QStringLiteral("R2"));
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        delegate->setModelData(line.get(), m, m->index(0, 0));
        QTRY_VERIFY(box->shown);
        QVERIFY(box->text.contains(QStringLiteral("\"R2\" already exists")));
        QCOMPARE(p.modbus->Get(0)->GetName(), QStringLiteral("R1"));

        reg(p.modbus, 1).setDirection(1);
        reg(p.modbus, 1).setDefaultValue(QStringLiteral("1.5"));
        std::unique_ptr<QWidget> spin(
            delegate->createEditor(&parent, QStyleOptionViewItem(), m->index(1, 11)));
        delegate->setEditorData(spin.get(), m->index(1, 11));
        delegate->setModelData(spin.get(), m, m->index(1, 11));
        QCOMPARE(reg(p.modbus, 1).DefaultValue(), QStringLiteral("1.5"));
        QVERIFY(!m->isUndo());
    }

    // A number cell opens on the stored number, shown in the table's coding, and writes back what
    // was dialled in the form the register keeps (the start value as decimal digits).
    void codedCellsOpenOnTheStoredNumberInTheTablesBase_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("coding");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("stored");
        QTest::newRow("address, hexadecimal") << 2 << int(zmdcHex) << 16 << "31";
        QTest::newRow("address, binary") << 2 << int(zmdcBin) << 2 << "31";
        QTest::newRow("start value, decimal") << 11 << int(zmdcDec) << 10 << "31";
        QTest::newRow("start value, hexadecimal") << 11 << int(zmdcHex) << 16 << "31";
        QTest::newRow("start value, binary") << 11 << int(zmdcBin) << 2 << "31";
    }

    void codedCellsOpenOnTheStoredNumberInTheTablesBase()
    {
        QFETCH(int, column);
        QFETCH(int, coding);
        QFETCH(int, base);
        QFETCH(QString, stored);
        CodedRegister r(255, static_cast<CZMDataCoding>(coding));
        ZMDriverTableGroupModel* m = r.model;
        ZMDriverTableGroupDelegate* delegate = r.delegate;
        QWidget parent;
        std::unique_ptr<QWidget> editor(
            delegate->createEditor(&parent, QStyleOptionViewItem(), m->index(0, column)));
        delegate->setEditorData(editor.get(), m->index(0, column));
        auto* spin = qobject_cast<ZMSpinBox*>(editor.get());
        QVERIFY(spin);
        QCOMPARE(spin->value(), 255);
        QCOMPARE(spin->displayIntegerBase(), base);
        QCOMPARE(spin->text(), QString::number(255, base));
        spin->setValue(31);
        delegate->setModelData(editor.get(), m, m->index(0, column));
        QCOMPARE(r.written(column), stored);
    }

    void dictionariesAreChosenByPathAndNamedInTooltips()
    {
        Project p;
        p.fill(p.rw, T::Read_Write_Driver_Tag, QStringLiteral("T"), 1);
        p.context(p.rw);
        ZMDriverTableGroupModel* m = Project::model(p.rw);
        auto* delegate = static_cast<ZMDriverTableGroupDelegate*>(p.rw->GetDelegate());
        QWidget parent;
        std::unique_ptr<QWidget> editor(
            delegate->createEditor(&parent, QStyleOptionViewItem(), m->index(0, 7)));
        auto* box = qobject_cast<QComboBox*>(editor.get());
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries << box->itemText(i);
        QCOMPARE(entries, (QStringList{"None", "Plant.Pumps", "Plant.Valves", "Limits"}));
        box->setCurrentIndex(2);
        delegate->setModelData(box, m, m->index(0, 7));
        auto& settings = static_cast<ZMCoreDriverRWTagElement*>(p.rw->Get(0))->GetSettings();
        QCOMPARE(settings.MessageLogIndex(), int(p.valves->GetID()));
        QCOMPARE(delegate->TooltipText(m->index(0, 7)), QStringLiteral("Plant.Valves"));
        settings.setDirection(2);
        QCOMPARE(delegate->TooltipText(m->index(0, 5)), QStringLiteral("Input/Output"));
        settings.setDirection(5);
        QCOMPARE(delegate->TooltipText(m->index(0, 5)), QString());
        QCOMPARE(delegate->TooltipText(m->index(0, 8)), QString()); // a flag has no text
    }

    void flagsAreDrawnAsBoxesAndHoveredCellsInOlive()
    {
        Project p;
        p.fill(p.modbus, T::Modbus_Register, QStringLiteral("R"), 1);
        reg(p.modbus, 0).setToArchive(true);
        ZMDriverTableGroupModel* m = Project::model(p.modbus);
        auto* delegate = static_cast<QStyledItemDelegate*>(p.modbus->GetDelegate());
        QImage image(100, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 100, 20);
        option.state = QStyle::State_Enabled | QStyle::State_MouseOver;
        {
            QPainter painter(&image);
            delegate->paint(&painter, option, m->index(0, 6));
        }
        const QRgb outline = qRgb(4, 185, 127);
        QCOMPARE(image.pixel(4, 4), outline);                  // the box's corner
        QCOMPARE(image.pixel(10, 10), outline);                // a set flag fills the box
        QCOMPARE(image.pixel(17, 10), qRgb(0x80, 0x80, 0x00)); // hover fill beside the box
        QCOMPARE(image.pixel(95, 2), qRgb(0x80, 0x80, 0x00));
    }

private:
    zm_ide_test::SettingsStore m_Settings;
};

QTEST_MAIN(DriverGroupDelegatesTest)
#include "tst_zm_driver_group_editor_delegates.moc"
