#pragma once

#include <QtGlobal>

namespace KS {

class CQst;

// An object that belongs to one questionnaire document; each gets the next
// serial number of one process-wide counter (the first is 257).
class CQstObject
{
public:
    explicit CQstObject(CQst* owner);
    virtual ~CQstObject();
    // A copy belongs to the same document and takes a serial number of its own.
    CQstObject(const CQstObject& other);
    CQstObject& operator=(const CQstObject&) = delete;

    CQst* qst() const { return m_owner; }
    qint64 serialNumber() const { return m_serial; }

private:
    CQst* m_owner;
    qint64 m_serial;
};

} // namespace KS
