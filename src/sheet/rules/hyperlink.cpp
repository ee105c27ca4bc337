#include "sheet/rules/hyperlink.h"

namespace KS {

CHyperlink::~CHyperlink() = default;

} // namespace KS
