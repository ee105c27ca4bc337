/*
 * Builds the one function registry on demand and answers lookups by id or name. instance() creates
 * it under a mutex, registerAll runs the family steps, and registerFunction numbers each function
 * and enters its names in one map per language. Lookups take no lock, which relies on nothing
 * being registered after publication.
 */
#include "sheet/formula/function_registry.h"

#include <atomic>
#include <mutex>

namespace KS {

namespace {

std::atomic<CFunctionRegistry*> g_registry{nullptr};
std::mutex g_registryMutex;

// Names compare without regard to case: the maps are keyed by the folded text.
QString nameKey(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

CFunctionRegistry* CFunctionRegistry::instance()
{
    CFunctionRegistry* registry = g_registry.load(std::memory_order_acquire);
    if (registry)
        return registry;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // Another thread may have built the registry while this one waited, so the pointer is read
    // again; the mutex already gives the ordering, so a relaxed load is enough.
    registry = g_registry.load(std::memory_order_relaxed);
    if (!registry) {
        // Published only once complete, so no thread sees a half-built registry.
        registry = new CFunctionRegistry;
        // The mutex is held here and the pointer is still null, so a registration step must use
        // the registry it is passed: calling instance() would lock the same mutex again.
        registry->registerAll();
        g_registry.store(registry, std::memory_order_release);
    }
    return registry;
}

void CFunctionRegistry::destroy()
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // The pointer is cleared before the delete, so a second call deletes null, and a later
    // instance() builds a new registry.
    delete g_registry.exchange(nullptr, std::memory_order_acq_rel);
}

CFunctionRegistry::~CFunctionRegistry()
{
    // The maps hold plain pointers into functions, so they are emptied before the objects go, last
    // registered first.
    for (int l = kNameLanguageCount - 1; l >= 0; --l)
        nameMaps[l].clear();
    while (!functions.empty())
        functions.pop_back();
}

void CFunctionRegistry::registerAll()
{
    // The order fixes the ids: the lookup step starts at table id 78, which matches only if the
    // three steps before it registered exactly 77 functions.
    registerMathFunctions(*this);
    registerInformationFunctions(*this);
    registerLogicFunctions(*this);
    registerLookupFunctions(*this);
    registerTextFunctions(*this);
    registerDateFunctions(*this);
    registerStatisticalFunctions(*this);
    registerFinancialFunctions(*this);
    registerProductFunctions(*this);
}

void CFunctionRegistry::registerFunction(std::unique_ptr<CFunction> function)
{
    if (!function)
        return;
    function->id = quint16(functions.size() + 1);
    CFunction* raw = function.get();
    functions.push_back(std::move(function));
    // Without a name row the function keeps its id but can't be found by name.
    if (!raw->nameRow)
        return;
    for (int l = 0; l < kNameLanguageCount; ++l) {
        const QString key = nameKey((*raw->nameRow)[l]);
        if (!key.isEmpty() && !nameMaps[l].contains(key))
            nameMaps[l].insert(key, raw);
    }
}

const CFunction* CFunctionRegistry::functionById(int id) const
{
    if (id < 1 || id > count())
        return nullptr;
    return functions[id - 1].get();
}

const CFunction* CFunctionRegistry::functionByName(const QString& name, int language) const
{
    if (language < 0 || language >= kNameLanguageCount)
        return nullptr;
    return nameMaps[language].value(nameKey(name), nullptr);
}

} // namespace KS
