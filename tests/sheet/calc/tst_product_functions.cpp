/*
 * Runs spreadsheet formulas end to end: a formula goes into a cell, and the cell's value, rendered
 * as tagged text, is compared with an expected string. Formulas that need no questionnaire run as
 * table rows in a plain workbook. The others run on a sheet and workbook whose overrides answer
 * what the functions ask: the item a sheet belongs to, the pattern line of a row, the size of an
 * attachment, the state of the session. Group answers are worked out from the workbook's sheets on
 * every query, so the order in which sheets are added decides item numbers and offsets.
 */
#include "sheet/formula/formula.h"
#include "sheet/function_results.h"

#include <QtTest>

using namespace KS;

namespace {

// A questionnaire-like sheet: its multitab group and item name, one pattern of
// two-row lines starting at row 5, and an attachment in B2. It answers the
// sheet queries the way the questionnaire model does.
class QuestionnaireLikeSheet : public CSheet
{
public:
    explicit QuestionnaireLikeSheet(CWorkbook* workbook) : CSheet(workbook) {}

    // Empty for a sheet outside any group. multitabItemName and currentItemIndex then give no
    // answer, while the sheet lookups still work if the caller names a group or the workbook has
    // exactly one.
    QString group;
    // Sheets with the same item form one block. The index arithmetic below needs these blocks to
    // be contiguous and of equal size within a group.
    QString item;

    // The column is ignored, so a whole row belongs to one pattern line; 0 means the row is in no
    // pattern.
    int patternLineNumber(int, int row) const override
    {
        // Integer division pairs the rows: 5 and 6 give 1, 7 and 8 give 2, 9 and 10 give 3.
        return row >= 5 && row <= 10 ? (row - 5) / 2 + 1 : 0;
    }
    // Keeps an empty attachment (0) apart from no attachment (-1), because KSPJSIZE shows the
    // first as a number and the second as an error.
    int attachmentSize(int column, int row) const override
    {
        if (column == 2 && row == 2)
            return 1234;
        return column == 2 && row == 3 ? 0 : -1;
    }

    // Sheets of a group, in workbook order.
    std::vector<const QuestionnaireLikeSheet*> groupSheets(const QString& name) const
    {
        // Matching ignores case, so "cities" finds the sheets of "Cities". Sheets without a group
        // are skipped even when the name is empty.
        std::vector<const QuestionnaireLikeSheet*> out;
        for (int i = 0; i < workbook()->sheetCount(); ++i) {
            // The cast relies on every sheet of the workbook being of this class, which
            // createSheet of the workbook below provides for.
            auto* s = static_cast<const QuestionnaireLikeSheet*>(workbook()->sheet(i));
            if (!s->group.isEmpty() && s->group.compare(name, Qt::CaseInsensitive) == 0)
                out.push_back(s);
        }
        return out;
    }
    std::vector<QString> groups() const
    {
        // Lists each group once, in the order of its first sheet; group offsets count along this
        // list.
        std::vector<QString> out;
        for (int i = 0; i < workbook()->sheetCount(); ++i) {
            auto* s = static_cast<const QuestionnaireLikeSheet*>(workbook()->sheet(i));
            if (!s->group.isEmpty() && std::find(out.begin(), out.end(), s->group) == out.end())
                out.push_back(s->group);
        }
        return out;
    }
    int sheetsPerItem(const QString& name) const
    {
        // Counts the sheets that share the first sheet's item and takes that as the size for every
        // item. With the six "Cities" sheets, two carry "Paris", so the answer is 2. An unknown
        // group gives 0, and front() is then not reached because the loop has nothing to visit.
        const auto sheets = groupSheets(name);
        int n = 0;
        for (const auto* s : sheets)
            n += s->item == sheets.front()->item ? 1 : 0;
        return n;
    }
    // Turns the group argument of a lookup into the stored spelling, or into an empty string if
    // there is no such group. An empty argument means the workbook's single group if there is just
    // one, otherwise the group of the asking sheet.
    QString groupFor(const QString& name) const
    {
        if (!name.isEmpty())
            return groupSheets(name).empty() ? QString() : groupSheets(name).front()->group;
        return groups().size() == 1 ? groups().front() : group;
    }

