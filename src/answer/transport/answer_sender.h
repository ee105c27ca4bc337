#pragma once

#include <QString>

class QWidget;

namespace KS {

class CQst;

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

    AnswerSender(CQst* qst, QWidget* parent) : qst(qst), parent(parent) {}

    bool send(bool offline, bool draft);
    int checkPublicationStatus(QString& errorText);
    bool checkAnswers();
    int sendByWeb(const QString& path, bool silent);
    bool sendByMail(const QString& path);
    bool writeAnswersFile(const QString& path, int sendMode, bool draft);

    // "answer.xdat" in the per-user private folder; empty when there is none.
    static QString answersPackagePath();

    CQst* qst; // not owned
    QWidget* parent;

private:
    bool requestAddressValidation();
};

} // namespace KS
