// Writes the bundled sample questionnaire:   sample_qstx <output.qstx>
// or the seed packages of the package fuzz harness:   sample_qstx --fuzz-seeds <folder>
#include "support/qst_package.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

namespace {
// Writes one package per seed into the folder, replacing nothing else there. The first package
// that cannot be written ends the run with false, and those written before it remain.
bool writeSeeds(const QString& folder)
{
    using KSTest::PackageBuilder;
    using KSTest::QstPackage;
    // Creates missing parent folders too. The result is not needed, since a folder that could not
    // be made shows up as a failed write below.
    QDir().mkpath(folder);
    // The same props document serves two seeds: crc_error stores it whole but passes 1 where the
    // checksum goes, truncated passes the right checksum with a shortened stream.
    const QByteArray props = QstPackage::document("props", QString(), "version=\"8\"");
    QByteArray cut = PackageBuilder::rawDeflate(props);
    // Removes half of the compressed bytes, rounded down: of 101 bytes, 51 remain. The size and
    // checksum given with them below are still those of the full document, so the entry promises
    // more than it holds.
    cut.chop(cut.size() / 2);
    // The seeds range from intact packages to ones with a single oddity, such as indexes of 9999
    // and -1, an entity in a DOCTYPE, a ".." in a part name or a range written backwards. The
    // first of each pair is the file name.
    const std::vector<std::pair<QString, PackageBuilder>> seeds = {
        {"sample.qstx", KSTest::sampleQuestionnaire()},
        {"minimal.qstx", QstPackage().zip()},
        {"server_info.qstx",
         QstPackage()
             .serverInfo("csntId=\"1A\" qsntId=\"2\"", "<repo>R</repo><ConsoAddr>a@b</ConsoAddr>")
             .zip()},
        {"answers_view.qstx",
         QstPackage()
             .part("answers/sheets/sheet0.xml",
                   "<s><view zoom=\"150\" AllowResizeRows=\"1\"><cols ppi=\"96\"/><rows ppi=\"96\" "
                   "sz=\"30\"><r span=\"0..3\" hidden=\"1\" b3815=\"1\"/></rows></view></s>")
             .zip()},
        {"bad_indexes.qstx",
         QstPackage()
             .sheet(0, "<rows><r r=\"0\"/><r r=\"2\"><c c=\"9999\" s=\"7\"/><c s=\"-1\" ct=\"5\" "
                       "q=\"3\"><f>SUM(</f></c></r></rows><merges><m r=\"1,1,4095,1048575\"/></merges>")
             .zip()},
        {"dtd.qstx", QstPackage()
                         .part("workbook.xml",
                               "<!DOCTYPE w [<!ENTITY e \"x\">]><w><sheets><s name=\"&e;\"/></sheets></w>")
                         .zip()},
        {"crc_error.qstx", QstPackage().zip().addRawDeflated("props.xml", PackageBuilder::rawDeflate(props),
                                                             quint32(props.size()), 1)},
        {"truncated.qstx", QstPackage().zip().addRawDeflated("props.xml", cut, quint32(props.size()),
                                                             PackageBuilder::crc32Of(props))},
        {"dot_dot.qstx", QstPackage().part("medias/../x.png", "x").zip()},
        {"version9.qstx", QstPackage().props("version=\"9\"").zip()},
        {"containers.qstx",
         QstPackage()
             .components("<c t=\"e\" h=\"Code\"/><c t=\"o\" h=\"G\"/>")
             .sheets({"A", "B"})
             .sheet(
                 0,
                 "<view area=\"A1:C9\"><cols/><rows/></view><rows><r r=\"5\"><c c=\"1\" q=\"0\"/></r></rows>")
             .containers(
                 "<patterns><p s=\"0\" name=\"P\" range=\"A5:B5\" irange=\"A5:B7\" addline=\"1\">"
                 "<key><msgf>A9</msgf><imsgv t=\"3\">x</imsgv><components><c i=\"0\"/><c "
                 "i=\"7\"/></components>"
                 "</key></p><p s=\"9\" name=\"Q\" range=\"A1:A1\"/><p s=\"0\" name=\"R\" range=\"A9:A1\"/>"
                 "</patterns><multitabs><g name=\"G\" adddel=\"1\"><sheets><s i=\"1\"/></sheets></g>"
                 "<g name=\"medias\"><sheets/></g></multitabs>")
             .zip()},
        {"drawings.qstx",
         QstPackage()
             .part("medias/a.png", "not a picture")
             .part("charts/chart1.xml", "<c:chartSpace xmlns:c=\"x\"/>")
             .sheet(0, "<pictures><p target=\"../medias/a.png\" macro=\"ksimageaction_nextpage\"><sizesinfo "
                       "type=\"2\" topLeft=\"1,1\" bottomRight=\"3,4\" w=\"99999999\"/></p><p "
                       "target=\"x\"/></pictures>"
                       "<charts><c target=\"../charts/chart1.xml\"><sizesinfo/></c></charts>"
                       "<pivotTables><t target=\"../pivotTables/p.xml\"/></pivotTables>")
             .zip()},
    };
    for (const auto& seed : seeds) {
        if (!seed.second.write(folder + QLatin1Char('/') + seed.first))
            return false;
    }
    return true;
}
} // namespace

// Exit codes: 0 when everything was written, 1 when a write failed, 2 for wrong arguments.
int main(int argc, char* argv[])
{
    // Must be set before the application object is created, because Qt picks its platform plugin
    // there. The offscreen plugin lets the tool run on a build machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Arguments are counted after Qt has taken out the options it knows itself, as it lowers argc
    // through the reference it is given.
    if (argc == 3 && QByteArray(argv[1]) == "--fuzz-seeds")
        return writeSeeds(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    // Three arguments without the flag end up here as well.
    if (argc != 2) {
        std::fprintf(stderr, "usage: sample_qstx <output.qstx> | --fuzz-seeds <folder>\n");
        return 2;
    }
    // Laid out as the application writes its zips: streaming readers open it too.
    if (!KSTest::sampleQuestionnaire().setDataDescriptors(false).write(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "sample_qstx: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
