#pragma once

#include <QPrinterInfo>
#include <QString>
#include <QVector>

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
struct PrintSettings
{
    PrintSettings();

    // The entry whose index is given; A4's size for an index outside 1 to 12.
    PageSizeEntry pageSize(int index) const;
    // Copies the entry at the list position into the chosen page size.
    void setPageSize(int position);

    int colorMode = 1;
    int orientation = 0;
    int toPdf = 0;
    int scaleMode = 0;
    PageSizeEntry pageSizeEntry;
    int area = 1;
    int resolution = 0;
    double customWidth = 210;
    double customHeight = 297;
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
