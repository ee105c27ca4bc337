#pragma once

#include "app/shell/shell_pages.h"

namespace KSUI {

// The execution history of every model of a project: under each model row,
// the table of its actions' recorded runs.
class ActionsExecStatusesPage : public ActionsExecStatusesPageBase
{
    Q_OBJECT
public:
    explicit ActionsExecStatusesPage(QWidget* parent = nullptr);

protected:
    void fillForModel(bool force, bool replace) override;

private:
    void onRefreshRequest();
};

} // namespace KSUI
