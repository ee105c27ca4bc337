/*
 * Checks the table-driven registry of worksheet functions: one shared instance, fixed ids, names
 * per language and the argument check in front of every evaluation. The tests look functions up by
 * id or name and compare the objects with the table rows they were built from. A small counting
 * function, used without the registry, shows whether a call got as far as evaluate. The registry
 * is shared by all tests and built on first use, so their order matters: the race for the first
 * build comes first, destroying and rebuilding comes last.
 */
#include "sheet/formula/function_registry.h"
#include "sheet/formula/function_table.h"
#include "sheet/value/error_texts.h"
#include "sheet/value/formula_error.h"

#include <QtTest>

#include <thread>
#include <typeinfo>

using namespace KS;

namespace {

// Formula languages of the tables.
constexpr int EN = LanguageEN, DA = LanguageDA, FI = LanguageFI, FR = LanguageFR, NO = LanguageNO;

// A function of our own, to see whether a call reaches evaluate.
class CountingFunction : public CFunction
{
public:
    // Borrows the name row and category of an existing id, so no table entry is needed; the
    // argument limits are set by the test through setArgCount.
    explicit CountingFunction(int id)
        : CFunction(&functionNameRow(id), functionCategory(id), false, false, false)
    {
    }
    CValue evaluate(const FunctionArguments& arguments, const Cell&) const override
    {
        // Returns the number of arguments as its result, so the test sees both that evaluate ran
        // and that the arguments arrived.
        ++calls;
        CValue v;
        v.setNumber(double(arguments.size()));
        return v;
    }
    // Mutable because evaluate is const and still has to count.
    mutable int calls = 0;
};

// Builds default-constructed arguments; the tests using them look at how many there are, not at
// what they hold.
FunctionArguments args(int count)
{
    return FunctionArguments(size_t(count));
}

} // namespace

// Qt Test runs the slots in the order of declaration. Keep the concurrent test first, since any
// earlier use would build the registry in one thread and leave no race.
class TestFunctionRegistry : public QObject
{
    Q_OBJECT

private slots:
    void concurrentFirstUseBuildsOneRegistry();
    void idsFollowTheTable_data();
    void idsFollowTheTable();
    void everyFunctionMatchesItsRow();
    void namesAreFoundPerLanguageIgnoringCase_data();
    void namesAreFoundPerLanguageIgnoringCase();
    void twinsShareTheirClass();
    void argumentCountIsCheckedBeforeEvaluating_data();
    void argumentCountIsCheckedBeforeEvaluating();
    void unbuiltFamiliesAnswerNotSupported();
    void destroyAndRebuild();
    void cleanupTestCase();
};

void TestFunctionRegistry::concurrentFirstUseBuildsOneRegistry()
{
    // Runs first, so these threads race for the first build.
    CFunctionRegistry* seen[8] = {};
    // Each thread writes to its own array element, so the results need no lock.
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = CFunctionRegistry::instance(); });
    // All threads are joined before the first check. A failing QCOMPARE returns from the function,
    // and destroying a thread that is still joinable would end the program.
    for (auto& t : threads)
        t.join();
    for (CFunctionRegistry* r : seen)
        QCOMPARE(r, CFunctionRegistry::instance());
    QCOMPARE(CFunctionRegistry::instance()->count(), kFunctionCount);
}

// Ids are written as plain numbers, sampled from 1 to 185, so a change in the numbering between
// two samples shows up here even if table and registry still agree with each other.
void TestFunctionRegistry::idsFollowTheTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    // clang-format off
    QTest::newRow("ABS") << "ABS" << 1;
    QTest::newRow("SUBTOTAL") << "SUBTOTAL" << 43;
    QTest::newRow("SUM") << "SUM" << 44;
    QTest::newRow("TRUE") << "TRUE" << 77;
    QTest::newRow("DATE") << "DATE" << 113;
    QTest::newRow("NPV") << "NPV" << 155;
    QTest::newRow("FRLCONCATLIST") << "FRLCONCATLIST" << 157;
    QTest::newRow("FRLHASH") << "FRLHASH" << 176;
    QTest::newRow("KSHASH") << "KSHASH" << 177;
    QTest::newRow("VORI.CONCATENATE") << "VORI.CONCATENATE" << 185;
    // clang-format on
}

void TestFunctionRegistry::idsFollowTheTable()
{
    QFETCH(QString, name);
    QFETCH(int, id);
    const CFunctionRegistry* registry = CFunctionRegistry::instance();
    const CFunction* f = registry->functionByName(name, LanguageEN);
    QVERIFY(f);
    QCOMPARE(int(f->id), id);
    // Looking up by name and by id must lead to the same object, hence the comparison of pointers.
    QCOMPARE(registry->functionById(id), f);
    for (int l = 0; l < kNameLanguageCount; ++l)
        QCOMPARE(f->name(l).isEmpty(), false);
}

