// FBD programs drawn as an engineer draws them, through mouse events on the real diagram's
// viewport: built-in blocks dropped from the palette's drag into cells, constants typed into the
// pins' pop-ups (the pin's menu, then its constant editor), links Ctrl-dragged from an output to an
// input and from an input to an output, one output branched to two inputs. What the diagram stored
// is read back from the program's elements, which the project saves and the export hands to the
// station; the export's checks (F5) judge it, and the simulation runs it: what the engineer sees of
// both is printed beside what the test expects.

#include "tests/zm_ide/fbd/simulation/zm_simulation_cycle_runner.h"
#include "tests/zm_time_factor.h"

#include "core/settings/zm_arm_settings.h"
#include "zm_ide/dialogs/zm_export_checks.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_pin_editors.h"
#include "zm_ide/fbd/main/zm_fbd_pin_dialogs.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <iostream>

namespace {

using namespace zm_fbd_test;
using namespace zm_fs_cycle_test;

// What the runtime's FBD interpreter gave for a program, run by its helper (the two programs'
// builds of the FBD model never meet in one process): the outputs of each cycle in watch order,
// and the blocks that failed in it.
struct RuntimeRun
{
    int load = -1;
    std::vector<std::vector<double>> outputs;
    std::vector<std::vector<std::string>> faults;
};

RuntimeRun runAtTheStation(const CycleCase& c)
{
    QProcess helper;
    helper.start(QStringLiteral(ZM_FBD_CYCLES_HELPER), {QStringLiteral("case")});
    const std::string text = CaseText(c);
    helper.write(text.data(), qint64(text.size()));
    helper.closeWriteChannel();
    const bool finished = helper.waitForFinished(zm_test::Scaled(240000));
    EXPECT_TRUE(finished && helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0)
        << helper.readAllStandardError().toStdString();
    if (!finished)
        helper.kill();
    RuntimeRun run;
    for (const QByteArray& line : helper.readAllStandardOutput().split('\n')) {
        if (line.startsWith("program ")) {
            run.load = line.split(' ').value(2).toInt();
        } else if (line.startsWith("fault ") && !run.faults.empty()) {
            run.faults.back().push_back(line.mid(6).toStdString());
        } else if (!line.isEmpty()) {
            std::vector<double> values;
            for (const QByteArray& word : line.split(' '))
                values.push_back(std::strtod(word.constData(), nullptr));
            run.outputs.push_back(std::move(values));
            run.faults.emplace_back();
        }
    }
    return run;
}

constexpr Zm::uint32_t kAdd = 201;
constexpr Zm::uint32_t kSubtract = 203;
constexpr Zm::uint32_t kDivide = 205;
constexpr Zm::uint32_t kInverse = 211;
constexpr Zm::uint32_t kIfTrue = 901;

class DrawnByHand : public CycleSimulation
{
protected:
    CZMFBD* block(long i) const { return host->GetFBDsList()->Get(i); }
    ZMDiagramFBDItem* blockItem(long i) const { return itemOf<ZMDiagramFBDItem>(block(i)); }
    QWidget* viewport() const { return view()->viewport(); }
    QPoint at(QPointF scene) const { return view()->mapFromScene(scene); }
    QPointF cellCentre(int x, int y) const
    {
        return widget()->GetGrid()->GetCellRect(x, y).center();
    }
    QPointF pinPoint(long b, CZMDirection side, long i) const
    {
        return blockItem(b)->pos() + blockItem(b)->GetCLinkPoint(side, i);
    }

    // A move with buttons and modifiers held; the cursor follows, as the gestures read it.
    void moveTo(QPointF scene, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        const QPoint p = at(scene);
        QCursor::setPos(viewport()->mapToGlobal(p));
        QMouseEvent event(QEvent::MouseMove, p, viewport()->mapToGlobal(p), Qt::NoButton, buttons,
                          modifiers);
        QApplication::sendEvent(viewport(), &event);
    }
    void release(QPointF scene, Qt::KeyboardModifiers modifiers)
    {
        QCursor::setPos(viewport()->mapToGlobal(at(scene)));
        QTest::mouseRelease(viewport(), Qt::LeftButton, modifiers, at(scene));
    }

