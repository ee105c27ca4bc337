#include "app/shell/shell_pages.h"

#include <QCloseEvent>

namespace KSUI {

namespace {
AnswerPageBase::Factory& answerPageFactory()
{
    static AnswerPageBase::Factory factory;
    return factory;
}
} // namespace

void AnswerPageBase::setFactory(Factory factory)
{
    answerPageFactory() = std::move(factory);
}

AnswerPageBase* AnswerPageBase::create(QWidget* parent)
{
    if (answerPageFactory())
        return answerPageFactory()(parent);
    return new AnswerPageBase(parent);
}

bool AnswerPageBase::closeQst()
{
    m_path.clear();
    return true;
}

void AnswerPageBase::openPath(const QString& path, bool closeFirst, bool /*useLock*/)
{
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
