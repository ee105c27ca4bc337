// Every test file of a folder is linked into one executable; the test to run is
// chosen by its file name on the command line ("core_tests tst_settings -v2").
// QtTest's main macros are redefined here, after <QtTest>, so that they register
// the test instead of defining main().
#pragma once
#include <QtTest>

namespace KSTest {
using TestMain = int (*)(int argc, char** argv);
// Registers the test of `sourceFile` (its base name without extension is the key).
bool registerTest(const char* sourceFile, TestMain main);
} // namespace KSTest

// `KS_TEST_CUSTOM_MAIN { ... }` stands where a test that sets up its process
// itself would write `int main(int argc, char** argv) { ... }`.
#define KS_TEST_CUSTOM_MAIN KS_TEST_CUSTOM_MAIN_N(__COUNTER__)
// The counter keeps the names apart when several test files share a compile unit.
#define KS_TEST_CUSTOM_MAIN_N(n) KS_TEST_CUSTOM_MAIN_NAMED(n)
#define KS_TEST_CUSTOM_MAIN_NAMED(n)                                                                         \
    static int ksTestMain##n(int argc, char** argv);                                                         \
    static const bool ksTestRegistered##n = ::KSTest::registerTest(__FILE__, &ksTestMain##n);                \
    static int ksTestMain##n(int argc, char** argv)

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject)                                                                               \
    KS_TEST_CUSTOM_MAIN                                                                                      \
    {                                                                                                        \
        QTEST_MAIN_IMPL(TestObject)                                                                          \
    }

#undef QTEST_GUILESS_MAIN
#define QTEST_GUILESS_MAIN(TestObject)                                                                       \
    KS_TEST_CUSTOM_MAIN                                                                                      \
    {                                                                                                        \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                   \
        QCoreApplication app(argc, argv);                                                                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

#undef QTEST_APPLESS_MAIN
#define QTEST_APPLESS_MAIN(TestObject)                                                                       \
    KS_TEST_CUSTOM_MAIN                                                                                      \
    {                                                                                                        \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
