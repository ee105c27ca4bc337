#pragma once

namespace KS {
class CKsAction;
} // namespace KS

namespace KSUI {

// The identity, the common fields and the configuration of an action of the
// same type; the run state (prepared rows, selected message) is not copied.
void copyAction(const KS::CKsAction& from, KS::CKsAction& to);

} // namespace KSUI
