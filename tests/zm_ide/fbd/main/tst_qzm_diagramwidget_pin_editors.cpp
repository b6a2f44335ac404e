// The pins' pop-ups over a plain parent widget and a stand-in diagram, without a diagram
// widget: which pop-up a pin takes, the corner it stands at, and what it asks of the diagram and
// when.

#include "zm_ide/fbd/main/qzm_diagramwidget_pin_editors.h"

#include "tests/zm_ide/fbd/main/zm_diagram_lists_test_support.h"
#include "zm_ide/fbd/main/zm_fbd_pin_dialogs.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "fbd/model/qzm_fs_registers.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

using namespace zm_diagram_lists_test;

// A diagram that offers two variables and logs what the pop-ups ask of it.
class StandInSite : public IZMDiagramPinEditorsSite
{
public:
    QStringList PinVariableNames(CZMDirection) const override { return {"Speed", "Level"}; }
    void RecordChange(const QString& action) override
    {
        log << "record " + action;
        if (onRecord)
            onRecord();
    }
    void Redraw() override { log << "redraw"; }
    void PinConstantSet(CZMEntry*, const CZMData& newValue, const CZMData&) override
    {
        log << "constant " + QString::number(newValue.to_double());
    }
    void PinConstantDeleted(CZMEntry*, const Zm::CZMEntrySettings&,
                            const Zm::CZMEntrySettings&) override
    {
        log << "constant deleted";
    }
    void PinVariableSet(CZMFBD*, CZMEntry*, CZMDirection, const QString& name) override
    {
        log << "variable " + name;
    }
    void PinVariableDeleted(CZMRegister* reg) override
    {
        log << "unbind " + (reg ? QString::fromStdString(reg->GetTitle()) : QString("nothing"));
    }

    QStringList log;
    std::function<void()> onRecord;
};

// Block a in (2, 1): X holds the constant 42, Y is free, Z is bound to the variable Level and W
// is fed by block b; its output Q is free.
class PinEditors : public DiagramLists
{
protected:
    void SetUp() override
    {
        DiagramLists::SetUp();
        qRegisterMetaType<CZMData>();
        Zm::CZMEntrySettings constant = pin("X", tdIN, CZMLinkType::Constant);
        constant.InitCZMData(42.0);
        a = addBlock(2, 1, {constant, pin("Y", tdIN), pin("Z", tdIN), pin("W", tdIN)});
        b = addBlock(4, 1);
        level = addRegister("Level", 1, 2);
        a->GetEntry(tdIN, 2)->SetLink(level, CZMLinkType::RegisterIn, 0, 0);
        a->GetEntry(tdIN, 3)->SetLink(b->GetEntry(tdOUT, 0), CZMLinkType::FBDOut, 1, 0);
        parent.resize(900, 700);
        parent.show();
    }
    void TearDown() override
    {
        editors.Close();
        DiagramLists::TearDown();
    }

    QPoint centre() const { return area.center(); }
    void openConstant(long index, QPoint at)
    {
        editors.OpenConstant(nullptr, a, tdIN, index, at, area);
    }
    void openVariable(CZMDirection side, long index, QPoint at)
    {
        editors.OpenVariable(nullptr, a, side, index, at, area);
    }
    // Deletes the pop-ups that closed themselves.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Away from the parent's corner, so that a pop-up placed by other coordinates misses it.
    const QRect area{40, 30, 800, 600};
    QWidget parent;
    StandInSite site;
    ZMDiagramPinEditors editors{&parent, site};
    CZMFBD* a = nullptr;
    CZMFBD* b = nullptr;
    CZMRegister* level = nullptr;
};

} // namespace

TEST_F(PinEditors, APinsDoubleClickOpensThePopUpItTakes)
{
    struct Case
    {
        const char* what;
        CZMDirection side;
        long index;
        bool constant, variable;
        int chosen; // the variable pop-up's current name
    } cases[] = {
        {"a constant input: its constant", tdIN, 0, true, false, -1},
        {"an input bound to a variable: that variable", tdIN, 2, false, true, 1},
        {"an input fed by a block: none", tdIN, 3, false, false, -1},
        {"an output: a variable", tdOUT, 0, false, true, 0},
    };
    for (const Case& c : cases) {
        editors.Open(nullptr, a, c.side, c.index, centre(), area);
        EXPECT_EQ(editors.ConstantEditor() != nullptr, c.constant) << c.what;
        ASSERT_EQ(editors.VariableEditor() != nullptr, c.variable) << c.what;
        if (c.variable) {
            EXPECT_EQ(editors.VariableEditor()->form().cbVariablesList->currentIndex(), c.chosen)
                << c.what;
            EXPECT_EQ(editors.VariableEditor()->parentWidget(), &parent) << c.what;
        }
        editors.Close();
    }
    // No block, or no such pin: nothing opens.
    editors.Open(nullptr, nullptr, tdIN, 0, centre(), area);
    editors.Open(nullptr, a, tdIN, 9, centre(), area);
    EXPECT_EQ(editors.ConstantEditor(), nullptr);
    EXPECT_EQ(editors.VariableEditor(), nullptr);
    EXPECT_TRUE(site.log.isEmpty()) << site.log.join(", ").toStdString();
}