// Walks all ids and compares each function with its row. The closing loop looks every name up
// again in its own language, which also proves that no two functions share a name there: one of
// them would come back as the other.
void TestFunctionRegistry::everyFunctionMatchesItsRow()
{
    const CFunctionRegistry* registry = CFunctionRegistry::instance();
    // Ids start at 1 and end at kFunctionCount inclusive; the numbers just outside, and negative
    // ones, must give null.
    QVERIFY(!registry->functionById(0));
    QVERIFY(!registry->functionById(kFunctionCount + 1));
    QVERIFY(!registry->functionById(-1));
    for (int id = 1; id <= kFunctionCount; ++id) {
        const CFunction* f = registry->functionById(id);
        const FunctionRow* row = functionRow(id);
        QVERIFY(f && row);
        // Names the function in the failure message, since the loop runs over all ids in a single
        // test.
        const QByteArray what = f->name(LanguageEN).toUtf8();
        QCOMPARE(int(f->id), id);
        // Compares addresses: the function must point at the shared name row, not hold an equal
        // copy.
        QVERIFY2(f->nameRow == &functionNameRow(id), what);
        QCOMPARE(f->minArgs, row->minArgs);
        QCOMPARE(f->maxArgs, row->maxArgs);
        // The masked flag is an integer with one bit set, which need not be 1, so it is turned
        // into a bool before comparing.
        QCOMPARE(f->isVolatile, bool(row->flags & FunctionVolatile));
        QCOMPARE(f->isProduct, bool(row->flags & FunctionProduct));
        QCOMPARE(f->isMultiSheet, bool(row->flags & FunctionMultiSheet));
        QCOMPARE(f->isFutureName, bool(row->flags & FunctionFutureName));
        QCOMPARE(f->category, functionCategory(id));
        // Each of these four marks must be set for exactly one id, so the check fails both when it
        // is lost and when it spreads.
        QVERIFY2(f->isSubtotal == (id == 43), what);
        QVERIFY2(f->isFalse == (id == 72), what);
        QVERIFY2(f->isIf == (id == 73), what);
        QVERIFY2(f->isTrue == (id == 77), what);
        // Every name leads back to its function in its own language.
        for (int l = 0; l < kNameLanguageCount; ++l)
            QCOMPARE(registry->functionByName(f->name(l), l), f);
    }
}

void TestFunctionRegistry::namesAreFoundPerLanguageIgnoringCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("id"); // 0: not found
    // clang-format off
    QTest::newRow("upper case") << "SUM" << EN << 44;
    QTest::newRow("lower case") << "sum" << EN << 44;
    QTest::newRow("mixed case") << "Sum" << EN << 44;
    QTest::newRow("SOMME in French") << "SOMME" << FR << 44;
    QTest::newRow("SOMME in English") << "SOMME" << EN << 0;
    QTest::newRow("päiväys in Finnish") << QString::fromUtf8("päiväys") << FI << 113;
    QTest::newRow("TIME in English") << "TIME" << EN << 127;
    // The same word means different functions by language: TIME is 127 in English but 119 in
    // Danish and Norwegian. A lookup that fell back to English would return the wrong one.
    QTest::newRow("TIME in Danish is HOUR") << "TIME" << DA << 119;
    QTest::newRow("TIME in Norwegian is HOUR") << "TIME" << NO << 119;
    QTest::newRow("vori.somme in French") << "vori.somme" << FR << 179;
    QTest::newRow("ISOWEEKNUM plain") << "ISOWEEKNUM" << EN << 120;
    // The registry knows the name without the prefix, as the row above shows, and does not strip
    // _xlfn. itself.
    QTest::newRow("prefixed name is the compiler's") << "_xlfn.ISOWEEKNUM" << EN << 0;
    QTest::newRow("empty name") << "" << EN << 0;
    // An index outside the languages must give "not found", not a read outside the table.
    QTest::newRow("language past the last") << "SUM" << 11 << 0;
    QTest::newRow("negative language") << "SUM" << -1 << 0;
    // clang-format on
}

void TestFunctionRegistry::namesAreFoundPerLanguageIgnoringCase()
{
    QFETCH(QString, name);
    QFETCH(int, language);
    QFETCH(int, id);
    const CFunction* f = CFunctionRegistry::instance()->functionByName(name, language);
    // Null is mapped to 0, which is no valid id, so one column covers found and not found.
    QCOMPARE(f ? int(f->id) : 0, id);
}

