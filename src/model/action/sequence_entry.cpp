/*
 * Moves sequence steps between XML items, in-memory copies and a binary QDataStream form. Reading
 * takes the identifying attributes through readSequenceEntryKey, then the message and flags from
 * the Params child; write produces the same layout. Since the message is a QObject, which cannot
 * be copied, copies go through its assign method. registerSequenceEntryMetaType has to run before
 * QVariant can save or load entries, and the two stream operators must handle the fields in the
 * same order.
 */
#include "model/action/sequence_entry.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"
#include "model/action/xml_fields.h"

namespace KS {

namespace {
int attributeNumber(const CSAXElement& element, const QString& name, int absent)
{
    // The absent value applies to a missing attribute; one that is present but malformed reads as
    // 0.
    return element.hasAttribute(name) ? element.attributeValue(name).toInt(nullptr, 10) : absent;
}
} // namespace

// Nothing is copied automatically: a new field of SequenceEntry has to be added here, in
// operator=, in read and write, and in both stream operators.
SequenceEntry::SequenceEntry(const SequenceEntry& other)
    : Type(other.Type), ActType(other.ActType), AId(other.AId), Idx(other.Idx), Filters(other.Filters),
      AutoSelect(other.AutoSelect), DoSign(other.DoSign), DoCryptAnswer(other.DoCryptAnswer)
{
    message.assign(other.message);
}

SequenceEntry& SequenceEntry::operator=(const SequenceEntry& other)
{
    if (this == &other)
        return *this;
    Type = other.Type;
    ActType = other.ActType;
    AId = other.AId;
    Idx = other.Idx;
    Filters = other.Filters;
    message.assign(other.message);
    AutoSelect = other.AutoSelect;
    DoSign = other.DoSign;
    DoCryptAnswer = other.DoCryptAnswer;
    return *this;
}

SequenceEntryKey readSequenceEntryKey(const CSAXElement& element)
{
    SequenceEntryKey key;
    // A missing attribute gives 1, unlike the 0 of a default-built key.
    key.Type = attributeNumber(element, XmlName::Type, 1);
    key.ActType = static_cast<qint16>(attributeNumber(element, XmlName::ActType, 0));
    key.AId = element.attributeLongLong(XmlName::AId, 0);
    key.Idx = attributeNumber(element, XmlName::Idx, 0);
    // Just 1 counts as set; 2 reads as false, unlike DoSign and DoCryptAnswer below, where 2 reads
    // as true.
    key.Filters = attributeNumber(element, XmlName::Filters, 0) == 1;
    return key;
}

void SequenceEntry::read(const CSAXElement& element)
{
    const SequenceEntryKey key = readSequenceEntryKey(element);
    Type = key.Type;
    ActType = key.ActType;
    AId = key.AId;
    Idx = key.Idx;
    Filters = key.Filters;
    const CSAXElement* params = element.findChild(XmlName::Params);
    // Without a Message child the entry's message keeps its content; readSequence has no leftovers
    // because it reads into fresh entries.
    if (params) {
        if (const CSAXElement* m = params->findChild(XmlName::Message))
            message.readXml(*m);
    }
    // Without "Params" every parameter reads as missing.
    const CSAXElement* autoSelect = params ? params->findChild(XmlName::AutoSelect) : nullptr;
    // A missing element gives -1, which is AutoSelectNone, but an empty or malformed one gives 0,
    // which is AutoSelectNoAnswer.
    AutoSelect = autoSelect ? autoSelect->text.toInt(nullptr, 10) : -1;
    DoSign = params && params->childText(XmlName::DoSign).toInt(nullptr, 10) != 0;
    DoCryptAnswer = params && params->childText(XmlName::DoCryptAnswer).toInt(nullptr, 10) != 0;
}

void SequenceEntry::write(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::Item);
    writer.writeAttributeInt(XmlName::Type, Type);
    writer.writeAttributeInt(XmlName::ActType, ActType);
    writer.writeAttribute(XmlName::AId, QString::number(AId));
    writer.writeAttributeInt(XmlName::Idx, Idx);
    writer.writeAttributeBool(XmlName::Filters, Filters);
    writer.writeStartElement(XmlName::Params);
    // An empty message is left out, while Params and its other three elements are written even at
    // their defaults.
    if (!message.isEmpty())
        message.writeXml(writer);
    writer.writeTextElementInt(XmlName::AutoSelect, AutoSelect);
    ActionXml::writeFlag(writer, XmlName::DoSign, DoSign);
    ActionXml::writeFlag(writer, XmlName::DoCryptAnswer, DoCryptAnswer);
    writer.writeEndElement();
    writer.writeEndElement();
}

