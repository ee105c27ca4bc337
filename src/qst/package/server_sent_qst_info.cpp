/*
 * Reads the server's record of a sent questionnaire from XML into plain fields and builds the web
 * addresses that reach its publication. The named URL methods differ only in the page they hand to
 * publicationUrl, which packs repo, both ids and three filler numbers into a Base64 path segment.
 * The fillers come from one process-wide source behind a mutex; the fields of an instance have no
 * lock of their own.
 */
#include "qst/package/server_sent_qst_info.h"

#include "core/xml/sax_element.h"

#include <QMutex>
#include <QRandomGenerator>

namespace KS {

namespace {
constexpr qint64 kInvalidId = 0x0FFFFFFFFFFFFFFFLL;
constexpr int kTokenRange = 1048576;

QMutex& sourceMutex()
{
    static QMutex m;
    return m;
}

CKSServerSentQstInfo::TokenNumberSource& tokenSource()
{
    static CKSServerSentQstInfo::TokenNumberSource source;
    return source;
}

// The lock covers both the test and the call, so the source cannot be replaced in between. A
// source must not call setTokenNumberSource itself: the mutex is not recursive and the thread
// would wait for itself.
int nextTokenNumber()
{
    {
        QMutexLocker lock(&sourceMutex());
        if (tokenSource())
            return tokenSource()();
    }
    // The global generator is thread-safe and runs outside the lock. The remainder is 0 to
    // 1048575, so adding 1 gives 1 to 1048576.
    return int(QRandomGenerator::global()->generate() % kTokenRange) + 1;
}

// The XML holds ids in hexadecimal: "1F" gives 31. Missing, malformed or overflowing text gives 0,
// which isInvalidId reports as invalid.
qint64 hexId(const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 16);
    return ok ? v : 0;
}
} // namespace

void CKSServerSentQstInfo::setTokenNumberSource(TokenNumberSource source)
{
    QMutexLocker lock(&sourceMutex());
    tokenSource() = std::move(source);
}

void CKSServerSentQstInfo::reset()
{
    csntId = 0;
    qsntId = 0;
    repo.clear();
    sentAddress.clear();
    consoAddr.clear();
    urlPublication.clear();
    documentName.clear();
    instanceName.clear();
    publicationFlags = 0;
    requiresValidationAddress = false;
    newWebMode = false;
    authMode = 0;
    forcePreview = false;
    restitution = false;
}

void CKSServerSentQstInfo::readXml(const CSAXElement& root)
{
    csntId = hexId(root.attributeValue(QStringLiteral("csntId")));
    qsntId = hexId(root.attributeValue(QStringLiteral("qsntId")));
    repo = root.childText(QStringLiteral("repo"));
    sentAddress = root.childText(QStringLiteral("sentaddress"));
    consoAddr = root.childText(QStringLiteral("ConsoAddr"));
    documentName = root.childText(QStringLiteral("DocumentName"));
    urlPublication = root.childText(QStringLiteral("URLPublication"));
    publicationFlags = root.attributeInt(QStringLiteral("PublicationFlags"), 0);
    requiresValidationAddress = root.attributeBool(QStringLiteral("RequiresValidationAddress"), false);
    authMode = root.attributeInt(QStringLiteral("authMode"), 0);
    instanceName = root.childText(QStringLiteral("InstanceName"));
    newWebMode = root.attributeBool(QStringLiteral("NewWebMode"), false);
    forcePreview = root.childText(QStringLiteral("ForcePreview")) == QLatin1String("1");
    restitution = root.childText(QStringLiteral("Restitution")) == QLatin1String("1");
}

bool CKSServerSentQstInfo::isInvalidId(qint64 id)
{
    return id == 0 || id == kInvalidId;
}

bool CKSServerSentQstInfo::isIncomplete() const
{
    return isInvalidId(csntId) || isInvalidId(qsntId) || repo.isEmpty() || consoAddr.isEmpty();
}

QString CKSServerSentQstInfo::publicationUrl(const QString& page) const
{
    // Separate statements fix the order of the draws: a source that counts 1, 2, 3 puts 1 before
    // repo, 2 before csntId and 3 before qsntId.
    const int r1 = nextTokenNumber();
    const int r2 = nextTokenNumber();
    const int r3 = nextTokenNumber();
    // Joined, not arg()-substituted, so a "%" in repo stays literal.
    const QString plus = QStringLiteral("+");
    // The ids go out in decimal although they are read as hexadecimal. With fillers 1, 2, 3, repo
    // "r" and ids 31 and 32 the text is "1+r+2+31+3+32".
    const QString tokenText = QString::number(r1) + plus + repo + plus + QString::number(r2) + plus +
                              QString::number(csntId) + plus + QString::number(r3) + plus +
                              QString::number(qsntId);
    QByteArray token = tokenText.toUtf8().toBase64();
    // A "/" inside the token would split the path, hence the URL-safe Base64 letters.
    token.replace('+', '-').replace('/', '_');
    QString base = urlPublication;
    // Dropping one trailing slash makes the bases "x/" and "x" give the same address.
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1Char('/') + page + QLatin1Char('/') + QString::fromLatin1(token);
}

QString CKSServerSentQstInfo::answerUrl() const
{
    return publicationUrl(QStringLiteral("pubanswer"));
}

QString CKSServerSentQstInfo::syncDescriptionUrl() const
{
    return publicationUrl(QStringLiteral("pubsyncdesc"));
}

QString CKSServerSentQstInfo::referenceUrl() const
{
    return publicationUrl(QStringLiteral("pubref"));
}

QString CKSServerSentQstInfo::addressValidationUrl() const
{
    return publicationUrl(QStringLiteral("pubaddrval"));
}

QString CKSServerSentQstInfo::reportSubject() const
{
    return QStringLiteral("Korvane Answer Environment ") + repo + QStringLiteral(" Report ") +
           QString::number(csntId) + QLatin1Char(',') + QString::number(qsntId);
}

} // namespace KS
