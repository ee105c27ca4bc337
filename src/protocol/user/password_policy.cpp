/*
 * Reads the server's password rules and checks a proposed password against them. A policy holds
 * two rule sets, one for administrators and one for everybody else, and the privilege passed to
 * the check picks between them. The check sorts characters into four classes, compares the counts
 * and the length with the chosen set, and on failure composes a text of the rules.
 */
#include "protocol/user/password_policy.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "protocol/user/ks_user.h"

#include <QObject>

namespace KS {

namespace {

bool childFlag(const CSAXElement& element, const QString& name)
{
    return element.childInt(name) != 0;
}

} // namespace

QString PasswordChecker::defaultSymbols()
{
    return QStringLiteral("!;#@-+,''=_()[]\"&");
}

void PasswordChecker::read(const CSAXElement& element)
{
    lenMin = element.childInt(XmlName::PwdLenMin, 8);
    lenMax = element.childInt(XmlName::PwdLenMax, 16);
    minusCount = element.childInt(XmlName::PwdMinusCount, 1);
    majusCount = element.childInt(XmlName::PwdMajusCount, 1);
    numCount = element.childInt(XmlName::PwdNumCount, 1);
    symbolCount = element.childInt(XmlName::PwdSymbolCount, 1);
    const QString chars = element.childText(XmlName::PwdChars);
    // One list serves both cases: "aBc" gives "abc" for lower case and "ABC" for upper case.
    if (!chars.isEmpty()) {
        lowerChars = chars.toLower();
        upperChars = chars.toUpper();
    } else {
        // Taken from a fresh object, so that reading again without a list restores the default
        // letters instead of keeping the previous ones.
        lowerChars = PasswordChecker().lowerChars;
        upperChars = PasswordChecker().upperChars;
    }
    const QString sym = element.childText(XmlName::PwdSymbols);
    symbols = sym.isEmpty() ? defaultSymbols() : sym;
}

void CKsPasswordPolicy::read(const CSAXElement& element)
{
    pwdUsed = childFlag(element, XmlName::PwdUsed);
    enableLifeTime = childFlag(element, XmlName::EnableLifeTime);
    lifeTimeMinDays = element.childInt(XmlName::LifeTimeMinDays);
    lifeTimeMaxDays = element.childInt(XmlName::LifeTimeMaxDays);
    enablePreviousPasswordsChecks = childFlag(element, XmlName::EnablePreviousPasswordsChecks);
    previousPasswordsChecksCount = element.childInt(XmlName::PreviousPasswordsChecksCount);
    // Reset first, so a policy without this element gets the default rules, not those of an
    // earlier read.
    userChecker = PasswordChecker();
    if (const CSAXElement* e = element.findChild(XmlName::PwdChecker))
        userChecker.read(*e);
    adminChecker = PasswordChecker();
    if (const CSAXElement* e = element.findChild(XmlName::PwdCheckerAdmin))
        adminChecker.read(*e);
}

bool CKsPasswordPolicy::check(const QString& password, int privilege, QString& message) const
{
    // With the policy off, even an empty password passes, and message is left as it was.
    if (!pwdUsed)
        return true;
    // Only the exact administrator level gets the stricter or looser admin set; the other levels
    // share the user set.
    const PasswordChecker& c = privilege == PrivilegeAdministrator ? adminChecker : userChecker;
    // Counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts as
    // two.
    const int length = password.size();
    const bool lengthOk = c.lenMin <= length && length <= c.lenMax;

    static const QString digits = QStringLiteral("0123456789");
    int lower = 0, upper = 0, digit = 0, symbol = 0;
    // Each character counts for the first class that lists it, and one found in no class counts
    // only towards the length. With letters "abc" and "!" among the symbols, "Abc1!" gives two
    // lower, one upper, one digit and one symbol: enough for minimums of one, yet refused if the
    // minimum length is 8.
    for (const QChar ch : password) {
        if (c.lowerChars.contains(ch))
            ++lower;
        else if (c.upperChars.contains(ch))
            ++upper;
        else if (digits.contains(ch))
            ++digit;
        else if (c.symbols.contains(ch))
            ++symbol;
    }
    const bool classesOk =
        lower >= c.minusCount && upper >= c.majusCount && digit >= c.numCount && symbol >= c.symbolCount;
    if (lengthOk && classesOk)
        return true;

    // The text states the rules of the chosen set, not just the broken ones, so it reads the same
    // for each refused password.
    QString text = QObject::tr("The password must follow the following rules:\n");
    text += QObject::tr("- a minimum length of %1 characters\n").arg(c.lenMin);
    text += QObject::tr("- a maximum length of %1 characters").arg(c.lenMax);
    // A class with a minimum of zero demands nothing and gets no line.
    if (c.minusCount > 0)
        text += QLatin1Char('\n') + QObject::tr("- at least one lower case character");
    if (c.majusCount > 0)
        text += QLatin1Char('\n') + QObject::tr("- at least one upper case character");
    if (c.numCount > 0)
        text += QLatin1Char('\n') + QObject::tr("- at least one digit");
    if (c.symbolCount > 0)
        text += QLatin1Char('\n') + QObject::tr("- at least one symbol character");
    text += QLatin1Char('\n') + QObject::tr("Character set: %1\n").arg(c.lowerChars);
    text += QObject::tr("Symbol set: %1").arg(c.symbols);
    message = text;
    return false;
}

} // namespace KS
