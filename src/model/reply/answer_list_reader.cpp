#include "model/reply/answer_list.h"

#include "core/number/number_helpers.h"
#include "core/xml/sax_reader.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_bytes.h"
#include "model/reply/answer_list_builder.h"

#include <QXmlStreamReader>

#include <cstring>
#include <memory>
#include <vector>

namespace KS {

namespace {

// A list of ten thousand replies is a few hundred thousand elements: it is
// read from a stream of events, without a node per element. It reads what the
// element tree loader reads: the first Columns, Lines and Entities of the root,
// every child of those whatever its name, a value's text as its last run of
// characters before its end tag, and the first Emails, Axes and List of an
// entity. A document with its parts in another order is left to that loader.
// The events come from the byte scanner below, or from Qt's stream reader for
// a document the scanner leaves to it.
class AnswerListEvents
{
public:
    AnswerListEvents() : m_builder(m_list) {}

    // The parts came in another order: what was read does not count.
    bool needsTree() const { return m_needsTree; }
    // The root's end tag was reached.
    bool read() const { return m_read; }

    template <typename Tag> void startElement(const QStringRef& name, const Tag& tag)
    {
        if (m_skipped > 0)
            ++m_skipped;
        else
            start(name, tag);
    }
    // True at the root's end.
    bool endElement()
    {
        if (m_skipped > 0) {
            --m_skipped;
        } else if (m_places.empty()) {
            m_read = true;
            return true;
        } else {
            end();
        }
        return false;
    }
    // Whether a run of characters at this point is read at all.
    bool wantsText() const
    {
        if (m_skipped > 0 || m_places.empty())
            return false;
        const Place place = m_places.back();
        return place == InValue || place == InAxis || place == InMailField || place == InListed;
    }
    void characters(const QStringRef& text);

    void handOver(CKsAnswerList* target)
    {
        if (m_read && !m_needsTree && target)
            *target = std::move(m_list);
    }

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

    template <typename Tag> void start(const QStringRef& name, const Tag& tag);
    void end();

