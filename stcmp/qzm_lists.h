#pragma once

#include "stcmp/qzm_types.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

// The symbol records of the compiler and the ordered lists that hold them. Names are compared
// without regard to letter case and the first record of a name wins; stored names keep the
// letters of their first occurrence.

namespace qzm {

struct VarItem
{
    QString name;
    TypeCode type = kTypNone;
    bool isReference = false; // VAR_REF argument: its code name begins with "^"
    bool isConstant = false;
    bool isZeroConstant = false; // a CONSTANT declared with the value 0
    bool isArray = false;
    bool isInput = false;    // holds a value from the start
    bool notAssigned = true; // cleared by the first assignment
    int dimensionCount = -1;
    int64_t elementCount = -1;
    std::array<int64_t, 256> dimensions{};
    TypeCode elementType = kTypNone;
    bool used = false;
    TokenPos declBegin;
    TokenPos declEnd;
};

// An ordered list of variables with an index by folded name, so that look-ups stay cheap in
// large programs. Records keep their addresses while the list grows.
class VarList
{
public:
    const VarItem* Find(const QString& name) const;
    VarItem* Find(const QString& name);
    VarItem& Append(const VarItem& item);
    void Clear();
    bool IsEmpty() const { return items_.empty(); }

    std::deque<VarItem>::iterator begin() { return items_.begin(); }
    std::deque<VarItem>::iterator end() { return items_.end(); }
    std::deque<VarItem>::const_iterator begin() const { return items_.begin(); }
    std::deque<VarItem>::const_iterator end() const { return items_.end(); }

private:
    std::deque<VarItem> items_;
    QHash<QString, int> index_;
};

struct FunctionItem
{
    QString name;
    std::deque<VarItem> params; // formal parameters in declaration order
    bool isFunction = true;
    TypeCode resultType = kTypLReal;
    bool used = false;
    bool builtIn = false;
    TokenPos declBegin;
    TokenPos declEnd;
};

// The function table; the scanner asks it for every identifier.
class FunctionList
{
public:
    const FunctionItem* Find(const QString& name) const;
    FunctionItem* Find(const QString& name);
    FunctionItem& Append(const FunctionItem& item);
    void Clear();

    std::deque<FunctionItem>::iterator begin() { return items_.begin(); }
    std::deque<FunctionItem>::iterator end() { return items_.end(); }

private:
    std::deque<FunctionItem> items_;
    QHash<QString, int> index_;
};

struct LabelItem
{
    QString name;
    bool set = false;
    bool referenced = false;
    // Where the label is set and from where GOTOs name it: the innermost FOR, CASE or unit
    // body (see StCompiler::CheckJumpContext).
    int setContext = -1;
    std::vector<int> referenceContexts;
};

enum TWhatCase : int32_t
{
    TWC_VALUE = 0,
    TWC_RANGE = 1,
};

struct CaseItem
{
    TWhatCase kind = TWC_VALUE;
    int64_t low = 0;
    int64_t high = 0;
};

// Appends the 27 built-in functions to the table.
void AddBuildInFunctions(FunctionList& functions);
// Whether the runtime's ST interpreter runs the built-in function of that name (letter case
// ignored): the fifteen mathematical ones. It lacks the global-variable and register entries
// ("zm..."), and a name that is no built-in at all.
bool InterpreterRunsBuiltIn(const QString& name);

} // namespace qzm
