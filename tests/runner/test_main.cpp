// Shared main of the test executables: runs the one test named by the first
// argument and hands it the remaining arguments.
#include "runner/test_registry.h"
#include "runner/test_slice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {
std::map<std::string, KSTest::TestMain>& registry()
{
    static std::map<std::string, KSTest::TestMain> tests;
    return tests;
}

struct Slice
{
    long number = 0;
    long count = 0;
    bool asked = false;
};

Slice& slice()
{
    static Slice current;
    return current;
}

// Reads KS_TEST_SLICE ("<k>/<n>", 1 <= k <= n); false when it is set but malformed.
bool readSlice()
{
    const char* text = std::getenv("KS_TEST_SLICE");
    if (!text || !*text)
        return true;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '/')
        return false;
    const char* rest = end + 1;
    const long count = std::strtol(rest, &end, 10);
    if (end == rest || *end || count < 1 || number < 1 || number > count)
        return false;
    slice().number = number;
    slice().count = count;
    return true;
}
} // namespace

bool KSTest::inSlice(int index)
{
    Slice& current = slice();
    current.asked = true;
    return current.count == 0 || index % current.count == current.number - 1;
}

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
    if (!readSlice()) {
        std::fprintf(stderr, "KS_TEST_SLICE must be <k>/<n> with 1 <= k <= n, not \"%s\"\n",
                     std::getenv("KS_TEST_SLICE"));
        return 2;
    }
    const int result = found->second(argc - 1, argv + 1);
    // An entry of a sliced test whose rows never asked would run them all, as
    // every other entry does: the split would gain nothing and hide it.
    if (result == 0 && slice().count > 0 && !slice().asked) {
        std::fprintf(stderr, "KS_TEST_SLICE is set but %s took no slice of its rows\n", name.c_str());
        return 1;
    }
    return result;
}
