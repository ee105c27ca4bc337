#pragma once

#include "qst/qst_object.h"

#include <QString>

#include <functional>

namespace KS {

class CSAXElement;

// What the server added to a questionnaire it sent ("ksserverinfo.xml"): the ids
// it knows the questionnaire by, where answers go and how the publication's web
// component is reached.
class CKSServerSentQstInfo : public CQstObject
{
public:
    explicit CKSServerSentQstInfo(CQst* owner = nullptr) : CQstObject(owner) {}

    void reset();
    void readXml(const CSAXElement& root);
    void loadFromXml(const CSAXElement& root) { readXml(root); }
    // An id of 0 or 2^60 - 1, or no repository or consolidation address.
    bool isIncomplete() const;
    static bool isInvalidId(qint64 id);

    // Base, page and a token that carries repo and both ids.
    QString publicationUrl(const QString& page) const;
    QString answerUrl() const;
    QString syncDescriptionUrl() const;
    QString referenceUrl() const;
    QString addressValidationUrl() const;
    QString reportSubject() const;

    // Names the answering workspace uses for the same services.
    QString webUrl(const QString& page) const { return publicationUrl(page); }
    QString syncDescUrl() const { return syncDescriptionUrl(); }
    QString mailSubject() const { return reportSubject(); }

    // Source of the token's filler numbers, 1 to 1,048,576; null restores the
    // default generator. Tests fix it to get a known token.
    using TokenNumberSource = std::function<int()>;
    static void setTokenNumberSource(TokenNumberSource source);

    qint64 csntId = 0;
    qint64 qsntId = 0;
    QString repo;
    QString sentAddress;
    QString consoAddr;
    QString urlPublication;
    QString documentName;
    QString instanceName;
    int publicationFlags = 0;
    bool requiresValidationAddress = false;
    bool newWebMode = false;
    int authMode = 0;
    bool forcePreview = false;
    bool restitution = false;
};

} // namespace KS
