/*
 * Copies action configurations and converts them to and from XML, one class per kind of action. On
 * writing, the shared write puts the timeout on the open element and calls writeOwn for the rest;
 * on reading, each class runs its base's read before taking its own elements. Several reads drop
 * names that are not in metadata.clientTables, so the metadata must be filled beforehand.
 * storeFrom joins both directions: it copies an edited configuration, writes it out and reads the
 * text back into the same object.
 */
#include "model/action/action_config.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"
#include "model/action/xml_fields.h"
#include "protocol/command/reply_reader.h"

#include <algorithm>

namespace KS {

using namespace ActionXml;

namespace {

QString childString(const CSAXElement& element, const QString& name)
{
    return element.childText(name);
}

// Takes the text of every child whatever its name, so the caller passes the list element itself. A
// null element, as for a list that is absent, gives an empty list.
QStringList childTexts(const CSAXElement* element)
{
    QStringList texts;
    if (element) {
        for (const auto& child : element->children)
            texts << child->text;
    }
    return texts;
}

// Both names are replaced when the element is present and left as they were when it is absent;
// nothing is cleared first.
void readAddressBook(const CSAXElement& element, AddressBookRef& book)
{
    if (const CSAXElement* e = element.findChild(XmlName::AddressBook)) {
        book.TableName = e->childText(XmlName::TableName);
        book.AxeEMail = e->childText(XmlName::AxeEMail);
    }
}

void readAffectation(const CSAXElement& element, AffectationRuleTableRef& rule)
{
    if (const CSAXElement* e = element.findChild(XmlName::AffectationRuleTable)) {
        rule.TableName = e->childText(XmlName::TableName);
        rule.AxeLinkAddrBook = e->childText(XmlName::AxeLinkAddrBook);
        // The axes are appended below, so the list is emptied first. storeFrom reads into an
        // object that already holds the copied axes, and A, B would otherwise become A, B, A, B.
        rule.DiffusionAxis.clear();
        for (const auto& child : e->children) {
            // The axes lie beside TableName and AxeLinkAddrBook, without a list element of their
            // own, so they are picked out by name.
            if (child->name == XmlName::DiffusionAxis)
                rule.DiffusionAxis << child->text;
        }
    }
}

void writeAddressBook(CXmlWriter& writer, const AddressBookRef& book)
{
    writer.writeStartElement(XmlName::AddressBook);
    writer.writeTextElement(XmlName::TableName, book.TableName);
    writer.writeTextElement(XmlName::AxeEMail, book.AxeEMail);
    writer.writeEndElement();
}

void writeAffectation(CXmlWriter& writer, const AffectationRuleTableRef& rule)
{
    writer.writeStartElement(XmlName::AffectationRuleTable);
    writer.writeTextElement(XmlName::TableName, rule.TableName);
    writer.writeTextElement(XmlName::AxeLinkAddrBook, rule.AxeLinkAddrBook);
    for (const QString& axis : rule.DiffusionAxis)
        writer.writeTextElement(XmlName::DiffusionAxis, axis);
    writer.writeEndElement();
}

// The list element is written even without axes; childTexts reads it back as an empty list.
void writeAxisList(CXmlWriter& writer, const QString& name, const QStringList& axes)
{
    writer.writeStartElement(name);
    for (const QString& axis : axes)
        writer.writeTextElement(XmlName::Axis, axis);
    writer.writeEndElement();
}

void writeCompartmentList(CXmlWriter& writer, const std::vector<Compartment>& compartments)
{
    writer.writeStartElement(XmlName::Compartments);
    writeCompartments(writer, compartments);
    writer.writeEndElement();
}

// The reference is written on to the empty element, which gets no end call, so writeColumnRef has
// to follow before anything else is written.
void writeDateArrete(CXmlWriter& writer, const TableColumnRef& ref)
{
    writer.writeEmptyElement(XmlName::DateArrete);
    writeColumnRef(ref, writer);
}

// An absent element leaves the reference untouched. A caller for whom absence means "no reference"
// has to clear it first, as readDateArreteChecked does.
void readDateArreteUnchecked(const CSAXElement& element, TableColumnRef& ref)
{
    if (const CSAXElement* e = element.findChild(XmlName::DateArrete))
        readColumnRef(ref, *e);
}

// Emptied, read when present, then emptied again when it names nothing of the client database.
void readDateArreteChecked(const CSAXElement& element, TableColumnRef& ref, const std::vector<Table>& tables)
{
    clearColumnRef(ref);
    readDateArreteUnchecked(element, ref);
    if (!checkColumnRef(ref, tables))
        clearColumnRef(ref);
}

// The list is emptied before the lookup, so a document without Compartments gives no compartments
// rather than the earlier ones.
void readCompartmentList(const CSAXElement& element, std::vector<Compartment>& compartments,
                         const std::vector<Table>& tables, bool sortCheck)
{
    compartments.clear();
    if (const CSAXElement* e = element.findChild(XmlName::Compartments))
        readCompartments(*e, compartments, tables, sortCheck);
}

// Adapter between readReplyDocument and a configuration: it takes the root element and hands the
// Action child to the virtual read. It does not own the configuration, and leaves it unchanged
// when there is no Action child.
struct ConfigLoader
{
    IActionConfig* config;
    void loadFromXml(const CSAXElement& root)
    {
        if (const CSAXElement* action = root.findChild(XmlName::Action))
            config->read(*action);
    }
};

// Assignment as the most derived class both share, for configurations of the same type.
template <typename Config> void assignSame(Config& to, const IActionConfig& from)
{
    // The cast alone is not enough: a restitution (type 7) is also an
    // ActionLaunchPublicationConfig, and only the comparison of types keeps it from being assigned
    // to a publication (type 0).
    auto* same = dynamic_cast<const Config*>(&from);
    if (same && same != &to && from.type() == to.type())
        to = *same;
}

} // namespace

void IActionConfig::storeFrom(const IActionConfig& edited)
{
    if (&edited == this || edited.type() != type())
        return;
    // The copy must come before the reading. It brings the metadata that read checks names
    // against, members that are not written to the XML, such as messagesChanged, and the values of
    // elements the writer leaves out, such as an empty DateArrete.
    copyFrom(edited);
    const QString document = writeRootDocument([&](CXmlWriter& writer) {
        // write only fills an element that is already open, so the Action element ConfigLoader
        // looks for is opened and closed here.
        writer.writeStartElement(XmlName::Action);
        edited.write(writer);
        writer.writeEndElement();
    });
    ConfigLoader loader{this};
    readReplyDocument(document, &loader, 0);
}

// One client table, a model name or a project is enough to make the configuration count as loaded.
bool IActionConfig::isEmpty() const
{
    return metadata.clientTables.empty() && metadata.model.name.isEmpty() && metadata.model.project.isEmpty();
}

// assignSame works with the class of *this as seen here, so a class with fields of its own needs
// its own override: an inherited one would assign only the fields known to the class that defines
// it.
void BaseActionConfig::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

void ActionConfigWithKernel::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

// Also used by the campaign and restitution classes derived from this one, which can do without an
// override as long as they add no fields.
void ActionLaunchPublicationConfig::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

void ActionIntCampConfig::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

void ActionXLFrlSimpleConfig::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

void ActionRelanceConfig::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

void ActionCampaignCloseConfig::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

void ActionExecSQLConfig::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

void ActionRestitutionQstConfig::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

void ActionCombinedConfig::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

// The assignment in assignSame ends in the operator= written out further down, not in a generated
// one.
void ActionCreateMassUserConfig::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

void ActionRemoveAnswerRightsConfig::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

void ActionOpenCloseQstConfig::copyFrom(const IActionConfig& other)
{
    assignSame(*this, other);
}

// An absent attribute gives 1800, the value of a new configuration, and does not keep the previous
// timeout.
void BaseActionConfig::read(const CSAXElement& element)
{
    CommandTimeout = element.hasAttribute(XmlName::CommandTimeout)
                         ? strictInt(element.attributeValue(XmlName::CommandTimeout))
                         : 1800;
}

// The timeout is an attribute, so it has to be written before writeOwn opens the first child
// element. The method is final to keep that order; derived classes add their content in writeOwn.
void BaseActionConfig::write(CXmlWriter& writer) const
{
    writer.writeAttributeInt(XmlName::CommandTimeout, CommandTimeout);
    writeOwn(writer);
}

// An absent AuthEMailRedirecting reads as false, although a new configuration starts with true.
// The address book and the affectation rule keep their values when their elements are absent.
void ActionConfigWithKernel::read(const CSAXElement& element)
{
    BaseActionConfig::read(element);
    AuthEMailRedirecting = childFlag(element, XmlName::AuthEMailRedirecting, false);
    readAddressBook(element, AddressBook);
    readAffectation(element, AffectationRuleTable);
}

// Overrides in derived classes have to call this themselves; without the call, the address book
// and the affectation rule would be missing from the document.
void ActionConfigWithKernel::writeOwn(CXmlWriter& writer) const
{
    writeFlag(writer, XmlName::AuthEMailRedirecting, AuthEMailRedirecting);
    writeAddressBook(writer, AddressBook);
    writeAffectation(writer, AffectationRuleTable);
}

// Absent elements take the defaults given here, not those of a new configuration: PublicationFlags
// becomes 0 instead of 11, and PersoErrorAsErrors false instead of true.
void ActionLaunchPublicationConfig::read(const CSAXElement& element)
{
    AddValidationAxes.clear();
    AddVisualizationAxes.clear();
    Compartments.clear();
    ActionConfigWithKernel::read(element);
    TaggedQstName = childString(element, XmlName::TaggedQstName);
    PublicationFlags = childUInt(element, XmlName::PublicationFlags, 0);
    PersoErrorAsErrors = childFlag(element, XmlName::PersoErrorAsErrors, false);
    AuthentMode = childInt(element, XmlName::AuthentMode, 0);
    AddValidationAxes = childTexts(element.findChild(XmlName::AddValidationAxes));
    AddVisualizationAxes = childTexts(element.findChild(XmlName::AddVisualizationAxes));
    readCompartmentList(element, Compartments, metadata.clientTables, true);
    // The reference is neither cleared first nor checked against the client tables, so an absent
    // element leaves the earlier one in place.
    readDateArreteUnchecked(element, DateArrete);
}

void ActionLaunchPublicationConfig::writeOwn(CXmlWriter& writer) const
{
    ActionConfigWithKernel::writeOwn(writer);
    writer.writeTextElement(XmlName::TaggedQstName, TaggedQstName);
    writer.writeTextElementUInt(XmlName::PublicationFlags, PublicationFlags);
    writeFlag(writer, XmlName::PersoErrorAsErrors, PersoErrorAsErrors);
    writer.writeTextElementInt(XmlName::AuthentMode, AuthentMode);
    writeAxisList(writer, XmlName::AddValidationAxes, AddValidationAxes);
    writeAxisList(writer, XmlName::AddVisualizationAxes, AddVisualizationAxes);
    writeCompartmentList(writer, Compartments);
    // An empty reference is left out. When storeFrom reads the text back, the reference stays
    // empty because copyFrom has already made it so.
    if (!DateArrete.isEmpty())
        writeDateArrete(writer, DateArrete);
}

void ActionIntCampConfig::readExportParams(const CSAXElement* params)
{
    // A missing "ExportParams" reads as a block whose every field is missing.
    Mode = params ? childInt(*params, XmlName::Mode, 0) : 0;
    ValidationStatus = static_cast<qint8>(params ? childInt(*params, XmlName::ValidationStatus, 0) : 0);
    UseValidationAxes = params && childFlag(*params, XmlName::UseValidationAxes, false);
    ExportQstSentWithoutAnswer = params && childFlag(*params, XmlName::ExportQstSentWithoutAnswer, false);
    // Brings Mode and the flag into line. Mode 1 forces the flag off; 0 with the flag off becomes
    // 2; 0 with the flag on stays 0. A missing block gives 0 and false, so it ends as mode 2
    // without axes.
    if (Mode == 1)
        UseValidationAxes = false;
    else if (Mode == 0 && !UseValidationAxes)
        Mode = 2;
    Axes.clear();
    // Has to follow the adjustment above: mode 1 has just switched the flag off, so the axes are
    // read for mode 1 as well as for mode 2.
    if (!UseValidationAxes && params) {
        if (const CSAXElement* axes = params->findChild(XmlName::Axes)) {
            for (const auto& child : axes->children) {
                if (!child->text.isEmpty())
                    Axes << child->text;
            }
        }
    }
    // The document lists filled slots only, so every slot is emptied first; one that is not listed
    // would otherwise keep its old value.
    for (QString& slot : FerlonColumns)
        slot.clear();
    if (const CSAXElement* columns = params ? params->findChild(XmlName::FerlonColumns) : nullptr) {
        for (const auto& child : columns->children) {
            // Type is the slot number counted from 1: 1 goes to index 0 and 16 to index 15. An
            // absent Type counts as 0 and is skipped, as is 17. When a number occurs twice, the
            // later text wins.
            const int slot = child->attributeInt(XmlName::Type, 0);
            if (slot >= 1 && slot <= FerlonColumnCount)
                FerlonColumns[static_cast<std::size_t>(slot - 1)] = child->text;
        }
    }
}

void ActionIntCampConfig::read(const CSAXElement& element)
{
    BaseActionConfig::read(element);
    readExportParams(element.findChild(XmlName::ExportParams));
    // The path and its three options are reset before the lookup, so a document without PjParams
    // leaves none of them set.
    RootPath.clear();
    PurgePath = AddDateArreteToPath = AddActionNameToPath = false;
    if (const CSAXElement* pj = element.findChild(XmlName::PjParams)) {
        RootPath = pj->childText(XmlName::RootPath);
        PurgePath = childFlag(*pj, XmlName::PurgePath, false);
        AddDateArreteToPath = childFlag(*pj, XmlName::AddDateArreteToPath, false);
        AddActionNameToPath = childFlag(*pj, XmlName::AddActionNameToPath, false);
        // The options only have a meaning together with a path, so an empty path switches them off
        // whatever the document says.
        if (RootPath.isEmpty())
            PurgePath = AddDateArreteToPath = AddActionNameToPath = false;
    }
    Differential = childFlag(element, XmlName::Differential, false);
    readCompartmentList(element, Compartments, metadata.clientTables, false);
    readDateArreteChecked(element, DateArrete, metadata.clientTables);
}

void ActionIntCampConfig::writeOwn(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::ExportParams);
    // Mode 2 goes out as 0. With UseValidationAxes false beside it, readExportParams turns the
    // pair back into 2.
    writer.writeTextElementInt(XmlName::Mode, Mode == 2 ? 0 : Mode);
    writer.writeTextElementInt(XmlName::ValidationStatus, ValidationStatus);
    writeFlag(writer, XmlName::UseValidationAxes, UseValidationAxes);
    writeFlag(writer, XmlName::ExportQstSentWithoutAnswer, ExportQstSentWithoutAnswer);
    // Same condition as on reading: the Axes element is there whenever the flag is off, even with
    // no axis in it, and empty names are skipped on both sides.
    if (!UseValidationAxes) {
        writer.writeStartElement(XmlName::Axes);
        for (const QString& axis : Axes) {
            if (!axis.isEmpty())
                writer.writeTextElement(XmlName::Axis, axis);
        }
        writer.writeEndElement();
    }
    writer.writeStartElement(XmlName::FerlonColumns);
    for (int slot = 1; slot <= FerlonColumnCount; ++slot) {
        const QString& value = FerlonColumns[static_cast<std::size_t>(slot - 1)];
        // Skipping empty slots loses no position, as each value carries its number: texts in slots
        // 1 and 5 are written with Type 1 and 5 and return to indexes 0 and 4.
        if (value.isEmpty())
            continue;
        writer.writeStartElement(XmlName::FerlonColumn);
        writer.writeAttributeInt(XmlName::Type, slot);
        writer.writeCharacters(value);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();

    writer.writeStartElement(XmlName::PjParams);
    writer.writeTextElement(XmlName::RootPath, RootPath);
    // Purging is only sent together with a path. The next two flags go out as they are and are
    // switched off on reading when the path is empty.
    writeFlag(writer, XmlName::PurgePath, PurgePath && !RootPath.isEmpty());
    writeFlag(writer, XmlName::AddDateArreteToPath, AddDateArreteToPath);
    writeFlag(writer, XmlName::AddActionNameToPath, AddActionNameToPath);
    writer.writeEndElement();

    writeCompartmentList(writer, Compartments);
    writeFlag(writer, XmlName::Differential, Differential);
    if (!DateArrete.isEmpty())
        writeDateArrete(writer, DateArrete);
}

// An absent QuotePlusMinusStrings reads as true, whereas a new entry has false. Sorting is emptied
// first, so an entry without that element has no sort columns.
void XLFrlTableEntry::read(const CSAXElement& element)
{
    Name = element.childText(XmlName::Name);
    SheetName = element.childText(XmlName::SheetName);
    QuotePlusMinusStrings = childFlag(element, XmlName::QuotePlusMinusStrings, true);
    Sorting.clear();
    if (const CSAXElement* sorting = element.findChild(XmlName::Sorting)) {
        for (const auto& child : sorting->children) {
            const QString direction = child->attributeValue(XmlName::Direction);
            // Only the exact texts "1" and "true" give true; "True" or "2" gives false. write
            // sends 1 or 0.
            Sorting.push_back(
                {child->text, direction == QLatin1String("1") || direction == QLatin1String("true")});
        }
    }
}

void XLFrlTableEntry::write(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::Table);
    writer.writeTextElement(XmlName::Name, Name);
    writer.writeTextElement(XmlName::SheetName, SheetName);
    writeFlag(writer, XmlName::QuotePlusMinusStrings, QuotePlusMinusStrings);
    if (!Sorting.empty()) {
        writer.writeStartElement(XmlName::Sorting);
        for (const SortEntry& sort : Sorting) {
            writer.writeStartElement(XmlName::Sort);
            writer.writeAttributeInt(XmlName::Direction, sort.direction ? 1 : 0);
            writer.writeCharacters(sort.column);
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void ActionXLFrlSimpleConfig::read(const CSAXElement& element)
{
    ActionConfigWithKernel::read(element);
    // Without Params, the path, the four flags and the format keep the values they had; the two
    // corrections below apply all the same.
    if (const CSAXElement* params = element.findChild(XmlName::Params)) {
        FullGeneratedFilesPath = params->childText(XmlName::FullGeneratedFilesPath);
        DoSendMails = childFlag(*params, XmlName::DoSendMails, false);
        DoWriteFiles = childFlag(*params, XmlName::DoWriteFiles, false);
        DoZipFiles = childFlag(*params, XmlName::DoZipFiles, false);
        DoZipCopiedFiles = childFlag(*params, XmlName::DoZipCopiedFiles, false);
        Format = childInt(*params, XmlName::Format, 1);
    }
    // The metadata overrides the document: without HasXLStoPDF a Format of 2 becomes 1.
    if (!metadata.HasXLStoPDF)
        Format = 1;
    // DoZipFiles is only kept together with DoSendMails. DoZipCopiedFiles is independent of it.
    if (!DoSendMails)
        DoZipFiles = false;
    Tables.clear();
    if (const CSAXElement* tables = element.findChild(XmlName::Tables)) {
        for (const auto& child : tables->children) {
            XLFrlTableEntry entry;
            entry.read(*child);
            Tables.push_back(std::move(entry));
        }
        const std::vector<Table>& known = metadata.clientTables;
        // Removes entries whose table is not among the client tables and keeps the order of the
        // others. Entries with an empty name stay. If the metadata were not loaded yet, every
        // named entry would be dropped.
        Tables.erase(std::remove_if(Tables.begin(), Tables.end(),
                                    [&known](const XLFrlTableEntry& e) {
                                        return !e.Name.isEmpty() && findTable(known, e.Name) == known.end();
                                    }),
                     Tables.end());
    }
}

// Writes the values as they are, even DoZipFiles without DoSendMails; the corrections are made in
// read, which storeFrom runs on the written text.
void ActionXLFrlSimpleConfig::writeOwn(CXmlWriter& writer) const
{
    ActionConfigWithKernel::writeOwn(writer);
    writer.writeStartElement(XmlName::Params);
    writer.writeTextElement(XmlName::FullGeneratedFilesPath, FullGeneratedFilesPath);
    writeFlag(writer, XmlName::DoSendMails, DoSendMails);
    writeFlag(writer, XmlName::DoWriteFiles, DoWriteFiles);
    writeFlag(writer, XmlName::DoZipFiles, DoZipFiles);
    writeFlag(writer, XmlName::DoZipCopiedFiles, DoZipCopiedFiles);
    writer.writeTextElementInt(XmlName::Format, Format);
    writer.writeEndElement();
    writer.writeStartElement(XmlName::Tables);
    for (const XLFrlTableEntry& entry : Tables)
        entry.write(writer);
    writer.writeEndElement();
}

// Without Params both flags keep their values; with Params, a flag missing from it becomes false.
void ActionRelanceConfig::read(const CSAXElement& element)
{
    BaseActionConfig::read(element);
    if (const CSAXElement* params = element.findChild(XmlName::Params)) {
        AttachQst = childFlag(*params, XmlName::AttachQst, false);
        AttachHisto = childFlag(*params, XmlName::AttachHisto, false);
    }
}

void ActionRelanceConfig::writeOwn(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::Params);
    writeFlag(writer, XmlName::AttachQst, AttachQst);
    writeFlag(writer, XmlName::AttachHisto, AttachHisto);
    writer.writeEndElement();
}

// The three flags follow the same rule as in ActionRelanceConfig: kept when Params is absent,
// false when only the flag is.
void ActionCampaignCloseConfig::read(const CSAXElement& element)
{
    BaseActionConfig::read(element);
    if (const CSAXElement* params = element.findChild(XmlName::Params)) {
        AttachQst = childFlag(*params, XmlName::AttachQst, false);
        DoSendMessage = childFlag(*params, XmlName::DoSendMessage, false);
        AttachHisto = childFlag(*params, XmlName::AttachHisto, false);
    }
}

void ActionCampaignCloseConfig::writeOwn(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::Params);
    writeFlag(writer, XmlName::AttachQst, AttachQst);
    writeFlag(writer, XmlName::DoSendMessage, DoSendMessage);
    writeFlag(writer, XmlName::AttachHisto, AttachHisto);
    writer.writeEndElement();
}

void ActionExecSQLConfig::read(const CSAXElement& element)
{
    BaseActionConfig::read(element);
    SQL = element.childText(XmlName::SQL);
}

// The statement goes out as plain element text; nothing here parses or changes it.
void ActionExecSQLConfig::writeOwn(CXmlWriter& writer) const
{
    writer.writeTextElement(XmlName::SQL, SQL);
}

void ActionRestitutionQstConfig::read(const CSAXElement& element)
{
    ActionConfigWithKernel::read(element);
    TaggedQstName = childString(element, XmlName::TaggedQstName);
    PublicationFlags = childUInt(element, XmlName::PublicationFlags, 0);
    PersoErrorAsErrors = childFlag(element, XmlName::PersoErrorAsErrors, false);
    // Unlike ActionLaunchPublicationConfig, this passes false for sortCheck, and DateArrete is
    // cleared and checked against the client tables.
    readCompartmentList(element, Compartments, metadata.clientTables, false);
    readDateArreteChecked(element, DateArrete, metadata.clientTables);
    // The mail and zip flags are taken as read; the rule of ActionXLFrlSimpleConfig that ties
    // DoZipFiles to DoSendMails is not applied here.
    if (const CSAXElement* params = element.findChild(XmlName::Params)) {
        DoSendMails = childFlag(*params, XmlName::DoSendMails, false);
        DoWriteFiles = childFlag(*params, XmlName::DoWriteFiles, false);
        DoZipFiles = childFlag(*params, XmlName::DoZipFiles, false);
        DoZipCopiedFiles = childFlag(*params, XmlName::DoZipCopiedFiles, false);
    }
}

void ActionRestitutionQstConfig::writeOwn(CXmlWriter& writer) const
{
    ActionConfigWithKernel::writeOwn(writer);
    writer.writeTextElement(XmlName::TaggedQstName, TaggedQstName);
    writer.writeTextElementUInt(XmlName::PublicationFlags, PublicationFlags);
    writeFlag(writer, XmlName::PersoErrorAsErrors, PersoErrorAsErrors);
    writeCompartmentList(writer, Compartments);
    if (!DateArrete.isEmpty())
        writeDateArrete(writer, DateArrete);
    writer.writeStartElement(XmlName::Params);
    writeFlag(writer, XmlName::DoSendMails, DoSendMails);
    writeFlag(writer, XmlName::DoWriteFiles, DoWriteFiles);
    writeFlag(writer, XmlName::DoZipFiles, DoZipFiles);
    writeFlag(writer, XmlName::DoZipCopiedFiles, DoZipCopiedFiles);
    writer.writeEndElement();
}

void ActionCombinedConfig::read(const CSAXElement& element)
{
    BaseActionConfig::read(element);
    // Cleared here because the unchecked reading leaves the reference alone when its element is
    // absent. No check against the client tables follows.
    clearColumnRef(DateArrete);
    readDateArreteUnchecked(element, DateArrete);
    // Emptied before the lookup, so a document without List gives an empty sequence.
    sequence.clear();
    if (const CSAXElement* list = element.findChild(XmlName::List))
        readSequence(*list, sequence);
}

void ActionCombinedConfig::writeOwn(CXmlWriter& writer) const
{
    // Written without a test for an empty reference, unlike in the publication and restitution
    // classes, which leave the element out.
    writeDateArrete(writer, DateArrete);
    writer.writeStartElement(XmlName::List);
    writeSequence(writer, sequence);
    writer.writeEndElement();
}

// Written out because a QObject cannot be copied: Message starts as a new object and is then
// filled by assign. The base has to be named in the initializer list, or it would be
// default-constructed and lose the metadata and the timeout. A new field must be added here and in
// operator=, and in read and writeOwn if it is stored.
ActionCreateMassUserConfig::ActionCreateMassUserConfig(const ActionCreateMassUserConfig& other)
    : BaseActionConfig(other), Table(other.Table), Login(other.Login), EMail(other.EMail),
      Lastname(other.Lastname), Firstname(other.Firstname)
{
    Message.assign(other.Message);
}

ActionCreateMassUserConfig& ActionCreateMassUserConfig::operator=(const ActionCreateMassUserConfig& other)
{
    if (this == &other)
        return *this;
    // A written-out operator= does not assign its base by itself; without this call the metadata,
    // the timeout and messagesChanged would keep their old values.
    BaseActionConfig::operator=(other);
    Message.assign(other.Message);
    Table = other.Table;
    Login = other.Login;
    EMail = other.EMail;
    Lastname = other.Lastname;
    Firstname = other.Firstname;
    return *this;
}

void ActionCreateMassUserConfig::read(const CSAXElement& element)
{
    BaseActionConfig::read(element);
    const CSAXElement* creation = element.findChild(XmlName::UserCreation);
    // Without UserCreation only the timeout has been read and the other fields keep their values.
    // The message is likewise kept when its own element is absent.
    if (!creation)
        return;
    Table = creation->childText(XmlName::Table);
    Login = creation->childText(XmlName::Login);
    EMail = creation->childText(XmlName::EMail);
    Lastname = creation->childText(XmlName::Lastname);
    Firstname = creation->childText(XmlName::Firstname);
    if (const CSAXElement* message = creation->findChild(XmlName::Message))
        Message.readXml(*message);
}

void ActionCreateMassUserConfig::writeOwn(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::UserCreation);
    writer.writeTextElement(XmlName::Table, Table);
    writer.writeTextElement(XmlName::Login, Login);
    writer.writeTextElement(XmlName::EMail, EMail);
    writer.writeTextElement(XmlName::Lastname, Lastname);
    writer.writeTextElement(XmlName::Firstname, Firstname);
    // An empty message gets no element. Reading back then leaves Message alone, so after storeFrom
    // it is still the one taken by copyFrom.
    if (!Message.isEmpty())
        Message.writeXml(writer);
    writer.writeEndElement();
}

