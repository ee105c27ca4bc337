#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace KS {

// Asks the user for the credentials a server wants; true when given. The
// application installs its dialog at start-up; without one the request fails.
using CredentialsPrompt =
    std::function<bool(const QString& text, QWidget* parent, QString* user, QString* password)>;

void setCredentialsPrompt(CredentialsPrompt prompt);
CredentialsPrompt credentialsPrompt();

} // namespace KS
