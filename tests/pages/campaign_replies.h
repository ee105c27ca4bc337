#pragma once

// The replies page of a campaign, reached as the application reaches it.

#include "app/shell/ks_main_window.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "pages/replies/replies_page.h"

#include <QDate>

namespace KSTest {

// Reads the models and campaigns of project, then shows the replies of model
// 201's campaign of 31/01/2026; that page, or null.
inline KSUI::RepliesPage* showCampaignReplies(KsMainWindow& window, KS::DataVault* vault,
                                              KS::CKsProject* project)
{
    vault->pullModels(project, true);
    KS::CKsModel* model = project->models().value(201);
    if (!model)
        return nullptr;
    vault->pullPublications(model, true);
    window.onShowReplies(model->findCampaign({201, QDate(2026, 1, 31)}));
    return qobject_cast<KSUI::RepliesPage*>(window.currentPage());
}

} // namespace KSTest
