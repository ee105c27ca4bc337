#include "sheet/sheet.h"

namespace KS {

CSheet::~CSheet() = default;

} // namespace KS
