/*
 * Produces the demo's files as bytes, choosing by a case-sensitive kind. The questionnaire kinds
 * all go through sampleQuestionnaire and differ in the attributes, server elements and answers
 * passed to it, while the synchronization and export kinds are zips put together with
 * PackageBuilder. The ids, names and places recur between kinds, so a change to one usually has to
 * be made in the others.
 */
#include "demo_files.h"

#include "qst_package.h"

namespace KSTest {

namespace {

// Web publication (8) synchronized through the wizard (0x100).
constexpr int kWebWithSyncWizard = 0x8 | 0x100;

// Both values are escaped for XML and inserted by a single arg call, so a "%2" inside url is not
// taken for a placeholder. more is appended afterwards as it is and must already be valid XML.
QString serverChildren(const QString& url, const QString& alias, const QString& more = QString())
{
    return QStringLiteral("<repo>demo</repo><ConsoAddr>answers@example.org</ConsoAddr>"
                          "<URLPublication>%1</URLPublication><InstanceName>%2</InstanceName>")
               .arg(url.toHtmlEscaped(), alias.toHtmlEscaped()) +
           more;
}

} // namespace

QByteArray demoFile(const QString& kind, const QString& url, const QString& alias)
{
    // The flags are inserted in decimal, unlike the ids: 0x8 | 0x100 is written as 264.
    if (kind == QLatin1String("questionnaire")) {
        // Ids in hexadecimal: sent questionnaire 812 of campaign 301.
        return sampleQuestionnaire(QStringLiteral("csntId=\"12D\" qsntId=\"32C\" PublicationFlags=\"%1\" "
                                                  "NewWebMode=\"1\"")
                                       .arg(kWebWithSyncWizard),
                                   serverChildren(url, alias))
            .bytes();
    }
    // Ids and flags must stay equal to those of "questionnaire", or the answer would no longer
    // belong to it. Column 13 has two empty rows to match the two places in column 12.
    if (kind == QLatin1String("answer")) {
        // Answer 812 as the respondent sent it: the name, the country, the
        // amount, the conditions accepted and two of the places visited.
        return sampleQuestionnaire(
                   QStringLiteral("csntId=\"12D\" qsntId=\"32C\" PublicationFlags=\"%1\" NewWebMode=\"1\"")
                       .arg(kWebWithSyncWizard),
                   serverChildren(url, alias),
                   QByteArray("<answers><c i=\"1\"><r><v t=\"3\">Claire Dupont</v></r></c>"
                              "<c i=\"2\"><r><v t=\"3\">France</v></r></c>"
                              "<c i=\"7\"><r><v t=\"1\">1</v></r></c>"
                              "<c i=\"10\"><r><v>1250</v></r></c></answers>"),
                   QByteArray("<answers><c i=\"12\"><r><v t=\"3\">Louvre</v></r><r><v t=\"3\">Orsay "
                              "museum</v></r></c><c i=\"13\"><r/><r/></c></answers>"))
            .bytes();
    }
    if (kind == QLatin1String("restitution")) {
        // Has ids of its own, 303 and 831 in decimal, and its flags lack the 0x100 of the wizard.
        return sampleQuestionnaire(QStringLiteral("csntId=\"12F\" qsntId=\"33F\" PublicationFlags=\"8\" "
                                                  "NewWebMode=\"1\""),
                                   serverChildren(url, alias, QStringLiteral("<Restitution>1</Restitution>")))
            .bytes();
    }
    if (kind == QLatin1String("model"))
        return sampleQuestionnaire(QString(), QString()).bytes();
    if (kind == QLatin1String("sync")) {
        // The visits the web component knows of, and the name and amount it holds.
        PackageBuilder zip;
        // Each table starts with a line of column names. Visits repeats the answer's two places
        // and adds a third.
        zip.append(QStringLiteral("patterns/Visits"),
                   QByteArray("Place\nLouvre\nOrsay museum\nSainte-Chapelle\n"));
        // The amount differs from the 1250 in "answer" for the same name.
        zip.append(QStringLiteral("transpos/Store.csv"), QByteArray("Name;Amount\nClaire Dupont;1480\n"));
        return zip.bytes();
    }
    if (kind == QLatin1String("export")) {
        // The server's export of two models: their list, then each model's file.
        PackageBuilder zip;
        zip.append(QStringLiteral("models.xml"),
                   QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Export Version=\"1\">"
                              "<Model MId=\"201\" ProjectId=\"101\" Type=\"0\"><Name>Customer satisfaction "
                              "2026</Name><BlobName>satisfaction.qstx</BlobName><Actions>4</Actions>"
                              "<Messages>3</Messages></Model><Model MId=\"202\" ProjectId=\"101\" Type=\"0\">"
                              "<Name>Store visits</Name><BlobName>visits.qstx</BlobName><Actions>5</Actions>"
                              "<Messages>0</Messages></Model></Export>\n"));
        // Both models share the same content; only their entries in the list tell them apart.
        const QByteArray model = sampleQuestionnaire(QString(), QString()).bytes();
        // The path is made of the MId and BlobName given in models.xml, so the two must be changed
        // together.
        zip.append(QStringLiteral("models/201/satisfaction.qstx"), model);
        zip.append(QStringLiteral("models/202/visits.qstx"), model);
        return zip.bytes();
    }
    return QByteArray();
}

} // namespace KSTest
