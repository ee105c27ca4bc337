/*
 * Reads action runs from server XML into CKsActionExecItem records and turns their status numbers
 * into a translated name and an icon. readExecItemList empties the list, then passes each child
 * element to readExecItem, which fills one record field by field. The status lookups don't depend
 * on the reading, and both have a fallback for numbers outside the known range.
 */
#include "model/action/action_exec_item.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "model/action/xml_fields.h"

#include <QObject>

namespace KS {

namespace {

// Indexed by status + 1, so the order must follow the status numbers: slot 0 is the name for -1,
// slot 7 the name for 6. The macro only marks the text for translation; the lookup happens in
// statusName, under the same QObject context.
const char* const statusNames[] = {
    QT_TRANSLATE_NOOP("QObject", "None"),        QT_TRANSLATE_NOOP("QObject", "Pending"),
    QT_TRANSLATE_NOOP("QObject", "In Progress"), QT_TRANSLATE_NOOP("QObject", "Terminated"),
    QT_TRANSLATE_NOOP("QObject", "Error"),       QT_TRANSLATE_NOOP("QObject", "Prepared"),
    QT_TRANSLATE_NOOP("QObject", "Diagnostic"),  QT_TRANSLATE_NOOP("QObject", "Partialy Executed")};

QIcon iconOf(const char* path)
{
    return QIcon(QString::fromLatin1(path));
}

} // namespace

QString statusName(int status)
{
    if (status < -1 || status > 6)
        return QObject::tr("Invalid");
    // The shift makes room for -1: status 2 reads slot 3, "Terminated". The range test above keeps
    // the index within 0 to 7.
    return QObject::tr(statusNames[status + 1]);
}

QIcon statusIcon(int status)
{
    switch (status) {
    case 0: {
        // Each case builds its icon on first use; later calls return a copy that shares the same
        // data.
        static const QIcon icon = iconOf(":/svgicons/action_pending");
        return icon;
    }
    case 1: {
        static const QIcon icon = iconOf(":/svgicons/action_in_progress");
        return icon;
    }
    case 2: {
        static const QIcon icon = iconOf(":/svgicons/action_success");
        return icon;
    }
    case 3: {
        static const QIcon icon = iconOf(":/svgicons/action_error");
        return icon;
    }
    case 4: {
        static const QIcon icon = iconOf(":/svgicons/action_prepared");
        return icon;
    }
    case 5: {
        static const QIcon icon = iconOf(":/svgicons/action_diagnostic");
        return icon;
    }
    case 6: {
        static const QIcon icon = iconOf(":/svgicons/action_partial");
        return icon;
    }
    default:
        return QIcon();
    }
}

void readExecItem(CKsActionExecItem& item, const CSAXElement& element)
{
    item.name = element.childText(XmlName::Name);
    item.type = element.childText(XmlName::Type).toInt(nullptr, 10);
    item.actionId = toKsId(element.childText(XmlName::AId));
    item.setId(toKsId(element.childText(XmlName::ACSId)));
    // Text that is not a decimal number becomes 0, so an unreadable status shows as "Pending".
    item.status = element.childText(XmlName::Status).toInt(nullptr, 10);
    ActionXml::readUtcStamp(element, XmlName::QueuedTimeStamp, item.queued);
    ActionXml::readUtcStamp(element, XmlName::StartTimeStamp, item.started);
    ActionXml::readUtcStamp(element, XmlName::EndTimeStamp, item.ended);
    ActionXml::readUtcStamp(element, XmlName::PreparedTimeStamp, item.prepared);
    const QString statement = element.childText(XmlName::DateArrete);
    // Without a date the field keeps its earlier value, which matters when an item is read a
    // second time.
    if (!statement.isEmpty())
        item.statementDate = QDateTime::fromString(statement, Qt::ISODate);
    item.errorText = element.childText(XmlName::ErrorText);
    item.errorCode = element.childText(XmlName::ErrorCode).toInt(nullptr, 10);
    item.login = element.childText(XmlName::Login);
    item.hasWarning = element.childText(XmlName::HasWarning).toInt(nullptr, 10) != 0;
}

void readExecItemList(CKsActionExecItemList& list, const CSAXElement& root)
{
    list.clear();
    list.reserve(root.children.size());
    for (const auto& child : root.children) {
        // The item is created in place and filled through back(), so no finished record is copied
        // in.
        list.emplace_back();
        readExecItem(list.back(), *child);
    }
}

} // namespace KS
