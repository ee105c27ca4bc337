#pragma once

namespace KS {

// Installs the file reader and writer that every workbook created afterwards
// uses for load() and save(). Called once at start-up, and by tests that read
// or write documents.
void installOfficeServices();

} // namespace KS
