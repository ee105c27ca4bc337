#pragma once

#include "sheet/formula/formula.h"

#include <QImage>

class QString;
#include <QString>

namespace KS {

class CXmlWriter;

// What a chart being saved into a package needs of the package writer: the sheet
// names the package gives, and picture parts for picture fills.
class IChartPackageWriter
{
public:
    virtual ~IChartPackageWriter();
    // Null when sheets keep their names.
    virtual const SheetNameMap* chartSheetNameMap() const = 0;
    // Stores the picture as a part of the chart being written ("bmp" as "png",
    // "jpeg" named "jpg") and gives the relationship id.
    virtual QString addChartPicture(const QImage& image, const QString& format) = 0;
    // The "xmlns" attribute of a prefix of the package ("r", "a", "c" ...).
    virtual void declareNamespace(CXmlWriter& writer, const QString& prefix) = 0;
};

} // namespace KS
