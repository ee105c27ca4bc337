#include "model/reply/answer_list.h"

#include "core/number/number_helpers.h"
#include "core/xml/sax_reader.h"
#include "core/xml/server_vocabulary.h"
#include "model/reply/answer_list_builder.h"

#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace KS {

namespace {

// A list of ten thousand replies is a few hundred thousand elements: it is
// read from the stream, without a node per element. It reads what the element
// tree loader reads: the first Columns, Lines and Entities of the root, every
// child of those whatever its name, a value's text as its last run of
// characters before its end tag, and the first Emails, Axes and List of an
// entity. A document with its parts in another order is left to that loader.
class AnswerListStreamReader : public CSAXParserBase
{
public:
    explicit AnswerListStreamReader(CKsAnswerList* target) : m_target(target) {}

    // The parts came in another order: nothing was read.
    bool needsTree() const { return m_needsTree; }

    // The stream reader is given the bytes whole: read through a device in
    // small blocks, its buffers grow by reallocation between the list's own
    // allocations, which cost several times the reading on a fresh heap.
    int parse(const QByteArray& bytes) override
    {
        QXmlStreamReader xml(bytes);
        return parseReader(xml);
    }

protected:
    void startElement(CSAXElement&, bool& collect) override { collect = false; }
    void endElement(CSAXElement& element) override
    {
        if (element.isRoot && m_read && !m_needsTree && m_target)
            *m_target = std::move(m_list);
    }
    bool readContent(QXmlStreamReader& xml, CSAXElement& element) override;

private:
    // Where an open element below the root stands.
    enum Place
    {
        InColumns,
        InLines,
        InLine,
        InValue,
        InEntities,
        InEntity,
        InEmails,
        InMail,
        InMailField,
        InAxes,
        InAxis,
        InList,
        InListed
    };

    void start(QXmlStreamReader& xml);
    void end();

    CKsAnswerList* m_target;
    CKsAnswerList m_list;
    std::unique_ptr<AnswerListBuilder> m_builder;
    bool m_read = false;
    bool m_needsTree = false;
    bool m_columnsSeen = false;
    bool m_linesSeen = false;
    bool m_entitiesSeen = false;

    std::vector<Place> m_places; // open elements below the root, innermost last
    int m_skipped = 0;           // open elements inside one that is not read
    QString m_text;              // the innermost read element's last characters
    int m_valueIdx = 0;
    bool m_valueHasText = false;
    bool m_listedAnswer = false;
    ReplyRecord* m_record = nullptr;
    ReplyEntity m_entity;
    bool m_emailsSeen = false;
    bool m_axesSeen = false;
    bool m_listSeen = false;
    std::unique_ptr<CSAXElement> m_mail;
};

// The first attribute of that local name, as the element tree finds it.
QStringRef attribute(const QXmlStreamAttributes& attributes, const QString& name)
{
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == name)
            return a.value();
    }
    return QStringRef();
}

bool hasAttribute(const QXmlStreamAttributes& attributes, const QString& name)
{
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == name)
            return true;
    }
    return false;
}

int attributeInt(const QXmlStreamAttributes& attributes, const QString& name, int defaultValue)
{
    if (!hasAttribute(attributes, name))
        return defaultValue;
    const QStringRef value = attribute(attributes, name);
    return parseInt(value.unicode(), value.size());
}

bool AnswerListStreamReader::readContent(QXmlStreamReader& xml, CSAXElement& element)
{
    if (!element.isRoot)
        return false;
    m_builder = std::make_unique<AnswerListBuilder>(m_list);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (m_skipped > 0)
                ++m_skipped;
            else
                start(xml);
            if (m_needsTree) {
                stopRequested = true;
                return true;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (m_skipped > 0) {
                --m_skipped;
            } else if (m_places.empty()) {
                m_read = true;
                return true;
            } else {
                end();
            }
            break;
        case QXmlStreamReader::Characters:
            if (m_skipped == 0 && !m_places.empty()) {
                switch (m_places.back()) {
                case InValue:
                    // Stored at once, without a copy: a later run overwrites
                    // it as it would have replaced the text.
                    m_builder->setValue(*m_record, m_valueIdx, xml.text());
                    m_valueHasText = true;
                    break;
                case InAxis:
                    m_text = m_builder->axisText(xml.text());
                    break;
                case InMailField:
                case InListed:
                    m_text = xml.text().toString();
                    break;
                default:
                    break;
                }
            }
            break;
        case QXmlStreamReader::Invalid:
            return true;
        default:
            break;
        }
    }
    return true;
}

