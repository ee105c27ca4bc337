#include "core/localization/localization.h"

#include "core/localization/localizable.h"
#include "core/localization/localization_reader.h"

#include <QDirIterator>
#include <QtGlobal>

static void initLanguageResources()
{
    Q_INIT_RESOURCE(lang);
}

namespace KS {

namespace {
const QString kLangPrefix = QStringLiteral(":/lang/");
}

CLocalization& CLocalization::instance()
{
    static CLocalization repository;
    return repository;
}

CLocalization::CLocalization()
{
    initLanguageResources();
    QDirIterator it(kLangPrefix, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        auto table = std::make_unique<CLanguageTable>();
        table->code = path.mid(kLangPrefix.size());
        CLocalizationReader reader(&table->texts);
        if (reader.parseFile(path) != 0)
            qWarning("Error loading translation file: %s", qPrintable(kLangPrefix + table->code));
        table->caption = reader.caption();
        languages.push_back(std::move(table));
    }
}

int CLocalization::indexOf(const QString& code) const
{
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i]->code.compare(code, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void CLocalization::makeCurrent(int index)
{
    currentIndex = index;
    notifyListeners();
}

bool CLocalization::setLanguage(const QString& name)
{
    QString cut = name;
    int at = cut.indexOf(QLatin1Char('-'));
    if (at < 0)
        at = cut.indexOf(QLatin1Char('_'));
    if (at >= 0)
        cut.truncate(at);
    if (currentIndex >= 0 && languages[currentIndex]->code.compare(cut, Qt::CaseInsensitive) == 0)
        return true;
    const int found = indexOf(cut);
    if (found >= 0) {
        makeCurrent(found);
        return true;
    }
    const int english = indexOf(QStringLiteral("en"));
    if (english >= 0)
        makeCurrent(english);
    return false;
}

bool CLocalization::setLanguageExact(const QString& code)
{
    const int found = indexOf(code);
    if (found < 0)
        return false;
    if (found != currentIndex)
        makeCurrent(found);
    return true;
}

bool CLocalization::setLanguageId(int id)
{
    if (id == 0)
        return setLanguageExact(QStringLiteral("fr"));
    if (id == 1)
        return setLanguageExact(QStringLiteral("en"));
    return false;
}

int CLocalization::currentLanguageId() const
{
    const QString code = currentCode();
    if (code.compare(QLatin1String("fr"), Qt::CaseInsensitive) == 0)
        return 0;
    if (code.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
        return 1;
    return -1;
}

QString CLocalization::currentCode() const
{
    return currentIndex >= 0 ? languages[currentIndex]->code : QString();
}

QStringList CLocalization::languageCaptions(QString& currentCaption) const
{
    currentCaption.clear();
    QStringList captions;
    for (const auto& table : languages)
        captions << table->caption;
    if (currentIndex >= 0)
        currentCaption = languages[currentIndex]->caption;
    return captions;
}

void CLocalization::addListener(ILocalizable* listener)
{
    if (listener)
        listeners.push_back(listener);
}

void CLocalization::clearListeners()
{
    listeners.clear();
}

void CLocalization::notifyListeners()
{
    const auto copy = listeners;
    for (ILocalizable* listener : copy)
        listener->languageChanged();
}

QString CLocalization::text(const char* key) const
{
    if (currentIndex < 0)
        return QString::fromLatin1(key);
    const QByteArray k(key);
    const QString found = languages[currentIndex]->texts.value(k);
    if (!found.isEmpty())
        return found;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (static_cast<int>(i) == currentIndex)
            continue;
        const QString other = languages[i]->texts.value(k);
        if (!other.isEmpty())
            return other;
    }
    return QString(QLatin1String(""));
}

QString loadString(const char* key)
{
    return CLocalization::instance().text(key);
}

QString loadStringWithoutEllipsis(const char* key)
{
    QString text = loadString(key);
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return text;
}

} // namespace KS
