#pragma once

#include "core/xml/sax_reader.h"

#include <QHash>

namespace KS {

// Reads one string table: the root's caption and one text per child element.
class CLocalizationReader : public CMixedSAXParser<bool>
{
public:
    explicit CLocalizationReader(QHash<QByteArray, QString>* texts) : texts(texts) {}
    QString caption() const { return rootCaption; }

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    QHash<QByteArray, QString>* texts;
    QString rootCaption;
};

} // namespace KS