    CKsAnswerList m_list;
    AnswerListBuilder m_builder;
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

// Attributes as Qt's stream reader gives them: the first of that local name, as
// the element tree finds it.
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

QString attributeText(const QXmlStreamAttributes& attributes, const QString& name)
{
    return attribute(attributes, name).toString();
}

int attributeInt(const QXmlStreamAttributes& attributes, const QString& name, int defaultValue)
{
    if (!hasAttribute(attributes, name))
        return defaultValue;
    const QStringRef value = attribute(attributes, name);
    return parseInt(value.unicode(), value.size());
}

// The element the stream reader stands on; its attributes are taken when asked.
struct StreamTag
{
    QXmlStreamReader& xml;
    QXmlStreamAttributes attributes() const { return xml.attributes(); }
};

void AnswerListEvents::characters(const QStringRef& text)
{
    switch (m_places.back()) {
    case InValue:
        // Stored at once, without a copy: a later run overwrites it as it would
        // have replaced the text.
        m_builder.setValue(*m_record, m_valueIdx, text);
        m_valueHasText = true;
        break;
    case InAxis:
        m_text = m_builder.axisText(text);
        break;
    case InMailField:
    case InListed:
        m_text = text.toString();
        break;
    default:
        break;
    }
}

template <typename Tag> void AnswerListEvents::start(const QStringRef& name, const Tag& tag)
{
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
            m_builder.beginEntities();
            m_places.push_back(InEntities);
        } else {
            m_skipped = 1;
        }
        return;
    }
    switch (m_places.back()) {
    case InColumns: {
        const auto& a = tag.attributes();
        const QString columnName = attributeText(a, XmlName::Name);
        const int idx = attributeInt(a, XmlName::Idx, 0);
        const bool fixed = attributeInt(a, XmlName::Ferlon, 0) != 0;
        const QString type = attributeText(a, XmlName::T);
        m_builder.addColumn(columnName, idx, fixed, type, attributeInt(a, XmlName::U, -1));
        m_skipped = 1;
        break;
    }
    case InLines:
        m_record = &m_builder.addRecord();
        m_places.push_back(InLine);
        break;
    case InLine:
        m_valueIdx = attributeInt(tag.attributes(), XmlName::Idx, 0);
        m_valueHasText = false;
        m_places.push_back(InValue);
        break;
    case InEntities: {
        const auto& a = tag.attributes();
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

void AnswerListEvents::end()
{
    const Place place = m_places.back();
    m_places.pop_back();
    switch (place) {
    case InValue:
        if (!m_valueHasText)
            m_builder.setValue(*m_record, m_valueIdx, QStringRef());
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
        m_builder.addAxisValue(m_entity, QStringRef(&m_text));
        break;
    case InListed:
        m_builder.addListedRecord(m_entity, m_listedAnswer, toKsId(m_text));
        break;
    case InEntity:
        m_builder.addEntity(std::move(m_entity));
        m_entity = ReplyEntity();
        break;
    default:
        break;
    }
}

// The events from Qt's stream reader, which knows every construct of XML.
class AnswerListStreamReader : public CSAXParserBase
{
public:
    explicit AnswerListStreamReader(CKsAnswerList* target) : m_target(target) {}

    bool needsTree() const { return m_events.needsTree(); }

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
        if (element.isRoot)
            m_events.handOver(m_target);
    }
    bool readContent(QXmlStreamReader& xml, CSAXElement& element) override;

private:
    CKsAnswerList* m_target;
    AnswerListEvents m_events;
};

bool AnswerListStreamReader::readContent(QXmlStreamReader& xml, CSAXElement& element)
{
    if (!element.isRoot)
        return false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            m_events.startElement(xml.name(), StreamTag{xml});
            if (m_events.needsTree()) {
                stopRequested = true;
                return true;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (m_events.endElement())
                return true;
            break;
        case QXmlStreamReader::Characters:
            if (m_events.wantsText())
                m_events.characters(xml.text());
            break;
        case QXmlStreamReader::Invalid:
            return true;
        default:
            break;
        }
    }
    return true;
}

using XmlBytes::isNameChar;
using XmlBytes::isNameStart;

// References the scanner reads itself; longer forms go to the stream reader.
constexpr XmlBytes::ReferenceRules kReferences{6, true};

// A run of text or an attribute value, its references resolved, in UTF-16 into
// `out`; false on what the scanner leaves to the stream reader. The bytes are
// checked UTF-8 without control characters.
bool decodeRun(const char* p, const char* end, bool attribute, QString& out)
{
    out.resize(int(end - p));
    QChar* o = out.data();
    QChar* const first = o;
    while (p < end) {
        const auto c = uchar(*p);
        if (c < 0x80) {
            if (c == '&') {
                uint code = 0;
                p = XmlBytes::readReference(p, end, kReferences, code);
                if (!p)
                    return false;
                o = XmlBytes::putUtf16(o, code);
                continue;
            }
            if (attribute) {
                // XML turns these into spaces in an attribute.
                if (c == '<' || c == '\t' || c == '\n')
                    return false;
            } else if (c == ']' && end - p >= 3 && p[1] == ']' && p[2] == '>') {
                return false; // not allowed in content
            }
            *o++ = QChar(ushort(c));
            ++p;
            continue;
        }
        uint code;
        int more;
        if (c < 0xE0) {
            code = c & 0x1F;
            more = 1;
        } else if (c < 0xF0) {
            code = c & 0x0F;
            more = 2;
        } else {
            code = c & 0x07;
            more = 3;
        }
        for (int i = 1; i <= more; ++i)
            code = (code << 6) | (uchar(p[i]) & 0x3F);
        p += more + 1;
        o = XmlBytes::putUtf16(o, code);
    }
    out.resize(int(o - first));
    return true;
}

struct ScannedAttribute
{
    const char* name;
    int nameSize;
    const char* value;
    int valueSize;
};

// A start tag as the scanner read it; values are decoded when asked.
struct ScannedTag
{
    std::vector<ScannedAttribute> list;
    mutable QString value;
    const ScannedTag& attributes() const { return *this; }
};

const ScannedAttribute* findAttribute(const ScannedTag& tag, const QString& name)
{
    for (const ScannedAttribute& a : tag.list) {
        if (a.nameSize != name.size())
            continue;
        int i = 0;
        while (i < a.nameSize && QLatin1Char(a.name[i]) == name.at(i))
            ++i;
        if (i == a.nameSize)
            return &a;
    }
    return nullptr;
}

QString attributeText(const ScannedTag& tag, const QString& name)
{
    const ScannedAttribute* a = findAttribute(tag, name);
    if (!a)
        return QString();
    QString text;
    decodeRun(a->value, a->value + a->valueSize, true, text); // checked when scanned
    return text;
}

int attributeInt(const ScannedTag& tag, const QString& name, int defaultValue)
{
    const ScannedAttribute* a = findAttribute(tag, name);
    if (!a)
        return defaultValue;
    decodeRun(a->value, a->value + a->valueSize, true, tag.value);
    return parseInt(tag.value.unicode(), tag.value.size());
}

enum class Scan
{
    Read,      // the whole document, well formed
    NeedsTree, // the parts came in another order
    Declined   // a construct left to the stream reader, or not well formed
};

// The common shape of the document read straight from its bytes: elements,
// attributes in either quotes, the predefined and character references, an
// XML declaration of version 1.0 in UTF-8. Anything else (comments, CDATA,
// processing instructions, a document type, namespaces, names beyond ASCII,
// white space XML would normalise) or anything not well formed is declined:
// the stream reader reads such a document from the start, so what is read
// never depends on this path.
class AnswerListScanner
{
public:
    AnswerListScanner(const QByteArray& bytes, AnswerListEvents& events)
        : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_events(events)
    {
    }

