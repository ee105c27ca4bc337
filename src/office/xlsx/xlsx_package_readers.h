#pragma once

#include "core/xml/sax_reader.h"
#include "office/xlsx/xlsx_reader.h"

namespace KS {

// Settings every reader of a package shares: DTDs refused, collected trees
// bounded, character data split by CDATA joined.
template <typename State> class CPackageSAXParser : public CMixedSAXParser<State>
{
public:
    static constexpr int kMaxCollectedElements = 1000000;
    CPackageSAXParser()
    {
        this->refuseDtd = true;
        this->maxCollectedElements = kMaxCollectedElements;
        this->joinAdjacentText = true;
    }
};

using CSAXSharedStringReaderState = int;
using CSAXRelationReaderState = int;

// The shared-string table: one entry per "si", runs joined, phonetic runs left out.
class CSAXSharedStringReader : public CPackageSAXParser<CSAXSharedStringReaderState>
{
public:
    explicit CSAXSharedStringReader(CXLSXReader* reader) : m_reader(reader) {}

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;
    // The strings stream by under the root: no element nodes per string.
    bool readContent(QXmlStreamReader& xml, CSAXElement& element) override;

private:
    void readItem(QXmlStreamReader& xml);

    CXLSXReader* m_reader;
    QString m_part;
    QString m_runText;
};

// The relationships of one part, by id; a later id replaces an earlier one.
class CSAXRelationsReader : public CPackageSAXParser<CSAXRelationReaderState>
{
public:
    explicit CSAXRelationsReader(XlsxRelationships* result) : m_result(result) {}

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;

private:
    XlsxRelationships* m_result;
};

// The items of a shared-strings part read by the byte scanner, as
// CSAXSharedStringReader reads them; false where the scanner gives up (the
// part is then the XML reader's, `out` to be cleared).
bool scanSharedStrings(const QByteArray& bytes, std::vector<QString>& out);

// Text of a string cell or shared string with Excel's _xHHHH_ escapes decoded.
QString decodeEscapedText(const QString& text);

} // namespace KS
