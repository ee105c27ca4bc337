#pragma once

#include <QPrinterInfo>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace KS {

// One page size of the print dialog, in centimetres.
struct PageSizeEntry
{
    int index = 2;
    QString name;
    double width = 21.0;
    double height = 29.7;
};

// How the answer page prints; the dialog edits it and the caller keeps it between prints.
// Sizes and margins are in centimetres.
struct PrintSettings
{
    enum Area
    {
        AreaSelection = 0,
        AreaVisible = 1,
        AreaActiveSheet = 2,
        AreaAllSheets = 3
    };
    enum ScaleMode
    {
        ScaleNone = 0,
        ScaleFitPage = 1,
        ScaleFactor = 2,
        ScaleFitWidth = 3,
        ScaleFitHeight = 4
    };

    PrintSettings();

    // The entry whose index is given; A4's size for an index outside 1 to 12.
    PageSizeEntry pageSize(int index) const;
    // Copies the entry at the list position into the chosen page size.
    void setPageSize(int position);
    // The custom entry (index 0) prints at the custom width and height.
    bool customPageSize() const { return pageSizeEntry.index == 0; }
    int dotsPerInch() const { return 150 << qBound(0, resolution, 3); }

    int colorMode = 1;
    int orientation = 0;
    int toPdf = 0;
    int scaleMode = 0;
    PageSizeEntry pageSizeEntry;
    int area = 1;
    int resolution = 0;
    double customWidth = 21.0;
    double customHeight = 29.7;
    double marginLeft = 2.5;
    double marginRight = 2;
    double marginTop = 2;
    double marginBottom = 2;
    int scaleFactor = 100;
    int copies = 1;
    bool keepAspectRatio = true;
    QPrinterInfo printer;
    QVector<PageSizeEntry> pageSizes;
};

} // namespace KS
