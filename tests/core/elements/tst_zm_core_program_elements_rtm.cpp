// The ST and FBD programs in the runtime's cycle: programs compiled by the ST compiler run
// through the real ST interpreter plug-in, FBD programs built with the model through the tests'
// build of the FBD interpreter library (the real library refuses their test blocks), each in
// stage 4 or on call, exchanging values with the project through their variables; and the host
// operations both interpreters call back.

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_operator_log.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "tests/core/settings/zm_program_settings_test_support.h"
#include "tests/core/zm_runtime_cycle_test_support.h"
#include "tests/zm_closed_library_range.h"
#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "zm_common/plugins/zm_st_code_places.h"

#include <dlfcn.h>
#include <cmath>

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QFile>
#include <QStringList>
#include <QTextCodec>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <memory>
#include <thread>
#include <vector>

namespace {

using T = ZMElementType;
using LT = CZMLinkType;

double number(IZMCoreDatableElement& element, bool valueSlot = true)
{
    CZMData value;
    element.getData(value, valueSlot);
    return zm_values::ToNumber(value);
}

void store(IZMCoreDatableElement& element, double value)
{
    CZMData data;
    element.getData(data, true);
    zm_values::StoreNumber(data, value);
    element.setData(data, false, true, true);
}

QByteArray compile(const QByteArray& source, QByteArray* places = nullptr)
{
    QTemporaryDir folder;
    const zm_st_test::CompileResult result = zm_st_test::CompileIn(folder.path(), source, {});
    EXPECT_EQ(result.exitCode, 0) << result.console.toStdString();
    if (places)
        *places = result.places;
    return result.code;
}

QStringList& warnings()
{
    static QStringList list;
    return list;
}

QStringList& infos()
{
    static QStringList list;
    return list;
}

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings() << text;
    else if (type == QtInfoMsg)
        infos() << text;
}

class Library
{
public:
    explicit Library(const QString& path)
        : m_pHandle(dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL))
    {
        EXPECT_NE(m_pHandle, nullptr) << dlerror();
    }
    ~Library()
    {
        if (m_pHandle)
            dlclose(m_pHandle);
    }
    void* Handle() const { return m_pHandle; }

private:
    void* m_pHandle;
};

class ProgramsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        release();
        warnings().clear();
        infos().clear();
        m_Previous = qInstallMessageHandler(recordWarning);
    }
    void TearDown() override
    {
        m_Elements.clear();
        qInstallMessageHandler(m_Previous);
        release();
    }
    static void release()
    {
        ZMSingletonReset<ZMCoreArmSettingsContainer, ZMCoreIDContainer,
                         ZMIDCountContainer>::release();
    }

    template <class Element> Element* make(T type, ZMCoreBaseElement* parent = nullptr)
    {
        auto* element = dynamic_cast<Element*>(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString()));
        EXPECT_NE(element, nullptr);
        if (parent)
            parent->Add(element);
        else
            m_Elements.emplace_back(element);
        return element;
    }
    ZMCoreVariableElement* projectVariable(double value)
    {
        auto* element = make<ZMCoreVariableElement>(T::Channel);
        element->GetSettings().setDimension(dtLREAL);
        element->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        store(*element, value);
        return element;
    }
    template <class Element> static void linkIn(Element* to, ZMCoreBaseElement* from)
    {
        to->AddLink(from->GetID(), ZMLinkType::property, tdIN, dtLREAL, false, QString(), QString(),
                    true);
    }

    // --- ST programs
    // Compiled, with the places the compiler wrote beside the code, as the editor stores them.
    ZMCoreProgramSTElement* stProgram(const QByteArray& source, bool onCall = false)
    {
        QByteArray places;
        const QByteArray code = compile(source, &places);
        return stProgramOfCode(code, onCall, places);
    }
    ZMCoreProgramSTElement* stProgramOfCode(const QByteArray& code, bool onCall = false,
                                            const QByteArray& places = QByteArray())
    {
        auto* program = make<ZMCoreProgramSTElement>(T::Program_ST);
        program->SetName(QStringLiteral("P"));
        if (onCall)
            program->GetSettings().Load(
                zm_test::elementNode(R"(<property name="execution_method" value="1"/>)"));
        program->GetSettings().SetCompiledCode(QString::fromLocal8Bit(code), QString(),
                                               QString::fromUtf8(places));
        program->m_hModuleDll = m_StLibrary.Handle();
        return program;
    }
    ZMCoreProgramSTElement_Variable* stVariable(ZMCoreProgramSTElement* program, const char* name,
                                                const char* declaration, CZMDirection direction)
    {
        auto* variable = make<ZMCoreProgramSTElement_Variable>(T::Program_ST_Variable, program);
        variable->SetName(QString::fromUtf8(name));
        variable->GetSettings().setVariableName(QString::fromUtf8(name));
        variable->GetSettings().setVariableText(QString::fromUtf8(declaration));
        variable->GetSettings().setDirection(direction);
        return variable;
    }

    // --- FBD programs
    ZMCoreProgramFBDElement* fbdProgram(void* library, bool onCall = false)
    {
        auto* program = make<ZMCoreProgramFBDElement>(T::Program_FBD);
        program->SetName(QStringLiteral("F"));
        program->GetSettings().setExecutionMethod(onCall ? 1 : 0);
        program->m_hModuleDll = library;
        return program;
    }
    ZMCoreProgramFBDElement_Variable* fbdVariable(ZMCoreProgramFBDElement* program,
                                                  const char* name, CZMDirection direction,
                                                  CZMDataDimension dimension = dtLREAL)
    {
        auto* variable = make<ZMCoreProgramFBDElement_Variable>(T::Program_FBD_Variable, program);
        variable->SetName(QString::fromLatin1(name));
        variable->GetSettings().setVariableName(QString::fromLatin1(name));
        variable->GetSettings().setDirection(direction);
        variable->GetSettings().setDimension(dimension);
        return variable;
    }
    void addRegister(ZMCoreProgramFBDElement* program, const Zm::CZMRegisterSettings& record)
    {
        make<ZMCoreProgramFBD_Element_Register>(T::Register, program)->m_Settings = record;
    }
    void addBlock(ZMCoreProgramFBDElement* program, const Zm::CZMFBDSettings& record,
                  const std::vector<Zm::CZMEntrySettings>& inputs,
                  const std::vector<Zm::CZMEntrySettings>& outputs)
    {
        auto* block = make<ZMCoreProgramFBD_Element_FBD>(T::FBD, program);
        block->SetFBDSettings(record);
        for (const auto& pin : inputs)
            block->SetEntryInSettings(pin);
        for (const auto& pin : outputs)
            block->SetEntryOutSettings(pin);
    }
    // a (linked from the project) and 5 -> ADD -> sum (INT), which a project variable pulls.
    ZMCoreProgramFBDElement* adderProgram(void* library, bool onCall = false)
    {
        ZMCoreProgramFBDElement* program = fbdProgram(library, onCall);
        linkIn(fbdVariable(program, "a", tdIN), m_pSource = projectVariable(3));
        m_pSum = fbdVariable(program, "sum", tdOUT, dtINT);
        addRegister(program, zm_fbd_test::Register("a", tdIN));
        addRegister(program, zm_fbd_test::Register("sum", tdOUT, dtINT));
        addBlock(program, zm_fbd_test::Block("add", zm_fbd_test::kAdd, 2, 1),
                 {zm_fbd_test::Pin(tdIN, LT::RegisterIn, 0),
                  zm_fbd_test::Pin(tdIN, LT::Constant, 0, 0, 5)},
                 {zm_fbd_test::Pin(tdOUT, LT::RegisterOut, 1, 0, 0, dtINT)});
        return program;
    }

    template <class Program> static void start(Program* program)
    {
        program->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        for (const auto& child : std::as_const(*program).GetChildren())
            child->ExecuteThread(ZMStageInit, nullptr, -1, -1);
    }
    static void cycle(ZMCoreBaseElement* program)
    {
        program->ExecuteThread(ZMStageProgramsRead, nullptr, -1, -1);
    }
    static void stop(ZMCoreBaseElement* program)
    {
        program->ExecuteThread(ZMStageStop, nullptr, -1, -1);
    }

    Library m_StLibrary{QStringLiteral(ZM_PROGRAM_DIR "/libzm_st_intrpr.so")};
    std::vector<std::unique_ptr<ZMCoreBaseElement>> m_Elements;
    ZMCoreVariableElement* m_pSource = nullptr;
    ZMCoreProgramFBDElement_Variable* m_pSum = nullptr;
    QtMessageHandler m_Previous = nullptr;
};

const QByteArray kAdder = "PROGRAM P VAR_INPUT a : INT; b : INT; END_VAR\n"
                          "VAR_OUTPUT c : INT; END_VAR c := a + b; END_PROGRAM\n";

// --- ST programs

