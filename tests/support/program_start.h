#pragma once

// The libraries plugged in as the program's composition root does, in its
// order: some must be in before the application object exists.

#include "actions/actions.h"
#include "admin/admin.h"
#include "answer/answer.h"
#include "merge/merge.h"
#include "office/office.h"
#include "pages/pages.h"
#include "ui/sheetview/sheetview.h"

namespace KSTest {

// What the program installs before it builds its application object.
inline void installBeforeApplication()
{
    KS::installOfficeServices();
    KS::installSheetView();
}

// What the program installs once its application object exists.
inline void installWithApplication()
{
    KS::installAnswer();
    KS::installMerge();
    KS::installAdmin();
    KS::installActions();
    KS::installPages();
}

} // namespace KSTest
