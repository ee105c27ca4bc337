/*
 * Declares the classes for the product's own sheet functions. Those from KS_TABLE_FUNCTION each
 * have an evaluate of their own in the source file. The multi-sheet aggregates derive from an
 * ordinary aggregate such as CFuncSUM and add only a constructor that passes on the id and a
 * destructor, so a change to a base function's evaluation reaches them too. That is why the
 * statistical, sum and text headers are included here.
 */
#pragma once

#include "sheet/calc/functions/function_helpers.h"
#include "sheet/calc/functions/statistical_functions.h"
#include "sheet/calc/functions/sum_functions.h"
#include "sheet/calc/functions/text_functions.h"

namespace KS {

// Each class named here also needs its constructor line, its evaluate and its entry in
// registerProductFunctions.
KS_TABLE_FUNCTION(CFuncKSCONCATLIST)
KS_TABLE_FUNCTION(CFuncKSDISPLAYTEXT)
KS_TABLE_FUNCTION(CFuncKSMOAXIS)
KS_TABLE_FUNCTION(CFuncKSMOAXISVAL)
KS_TABLE_FUNCTION(CFuncKSMOGETSHEETNAME)
KS_TABLE_FUNCTION(CFuncKSMOGETSHEETNAMEFROMITEMNUM)
KS_TABLE_FUNCTION(CFuncKSMOITEMNUM)
KS_TABLE_FUNCTION(CFuncKSPATNUM)
KS_TABLE_FUNCTION(CFuncKSVALIDMAILADDRESS)
KS_TABLE_FUNCTION(CFuncKSADMAILADDRESS)
KS_TABLE_FUNCTION(CFuncKSPJSIZE)
KS_TABLE_FUNCTION(CFuncKSHASH)
KS_TABLE_FUNCTION(CFuncKSISUSERCONNECTED)

// The multi-sheet aggregates evaluate exactly as their base functions.
#define KS_MULTI_SHEET_FUNCTION(Class, Base)                                                                 \
    class Class : public Base                                                                                \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Class(int id) : Base(id) {}                                                                 \
        ~Class() override;                                                                                   \
    };

KS_MULTI_SHEET_FUNCTION(CFuncKSMSSUM, CFuncSUM)
KS_MULTI_SHEET_FUNCTION(CFuncKSMSCOUNT, CFuncCOUNT)
KS_MULTI_SHEET_FUNCTION(CFuncKSMSCOUNTA, CFuncCOUNTA)
KS_MULTI_SHEET_FUNCTION(CFuncKSMSMIN, CFuncMIN)
KS_MULTI_SHEET_FUNCTION(CFuncKSMSMAX, CFuncMAX)
KS_MULTI_SHEET_FUNCTION(CFuncKSMSAVERAGE, CFuncAVERAGE)
KS_MULTI_SHEET_FUNCTION(CFuncKSMSCONCATENATE, CFuncCONCATENATE)

} // namespace KS