    bool multitabItemName(int groupOffset, QString& groupName, int itemOffset, QString& itemName,
                          bool wantItem) const override
    {
        // An offset may move along the groups or along the items, but not both at once.
        if ((groupOffset != 0 && itemOffset != 0) || group.isEmpty())
            return false;
        // Only the requested output is written: the group name here, the item name further down.
        // On failure both stay as they were.
        if (!wantItem) {
            const auto all = groups();
            // The sheet's own group is always found, since the guard above has ruled out an empty
            // one. Signed arithmetic lets a negative offset fall below 0 and be refused.
            const int at = int(std::find(all.begin(), all.end(), group) - all.begin()) + groupOffset;
            if (at < 0 || at >= int(all.size()))
                return false;
            groupName = all[size_t(at)];
            return true;
        }
        const auto sheets = groupSheets(group);
        const int own = int(std::find(sheets.begin(), sheets.end(), this) - sheets.begin());
        // One step of the offset skips a whole item. "Nice B" is at index 5 of "Cities", so offset
        // -1 gives -1 * 2 + 5 = 3, which is "Lyon B" and thus item "Lyon"; offset 1 gives 7, past
        // the six sheets.
        const int at = itemOffset * sheetsPerItem(group) + own;
        if (at < 0 || at >= int(sheets.size()))
            return false;
        itemName = sheets[size_t(at)]->item;
        return true;
    }
    bool findMultitabSheet(const QString& groupName, const QString& itemName, int n,
                           QString& sheetName) const override
    {
        const QString g = groupFor(groupName);
        // An empty item name is refused even if some sheet could match it.
        if (itemName.isEmpty() || g.isEmpty())
            return false;
        for (const auto* s : groupSheets(g)) {
            // n is zero-based and counts down only on sheets whose item matches, because the
            // comparison comes first. For "Lyon" with n = 1, "Lyon A" uses up the 1 and "Lyon B"
            // is taken. Unlike the group, the item is compared with case.
            if (s->item == itemName && n-- == 0) {
                sheetName = s->name();
                return true;
            }
        }
        return false;
    }
    int currentItemIndex() const override
    {
        if (group.isEmpty())
            return -1;
        const auto sheets = groupSheets(group);
        const int own = int(std::find(sheets.begin(), sheets.end(), this) - sheets.begin());
        // Items are numbered from 1: index 5 with two sheets per item gives 5 / 2 + 1 = 3. The
        // divisor is at least 1, because a sheet with a group is itself in the list.
        return own / sheetsPerItem(group) + 1;
    }
    bool multitabSheetName(int itemNumber, const QString& groupName, int n, QString& sheetName) const override
    {
        const QString g = groupFor(groupName);
        // The upper limit on n keeps the lookup inside the item; without it, item 1 with n = 2
        // would run on into the first sheet of item 2.
        if (itemNumber < 1 || g.isEmpty() || n < 0 || n >= sheetsPerItem(g))
            return false;
        const auto sheets = groupSheets(g);
        // Item numbers start at 1 but n starts at 0: item 1 with n = 1 gives (1 - 1) * 2 + 1 = 1,
        // the second sheet of the group.
        const size_t at = size_t((itemNumber - 1) * sheetsPerItem(g) + n);
        if (at >= sheets.size())
            return false;
        sheetName = sheets[at]->name();
        return true;
    }
};

// Answers the session queries by the questionnaire rules: the user's address
// and connection only while a session runs against the questionnaire's server.
class QuestionnaireLikeWorkbook : public LoggingWorkbook
{
public:
    // The casts in add and in the sheet's group queries depend on this override.
    CSheet* createSheet() override { return new QuestionnaireLikeSheet(this); }
    QString sessionServer;
    QString sessionAddress;
    QString questionnaireServer = QStringLiteral("https://forms.example");
    QString userMailAddress() const override { return checkSession() ? sessionAddress : QString(); }
    bool checkSession() const override
    {
        // The empty check matters: two empty server names would otherwise compare equal and count
        // as a session.
        return !sessionServer.isEmpty() && sessionServer == questionnaireServer;
    }