void readSequence(const CSAXElement& list, std::vector<SequenceEntry>& entries)
{
    entries.clear();
    entries.reserve(list.children.size());
    for (const auto& child : list.children) {
        // Built in place and filled there, which spares a copy of the message; the reserve above
        // keeps earlier entries from being copied as the vector grows.
        entries.emplace_back();
        entries.back().read(*child);
    }
}

void writeSequence(CXmlWriter& writer, const std::vector<SequenceEntry>& entries)
{
    for (const SequenceEntry& entry : entries)
        entry.write(writer);
}

} // namespace KS

namespace KS {

void registerSequenceEntryMetaType()
{
    // The static initializer runs once, even when several threads call this. The operators are
    // registered for each name, so data saved under either one can be loaded.
    static const bool done = [] {
        const int id = qRegisterMetaType<SequenceEntry>("KS::SequenceEntry");
        QMetaType::registerTypedef("SequenceEntry", id);
        qRegisterMetaTypeStreamOperators<SequenceEntry>("KS::SequenceEntry");
        qRegisterMetaTypeStreamOperators<SequenceEntry>("SequenceEntry");
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace KS

QDataStream& operator<<(QDataStream& out, const KS::SequenceEntry& entry)
{
    const KS::CKsMessage& m = entry.message;
    // The fixed-width casts keep the layout independent of the platform's int size. Changing the
    // order, type or number of fields makes data already stored unreadable.
    out << qint64(entry.AId) << qint32(entry.Type) << qint32(entry.ActType) << qint32(entry.Idx)
        << entry.Filters << entry.DoSign << entry.DoCryptAnswer << qint32(entry.AutoSelect);
    out << qint64(m.id()) << m.name() << m.subject() << m.bodyText() << m.cc() << m.bcc() << m.replyTo()
        << m.toOverride() << qint32(m.type()) << qint32(m.autoTo()) << qint32(m.autoCc())
        << qint32(m.autoBcc());
    return out;
}

QDataStream& operator>>(QDataStream& in, KS::SequenceEntry& entry)
{
    // The local types must match those written: ActType travels as 32 bits and is narrowed to 16
    // after reading.
    qint64 aid = 0;
    qint64 messageId = 0;
    qint32 type = 0, actType = 0, idx = 0, autoSelect = 0, messageType = 0, autoTo = 0, autoCc = 0,
           autoBcc = 0;
    bool filters = false, sign = false, crypt = false;
    QString name, subject, body, cc, bcc, replyTo, toOverride;
    in >> aid >> type >> actType >> idx >> filters >> sign >> crypt >> autoSelect;
    in >> messageId >> name >> subject >> body >> cc >> bcc >> replyTo >> toOverride >> messageType >>
        autoTo >> autoCc >> autoBcc;
    entry.AId = aid;
    entry.Type = type;
    entry.ActType = static_cast<qint16>(actType);
    entry.Idx = idx;
    entry.Filters = filters;
    entry.DoSign = sign;
    entry.DoCryptAnswer = crypt;
    entry.AutoSelect = autoSelect;
    KS::CKsMessage& m = entry.message;
    m.setId(messageId);
    m.setName(name);
    m.setSubject(subject);
    m.setBodyText(body);
    m.setCc(cc);
    m.setBcc(bcc);
    m.setReplyTo(replyTo);
    m.setToOverride(toOverride);
    m.setType(messageType);
    m.setAutoTo(autoTo);
    m.setAutoCc(autoCc);
    m.setAutoBcc(autoBcc);
    return in;
}
