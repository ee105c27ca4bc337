/*
 * Declares the classes behind the mathematical functions, plus three helpers that can be called
 * from outside. One-argument classes supply compute; three of them are written out by hand because
 * they override more than that. The table function classes supply evaluate instead and deal with
 * their own arguments, including references, ranges and errors.
 */
#pragma once

#include "sheet/calc/functions/function_helpers.h"

namespace KS {

KS_REAL_FUNCTION(CFuncABS)
KS_REAL_FUNCTION(CFuncACOS)
KS_REAL_FUNCTION(CFuncACOSH)
KS_REAL_FUNCTION(CFuncASIN)
KS_REAL_FUNCTION(CFuncASINH)
KS_REAL_FUNCTION(CFuncATAN)
KS_REAL_FUNCTION(CFuncATANH)
KS_REAL_FUNCTION(CFuncCOS)
KS_REAL_FUNCTION(CFuncCOSH)
KS_REAL_FUNCTION(CFuncDEGREES)
KS_REAL_FUNCTION(CFuncEXP)
KS_REAL_FUNCTION(CFuncEXTANH)
KS_REAL_FUNCTION(CFuncFLOOREXT)
KS_REAL_FUNCTION(CFuncLN)
KS_REAL_FUNCTION(CFuncLOG10)
KS_REAL_FUNCTION(CFuncRADIANS)
KS_REAL_FUNCTION(CFuncSIGNDOUBLE)
KS_REAL_FUNCTION(CFuncSIN)
KS_REAL_FUNCTION(CFuncSINH)
KS_REAL_FUNCTION(CFuncSQRT)
KS_REAL_FUNCTION(CFuncTAN)

class CFuncSQRTPI : public CFunctionReal
{
public:
    explicit CFuncSQRTPI(int id) : CFunctionReal(id) {}
    ~CFuncSQRTPI() override;
    double compute(double x) const override;
    // SQRTPI and FACTDOUBLE both answer true here, while FACT keeps the inherited answer.
    bool rejectMultiCellRange() const override { return true; }
};

class CFuncFACT : public CFunctionReal
{
public:
    explicit CFuncFACT(int id) : CFunctionReal(id) {}
    ~CFuncFACT() override;
    // Does not test its range; call it through wrapResult when x may be negative or large.
    double compute(double x) const override;
    // Overridden because the range has to be tested before compute starts its loop, not judged
    // from the finished product.
    CValue wrapResult(double x) const override;
};

class CFuncFACTDOUBLE : public CFunctionReal
{
public:
    explicit CFuncFACTDOUBLE(int id) : CFunctionReal(id) {}
    ~CFuncFACTDOUBLE() override;
    double compute(double x) const override;
    // Besides the upper limit, this settles -1 <= x < 0, which gives 1 without calling compute.
    CValue wrapResult(double x) const override;
    bool rejectMultiCellRange() const override { return true; }
};

KS_TABLE_FUNCTION(CFuncATAN2)
KS_TABLE_FUNCTION(CFuncCEILING)
KS_TABLE_FUNCTION(CFuncCOMBIN)
KS_TABLE_FUNCTION(CFuncEVEN)
KS_TABLE_FUNCTION(CFuncFLOOR)
KS_TABLE_FUNCTION(CFuncGCD)
KS_TABLE_FUNCTION(CFuncLCM)
KS_TABLE_FUNCTION(CFuncLOG)
KS_TABLE_FUNCTION(CFuncMOD)
KS_TABLE_FUNCTION(CFuncMROUND)
KS_TABLE_FUNCTION(CFuncMULTINOMIAL)
KS_TABLE_FUNCTION(CFuncODD)
KS_TABLE_FUNCTION(CFuncPI)
KS_TABLE_FUNCTION(CFuncPOWER)
KS_TABLE_FUNCTION(CFuncQUOTIENT)
KS_TABLE_FUNCTION(CFuncRAND)
KS_TABLE_FUNCTION(CFuncRANDBETWEEN)
KS_TABLE_FUNCTION(CFuncROUND)
KS_TABLE_FUNCTION(CFuncROUNDDOWN)
KS_TABLE_FUNCTION(CFuncROUNDUP)
KS_TABLE_FUNCTION(CFuncTRUNC)

// COMBIN of the first two values; MULTINOMIAL multiplies its results.
CValue binomialCoefficient(const CValue& n, const CValue& k, const Cell& cell);
// fmod(a, b) brought to the sign of b.
double flooredModulo(double a, double b);
// The next draw of this thread's generator, 0 <= r < 1.
double nextRandom();

} // namespace KS
