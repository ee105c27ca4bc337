#pragma once

#include <QString>

class QTextDocument;

namespace KSUI {

// Rich text from outside (a server, a package, a message) is laid out by Qt in
// time that grows with what its lengths, spans and runs add up to, not with its
// size in bytes. These decide, once for every road that shows such text, what a
// document may cost before Qt lays it out.

// The HTML unchanged when the document it gives is within the bound; otherwise
// HTML whose document is, with what was cut marked visibly.
QString layoutBoundedHtml(const QString& html);

// The same bound on a document already read, before it is laid out.
void boundLayout(QTextDocument& document);

} // namespace KSUI
