/*
 * Keeps the one process-wide set of hooks, empty until install() replaces it whole.
 */
#include "answer/page/answer_page_services.h"

namespace KS {

AnswerPageServices& AnswerPageServices::current()
{
    static AnswerPageServices services;
    return services;
}

void AnswerPageServices::install(const AnswerPageServices& services)
{
    current() = services;
}

} // namespace KS
