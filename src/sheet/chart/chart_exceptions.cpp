/*
 * Implements the chart exceptions, which keep their own copy of the message, so callers may pass
 * temporary text.
 */
#include "sheet/chart/chart_exceptions.h"

namespace KS {

// Building a std::string from null is undefined, so null becomes an empty message.
EChartException::EChartException(const char* message) : message(message ? message : "") {}
EChartException::~EChartException() = default;

const char* EChartException::what() const noexcept
{
    return message.c_str();
}

EChartLoadingException::EChartLoadingException(const char* message) : EChartException(message) {}
EChartLoadingException::~EChartLoadingException() = default;

EChartUnsupportedException::EChartUnsupportedException(const char* message) : EChartLoadingException(message)
{
}
EChartUnsupportedException::~EChartUnsupportedException() = default;

} // namespace KS