    // Sets group and item only after insertion, so a formula that depends on them has to be
    // entered or recalculated afterwards.
    QuestionnaireLikeSheet* add(const QString& name, const QString& group, const QString& item)
    {
        auto* s = static_cast<QuestionnaireLikeSheet*>(insertSheet(name, -1));
        s->group = group;
        s->item = item;
        return s;
    }
};

// Overwrites the cell with the formula, so the checks below give each formula a cell of its own.
QString shown(CSheet* sheet, const QString& a1, const QString& formula)
{
    put(sheet, a1, formula);
    return describe(valueAt(sheet, a1));
}

} // namespace

// Qt Test runs the private slots as tests and calls plainWorkbook once for every row that
// plainWorkbook_data adds.
class TestProductFunctions : public QObject
{
    Q_OBJECT

private slots:
    void plainWorkbook_data();
    void plainWorkbook();
    void multiSheetFlag();
    void multitabGroups();
    void patternsAndAttachments();
    void sessionAnswers();
};

// Inputs are written "cell=input" and separated by '|'. Expected values carry a type tag, "s:" for
// text, "n:" for numbers and "b:" for booleans; errors appear bare.
void TestProductFunctions::plainWorkbook_data()
{
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    // clang-format off
    KS_FUNCTION_ROW("concatlist of text, number and boolean", "", "C1", "=KSCONCATLIST(\"-\",\"a\",1,TRUE)", "s:a-1-TRUE");
    KS_FUNCTION_ROW("concatlist under its older name", "", "C1", "=FRLCONCATLIST(\"-\",\"a\",1,TRUE)", "s:a-1-TRUE");
    KS_FUNCTION_ROW("concatlist separator only", "", "C1", "=KSCONCATLIST(\"-\")", "s:-");
    // The formula stands in row 2, so the column range is narrowed to A2 rather than joined cell
    // by cell.
    KS_FUNCTION_ROW("concatlist range in line", "A2=m", "C2", "=KSCONCATLIST(\"-\",A1:A3)", "s:m");
    KS_FUNCTION_ROW("concatlist error", "", "C1", "=KSCONCATLIST(\"-\",\"a\",1/0)", "#DIV/0!");
    KS_FUNCTION_ROW("displaytext percent", "A1=50%", "C1", "=KSDISPLAYTEXT(A1)", "s:50%");
    // The function needs a reference, so a literal number gives #REF!; KSPATNUM does the same
    // below.
    KS_FUNCTION_ROW("displaytext number", "", "C1", "=KSDISPLAYTEXT(5)", "#REF!");
    KS_FUNCTION_ROW("moaxis outside a group", "", "C1", "=KSMOAXIS()", "#N/A");
    KS_FUNCTION_ROW("moaxisval outside a group", "", "C1", "=KSMOAXISVAL()", "#N/A");
    KS_FUNCTION_ROW("moitemnum outside a group", "", "C1", "=KSMOITEMNUM()", "#N/A");
    KS_FUNCTION_ROW("mogetsheetname outside a group", "", "C1", "=KSMOGETSHEETNAME(\"x\")", "#N/A");
    KS_FUNCTION_ROW("mogetsheetnamefromitemnum outside a group", "", "C1", "=KSMOGETSHEETNAMEFROMITEMNUM(1)", "#N/A");
    KS_FUNCTION_ROW("patnum outside a pattern", "", "C1", "=KSPATNUM()", "#N/A");
    KS_FUNCTION_ROW("patnum not a reference", "", "C1", "=KSPATNUM(5)", "#REF!");
    // The three KSPJSIZE rows separate the failures: a range and a cell without attachment give
    // #VALUE!, a text gives #N/A.
    KS_FUNCTION_ROW("pjsize range", "", "C1", "=KSPJSIZE(A1:B2)", "#VALUE!");
    KS_FUNCTION_ROW("pjsize text", "", "C1", "=KSPJSIZE(\"a\")", "#N/A");
    KS_FUNCTION_ROW("pjsize plain cell", "", "C1", "=KSPJSIZE(A1)", "#VALUE!");
    KS_FUNCTION_ROW("hash not supported", "", "C1", "=KSHASH(1)", "#NOTSUPPORTED!");
    KS_FUNCTION_ROW("admin address without a session", "", "C1", "=KSADMAILADDRESS()", "#N/A");
    // Without a session this function gives an empty text, not the #N/A of the admin address.
    KS_FUNCTION_ROW("valid address without a session", "", "C1", "=KSVALIDMAILADDRESS()", "s:");
    KS_FUNCTION_ROW("user connected without a session", "", "C1", "=KSISUSERCONNECTED()", "b:FALSE");
    KS_FUNCTION_ROW("multi-sheet sum", "A1=2|B2=3", "C1", "=VORI.SUM(A1,B2)", "n:5");
    KS_FUNCTION_ROW("multi-sheet average", "A1=2|A2=4", "C1", "=VORI.AVERAGE(A1:A2)", "n:3");
    KS_FUNCTION_ROW("multi-sheet concatenate", "", "C1", "=VORI.CONCATENATE(\"a\",1)", "s:a1");
    KS_FUNCTION_ROW("multi-sheet counta", "A1=x|A2=1", "C1", "=VORI.COUNTA(A1:A3)", "n:2");
    // clang-format on
}

