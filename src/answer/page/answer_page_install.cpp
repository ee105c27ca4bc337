// The answer page's installation: its factory and the questionnaire's session
// provider.
#include "answer/page/answer_page.h"

#include "answer/transport/address_validation.h"
#include "app/shell/page_factory.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "qst/qst_workbook.h"

#include <QDateTime>

namespace KSUI {

void installAnswerPage()
{
    setPageFactory<AnswerPageBase>([](QWidget* parent) { return new AnswerPage(parent); });
    // The questionnaire's mail address and session checks read the logged-in user.
    KS::CQstWorkbook::sessionProvider = [] {
        KS::QstSessionInfo info;
        CSessionManager* manager = CSessionManager::instance();
        KS::CKsSession* session = manager->session();
        info.open = session && !session->token.isEmpty();
        if (info.open) {
            info.instanceName = session->instance.name;
            KS::CKsUser user;
            if (manager->currentUserCopy(&user))
                info.email = user.email();
        }
        QDateTime validatedAt;
        info.returnAddressValidated = KS::isAddressValidated(validatedAt);
        return info;
    };
}

} // namespace KSUI