    // The palette's drag of a built-in block, moved in steps of a few pixels over the diagram and
    // released over a cell.
    void dropBlock(Zm::uint32_t classId, int x, int y)
    {
        Zm::CZMFBDSettings settings;
        settings.class_id = classId;
        const QPointF from = cellCentre(10, 10);
        QCursor::setPos(viewport()->mapToGlobal(at(from)));
        widget()->AddDragElement(host->GetFBDsList(), QVariant::fromValue(settings), {});
        ASSERT_EQ(widget()->GetEditMode(), ZMDiagramWidget::AddingElement);
        const QPointF to = cellCentre(x, y);
        for (int k = 1; k <= 8; ++k)
            moveTo(from + (to - from) * k / 8.0, Qt::NoButton, Qt::NoModifier);
        release(to, Qt::NoModifier);
    }

    // Ctrl-drag from a pin to a pin, in small steps and then one large jump, as a hand moves.
    void dragLink(QPointF from, QPointF to)
    {
        QCursor::setPos(viewport()->mapToGlobal(at(from)));
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::ControlModifier, at(from));
        for (int k = 1; k <= 3; ++k)
            moveTo(from + QPointF(2 * k, k), Qt::LeftButton, Qt::ControlModifier);
        moveTo(to, Qt::LeftButton, Qt::ControlModifier);
        release(to, Qt::ControlModifier);
    }

    // A double click on a free input opens its menu; "Set Constant" opens the constant editor,
    // where the number is typed (for a BOOL pin, 0 or 1 chosen) and set.
    void typeConstant(long b, long input, const char* text)
    {
        bool chosen = false;
        // The menu runs an event loop of its own: it is answered from there once it shows.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            answer.stop();
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("Set Constant")) {
                    chosen = true;
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                }
        });
        answer.start(5);
        const QPoint p = at(pinPoint(b, tdIN, input));
        QCursor::setPos(viewport()->mapToGlobal(p));
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, p);
        ASSERT_TRUE(chosen) << "no pin menu for input " << input << " of block " << b;
        ZMEntryConstantDialog* dialog = widget()->PinEditors().ConstantEditor();
        ASSERT_NE(dialog, nullptr);
        if (dialog->form().leValue->isHidden()) {
            // A BOOL pin offers false and true: the arrow keys choose.
            QComboBox* choice = dialog->form().cbValueTrueFalse;
            const int wanted = QByteArray(text) == "1" ? 1 : 0;
            QTest::keyClick(choice, wanted ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_EQ(choice->currentIndex(), wanted);
        } else {
            dialog->form().leValue->selectAll();
            QTest::keyClicks(dialog->form().leValue, QString::fromLatin1(text));
        }
        QTest::mouseClick(dialog->form().pbSet, Qt::LeftButton);
        QApplication::processEvents();
    }

    // The program's block elements in their order, as the project stores them.
    std::vector<ZMCoreProgramFBD_Element_FBD*> storedBlocks() const
    {
        std::vector<ZMCoreProgramFBD_Element_FBD*> blocks;
        for (const auto& child : program->GetChildren())
            if (auto* b = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(child.data()))
                blocks.push_back(b);
        return blocks;
    }
    static Zm::CZMEntrySettings storedInput(const ZMCoreProgramFBD_Element_FBD* b, int i)
    {
        Zm::CZMEntrySettings pin;
        EXPECT_TRUE(b->GetEntryInSettings(i, pin));
        return pin;
    }

    // The lines F5 shows for the program's elements.
    QStringList exportLines()
    {
        QTemporaryDir dir;
        ZMARMSettings arm;
        QStringList lines;
        ZMExportChecks checks(
            arm, dir.filePath(QStringLiteral("system.zmdic")),
            ZMExportChecks::PlacedSink(
                [&](ZMExportMessageCategory, const QString& text, long) { lines << text; }));
        for (const auto& child : program->GetChildren())
            checks.Record(*child);
        return lines;
    }

    // The program as its elements store it, for the station: every block with its pins' links and
    // constants, each block's first output watched (the first listed first).
    CycleCase storedProgram(std::vector<long> watched, int cycles) const
    {
        CycleCase c;
        c.what = "drawn by hand";
        for (const ZMCoreProgramFBD_Element_FBD* b : storedBlocks()) {
            Zm::CZMFBDSettings record;
            b->GetFBDSettings(record);
            CycleBlock block{record.title, record.class_id, {}, unsigned(b->EntryOutCount())};
            for (int n = 0; n < b->EntryInCount(); ++n) {
                const Zm::CZMEntrySettings pin = storedInput(b, n);
                block.inputs.push_back({pin.EntryLinkType, pin.value.to_double(), pin.index_0,
                                        pin.index_1, pin.value.dimension});
            }
            Zm::CZMEntrySettings out;
            if (b->GetEntryOutSettings(0, out))
                block.outputType = out.value.dimension;
            c.blocks.push_back(std::move(block));
        }
        c.block = watched.front();
        c.output = 0;
        for (std::size_t w = 1; w < watched.size(); ++w)
            c.alsoWatched.push_back({watched[w], 0});
        c.cycles.assign(std::size_t(cycles), 0.0);
        c.fault = nullptr;
        return c;
    }

    // What the panel tells of a failing block that ends the run: the block list's line, the
    // system's line with the station's text of the block on the next, then the run's end.
    static QStringList endOfTheRun(int block, const std::string& told)
    {
        const QString system =
            QStringLiteral("(15): Operation \"Execute FBD\", FBD: %1.").arg(block);
        return {system + QStringLiteral("\nError: %1.").arg(QString::fromStdString(told)),
                QStringLiteral("Error: %1.").arg(system)};
    }

    double outputOf(long b) const
    {
        CZMData value;
        block(b)->GetEntry(tdOUT, 0)->GetSafeEntryData(value);
        return value.to_double();
    }
};

