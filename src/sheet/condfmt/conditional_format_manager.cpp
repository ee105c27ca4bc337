#include "sheet/condfmt/conditional_format_manager.h"

namespace KS {

// The rules keep no cached result until the conditional formats carry rules.
void resetConditionalFormatResults(CConditionalFormatManager&) {}

} // namespace KS
