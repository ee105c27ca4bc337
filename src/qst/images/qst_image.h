#pragma once

#include "sheet/drawing/base_image.h"

namespace KS {

// A picture of a questionnaire sheet. A reserved name makes it a button: page
// navigation, transmission, or Excel import and export.
class CQstImage : public CBaseImage
{
public:
    enum Action
    {
        ActionNone = 0,
        ActionNextPage = 1,
        ActionPreviousPage = 2,
        ActionTransmit = 3,
        ActionImportExcel = 4,
        ActionExportExcel = 5,
    };

    explicit CQstImage(CSheet* sheet) : CBaseImage(sheet) {}
    ~CQstImage() override;

    // The whole name, in any letter case, selects the action.
    static int actionOfName(const QString& name);
    void clicked() override;
};

} // namespace KS
