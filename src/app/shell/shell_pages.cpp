/*
 * Default behaviour of the questionnaire placeholder: opening stores a path, closing clears it and
 * agrees, and both stream calls answer false.
 */
#include "app/shell/shell_pages.h"

#include <QCloseEvent>

namespace KSUI {

bool AnswerPageBase::closeQst()
{
    m_path.clear();
    return true;
}

void AnswerPageBase::openPath(const QString& path, bool closeFirst, bool /*useLock*/)
{
    // An empty path returns before closeQst runs, so the stored path survives; so does a refusal
    // by an overriding closeQst.
    if (path.isEmpty() || (closeFirst && !closeQst()))
        return;
    m_path = path;
}

bool AnswerPageBase::openStream(const QString&, const QByteArray&, qint64, bool, bool, bool, bool, bool)
{
    return false;
}

bool AnswerPageBase::openRestitutionStream(const QString&, const QByteArray&, qint64, bool)
{
    return false;
}

void AnswerPageBase::queryClose(QCloseEvent* event)
{
    if (closeQst())
        event->accept();
    else
        event->ignore();
}

} // namespace KSUI
