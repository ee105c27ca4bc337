#pragma once

#include "model/action/sequence_entry.h"
#include "model/compartment/compartment.h"
#include "model/compartment/table_column_ref.h"
#include "model/message/action_model_data.h"
#include "model/message/ks_message.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <vector>

namespace KS {

class CSAXElement;
class CXmlWriter;

// The address book of a kernel action: the table of recipients and its e-mail column.
struct AddressBookRef
{
    QString TableName;
    QString AxeEMail;
};

// How recipients are linked to the address book, and the axes a campaign is spread over.
struct AffectationRuleTableRef
{
    QString TableName;
    QString AxeLinkAddrBook;
    QStringList DiffusionAxis;
};

// One sheet of a generated Excel restitution.
struct XLFrlTableEntry
{
    std::vector<SortEntry> Sorting;
    QString Name; // a client table
    QString SheetName;
    bool QuotePlusMinusStrings = false;

    void read(const CSAXElement& element);
    void write(CXmlWriter& writer) const;
};

// The settings of a server action as the server stores them, with the model context
// that reading checks table and column names against.
class IActionConfig
{
public:
    IActionConfig() = default;
    IActionConfig(const IActionConfig&) = default;
    virtual ~IActionConfig() = default;

    // Takes every field of a configuration of the same type, the model
    // context's messages as fresh copies; nothing when the types differ.
    virtual void copyFrom(const IActionConfig& other) = 0;
    // Takes an edited configuration of the same type as the server stores it:
    // written and read back, so that what reading drops against the model
    // context (a compartment without a table, a table the client database
    // lacks) is dropped here too.
    void storeFrom(const IActionConfig& edited);

    // Reads the "Action" element; the model context must be loaded first.
    virtual void read(const CSAXElement& element) = 0;
    // Writes into the element the caller has opened.
    virtual void write(CXmlWriter& writer) const = 0;
    virtual void writeOwn(CXmlWriter& writer) const = 0;
    virtual int type() const = 0;

    // No model context loaded.
    bool isEmpty() const;

    ActionMetada metadata;

protected:
    // Only through copyFrom, which checks that both are of the same type.
    IActionConfig& operator=(const IActionConfig&) = default;
};

class BaseActionConfig : public IActionConfig
{
public:
    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void write(CXmlWriter& writer) const final;
    void writeOwn(CXmlWriter&) const override {}
    int type() const override { return -1; }

    int CommandTimeout = 1800;
    bool messagesChanged = false;
};

class ActionConfigWithKernel : public BaseActionConfig
{
public:
    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void writeOwn(CXmlWriter& writer) const override;

    bool AuthEMailRedirecting = true;
    AddressBookRef AddressBook;
    AffectationRuleTableRef AffectationRuleTable;
};

class ActionLaunchPublicationConfig : public ActionConfigWithKernel
{
public:
    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void writeOwn(CXmlWriter& writer) const override;
    int type() const override { return 0; }

    QString TaggedQstName;
    quint32 PublicationFlags = 11;
    bool PersoErrorAsErrors = true;
    int AuthentMode = 0;
    QStringList AddValidationAxes;
    QStringList AddVisualizationAxes;
    std::vector<Compartment> Compartments;
    TableColumnRef DateArrete;
};

class ActionLaunchCampaignConfig : public ActionLaunchPublicationConfig
{
public:
    int type() const override { return 0; }
};

class ActionLaunchRestitutionConfig : public ActionLaunchPublicationConfig
{
public:
    int type() const override { return 7; }
};

// Which answers an integration takes ("Mode"): the last one by validation
// axes, all of them, or the last one by an explicit axis list (sent as 0).
enum IntegrationMode : int
{
    IntegrationByValidationAxes = 0,
    IntegrationAllAnswers = 1,
    IntegrationByCustomAxes = 2
};

class ActionIntCampConfig : public BaseActionConfig
{
public:
    static constexpr int FerlonColumnCount = 16;

    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void writeOwn(CXmlWriter& writer) const override;
    int type() const override { return 1; }

