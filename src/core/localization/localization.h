#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace KS {

class ILocalizable;

// One string table, from ":/lang/<code>".
struct CLanguageTable
{
    QString code;
    QString caption;
    QHash<QByteArray, QString> texts;
};

// The interface texts by key in every language, and the current language.
class CLocalization
{
public:
    static CLocalization& instance();

    bool setLanguage(const QString& name);
    bool setLanguageExact(const QString& code);
    bool setLanguageId(int id);
    int currentLanguageId() const;
    QString currentCode() const;
    QStringList languageCaptions(QString& currentCaption) const;

    void addListener(ILocalizable* listener);
    void clearListeners();
    void notifyListeners();

    QString text(const char* key) const;

private:
    CLocalization();
    int indexOf(const QString& code) const;
    void makeCurrent(int index);

    std::vector<std::unique_ptr<CLanguageTable>> languages;
    int currentIndex = -1;
    std::vector<ILocalizable*> listeners;
};

QString loadString(const char* key);
QString loadStringWithoutEllipsis(const char* key);

} // namespace KS
