// Answer components as the components part defines them: the attribute table
// of each kind, the kind operations, the scroll bar's position rules and the
// components reader's dispatch by type letter.
#include "qst/qst_test_document.h"

#include "qst/components/component_definition.h"
#include "qst/qst_cell_info.h"

#include <QtTest>

using KSTest::QstPackage;
using namespace KS;

namespace {
// Loads a package holding the given component elements; fails the test on a load error.
std::unique_ptr<LoggedQst> loadComponents(const QString& elements)
{
    // The returned document owns the questionnaire and its components, so a test keeps this
    // pointer in a local for as long as it uses a component taken from it.
    auto doc = std::make_unique<LoggedQst>();
    // A load result other than 0 comes back as a null pointer, which is why the callers run
    // QVERIFY(doc) before they touch the components.
    if (doc->load(QstPackage().components(elements)) != 0)
        return nullptr;
    return doc;
}

// Gives a borrowed pointer that dies with the document. With no component, or with two or more,
// the result is null, so an element that was dropped or read twice shows up as a failed QVERIFY in
// the caller.
CQstComponentDefinition* only(const LoggedQst& doc)
{
    return doc.qst.components().size() == 1 ? doc.qst.components().front().get() : nullptr;
}
} // namespace

// Qt Test runs the private slots as test functions and feeds a slot from the one of the same name
// ending in _data, so the two must be renamed together.
class TestQstComponents : public QObject
{
    Q_OBJECT

private slots:
    // A row pairs a type letter with the numeric kind the reader must produce; the kinds run from
    // 0 to 9 in row order. In this table the output-only kinds, control and hyperlink, are exactly
    // those that are neither editable nor answer cells.
    void kinds_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("canBeMandatory");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("outputOnly");
        QTest::addColumn<bool>("answerCell");
        // clang-format off
        QTest::newRow("control")     << "o" << 0 << false << false << true  << false;
        QTest::newRow("edit")        << "e" << 1 << true  << true  << false << true;
        QTest::newRow("combo")       << "c" << 2 << true  << true  << false << true;
        QTest::newRow("date")        << "d" << 3 << true  << true  << false << true;
        QTest::newRow("time")        << "t" << 4 << true  << true  << false << true;
        QTest::newRow("radio group") << "r" << 5 << true  << true  << false << true;
        QTest::newRow("attachment")  << "a" << 6 << true  << true  << false << true;
        QTest::newRow("check box")   << "k" << 7 << true  << true  << false << true;
        QTest::newRow("hyperlink")   << "h" << 8 << false << false << true  << false;
        // The one kind here that is editable but cannot be mandatory, so its m="1" must be ignored
        // even though the cell holds an answer.
        QTest::newRow("scroll bar")  << "s" << 9 << false << true  << false << true;
        // clang-format on
    }

    // "m"="1" applies only where a kind can be mandatory.
    void kinds()
    {
        QFETCH(QString, letter);
        QFETCH(int, kind);
        QFETCH(bool, canBeMandatory);
        QFETCH(bool, editable);
        QFETCH(bool, outputOnly);
        QFETCH(bool, answerCell);
        auto doc =
            loadComponents(QStringLiteral("<c t=\"%1\" h=\"N\" d=\"Label\" m=\"1\" ne=\"1\"/>").arg(letter));
        QVERIFY(doc);
        CQstComponentDefinition* c = only(*doc);
        QVERIFY(c);
        QCOMPARE(c->kind(), kind);
        QCOMPARE(c->canBeMandatory(), canBeMandatory);
        // The expected value is canBeMandatory again because the element always carries m="1": for
        // "e" the flag sticks, for "s" or "h" it must read back as false.
        QCOMPARE(c->isMandatory(), canBeMandatory);
        QCOMPARE(c->isEditable(), editable);
        QCOMPARE(c->isOutputOnly(), outputOnly);
        QCOMPARE(c->isControl(), kind == 0);
        QCOMPARE(c->name(), QStringLiteral("N"));
        QCOMPARE(c->label(), QStringLiteral("Label"));
        QCOMPARE(c->qst(), &doc->qst);
        CQstCellInfo info(c);
        QCOMPARE(info.isAnswerCell(), answerCell);
        // The element sets ne="1", and with it no kind may report an exportable cell, not even
        // those that hold answers.
        QVERIFY(!info.isExportable());
    }

    void attributes()
    {
        // The checks below address these elements by position, so a new one belongs at the end;
        // inserting it earlier shifts the indexes after it.
        auto doc = loadComponents(
            QStringLiteral("<c t=\"e\" m=\"true\" c=\"1\" ni=\"1\"/>"
                           "<c t=\"e\" m=\"True\"><constraint type=\"2\" maxlength=\"\" min=\"1.5\"/></c>"
                           "<c t=\"c\" sort=\"258\" edit=\"1\"><constraint type=\"1\"/></c>"
                           "<c t=\"d\" min=\"45000.75\" max=\"\"/>"
                           "<c t=\"t\" min=\"0.5\" max=\"1.25\"/>"
                           "<c t=\"a\" max=\"2.5\" ro=\"1\" send=\"\" Stretch=\"1\">*.pdf;*.png</c>"
                           "<c t=\"a\"/>"
                           "<c t=\"o\"/>"
                           "<c t=\"k\">I agree</c>"
                           "<c t=\"r\" cols=\"3\"/>"));
        QVERIFY(doc);
        const auto& all = doc->qst.components();
        QCOMPARE(all.size(), size_t(10));

        auto* edit = dynamic_cast<CQstComponentEdit*>(all[0].get());
        // Both "1" and "true" count as set for m, whereas the next element shows that "True" with
        // a capital does not.
        QVERIFY(edit && edit->isMandatory() && edit->isSyncMarked() && edit->isNotImported());
        QCOMPARE(edit->constraint().type, 0);
        QCOMPARE(edit->constraint().maxLength, 50); // no constraint child
        QVERIFY(!edit->hasValueType());

        auto* typed = dynamic_cast<CQstComponentEdit*>(all[1].get());
        QVERIFY(typed && !typed->isMandatory());
        QCOMPARE(typed->constraint().maxLength, 0); // present but empty: no limit
        QVERIFY(typed->constraint().hasMin && !typed->constraint().hasMax);
        QCOMPARE(typed->constraint().min, 1.5);
        QVERIFY(typed->hasValueType());

        auto* combo = dynamic_cast<CQstComponentCombo*>(all[2].get());
        QVERIFY(combo);
        // Only the low byte of the number counts: 258 is 256 + 2, so the sort reads as 2.
        QCOMPARE(int(combo->sort()), 2);
        QVERIFY(combo->isEditableText() && combo->hasValueType());

        auto* date = dynamic_cast<CQstComponentDate*>(all[3].get());
        QVERIFY(date && date->hasMin() && date->hasMax());
        // A date limit loses its time of day: 45000.75 becomes 45000. The empty max still counts
        // as present and reads as 0, so hasMax stays true.
        QCOMPARE(date->min(), 45000.0);
        QCOMPARE(date->max(), 0.0);

        auto* time = dynamic_cast<CQstComponentTime*>(all[4].get());
        QVERIFY(time);
        QCOMPARE(time->kind(), 4);
        QCOMPARE(time->min(), 0.5);
        // A time limit keeps only the fraction of the day, so 1.25 becomes 0.25 while 0.5 is
        // unchanged.
        QCOMPARE(time->max(), 0.25);

        auto* attachment = dynamic_cast<CQstComponentAttachment*>(all[5].get());
        QVERIFY(attachment);
        QCOMPARE(attachment->maxMegabytes(), 2.5);
        QCOMPARE(attachment->filter(), QStringLiteral("*.pdf;*.png"));
        // ro="1" turns editing off for this instance, though the attachment kind is otherwise
        // editable, as the kinds table expects.
        QVERIFY(attachment->isReadOnly() && !attachment->isEditable());
        QVERIFY(!attachment->send()); // present but empty
        QVERIFY(attachment->stretch() && !attachment->noSaveIcon());
        QVERIFY(dynamic_cast<CQstComponentAttachment*>(all[6].get())->send()); // absent: true

        auto* control = dynamic_cast<CQstComponentControl*>(all[7].get());
        // A control read from an element without attributes has these values off or 0, unlike one
        // built in code, which starts with 250, send and the sync mark (see constructionDefaults).
        QVERIFY(control && !control->send() && control->maxLength() == 0 && !control->isSyncMarked());

        auto* box = dynamic_cast<CQstComponentCheckBox*>(all[8].get());
        QVERIFY(box);
        QCOMPARE(box->caption(), QStringLiteral("I agree"));
        // A check box has a default even when the element names none: a real boolean false, not a
        // missing value.
        QVERIFY(box->defaultValue() && box->defaultValue()->isBoolean() && !box->defaultValue()->boolean());

        QCOMPARE(dynamic_cast<CQstComponentRadioGroup*>(all[9].get())->cols(), 3);
    }

    // Builds components directly, without the reader, so these are the constructors' own values
    // rather than the ones an absent attribute gives.
    void constructionDefaults()
    {
        KS::CQst qst;
        CQstComponentControl control(&qst);
        QCOMPARE(control.maxLength(), 250);
        QVERIFY(control.send() && control.isSyncMarked());
        CQstComponentHyperlink link(&qst);
        QVERIFY(!link.isSyncMarked());
        CQstComponentRadioGroup radio(&qst);
        QCOMPARE(radio.cols(), 1);
        CQstComponentScrollBar bar(&qst);
        QCOMPARE(bar.max(), 100);
        QCOMPARE(bar.incr(), 1);
        // Serial numbers are handed out in order of construction, so link must be built straight
        // after control; a component created between them would break the + 1.
        QVERIFY(control.serialNumber() > 256 && link.serialNumber() == control.serialNumber() + 1);
    }

    void scrollBarPositions_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("position");
        // clang-format off
        QTest::newRow("defType 0: min")         << "min=\"1\" max=\"4\""                        << 1;
        QTest::newRow("defType 1: max")         << "min=\"1\" max=\"4\" defType=\"1\""          << 4;
        // The middle of 1 and 4 is 2.5, cut to 2.
        QTest::newRow("defType 2: 1..4")        << "min=\"1\" max=\"4\" defType=\"2\""          << 2;
        // The middle is -1.5 and must be cut towards zero to -1; rounding down, or min + (max -
        // min) / 2 in integers, would give -2.
        QTest::newRow("defType 2: -3..0")       << "min=\"-3\" max=\"0\" defType=\"2\""         << -1;
        // Adding the two limits as 32-bit integers would overflow, so the middle needs wider
        // arithmetic.
        QTest::newRow("defType 2: no overflow") << "min=\"2147483647\" max=\"2147483647\" defType=\"2\"" << 2147483647;
        // The value 7 lies outside 1..4 and is still expected unchanged: a given position is not
        // clamped to the limits.
        QTest::newRow("defType 3: value")       << "min=\"1\" max=\"4\" defType=\"3\" value=\"7\"" << 7;
        // 259 is 256 + 3, so again only the low byte selects the rule.
        QTest::newRow("defType 259 is 3")       << "defType=\"259\" value=\"9\""                << 9;
        // clang-format on
    }

    void scrollBarPositions()
    {
        QFETCH(QString, attributes);
        QFETCH(int, position);
        auto doc = loadComponents(QStringLiteral("<c t=\"s\" %1/>").arg(attributes));
        QVERIFY(doc);
        auto* bar = dynamic_cast<CQstComponentScrollBar*>(only(*doc));
        QVERIFY(bar);
        QCOMPARE(bar->defaultPosition(), position);
        const CValue* value = bar->defaultValue();
        QVERIFY(value && value->isNumber());
        // The default value must carry the same position as a number, so the two accessors cannot
        // drift apart.
        QCOMPARE(value->number(), double(position));
    }

    void scrollBarPositionOfCell()
    {
        auto doc = loadComponents(QStringLiteral("<c t=\"s\" min=\"1\" max=\"4\"/>"));
        QVERIFY(doc);
        auto* bar = dynamic_cast<CQstComponentScrollBar*>(only(*doc));
        const Cell cell{doc->qst.workbook()->sheet(0), makeCellAddress(1, 1)};
        CValue v;
        // Slightly above 3, as arithmetic may leave it; the position must still come out as the
        // whole number 3.
        v.setNumber(3.0000000000001);
        cell.setValue(v);
        QCOMPARE(bar->position(cell), 3);
        cell.setValue(CValue(QStringLiteral("x")));
        // Text is no position, so the bar falls back to its default, here min = 1.
        QCOMPARE(bar->position(cell), 1);
    }

    void mandatoryRule()
    {
        auto doc = loadComponents(QStringLiteral("<c t=\"e\" m=\"1\"/><c t=\"e\"/>"));
        QVERIFY(doc);
        CSheet* sheet = doc->qst.workbook()->sheet(0);
        CQstComponentDefinition* mandatory = doc->qst.components()[0].get();
        // checkMandatory returns true when the rule is met. A blank cell and a cell holding an
        // empty string both fail for a mandatory component, while an optional one passes on a
        // blank cell.
        QVERIFY(!mandatory->checkMandatory(sheet, 2, 2)); // empty
        sheet->cell(2, 2).setValue(CValue(QString()));
        QVERIFY(!mandatory->checkMandatory(sheet, 2, 2)); // empty text
        sheet->cell(2, 2).setValue(CValue(QStringLiteral("a")));
        QVERIFY(mandatory->checkMandatory(sheet, 2, 2));
        QVERIFY(doc->qst.components()[1]->checkMandatory(sheet, 3, 3));
    }

    void readerDispatch()
    {
        LoggedQst doc;
        QstPackage package;
        package.part(
            "components.xml",
            QstPackage::document(
                "qst", "<components><c t=\"e\"/><c t=\"x\"/><c t=\"c\"/><c T=\"e\"/><c t=\"E\"/></components>"
                       "<other><components><c t=\"e\"/></components></other>"
                       "<components><c t=\"k\"/></components>"));
        // Unknown type letters are logged and skipped; they do not make the load fail.
        QCOMPARE(doc.load(package), 0);
        const auto& all = doc.qst.components();
        // The survivors are "e" and "c" from the first section and "k" from the second. The
        // section nested in <other> adds nothing, and skipped elements leave no gap, so "c" sits
        // at index 1.
        QCOMPARE(all.size(), size_t(3));
        QCOMPARE(all[1]->kind(), 2);
        QCOMPARE(all[2]->kind(), 7);
        QStringList invalid = doc.log().filter("Invalid component type");
        // The message with no letter comes from the element with "T": attribute names are
        // case-sensitive, so its type reads as empty. The letter itself is case-sensitive too,
        // hence the error for "E".
        QCOMPARE(invalid, (QStringList{"ERR Invalid component type: x",
                                       "ERR Invalid component type: ", "ERR Invalid component type: E"}));
    }

    void cellsBindComponents()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(QstPackage()
                         .components("<c t=\"o\"/><c t=\"k\"/>")
                         .sheet(0, "<rows><r r=\"2\"><c c=\"3\" q=\"1\"/><c c=\"4\" q=\"2\"/></r></rows>")),
            0);
        CSheet* sheet = doc.qst.workbook()->sheet(0);
        // q is a zero-based index into the component list, so q="1" is the check box. With two
        // components q="2" is out of range: the cell stays unbound and the load only warns.
        QCOMPARE(doc.qst.componentAt(sheet, 3, 2), doc.qst.components()[1].get());
        QVERIFY(!doc.qst.componentAt(sheet, 4, 2));
        QVERIFY(doc.logHas("WARN sheets/sheet0.xml: cell D2 names no component 2"));
    }
};

QTEST_MAIN(TestQstComponents)
#include "tst_qst_components.moc"
