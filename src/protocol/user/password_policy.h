#pragma once

#include <QString>

namespace KS {

class CSAXElement;

// The server's rules for one kind of account.
struct PasswordChecker
{
    int lenMin = 8;
    int lenMax = 16;
    int minusCount = 1;  // lower-case characters required
    int majusCount = 1;  // upper-case characters required
    int numCount = 1;    // digits required
    int symbolCount = 1; // symbols required
    QString lowerChars = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    QString upperChars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString symbols = defaultSymbols();

    static QString defaultSymbols();
    // Fills the checker from its element; absent or empty children keep the defaults.
    void read(const CSAXElement& element);
};

// Password rules checked before a new password is sent.
class CKsPasswordPolicy
{
public:
    void read(const CSAXElement& element);
    // True when the password is acceptable for an account of that privilege;
    // otherwise `message` receives the rules text.
    bool check(const QString& password, int privilege, QString& message) const;

    bool pwdUsed = false;
    PasswordChecker userChecker;
    PasswordChecker adminChecker;
    bool enableLifeTime = false;
    int lifeTimeMinDays = 0;
    int lifeTimeMaxDays = 0;
    bool enablePreviousPasswordsChecks = false;
    int previousPasswordsChecksCount = 0;
};

} // namespace KS
