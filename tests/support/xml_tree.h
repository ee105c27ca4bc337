#pragma once

#include "core/xml/sax_element.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace KS {
class CXmlWriter;
}

namespace KSTest {

// The whole document as an element tree owned by the caller; null when the
// text does not parse.
std::unique_ptr<KS::CSAXElement> parseXmlTree(const QByteArray& xml);

// The tree of a test's own XML text, which must parse: a text that does not
// ends the test run with the text in the message.
std::unique_ptr<KS::CSAXElement> parseTree(const QByteArray& xml);

// Everything `write` puts out through a fresh writer, the XML declaration first.
QByteArray writtenXml(const std::function<void(KS::CXmlWriter&)>& write);

} // namespace KSTest
