#pragma once

#include "support/xml_tree.h"

// Sheet tests feed readers with small XML texts that must parse.
namespace KSTest {

inline std::unique_ptr<KS::CSAXElement> parseTree(const char* xml)
{
    auto root = parseXmlTree(QByteArray(xml));
    if (!root)
        qFatal("test XML does not parse: %s", xml);
    return root;
}

} // namespace KSTest
