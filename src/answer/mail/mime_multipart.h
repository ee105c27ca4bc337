/*
 * Collects child parts for a body that is itself a part, so multiparts can nest. A child must stay
 * alive until the last build.
 */
#pragma once

#include "answer/mail/mime_part.h"

#include <QList>

// A multipart body: its parts (not owned) between boundary lines.
class MimeMultiPart : public MimePart
{
    Q_OBJECT
public:
    // The values index the table of type names, so both must change together.
    enum MultiPartType
    {
        Mixed = 0,
        Digest = 1,
        Alternative = 2,
        Related = 3,
        Report = 4,
        Signed = 5,
        Encrypted = 6
    };

    explicit MimeMultiPart(MultiPartType type = Mixed);

    void addPart(MimePart* part) { m_parts.append(part); }
    const QList<MimePart*>& getParts() const { return m_parts; }
    void setMimeType(MultiPartType type);
    MultiPartType getMimeType() const { return m_type; }

    void build() override;

private:
    QList<MimePart*> m_parts;
    MultiPartType m_type;
};
