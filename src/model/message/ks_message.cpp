/*
 * Holds e-mail templates, reads and writes them as XML, and supplies the texts and icons that
 * describe their types, recipient modes and variables. A type number is an index into two parallel
 * tables, and type names also stand in for missing message names. Variables appear in templates as
 * bracketed tokens built by one helper, which the publication URL check uses too. The message map
 * either leaves updates to its base class or, in append mode, adds each listed message as a new
 * object.
 */
#include "model/message/ks_message.h"

#include "core/log/logger.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"

#include <QHash>

#include <algorithm>

namespace KS {

namespace MessageVariable {
// These texts stand between the brackets in templates, so changing one breaks the match with
// tokens already written. A new variable also needs a label in variableLabel and a place in one of
// the two variable lists. The strings are built at program start, so static objects in other
// source files must not rely on them during their own construction.
const QString MODEL_NAME = QStringLiteral("MODEL_NAME");
const QString MODEL_FILE = QStringLiteral("MODEL_FILE");
const QString DATE_LAUNCH = QStringLiteral("DATE_LAUNCH");
const QString DATE_ANSWER = QStringLiteral("DATE_ANSWER");
const QString DATE_RECEPTION = QStringLiteral("DATE_RECEPTION");
const QString DATE_REFUSED = QStringLiteral("DATE_REFUSED");
const QString DATE_ARRETE = QStringLiteral("DATE_ARRETE");
const QString ANSWER_STATUS = QStringLiteral("ANSWER_STATUS");
const QString VALID_COMMENT = QStringLiteral("VALID_COMMENT");
const QString VALID_VALIDATOR = QStringLiteral("VALID_VALIDATOR");
const QString VALID_TIME = QStringLiteral("VALID_TIME");
const QString PUBLISH_URL = QStringLiteral("PUBLISH_URL");
const QString URL_INSTANCE_PARAMS = QStringLiteral("URL_INSTANCE_PARAMS");
const QString URL_INSTANCE_ANSWER = QStringLiteral("URL_INSTANCE_ANSWER");
const QString USER_LOGIN = QStringLiteral("USER_LOGIN");
const QString USER_PASSWORD = QStringLiteral("USER_PASSWORD");
const QString USER_PRIVILEGE_FR = QStringLiteral("USER_PRIVILEGE_FR");
const QString USER_PRIVILEGE_EN = QStringLiteral("USER_PRIVILEGE_EN");
} // namespace MessageVariable

namespace {

// Indexed by KsMessageType, so the order must follow the enum. The macro only marks the texts for
// translation; messageTypeName translates them on use, in the same "QObject" context.
const char* const typeNames[] = {
    QT_TRANSLATE_NOOP("QObject", "Publication"),        QT_TRANSLATE_NOOP("QObject", "First Answer"),
    QT_TRANSLATE_NOOP("QObject", "New Answer"),         QT_TRANSLATE_NOOP("QObject", "Campaign Closed"),
    QT_TRANSLATE_NOOP("QObject", "Campaign Closing"),   QT_TRANSLATE_NOOP("QObject", "Follow-up"),
    QT_TRANSLATE_NOOP("QObject", "Send XLS"),           QT_TRANSLATE_NOOP("QObject", "Answer Denied"),
    QT_TRANSLATE_NOOP("QObject", "Account Created"),    QT_TRANSLATE_NOOP("QObject", "Answer Validated"),
    QT_TRANSLATE_NOOP("QObject", "Answer Invalidated"), QT_TRANSLATE_NOOP("QObject", "Draft")};

// Same order as typeNames; for example, index 8 is the icon for an account created.
const char* const typeIcons[] = {
    ":/legend/publication-1",        ":/svgicons/first-answer",         ":/svgicons/new-answer",
    ":/svgicons/campaign-is-locked", ":/svgicons/campaign-is-closed",   ":/legend/follow-up",
    ":/svgicons/xls-send",           ":/svgicons/answer-denied",        ":/svgicons/action-creation-compte",
    ":/svgicons/answer-validated",   ":/svgicons/answer-invalidated-2", ":/svgicons/save-draft"};

// Bounds the index into both tables, so it must change together with them and the enum.
const int typeCount = 12;

QDateTime isoDateTime(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

const QString token(const QString& name)
{
    return QStringLiteral("[[%1]]").arg(name);
}

} // namespace

QString messageTypeName(int type)
{
    // A new message has type -1 and so is shown as unassigned until a type is set.
    if (type < 0 || type >= typeCount)
        return QObject::tr("Unassigned");
    return QObject::tr(typeNames[type]);
}

QIcon messageTypeIcon(int type)
{
    if (type < 0 || type >= typeCount)
        return QIcon();
    // Icons are created on first request and kept until the program ends. The hash has no lock, so
    // calls must stay on one thread, which for icons is the GUI thread.
    static QHash<int, QIcon> icons;
    auto it = icons.find(type);
    if (it == icons.end())
        it = icons.insert(type, QIcon(QString::fromLatin1(typeIcons[type])));
    return it.value();
}

QString autoToText(int mode, bool plural)
{
    // The plural flag changes the wording of modes 0 to 2 only; a custom address reads the same
    // either way.
    switch (mode) {
    case 0:
        return plural ? QObject::tr("to each correspondent") : QObject::tr("to the correspondent");
    case 1:
        return plural ? QObject::tr("to each respondent else to each correspondent")
                      : QObject::tr("to the respondent else to the correspondent");
    case 2:
        return plural ? QObject::tr("to each of the two") : QObject::tr("both");
    case 3:
        return QObject::tr("custom address");
    default:
        // A mode the server added later must not break the views showing it.
        logMessage(LogWarning, QStringLiteral("autoToText: unknown recipient mode %1").arg(mode));
        return QString();
    }
}

QString autoCcText(int mode)
{
    switch (mode) {
    case 0:
        // No copy is a valid mode, so it gives an empty text without the warning that an unknown
        // mode logs.
        return QString();
    case 1:
        return QObject::tr("to correspondents");
    case 2:
        return QObject::tr("to respondents else to correspondents");
    case 3:
        return QObject::tr("both");
    default:
        logMessage(LogWarning, QStringLiteral("autoCcText: unknown copy mode %1").arg(mode));
        return QString();
    }
}

QString variableToken(const QString& name)
{
    return token(name);
}

QString variableLabel(const QString& name)
{
    using namespace MessageVariable;
    // The table holds the untranslated labels and each call translates anew, so a language change
    // takes effect although the table is built once.
    static const QHash<QString, const char*> labels = {
        {MODEL_NAME, QT_TRANSLATE_NOOP("QObject", "Model's name")},
        {MODEL_FILE, QT_TRANSLATE_NOOP("QObject", "Model's filename")},
        {DATE_LAUNCH, QT_TRANSLATE_NOOP("QObject", "Launch date")},
        {DATE_ANSWER, QT_TRANSLATE_NOOP("QObject", "Answer's sending date")},
        {DATE_RECEPTION, QT_TRANSLATE_NOOP("QObject", "Answer's reception date")},
        {DATE_REFUSED, QT_TRANSLATE_NOOP("QObject", "Answer's refusal date")},
        {DATE_ARRETE, QT_TRANSLATE_NOOP("QObject", "Statement date")},
        {ANSWER_STATUS, QT_TRANSLATE_NOOP("QObject", "Answer's validation status")},
        {VALID_COMMENT, QT_TRANSLATE_NOOP("QObject", "Validation comment")},
        {VALID_VALIDATOR, QT_TRANSLATE_NOOP("QObject", "Validator")},
        {VALID_TIME, QT_TRANSLATE_NOOP("QObject", "Validation date")},
        {PUBLISH_URL, QT_TRANSLATE_NOOP("QObject", "Publication URL")},
        {URL_INSTANCE_PARAMS, QT_TRANSLATE_NOOP("QObject", "URL to instance's params")},
        {URL_INSTANCE_ANSWER, QT_TRANSLATE_NOOP("QObject", "URL to sent Qst")},
        {USER_LOGIN, QT_TRANSLATE_NOOP("QObject", "User Name")},
        {USER_PASSWORD, QT_TRANSLATE_NOOP("QObject", "User Password")},
        {USER_PRIVILEGE_FR, QT_TRANSLATE_NOOP("QObject", "User Privilege FR")},
        {USER_PRIVILEGE_EN, QT_TRANSLATE_NOOP("QObject", "User Privilege EN")}};
    // The null default marks an unknown name and keeps a null pointer from reaching tr.
    const char* label = labels.value(name, nullptr);
    return label ? QObject::tr(label) : QString();
}

QStringList systemVariables()
{
    using namespace MessageVariable;
    // Together with answerAndUserVariables this covers all 18 variables, with none in both lists.
    return {MODEL_NAME, MODEL_FILE, DATE_LAUNCH, URL_INSTANCE_PARAMS, URL_INSTANCE_ANSWER};
}

QStringList answerAndUserVariables()
{
    using namespace MessageVariable;
    return {DATE_ANSWER,   DATE_RECEPTION,    DATE_REFUSED,     DATE_ARRETE, ANSWER_STATUS,
            VALID_COMMENT, VALID_VALIDATOR,   VALID_TIME,       PUBLISH_URL, USER_LOGIN,
            USER_PASSWORD, USER_PRIVILEGE_FR, USER_PRIVILEGE_EN};
}

CKsMessage::CKsMessage(KsId id) : CKsNamedObject(id) {}

void CKsMessage::readXml(const CSAXElement& element)
{
    // The type must be read before the name, because an unnamed message takes the translated name
    // of its type.
    m_type = element.attributeInt(XmlName::Type);
    setId(element.attributeLongLong(XmlName::Id));
    QString name = element.attributeValue(XmlName::Name);
    setName(name.isEmpty() ? messageTypeName(m_type) : name);
    m_subject = element.childText(XmlName::Subject);
    m_bodyText = element.childText(XmlName::BodyText);
    m_cc = element.childText(XmlName::CC);
    m_bcc = element.childText(XmlName::BCC);
    m_replyTo = element.childText(XmlName::ReplyTo);
    m_toOverride = element.childText(XmlName::ToOverride);
    // The same names serve twice: CC and BCC are address texts as children of the message, but
    // mode numbers as attributes of this element. Without the element all three modes fall back to
    // 0.
    const CSAXElement* autoModes = element.findChild(XmlName::Auto);
    m_autoTo = autoModes ? autoModes->attributeInt(XmlName::To) : 0;
    m_autoCc = autoModes ? autoModes->attributeInt(XmlName::CC) : 0;
    m_autoBcc = autoModes ? autoModes->attributeInt(XmlName::BCC) : 0;
    m_creatorId = toKsId(element.childText(XmlName::CreateLogin));
    m_updaterId = toKsId(element.childText(XmlName::UpdateLogin));
    // A missing timestamp keeps the value held before, while one that is present but unreadable
    // replaces it with an invalid date.
    if (element.findChild(XmlName::CreateTimeStamp))
        m_creationTime = isoDateTime(element.childText(XmlName::CreateTimeStamp));
    if (element.findChild(XmlName::UpdateTimeStamp))
        m_updateTime = isoDateTime(element.childText(XmlName::UpdateTimeStamp));
}

// Timestamps, creator and updater are read but not written back.
void CKsMessage::writeXml(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::Message);
    writer.writeAttributeInt(XmlName::Type, m_type);
    writer.writeAttribute(XmlName::Id, QString::number(id()));
    // Uses the same fallback as readXml, so a message without a name is still written with one.
    writer.writeAttribute(XmlName::Name, name().isEmpty() ? typeName() : name());
    writer.writeTextElement(XmlName::Subject, m_subject);
    writer.writeTextElement(XmlName::BodyText, m_bodyText);
    writer.writeTextElement(XmlName::CC, m_cc);
    writer.writeTextElement(XmlName::BCC, m_bcc);
    writer.writeTextElement(XmlName::ReplyTo, m_replyTo);
    writer.writeTextElement(XmlName::ToOverride, m_toOverride);
    writer.writeStartElement(XmlName::Auto);
    writer.writeAttributeInt(XmlName::To, m_autoTo);
    writer.writeAttributeInt(XmlName::CC, m_autoCc);
    writer.writeAttributeInt(XmlName::BCC, m_autoBcc);
    writer.writeEndElement();
    writer.writeEndElement();
}

void CKsMessage::assign(const CKsMessage& other)
{
    // Listeners of this signal still see the old values, and those of updated see the new ones, so
    // every field must be set between the two.
    emit aboutToBeUpdated();
    setId(other.id());
    setName(other.name());
    m_subject = other.m_subject;
    m_bodyText = other.m_bodyText;
    m_cc = other.m_cc;
    m_bcc = other.m_bcc;
    m_replyTo = other.m_replyTo;
    m_toOverride = other.m_toOverride;
    m_creationTime = other.m_creationTime;
    m_updateTime = other.m_updateTime;
    m_creatorId = other.m_creatorId;
    m_updaterId = other.m_updaterId;
    m_type = other.m_type;
    m_autoTo = other.m_autoTo;
    m_autoCc = other.m_autoCc;
    m_autoBcc = other.m_autoBcc;
    // Only the pointer is copied; both messages then refer to one model, which neither of them
    // owns.
    m_model = other.m_model;
    emit updated();
}

bool CKsMessage::isEmpty() const
{
    // Name, type and recipient modes do not count either, so a message with just those set is
    // still empty.
    return m_subject.isEmpty() && m_bodyText.isEmpty() && m_cc.isEmpty() && m_bcc.isEmpty() &&
           m_toOverride.isEmpty();
}

bool isPublishUrlDelimited(const CKsMessage& message)
{
    const QString& body = message.bodyText();
    // The spacing rule concerns plain text only, so a body with an HTML tag passes at once.
    if (body.contains(QLatin1String("<HTML>"), Qt::CaseInsensitive))
        return true;
    const QString tok = token(MessageVariable::PUBLISH_URL);
    // Without the token there is nothing to set apart, which counts as success.
    if (!body.contains(tok, Qt::CaseInsensitive))
        return true;
    // This search respects case, unlike the one above, so a body holding only "[[publish_url]]"
    // gives false. Only the first occurrence is examined.
    const int at = body.indexOf(tok);
    if (at < 0)
        return false;
    static const QString before = QStringLiteral(" \r\n\t");
    // A token at the very start has no character before it and passes this test. Otherwise
    // whitespace is required, so an opening parenthesis directly before the token gives false.
    if (at > 0 && !before.contains(body.at(at - 1)))
        return false;
    // In "Go: [[PUBLISH_URL]]." the token starts at 4 and is 15 long, so end is 19, the index of
    // the full stop, which is accepted.
    const int end = at + tok.size();
    // This must come before the lookup below, which would otherwise read past the end of the body.
    if (end == body.size())
        return true;
    // Closing punctuation is allowed here but not in front of the token. The null character is
    // added separately, as a QChar.
    static const QString after = QStringLiteral(" \r\n\t.,;!?") + QChar(0);
    return after.contains(body.at(end));
}

void CKsMessageMap::update(const CSAXElement& list)
{
    if (!m_appendMode) {
        CKsObjectsMap<CKsMessage>::update(list);
        return;
    }
    for (const auto& child : list.children) {
        KsId id = 0;
        // An entry whose id cannot be read is skipped, and the rest of the list is still
        // processed.
        if (!readObjectId(idTag(), id, *child))
            continue;
        auto* message = new CKsMessage(id);
        // The message enters the map under its id before its fields are read. Two entries with id
        // 7 become two separate messages.
        storage().insert(id, message); // equal ids coexist in append mode
        readInto(message, *child, id);
    }
}

// The pointers returned are those held by the map, not copies, so they must not be deleted by the
// caller or used after the map drops them.
QList<CKsMessage*> CKsMessageMap::messagesOfType(int type) const
{
    QList<CKsMessage*> out;
    for (CKsMessage* m : map()) {
        if (m && m->type() == type)
            out << m;
    }
    return out;
}

QList<CKsMessage*> CKsMessageMap::sortedCopies() const
{
    QList<CKsMessage*> out;
    for (const CKsMessage* m : map()) {
        if (!m)
            continue;
        // The copy has no QObject parent, so nothing deletes it on the caller's behalf. It keeps
        // the original's id, but edits to it do not reach the map.
        auto* copy = new CKsMessage;
        copy->assign(*m);
        out << copy;
    }
    // The sort is not stable, so names that differ only in case may come in either order.
    std::sort(out.begin(), out.end(), [](const CKsMessage* a, const CKsMessage* b) {
        return QString::compare(a->name(), b->name(), Qt::CaseInsensitive) < 0;
    });
    return out;
}

} // namespace KS
