#pragma once

#include "model/message/ks_message.h"

#include <QDataStream>
#include <QMetaType>
#include <QtGlobal>

#include <vector>

namespace KS {

class CSAXElement;
class CXmlWriter;

// The attributes that identify one step of a sequence.
struct SequenceEntryKey
{
    qint64 AId = 0;
    int Type = 0;
    qint16 ActType = 0;
    int Idx = 0;
    bool Filters = false;
};

// The recipients a follow-up step picks by itself ("AutoSelect").
enum SequenceAutoSelect : int
{
    AutoSelectNone = -1,
    AutoSelectNoAnswer = 0,
    AutoSelectPending = 1,
    AutoSelectInvalidated = 2
};

// One step of a combined action or of a trigger's action list ("Item").
struct SequenceEntry
{
    SequenceEntry() = default;
    // The message is a QObject: copies take its fields.
    SequenceEntry(const SequenceEntry& other);
    SequenceEntry& operator=(const SequenceEntry& other);

    int Type = 0;
    qint16 ActType = 0;
    qint64 AId = 0;
    int Idx = 0;
    bool Filters = false;
    CKsMessage message;
    int AutoSelect = 0;
    bool DoSign = false;
    bool DoCryptAnswer = false;

    void read(const CSAXElement& element);
    void write(CXmlWriter& writer) const;
};

SequenceEntryKey readSequenceEntryKey(const CSAXElement& element);
// One entry per child of the list element, whatever its name.
void readSequence(const CSAXElement& list, std::vector<SequenceEntry>& entries);
// One "Item" per entry; the caller opens and closes the list element.
void writeSequence(CXmlWriter& writer, const std::vector<SequenceEntry>& entries);

// Registers "KS::SequenceEntry" and its alias "SequenceEntry" with their stream operators.
void registerSequenceEntryMetaType();

} // namespace KS

// The item-model form: the step's fields, then the message's id, name, texts and modes.
QDataStream& operator<<(QDataStream& out, const KS::SequenceEntry& entry);
QDataStream& operator>>(QDataStream& in, KS::SequenceEntry& entry);

Q_DECLARE_METATYPE(KS::SequenceEntry)