// The table and the e-mail column are replaced together, and only when the element is present.
void ActionRemoveAnswerRightsConfig::read(const CSAXElement& element)
{
    BaseActionConfig::read(element);
    if (const CSAXElement* e = element.findChild(XmlName::UserRemoveAnswerRight)) {
        Table = e->childText(XmlName::Table);
        EMail = e->childText(XmlName::EMail);
    }
}

void ActionRemoveAnswerRightsConfig::writeOwn(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::UserRemoveAnswerRight);
    writer.writeTextElement(XmlName::Table, Table);
    writer.writeTextElement(XmlName::EMail, EMail);
    writer.writeEndElement();
}

// This class does not derive from ActionConfigWithKernel, so it calls the shared helpers itself
// and has no AuthEMailRedirecting. An absent Close or PastAndFuture reads as false, while an
// absent DateArrete keeps the earlier reference.
void ActionOpenCloseQstConfig::read(const CSAXElement& element)
{
    BaseActionConfig::read(element);
    readAddressBook(element, AddressBook);
    readAffectation(element, AffectationRuleTable);
    Close = childFlag(element, XmlName::Close, false);
    PastAndFuture = childFlag(element, XmlName::PastAndFuture, false);
    readDateArreteUnchecked(element, DateArrete);
}

void ActionOpenCloseQstConfig::writeOwn(CXmlWriter& writer) const
{
    writeAddressBook(writer, AddressBook);
    writeAffectation(writer, AffectationRuleTable);
    // The element is written even for an empty reference, as in ActionCombinedConfig.
    writeDateArrete(writer, DateArrete);
    writeFlag(writer, XmlName::Close, Close);
    writeFlag(writer, XmlName::PastAndFuture, PastAndFuture);
}

} // namespace KS
