#pragma once

#include <QDialog>
#include <QStringList>

namespace KS {

// The notice after an Excel workbook was written: its name, a button that
// opens it, and the export's warnings in a folded "Details" section.
class CDlgExportExcel : public QDialog
{
    Q_OBJECT
public:
    CDlgExportExcel(const QString& path, const QStringList& warnings, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());
    // False when the desktop has no application for the file's type (xdg-mime's table);
    // true when it has one or cannot tell.
    static bool desktopKnowsOpener(const QString& path);
};

} // namespace KS