void TestFunctionRegistry::twinsShareTheirClass()
{
    const CFunctionRegistry* registry = CFunctionRegistry::instance();
    const CFunction* frl = registry->functionById(176);
    const CFunction* ks = registry->functionById(177);
    QVERIFY(frl != ks);
    // typeid on the dereferenced pointers gives the class of the object, not CFunction. Comparing
    // the names as strings lets a failure print both.
    QCOMPARE(QString::fromLatin1(typeid(*frl).name()), QString::fromLatin1(typeid(*ks).name()));
    for (int l = 0; l < kNameLanguageCount; ++l)
        QCOMPARE(frl->name(l), QStringLiteral("FRLHASH"));
    QVERIFY(registry->functionById(120)->isFutureName);
}

// A maximum of 0 means exactly the minimum, -1 means no upper limit, and a positive value is the
// highest count allowed. So 3 and 0 accept three arguments but neither two nor four, while 2 and 5
// accept five but not six.
void TestFunctionRegistry::argumentCountIsCheckedBeforeEvaluating_data()
{
    QTest::addColumn<int>("minArgs");
    QTest::addColumn<int>("maxArgs");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("accepted");
    // clang-format off
    QTest::newRow("exactly three, two given") << 3 << 0 << 2 << false;
    QTest::newRow("exactly three, three given") << 3 << 0 << 3 << true;
    QTest::newRow("exactly three, four given") << 3 << 0 << 4 << false;
    QTest::newRow("none, one given") << 0 << 0 << 1 << false;
    QTest::newRow("none, none given") << 0 << 0 << 0 << true;
    QTest::newRow("one or more, none given") << 1 << -1 << 0 << false;
    QTest::newRow("one or more, 255 given") << 1 << -1 << 255 << true;
    QTest::newRow("two to five, five given") << 2 << 5 << 5 << true;
    QTest::newRow("two to five, six given") << 2 << 5 << 6 << false;
    // clang-format on
}

void TestFunctionRegistry::argumentCountIsCheckedBeforeEvaluating()
{
    QFETCH(int, minArgs);
    QFETCH(int, maxArgs);
    QFETCH(int, count);
    QFETCH(bool, accepted);
    // Id 113 only lends its names and category; its own limits are replaced on the next line.
    CountingFunction f(113);
    f.setArgCount(minArgs, maxArgs);
    QCOMPARE(f.acceptsArgCount(count), accepted);
    const CValue result = f.call(args(count), Cell());
    // A refused count must leave evaluate untouched, which the error value alone would not show.
    QCOMPARE(f.calls, accepted ? 1 : 0);
    if (accepted) {
        QVERIFY(result.isNumber());
        QCOMPARE(result.number(), double(count));
    } else {
        QVERIFY(result.isError());
        QCOMPARE(KSTest::errorText(result.errorCode()), QStringLiteral("#PARAM!"));
        // The error must come back with display kind and flags at zero.
        QCOMPARE(int(result.displayKind()), 0);
        QCOMPARE(int(result.flags()), 0);
    }
}

void TestFunctionRegistry::unbuiltFamiliesAnswerNotSupported()
{
    // Registered functions keep their counts: DATE with two arguments and NOW
    // with one are refused before anything runs.
    const CFunctionRegistry* registry = CFunctionRegistry::instance();
    const CFunction* date = registry->functionById(113);
    QCOMPARE(KSTest::errorText(date->call(args(2), Cell()).errorCode()), QStringLiteral("#PARAM!"));
    QCOMPARE(KSTest::errorText(registry->functionById(125)->call(args(1), Cell()).errorCode()),
             QStringLiteral("#PARAM!"));
    // KSHASH() has too few arguments; KSHASH(x) is not supported.
    QCOMPARE(KSTest::errorText(registry->functionById(177)->call(args(0), Cell()).errorCode()),
             QStringLiteral("#PARAM!"));
    // With a valid count the call gets past the argument check and reports the function as not
    // supported. With none, just above, the count error wins.
    const CValue hash = registry->functionById(177)->call(args(1), Cell());
    QVERIFY(hash.isError());
    QCOMPARE(KSTest::errorText(hash.errorCode()), QStringLiteral("#NOTSUPPORTED!"));
}

// Deletes the shared registry, so function pointers taken before this point must not be used
// afterwards. The next instance() call has to build a complete one again.
void TestFunctionRegistry::destroyAndRebuild()
{
    CFunctionRegistry::destroy();
    CFunctionRegistry::destroy(); // a second destroy finds nothing to delete
    const CFunctionRegistry* rebuilt = CFunctionRegistry::instance();
    QCOMPARE(rebuilt->count(), kFunctionCount);
    QCOMPARE(int(rebuilt->functionByName(QStringLiteral("SUMME"), LanguageDE)->id), 44);
}

// Qt Test calls this after the last test; it frees the registry that destroyAndRebuild() left
// behind.
void TestFunctionRegistry::cleanupTestCase()
{
    CFunctionRegistry::destroy();
}

QTEST_GUILESS_MAIN(TestFunctionRegistry)
#include "tst_function_registry.moc"
