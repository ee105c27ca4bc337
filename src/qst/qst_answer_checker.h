#pragma once

#include "qst/multitab_group.h"
#include "qst/patterns/pattern_builder.h"
#include "sheet/value/cell_address.h"

#include <QString>

#include <vector>

namespace KS {

class CQst;
class CValidationConstraint;

// A cell whose answer is missing or refused.
struct AnswerError
{
    Cell cell;
    QString message;
};

// A cell whose validation constraint fails, at the first failing rule.
struct ConstraintViolation
{
    Cell cell;
    CValidationConstraint* constraint = nullptr;
    int rule = -1;
};

// The whole-questionnaire check run before answers are sent: mandatory and
// list answers, validation constraints, pattern keys and multitab item names.
// The lists point into the document and must not outlive a change of it.
class CQstAnswerChecker
{
public:
    explicit CQstAnswerChecker(CQst* document = nullptr) : document(document) {}

    void run(CQst& document, bool recalculate);
    bool isClean() const
    {
        return answerErrors.empty() && constraintErrors.empty() && keyProblems.empty() &&
               multitabProblems.empty();
    }
    void checkAnswers();

    // The names the answer side knows the check by.
    void check(CQst& document, bool recalculate) { run(document, recalculate); }
    bool isEmpty() const { return isClean(); }

    CQst* document = nullptr;
    std::vector<AnswerError> answerErrors;
    std::vector<ConstraintViolation> constraintErrors;
    std::vector<CQstPatternKeyProblem> keyProblems;
    std::vector<CQstMultitabItemProblem> multitabProblems;
};

using AnswerCheckResult = CQstAnswerChecker;

} // namespace KS