    int Mode = IntegrationByValidationAxes;
    qint8 ValidationStatus = 0;
    bool UseValidationAxes = true;
    bool ExportQstSentWithoutAnswer = false;
    QStringList Axes;
    std::array<QString, FerlonColumnCount> FerlonColumns; // slots 1 to 16
    QString RootPath;
    bool PurgePath = false;
    bool AddDateArreteToPath = false;
    bool AddActionNameToPath = false;
    std::vector<Compartment> Compartments;
    bool Differential = false;
    TableColumnRef DateArrete;

private:
    void readExportParams(const CSAXElement* params);
};

class ActionXLFrlSimpleConfig : public ActionConfigWithKernel
{
public:
    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void writeOwn(CXmlWriter& writer) const override;
    int type() const override { return 2; }

    QString FullGeneratedFilesPath;
    bool DoSendMails = false;
    bool DoWriteFiles = false;
    bool DoZipFiles = false;
    bool DoZipCopiedFiles = false;
    int Format = 1;
    std::vector<XLFrlTableEntry> Tables;
};

class ActionRelanceConfig : public BaseActionConfig
{
public:
    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void writeOwn(CXmlWriter& writer) const override;
    int type() const override { return 3; }

    bool AttachQst = false;
    bool AttachHisto = false;
};

class ActionCampaignCloseConfig : public BaseActionConfig
{
public:
    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void writeOwn(CXmlWriter& writer) const override;
    int type() const override { return 4; }

    bool AttachQst = false;
    bool DoSendMessage = false;
    bool AttachHisto = false;
};

class ActionExecSQLConfig : public BaseActionConfig
{
public:
    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void writeOwn(CXmlWriter& writer) const override;
    int type() const override { return 5; }

    // Run by the server only; the client stores and sends it.
    QString SQL;
};

class ActionRestitutionQstConfig : public ActionConfigWithKernel
{
public:
    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void writeOwn(CXmlWriter& writer) const override;
    int type() const override { return 6; }

    QString TaggedQstName;
    quint32 PublicationFlags = 0;
    bool PersoErrorAsErrors = true;
    std::vector<Compartment> Compartments;
    TableColumnRef DateArrete;
    bool DoSendMails = false;
    bool DoWriteFiles = false;
    bool DoZipFiles = false;
    bool DoZipCopiedFiles = false;
};

class ActionCombinedConfig : public BaseActionConfig
{
public:
    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void writeOwn(CXmlWriter& writer) const override;
    int type() const override { return 8; }

    TableColumnRef DateArrete;
    std::vector<SequenceEntry> sequence;
};

class ActionCreateMassUserConfig : public BaseActionConfig
{
public:
    ActionCreateMassUserConfig() = default;
    // The message is a QObject: copies take its fields.
    ActionCreateMassUserConfig(const ActionCreateMassUserConfig& other);
    ActionCreateMassUserConfig& operator=(const ActionCreateMassUserConfig& other);

    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void writeOwn(CXmlWriter& writer) const override;
    int type() const override { return 9; }

    CKsMessage Message;
    QString Table;
    QString Login;
    QString EMail;
    QString Lastname;
    QString Firstname;
};

class ActionRemoveAnswerRightsConfig : public BaseActionConfig
{
public:
    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void writeOwn(CXmlWriter& writer) const override;
    int type() const override { return 10; }

    QString Table;
    QString EMail;
};

class ActionOpenCloseQstConfig : public BaseActionConfig
{
public:
    void copyFrom(const IActionConfig& other) override;
    void read(const CSAXElement& element) override;
    void writeOwn(CXmlWriter& writer) const override;
    int type() const override { return 11; }

    AddressBookRef AddressBook;
    AffectationRuleTableRef AffectationRuleTable;
    TableColumnRef DateArrete;
    bool Close = false;
    bool PastAndFuture = false;
};

} // namespace KS
