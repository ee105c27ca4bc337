#pragma once

namespace KS {

class SynchronizationData;

// The cells outside patterns and multitab sheets whose transposed-table value
// differs from the document's, as changed cells; writes nothing. Always true.
bool collectTranspoChanges(SynchronizationData& data);

} // namespace KS
