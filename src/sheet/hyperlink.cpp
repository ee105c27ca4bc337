#include "sheet/hyperlink.h"

namespace KS {

CHyperlink::~CHyperlink() = default;

} // namespace KS
