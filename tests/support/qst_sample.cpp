/*
 * Builds the sample questionnaire as a zip package, from XML fragments joined as strings, a chart
 * and a picture drawn on the spot. The two shorter overloads only supply arguments: the one
 * without parameters gives the server information, the next gives empty answers, and the longest
 * does the assembling. It starts from the smallest package, replaces its parts one after another
 * and returns the zip. The parts refer to each other by position, counted from 0 for styles,
 * components, data sources and sheets, so inserting an item into one of those lists means
 * renumbering its users elsewhere.
 */
#include "support/qst_package.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace KSTest {

namespace {
// A small arrow drawn here, so that the sample carries no picture from elsewhere.
QByteArray nextPagePicture()
{
    // The size agrees with the w and h of 32 that the Questionnaire sheet gives this picture.
    QImage image(32, 32, QImage::Format_ARGB32);
    // Fixed resolution: the default follows the screen, and the bytes would too.
    image.setDotsPerMeterX(3780);
    // 3780 dots per metre times 0.0254 is about 96 dots per inch, the ppi that the package's props
    // declare.
    image.setDotsPerMeterY(3780);
    // A new QImage has undefined pixels. Without this fill the area around the arrow would hold
    // whatever was in memory, and the bytes could differ from run to run.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // With smoothing off, a pixel is either the full brush colour or transparent, with no blended
    // shades along the slanted edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The default pen would add a black outline around the shape.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2E, 0x75, 0xB6));
    // A triangle pointing right: its upright side runs from y 4 to y 28 at x 6, and its tip is at
    // x 26, halfway down at y 16.
    const QPoint arrow[] = {QPoint(6, 4), QPoint(26, 16), QPoint(6, 28)};
    painter.drawPolygon(arrow, 3);
    // Painting ends here rather than when the painter goes out of scope, so that the image is
    // finished and released before it is saved.
    painter.end();
    QByteArray bytes;
    // The buffer writes into bytes, which is declared first so that it outlives the buffer. It
    // must be open for writing before the image is saved to it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Scores by city on the Survey sheet, as a clustered column chart.
QByteArray scoresChart()
{
    // The series holds only references, with no cached values, so the columns depend on what the
    // Survey sheet has in D19:E21: Paris 7, Brussels 9 and Geneva 8, on an axis fixed from 0 to
    // 10. The range D19:D21 is also written in the defined name Countries and in the data source
    // of Survey!B3; moving the city rows means changing all of them together. The two axis numbers
    // tie the columns to their axes, and each axis names the other as the one it crosses.
    return QByteArrayLiteral(
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
        "<c:chart><c:autoTitleDeleted val=\"1\"/><c:plotArea><c:layout/>"
        "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:varyColors val=\"0\"/>"
        "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/>"
        "<c:spPr><a:solidFill><a:srgbClr val=\"2E75B6\"/></a:solidFill></c:spPr>"
        "<c:cat><c:strRef><c:f>Survey!$D$19:$D$21</c:f></c:strRef></c:cat>"
        "<c:val><c:numRef><c:f>Survey!$E$19:$E$21</c:f></c:numRef></c:val></c:ser>"
        "<c:gapWidth val=\"80\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
        "<c:catAx><c:axId val=\"1\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
        "<c:delete val=\"0\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx>"
        "<c:valAx><c:axId val=\"2\"/><c:scaling><c:orientation val=\"minMax\"/><c:max val=\"10\"/>"
        "<c:min val=\"0\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/>"
        "<c:majorGridlines/><c:crossAx val=\"1\"/></c:valAx></c:plotArea>"
        "<c:plotVisOnly val=\"1\"/></c:chart></c:chartSpace>");
}

// A text cell in column A with style 2, the third in the styles part, which uses the italic font.
// The text is escaped here, so callers pass it plain; escaping it beforehand would show the
// entities.
QString label(const QString& text)
{
    return QStringLiteral("<c c=\"1\" s=\"2\"><v t=\"3\">%1</v></c>").arg(text.toHtmlEscaped());
}

// Wraps ready-made cell elements, which are inserted as they are, so their texts must be escaped
// already. Rows count from 1 here, as in cell names: row(10, ...) holds B10.
QString row(int r, const QString& cells)
{
    // The number goes in first and the cells last, so a percent sign followed by a digit in a
    // cell's text can't be taken for a place marker.
    return QStringLiteral("<r r=\"%1\">%2</r>").arg(r).arg(cells);
}

// The view the sheets share: headers, grid and both scroll bars shown, the
// label and answer columns (A, B) and the city column (D) wide enough for their
// texts, title rows tall enough for the title style.
QString view(const QString& tallRows = QStringLiteral("<r span=\"0\" sz=\"32\"/>"))
{
    // Spans count from 0 while rows and cells count from 1: span 0 is row 1 or column A, span 3 is
    // column D, and the Survey sheet's span 6 is row 7. A caller that passes its own tall rows
    // replaces the default, so it has to repeat span 0 to keep the title row tall.
    return QStringLiteral(
               "<view zoom=\"100\" headers=\"1\" grid=\"1\" zero=\"1\" printable=\"1\" scroll=\"3\" "
               "AllowResizeCols=\"1\" AllowResizeRows=\"1\">"
               "<cols ppi=\"96\" sz=\"80\"><c span=\"0\" sz=\"240\"/><c span=\"1\" sz=\"220\"/>"
               "<c span=\"3\" sz=\"100\"/></cols>"
               "<rows ppi=\"96\" sz=\"24\">%1</rows></view>")
        .arg(tallRows);
}
} // namespace

// The port is inserted into the second literal only, the children of the server information. It
// comes from kSamplePort, so whatever is to receive the answers has to listen on that same port.
PackageBuilder sampleQuestionnaire()
{
    // Published on the web (PublicationFlags 8) through the stand-in of scripts/run.
    return sampleQuestionnaire(
        QStringLiteral("csntId=\"1\" qsntId=\"1\" PublicationFlags=\"8\" NewWebMode=\"1\""),
        QStringLiteral("<repo>demo</repo><ConsoAddr>answers@example.org</ConsoAddr>"
                       "<URLPublication>http://127.0.0.1:%1/ks</URLPublication>"
                       "<InstanceName>sample</InstanceName>")
            .arg(kSamplePort));
}

// Either argument alone is enough for a ksserverinfo.xml part to be written; it is left out when
// both are empty.
PackageBuilder sampleQuestionnaire(const QString& serverAttributes, const QString& serverChildren)
{
    // The visits have one c element for each column of the list, components 12 (Place) and 13
    // (VisitDate), and in each one r element per line. Two lines agree with the irange A8:B9 in
    // the containers part, which stays the same whatever answers a caller passes.
    return sampleQuestionnaire(
        serverAttributes, serverChildren, QByteArray("<answers/>"),
        QByteArray("<answers><c i=\"12\"><r/><r/></c><c i=\"13\"><r/><r/></c></answers>"));
}

// Only the answers of the questionnaire sheet and of the visits list come from the caller; those
// of the sites are fixed below. Both arrays are stored as given, so they must be complete XML
// documents whose component numbers fit the list built here.
PackageBuilder sampleQuestionnaire(const QString& serverAttributes, const QString& serverChildren,
                                   const QByteArray& rootAnswers, const QByteArray& visitAnswers)
{
    // The constructor has already written the basic parts. Setting props again replaces that part
    // whole, which is why version and ppi are repeated. The sheets call names the three sheets and
    // adds empty parts for those that lack one; the later sheet calls fill them by index: 0
    // Questionnaire, 1 Survey, 2 Site. The values are chosen to give visible results: Rate is 0.2
    // and B10 holds 1250, so the total in B12 is 1250 * (1 + 0.2) = 1500, above the 1000 at which
    // its conditional format applies.
    QstPackage package;
    package.props(QStringLiteral("version=\"8\" ppi=\"96\" AllowExcelExport=\"1\" AskSaveAfterSend=\"1\""),
                  QStringLiteral("<DesignVersion>1.0</DesignVersion>"
                                 "<model id=\"1A\" repo=\"demo\"><name>Exemple / Sample</name></model>"));
    // Without server information, the file of a model as its designer left it.
    if (!serverAttributes.isEmpty() || !serverChildren.isEmpty())
        package.serverInfo(serverAttributes, serverChildren);
    package.sheets({QStringLiteral("Questionnaire"), QStringLiteral("Survey"), QStringLiteral("Site")},
                   QStringLiteral("<name name=\"Rate\">0.2</name>"
                                  "<name name=\"Countries\">Survey!$D$19:$D$21</name>"));
    package.styles(QStringLiteral(
        "<fonts><f name=\"Arial\" sz=\"10\"/><f name=\"Arial\" sz=\"14\" b=\"1\" color=\"7f3f1f\"/>"
        "<f name=\"Arial\" sz=\"10\" i=\"1\"/></fonts>"
        "<styles><s fontIdx=\"0\"/><s fontIdx=\"1\" Halign=\"2\" brush=\"0\" fgColor=\"f0e6dc\" "
        "bBottom=\"2,7f3f1f\"/><s fontIdx=\"2\" Valign=\"1\"/><s fontIdx=\"0\" brush=\"0\" "
        "fgColor=\"ccffff\" "
        "bLeft=\"1,808080\" bTop=\"1,808080\" bRight=\"1,808080\" bBottom=\"1,808080\"/></styles>"
        "<dstyles><d fc=\"0000ff\" fs=\"1\"/></dstyles>"));
    // List 0: a large amount shows in blue bold.
    package.tables(QStringLiteral("<comments><c r=\"0,0,180,60\" color=\"e1ffff\" a=\"255\"/></comments>"
                                  "<mfcs><l><e s=\"0\" t=\"1\" op=\"5\"><v>5000</v></e></l></mfcs>"));
    package.part(
        QStringLiteral("comments/0.rtf"),
        QByteArray("{\\rtf1\\ansi Montant en euros, sans centimes.\\par Amount in euros, no cents.}"));
    package.components(QStringLiteral(
        "<c t=\"o\" h=\"Total\" d=\"Total\" maxlength=\"20\" send=\"1\"/>"
        "<c t=\"e\" h=\"Name\" d=\"Nom\" m=\"1\"><constraint type=\"0\" maxlength=\"40\"/></c>"
        "<c t=\"c\" h=\"Country\" d=\"Pays\" sort=\"1\"/>"
        "<c t=\"d\" h=\"Birth\" d=\"Date de naissance\" min=\"1\" max=\"73050\"/>"
        "<c t=\"t\" h=\"Arrival\" d=\"Heure d'arrivée\" min=\"0.25\" max=\"0.75\"/>"
        "<c t=\"r\" h=\"Satisfaction\" d=\"Satisfaction\" cols=\"5\"/>"
        "<c t=\"a\" h=\"Document\" d=\"Pièce jointe\" max=\"2\">*.pdf</c>"
        "<c t=\"k\" h=\"Agree\" d=\"Accord\">J'accepte / I agree</c>"
        "<c t=\"h\" h=\"Next\" d=\"Suite\"/>"
        "<c t=\"s\" h=\"Score\" d=\"Note\" min=\"0\" max=\"10\" incr=\"1\"/>"
        "<c t=\"e\" h=\"Amount\" d=\"Montant\"><constraint type=\"2\" min=\"0\" max=\"100000\"/></c>"
        "<c t=\"c\" h=\"City\" d=\"City\" edit=\"1\"/>"
        "<c t=\"e\" h=\"Place\" d=\"Lieu / Place\" m=\"1\"/>"
        "<c t=\"d\" h=\"VisitDate\" d=\"Date\"/>"
        "<c t=\"o\" h=\"Site\" d=\"Site\"/>"
        "<c t=\"e\" h=\"Visitors\" d=\"Visiteurs / Visitors\"><constraint type=\"2\" min=\"0\" "
        "max=\"100000\"/></c>"));

    // An empty answer cell in column B with style 3, the bordered one. The marker takes the
    // component's position in the list above, counted from 0: answer.arg(6) is Document and
    // answer.arg(15) is Visitors. Inserting a component anywhere but at the end shifts these
    // numbers, and also the 12 and 13 used for the visits. Cells that need more, such as a data
    // source, a format or a first value, are written out in full.
    const QString answer = QStringLiteral("<c c=\"2\" s=\"3\" q=\"%1\"/>");
    package.sheet(
        0,
        view() +
            QStringLiteral("<hyperlinks><l c=\"B14\"><f>\"qstp://Survey\"</f></l></hyperlinks>"
                           "<valconstraints><v c=\"B10\"><r t=\"B10\"><f>B10&gt;=0</f>"
                           "<msgv t=\"3\">Le montant doit être positif / The amount must be positive</msgv>"
                           "</r></v></valconstraints>"
                           "<datasources><s c=\"B4\" t=\"4\"><v t=\"3\">France</v><v t=\"3\">Belgique</v>"
                           "<v t=\"3\">Suisse</v></s>"
                           // Satisfaction (B7, d="1") is a radio group: these values are its items.
                           "<s c=\"B7\" t=\"4\"><v t=\"3\">1</v><v t=\"3\">2</v><v t=\"3\">3</v>"
                           "<v t=\"3\">4</v><v t=\"3\">5</v></s></datasources>") +
            QStringLiteral("<rows>") +
            // The title's style on both merged cells: each draws its part of the underline.
            row(1, QStringLiteral(
                       "<c c=\"1\" s=\"1\"><v t=\"3\">Enquête de satisfaction</v></c><c c=\"2\" s=\"1\"/>")) +
            row(3, label(QStringLiteral("Nom")) + answer.arg(1)) +
            row(4, label(QStringLiteral("Pays")) + QStringLiteral("<c c=\"2\" s=\"3\" d=\"0\" q=\"2\"/>")) +
            row(5, label(QStringLiteral("Date de naissance")) +
                       QStringLiteral("<c c=\"2\" s=\"3\" f=\"4\" q=\"3\"/>")) +
            row(6, label(QStringLiteral("Heure d'arrivée")) +
                       QStringLiteral("<c c=\"2\" s=\"3\" f=\"5\" q=\"4\"/>")) +
            row(7, label(QStringLiteral("Satisfaction (1-5)")) +
                       QStringLiteral("<c c=\"2\" s=\"3\" d=\"1\" q=\"5\"/>")) +
            row(8, label(QStringLiteral("Pièce jointe")) + answer.arg(6)) +
            row(9, label(QStringLiteral("Conditions")) +
                       QStringLiteral("<c c=\"2\" s=\"3\" q=\"7\"><v t=\"1\">0</v></c>")) +
            row(10,
                label(QStringLiteral("Montant (€)")) +
                    QStringLiteral("<c c=\"2\" s=\"3\" ct=\"0\" v=\"0\" m=\"0\" q=\"10\"><v>1250</v></c>")) +
            row(11, label(QStringLiteral("Taux")) + QStringLiteral("<c c=\"2\" f=\"2\"><f>Rate</f></c>")) +
            row(12, label(QStringLiteral("Total TTC")) +
                        QStringLiteral("<c c=\"2\" f=\"1\" q=\"0\"><f>B10*(1+B11)</f></c>")) +
            row(14, QStringLiteral("<c c=\"1\" s=\"2\"><v t=\"3\">Page suivante</v></c>"
                                   "<c c=\"2\" h=\"0\" q=\"8\"><v t=\"3\">Survey</v></c>")) +
            QStringLiteral("</rows><merges><m r=\"1,1,2,1\"/></merges>"
                           "<pictures><p target=\"../medias/next.png\" macro=\"ksimageaction_nextpage\" "
                           "zorder=\"1\"><sizesinfo type=\"1\" topLeft=\"3,14\" w=\"32\" h=\"32\"/></p>"
                           "</pictures>"
                           "<conditionalFormatting sqref=\"B12\"><cfRule type=\"cellIs\" dxfId=\"0\" "
                           "priority=\"1\" operator=\"greaterThan\"><formula>1000</formula></cfRule>"
                           "</conditionalFormatting>"));
    package.sheet(
        1,
        // Title and the list's header rows (1 and 7) tall enough for the title style.
        view(QStringLiteral("<r span=\"0\" sz=\"32\"/><r span=\"6\" sz=\"32\"/>")) +
            QStringLiteral("<datasources><s c=\"B3\" t=\"2\" v=\"Survey!D19:D21\"/></datasources>") +
            QStringLiteral("<rows>") +
            row(1, QStringLiteral(
                       "<c c=\"1\" s=\"1\"><v t=\"3\">Satisfaction survey</v></c><c c=\"2\" s=\"1\"/>")) +
            row(3, label(QStringLiteral("City")) + QStringLiteral("<c c=\"2\" s=\"3\" d=\"0\" q=\"11\"/>")) +
            row(4, label(QStringLiteral("Score (0-10)")) + answer.arg(9)) +
            row(5, label(QStringLiteral("Share")) +
                       QStringLiteral("<c c=\"2\" f=\"2\"><f>IF(B4=\"\",\"\",B4/10)</f></c>")) +
            row(7, QStringLiteral("<c c=\"1\" s=\"1\"><v t=\"3\">Visites / Visits</v></c>"
                                  "<c c=\"2\" s=\"1\"><v t=\"3\">Date</v></c>")) +
            row(8, QStringLiteral("<c c=\"1\" s=\"3\" q=\"12\"/><c c=\"2\" s=\"3\" f=\"4\" q=\"13\"/>")) +
            // The cities and their scores, under the chart and clear of the columns of the
            // growable list above, which moves only its own columns when it grows.
            row(18, QStringLiteral("<c c=\"4\" s=\"2\"><v t=\"3\">City</v></c>"
                                   "<c c=\"5\" s=\"2\"><v t=\"3\">Score</v></c>")) +
            row(19, QStringLiteral("<c c=\"4\"><v t=\"3\">Paris</v></c><c c=\"5\"><v>7</v></c>")) +
            row(20, QStringLiteral("<c c=\"4\"><v t=\"3\">Brussels</v></c><c c=\"5\"><v>9</v></c>")) +
            row(21, QStringLiteral("<c c=\"4\"><v t=\"3\">Geneva</v></c><c c=\"5\"><v>8</v></c>")) +
            QStringLiteral("</rows><merges><m r=\"1,1,2,1\"/></merges><charts><c "
                           "target=\"../charts/chart1.xml\" zorder=\"2\" macro=\"Scores\">"
                           "<sizesinfo type=\"2\" topLeft=\"4,3\" bottomRight=\"9,16\"/></c></charts>"));
    package.part(QStringLiteral("charts/chart1.xml"), scoresChart());
    // Site: one copy of the sheet per site; B1 shows the site's name.
    package.sheet(
        2, view() + QStringLiteral("<rows>") +
               row(1, label(QStringLiteral("Site")) + QStringLiteral("<c c=\"2\" s=\"1\" q=\"14\"/>")) +
               row(3, label(QStringLiteral("Visiteurs / Visitors")) + answer.arg(15)) +
               QStringLiteral("</rows>"));
    package.part(QStringLiteral("medias/next.png"), nextPagePicture(), PackageBuilder::Stored);
    // Visits: a growable list of places, one line per place, a place listed once.
    package.containers(QStringLiteral(
        "<patterns><p s=\"1\" name=\"Visits\" range=\"A8:B8\" irange=\"A8:B9\" addline=\"1\" delline=\"1\" "
        "allowempty=\"1\"><key><msgv t=\"3\">Ce lieu est déjà saisi / This place is already listed</msgv>"
        "<components><c i=\"12\"/></components></key></p></patterns>"
        "<multitabs><g name=\"Site\" d=\"Sites\" adddel=\"1\"><sheets><s "
        "i=\"2\"/></sheets></g></multitabs>"));
    // Answers as a first save leaves them, so that the sample opens for answering
    // rather than as a preview: three sites, two empty visit lines, and the
    // values of the definition kept.
    package.part(QStringLiteral("answers/##infos##.xml"), QByteArray("<root activeindex=\"0\"/>"));
    package.part(QStringLiteral("answers/##root##.xml"), rootAnswers);
    package.part(QStringLiteral("answers/Visits.xml"), visitAnswers);
    package.part(QStringLiteral("answers/Site/items.xml"),
                 QByteArray("<items><i>Site1</i><i>Site2</i><i>Site3</i></items>"));
    // One answers part for each name in items.xml, in folders counted from 0: item0 to item2 for
    // Site1 to Site3. Adding a site means changing both that list and this limit.
    for (int item = 0; item < 3; ++item)
        package.part(QStringLiteral("answers/Site/item%1/##root##.xml").arg(item), QByteArray("<answers/>"));
    // zip() gives a reference into the local package, so the return by value copies the builder
    // before the package is destroyed. Callers can still add or remove entries in their copy.
    return package.zip();
}

} // namespace KSTest
