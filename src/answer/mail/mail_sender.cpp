/*
 * Supplies sender defaults: an empty form hook, and error logging that an empty path turns off.
 */
#include "answer/mail/mail_sender.h"

#include "core/log/logger.h"

namespace KS {

void IMail::buildSettingsForm(QWidget*, QFormLayout*, bool, int) {}

void IMail::reportError(int level, const QString& text)
{
    if (!m_logPath.isEmpty())
        writeLogEntry(level, m_logPath, text);
}

} // namespace KS