TEST_F(PinEditors, AFreeInputIsOfferedAVariableOrAConstantFirst)
{
    struct Case
    {
        const char* what;
        std::optional<int> pick; // the menu's entry, or none (Escape)
        bool constant, variable;
    } cases[] = {
        {"the first entry", 0, false, true},
        {"the second entry", 1, true, false},
        {"none", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        QStringList offered;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << c.what;
            for (QAction* action : menu->actions())
                offered << action->text();
            if (c.pick) {
                menu->setActiveAction(menu->actions().at(*c.pick));
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        editors.Open(nullptr, a, tdIN, 1, centre(), area);
        EXPECT_EQ(offered, QStringList({"Set Variable", "Set Constant"})) << c.what;
        EXPECT_EQ(editors.ConstantEditor() != nullptr, c.constant) << c.what;
        EXPECT_EQ(editors.VariableEditor() != nullptr, c.variable) << c.what;
        editors.Close();
    }
}

TEST_F(PinEditors, OneOpenPopUpAtATimeAndNoConstantOnAnOutputOrALinkedInput)
{
    openConstant(0, centre());
    ASSERT_NE(editors.ConstantEditor(), nullptr);
    const QPointer<QWidget> first = editors.ConstantEditor();
    openVariable(tdOUT, 0, centre());
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(editors.ConstantEditor(), nullptr);
    ASSERT_NE(editors.VariableEditor(), nullptr);
    const QPointer<QWidget> second = editors.VariableEditor();
    // Asked for where it does not belong, the constant pop-up still closes the open one.
    editors.OpenConstant(nullptr, a, tdOUT, 0, centre(), area);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(editors.ConstantEditor(), nullptr);
    for (long linked : {2, 3}) {
        openConstant(linked, centre());
        EXPECT_EQ(editors.ConstantEditor(), nullptr) << linked;
    }
    openConstant(1, centre());
    EXPECT_NE(editors.ConstantEditor(), nullptr);
    editors.Close();
    EXPECT_EQ(editors.ConstantEditor(), nullptr);
    EXPECT_EQ(editors.VariableEditor(), nullptr);
}

TEST_F(PinEditors, APopUpStandsAtTheFirstCornerOfThePinThatFitsTheArea)
{
    openConstant(0, centre());
    ASSERT_NE(editors.ConstantEditor(), nullptr);
    const QSize constantSize = editors.ConstantEditor()->size();
    openVariable(tdIN, 2, centre());
    ASSERT_NE(editors.VariableEditor(), nullptr);
    const QSize variableSize = editors.VariableEditor()->size();
    const QPoint topLeft = area.topLeft() + QPoint(5, 5);
    const QPoint topRight = area.topRight() + QPoint(-5, 5);
    struct Case
    {
        const char* what;
        bool constant;
        CZMDirection side;
        QPoint pinAt;
        EntryConstantDialogPos tail;
    } cases[] = {
        {"a constant's up-left of the pin", true, tdIN, centre(), ecdpBottomRight},
        {"a constant's down-right near the top-left", true, tdIN, topLeft, ecdpTopLeft},
        {"an input's variable up-left of the pin", false, tdIN, centre(), ecdpBottomRight},
        {"an output's variable up-right of the pin", false, tdOUT, centre(), ecdpBottomLeft},
        {"an output's down-left near the top-right", false, tdOUT, topRight, ecdpTopRight},
    };
    for (const Case& c : cases) {
        if (c.constant)
            openConstant(0, c.pinAt);
        else
            openVariable(c.side, c.side == tdIN ? 2 : 0, c.pinAt);
        QWidget* popUp =
            c.constant ? static_cast<QWidget*>(editors.ConstantEditor()) : editors.VariableEditor();
        ASSERT_NE(popUp, nullptr) << c.what;
        const auto* bubble = static_cast<ZMFBDPinPopup*>(popUp);
        EXPECT_EQ(bubble->dialogPos(), c.tail) << c.what;
        const QRect g = popUp->geometry();
        EXPECT_EQ(g.size(), c.constant ? constantSize : variableSize) << c.what;
        EXPECT_TRUE(area.contains(g)) << c.what;
        // The tail's corner is the pin.
        const QPoint corner = c.tail == ecdpBottomRight  ? g.bottomRight() + QPoint(1, 1)
                              : c.tail == ecdpBottomLeft ? g.bottomLeft() + QPoint(0, 1)
                              : c.tail == ecdpTopRight   ? g.topRight() + QPoint(1, 0)
                                                         : g.topLeft();
        EXPECT_EQ(corner, c.pinAt) << c.what;
    }
    // Where no corner fits, a constant's pop-up is not shown, and a variable's stands at the
    // first corner of its side all the same.
    const QRect tiny(area.topLeft(), QSize(20, 20));
    editors.OpenConstant(nullptr, a, tdIN, 0, tiny.center(), tiny);
    EXPECT_EQ(editors.ConstantEditor(), nullptr);
    editors.OpenVariable(nullptr, a, tdIN, 2, tiny.center(), tiny);
    ASSERT_NE(editors.VariableEditor(), nullptr);
    EXPECT_EQ(editors.VariableEditor()->dialogPos(), ecdpBottomRight);
    editors.OpenVariable(nullptr, a, tdOUT, 0, tiny.center(), tiny);
    ASSERT_NE(editors.VariableEditor(), nullptr);
    EXPECT_EQ(editors.VariableEditor()->dialogPos(), ecdpBottomLeft);
}

TEST_F(PinEditors, AConstantsStepOpensBeforeItsPinIsWritten)
{
    CZMEntry* x = a->GetEntry(tdIN, 0);
    std::optional<double> recorded;
    site.onRecord = [&] {
        CZMData value;
        recorded = x->GetConstant(value) ? std::optional<double>(value.to_double()) : std::nullopt;
    };
    openConstant(0, centre());
    ASSERT_NE(editors.ConstantEditor(), nullptr);
    editors.ConstantEditor()->form().leValue->setText("17");
    QTest::mouseClick(editors.ConstantEditor()->form().pbSet, Qt::LeftButton);
    settle();
    EXPECT_EQ(site.log, QStringList({"record Set constant", "constant 17", "redraw"}));
    EXPECT_EQ(recorded, 42.0);
    EXPECT_EQ(editors.ConstantEditor(), nullptr);

    site.log.clear();
    openConstant(0, centre());
    ASSERT_NE(editors.ConstantEditor(), nullptr);
    QTest::mouseClick(editors.ConstantEditor()->form().pbDelete, Qt::LeftButton);
    settle();
    EXPECT_EQ(site.log, QStringList({"record Delete constant", "constant deleted", "redraw"}));
    EXPECT_EQ(recorded, 17.0);
    EXPECT_FALSE(x->IsConstant());
    EXPECT_EQ(editors.ConstantEditor(), nullptr);
}

TEST_F(PinEditors, TheVariablePopUpAsksForTheBindingAndForTheUnbindingOfABoundPin)
{
    openVariable(tdOUT, 0, centre());
    ASSERT_NE(editors.VariableEditor(), nullptr);
    QTest::mouseClick(editors.VariableEditor()->form().pbSet, Qt::LeftButton);
    settle();
    // The binding is the diagram's: the pop-up itself leaves the pin alone.
    EXPECT_EQ(site.log, QStringList({"variable Speed", "redraw"}));
    EXPECT_EQ(a->GetEntry(tdOUT, 0)->GetEntryLinkType(), CZMLinkType::NoLink);
    EXPECT_EQ(editors.VariableEditor(), nullptr);

    // A pin bound to no register has nothing to unbind.
    site.log.clear();
    openVariable(tdOUT, 0, centre());
    ZMEntryVariableDialog* unbound = editors.VariableEditor();
    ASSERT_NE(unbound, nullptr);
    emit unbound->deleteSet(a, a->GetEntry(tdOUT, 0), tdOUT);
    EXPECT_TRUE(site.log.isEmpty()) << site.log.join(", ").toStdString();
    EXPECT_EQ(editors.VariableEditor(), unbound);

    // The pop-up of a bound pin is let go of before the register goes, and deleted later.
    openVariable(tdIN, 2, centre());
    const QPointer<ZMEntryVariableDialog> bound = editors.VariableEditor();
    ASSERT_FALSE(bound.isNull());
    QTest::mouseClick(bound->form().pbDelete, Qt::LeftButton);
    EXPECT_EQ(site.log, QStringList({"unbind Level"}));
    EXPECT_EQ(editors.VariableEditor(), nullptr);
    ASSERT_FALSE(bound.isNull());
    EXPECT_FALSE(bound->isVisible());
    settle();
    EXPECT_TRUE(bound.isNull());
}
