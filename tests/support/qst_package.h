#pragma once

#include "support/package_builder.h"

#include <QString>
#include <QStringList>

namespace KSTest {

// Builds questionnaire packages part by part. It starts as the smallest package
// that loads: version 8, one sheet "Sheet1" with an empty part, and empty
// styles, tables, components and containers parts. Every part can be replaced
// by raw XML, and the zip underneath takes any other entry.
class QstPackage
{
public:
    QstPackage();

    QstPackage& props(const QString& attributes, const QString& children = QString());
    QstPackage& serverInfo(const QString& attributes, const QString& children = QString());
    // workbook.xml with these sheets, each given an empty sheet part when it has none.
    QstPackage& sheets(const QStringList& names, const QString& definedNames = QString());
    // A sheet part from its content (the children of the document element).
    QstPackage& sheet(int index, const QString& content);
    QstPackage& styles(const QString& content);
    QstPackage& tables(const QString& content);
    QstPackage& components(const QString& componentElements);
    QstPackage& containers(const QString& content);
    // Any entry, as bytes.
    QstPackage& part(const QString& name, const QByteArray& bytes,
                     PackageBuilder::Method method = PackageBuilder::Deflated);
    QstPackage& remove(const QString& name);

    PackageBuilder& zip() { return m_zip; }
    QByteArray bytes() const { return m_zip.bytes(); }
    bool write(const QString& path) const { return m_zip.write(path); }

    // A document element holding `content`.
    static QByteArray document(const QString& root, const QString& content,
                               const QString& attributes = QString());

private:
    PackageBuilder m_zip;
};

// The bundled sample questionnaire (examples/sample.qstx). Its answers go to the
// web component at http://127.0.0.1:<kSamplePort>/ks, instance "sample": the
// stand-in that scripts/run starts with examples/sample.standin.
PackageBuilder sampleQuestionnaire();
// The same questionnaire with other server information (its attributes and
// children); none at all when both are empty.
PackageBuilder sampleQuestionnaire(const QString& serverAttributes, const QString& serverChildren);
// The same with the answers of its questionnaire sheet (the document of
// "answers/##root##.xml") and of its visits list ("answers/Visits.xml").
PackageBuilder sampleQuestionnaire(const QString& serverAttributes, const QString& serverChildren,
                                   const QByteArray& rootAnswers, const QByteArray& visitAnswers);
constexpr quint16 kSamplePort = 47321;

} // namespace KSTest
