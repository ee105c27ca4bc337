#pragma once

#include "core/xml/sax_element.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <type_traits>

class QIODevice;
class QuaZip;
class QXmlStreamReader;

namespace KS {

// Streaming XML reader. Each start tag is offered to startElement as a node; a
// reader that sets `collect` gets that element's whole subtree in the node handed
// to endElement. Nodes outside a collected subtree, and a collected tree once its
// root's endElement returns, are deleted by the loop: readers copy what they keep.
//
// Result codes of the entry points:
//   0  read to the end (or stopped on request) without an XML error
//   1  file cannot be opened / zip entry name empty or not found
//   2  zip entry found but cannot be opened
//   3  the XML is malformed, truncated or badly encoded
//
// External entities are never resolved; internal entity expansion is capped by
// QXmlStreamReader.
class CSAXParserBase
{
public:
    enum Result
    {
        ParseOk = 0,
        ParseNotFound = 1,
        ParseOpenFailed = 2,
        ParseXmlError = 3
    };

    CSAXParserBase() = default;
    virtual ~CSAXParserBase();
    CSAXParserBase(const CSAXParserBase&) = delete;
    CSAXParserBase& operator=(const CSAXParserBase&) = delete;

    virtual int parseFile(const QString& path);
    virtual int parse(const QByteArray& bytes);
    // `zip` must be open for reading; the entry is looked up with QuaZip's default case rule.
    // The inflated bytes count against the thread's current CInflateBudget, if any.
    virtual int parseZipEntry(QuaZip* zip, const QString& entryName);

protected:
    // Every start tag, with name, prefix, attributes and isRoot filled.
    virtual void startElement(CSAXElement& element, bool& collect) = 0;
    // Every end tag; inside a collected subtree the node holds its complete subtree.
    virtual void endElement(CSAXElement& element) = 0;
    // Offered every element that is neither collected nor inside a collected
    // subtree, right after startElement. A reader that reads the content
    // itself returns true once it has consumed every token through the
    // element's end tag (or once the XML reader holds an error); endElement
    // then follows as for any element. Large parts stream this way without a
    // node per element.
    virtual bool readContent(QXmlStreamReader& xml, CSAXElement& element);

    int parseStream(QIODevice* device);
    // Deletes the elements a parse that ended on an error left open, so that
    // the reader may parse again.
    void discardOpenElements();
    // The same loop over a reader set up by the caller.
    int parseReader(QXmlStreamReader& reader);

    std::deque<CSAXElement*> nodeStack; // open elements, innermost last
    int captureDepth = -1;
    bool capturing = false;
    bool stopRequested = false; // set by a reader to end the parse early
    // Readers of untrusted packages: a document type declaration makes the
    // document malformed, and a collected tree of more elements than this bound
    // ends the parse as malformed (0: no bound).
    bool refuseDtd = false;
    int maxCollectedElements = 0;
    // Elements open at once beyond this bound make the document malformed (0: no bound).
    int maxDepth = 0;
    // Character data split into several tokens (a CDATA section inside text) is
    // joined; text on both sides of a child element still keeps the last part.
    bool joinAdjacentText = false;

private:
    // Whether the node at `index` of nodeStack is owned by the node below it.
    bool ownedByParent(std::size_t index, const CSAXElement* node) const;
    // Ends the innermost open element outside any collected subtree.
    void finishStreamedElement();
};

// The reader base with a queue of per-element states, free for the derived
// reader (usually pushed in startElement and popped in endElement).
template <typename State> class CMixedSAXParser : public CSAXParserBase
{
protected:
    std::deque<State> states;
};

namespace detail {
template <typename T, typename = void> struct HasMemberLoader : std::false_type
{
};
template <typename T>
struct HasMemberLoader<
    T, std::void_t<decltype(std::declval<T&>().loadFromXml(std::declval<const CSAXElement&>()))>>
    : std::true_type
{
};
} // namespace detail

// Collects the whole document and hands its root to the loader of T when the
// root's end tag is reached; a document that does not parse leaves the target
// untouched.
//
// The loader of T is, in this order of preference:
//   - a member     void T::loadFromXml(const KS::CSAXElement& root);
//   - a free function found by argument-dependent lookup (declare it in T's
//     namespace, or in KS for containers of KS types):
//                  void loadFromXml(T& target, const KS::CSAXElement& root);
//
// Usage:  KS::CSimpleXmlReader<KS::Project> reader(&project);
//         if (reader.parse(reply.toUtf8()) != 0) ...
template <typename T> class CSimpleXmlReader : public CMixedSAXParser<bool>
{
public:
    explicit CSimpleXmlReader(T* target) : target(target) {}

protected:
    void startElement(CSAXElement& element, bool& collect) override
    {
        collect = element.isRoot;
        states.push_back(collect);
    }

    void endElement(CSAXElement& element) override
    {
        if (!states.empty() && states.back() && target)
            load(element);
        if (!states.empty())
            states.pop_back();
    }

    T* target;

private:
    void load(const CSAXElement& root)
    {
        if constexpr (detail::HasMemberLoader<T>::value)
            target->loadFromXml(root);
        else
            loadFromXml(*target, root);
    }
};

} // namespace KS
