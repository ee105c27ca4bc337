#pragma once

#include "model/compartment/compartment.h"

#include <vector>

class QWidget;

namespace KS {
class CKsAction;
}

namespace KSUI {

// The action model's compartments carrying the configured destination tables;
// configured compartments the model no longer has are announced in one box
// and left out.
std::vector<KS::Compartment> mergeConfiguredCompartments(const KS::CKsAction* action,
                                                         const std::vector<KS::Compartment>& configured,
                                                         QWidget* parent);

} // namespace KSUI