// A - B of two typed 5s, its output linked into the divisor of A / B (dragged from the output)
// and branched into A + B (dragged from A + B's input back to the output). The station fails the
// division in every run while the branch's sum goes on; F5 refuses the program for it, naming the
// values the divisor holds, and the simulation's first pass ends at the same fault, told.
TEST_F(DrawnByHand, ADifferenceOfTypedConstantsDrawnIntoADivisorIsRefusedAndFailsEachRun)
{
    zm_ide::Settings::instance()->SetLoadState(zm_ide::Loaded);
    program->GetSettings().setExecutionMethod(ZMProgramFBDSettings::ExecuteOnCall);
    open();
    dropBlock(kSubtract, 3, 1);
    dropBlock(kDivide, 7, 1);
    dropBlock(kAdd, 7, 5);
    ASSERT_EQ(host->GetFBDsList()->GetCount(), 3);
    typeConstant(0, 1, "5");
    typeConstant(0, 2, "5");
    typeConstant(1, 1, "7");
    typeConstant(2, 2, "1");
    dragLink(pinPoint(0, tdOUT, 0), pinPoint(1, tdIN, 2));
    dragLink(pinPoint(2, tdIN, 1), pinPoint(0, tdOUT, 0));

    // What the project holds: the three blocks, their constants and both links of the branch.
    const std::vector<ZMCoreProgramFBD_Element_FBD*> stored = storedBlocks();
    ASSERT_EQ(stored.size(), 3u);
    const auto classOf = [](const ZMCoreProgramFBD_Element_FBD* b) {
        Zm::CZMFBDSettings record;
        b->GetFBDSettings(record);
        return record.class_id;
    };
    EXPECT_EQ(classOf(stored[0]), kSubtract);
    EXPECT_EQ(classOf(stored[1]), kDivide);
    EXPECT_EQ(classOf(stored[2]), kAdd);
    const struct
    {
        int block, input;
        CZMLinkType link;
        double value;  // of a constant
        long from = 0; // of a link: the feeding block
    } pins[] = {
        {0, 1, CZMLinkType::Constant, 5},  {0, 2, CZMLinkType::Constant, 5},
        {1, 1, CZMLinkType::Constant, 7},  {1, 2, CZMLinkType::FBDOut, 0, 0},
        {2, 1, CZMLinkType::FBDOut, 0, 0}, {2, 2, CZMLinkType::Constant, 1},
    };
    for (const auto& p : pins) {
        SCOPED_TRACE(testing::Message() << "block " << p.block << " input " << p.input);
        const Zm::CZMEntrySettings pin = storedInput(stored[std::size_t(p.block)], p.input);
        EXPECT_EQ(pin.EntryLinkType, p.link);
        if (p.link == CZMLinkType::Constant)
            EXPECT_EQ(pin.value.to_double(), p.value);
        else
            EXPECT_EQ(std::make_pair(long(pin.index_0), long(pin.index_1)),
                      std::make_pair(p.from, 0L));
    }

    const QStringList f5 = exportLines();
    std::cout << "F5 says:\n  " << f5.join(QStringLiteral("\n  ")).toStdString() << std::endl;
    ASSERT_EQ(f5.size(), 1);
    EXPECT_TRUE(f5[0].startsWith(QStringLiteral("WARNING: The block \"A/B\" (class 205)")))
        << f5[0].toStdString();
    EXPECT_TRUE(f5[0].contains(QStringLiteral("(1 = 7, 2 = 0)"))) << f5[0].toStdString();
    EXPECT_TRUE(f5[0].contains(QStringLiteral("fails with code 15 in every run")))
        << f5[0].toStdString();

    // The simulation's first pass: the division fails and ends the run, told once.
    const std::string told = "block 2 \"A/B\" failed with code 15";
    start();
    messages.clear();
    runPass();
    ASSERT_TRUE(waitUntil([this] { return !host->IsDebug(); }));
    QCoreApplication::processEvents();
    std::cout << "the panel: " << messages.join(QStringLiteral(" | ")).toStdString() << std::endl;
    EXPECT_EQ(messages, endOfTheRun(2, told));

    // The station runs what the project stores and goes on after the failing block: the branch's
    // sum is 0 + 1 in each cycle, and the division fails in each one, told as the simulation told
    // it.
    const RuntimeRun station = runAtTheStation(storedProgram({2, 0, 1}, 3));
    ASSERT_EQ(station.load, 0);
    ASSERT_EQ(station.outputs.size(), 3u);
    for (std::size_t k = 0; k < station.outputs.size(); ++k) {
        std::cout << "station cycle " << k << ":";
        for (double v : station.outputs[k])
            std::cout << " " << v;
        for (const std::string& fault : station.faults[k])
            std::cout << "; " << fault;
        std::cout << std::endl;
        ASSERT_EQ(station.outputs[k].size(), 3u);
        EXPECT_EQ(station.outputs[k][0], 1) << "A+B";
        EXPECT_EQ(station.outputs[k][1], 0) << "A-B";
        EXPECT_EQ(station.faults[k], std::vector<std::string>{told});
    }
}