TEST_F(ProgramsTest, AnStProgramRunsEveryCycleExchangingValuesThroughItsVariables)
{
    ZMCoreProgramSTElement* program = stProgram(kAdder);
    ZMCoreVariableElement* source = projectVariable(40);
    linkIn(stVariable(program, "a", "a : INT;", tdIN), source);
    stVariable(program, "b", "b : INT := 2;", tdIN);
    auto* c = stVariable(program, "c", "c : INT;", tdOUT);
    ZMCoreVariableElement* sink = projectVariable(0);
    linkIn(sink, c);

    start(program);
    EXPECT_EQ(number(*program), 0);
    cycle(program);
    EXPECT_EQ(number(*c), 42);
    EXPECT_TRUE(c->dataChanged());
    sink->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
    EXPECT_EQ(number(*sink), 42);

    store(*source, 50);
    cycle(program);
    EXPECT_EQ(number(*c), 52);
    EXPECT_FALSE(program->GetFlagExecuted());
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_F(ProgramsTest, AnOnCallProgramRunsOnlyWhenCalledAndMarksEveryAssignedOutput)
{
    for (const bool onCall : {false, true}) {
        SCOPED_TRACE(onCall ? "on call" : "in thread");
        ZMCoreProgramSTElement* program = stProgram(kAdder, onCall);
        stVariable(program, "a", "a : INT := 1;", tdIN);
        stVariable(program, "b", "b : INT := 2;", tdIN);
        auto* c = stVariable(program, "c", "c : INT;", tdOUT);
        start(program);
        cycle(program);
        EXPECT_EQ(number(*c), onCall ? 0 : 3);

        program->DoExecuteProgram(nullptr);
        EXPECT_EQ(number(*c), 3);
        EXPECT_EQ(program->GetFlagExecuted(), onCall);
        EXPECT_FALSE(program->GetFlagExecuted());

        // The same value again: only a program run on call marks it for the drivers.
        c->setDataChanged(false);
        program->DoExecuteProgram(nullptr);
        EXPECT_EQ(c->dataChanged(), onCall);
        stop(program);
    }
}

TEST_F(ProgramsTest, AStoppedProgramRunsNothingUntilTheNextStart)
{
    ZMCoreProgramSTElement* program = stProgram(kAdder, true);
    auto* a = stVariable(program, "a", "a : INT := 1;", tdIN);
    stVariable(program, "b", "b : INT := 2;", tdIN);
    auto* c = stVariable(program, "c", "c : INT;", tdOUT);
    // Before the first start there is no interpreter: a call does nothing.
    program->DoExecuteProgram(nullptr);
    start(program);
    stop(program);
    program->DoExecuteProgram(nullptr);
    EXPECT_EQ(number(*c), 0);
    EXPECT_FALSE(program->GetFlagExecuted());

    start(program);
    store(*a, 10);
    program->DoExecuteProgram(nullptr);
    EXPECT_EQ(number(*c), 12);
}

TEST_F(ProgramsTest, TheStHostFindsVariablesByDirectionAndNameInAnyCase)
{
    ZMCoreProgramSTElement* program = stProgram(kAdder);
    auto* in = stVariable(program, "Speed", "Speed : LREAL := 7;", tdIN);
    auto* out = stVariable(program, "speed", "speed : LREAL;", tdOUT);
    start(program);
    in->setDataChanged(true);
    double value = 0;
    EXPECT_TRUE(program->GetValueFrom(tdIN, QStringLiteral("SPEED"), value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(in->dataChanged());
    EXPECT_TRUE(program->SetValueTo(tdOUT, QStringLiteral("SPEED"), 9, dtLREAL, true));
    EXPECT_EQ(number(*out), 9);
    EXPECT_EQ(number(*in), 7);
    EXPECT_FALSE(program->GetValueFrom(tdOUT, QStringLiteral("other"), value));
    EXPECT_FALSE(program->SetValueTo(tdIN, QStringLiteral("other"), 1, dtLREAL, true));
}

// A variable's stored direction is taken as stored: one that is neither an input nor an output
// (an input/output, or a number past the list) is found by neither exchange, and the program's
// runs fail, said once, as for a declaration the program lacks.
TEST_F(ProgramsTest, AVariableOfAStoredDirectionNeitherInNorOutIsExchangedByNeither)
{
    for (const char* stored : {"2", "7", "-1", "2147483647"}) {
        SCOPED_TRACE(stored);
        ZMCoreProgramSTElement* program = stProgram(kAdder);
        auto* a = stVariable(program, "a", "a : INT := 1;", tdIN);
        a->GetSettings().Load(zm_test::elementNode(
            std::string(R"(<property name="direction" value=")") + stored + R"("/>)"));
        EXPECT_EQ(std::to_string(int(a->GetSettings().Direction())), stored);
        stVariable(program, "b", "b : INT := 2;", tdIN);
        stVariable(program, "c", "c : INT;", tdOUT);
        start(program);
        double value = 0;
        EXPECT_FALSE(program->GetValueFrom(tdIN, QStringLiteral("a"), value));
        EXPECT_FALSE(program->SetValueTo(tdOUT, QStringLiteral("a"), 1, dtINT, true));
        warnings().clear();
        for (int i = 0; i < 3; ++i)
            cycle(program);
        EXPECT_EQ(warnings().size(), 1) << warnings().join('\n').toStdString();
    }
}

// The code is the development environment's UTF-8 text (its compiler's output), and reaches the
// interpreter so whatever the station's locale: under a C locale (an unattended start) the
// runtime handed it over in the locale's 8 bits, the Cyrillic letters as "?", and the program
// failed every run.
TEST_F(ProgramsTest, AnStProgramWithCyrillicNamesRunsUnderAnyLocale)
{
    QTextCodec* const before = QTextCodec::codecForLocale();
    const auto restore = qScopeGuard([before] { QTextCodec::setCodecForLocale(before); });
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    ZMCoreProgramSTElement* program = stProgram(kAdder);
    program->GetSettings().SetCompiledCode(
        QString::fromUtf8(compile("PROGRAM P VAR_INPUT Давление : INT; END_VAR\n"
                                  "VAR_OUTPUT выход : INT; END_VAR выход := ДАВЛЕНИЕ * 2; "
                                  "END_PROGRAM\n")));
    ZMCoreVariableElement* source = projectVariable(21);
    linkIn(stVariable(program, "Давление", "Давление : INT;", tdIN), source);
    auto* out = stVariable(program, "Выход", "выход : INT;", tdOUT);
    start(program);
    cycle(program);
    EXPECT_EQ(number(*out), 42);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_F(ProgramsTest, TheStHostStoresIntoTheVariablesOwnType)
{
    struct Case
    {
        const char* declaration;
        double given;
        double stored;
    };
    const Case cases[] = {
        {"v : USINT;", 300.7, 44},    // the low 8 bits of 300
        {"v : BOOL;", 0.5, 1},        // any number but 0
        {"v : BIT;", 300.7, 1},       // the low byte 44 is not 0
        {"v : BIT;", 256.0, 0},       // the low byte is 0
        {"v : REAL;", 1e39, FLT_MAX}, // limited to the float range
        {"v : SINT;", -129, 127},     // wraps
        {"v : LREAL;", 1e39, 1e39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        ZMCoreProgramSTElement* program = stProgram(kAdder);
        auto* v = stVariable(program, "v", c.declaration, tdOUT);
        start(program);
        // The declared dimension argument does not matter: the variable's own type decides.
        EXPECT_TRUE(program->SetValueTo(tdOUT, QStringLiteral("v"), c.given, dtLREAL, false));
        EXPECT_EQ(number(*v), c.stored);
    }
}

TEST_F(ProgramsTest, EachKindOfStFailureIsLoggedOnceUntilTheProgramRecovers)
{
    ZMCoreProgramSTElement* program =
        stProgram("PROGRAM P VAR_INPUT a : INT; END_VAR VAR_OUTPUT c : INT; END_VAR\n"
                  "c := 10 / a; END_PROGRAM\n");
    auto* a = stVariable(program, "a", "a : INT;", tdIN);
    stVariable(program, "c", "c : INT;", tdOUT);
    start(program);
    for (int i = 0; i < 3; ++i)
        cycle(program);
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings()[0].contains(QStringLiteral("ST program \"P\"")));
    EXPECT_TRUE(warnings()[0].contains(QStringLiteral("(code 15)")));
    store(*a, 2);
    cycle(program);
    store(*a, 0);
    cycle(program);
    cycle(program);
    EXPECT_EQ(warnings().size(), 2);
}

// A name longer than the interpreter reads builds with a warning; the station that loads the code
// refuses to run it, and its log says why and where to mend it, with the word's bound.
TEST_F(ProgramsTest, CodeWithANameTooLongForTheInterpreterIsRefusedWithWhyAndWhereToMendIt)
{
    const QByteArray name(255, 'a');
    ZMCoreProgramSTElement* program = stProgram("PROGRAM P VAR_OUTPUT " + name +
                                                " : INT; END_VAR " + name + " := 1; END_PROGRAM\n");
    start(program);
    cycle(program);
    ASSERT_EQ(warnings().size(), 1) << warnings().join('\n').toStdString();
    const QString& told = warnings()[0];
    EXPECT_TRUE(told.contains(QStringLiteral("ST program \"P\": the interpreter refused the "
                                             "program (code 64): a word of its code is longer "
                                             "than 254 bytes")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Shorten the name the build warned of to at most 254 "
                                             "bytes of UTF-8")))
        << told.toStdString();
    EXPECT_EQ(program->RunTrouble(), ZMProgramTrouble::NotRunning);
}

// A run that fails deep in the interpreter's fast paths: a division by zero five calls down,
// inside functions whose values are stored and returned in one step, and one in the body a
// CASE's jump table leads to. The failure is reported once; the output keeps its
// last good value, not marked changed.
TEST_F(ProgramsTest, AFailureInsideNestedCallsOrACaseIsLoggedAndLeavesTheOutputAsItWas)
{
    const char* const sources[] = {
        "FUNCTION Down : INT VAR_ARG n : INT; d : INT; END_VAR\n"
        "IF n > 0 THEN RESULT := Down(n - 1, d); ELSE RESULT := 100 / d; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_INPUT d : INT; END_VAR VAR_OUTPUT c : INT; END_VAR\n"
        "c := Down(5, d); END_PROGRAM\n",
        // d = 4 passes, d = 0 takes the division by zero.
        "PROGRAM P VAR_INPUT d : INT; END_VAR VAR_OUTPUT c : INT; END_VAR VAR i : INT; END_VAR\n"
        "FOR i := 1 TO 3 DO CASE d MOD 4 OF 0: c := 100 / d; 1: c := c + 1; 2, 3: c := 7;\n"
        "END_CASE; END_FOR; END_PROGRAM\n",
        // A division by a literal 0, alone and behind another step, which the fast form leaves
        // to the execution form to fail (code of an earlier build, which took "(0)").
        "PROGRAM P VAR_INPUT d : INT; END_VAR VAR_OUTPUT c : INT; END_VAR\n"
        "IF d = 0 THEN c := (d + 1) / (0) + d MOD (0); ELSE c := 100 / d; END_IF; END_PROGRAM\n",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        warnings().clear();
        const QByteArray code = zm_st_test::CompiledWithZeroDivisors(source);
        ASSERT_FALSE(code.isEmpty());
        ZMCoreProgramSTElement* program = stProgramOfCode(code);
        auto* d = stVariable(program, "d", "d : INT;", tdIN);
        auto* c = stVariable(program, "c", "c : INT;", tdOUT);
        start(program);
        store(*d, 4);
        cycle(program);
        EXPECT_EQ(number(*c), 25);
        EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
        c->setDataChanged(false);
        store(*d, 0);
        cycle(program);
        ASSERT_EQ(warnings().size(), 1);
        EXPECT_TRUE(warnings()[0].contains(QStringLiteral("a run of the program failed")));
        EXPECT_EQ(number(*c), 25);
        EXPECT_FALSE(c->dataChanged());
    }
}

// A run that fails leaves its outputs as the last good run left them: they are old, so they
// and what a link takes from them are unreliable (the screen hatches them, the write stage holds
// them back from the device), however good the inputs are, until a run ends well again. The
// operator's log says why in words and at which line and column of the source, once, and says
// when the program runs well again.
TEST_F(ProgramsTest, AFailingRunLeavesItsOutputsUnreliableUntilARunEndsWell)
{
    const struct
    {
        const char* what;
        const char* source;
        double failing; // the input that makes the run fail
        const char* said;
        const char* again;
    } cases[] = {
        {"division by zero",
         "PROGRAM P VAR_INPUT d : DINT; END_VAR VAR_OUTPUT c : DINT; END_VAR\n"
         "c := 100 / d; END_PROGRAM\n",
         0,
         "a run of the program failed: a division by zero (code 15) at line 2, column 10; its "
         "outputs keep their last values and are unreliable until a run ends without a fault. "
         "Mend it in the development environment: a divisor that may be 0 needs a test before its "
         "division, then build the program and export the project again.",
         "ST program \"P\": a run ended without a fault again; its outputs are current."},
        {"endless loop",
         "PROGRAM P VAR_INPUT d : DINT; END_VAR VAR_OUTPUT c : DINT; END_VAR\n"
         "WHILE d = 0 DO c := c + 1; END_WHILE; c := 100 / d; END_PROGRAM\n",
         0,
         "did not end within its budget of 10000 loop passes and calls and was stopped (code 66) "
         "at line 2, column 1; the next run starts afresh. A loop that is to end needs its "
         "condition mended in the development environment; a run that needs more passes, a "
         "larger \"run_budget\" in the program's properties; then export the project again.",
         "ST program \"P\": a run ended within its budget again."},
        {"endless recursion",
         "FUNCTION Deep : DINT VAR_ARG n : DINT; END_VAR\n"
         "IF n >= 0 THEN RESULT := Deep(n + 1); END_IF; END_FUNCTION\n"
         "PROGRAM P VAR_INPUT d : DINT; END_VAR VAR_OUTPUT c : DINT; END_VAR\n"
         "IF d = 0 THEN c := Deep(0); ELSE c := 100 / d; END_IF; END_PROGRAM\n",
         0,
         "a run of the program failed: the program called functions 4001 deep, past the 4000 a "
         "run may go: a function that calls itself needs a case that ends the calls (code 67) at "
         "line 2, column 26; its outputs keep their last values and are unreliable until a run "
         "ends without a fault. Mend it in the development environment, then build the program "
         "and export the project again.",
         "ST program \"P\": a run ended without a fault again; its outputs are current."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        warnings().clear();
        infos().clear();
        ZMCoreProgramSTElement* program = stProgram(c.source);
        // Room for calls as deep as they may go.
        program->GetSettings().Load(
            zm_test::elementNode(R"(<property name="run_budget" value="10000"/>)"));
        auto* d = stVariable(program, "d", "d : DINT;", tdIN);
        auto* out = stVariable(program, "c", "c : DINT;", tdOUT);
        ZMCoreVariableElement* sink = projectVariable(0);
        linkIn(sink, out);
        sink->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        start(program);
        EXPECT_TRUE(out->valueUnreliable()) << "nothing computed before the first run";
        store(*d, 4);
        cycle(program);
        sink->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
        EXPECT_EQ(number(*out), 25);
        EXPECT_FALSE(out->valueUnreliable());
        EXPECT_FALSE(sink->valueUnreliable());

        store(*d, c.failing);
        for (int i = 0; i < 3; ++i) {
            cycle(program);
            sink->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
            EXPECT_EQ(number(*out), 25) << "cycle " << i;
            EXPECT_TRUE(out->valueUnreliable()) << "cycle " << i << ": an old value looks current";
            EXPECT_TRUE(sink->valueUnreliable()) << "cycle " << i;
        }
        ASSERT_EQ(warnings().size(), 1) << warnings().join('\n').toStdString();
        EXPECT_TRUE(warnings()[0].contains(QString::fromLatin1(c.said)))
            << warnings()[0].toStdString();
        EXPECT_TRUE(infos().isEmpty());

        store(*d, 5);
        cycle(program);
        EXPECT_FALSE(out->valueUnreliable()) << "the record tells the outputs current";
        cycle(program);
        sink->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
        EXPECT_EQ(number(*out), 20);
        EXPECT_FALSE(out->valueUnreliable());
        EXPECT_FALSE(sink->valueUnreliable());
        EXPECT_EQ(infos(), QStringList{QString::fromLatin1(c.again)});
        stop(program);
    }
}

// A fault is told where the interpreter can say where in the source; code stored without its
// places (compiled before the compiler wrote them) and a library without the "FaultPlace" export
// run and fail as before, and their record is the one they had, without a place.
TEST_F(ProgramsTest, AFaultWithoutASourcePlaceIsToldAsBefore)
{
    const QByteArray source = "PROGRAM P VAR_INPUT d : DINT; END_VAR VAR_OUTPUT c : DINT; END_VAR\n"
                              "c := 100 / d; END_PROGRAM\n";
    QByteArray places;
    const std::string code = compile(source, &places).toStdString();
    ASSERT_TRUE(places.startsWith(zm_st_places::kTableWord)) << places.constData();
    Library withoutExport(
        QStringLiteral(ZM_TEST_PLUGIN_DIR "/libzm_test_st_intrpr_without_places.so"));
    ASSERT_NE(withoutExport.Handle(), nullptr);
    const QString told = QStringLiteral(
        "ST program \"P\": a run of the program failed: a division by zero (code 15)%1; its "
        "outputs keep their last values and are unreliable until a run ends without a fault. Mend "
        "it in the development environment: a divisor that may be 0 needs a test before its "
        "division, then build the program and export the project again.");
    const struct
    {
        const char* what;
        std::string code;
        QByteArray places;
        void* library;
        const char* place;
    } cases[] = {
        {"code with its places", code, places, m_StLibrary.Handle(), " at line 2, column 10"},
        // An older compiler wrote the table at the code's head.
        {"code with its table at its head", places.toStdString() + code, QByteArray(),
         m_StLibrary.Handle(), " at line 2, column 10"},
        {"code without places", code, QByteArray(), m_StLibrary.Handle(), ""},
        {"a library without the export", code, places, withoutExport.Handle(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        warnings().clear();
        ZMCoreProgramSTElement* program = stProgram(source);
        program->GetSettings().SetCompiledCode(QString::fromStdString(c.code), QString(),
                                               QString::fromUtf8(c.places));
        program->m_hModuleDll = c.library;
        auto* d = stVariable(program, "d", "d : DINT;", tdIN);
        stVariable(program, "c", "c : DINT;", tdOUT);
        start(program);
        store(*d, 0);
        cycle(program);
        EXPECT_EQ(warnings(), QStringList{told.arg(QLatin1String(c.place))});
        stop(program);
    }
}

// The budget comes from the program's settings: 1000 loop passes stop a loop the default
// budget would let finish, and a short one finishes. Each cycle runs the program again (it reads
// its input, clearing the variable's changed flag); the log tells the stop once and the end of
// the stops once, and a stopped run hands none of its outputs over.
TEST_F(ProgramsTest, AnStRunOverItsBudgetIsStoppedLoggedOnceAndRunAgainNextCycle)
{
    ZMCoreProgramSTElement* program =
        stProgram("PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT c : DINT; END_VAR\n"
                  "VAR i : DINT; END_VAR c := 0; FOR i := 1 TO n DO c := c + 1; END_FOR;\n"
                  "END_PROGRAM\n");
    program->GetSettings().Load(
        zm_test::elementNode(R"(<property name="run_budget" value="1000"/>)"));
    auto* n = stVariable(program, "n", "n : DINT;", tdIN);
    auto* c = stVariable(program, "c", "c : DINT;", tdOUT);
    // What reaches the operator's event log, besides standard error.
    QStringList operatorLog;
    zm_core::SetOperatorLog(
        [&operatorLog](const QString& category, const QString&, const QString& sender) {
            operatorLog << category + QLatin1Char(' ') + sender;
        });
    const auto unhook = qScopeGuard([] { zm_core::SetOperatorLog({}); });
    start(program);
    store(*n, 10);
    cycle(program);
    EXPECT_EQ(number(*c), 10);

    store(*n, 5000);
    for (int i = 0; i < 3; ++i) {
        n->setDataChanged(true);
        cycle(program);
        EXPECT_FALSE(n->dataChanged()) << "cycle " << i << " did not run the program";
        EXPECT_EQ(number(*c), 10) << "a stopped run handed its outputs over";
    }
    ASSERT_EQ(warnings().size(), 1) << warnings().join('\n').toStdString();
    EXPECT_TRUE(warnings()[0].contains(QStringLiteral("ST program \"P\"")));
    EXPECT_TRUE(warnings()[0].contains(QStringLiteral("budget of 1000 loop passes and calls")));
    EXPECT_TRUE(warnings()[0].contains(QStringLiteral("(code 66)")));
    EXPECT_TRUE(infos().isEmpty());

    store(*n, 1001); // 1000 passes back to the loop's start: within the budget
    cycle(program);
    cycle(program);
    EXPECT_EQ(number(*c), 1001);
    ASSERT_EQ(infos().size(), 1);
    EXPECT_EQ(infos()[0], QStringLiteral("ST program \"P\": a run ended within its budget again."));

    store(*n, 1002);
    cycle(program);
    EXPECT_EQ(warnings().size(), 2) << "a new stop after a completed run is logged again";
    stop(program);
    EXPECT_EQ(operatorLog, QStringList({"malfunction P", "normal P", "malfunction P"}));
}

// A stored budget of 0 is the budget the runs take: a run that needs no pass back to a loop's
// start runs, one that needs one is stopped and told, naming the budget to mend. A file can hold
// it only by a hand edit, and the run says what it did and where to mend it.
TEST_F(ProgramsTest, AStoredBudgetOfNoPassIsTheBudgetTheRunsTakeAndIsTold)
{
    ZMCoreProgramSTElement* program =
        stProgram("PROGRAM P VAR_INPUT n : DINT; END_VAR VAR_OUTPUT c : DINT; END_VAR\n"
                  "VAR i : DINT; END_VAR c := 0; FOR i := 1 TO n DO c := c + 1; END_FOR;\n"
                  "END_PROGRAM\n");
    program->GetSettings().Load(zm_test::elementNode(R"(<property name="run_budget" value="0"/>)"));
    ASSERT_EQ(program->GetSettings().RunBudget(), 0u);
    auto* n = stVariable(program, "n", "n : DINT;", tdIN);
    auto* c = stVariable(program, "c", "c : DINT;", tdOUT);
    start(program);
    store(*n, 1);
    cycle(program);
    EXPECT_EQ(number(*c), 1);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();

    store(*n, 2);
    cycle(program);
    EXPECT_EQ(number(*c), 1) << "a stopped run handed its outputs over";
    ASSERT_EQ(warnings().size(), 1) << warnings().join('\n').toStdString();
    EXPECT_TRUE(warnings()[0].contains(QStringLiteral("budget of 0 loop passes and calls")))
        << warnings()[0].toStdString();
    EXPECT_TRUE(
        warnings()[0].contains(QStringLiteral("\"run_budget\" in the program's properties")))
        << warnings()[0].toStdString();
    stop(program);
}

TEST_F(ProgramsTest, AProgramWhoseLibraryCannotRunItIsLeftOutWithAWarning)
{
    // A library without "Create"; and a program without compiled code.
    Library noCreate(QStringLiteral(ZM_TEST_PLUGIN_DIR "/libzm_test_plugin.so"));
    ZMCoreProgramSTElement* program = stProgram(kAdder);
    program->m_hModuleDll = noCreate.Handle();
    auto* c = stVariable(program, "c", "c : INT := 5;", tdOUT);
    start(program);
    cycle(program);
    program->DoExecuteProgram(nullptr);
    stop(program);
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings()[0].contains(QStringLiteral("\"Create\"")))
        << warnings()[0].toStdString();
    EXPECT_TRUE(c->valueUnreliable()) << "a program that never runs computes no output";

    ZMCoreProgramSTElement* empty = stProgram(kAdder);
    empty->GetSettings().SetCompiledCode(QStringLiteral("  "));
    start(empty);
    cycle(empty);
    stop(empty);
    ASSERT_EQ(warnings().size(), 2);
    EXPECT_TRUE(warnings()[1].contains(QStringLiteral("no compiled code")));
    EXPECT_EQ(number(*c), 0); // never initialised: the program never started
}

// --- FBD programs

class FbdProgramsTest : public ProgramsTest
{
protected:
    Library m_TestLibrary{QStringLiteral(ZM_TEST_FBD_PLUGIN_DIR "/libzm_fbd_intrpr.so")};
    Library m_RealLibrary{QStringLiteral(ZM_PROGRAM_DIR "/libzm_fbd_intrpr.so")};
};

// A station that closes its project unloads the FBD interpreter, and opening a project (the same
// one or another) loads it again: the built-in blocks run in the new load as in the first, each
// handed the host of the run, with nothing of the closed load called.
TEST_F(ProgramsTest, BuiltInBlocksRunAgainAfterTheInterpreterWasUnloadedAndLoadedAgain)
{
    const char* path = ZM_PROGRAM_DIR "/libzm_fbd_intrpr.so";
    using zm_fbd_test::Pin;
    std::vector<zm_test::ClosedLibraryRange> closed(3);
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        {
            const Library library{QString::fromLatin1(path)};
            ASSERT_TRUE(closed[std::size_t(load)].TakeFrom(library.Handle()));
            ZMCoreProgramFBDElement* program = fbdProgram(library.Handle());
            ZMCoreVariableElement* x = projectVariable(2 + load);
            linkIn(fbdVariable(program, "x", tdIN), x);
            auto* y = fbdVariable(program, "y", tdOUT);
            addRegister(program, zm_fbd_test::Register("x", tdIN));
            addRegister(program, zm_fbd_test::Register("y", tdOUT));
            addBlock(program, zm_fbd_test::Block("A+B", 201, 3, 1, "Embedded"),
                     {Pin(tdIN, LT::NoLink, 0, 0, 0, dtBOOL), Pin(tdIN, LT::RegisterIn, 0),
                      Pin(tdIN, LT::Constant, 0, 0, 10)},
                     {Pin(tdOUT, LT::RegisterOut, 1)});
            start(program);
            cycle(program);
            EXPECT_EQ(number(*y), 12 + load);
            EXPECT_FALSE(y->valueUnreliable());
            stop(program);
            m_Elements.clear();
        }
        ASSERT_EQ(closed[std::size_t(load)].Bar(), "");
    }
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();

    // Nor does what the loads installed in the model: a block list made now still reads the
    // block libraries of the program folder through the check the interpreter installed.
    struct : IZMDiagram
    {
        bool IsModified(bool) override { return false; }
        void SetModified() override {}
        bool ResetModified() override { return false; }
    } diagram;
    CZMFBDsList::ReleaseLibsDescriptionList();
    CZMFBDsList::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
    const auto restore = qScopeGuard([] {
        CZMFBDsList::ReleaseLibsDescriptionList();
        CZMFBDsList::SetProgramDirPath(QString());
    });
    {
        const CZMFBDsList list{&diagram};
    }
    EXPECT_TRUE(CZMFBDsList::GetLibraryRefusals().isEmpty())
        << CZMFBDsList::GetLibraryRefusals().join('\n').toStdString();
}

TEST_F(FbdProgramsTest, AnFbdProgramBuiltWithTheModelRunsThroughTheLibrary)
{
    ZMCoreProgramFBDElement* program = adderProgram(m_TestLibrary.Handle());
    ZMCoreVariableElement* sink = projectVariable(0);
    linkIn(sink, m_pSum);
    start(program);
    cycle(program);
    EXPECT_EQ(number(*m_pSum), 8);
    sink->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
    EXPECT_EQ(number(*sink), 8);

    store(*m_pSource, 10.9);
    cycle(program);
    EXPECT_EQ(number(*m_pSum), 15); // 15.9 into INT
    stop(program);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_F(FbdProgramsTest, AnOnCallFbdProgramRunsOnlyWhenCalled)
{
    ZMCoreProgramFBDElement* program = adderProgram(m_TestLibrary.Handle(), true);
    start(program);
    cycle(program);
    EXPECT_EQ(number(*m_pSum), 0);
    program->DoExecuteProgram(nullptr);
    EXPECT_EQ(number(*m_pSum), 8);
    EXPECT_TRUE(program->GetFlagExecuted());
    EXPECT_FALSE(program->GetFlagExecuted());
    m_pSum->setDataChanged(false);
    program->DoExecuteProgram(nullptr);
    EXPECT_TRUE(m_pSum->dataChanged());
}

// What a program computes is no better than its linked inputs, for ST and FBD alike: its outputs
// start unreliable with nothing delivered in the run, are unreliable in every run where one linked
// input is, and pass that on to the variables linked from them; the values themselves are computed
// as ever.
TEST_F(FbdProgramsTest, AProgramsOutputsAreUnreliableWhileOneOfItsLinkedInputsIs)
{
    ZMCoreProgramSTElement* st = stProgram(kAdder);
    ZMCoreVariableElement* stSource = projectVariable(40);
    linkIn(stVariable(st, "a", "a : INT;", tdIN), stSource);
    stVariable(st, "b", "b : INT := 2;", tdIN);
    IZMCoreDatableElement* stOutput = stVariable(st, "c", "c : INT;", tdOUT);
    ZMCoreProgramFBDElement* fbd = adderProgram(m_TestLibrary.Handle());
    const struct
    {
        const char* kind;
        ZMCoreBaseElement* program;
        ZMCoreVariableElement* source;
        IZMCoreDatableElement* output;
        double firstInput; // the source's value at the start
        double (*expected)(double input);
    } programs[] = {{"ST", st, stSource, stOutput, 40, [](double a) { return a + 2; }},
                    {"FBD", fbd, m_pSource, m_pSum, 3, [](double a) { return a + 5; }}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.kind);
        ZMCoreVariableElement* sink = projectVariable(0);
        linkIn(sink, dynamic_cast<ZMCoreBaseElement*>(p.output));
        sink->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        p.output->setValueUnreliable(false); // what a run that ended may have left
        if (auto* stProgramElement = dynamic_cast<ZMCoreProgramSTElement*>(p.program))
            start(stProgramElement);
        else
            start(dynamic_cast<ZMCoreProgramFBDElement*>(p.program));
        EXPECT_TRUE(p.output->valueUnreliable()) << "nothing computed yet";
        EXPECT_TRUE(p.output->valueNeverDelivered()) << "a value of the run that ended stands";

        // The source variable holds a value derived from a device that gives none.
        p.source->setValueUnreliable(true);
        cycle(p.program);
        sink->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
        EXPECT_EQ(number(*p.output), p.expected(p.firstInput));
        EXPECT_TRUE(p.output->valueUnreliable());
        EXPECT_TRUE(sink->valueUnreliable());
        EXPECT_TRUE(sink->valueNeverDelivered());

        p.source->setValueUnreliable(false);
        store(*p.source, 10);
        cycle(p.program);
        sink->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
        EXPECT_EQ(number(*p.output), p.expected(10));
        EXPECT_FALSE(p.output->valueUnreliable());
        EXPECT_FALSE(sink->valueUnreliable());

        p.source->setValueUnreliable(true);
        cycle(p.program);
        EXPECT_TRUE(p.output->valueUnreliable()) << "the input is lost again";
        EXPECT_FALSE(p.output->valueNeverDelivered()) << "its last value was delivered";
        stop(p.program);
    }
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

// A program run on call runs on the GUI thread while the worker pulls what it computes into the
// variables that feed devices, the R5 server and the archive. Whenever the worker pulls while the
// run hands its outputs over (the worker run at that point, on a thread of its own), it takes
// only what the outputs held before the run, marked as they were: never a value computed from an
// unreliable input as a reliable one, nor an output an unreliable run left and a reliable run did
// not write.
TEST_F(FbdProgramsTest, AWorkerPullingWhileAnOnCallRunHandsOverTakesNoUnreliableValueAsReliable)
{
    ZMCoreProgramSTElement* st =
        stProgram("PROGRAM P VAR_INPUT a : INT; b : INT; END_VAR\n"
                  "VAR_OUTPUT c : INT; d : INT; END_VAR\n"
                  "c := a + b; IF a < 15 THEN d := a; END_IF; END_PROGRAM\n",
                  true);
    ZMCoreVariableElement* stSource = projectVariable(0);
    linkIn(stVariable(st, "a", "a : INT;", tdIN), stSource);
    stVariable(st, "b", "b : INT := 2;", tdIN);
    ZMCoreProgramFBDElement* fbd = adderProgram(m_TestLibrary.Handle(), true);
    // What a run gives an output for the source's value: NaN when it leaves it unwritten.
    using Computed = double (*)(double a);
    struct Output
    {
        ZMCoreBaseElement* element;
        Computed computed;
    };
    const struct
    {
        const char* kind;
        ZMCoreBaseElement* program;
        ZMCoreVariableElement* source;
        std::vector<Output> outputs;
    } programs[] = {{"ST",
                     st,
                     stSource,
                     {{stVariable(st, "c", "c : INT;", tdOUT), [](double a) { return a + 2; }},
                      {stVariable(st, "d", "d : INT;", tdOUT),
                       [](double a) { return a < 15 ? a : std::nan(""); }}}},
                    {"FBD", fbd, m_pSource, {{m_pSum, [](double a) { return a + 5; }}}}};
    // The source's value and reliability in the runs, one after the other; the last one computes
    // the values the run before did, from an unreliable input.
    const struct
    {
        double input;
        bool unreliable;
    } runs[] = {{1, false}, {10, true}, {20, false}, {5, false}, {5, true}};
    const auto resetHook = qScopeGuard([] { ZMSetProgramOutputHook({}); });
    for (const auto& p : programs) {
        SCOPED_TRACE(p.kind);
        std::vector<ZMCoreVariableElement*> sinks;
        for (const Output& output : p.outputs) {
            sinks.push_back(projectVariable(0));
            linkIn(sinks.back(), output.element);
            sinks.back()->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        }
        const auto pull = [&sinks] {
            for (ZMCoreVariableElement* sink : sinks)
                sink->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
        };
        auto* stProgramElement = dynamic_cast<ZMCoreProgramSTElement*>(p.program);
        auto* fbdProgramElement = dynamic_cast<ZMCoreProgramFBDElement*>(p.program);
        if (stProgramElement)
            start(stProgramElement);
        else
            start(fbdProgramElement);
        // What each sink took while a run handed an output over.
        std::vector<std::vector<std::pair<double, bool>>> taken(sinks.size());
        ZMSetProgramOutputHook([&](const ZMCoreBaseElement&) {
            std::thread worker(pull);
            worker.join();
            for (std::size_t i = 0; i < sinks.size(); ++i)
                taken[i].emplace_back(number(*sinks[i]), sinks[i]->valueUnreliable());
        });
        // What each output holds between runs, and whether it is unreliable: nothing computed
        // before the first run.
        std::vector<std::pair<double, bool>> held(sinks.size(), {0.0, true});
        for (std::size_t run = 0; run < std::size(runs); ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            store(*p.source, runs[run].input);
            p.source->setValueUnreliable(runs[run].unreliable);
            for (auto& list : taken)
                list.clear();
            if (stProgramElement)
                stProgramElement->DoExecuteProgram(nullptr);
            else
                fbdProgramElement->DoExecuteProgram(nullptr);
            pull();
            for (std::size_t i = 0; i < sinks.size(); ++i) {
                SCOPED_TRACE("output " + std::to_string(i));
                ASSERT_FALSE(taken[i].empty()) << "the run handed no output over";
                for (const auto& [value, unreliable] : taken[i]) {
                    if (!unreliable) {
                        EXPECT_TRUE(value == held[i].first && !held[i].second)
                            << value << " taken as reliable while the run handed over";
                    }
                }
                const double computed = p.outputs[i].computed(runs[run].input);
                if (!std::isnan(computed))
                    held[i] = {computed, runs[run].unreliable};
                else if (runs[run].unreliable)
                    held[i].second = true; // an unreliable run holds what it did not write
                EXPECT_EQ(number(*sinks[i]), held[i].first);
                EXPECT_EQ(sinks[i]->valueUnreliable(), held[i].second);
            }
        }
        ZMSetProgramOutputHook({});
        stop(p.program);
    }
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

// A diagram that carries a value from one run into the next (a block reading a block after it,
// or a variable the program writes) gives in the run after an unreliable one a value made of
// that run's: unreliable too, however good the inputs are by then; a run later it is current
// again. A diagram that carries nothing is current as soon as its inputs are.
TEST_F(FbdProgramsTest, AValueCarriedFromAnUnreliableRunIsUnreliableInTheNextRun)
{
    constexpr Zm::uint32_t kSum = 201;
    using zm_fbd_test::Pin;
    const Zm::CZMEntrySettings enabled = Pin(tdIN, LT::NoLink, 0, 0, 0, dtBOOL);
    const Zm::CZMEntrySettings zero = Pin(tdIN, LT::Constant, 0, 0, 0);
    const struct
    {
        const char* what;
        // Block after block, each input pins and its output pin.
        std::vector<std::pair<std::vector<Zm::CZMEntrySettings>, Zm::CZMEntrySettings>> blocks;
        bool carries;
        double afterLoss; // "y" in the first run after the input is good again, at 10
    } diagrams[] = {
        {"a copy of x made after the sum that reads it",
         {{{enabled, Pin(tdIN, LT::FBDOut, 1, 0), zero}, Pin(tdOUT, LT::RegisterOut, 1)},
          {{enabled, Pin(tdIN, LT::RegisterIn, 0), zero}, Pin(tdOUT, LT::NoLink)}},
         true,
         3},
        {"a sum of x and y as the run before left it",
         {{{enabled, Pin(tdIN, LT::RegisterIn, 0), Pin(tdIN, LT::RegisterIn, 1)},
           Pin(tdOUT, LT::RegisterOut, 1)}},
         true,
         16},
        {"a copy of x",
         {{{enabled, Pin(tdIN, LT::RegisterIn, 0), zero}, Pin(tdOUT, LT::RegisterOut, 1)}},
         false,
         10},
    };
    for (const auto& d : diagrams) {
        SCOPED_TRACE(d.what);
        ZMCoreProgramFBDElement* program = fbdProgram(m_RealLibrary.Handle());
        ZMCoreVariableElement* source = projectVariable(3);
        linkIn(fbdVariable(program, "x", tdIN), source);
        auto* y = fbdVariable(program, "y", tdOUT);
        addRegister(program, zm_fbd_test::Register("x", tdIN));
        addRegister(program, zm_fbd_test::Register("y", tdOUT));
        for (const auto& [inputs, output] : d.blocks)
            addBlock(program, zm_fbd_test::Block("A+B", kSum, 3, 1, "Embedded"), inputs, {output});
        source->setValueUnreliable(false);
        start(program);
        cycle(program);
        EXPECT_FALSE(y->valueUnreliable());

        source->setValueUnreliable(true);
        cycle(program);
        EXPECT_TRUE(y->valueUnreliable());

        source->setValueUnreliable(false);
        store(*source, 10);
        cycle(program);
        EXPECT_EQ(number(*y), d.afterLoss);
        EXPECT_EQ(y->valueUnreliable(), d.carries);
        cycle(program);
        EXPECT_FALSE(y->valueUnreliable());
        stop(program);
    }
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

// A block that keeps something from one run into the next (an edge pulse's last input, a
// flip-flop's state, a running delay, a filter's last input) gives in the run after an
// unreliable one what that run's input made of it: unreliable too, though its inputs are good by
// then; a block that keeps nothing is current as soon as its input is. "x" is 0, 0 unreliable,
// then 1 and 1.
TEST_F(FbdProgramsTest, ABlockKeepingStateCarriesAnUnreliableRunIntoTheNext)
{
    using zm_fbd_test::Pin;
    const Zm::CZMEntrySettings enabled = Pin(tdIN, LT::NoLink, 0, 0, 0, dtBOOL);
    const Zm::CZMEntrySettings x = Pin(tdIN, LT::RegisterIn, 0);
    const Zm::CZMEntrySettings y = Pin(tdOUT, LT::RegisterOut, 1);
    const Zm::CZMEntrySettings unlinked = Pin(tdOUT, LT::NoLink);
    const struct
    {
        const char* what;
        Zm::uint32_t classId;
        std::vector<Zm::CZMEntrySettings> inputs;
        std::vector<Zm::CZMEntrySettings> outputs;
        std::vector<double> values;   // "y" after each run
        std::vector<bool> unreliable; // "y" after each run
    } blocks[] = {
        {"a leading edge pulse against the lost run's 0",
         718,
         {enabled, x},
         {y, unlinked},
         {0, 0, 1, 0},
         {false, true, true, false}},
        {"a flip-flop set by the first 1",
         716,
         {enabled, x, Pin(tdIN, LT::Constant, 0, 0, 0, dtINT)},
         {y, unlinked},
         {0, 0, 1, 1},
         {false, true, true, false}},
        {"a turn-on delay started in the lost run",
         709,
         {enabled, x, Pin(tdIN, LT::Constant, 0, 0, 1e6, dtUDINT)},
         {y, unlinked},
         {0, 0, 0, 0},
         {false, true, true, false}},
        {"a zero insertion against the lost run's input",
         1107,
         {enabled, x},
         {y},
         {0, 0, 0, 1},
         {false, true, true, false}},
        {"a sum, which keeps nothing",
         201,
         {enabled, x, Pin(tdIN, LT::Constant, 0, 0, 0)},
         {y},
         {0, 0, 1, 1},
         {false, true, false, false}},
    };
    const std::vector<std::pair<double, bool>> runs = {
        {0, false}, {0, true}, {1, false}, {1, false}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.what);
        ZMCoreProgramFBDElement* program = fbdProgram(m_RealLibrary.Handle());
        ZMCoreVariableElement* source = projectVariable(0);
        linkIn(fbdVariable(program, "x", tdIN), source);
        auto* out = fbdVariable(program, "y", tdOUT);
        addRegister(program, zm_fbd_test::Register("x", tdIN));
        addRegister(program, zm_fbd_test::Register("y", tdOUT));
        addBlock(program,
                 zm_fbd_test::Block(b.what, b.classId, unsigned(b.inputs.size()),
                                    unsigned(b.outputs.size()), "Embedded"),
                 b.inputs, b.outputs);
        start(program);
        for (std::size_t run = 0; run < runs.size(); ++run) {
            SCOPED_TRACE(run);
            store(*source, runs[run].first);
            source->setValueUnreliable(runs[run].second);
            cycle(program);
            EXPECT_EQ(number(*out), b.values[run]);
            EXPECT_EQ(out->valueUnreliable(), b.unreliable[run]);
        }
        stop(program);
    }
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

// The same for ST: a program that keeps a value between runs (an output or a global it reads)
// gives in the run after an unreliable one a value made of that run's, unreliable however good
// its input is by then; its own VAR and a function's are set afresh each run, so carry nothing.
// An output a run does not assign keeps the value, and the trust, of the run that assigned it.
// The input "x" is 3, 3, then 4 unreliable, then 10 in each run after.
TEST_F(ProgramsTest, AnStValueCarriedFromAnUnreliableRunIsUnreliableInTheNextRun)
{
    const QByteArray head = "PROGRAM P VAR_INPUT x : INT; END_VAR VAR_OUTPUT y : INT; END_VAR\n";
    const struct
    {
        const char* what;
        QByteArray code;
        std::vector<double> y;                 // after each run
        std::vector<bool> unreliableAfterLoss; // in the runs after the unreliable one
    } programs[] = {
        {"a delay through a global",
         "VAR_GLOBAL prev : INT; END_VAR y := prev; prev := x;",
         {0, 3, 3, 4, 10, 10},
         {true, false, false}},
        {"a sum in a global",
         "VAR_GLOBAL s : INT; END_VAR s := s + x; y := s;",
         {3, 6, 10, 20, 30, 40},
         {true, false, false}},
        {"a sum in the output", "y := y + x;", {3, 6, 10, 20, 30, 40}, {true, false, false}},
        {"a rising edge",
         "VAR_GLOBAL last : BOOL; END_VAR IF x > 5 AND NOT last THEN y := 1; ELSE y := 0; "
         "END_IF; last := x > 5;",
         {0, 0, 0, 1, 0, 0},
         {true, false, false}},
        {"an output assigned while x is below 5",
         "IF x < 5 THEN y := x; END_IF;",
         {3, 3, 4, 4, 4, 4},
         {true, true, true}},
        {"an output assigned the kept value while one of them is below 5, then left",
         "VAR_GLOBAL prev : INT; END_VAR IF x < 5 OR prev < 5 THEN y := prev; END_IF; prev := x;",
         {0, 3, 3, 4, 4, 4},
         {true, true, true}},
        {"a delay through the program's own VAR, set afresh each run",
         "VAR prev : INT; END_VAR y := prev; prev := x;",
         {0, 0, 0, 0, 0, 0},
         {false, false, false}},
        {"a sum in a function's VAR, set afresh each call",
         "y := F(x);",
         {3, 3, 4, 10, 10, 10},
         {false, false, false}},
        {"a sum into the output a function block is handed",
         "Acc(y, x);",
         {3, 6, 10, 20, 30, 40},
         {true, false, false}},
        {"an output a function block is handed and writes while x is below 5",
         "Low(y, x);",
         {3, 3, 4, 4, 4, 4},
         {true, true, true}},
        {"a double of x", "y := x * 2;", {6, 6, 8, 20, 20, 20}, {false, false, false}},
    };
    // Each program's code may call these.
    const QByteArray units = "FUNCTION F : INT VAR_ARG i : INT; END_VAR VAR s : INT; END_VAR "
                             "s := s + i; RESULT := s; END_FUNCTION\n"
                             "FUNCTION_BLOCK Acc VAR_REF s : INT; END_VAR VAR_ARG i : INT; "
                             "END_VAR s := s + i; END_FUNCTION_BLOCK\n"
                             "FUNCTION_BLOCK Low VAR_REF s : INT; END_VAR VAR_ARG i : INT; "
                             "END_VAR IF i < 5 THEN s := i; END_IF; END_FUNCTION_BLOCK\n";
    for (const auto& p : programs) {
        SCOPED_TRACE(p.what);
        ZMCoreProgramSTElement* program = stProgram(units + head + p.code + "\nEND_PROGRAM\n");
        ZMCoreVariableElement* source = projectVariable(3);
        linkIn(stVariable(program, "x", "x : INT;", tdIN), source);
        auto* y = stVariable(program, "y", "y : INT;", tdOUT);
        source->setValueUnreliable(false);
        start(program);
        const double inputs[] = {3, 3, 4, 10, 10, 10};
        for (std::size_t run = 0; run < std::size(inputs); ++run) {
            SCOPED_TRACE(run);
            store(*source, inputs[run]);
            source->setValueUnreliable(run == 2);
            cycle(program);
            EXPECT_EQ(number(*y), p.y[run]);
            const bool expected = run < 2 ? false : run == 2 || p.unreliableAfterLoss[run - 3];
            EXPECT_EQ(y->valueUnreliable(), expected);
        }
        stop(program);
    }
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

// A station stopped and started again runs its FBD program as a new one: a sum of the gated "x"
// and its own output, into "y", starts from 0 again. Started while the gate is shut, the sum
// assigns nothing and "y" holds its initial value until the gate opens.
TEST_F(FbdProgramsTest, AProgramStartedAgainStartsItsGatedLoopAfresh)
{
    using zm_fbd_test::Pin;
    const Zm::CZMEntrySettings enabled = Pin(tdIN, LT::NoLink, 0, 0, 0, dtBOOL);
    const struct
    {
        const char* what;
        double gate;                    // in the first cycle after the start
        std::vector<double> afterStart; // "y" after it and after one with the gate open
    } starts[] = {{"started while the gate is shut", 0, {0, 5}},
                  {"started while the gate is open", 1, {5, 10}}};
    for (const auto& row : starts) {
        SCOPED_TRACE(row.what);
        ZMCoreProgramFBDElement* program = fbdProgram(m_RealLibrary.Handle());
        ZMCoreVariableElement* x = projectVariable(5);
        ZMCoreVariableElement* g = projectVariable(1);
        linkIn(fbdVariable(program, "x", tdIN), x);
        linkIn(fbdVariable(program, "g", tdIN), g);
        auto* y = fbdVariable(program, "y", tdOUT);
        addRegister(program, zm_fbd_test::Register("x", tdIN));
        addRegister(program, zm_fbd_test::Register("g", tdIN));
        addRegister(program, zm_fbd_test::Register("y", tdOUT));
        addBlock(program, zm_fbd_test::Block("IF TRUE", 901, 3, 1, "Embedded"),
                 {enabled, Pin(tdIN, LT::RegisterIn, 0), Pin(tdIN, LT::RegisterIn, 1)},
                 {Pin(tdOUT, LT::NoLink)});
        addBlock(program, zm_fbd_test::Block("A+B", 201, 3, 1, "Embedded"),
                 {enabled, Pin(tdIN, LT::FBDOut, 1, 0), Pin(tdIN, LT::FBDOut, 0, 0)},
                 {Pin(tdOUT, LT::RegisterOut, 2)});
        start(program);
        cycle(program);
        cycle(program);
        store(*g, 0);
        cycle(program);
        EXPECT_EQ(number(*y), 10);
        stop(program);

        store(*g, row.gate);
        start(program);
        cycle(program);
        EXPECT_EQ(number(*y), row.afterStart[0]);
        store(*g, 1);
        cycle(program);
        EXPECT_EQ(number(*y), row.afterStart[1]);
        stop(program);
    }
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

// A diagram one of whose blocks fails in every run: its sum stays what the first cycle left,
// old, so unreliable although its input is good.
TEST_F(FbdProgramsTest, AnFbdRunThatFailsLeavesItsOutputsUnreliable)
{
    ZMCoreProgramFBDElement* program = adderProgram(m_TestLibrary.Handle());
    addBlock(program, zm_fbd_test::Block("broken", zm_fbd_test::kFail, 0, 0), {}, {});
    m_pSource->setValueUnreliable(false);
    start(program);
    for (int i = 0; i < 3; ++i) {
        cycle(program);
        EXPECT_TRUE(m_pSum->valueUnreliable()) << "cycle " << i;
    }
    stop(program);
}

// A division block of the built-in catalogue whose divisor is the program's input "d": it fails
// while d is 0. The operator's event log (the hook the runtime's log installs) gets the failure,
// naming the block, once while it lasts, and one record once a run ends well again; each new
// failure is told anew. Also for a program stopped and started again.
TEST_F(FbdProgramsTest, AFailingBlockAndItsEndReachTheOperatorsLog)
{
    constexpr Zm::uint32_t kDivision = 205;
    ZMCoreProgramFBDElement* program = fbdProgram(m_TestLibrary.Handle());
    auto* d = fbdVariable(program, "d", tdIN);
    auto* q = fbdVariable(program, "q", tdOUT);
    addRegister(program, zm_fbd_test::Register("d", tdIN));
    addRegister(program, zm_fbd_test::Register("q", tdOUT));
    addBlock(program, zm_fbd_test::Block("A/B", kDivision, 3, 1, "Embedded"),
             {zm_fbd_test::Pin(tdIN, LT::NoLink, 0, 0, 0, dtBOOL),
              zm_fbd_test::Pin(tdIN, LT::Constant, 0, 0, 12),
              zm_fbd_test::Pin(tdIN, LT::RegisterIn, 0)},
             {zm_fbd_test::Pin(tdOUT, LT::RegisterOut, 1)});
    QStringList operatorLog;
    zm_core::SetOperatorLog(
        [&operatorLog](const QString& category, const QString& text, const QString& sender) {
            operatorLog << category + QLatin1Char(' ') + sender + QLatin1String(": ") + text;
        });
    const auto unhook = qScopeGuard([] { zm_core::SetOperatorLog({}); });
    const QString failed = QStringLiteral(
        "malfunction F: FBD interpreter: program \"F\": block 1 \"A/B\" failed with code 15");
    const QString again = QStringLiteral("normal F: FBD interpreter: program \"F\": a run ended "
                                         "without a fault again; its outputs are current.");
    const auto told = [&](const QString& text) {
        return std::count_if(operatorLog.begin(), operatorLog.end(),
                             [&](const QString& record) { return record.startsWith(text); });
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "after a stop and a start");
        operatorLog.clear();
        start(program);
        store(*d, 4);
        cycle(program);
        EXPECT_EQ(number(*q), 3);
        EXPECT_TRUE(operatorLog.isEmpty()) << operatorLog.join('\n').toStdString();
        store(*d, 0);
        cycle(program);
        cycle(program);
        EXPECT_EQ(told(failed), 1) << operatorLog.join('\n').toStdString();
        EXPECT_TRUE(q->valueUnreliable());
        store(*d, 6);
        cycle(program);
        cycle(program);
        EXPECT_EQ(number(*q), 2);
        EXPECT_FALSE(q->valueUnreliable());
        EXPECT_EQ(told(again), 1) << operatorLog.join('\n').toStdString();
        store(*d, 0);
        cycle(program);
        EXPECT_EQ(told(failed), 2) << "a new failure after a good run is told again";
        EXPECT_EQ(operatorLog.size(), 3) << operatorLog.join('\n').toStdString();
        stop(program);
    }
}

TEST_F(FbdProgramsTest, TheRealLibraryRefusesBlocksItDoesNotKnowByName)
{
    ZMCoreProgramFBDElement* program = adderProgram(m_RealLibrary.Handle());
    start(program);
    cycle(program);
    cycle(program);
    EXPECT_EQ(number(*m_pSum), 0);
    // Once, by the library, which names the block.
    ASSERT_EQ(warnings().size(), 1) << warnings().join('\n').toStdString();
    EXPECT_TRUE(
        warnings()[0].contains(QStringLiteral("block 1 \"add\" of class 1 in library \"Test\"")));
}

TEST_F(FbdProgramsTest, TheDiagramOperationsServeTheStoredRecords)
{
    ZMCoreProgramFBDElement* empty = fbdProgram(m_TestLibrary.Handle());
    EXPECT_EQ(empty->GetRegistersCount(), 0);
    EXPECT_EQ(empty->GetFBDsCount(), 0);

    ZMCoreProgramFBDElement* program = adderProgram(m_TestLibrary.Handle());
    EXPECT_EQ(program->GetRegistersCount(), 2);
    EXPECT_EQ(program->GetFBDsCount(), 1);
    Zm::CZMRegisterSettings reg;
    program->GetRegisterSettings(1, reg);
    EXPECT_EQ(reg.title, "sum");
    Zm::CZMFBDSettings block;
    program->GetFBDSettings(0, block);
    EXPECT_EQ(block.title, "add");
    Zm::CZMEntrySettings pin;
    program->GetFBDEntrySettings(0, 1, tdIN, pin);
    EXPECT_EQ(pin.EntryLinkType, LT::Constant);
    program->GetFBDEntrySettings(0, 0, tdOUT, pin);
    EXPECT_EQ(pin.EntryLinkType, LT::RegisterOut);
    // Out of range: the record stays as it is.
    reg.title = "kept";
    program->GetRegisterSettings(2, reg);
    program->GetRegisterSettings(-1, reg);
    EXPECT_EQ(reg.title, "kept");
    pin.title = "kept";
    program->GetFBDEntrySettings(0, 2, tdIN, pin);
    program->GetFBDEntrySettings(0, 0, CZMDirection(2), pin);
    EXPECT_EQ(pin.title, "kept");
}

TEST_F(FbdProgramsTest, TheFbdHostExchangesValuesAsTheyAreByExactName)
{
    ZMCoreProgramFBDElement* program = fbdProgram(m_TestLibrary.Handle());
    auto* v = fbdVariable(program, "v", tdOUT, dtINT);
    start(program);
    v->setDataChanged(true);
    CZMData out;
    EXPECT_TRUE(program->GetFromVariable(tdOUT, QStringLiteral("v"), out));
    EXPECT_EQ(out.dimension, dtINT);
    EXPECT_FALSE(v->dataChanged());
    EXPECT_FALSE(program->GetFromVariable(tdIN, QStringLiteral("V"), out));

    // A REAL into a variable declared INT stays REAL.
    EXPECT_TRUE(
        program->SetToVariable(tdIN, QStringLiteral("v"), CZMData(dtREAL, zmdtValue, 2.5), true));
    CZMData stored;
    v->getData(stored, true);
    EXPECT_EQ(stored.dimension, dtREAL);
    EXPECT_EQ(stored.to_double(), 2.5);
    EXPECT_FALSE(program->SetToVariable(tdOUT, QStringLiteral("w"), stored, true));
}

TEST_F(FbdProgramsTest, SpecialDataIsFilledFromTheListedElements)
{
    ZMCoreProgramFBDElement* program = fbdProgram(m_TestLibrary.Handle());
    ZMCoreVariableElement* first = projectVariable(4);
    ZMCoreVariableElement* second = projectVariable(6);
    const QString unknown = QString::number(second->GetID() + 1000);

    QStringList ids{QString::number(first->GetID()), unknown, QString::number(second->GetID())};
    program->SetSpecialData(ids);
    EXPECT_EQ(program->GetSpecialData(), (QList<double>{4, 0, 0, 0}));
    EXPECT_FALSE(program->isValideId());

    ids = QStringList{QStringLiteral("x12"), QString::number(second->GetID())};
    program->SetSpecialData(ids);
    EXPECT_EQ(program->GetSpecialData(), QList<double>{6});
    EXPECT_TRUE(program->isValideId());

    // Without the fire-alarm family no element is one of its buttons.
    program->SetSpecialButtonData(ids);
    EXPECT_TRUE(program->GetSpecialData().isEmpty());
}

TEST_F(FbdProgramsTest, UpdateDataWritesTheFirstValueIntoTheFirstElement)
{
    ZMCoreProgramFBDElement* program = fbdProgram(m_TestLibrary.Handle());
    auto* input = fbdVariable(program, "in", tdIN);
    auto* both = fbdVariable(program, "both", CZMDirection(2));
    auto* real = fbdVariable(program, "r", tdIN, dtREAL);
    auto* longReal = fbdVariable(program, "lr", tdIN, dtLREAL);
    start(program);
    program->UpdateData({QString::number(input->GetID()), QString::number(both->GetID())},
                        {7.9, 3});
    EXPECT_EQ(number(*input), 7);
    EXPECT_TRUE(input->dataChanged());
    EXPECT_EQ(number(*both), 0);

    program->UpdateData({QString::number(both->GetID())}, {-2.5});
    EXPECT_EQ(number(*both, false), -2);
    EXPECT_EQ(number(*both), 0);
    program->UpdateData({QString::number(both->GetID())}, {});
    program->UpdateData({}, {1});
    EXPECT_EQ(number(*both, false), -2);

    // A REAL or LREAL element takes the whole command and keeps its type, so the readings after
    // it keep their fractions.
    for (auto* variable : {real, longReal}) {
        CZMData held;
        variable->getData(held, true);
        const CZMDataDimension dimension = held.dimension;
        program->UpdateData({QString::number(variable->GetID())}, {12.5});
        variable->getData(held, true);
        EXPECT_EQ(held.dimension, dimension);
        EXPECT_EQ(held.to_double(), 12);
        store(*variable, 7.75);
        EXPECT_EQ(number(*variable), 7.75);
        // What holds no number commands nothing.
        for (const double nothing : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            program->UpdateData({QString::number(variable->GetID())}, {nothing});
            EXPECT_EQ(number(*variable), 7.75);
        }
    }
}

// A fire-alarm block reads its command register and its state register; what it hands back is
// a command only when it is a code, not the registers as they were read.
TEST_F(FbdProgramsTest, TheRegistersJustReadAreNoCommand)
{
    ZMCoreProgramFBDElement* program = fbdProgram(m_TestLibrary.Handle());
    ZMCoreVariableElement* command = projectVariable(21890);
    ZMCoreVariableElement* state = projectVariable(7);
    start(program);
    struct Case
    {
        const char* what;
        QList<double> values;
        bool written;
    };
    const Case cases[] = {
        {"the two registers as read", {21890, 7}, false},
        {"a command equal to the register's value", {21890}, true},
        {"another command", {21889}, true},
    };
    QStringList ids{QString::number(command->GetID()), QString::number(state->GetID())};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store(*command, 21890);
        command->setDataChanged(false);
        program->SetSpecialData(ids);
        ASSERT_EQ(program->GetSpecialData(), (QList<double>{21890, 7}));
        program->UpdateData(ids, c.values);
        EXPECT_EQ(command->dataChanged(), c.written);
        if (c.written) {
            EXPECT_EQ(number(*command, command->GetDirection() != 2), c.values.first());
        }
    }
}

// --- In the cycle of an opened runtime project

// Both halves of a link from the value of from into to.
void linkValue(ZMCoreBaseElement* from, ZMCoreBaseElement* to)
{
    auto* fromEnd = dynamic_cast<IZMCoreElementLinksInterface*>(from);
    auto* toEnd = dynamic_cast<IZMCoreElementLinksInterface*>(to);
    ASSERT_TRUE(fromEnd && toEnd);
    EXPECT_TRUE(toEnd->AddLink(from->GetID(), ZMLinkType::property, tdIN, dtLREAL, false, QString(),
                               QString(), false));
    EXPECT_TRUE(fromEnd->AddLink(to->GetID(), ZMLinkType::property, tdOUT, dtLREAL, false,
                                 QString(), QString(), false));
}

void useLibrary(ZMRuntimeCycleHarness& harness, const char* name, const QString& built)
{
    const QString path = harness.Plugins().Path(QString::fromLatin1(name));
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(built, path));
}

// An LREAL variable of the given initial value under channels.
ZMCoreVariableElement* addLrealVariable(ZMRuntimeCycleHarness& harness, ZMCoreBaseElement* channels,
                                        const char* initial)
{
    auto* element = dynamic_cast<ZMCoreVariableElement*>(harness.Add(channels, T::Channel));
    element->GetSettings().setDimension(dtLREAL);
    element->GetSettings().setInitialValue(QString::fromLatin1(initial));
    return element;
}

// The ST program's INT variable name of the given direction.
ZMCoreProgramSTElement_Variable* addIntStVariable(ZMRuntimeCycleHarness& harness,
                                                  ZMCoreBaseElement* st, const char* name,
                                                  CZMDirection direction)
{
    auto* element =
        dynamic_cast<ZMCoreProgramSTElement_Variable*>(harness.Add(st, T::Program_ST_Variable));
    element->SetName(QString::fromLatin1(name));
    element->GetSettings().setVariableName(QString::fromLatin1(name));
    element->GetSettings().setVariableText(QString::fromLatin1(name) + " : INT;");
    element->GetSettings().setDirection(direction);
    return element;
}

TEST(ProgramsInTheCycle, ProgramsRunInTheCycleAndOnCallInAnOpenedProject)
{
    ZMRuntimeCycleHarness harness;
    useLibrary(harness, "zm_st_intrpr", QStringLiteral(ZM_PROGRAM_DIR "/libzm_st_intrpr.so"));
    useLibrary(harness, "zm_fbd_intrpr",
               QStringLiteral(ZM_TEST_FBD_PLUGIN_DIR "/libzm_fbd_intrpr.so"));
    ZMCoreBaseElement* arm = harness.AddWorkstation(10);
    ZMCoreBaseElement* channels = harness.Add(arm, T::Channels);
    auto variable = [&](const char* initial) {
        return addLrealVariable(harness, channels, initial);
    };
    ZMCoreVariableElement* source = variable("5");
    ZMCoreVariableElement* stResult = variable("0");
    ZMCoreVariableElement* fbdResult = variable("0");
    ZMCoreBaseElement* programs = harness.Add(arm, T::Programs);

    // ST, in the cycle: c := a * 2.
    auto* st = dynamic_cast<ZMCoreProgramSTElement*>(harness.Add(programs, T::Program_ST));
    st->GetSettings().SetCompiledCode(QString::fromLocal8Bit(
        compile("PROGRAM P VAR_INPUT a : INT; END_VAR VAR_OUTPUT c : INT; END_VAR\n"
                "c := a * 2; END_PROGRAM\n")));
    auto stVariable = [&](const char* name, CZMDirection direction) {
        return addIntStVariable(harness, st, name, direction);
    };
    linkValue(source, stVariable("a", tdIN));
    linkValue(stVariable("c", tdOUT), stResult);

    // FBD, on call: sum := a + 5.
    auto* fbd = dynamic_cast<ZMCoreProgramFBDElement*>(harness.Add(programs, T::Program_FBD));
    fbd->GetSettings().setExecutionMethod(1);
    auto fbdVariable = [&](const char* name, CZMDirection direction) {
        auto* element = dynamic_cast<ZMCoreProgramFBDElement_Variable*>(
            harness.Add(fbd, T::Program_FBD_Variable));
        element->SetName(QString::fromLatin1(name));
        element->GetSettings().setVariableName(QString::fromLatin1(name));
        element->GetSettings().setDirection(direction);
        element->GetSettings().setDimension(dtLREAL);
        return element;
    };
    linkValue(source, fbdVariable("a", tdIN));
    linkValue(fbdVariable("sum", tdOUT), fbdResult);
    dynamic_cast<ZMCoreProgramFBD_Element_Register*>(harness.Add(fbd, T::Register))->m_Settings =
        zm_fbd_test::Register("a", tdIN);
    dynamic_cast<ZMCoreProgramFBD_Element_Register*>(harness.Add(fbd, T::Register))->m_Settings =
        zm_fbd_test::Register("sum", tdOUT);
    auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(harness.Add(fbd, T::FBD));
    block->SetFBDSettings(zm_fbd_test::Block("add", zm_fbd_test::kAdd, 2, 1));
    block->SetEntryInSettings(zm_fbd_test::Pin(tdIN, LT::RegisterIn, 0));
    block->SetEntryInSettings(zm_fbd_test::Pin(tdIN, LT::Constant, 0, 0, 5));
    block->SetEntryOutSettings(zm_fbd_test::Pin(tdOUT, LT::RegisterOut, 1));

    const long stResultId = stResult->GetID();
    const long fbdResultId = fbdResult->GetID();
    const long fbdId = fbd->GetID();
    ASSERT_TRUE(harness.Open());
    auto valueOf = [](long id) {
        return number(
            *dynamic_cast<IZMCoreDatableElement*>(ZMCoreIDContainer::instance()->Find(id)));
    };
    auto* called =
        dynamic_cast<ZMCoreProgramFBDElement*>(ZMCoreIDContainer::instance()->Find(fbdId));
    ASSERT_NE(called, nullptr);

    bool calledOnce = false;
    double fbdBeforeCall = -1;
    const auto outcome = harness.Run([&] {
        if (valueOf(stResultId) != 10)
            return false;
        if (!calledOnce) {
            // What the main window's call-program command does, on the GUI thread.
            fbdBeforeCall = valueOf(fbdResultId);
            called->DoExecuteProgram(nullptr);
            calledOnce = true;
        }
        return valueOf(fbdResultId) == 10;
    });
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.join('\n').toStdString();
    EXPECT_EQ(valueOf(stResultId), 10);
    EXPECT_EQ(fbdBeforeCall, 0); // not run by the cycle
    EXPECT_EQ(valueOf(fbdResultId), 10);
}

// A station's ST program that divides by its input, which the operator sets: while the input is
// 0 every run fails and the variable the program's output feeds keeps its last value, marked
// unreliable, until a run ends well again.
TEST(ProgramsInTheCycle, WhatAFailingProgramFeedsIsUnreliableInARunningStation)
{
    ZMRuntimeCycleHarness harness;
    useLibrary(harness, "zm_st_intrpr", QStringLiteral(ZM_PROGRAM_DIR "/libzm_st_intrpr.so"));
    ZMCoreBaseElement* arm = harness.AddWorkstation(10);
    ZMCoreBaseElement* channels = harness.Add(arm, T::Channels);
    auto variable = [&](const char* initial) {
        return addLrealVariable(harness, channels, initial);
    };
    ZMCoreVariableElement* divisor = variable("5");
    ZMCoreVariableElement* result = variable("0");
    ZMCoreBaseElement* programs = harness.Add(arm, T::Programs);
    auto* st = dynamic_cast<ZMCoreProgramSTElement*>(harness.Add(programs, T::Program_ST));
    st->GetSettings().SetCompiledCode(QString::fromLocal8Bit(
        compile("PROGRAM P VAR_INPUT a : INT; END_VAR VAR_OUTPUT c : INT; END_VAR\n"
                "c := 100 / a; END_PROGRAM\n")));
    auto stVariable = [&](const char* name, CZMDirection direction) {
        return addIntStVariable(harness, st, name, direction);
    };
    linkValue(divisor, stVariable("a", tdIN));
    linkValue(stVariable("c", tdOUT), result);
    const long divisorId = divisor->GetID();
    const long resultId = result->GetID();
    ASSERT_TRUE(harness.Open());
    auto element = [](long id) {
        return dynamic_cast<IZMCoreDatableElement*>(ZMCoreIDContainer::instance()->Find(id));
    };
    std::atomic<int> cycles{0};
    const auto countCycles = [&](ZMMainThreadStage stage, ZMMainThread*) {
        if (stage == ZMStageVariablesRead)
            ++cycles;
    };

    // The steps the operator takes, each once the station shows what the last one did.
    int step = 0;
    int failingSince = -1;
    const auto outcome = harness.Run(
        [&] {
            IZMCoreDatableElement* shown = element(resultId);
            switch (step) {
            case 0: // 100 / 5
                if (number(*shown) != 20 || shown->valueUnreliable())
                    return false;
                store(*element(divisorId), 0);
                failingSince = cycles;
                ++step;
                return false;
            case 1: // every run fails: the last value stays, unreliable
                if (cycles < failingSince + 10)
                    return false;
                EXPECT_EQ(number(*shown), 20);
                EXPECT_TRUE(shown->valueUnreliable()) << "an old value looks current";
                store(*element(divisorId), 4);
                ++step;
                return false;
            default: // 100 / 4, current again
                return number(*shown) == 25 && !shown->valueUnreliable();
            }
        },
        countCycles, 120000);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(number(*element(resultId)), 25);
    EXPECT_FALSE(element(resultId)->valueUnreliable());
}

} // namespace
