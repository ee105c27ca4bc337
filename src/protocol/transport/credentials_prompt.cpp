/*
 * Keeps one process-wide prompt callback, empty until set; callers get a copy, and setting another
 * replaces it.
 */
#include "protocol/transport/credentials_prompt.h"

namespace KS {

namespace {
CredentialsPrompt& installed()
{
    static CredentialsPrompt prompt;
    return prompt;
}
} // namespace

void setCredentialsPrompt(CredentialsPrompt prompt)
{
    installed() = std::move(prompt);
}

CredentialsPrompt credentialsPrompt()
{
    return installed();
}

} // namespace KS
