#pragma once

#include "core/xml/sax_reader.h"
#include "core/xml/xml_writer.h"
#include "protocol/command/ks_command.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <type_traits>

namespace KS {

namespace detail {
// A target may bring its own reader of the document's bytes, found by argument
// dependent lookup:  bool readReplyBytes(const QByteArray& bytes, T* target);
template <typename T, typename = void> struct HasReplyBytesReader : std::false_type
{
};
template <typename T>
struct HasReplyBytesReader<
    T, std::void_t<decltype(readReplyBytes(std::declval<const QByteArray&>(), std::declval<T*>()))>>
    : std::true_type
{
};
} // namespace detail

// Most attributes one element of a reply may carry; server elements hold a few.
constexpr int maxReplyAttributes = 256;

// Drops `fields` leading fields, each only when its TAB is past the first
// character (a TAB in the first position is not a separator).
QString dropLeadingFields(const QString& text, int fields);
// Where the text is left once those fields are dropped.
int leadingFieldsEnd(const QString& text, int fields);

// A linear scan run before parsing: false for a document larger than the reply
// bound or with an element carrying more than maxReplyAttributes attributes
// (the stream reader's duplicate check is quadratic in their number).
bool replyDocumentBounded(const QByteArray& bytes);

// Parses a reply document into the target through its own reader, else its
// loader; false when the document is refused by the bounds or does not parse.
template <typename T> bool readReplyDocument(const QString& text, T* target, int skipFields)
{
    const QByteArray bytes = text.midRef(leadingFieldsEnd(text, skipFields)).toUtf8();
    if (!replyDocumentBounded(bytes))
        return false;
    if constexpr (detail::HasReplyBytesReader<T>::value) {
        return readReplyBytes(bytes, target);
    } else {
        CSimpleXmlReader<T> reader(target);
        return reader.parse(bytes) == CSAXParserBase::ParseOk;
    }
}

// The same, only for a command that succeeded.
template <typename T> bool readCommandReply(const CKsCommand& command, T* target, int skipFields)
{
    return command.isOk() && readReplyDocument(command.responseText(), target, skipFields);
}

// Runs a parameter document writer into an in-memory buffer (declaration, no
// indentation) and gives the bytes up to the first NUL as text.
QString writeParameterDocument(const std::function<void(CXmlWriter&)>& content);
// The same wrapped in a `Root` element.
QString writeRootDocument(const std::function<void(CXmlWriter&)>& content);

} // namespace KS