// One output branched into two gates drawn after it, each gate's condition typed: the open gate
// passes the difference of 0 on to a divisor, which fails in every run, and the shut one cuts
// off the inverse behind it, which never runs and so never fails. The gates open and shut alike
// in every run, so F5 refuses the divisor and lets the inverse be; the simulation ends at the
// block the station fails in each cycle.
TEST_F(DrawnByHand, AGatedBranchIsJudgedByF5AndCutOffAsDrawnInTheSimulationAndAtTheStation)
{
    zm_ide::Settings::instance()->SetLoadState(zm_ide::Loaded);
    program->GetSettings().setExecutionMethod(ZMProgramFBDSettings::ExecuteOnCall);
    open();
    dropBlock(kSubtract, 3, 1);
    dropBlock(kIfTrue, 7, 1);
    dropBlock(kDivide, 11, 1);
    dropBlock(kIfTrue, 7, 5);
    dropBlock(kInverse, 11, 5);
    ASSERT_EQ(host->GetFBDsList()->GetCount(), 5);
    typeConstant(0, 1, "5");
    typeConstant(0, 2, "5");
    typeConstant(1, 2, "1");
    typeConstant(2, 1, "7");
    typeConstant(3, 2, "0");
    dragLink(pinPoint(0, tdOUT, 0), pinPoint(1, tdIN, 1));
    dragLink(pinPoint(3, tdIN, 1), pinPoint(0, tdOUT, 0));
    dragLink(pinPoint(1, tdOUT, 0), pinPoint(2, tdIN, 2));
    dragLink(pinPoint(4, tdIN, 1), pinPoint(3, tdOUT, 0));

    const std::vector<ZMCoreProgramFBD_Element_FBD*> stored = storedBlocks();
    ASSERT_EQ(stored.size(), 5u);
    const struct
    {
        int block, input;
        CZMLinkType link;
        double value; // of a constant; of a link, the feeding block
    } pins[] = {
        {0, 1, CZMLinkType::Constant, 5}, {0, 2, CZMLinkType::Constant, 5},
        {1, 1, CZMLinkType::FBDOut, 0},   {1, 2, CZMLinkType::Constant, 1},
        {2, 1, CZMLinkType::Constant, 7}, {2, 2, CZMLinkType::FBDOut, 1},
        {3, 1, CZMLinkType::FBDOut, 0},   {3, 2, CZMLinkType::Constant, 0},
        {4, 1, CZMLinkType::FBDOut, 3},
    };
    for (const auto& p : pins) {
        SCOPED_TRACE(testing::Message() << "block " << p.block << " input " << p.input);
        const Zm::CZMEntrySettings pin = storedInput(stored[std::size_t(p.block)], p.input);
        EXPECT_EQ(pin.EntryLinkType, p.link);
        EXPECT_EQ(p.link == CZMLinkType::Constant ? pin.value.to_double() : double(pin.index_0),
                  p.value);
    }

    const QStringList f5 = exportLines();
    std::cout << "F5 says:\n  " << f5.join(QStringLiteral("\n  ")).toStdString() << std::endl;
    ASSERT_EQ(f5.size(), 1);
    EXPECT_TRUE(f5[0].startsWith(QStringLiteral("WARNING: The block \"A/B\" (class 205)")))
        << f5[0].toStdString();
    EXPECT_TRUE(f5[0].contains(QStringLiteral("(input 2 from \"IF TRUE\")")))
        << f5[0].toStdString();
    EXPECT_TRUE(f5[0].contains(QStringLiteral("(1 = 7, 2 = 0)"))) << f5[0].toStdString();

    // The simulation's first pass: the open gate passes the difference of 0 to the divisor,
    // which fails and ends the run, told once.
    const std::string told = "block 3 \"A/B\" failed with code 15";
    start();
    messages.clear();
    runPass();
    ASSERT_TRUE(waitUntil([this] { return !host->IsDebug(); }));
    QCoreApplication::processEvents();
    std::cout << "the panel: " << messages.join(QStringLiteral(" | ")).toStdString() << std::endl;
    EXPECT_EQ(messages, endOfTheRun(3, told));

    // The station goes on after the failing block: the shut gate cuts off the inverse behind it,
    // which never runs and so never fails, in any cycle.
    const RuntimeRun station = runAtTheStation(storedProgram({1, 2, 3, 4}, 3));
    ASSERT_EQ(station.load, 0);
    ASSERT_EQ(station.outputs.size(), 3u);
    for (std::size_t k = 0; k < station.outputs.size(); ++k) {
        std::cout << "station cycle " << k << ":";
        for (double v : station.outputs[k])
            std::cout << " " << v;
        for (const std::string& fault : station.faults[k])
            std::cout << "; " << fault;
        std::cout << std::endl;
        ASSERT_EQ(station.outputs[k].size(), 4u);
        EXPECT_EQ(station.outputs[k][0], 0) << "the open gate's difference, cycle " << k;
        EXPECT_EQ(station.outputs[k][3], 0) << "the inverse cut off, cycle " << k;
        EXPECT_EQ(station.faults[k], std::vector<std::string>{told}) << "cycle " << k;
    }
}