void AnswerListStreamReader::start(QXmlStreamReader& xml)
{
    const QStringRef name = xml.name();
    if (m_places.empty()) {
        if (name == XmlName::Columns && !m_columnsSeen) {
            m_columnsSeen = true;
            m_places.push_back(InColumns);
        } else if (name == XmlName::Lines && !m_linesSeen) {
            m_linesSeen = true;
            m_needsTree = !m_columnsSeen || m_entitiesSeen;
            m_places.push_back(InLines);
        } else if (name == XmlName::Entities && !m_entitiesSeen) {
            m_entitiesSeen = true;
            m_needsTree = !m_columnsSeen;
            m_builder->beginEntities();
            m_places.push_back(InEntities);
        } else {
            m_skipped = 1;
        }
        return;
    }
    switch (m_places.back()) {
    case InColumns: {
        const QXmlStreamAttributes a = xml.attributes();
        m_builder->addColumn(attribute(a, XmlName::Name).toString(), attributeInt(a, XmlName::Idx, 0),
                             attributeInt(a, XmlName::Ferlon, 0) != 0, attribute(a, XmlName::T).toString(),
                             attributeInt(a, XmlName::U, -1));
        m_skipped = 1;
        break;
    }
    case InLines:
        m_record = &m_builder->addRecord();
        m_places.push_back(InLine);
        break;
    case InLine:
        m_valueIdx = attributeInt(xml.attributes(), XmlName::Idx, 0);
        m_valueHasText = false;
        m_places.push_back(InValue);
        break;
    case InEntities: {
        const QXmlStreamAttributes a = xml.attributes();
        m_entity = ReplyEntity();
        m_entity.validationStatus = qint8(attributeInt(a, XmlName::ValidationStatus, 0));
        m_entity.hasAnswers = attributeInt(a, XmlName::HasAnswers, 0) != 0;
        m_emailsSeen = m_axesSeen = m_listSeen = false;
        m_places.push_back(InEntity);
        break;
    }
    case InEntity:
        if (name == XmlName::Emails && !m_emailsSeen) {
            m_emailsSeen = true;
            m_places.push_back(InEmails);
        } else if (name == XmlName::Axes && !m_axesSeen) {
            m_axesSeen = true;
            m_places.push_back(InAxes);
        } else if (name == XmlName::List && !m_listSeen) {
            m_listSeen = true;
            m_places.push_back(InList);
        } else {
            m_skipped = 1;
        }
        break;
    case InEmails:
        // Rare and small: an item is read from its fields like the tree's.
        m_mail = std::make_unique<CSAXElement>(QString(), name.toString());
        m_places.push_back(InMail);
        break;
    case InMail:
        m_mail->appendChild(std::make_unique<CSAXElement>(QString(), name.toString()));
        m_text = QString();
        m_places.push_back(InMailField);
        break;
    case InAxes:
        m_text = QString();
        m_places.push_back(InAxis);
        break;
    case InList:
        m_listedAnswer = name == XmlName::AId;
        m_text = QString();
        m_places.push_back(InListed);
        break;
    case InValue:
    case InMailField:
    case InAxis:
    case InListed:
        // What lies inside a value does not change its text.
        m_skipped = 1;
        break;
    }
}

void AnswerListStreamReader::end()
{
    const Place place = m_places.back();
    m_places.pop_back();
    switch (place) {
    case InValue:
        if (!m_valueHasText)
            m_builder->setValue(*m_record, m_valueIdx, QStringRef());
        break;
    case InMailField:
        m_mail->children.back()->setText(m_text);
        break;
    case InMail: {
        CKsChatItem item;
        item.read(*m_mail);
        m_entity.conversation.push_back(item);
        m_mail.reset();
        break;
    }
    case InAxis:
        m_builder->addAxisValue(m_entity, QStringRef(&m_text));
        break;
    case InListed:
        m_builder->addListedRecord(m_entity, m_listedAnswer, toKsId(m_text));
        break;
    case InEntity:
        m_builder->addEntity(std::move(m_entity));
        m_entity = ReplyEntity();
        break;
    default:
        break;
    }
}

} // namespace

bool readReplyBytes(const QByteArray& bytes, CKsAnswerList* target)
{
    AnswerListStreamReader reader(target);
    const int result = reader.parse(bytes);
    if (!reader.needsTree())
        return result == CSAXParserBase::ParseOk;
    CSimpleXmlReader<CKsAnswerList> tree(target);
    return tree.parse(bytes) == CSAXParserBase::ParseOk;
}

} // namespace KS