void TestProductFunctions::plainWorkbook()
{
    QFETCH(QString, inputs);
    QFETCH(QString, cell);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    QCOMPARE(functionResult(inputs, cell, formula), expected);
}

void TestProductFunctions::multiSheetFlag()
{
    // The flag is read from the formula itself, so no cell values are needed. cell() takes the
    // column first: (3, 1) is C1 and (3, 2) is C2.
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    put(sheet, QStringLiteral("C1"), QStringLiteral("=VORI.SUM(A1,B2)"));
    put(sheet, QStringLiteral("C2"), QStringLiteral("=SUM(A1,B2)"));
    QVERIFY(sheet->cell(3, 1).formula()->flags() & CFormula::UsesMultiSheetFunctions);
    QVERIFY(!(sheet->cell(3, 2).formula()->flags() & CFormula::UsesMultiSheetFunctions));
}

void TestProductFunctions::multitabGroups()
{
    QuestionnaireLikeWorkbook book;
    // A sheet without a group comes first, which shows that positions are counted within the group
    // and not in the workbook.
    CSheet* intro = book.add(QStringLiteral("Intro"), QString(), QString());
    for (const QString& city : {QStringLiteral("Paris"), QStringLiteral("Lyon"), QStringLiteral("Nice")}) {
        book.add(city + QStringLiteral(" A"), QStringLiteral("Cities"), city);
        book.add(city + QStringLiteral(" B"), QStringLiteral("Cities"), city);
    }
    // With a second group, an empty group argument no longer means "the only group" but the group
    // of the sheet holding the formula.
    book.add(QStringLiteral("Car 1"), QStringLiteral("Cars"), QStringLiteral("Red"));
    CSheet* niceB = book.sheetByName(QStringLiteral("Nice B"), nullptr);
    QCOMPARE(shown(niceB, QStringLiteral("A1"), QStringLiteral("=KSMOITEMNUM()")), QStringLiteral("n:3"));
    QCOMPARE(shown(niceB, QStringLiteral("A2"), QStringLiteral("=KSMOAXISVAL(-1)")),
             QStringLiteral("s:Lyon"));
    QCOMPARE(shown(niceB, QStringLiteral("A3"), QStringLiteral("=KSMOAXISVAL()")), QStringLiteral("s:Nice"));
    QCOMPARE(shown(niceB, QStringLiteral("A4"), QStringLiteral("=KSMOAXISVAL(1)")), QStringLiteral("#N/A"));
    QCOMPARE(shown(niceB, QStringLiteral("A5"), QStringLiteral("=KSMOGETSHEETNAMEFROMITEMNUM(1,\"\",1)")),
             QStringLiteral("s:Paris B"));
    QCOMPARE(shown(niceB, QStringLiteral("A6"), QStringLiteral("=KSMOGETSHEETNAMEFROMITEMNUM(1,\"\",2)")),
             QStringLiteral("#N/A"));
    QCOMPARE(shown(niceB, QStringLiteral("A7"), QStringLiteral("=KSMOGETSHEETNAME(\"Lyon\",\"cities\",1)")),
             QStringLiteral("s:Lyon B"));
    // The group argument "cities" is accepted above in lower case, but an item name has to match
    // exactly.
    QCOMPARE(shown(niceB, QStringLiteral("A8"), QStringLiteral("=KSMOGETSHEETNAME(\"lyon\")")),
             QStringLiteral("#N/A"));
    QCOMPARE(shown(niceB, QStringLiteral("A9"), QStringLiteral("=KSMOAXIS()")), QStringLiteral("s:Cities"));
    // The groups are "Cities" and "Cars" in that order, so offset 1 from "Cities" reaches "Cars"
    // and offset 2 leaves the list.
    QCOMPARE(shown(niceB, QStringLiteral("A10"), QStringLiteral("=KSMOAXIS(1)")), QStringLiteral("s:Cars"));
    QCOMPARE(shown(niceB, QStringLiteral("A11"), QStringLiteral("=KSMOAXIS(2)")), QStringLiteral("#N/A"));
    QCOMPARE(shown(niceB, QStringLiteral("A12"), QStringLiteral("=KSMOGETSHEETNAME(\"\")")),
             QStringLiteral("#N/A"));
    QCOMPARE(shown(intro, QStringLiteral("A1"), QStringLiteral("=KSMOITEMNUM()")), QStringLiteral("#N/A"));
    QCOMPARE(shown(intro, QStringLiteral("A2"), QStringLiteral("=KSMOAXIS()")), QStringLiteral("#N/A"));
}