    Scan scan();

private:
    bool declaration();
    void skipSpace()
    {
        // No carriage return comes this far: the bytes were checked before.
        while (m_p < m_end && XmlBytes::isBlank(*m_p))
            ++m_p;
    }
    // A name at the current position; false when there is none.
    bool name(const char** start, int* size);
    // `= "value"` or `= 'value'`, blanks allowed around the sign.
    bool quotedValue(const char** value, int* size);
    // After '<' and the name: the attributes up to '>' or "/>".
    bool attributes(bool* empty);
    bool text(const char* end);

    const char* m_p;
    const char* const m_end;
    AnswerListEvents& m_events;
    ScannedTag m_tag;
    QString m_name;
    QString m_text;
    std::vector<std::pair<const char*, int>> m_open; // names of the open elements
};

bool AnswerListScanner::name(const char** start, int* size)
{
    if (m_p >= m_end || !isNameStart(*m_p))
        return false;
    const char* first = m_p;
    while (m_p < m_end && isNameChar(*m_p))
        ++m_p;
    *start = first;
    *size = int(m_p - first);
    return m_p < m_end; // a name runs to something
}

bool AnswerListScanner::declaration()
{
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, the last two optional.
    static const char* const names[] = {"version", "encoding", "standalone"};
    m_p += 5;
    int next = 0; // the first name still allowed
    for (;;) {
        const char* before = m_p;
        skipSpace();
        if (m_end - m_p >= 2 && m_p[0] == '?' && m_p[1] == '>') {
            m_p += 2;
            return next > 0;
        }
        const char* n = nullptr;
        int size = 0;
        if (m_p == before || !name(&n, &size))
            return false;
        int which = next;
        while (which < 3 && QLatin1String(n, size) != QLatin1String(names[which]))
            ++which;
        if (which == 3 || (next == 0 && which != 0))
            return false;
        const char* valueStart = nullptr;
        int valueSize = 0;
        if (!quotedValue(&valueStart, &valueSize))
            return false;
        const QLatin1String value(valueStart, valueSize);
        const bool fine = which == 0   ? value == QLatin1String("1.0")
                          : which == 1 ? value.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
                                       : value == QLatin1String("yes") || value == QLatin1String("no");
        if (!fine)
            return false;
        next = which + 1;
    }
}

bool AnswerListScanner::quotedValue(const char** value, int* size)
{
    skipSpace();
    if (m_p >= m_end || *m_p != '=')
        return false;
    ++m_p;
    skipSpace();
    if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
        return false;
    const char quote = *m_p++;
    const char* close = static_cast<const char*>(memchr(m_p, quote, size_t(m_end - m_p)));
    if (!close)
        return false;
    *value = m_p;
    *size = int(close - m_p);
    m_p = close + 1;
    return true;
}

bool AnswerListScanner::attributes(bool* empty)
{
    m_tag.list.clear();
    for (;;) {
        const char* before = m_p;
        skipSpace();
        if (m_p >= m_end)
            return false;
        if (*m_p == '>') {
            ++m_p;
            *empty = false;
            return true;
        }
        if (*m_p == '/') {
            if (m_end - m_p < 2 || m_p[1] != '>')
                return false;
            m_p += 2;
            *empty = true;
            return true;
        }
        if (m_p == before)
            return false; // attributes are apart
        ScannedAttribute a;
        if (!name(&a.name, &a.nameSize))
            return false;
        if (a.nameSize >= 3 && memcmp(a.name, "xml", 3) == 0)
            return false; // namespace declarations and the xml: attributes
        if (!quotedValue(&a.value, &a.valueSize))
            return false;
        const char* const close = a.value + a.valueSize;
        for (const char* v = a.value; v < close; ++v) {
            if (*v == '<' || *v == '\t' || *v == '\n')
                return false;
            if (*v == '&') {
                if (!decodeRun(a.value, close, true, m_tag.value))
                    return false;
                break;
            }
        }
        // The check for a name given twice is quadratic: a crowded tag is left
        // to the stream reader (and refused before reading by the reply's bounds).
        if (m_tag.list.size() >= 64)
            return false;
        for (const ScannedAttribute& b : m_tag.list) {
            if (b.nameSize == a.nameSize && memcmp(b.name, a.name, size_t(a.nameSize)) == 0)
                return false; // given twice
        }
        m_tag.list.push_back(a);
    }
}

bool AnswerListScanner::text(const char* end)
{
    if (m_events.wantsText()) {
        if (!decodeRun(m_p, end, false, m_text))
            return false;
        m_events.characters(QStringRef(&m_text));
    } else {
        for (const char* c = m_p; c < end; ++c) {
            if (*c == '&' || *c == ']')
                return decodeRun(m_p, end, false, m_text); // checked only
        }
    }
    return true;
}

Scan AnswerListScanner::scan()
{
    if (m_end - m_p >= 5 && memcmp(m_p, "<?xml", 5) == 0 && !declaration())
        return Scan::Declined;
    skipSpace();
    bool root = true;
    while (m_p < m_end) {
        if (*m_p != '<') {
            const char* lt = static_cast<const char*>(memchr(m_p, '<', size_t(m_end - m_p)));
            if (!lt || root)
                return Scan::Declined; // text outside the root, or no end
            if (!text(lt))
                return Scan::Declined;
            m_p = lt;
        }
        ++m_p;
        if (m_p >= m_end)
            return Scan::Declined;
        if (*m_p == '/') {
            ++m_p;
            const char* n = nullptr;
            int size = 0;
            if (m_open.empty() || !name(&n, &size) || size != m_open.back().second ||
                memcmp(n, m_open.back().first, size_t(size)) != 0)
                return Scan::Declined;
            skipSpace();
            if (m_p >= m_end || *m_p != '>')
                return Scan::Declined;
            ++m_p;
            m_open.pop_back();
            if (m_events.endElement())
                break;
            continue;
        }
        const char* n = nullptr;
        int size = 0;
        bool empty = false;
        if (!name(&n, &size) || !attributes(&empty))
            return Scan::Declined;
        if (root) {
            root = false;
        } else {
            m_name.resize(size);
            for (int i = 0; i < size; ++i)
                m_name[i] = QLatin1Char(n[i]);
            m_events.startElement(QStringRef(&m_name), m_tag);
            if (m_events.needsTree())
                return Scan::NeedsTree;
        }
        if (empty) {
            if (m_events.endElement())
                break;
        } else {
            m_open.emplace_back(n, size);
        }
    }
    if (!m_events.read())
        return Scan::Declined;
    skipSpace();
    return m_p == m_end ? Scan::Read : Scan::Declined;
}

} // namespace

bool readReplyBytesStreamed(const QByteArray& bytes, CKsAnswerList* target, AnswerListReader* used)
{
    AnswerListStreamReader reader(target);
    const int result = reader.parse(bytes);
    if (!reader.needsTree()) {
        if (used)
            *used = AnswerListReader::Stream;
        return result == CSAXParserBase::ParseOk;
    }
    if (used)
        *used = AnswerListReader::Tree;
    CSimpleXmlReader<CKsAnswerList> tree(target);
    return tree.parse(bytes) == CSAXParserBase::ParseOk;
}

bool readReplyBytes(const QByteArray& bytes, CKsAnswerList* target, AnswerListReader* used)
{
    if (XmlBytes::validUtf8<XmlBytes::Controls::Refused>(bytes)) {
        AnswerListEvents events;
        switch (AnswerListScanner(bytes, events).scan()) {
        case Scan::Read:
            if (used)
                *used = AnswerListReader::Scanner;
            events.handOver(target);
            return true;
        case Scan::NeedsTree: {
            if (used)
                *used = AnswerListReader::Tree;
            CSimpleXmlReader<CKsAnswerList> tree(target);
            return tree.parse(bytes) == CSAXParserBase::ParseOk;
        }
        case Scan::Declined:
            break;
        }
    }
    return readReplyBytesStreamed(bytes, target, used);
}

} // namespace KS