// A link drawn onto an input that already has one replaces it: the sum's second input, first
// linked to the difference, is then dragged to the sum's own output, so the sum adds the
// difference to what it gave in the run before. The project stores only the later link; F5
// judges nothing, since the sum reads its own last value; the simulation and the station count
// up alike.
TEST_F(DrawnByHand, ALinkDrawnOverAnotherReplacesItAndABlockFedByItselfCountsAlikeOnBothPaths)
{
    zm_ide::Settings::instance()->SetLoadState(zm_ide::Loaded);
    program->GetSettings().setExecutionMethod(ZMProgramFBDSettings::ExecuteOnCall);
    open();
    dropBlock(kSubtract, 3, 1);
    dropBlock(kAdd, 7, 1);
    typeConstant(0, 1, "5");
    typeConstant(0, 2, "4");
    dragLink(pinPoint(0, tdOUT, 0), pinPoint(1, tdIN, 1));
    dragLink(pinPoint(0, tdOUT, 0), pinPoint(1, tdIN, 2));
    dragLink(pinPoint(1, tdIN, 2), pinPoint(1, tdOUT, 0));

    const std::vector<ZMCoreProgramFBD_Element_FBD*> stored = storedBlocks();
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& [input, from] : {std::pair{1, 0L}, std::pair{2, 1L}}) {
        SCOPED_TRACE(input);
        const Zm::CZMEntrySettings pin = storedInput(stored[1], input);
        EXPECT_EQ(pin.EntryLinkType, CZMLinkType::FBDOut);
        EXPECT_EQ(std::make_pair(long(pin.index_0), long(pin.index_1)), std::make_pair(from, 0L));
    }

    const QStringList f5 = exportLines();
    std::cout << "F5 says:\n  " << f5.join(QStringLiteral("\n  ")).toStdString() << std::endl;
    EXPECT_EQ(f5, QStringList());

    std::vector<std::vector<double>> simulated;
    start();
    for (int k = 0; k < 4; ++k) {
        messages.clear();
        runPass();
        ASSERT_TRUE(
            waitUntil([this] { return settings.GetRunState() == CZMDebugRunState::Stopped; }));
        QCoreApplication::processEvents();
        simulated.push_back({outputOf(1), outputOf(0)});
        std::cout << "pass " << k << ": A+B " << outputOf(1) << ", A-B " << outputOf(0)
                  << "; the panel: " << messages.join(QStringLiteral(" | ")).toStdString()
                  << std::endl;
        EXPECT_EQ(outputOf(1), k + 1);
        EXPECT_EQ(messages, QStringList());
    }
    host->DoResetDebug();
    ASSERT_TRUE(waitUntil([this] { return !host->IsDebug(); }));

    const RuntimeRun station = runAtTheStation(storedProgram({1, 0}, 4));
    ASSERT_EQ(station.load, 0);
    ASSERT_EQ(station.outputs.size(), simulated.size());
    for (std::size_t k = 0; k < station.outputs.size(); ++k) {
        std::cout << "station cycle " << k << ":";
        for (double v : station.outputs[k])
            std::cout << " " << v;
        std::cout << std::endl;
        EXPECT_EQ(station.outputs[k], simulated[k]) << "cycle " << k;
        EXPECT_EQ(station.faults[k], std::vector<std::string>()) << "cycle " << k;
    }
}

} // namespace
