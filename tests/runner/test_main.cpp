// Shared main of the test executables: runs the one test named by the first
// argument and hands it the remaining arguments.
#include "runner/test_registry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {
std::map<std::string, KSTest::TestMain>& registry()
{
    static std::map<std::string, KSTest::TestMain> tests;
    return tests;
}
} // namespace

bool KSTest::registerTest(const char* sourceFile, TestMain main)
{
    std::string name = sourceFile;
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    // Two files of one name in one executable would leave one of them unreachable.
    if (!registry().emplace(name, main).second) {
        std::fprintf(stderr, "test %s registered twice\n", name.c_str());
        std::abort();
    }
    return true;
}

int main(int argc, char** argv)
{
    // ctest passes the test's full name, "<folder>_tst_x", which is also what the
    // test sees as its program name (settings and temporary names follow it).
    std::string name = argc >= 2 ? argv[1] : "";
    std::string prefix = argv[0];
    const auto slash = prefix.find_last_of('/');
    if (slash != std::string::npos)
        prefix.erase(0, slash + 1);
    const auto suffix = prefix.rfind("tests");
    if (suffix != std::string::npos)
        prefix.erase(suffix);
    if (!prefix.empty() && name.compare(0, prefix.size(), prefix) == 0)
        name.erase(0, prefix.size());
    const auto found = registry().find(name);
    if (found == registry().end()) {
        std::fprintf(stderr, "usage: %s <test> [QtTest options]\ntests:\n", argv[0]);
        for (const auto& entry : registry())
            std::fprintf(stderr, "  %s%s\n", prefix.c_str(), entry.first.c_str());
        return 2;
    }
    return found->second(argc - 1, argv + 1);
}
