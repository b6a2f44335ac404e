/*
 * Translates the code text once, in the constructor, into a table of variables, a map of labels
 * and a flat list of instructions, which Run then walks with an index. Instructions get at their
 * operands through Read and Write, so registers, stack, variables and plain numbers work alike in
 * them. A test calls Set for its inputs, then Run, then Value for the results. Run starts again at
 * the first instruction but resets nothing else, so variables, registers, stack and flag carry
 * over into a second run.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

// A small executor of the intermediate code a program body compiles to, enough to run loops,
// CASE and boolean expressions in tests: variables keep their declared type (a store wraps an
// integer to its width), "#A0" and "#R0" hold plain numbers, "$PUSH"/"$POP" form the stack and
// TST sets the condition flag for JMPF and JMPT. Calls are not supported.

namespace zm_st_test {

class IlRunner
{
public:
    explicit IlRunner(const QByteArray& code)
    {
        // Line breaks carry no meaning here: the text becomes one list of words. Without a "VAR:"
        // word both later loops find nothing and the program stays empty.
        const QList<QByteArray> words = code.simplified().split(' ');
        int i = 0;
        while (i < words.size() && words[i] != "VAR:")
            ++i;
        // Each variable takes four words, of which the first is the name, the third the type and
        // the fourth the initial value. "MAIN:" is looked for only at every fourth word, so the
        // records must be complete.
        for (++i; i < words.size() && words[i] != "MAIN:"; i += 4)
            variables_.insert(QString::fromLatin1(words[i]).toUpper(),
                              {QString::fromLatin1(words[i + 2]), words[i + 3].toDouble()});
        for (++i; i < words.size(); ++i) {
            const QByteArray& word = words[i];
            if (word.endsWith(':')) {
                // A label takes no slot: it maps to the index of the instruction that follows it.
                // All labels are known before Run starts, so forward jumps need no second pass.
                labels_.insert(word.left(word.size() - 1), int(program_.size()));
                continue;
            }
            Instruction instruction{word, {}};
            const int operands = OperandCount(word);
            for (int k = 0; k < operands; ++k)
                instruction.operands.push_back(words[++i]);
            program_.push_back(instruction);
        }
    }

    // Runs from "MAIN:" to "RET"; throws when more than `limit` instructions ran.
    void Run(int limit = 1000000)
    {
        size_t pc = 0;
        for (int steps = 0; pc < program_.size(); ++steps) {
            if (steps > limit)
                throw std::runtime_error("the program does not end");
            const Instruction& in = program_[pc++];
            const QByteArray& m = in.mnemonic;
            if (m == "RET")
                return;
            if (m == "JMP" || (m == "JMPF" && !flag_) || (m == "JMPT" && flag_)) {
                // An unknown label gives -1, which as size_t lies past the end of the program and
                // ends the loop.
                pc = size_t(labels_.value(in.operands[0], -1));
                continue;
            }
            // Reached only when the flag speaks against the jump.
            if (m == "JMPF" || m == "JMPT")
                continue;
            if (m == "TST") {
                flag_ = Read(in.operands[0]) != 0;
                continue;
            }
            if (m == "NOT") {
                Write(in.operands[0], Read(in.operands[0]) == 0 ? 1 : 0);
                continue;
            }
            // The source is read before the destination, so with "$POP" for both, the source is
            // the top of the stack.
            const double s = Read(in.operands[0]);
            if (m == "MOV") {
                Write(in.operands[1], s);
                continue;
            }
            // The destination is the right-hand operand and also takes the result: with 2 in #A0,
            // "SUB 7 #A0" leaves 5 there.
            const double d = Read(in.operands[1]);
            double r = 0;
            if (m == "ADD")
                r = s + d;
            else if (m == "SUB")
                r = s - d;
            else if (m == "MUL")
                r = s * d;
            else if (m == "EQ")
                r = s == d;
            else if (m == "NE")
                r = s != d;
            else if (m == "LT")
                r = s < d;
            else if (m == "GT")
                r = s > d;
            else if (m == "LE")
                r = s <= d;
            else if (m == "GE")
                r = s >= d;
            else if (m == "AND")
                r = (s != 0) && (d != 0);
            else if (m == "XOR")
                r = (s != 0) != (d != 0);
            else
                throw std::runtime_error("unsupported " + m.toStdString());
            Write(in.operands[1], r);
        }
    }

    double Value(const QString& name) const { return variables_.value(name.toUpper()).value; }
    // Stores the value as given, without the wrapping that Store applies.
    void Set(const QString& name, double value) { variables_[name.toUpper()].value = value; }

private:
    struct Variable
    {
        QString type;
        double value = 0;
    };
    struct Instruction
    {
        QByteArray mnemonic;
        std::vector<QByteArray> operands;
    };

    static int OperandCount(const QByteArray& m)
    {
        if (m == "RET")
            return 0;
        if (m == "TST" || m == "NOT" || m == "BNOT" || m == "JMP" || m == "JMPF" || m == "JMPT" ||
            m == "CAL" || m == "EXEC")
            return 1;
        return 2;
    }

    double Read(const QByteArray& operand)
    {
        if (operand == "#A0")
            return a0_;
        if (operand == "#R0")
            return r0_;
        if (operand == "$POP") {
            // The stack must hold a value here.
            const double value = stack_.back();
            stack_.pop_back();
            return value;
        }
        if (operand.startsWith('@'))
            return variables_.value(QString::fromLatin1(operand.mid(1)).toUpper()).value;
        return operand.toDouble();
    }

    void Write(const QByteArray& operand, double value)
    {
        if (operand == "#A0")
            a0_ = value;
        else if (operand == "#R0")
            r0_ = value;
        else if (operand == "$PUSH")
            stack_.push_back(value);
        else if (operand == "#NIL")
            return;
        else if (operand.startsWith('@'))
            Store(variables_[QString::fromLatin1(operand.mid(1)).toUpper()], value);
    }

    static void Store(Variable& variable, double value)
    {
        struct Width
        {
            const char* type;
            double modulus;
            bool isSigned;
        };
        static const Width widths[] = {
            {"SINT", 256, true},    {"USINT", 256, false},        {"INT", 65536, true},
            {"UINT", 65536, false}, {"DINT", 4294967296.0, true}, {"UDINT", 4294967296.0, false}};
        for (const Width& width : widths) {
            if (variable.type != QLatin1String(width.type))
                continue;
            // The fraction is dropped and fmod keeps the sign of the value, hence the two
            // corrections. 60000 stored in an INT becomes 60000 - 65536 = -5536; -1 in a USINT
            // becomes 255.
            double wrapped = std::fmod(std::trunc(value), width.modulus);
            if (wrapped < 0)
                wrapped += width.modulus;
            if (width.isSigned && wrapped >= width.modulus / 2)
                wrapped -= width.modulus;
            variable.value = wrapped;
            return;
        }
        variable.value = variable.type == QLatin1String("BOOL") ? (value != 0) : value;
    }

    // Keyed by upper-case name, so lookups ignore case; labels must match exactly.
    QHash<QString, Variable> variables_;
    QHash<QByteArray, int> labels_;
    std::vector<Instruction> program_;
    std::vector<double> stack_;
    double a0_ = 0;
    double r0_ = 0;
    bool flag_ = false;
};

} // namespace zm_st_test
