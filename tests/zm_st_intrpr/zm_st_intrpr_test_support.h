#pragma once

// The plug-in loaded by file name, an interpreter object of it, a host that records the
// exchange, and the compiler run in-process to make code from ST sources.

#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "zm_common/plugins/zm_st_interpreter_interface.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace zm_st_intrpr_test {

using zm_st_interpretator::IZMExecuteInterface;
using zm_st_interpretator::IZMSTInterpretator;

class Plugin
{
public:
    static Plugin& Instance()
    {
        static Plugin plugin;
        return plugin;
    }
    bool Loaded() const { return create_ != nullptr; }
    IZMSTInterpretator* Create()
    {
        std::string unused;
        return create_(&unused);
    }
    zm_st_interpretator::DestroyFunction ExportedDestroy() const { return destroy_; }
    zm_st_interpretator::SetRunBudgetFunction ExportedSetRunBudget() const { return setRunBudget_; }
    zm_st_interpretator::FaultPlaceFunction ExportedFaultPlace() const { return faultPlace_; }
    zm_st_interpretator::SetCodePlacesFunction ExportedSetCodePlaces() const
    {
        return setCodePlaces_;
    }

private:
    Plugin()
    {
        handle_ = dlopen(ZM_PROGRAM_DIR "/libzm_st_intrpr.so", RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            return;
        create_ = reinterpret_cast<zm_st_interpretator::CreateFunction>(dlsym(handle_, "Create"));
        destroy_ =
            reinterpret_cast<zm_st_interpretator::DestroyFunction>(dlsym(handle_, "Destroy"));
        setRunBudget_ = reinterpret_cast<zm_st_interpretator::SetRunBudgetFunction>(
            dlsym(handle_, "SetRunBudget"));
        faultPlace_ =
            reinterpret_cast<zm_st_interpretator::FaultPlaceFunction>(dlsym(handle_, "FaultPlace"));
        setCodePlaces_ = reinterpret_cast<zm_st_interpretator::SetCodePlacesFunction>(
            dlsym(handle_, "SetCodePlaces"));
    }
    void* handle_ = nullptr;
    zm_st_interpretator::CreateFunction create_ = nullptr;
    zm_st_interpretator::DestroyFunction destroy_ = nullptr;
    zm_st_interpretator::SetRunBudgetFunction setRunBudget_ = nullptr;
    zm_st_interpretator::FaultPlaceFunction faultPlace_ = nullptr;
    zm_st_interpretator::SetCodePlacesFunction setCodePlaces_ = nullptr;
};

// One interpreter object, destroyed through its interface.
class Interpreter
{
public:
    Interpreter() : object_(Plugin::Instance().Create()) {}
    ~Interpreter() { object_->Destroy(); }
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;
    IZMSTInterpretator* operator->() const { return object_; }
    Zm::uint32_t Load(const QByteArray& code)
    {
        return object_->InitInterpretator(code.toStdString());
    }
    // Through the plug-in's export, as the runtime gives the places the compiler wrote beside
    // the code.
    void SetCodePlaces(const QByteArray& places)
    {
        Plugin::Instance().ExportedSetCodePlaces()(object_, places.constData(),
                                                   std::size_t(places.size()));
    }
    // Through the plug-in's export, as the runtime gives a program's budget.
    void SetRunBudget(Zm::uint32_t budget)
    {
        Plugin::Instance().ExportedSetRunBudget()(object_, budget);
    }

private:
    IZMSTInterpretator* object_;
};

struct Output
{
    double value = 0.0;
    int dimension = -1;
    bool written = false;
    int calls = 0;
};

// The host side of a program element: inputs it offers, outputs it has received. Names are
// compared without regard to case, as the runtime does.
class TestHost : public IZMExecuteInterface
{
public:
    QMap<QString, double> inputs;  // by upper-case name
    QMap<QString, Output> outputs; // by upper-case name, filled by the runs
    QStringList refusedOutputs;    // upper-case names the host has no entry for
    int inputCalls = 0;
    int outputCalls = 0;

    Zm::bool_t GetValueFrom(CZMDirection direction, QString name, double& value) override
    {
        ++inputCalls;
        EXPECT_EQ(static_cast<int>(direction), zm_st_interpretator::kDirectionIn);
        const auto it = inputs.constFind(name.toUpper());
        if (it == inputs.constEnd())
            return false;
        value = *it;
        return true;
    }
    Zm::bool_t SetValueTo(CZMDirection direction, QString name, double value,
                          CZMDataDimension dimension, Zm::bool_t written) override
    {
        ++outputCalls;
        EXPECT_EQ(static_cast<int>(direction), zm_st_interpretator::kDirectionOut);
        if (refusedOutputs.contains(name.toUpper()))
            return false;
        Output& out = outputs[name.toUpper()];
        out.value = value;
        out.dimension = static_cast<int>(dimension);
        out.written = written;
        ++out.calls;
        return true;
    }
    double Value(const char* name) const { return outputs.value(QString(name).toUpper()).value; }
};

// Compiles an ST source with the compiler, as the development environment does; empty when the
// build fails. places receives the table of source places the compiler wrote beside the code.
inline QByteArray Compile(const QByteArray& source, QByteArray* places = nullptr)
{
    QTemporaryDir folder;
    const zm_st_test::CompileResult result = zm_st_test::CompileIn(folder.path(), source, {});
    if (places)
        *places = result.exitCode == 0 ? result.places : QByteArray();
    return result.exitCode == 0 ? result.code : QByteArray();
}

// Turns the program's own variables (kind V of the header) into outputs, so that a test host
// sees every value the program computed. Within one run the two kinds behave alike.
inline QByteArray ExposeVariables(const QByteArray& code)
{
    const int varAt = code.indexOf("VAR: ");
    const int mainAt = code.indexOf(" MAIN:");
    if (varAt < 0 || mainAt < varAt)
        return code;
    QList<QByteArray> words = code.mid(varAt, mainAt - varAt).split(' ');
    // Each declaration is a name, a kind, a type and a number, or four numbers for KVR.
    for (int i = 1; i + 1 < words.size(); i += words[i + 1] == "KVR" ? 7 : 4)
        if (words[i + 1] == "V")
            words[i + 1] = "VO";
    return code.left(varAt) + words.join(' ') + code.mid(mainAt);
}

// A program of IL text: the header with these declarations, then the main body.
inline QByteArray Program(const QByteArray& declarations, const QByteArray& body,
                          const QByteArray& functions = {})
{
    QByteArray text = functions;
    if (!text.isEmpty())
        text += ' ';
    text += "PROG: T VAR: " + declarations + (declarations.isEmpty() ? "" : " ") + "MAIN: " + body +
            (body.isEmpty() ? "" : " ") + "RET ";
    return text;
}

} // namespace zm_st_intrpr_test
