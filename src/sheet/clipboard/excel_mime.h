#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace KS {

// Maps the pasteboard flavours under which Excel offers an embedded workbook to
// "application/x-ks-ms". On Linux the data arrives as ordinary MIME data under
// that name already, so the mapping is kept as a plain class and never
// registered with the platform.
class CExcelMime
{
public:
    static const QString kEmbedSource;
    static const QString kDynamicType;

    QString convertorName() const { return QStringLiteral("ExcelMime"); }
    bool canConvert(const QString& mime, const QString& flavor);
    QString mimeFor(const QString& flavor);
    QString flavorFor(const QString& mime) const;
    QByteArray convertToMime(const QString& mime, const QList<QByteArray>& data, const QString& flavor) const;
    QList<QByteArray> convertFromMime(const QString& mime, const QByteArray& data,
                                      const QString& flavor) const;

private:
    int m_flavor = 0;
};

} // namespace KS
