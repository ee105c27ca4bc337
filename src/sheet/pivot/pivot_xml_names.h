/*
 * Supplies the XML namespace URIs for the pivot parts as literals built at compile time, so a call
 * allocates no string data. XML compares these identifiers character by character, so a change of
 * case or a trailing slash would name a different namespace.
 */
#pragma once

#include <QString>

// Namespaces the pivot parts declare.
namespace KS::PivotXml {

inline QString mainNamespace()
{
    return QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
}
inline QString mcNamespace()
{
    return QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");
}
inline QString relationshipsNamespace()
{
    return QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
}
inline QString x14Namespace()
{
    return QStringLiteral("http://schemas.microsoft.com/office/spreadsheetml/2009/9/main");
}
inline QString xmNamespace()
{
    return QStringLiteral("http://schemas.microsoft.com/office/excel/2006/main");
}
inline QString xpdlNamespace()
{
    return QStringLiteral("http://schemas.microsoft.com/office/spreadsheetml/2016/pivotdefaultlayout");
}

} // namespace KS::PivotXml
