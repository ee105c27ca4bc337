#pragma once

#include "sheet/formula/function.h"
#include "sheet/value/formula_error.h"
#include "sheet/value/value.h"

#include <QString>
#include <memory>
#include <vector>

namespace KS {

class CFunctionRegistry;
class CValueManager;

// Builds a family's function for an id of the function table.
using FunctionFactory = std::unique_ptr<CFunction> (*)(int id);
struct FamilyMember
{
    const char* className;
    FunctionFactory make;
};

// Registers ids first to last in order, each row with the member named by its
// class. A member whose class no row of the block names is a programming fault
// and stops the start-up, as does a row no member builds.
void registerFamily(CFunctionRegistry& registry, int firstId, int lastId,
                    const std::vector<FamilyMember>& members);

// Argument counts and volatility of a function as its table row gives them.
void applyFunctionRow(CFunction& function, int id);

template <typename F> std::unique_ptr<CFunction> makeTableFunction(int id)
{
    auto function = std::make_unique<F>(id);
    applyFunctionRow(*function, id);
    return function;
}

// Reads scalar arguments in order. Each read resolves the argument by implicit
// intersection and converts it; the first failure is kept in error, which is
// then the function's result.
class ScalarArguments
{
public:
    ScalarArguments(const FunctionArguments& arguments, const Cell& context);

    bool has(size_t index) const { return index < m_arguments.size(); }
    size_t count() const { return m_arguments.size(); }
    const CValue& raw(size_t index) const { return m_arguments[index]; }
    const Cell& context() const { return m_context; }
    CValueManager& manager() const { return *m_manager; }

    // The resolved value; false when it is an error (kept).
    bool value(size_t index, const CValue*& out);
    bool number(size_t index, double& out);
    bool integer(size_t index, int& out);
    bool text(size_t index, QString& out);
    bool boolean(size_t index, bool& out);
    // With a default for an absent argument.
    bool number(size_t index, double& out, double absent);
    bool integer(size_t index, int& out, int absent);
    // A reference to more than one cell fails with #VALUE!.
    bool singleCell(size_t index);
    // Keeps code as the failure; returns false for use in conditions.
    bool fail(int code);

    CValue error;

private:
    const FunctionArguments& m_arguments;
    const Cell& m_context;
    CValueManager* m_manager;
};

bool isMultiCellReference(const CValue& value);
// A number of display kind 1; NaN and infinities give #NUM!.
CValue guardedNumber(double x);

// A function whose evaluation reads one number and computes one from it.
class CFunctionReal : public CFunction
{
public:
    explicit CFunctionReal(int id);
    ~CFunctionReal() override;
    CValue evaluate(const FunctionArguments& arguments, const Cell& context) const override;
    virtual double compute(double x) const = 0;
    virtual CValue wrapResult(double x) const;
    virtual bool rejectMultiCellRange() const { return false; }
};

// A reference that names a sheet (not a name or external reference left unresolved).
inline bool isSheetReference(const CValue& v)
{
    return v.isReference() && v.reference().sheet;
}

} // namespace KS

// Registration entry of a table function: the class is named once.
#define KS_MEMBER(Class)                                                                                     \
    FamilyMember                                                                                             \
    {                                                                                                        \
#Class, &makeTableFunction < Class>                                                                  \
    }

// A table function: names, category and flags come from its row.
#define KS_TABLE_FUNCTION(Class)                                                                             \
    class Class : public CFunction                                                                           \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Class(int id);                                                                              \
        ~Class() override;                                                                                   \
        CValue evaluate(const FunctionArguments& arguments, const Cell& context) const override;             \
    };

#define KS_TABLE_FUNCTION_CONSTRUCTOR(Class)                                                                 \
    Class::Class(int id) : CFunction(id) {}                                                                  \
    Class::~Class() = default;

// A unary real function: only its computation is written.
#define KS_REAL_FUNCTION(Class)                                                                              \
    class Class : public CFunctionReal                                                                       \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Class(int id) : CFunctionReal(id) {}                                                        \
        ~Class() override;                                                                                   \
        double compute(double x) const override;                                                             \
    };
