/*
 * Maps action types to names, icons, message types and concrete classes, and carries the reading
 * and writing that actions share. create picks the class, readXml fills the descriptive fields,
 * and readDefinition passes the document down to the configuration that config() returns. Replies
 * travel through readReply, which strips a leading field, parses the rest and gives the root
 * element to a callback. The message list is shared state: commitDocument and writeSelectedMessage
 * use the selected message, and resetPrepared retires messages instead of deleting them, which
 * leaves that to the destructor.
 */
#include "model/action/ks_action.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/xml/sax_element.h"
#include "core/xml/sax_reader.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"
#include "model/action/combined_actions.h"
#include "model/action/followup_actions.h"
#include "model/action/integration_actions.h"
#include "model/action/kernel_actions.h"
#include "model/action/xml_fields.h"
#include "protocol/object/ks_object.h"

#include <QBuffer>
#include <QHash>

#include <algorithm>

namespace KS {

namespace {

const QString ExecTimeStamp = QStringLiteral("ExecTimeStamp");
const QString ExecLogin = QStringLiteral("ExecLogin");

struct TypeInfo
{
    const char* name;
    const char* icon;
    int messageType;
};

// Indexed directly by action type, so the row order must follow the type numbers and a new type
// needs its row at the matching index. QT_TRANSLATE_NOOP just marks the text; actionTypeName
// translates it at call time. A messageType of -1 is also what messageTypeForActionType returns
// for a type out of range.
const TypeInfo typeInfos[] = {
    {QT_TRANSLATE_NOOP("QObject", "Launch Campaign"), ":/svgicons/publication-action-for-data-management", 0},
    {QT_TRANSLATE_NOOP("QObject", "Integration"), ":/legend/integration-action", -1},
    {QT_TRANSLATE_NOOP("QObject", "Excel Based Restitution"), ":/svgicons/excel-based-publication-action", 6},
    {QT_TRANSLATE_NOOP("QObject", "Follow up"), ":/svgicons/messaging-action", 5},
    {QT_TRANSLATE_NOOP("QObject", "Close Publication"), ":/svgicons/close-action", 4},
    {QT_TRANSLATE_NOOP("QObject", "SQL"), ":/svgicons/sql-action", -1},
    {QT_TRANSLATE_NOOP("QObject", "Qst Based Restitution"), ":/svgicons/qstx-based-publication-action", 0},
    {QT_TRANSLATE_NOOP("QObject", "Launch Restitution"), ":/svgicons/publication-action-for-dashboarding", 0},
    {QT_TRANSLATE_NOOP("QObject", "Combined"), ":/svgicons/action-combined", -1},
    {QT_TRANSLATE_NOOP("QObject", "Create user"), ":/svgicons/action-creation-compte", 8},
    {QT_TRANSLATE_NOOP("QObject", "Remove answer rights"), ":/svgicons/action-remove-rights", -1},
    {QT_TRANSLATE_NOOP("QObject", "Open or Close Qst"), ":/svgicons/lock_unlock_qst", -1}};

bool isActionType(int type)
{
    // The upper bound is the last index of typeInfos, whose twelve rows run from 0 to 11; it has
    // to grow with the table, or new types get no name or icon.
    return type >= 0 && type <= 11;
}

// Hands the collected root of a reply to a reader function.
struct ReplyLoader
{
    std::function<void(const CSAXElement&)> reader;
    void loadFromXml(const CSAXElement& root) { reader(root); }
};

} // namespace

QString actionTypeName(int type)
{
    return isActionType(type) ? QObject::tr(typeInfos[type].name) : QString();
}

QIcon actionTypeIcon(int type)
{
    if (!isActionType(type))
        return QIcon();
    // Filled on first use, so a type's QIcon is built once; the check above keeps bad numbers out
    // of the table lookup.
    static QHash<int, QIcon> icons;
    auto it = icons.find(type);
    if (it == icons.end())
        it = icons.insert(type, QIcon(QString::fromLatin1(typeInfos[type].icon)));
    return it.value();
}

int messageTypeForActionType(int type)
{
    return type >= 0 && type <= 9 ? typeInfos[type].messageType : -1;
}

CKsAction* CKsAction::create(int type, qint64 id)
{
    switch (type) {
    case LaunchCampaign:
        return new CKsActionLaunchCampaign(id);
    case IntCamp:
        return new CKsActionIntCamp(id);
    case XLFrlSimple:
        return new CKsActionXLFrlSimple(id);
    case Relance:
        return new CKsActionRelance(id);
    case CloseCamp:
        return new CKsActionCloseCamp(id);
    case ExecSQL:
        return new CKsActionExecSQL(id);
    case RestitutionQst:
        return new CKsActionRestitutionQst(id);
    case LaunchRestitution:
        return new CKsActionLaunchRestitution(id);
    case Combined:
        return new CKsActionCombined(id);
    case CreateMassUser:
        return new CKsActionCreateMassUser(id);
    case RemoveAnswerRights:
        return new CKsActionRemoveAnswerRights(id);
    case OpenCloseQst:
        return new CKsActionOpenCloseQst(id);
    default:
        return nullptr;
    }
}

CKsAction::CKsAction(qint64 id, int type) : CKsNamedObject(id), m_type(static_cast<qint16>(type)) {}

CKsAction::~CKsAction()
{
    // Live messages go first, then the ones resetPrepared took out of the list, which this class
    // must delete itself.
    m_messages.clear();
    qDeleteAll(m_retiredMessages);
}

void CKsAction::readXml(const CSAXElement& element)
{
    setId(toKsId(element.childText(XmlName::AId)));
    setName(element.childText(XmlName::Name));
    // Overwrites the type given to the constructor without changing the object's class; a missing
    // or malformed number reads as 0.
    m_type = static_cast<qint16>(element.childText(XmlName::Type).toInt(nullptr, 10));
    m_description = element.childText(XmlName::Description);
    m_modelId = toKsId(element.childText(XmlName::MId));
    m_nonExecutable = element.childInt(XmlName::NonExec, 0) != 0;
    m_visible = element.childInt(XmlName::Visible, 1) != 0;
    ActionXml::readUtcStamp(element, XmlName::UpdateTimeStamp, m_updateTime);
    m_updateLogin = element.childText(XmlName::UpdateLogin);
    ActionXml::readUtcStamp(element, XmlName::CreateTimeStamp, m_createTime);
    m_createLogin = element.childText(XmlName::CreateLogin);
    ActionXml::readUtcStamp(element, ExecTimeStamp, m_execTime);
    m_execLogin = element.childText(ExecLogin);
}

void CKsAction::buildPrepareParams(QStringList&) {}

void CKsAction::buildExecuteParams(QStringList&) {}

void CKsAction::readPreviewResponse(const QString&) {}

void CKsAction::resetPrepared()
{
    m_statementDate = QDate();
    m_executionStatusId = 0;
    // The messages stay alive: the preview page may still commit with one of them.
    m_retiredMessages.append(m_messages.takeAll());
    m_selectedMessage = nullptr;
    m_diagMode = false;
}

void CKsAction::readDefinition(const CSAXElement& root)
{
    if (const CSAXElement* additional = root.findChild(XmlName::Additional))
        m_syncActionId = toKsId(additional->attributeValueOr(XmlName::SyncActId, QStringLiteral("0")));
    readConfiguration(root);
}

void CKsAction::readConfiguration(const CSAXElement& element)
{
    IActionConfig* configuration = config();
    if (const CSAXElement* meta = element.findChild(XmlName::MetaData))
        configuration->metadata.read(*meta);
    // Two layouts are accepted: an Action child of the given element, or the element being Action
    // itself. The child wins if there is one, and with neither at most the metadata is read.
    if (const CSAXElement* action = element.findChild(XmlName::Action))
        configuration->read(*action);
    else if (element.name == XmlName::Action)
        configuration->read(element);
}

void CKsAction::readCompartmentAxes(const CSAXElement& element)
{
    // Cleared first, so a document without compartments, or without the one found under three
    // empty keys, leaves no axes from an earlier read.
    m_compartmentAxes.clear();
    const CSAXElement* list = element.findChild(XmlName::Compartments);
    if (!list)
        return;
    std::vector<Compartment> compartments;
    readCompartmentsUnchecked(*list, compartments);
    if (const Compartment* root = findCompartment(compartments, QString(), QString(), QString()))
        m_compartmentAxes = root->axes;
}

bool CKsAction::commitDocument(QString& document) const
{
    const CKsMessage* message = selectedMessage();
    if (!message) {
        if (ErrorManager* manager = AppContext::errorManager())
            manager->addMessage(QObject::tr("No message is selected: the preview was not committed."), 1,
                                false);
        return false;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    {
        // The inner block destroys the writer before bytes is read, so nothing it may still hold
        // is missed.
        CXmlWriter writer(&buffer);
        message->writeXml(writer);
    }
    // Cuts at the first zero byte, so the resulting text cannot contain one: 10 bytes with a zero
    // at index 7 keep bytes 0 to 6.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    document = QString::fromUtf8(bytes);
    return true;
}

QString CKsAction::parameterDocument(const std::function<void(CXmlWriter&)>& content)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        CXmlWriter writer(&buffer);
        writer.writeStartElement(XmlName::Root);
        // An empty function is allowed and gives a bare Root element; calling an empty
        // std::function would throw.
        if (content)
            content(writer);
        writer.writeEndElement();
    }
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

void CKsAction::readStatementDate(const CSAXElement& root)
{
    // A missing element keeps the current date; text that is not an ISO date sets an invalid one.
    if (const CSAXElement* date = root.findChild(XmlName::DateArrete))
        setStatementDate(QDate::fromString(date->text, Qt::ISODate));
}

bool CKsAction::readReply(const QString& response, const std::function<void(const CSAXElement&)>& reader)
{
    // Drops the field before the first tab: for "42", a tab and a document, the tab is at 2 and
    // the document starts at 3. With no tab, or one at position 0, the whole text is parsed.
    const int tab = response.indexOf(QLatin1Char('\t'));
    const QString document = tab > 0 ? response.mid(tab + 1) : response;
    ReplyLoader loader{reader};
    CSimpleXmlReader<ReplyLoader> parser(&loader);
    return parser.parse(document.toUtf8()) == CSAXParserBase::ParseOk;
}

void CKsAction::readPreviewItems(const QString& response)
{
    readReply(response, [this](const CSAXElement& root) {
        // Cleared inside the callback, so the old items stay if the callback never gets a root; a
        // root without Items empties the list.
        m_previewItems.clear();
        const CSAXElement* items = root.findChild(XmlName::Items);
        if (!items)
            return;
        for (const auto& child : items->children) {
            CKsActionPreviewDataItem item(toKsId(child->childText(XmlName::Id)));
            item.setName(child->childText(XmlName::AttachName));
            if (const CSAXElement* vs = child->findChild(XmlName::VS)) {
                item.valueSet.readRow(*vs);
                reorderValues(item.valueSet, true);
            }
            const QString email = child->childText(XmlName::EMail);
            // An explicit address is kept only when it differs from the one among the values.
            item.valueSet.email = email == rowEmail(item.valueSet) ? QString() : email;
            m_previewItems.push_back(std::move(item));
        }
    });
}

void CKsAction::updateMessages(const CSAXElement& root)
{
    if (const CSAXElement* list = root.findChild(XmlName::Messages))
        m_messages.update(*list);
}

void CKsAction::writeSelectedMessage(CXmlWriter& writer, bool onlyNamed) const
{
    const CKsMessage* message = selectedMessage();
    if (message && (!onlyNamed || !message->name().isEmpty()))
        message->writeXml(writer);
}

bool lessByLastModification(const CKsAction* a, const CKsAction* b)
{
    // An action without an update time counts by its creation time, so new actions sort among
    // recently changed ones.
    const QDateTime& ta = a->updateTime().isNull() ? a->createTime() : a->updateTime();
    const QDateTime& tb = b->updateTime().isNull() ? b->createTime() : b->updateTime();
    return ta < tb;
}

namespace {
// Ranks set the order of the groups; types sharing a rank, such as LaunchCampaign and
// LaunchRestitution, are mixed and ordered by name.
int kindRank(int type)
{
    switch (type) {
    case Combined:
        return 1;
    case LaunchCampaign:
    case LaunchRestitution:
        return 2;
    case IntCamp:
        return 3;
    case XLFrlSimple:
    case RestitutionQst:
        return 4;
    case ExecSQL:
        return 5;
    case CreateMassUser:
        return 6;
    case RemoveAnswerRights:
        return 7;
    case OpenCloseQst:
        return 8;
    case Relance:
        return 9;
    case CloseCamp:
        return 10;
    default:
        return 11;
    }
}
} // namespace

void sortActionsByKind(QList<CKsAction*>& actions)
{
    std::stable_sort(actions.begin(), actions.end(), [](const CKsAction* a, const CKsAction* b) {
        const int ra = kindRank(a->type());
        const int rb = kindRank(b->type());
        if (ra != rb)
            return ra < rb;
        // Unlisted types compare as equal, so the stable sort leaves them at the end in their
        // incoming order instead of ordering them by name. The 11 must match kindRank's default.
        if (ra == 11)
            return false;
        return QString::compare(a->name(), b->name(), Qt::CaseInsensitive) < 0;
    });
}

} // namespace KS
