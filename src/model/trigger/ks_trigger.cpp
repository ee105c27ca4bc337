/*
 * Fills a trigger from XML elements of server answers and writes its configuration back as XML.
 * Reading is split in three, so that each answer touches its own fields: readXml takes the
 * descriptive ones, readSource the watched source, readActionDiffusionAxes the axes chosen per
 * action. writeXml covers the source, the triggered actions, the trigger's own date column and the
 * user id, and nothing else. Names and icons for display are looked up by type number in two
 * parallel tables.
 */
#include "model/trigger/ks_trigger.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"
#include "model/action/xml_fields.h"

#include <QHash>

#include <algorithm>

namespace KS {

namespace {

const QString ExecTimeStamp = QStringLiteral("ExecTimeStamp");

// Indexed by type number, in the same order as typeIcons. The texts are only marked for
// translation here; typeName() translates at each call, because a translator is not yet installed
// when statics are initialised.
const char* const typeNames[] = {QT_TRANSLATE_NOOP("QObject", "Answer received"),
                                 QT_TRANSLATE_NOOP("QObject", "Answer validated"),
                                 QT_TRANSLATE_NOOP("QObject", "Answer invalidated"),
                                 QT_TRANSLATE_NOOP("QObject", "All answer received"),
                                 QT_TRANSLATE_NOOP("QObject", "All answers validated"),
                                 QT_TRANSLATE_NOOP("QObject", "All answers invalidated")};

const char* const typeIcons[] = {":/svgicons/triggers_answer",        ":/svgicons/triggers_validated",
                                 ":/svgicons/triggers_invalidated",   ":/svgicons/triggers_all_answer",
                                 ":/svgicons/triggers_all_validated", ":/svgicons/triggers_all_invalidated"};

// The bound matches the six entries of both tables: a new type needs an entry in each and a higher
// limit here.
bool isTriggerType(int type)
{
    return type >= 0 && type <= 5;
}

// A null element gives an empty set. Equal texts collapse into one and the document order is lost.
QSet<QString> childTextSet(const CSAXElement* element)
{
    QSet<QString> set;
    if (element) {
        for (const auto& child : element->children)
            set.insert(child->text);
    }
    return set;
}

void writeColumnRefElement(CXmlWriter& writer, const TableColumnRef& ref)
{
    writer.writeEmptyElement(XmlName::DateArrete);
    writeColumnRef(ref, writer);
}

} // namespace

CKsTrigger::CKsTrigger(KsId id, int type) : CKsNamedObject(id), m_type(type) {}

QString CKsTrigger::typeName(int type)
{
    return isTriggerType(type) ? QObject::tr(typeNames[type]) : QString();
}

QIcon CKsTrigger::typeIcon(int type)
{
    if (!isTriggerType(type))
        return QIcon();
    // Filled on first use, since a QIcon needs the running application. There is no lock, so calls
    // belong on the GUI thread.
    static QHash<int, QIcon> icons;
    auto it = icons.find(type);
    if (it == icons.end())
        it = icons.insert(type, QIcon(QString::fromLatin1(typeIcons[type])));
    return it.value();
}

void CKsTrigger::readXml(const CSAXElement& element)
{
    setId(toKsId(element.childText(XmlName::TId)));
    setName(element.childText(XmlName::Name));
    // The number is kept unchecked: 9 stays 9, and typeName() then returns an empty string. Text
    // that is no decimal number gives 0.
    m_type = element.childText(XmlName::Type).toInt(nullptr, 10);
    m_description = element.childText(XmlName::Description);
    m_modelId = toKsId(element.childText(XmlName::MId));
    m_activated = element.childBool(XmlName::Activated, false);
    ActionXml::readUtcStamp(element, XmlName::UpdateTimeStamp, m_updateTimeStamp);
    m_updateLogin = element.childText(XmlName::UpdateLogin);
    ActionXml::readUtcStamp(element, XmlName::CreateTimeStamp, m_createTimeStamp);
    m_createLogin = element.childText(XmlName::CreateLogin);
    ActionXml::readUtcStamp(element, ExecTimeStamp, m_execTimeStamp);
}

void CKsTrigger::readSource(const CSAXElement* source)
{
    if (!source)
        return;
    m_source.actionId = toKsId(source->childText(XmlName::AId));
    m_source.table = source->childText(XmlName::Table);
    // Without this element the column reference keeps its value, while the axes below are replaced
    // in any case, by an empty set if theirs is missing.
    if (const CSAXElement* date = source->findChild(XmlName::DateArrete))
        readColumnRef(m_source.statementDateColumn, *date);
    m_source.diffusionAxes = childTextSet(source->findChild(XmlName::DiffusionAxis));
}

void CKsTrigger::readActionDiffusionAxes(const CSAXElement& element)
{
    // The list is replaced, not merged: one entry per child, in document order, with an empty set
    // for a child that has no axes element.
    m_actionDiffusionAxes.clear();
    for (const auto& child : element.children) {
        ActionAxisSelection selection;
        selection.actionId = toKsId(child->childText(XmlName::AId));
        selection.axes = childTextSet(child->findChild(XmlName::DiffusionAxis));
        m_actionDiffusionAxes.push_back(std::move(selection));
    }
}

void CKsTrigger::writeXml(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::Source);
    writer.writeTextElementLongLong(XmlName::AId, m_source.actionId);
    writer.writeTextElement(XmlName::Table, m_source.table);
    writeColumnRefElement(writer, m_source.statementDateColumn);
    writer.writeStartElement(XmlName::DiffusionAxis);
    // Sorted, so that the same set always gives the same document.
    QStringList axes(m_source.diffusionAxes.cbegin(), m_source.diffusionAxes.cend());
    // QSet order can change from run to run with the hash seed. The comparison is case-sensitive,
    // so "B" comes before "a".
    std::sort(axes.begin(), axes.end());
    for (const QString& axis : qAsConst(axes))
        writer.writeTextElement(XmlName::Item, axis);
    writer.writeEndElement();
    writer.writeEndElement();

    writer.writeStartElement(XmlName::TriggeredActions);
    writeSequence(writer, m_triggeredActions);
    writer.writeEndElement();

    writeColumnRefElement(writer, m_statementDateColumn);
    writer.writeTextElementLongLong(XmlName::UId, m_userId);
}

} // namespace KS
