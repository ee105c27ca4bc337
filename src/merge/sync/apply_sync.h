#pragma once

#include "merge/diff/row_values.h"

#include <vector>

namespace KS {

class CQst;
class CQstPatternBuilder;
class SynchronizationData;

// Writes the reviewed rows and then the kept changed cells, and counts them.
void applySynchronization(SynchronizationData& data);
void applyResolvedRows(SynchronizationData& data);
void applyChangedCells(SynchronizationData& data);

// Positional writes of rows into a pattern, refused values dropped.
void applyRowsToPatternByName(CQst* qst, const QString& patternName, const std::vector<RowValues>& rows);
void applyRowsToPattern(CQstPatternBuilder* pattern, const std::vector<RowValues>& rows);

} // namespace KS
