#pragma once

#include "core/xml/sax_element.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace KS {

class CXmlWriter;

// Reading rules shared by the action documents: a child whose text is empty
// counts as missing; numbers are decimal, malformed ones read as 0.
namespace ActionXml {

// Optional sign and digits only; anything else (spaces included) gives 0.
int strictInt(const QString& text);

// The child's text when present and not empty.
bool childValue(const CSAXElement& element, const QString& name, QString& text);
int childInt(const CSAXElement& element, const QString& name, int absent);
bool childFlag(const CSAXElement& element, const QString& name, bool absent);
quint32 childUInt(const CSAXElement& element, const QString& name, quint32 absent);

// Replaces the value only when the text is not empty.
void readUtcStamp(const CSAXElement& element, const QString& name, QDateTime& stamp);

void writeFlag(CXmlWriter& writer, const QString& name, bool value);
QString dateText(const QDate& date);

} // namespace ActionXml
} // namespace KS
