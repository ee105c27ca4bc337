#pragma once

namespace KS {

// Operator of a section condition ("[>=100]"); ConditionNone for a section without one.
enum NumberFormatCondition : int
{
    ConditionNone = 0,
    ConditionEqual = 1,
    ConditionNotEqual = 2,
    ConditionLess = 3,
    ConditionLessOrEqual = 4,
    ConditionGreater = 5,
    ConditionGreaterOrEqual = 6,
};

// Type of a whole format or of one section. Values are bits so that a date-time
// section is the union of date and time.
enum NumberFormatType : unsigned
{
    NUMBERFORMAT_STD = 0,
    NUMBERFORMAT_DEFINED = 1,
    NUMBERFORMAT_DATE = 2,
    NUMBERFORMAT_TIME = 4,
    NUMBERFORMAT_DATETIME = 6,
    NUMBERFORMAT_CURRENCY = 8,
    NUMBERFORMAT_NUMBER = 16,
    NUMBERFORMAT_SCIENTIFIC = 32,
    NUMBERFORMAT_FRACTION = 64,
    NUMBERFORMAT_PERCENT = 128,
    NUMBERFORMAT_TEXT = 256,
    NUMBERFORMAT_UNDEFINED = 2048,
};

// Symbol types of a scanned section: keyword codes are 0 to 53, the other kinds
// of symbol are negative.
enum NumberFormatKeyword : int
{
    NF_KEY_NONE = 0,
    NF_KEY_E,
    NF_KEY_AMPM,
    NF_KEY_AP,
    NF_KEY_MI,
    NF_KEY_MMI,
    NF_KEY_M,
    NF_KEY_MM,
    NF_KEY_MMM,
    NF_KEY_MMMM,
    NF_KEY_H,
    NF_KEY_HH,
    NF_KEY_S,
    NF_KEY_SS,
    NF_KEY_Q,
    NF_KEY_QQ,
    NF_KEY_D,
    NF_KEY_DD,
    NF_KEY_DDD,
    NF_KEY_DDDD,
    NF_KEY_YY,
    NF_KEY_YYYY,
    NF_KEY_NN,
    NF_KEY_NNNN,
    NF_KEY_CCC,
    NF_KEY_GENERAL,
    NF_KEY_NNN,
    NF_KEY_WW,
    NF_KEY_MMMMM,
    NF_KEY_UNUSED4,
    NF_KEY_QUARTER,
    NF_KEY_TRUE,
    NF_KEY_FALSE,
    NF_KEY_BOOLEAN,
    NF_KEY_COLOR,
    NF_KEY_BLACK,
    NF_KEY_BLUE,
    NF_KEY_GREEN,
    NF_KEY_CYAN,
    NF_KEY_RED,
    NF_KEY_MAGENTA,
    NF_KEY_BROWN,
    NF_KEY_GREY,
    NF_KEY_YELLOW,
    NF_KEY_WHITE,
    NF_KEY_AAA,
    NF_KEY_AAAA,
    NF_KEY_EC,
    NF_KEY_EEC,
    NF_KEY_G,
    NF_KEY_GG,
    NF_KEY_GGG,
    NF_KEY_R,
    NF_KEY_RR,
    NF_KEY_LASTKEYWORD = NF_KEY_RR,
};

enum NumberFormatSymbolType : int
{
    NF_SYMBOLTYPE_STRING = -1,
    NF_SYMBOLTYPE_DEL = -2,
    NF_SYMBOLTYPE_BLANK = -3,
    NF_SYMBOLTYPE_STAR = -4,
    NF_SYMBOLTYPE_DIGIT = -5,
    NF_SYMBOLTYPE_DECSEP = -6,
    NF_SYMBOLTYPE_THSEP = -7,
    NF_SYMBOLTYPE_EXP = -8,
    NF_SYMBOLTYPE_FRAC = -9,
    NF_SYMBOLTYPE_EMPTY = -10,
    NF_SYMBOLTYPE_FRACBLANK = -11,
    NF_SYMBOLTYPE_COMMENT = -12,
    NF_SYMBOLTYPE_CURRENCY = -13,
    NF_SYMBOLTYPE_CURRDEL = -14,
    NF_SYMBOLTYPE_CURREXT = -15,
    NF_SYMBOLTYPE_CALENDAR = -16,
    NF_SYMBOLTYPE_CALDEL = -17,
    NF_SYMBOLTYPE_DATESEP = -18,
    NF_SYMBOLTYPE_TIMESEP = -19,
    NF_SYMBOLTYPE_TIME100SECSEP = -20,
    NF_SYMBOLTYPE_PERCENT = -21,
};

// Most symbols one section can hold.
constexpr int NF_MAX_SYMBOLS = 129;
constexpr int NF_KEYWORD_COUNT = 54;

} // namespace KS
