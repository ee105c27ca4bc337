#include "merge/merge.h"

#include "answer/page/answer_page_services.h"
#include "merge/sync/pattern_sync.h"
#include "merge/sync/synchronization_data.h"

namespace KS {

void installMerge()
{
    AnswerPageServices::current().syncInertPatterns = [](CQst& document, QWidget*, QString& errorText) {
        SynchronizationData data(&document);
        return syncInertPatterns(data, errorText);
    };
}

} // namespace KS
