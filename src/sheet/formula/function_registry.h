#pragma once

#include "sheet/formula/function.h"

#include <QHash>
#include <array>
#include <memory>
#include <vector>

namespace KS {

// Every worksheet function by id (1 to 185, in registration order) and by name
// in each formula language. Built completely on first use, read-only afterwards.
class CFunctionRegistry
{
public:
    // The registry, built on the first call; safe to call from several threads.
    static CFunctionRegistry* instance();
    // Destroys the registry at application exit; formulas compiled before must
    // not be evaluated afterwards.
    static void destroy();

    // Takes ownership, gives the next id and enters the names; a name already
    // taken in a language stays with the function that took it first.
    void registerFunction(std::unique_ptr<CFunction> function);

    const CFunction* functionById(int id) const;
    // Case-insensitive, in that language only.
    const CFunction* functionByName(const QString& name, int language) const;
    int count() const { return int(functions.size()); }

    std::vector<std::unique_ptr<CFunction>> functions;
    std::array<QHash<QString, CFunction*>, kNameLanguageCount> nameMaps;

    ~CFunctionRegistry();

private:
    CFunctionRegistry() = default;
    void registerAll();
};

// Registration steps, run in this order; each constructs its family's functions
// in id order and registers each one at once. They live with the functions in
// sheet/calc/functions.
void registerMathFunctions(CFunctionRegistry& registry);
void registerInformationFunctions(CFunctionRegistry& registry);
void registerLogicFunctions(CFunctionRegistry& registry);
void registerLookupFunctions(CFunctionRegistry& registry);
void registerTextFunctions(CFunctionRegistry& registry);
void registerDateFunctions(CFunctionRegistry& registry);
void registerStatisticalFunctions(CFunctionRegistry& registry);
void registerFinancialFunctions(CFunctionRegistry& registry);
void registerProductFunctions(CFunctionRegistry& registry);

} // namespace KS
