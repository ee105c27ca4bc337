/*
 * Builds the number format table for en-US without an owner and checks that it starts out with
 * more than eight entries.
 */
#include "sheet/numfmt/number_format_scanner.h"
#include "sheet/numfmt/number_format_table.h"

#include <QtTest>

using namespace KS;

class TestNumberFormatScanner : public QObject
{
    Q_OBJECT
private slots:
    void smoke()
    {
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        QVERIFY(table.count() > 8);
    }
};

QTEST_GUILESS_MAIN(TestNumberFormatScanner)
#include "tst_number_format_scanner.moc"
