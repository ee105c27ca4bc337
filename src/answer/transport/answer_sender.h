#pragma once

#include <QString>

class QWidget;

namespace KS {

class CKSServerSentQstInfo;
class CQstAnswerChecker;
using AnswerCheckResult = CQstAnswerChecker;

// What the send road needs of the open questionnaire document.
class ISendableQst
{
public:
    virtual ~ISendableQst() = default;
    virtual const CKSServerSentQstInfo& serverInfo() const = 0;
    // The answers cannot be transmitted (preview, restitution, incomplete server information).
    virtual bool isPreviewMode() const = 0;
    // A cell editor of the workbook view is open.
    virtual bool isViewEditing() const = 0;
    virtual bool forceSaveBeforeSend() const = 0;
    // The modified flag is set or the undo history is not empty.
    virtual bool hasUnsavedChanges() const = 0;
    virtual void setSendMode(int mode) = 0;
    // Writes the package with its answers, send mode and draft flag; 0 on success.
    virtual int save(const QString& path, bool draft) = 0;
    // The pre-send check, recalculating first.
    virtual void checkAnswers(AnswerCheckResult& result) = 0;
};

// Sends the answers of one questionnaire: publication status, address
// validation, pre-send checks, the answers package, then web or mail.
// Built on the stack for one operation.
class AnswerSender
{
public:
    enum PublicationStatus
    {
        StatusUsable = 0,
        StatusCampaignDeleted = 1,
        StatusCampaignClosed = 2,
        StatusQstClosed = 3,
        StatusUnknown = 4
    };
    enum WebResult
    {
        WebSent = 0,
        WebCampaignDeleted = 1,
        WebFailed = 2
    };
    // Bits of PublicationFlags.
    static constexpr int kCheckStatusFlag = 0x1;
    static constexpr int kWebFlag = 0x8;
    static constexpr int kMailFallbackFlag = 0x20;

    AnswerSender(ISendableQst* qst, QWidget* parent) : qst(qst), parent(parent) {}

    bool send(bool offline, bool draft);
    int checkPublicationStatus(QString& errorText);
    bool checkAnswers();
    int sendByWeb(const QString& path, bool silent);
    bool sendByMail(const QString& path);
    bool writeAnswersFile(const QString& path, int sendMode, bool draft);

    // "answer.xdat" in the per-user private folder; empty when there is none.
    static QString answersPackagePath();

    ISendableQst* qst;
    QWidget* parent;

private:
    bool requestAddressValidation();
};

} // namespace KS
