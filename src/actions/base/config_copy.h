#pragma once

namespace KS {
class CKsAction;
class IActionConfig;
} // namespace KS

namespace KSUI {

// Configurations hold messages (QObjects) and cannot be assigned: a copy takes
// the model context field by field and the configuration's own fields through
// its XML, read against that context. Both must be of the same type.
void copyConfig(const KS::IActionConfig& from, KS::IActionConfig& to);

// The identity, the common fields and the configuration of an action of the
// same type; the run state (prepared rows, selected message) is not copied.
void copyAction(const KS::CKsAction& from, KS::CKsAction& to);

} // namespace KSUI
