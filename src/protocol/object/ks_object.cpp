#include "protocol/object/ks_object.h"

namespace KS {

void registerObjectMetaTypes()
{
    qRegisterMetaType<KS::KsId>("KS::KsId");
}

} // namespace KS
