#pragma once

#include <exception>
#include <string>

namespace KS {

// Chart reading stops at the first construct it cannot model. Readers that start
// a chart decide what a failed chart means; the chart code never catches these.
class EChartException : public std::exception
{
public:
    explicit EChartException(const char* message);
    ~EChartException() override;
    const char* what() const noexcept override;

    std::string message;
};

// The chart part cannot be loaded as written.
class EChartLoadingException : public EChartException
{
public:
    explicit EChartLoadingException(const char* message);
    ~EChartLoadingException() override;
};

// The chart part uses a feature that is not supported.
class EChartUnsupportedException : public EChartLoadingException
{
public:
    explicit EChartUnsupportedException(const char* message);
    ~EChartUnsupportedException() override;
};

} // namespace KS