void TestProductFunctions::patternsAndAttachments()
{
    QuestionnaireLikeWorkbook book;
    CSheet* sheet = book.add(QStringLiteral("Form"), QString(), QString());
    // Rows 9 and 10 are the third repetition of the two-row pattern.
    QCOMPARE(shown(sheet, QStringLiteral("C9"), QStringLiteral("=KSPATNUM()")), QStringLiteral("n:3"));
    QCOMPARE(shown(sheet, QStringLiteral("C10"), QStringLiteral("=KSPATNUM()")), QStringLiteral("n:3"));
    // With an argument, the row of the referenced cell counts and not that of the formula: A6
    // gives 1 although D1 is outside the pattern.
    QCOMPARE(shown(sheet, QStringLiteral("D1"), QStringLiteral("=KSPATNUM(A6)")), QStringLiteral("n:1"));
    QCOMPARE(shown(sheet, QStringLiteral("D2"), QStringLiteral("=KSPATNUM()")), QStringLiteral("#N/A"));
    QCOMPARE(shown(sheet, QStringLiteral("D3"), QStringLiteral("=KSPJSIZE(B2)")), QStringLiteral("n:1234"));
    // A size of 0 is a valid answer; B4, which reports -1, is the error case.
    QCOMPARE(shown(sheet, QStringLiteral("D4"), QStringLiteral("=KSPJSIZE(B3)")), QStringLiteral("n:0"));
    QCOMPARE(shown(sheet, QStringLiteral("D5"), QStringLiteral("=KSPJSIZE(B4)")), QStringLiteral("#VALUE!"));
}

void TestProductFunctions::sessionAnswers()
{
    QuestionnaireLikeWorkbook book;
    CSheet* sheet = book.add(QStringLiteral("Form"), QString(), QString());
    book.sessionAddress = QStringLiteral("ann@example.org");
    // A session on another server gives nothing away.
    book.sessionServer = QStringLiteral("https://other.example");
    QCOMPARE(shown(sheet, QStringLiteral("A1"), QStringLiteral("=KSVALIDMAILADDRESS()")),
             QStringLiteral("s:"));
    QCOMPARE(shown(sheet, QStringLiteral("A2"), QStringLiteral("=KSISUSERCONNECTED()")),
             QStringLiteral("b:FALSE"));
    // Assigning the field enters nothing in a cell, so A1 and A2 must be recalculated before their
    // new answers can be read.
    book.sessionServer = book.questionnaireServer;
    book.recalc(1, false);
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("A1"))), QStringLiteral("s:ann@example.org"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("A2"))), QStringLiteral("b:TRUE"));
    // Even with a valid session the admin address stays unavailable in this workbook.
    QCOMPARE(shown(sheet, QStringLiteral("A3"), QStringLiteral("=KSADMAILADDRESS()")),
             QStringLiteral("#N/A"));
}

// The guiless main runs the tests on a QCoreApplication, without a display. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProductFunctions)
#include "tst_product_functions.moc"
