/*
 * Registers the answer icons and the shell's resources once per process, then calls the kit's and
 * the grid's initializers each time.
 */
#include "answer/page/answer_resources.h"

#include "app/shell_resources.h"
#include "ui/kit/kit_resources.h"
#include "ui/sheetview/sheetview_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE does not work inside a namespace, so this function stays outside KS.
static void registerAnswerResources()
{
    Q_INIT_RESOURCE(answer_icons);
}

namespace KS {

void initAnswerResources()
{
    static const bool once = (registerAnswerResources(), initShellResources(), true);
    Q_UNUSED(once);
    KSUI::initKitResources();
    initSheetViewResources();
}

} // namespace KS
