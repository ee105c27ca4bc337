#pragma once

#include "sheet/value/cell_address.h"

#include <QString>
#include <QVector>

#include <vector>

namespace KS {

class CQst;
class CQstPattern;
class CSheet;
class CValidationConstraint;

// What the pre-send check of a questionnaire found; the model fills the lists.
struct AnswerCheckResult
{
    // A missing mandatory answer or a value its component refuses.
    struct ComponentError
    {
        CSheet* sheet = nullptr;
        quint32 cell = 0;
        QString message;
    };
    // A cell whose validation constraint fails at the given rule.
    struct ConstraintFailure
    {
        Cell cell;
        CValidationConstraint* constraint = nullptr;
        int rule = -1;
    };
    struct PatternError
    {
        CQstPattern* pattern = nullptr;
        QVector<quint32> cells; // on the pattern's sheet
        QString message;
    };
    // An item of a multitab group that the group's item source does not allow.
    struct MultitabItemError
    {
        QString item;
        CSheet* sheet = nullptr;
        quint32 cell = 0;
    };

    CQst* document = nullptr;
    std::vector<ComponentError> componentErrors;
    std::vector<ConstraintFailure> constraintFailures;
    std::vector<PatternError> patternErrors;
    std::vector<MultitabItemError> multitabItemErrors;

    bool isEmpty() const
    {
        return componentErrors.empty() && constraintFailures.empty() && patternErrors.empty() &&
               multitabItemErrors.empty();
    }
};

} // namespace KS
