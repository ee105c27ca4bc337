#pragma once

#include "core/xml/sax_element.h"

#include <QByteArray>

#include <memory>

namespace KSTest {

// The whole document as an element tree owned by the caller; null when the
// text does not parse.
std::unique_ptr<KS::CSAXElement> parseXmlTree(const QByteArray& xml);

} // namespace KSTest
