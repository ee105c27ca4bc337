#pragma once

#include <Qt>

namespace KSUI {

// One entry on the application's override-cursor stack for the guard's lifetime.
class COverrideCursorGuard
{
public:
    explicit COverrideCursorGuard(Qt::CursorShape shape);
    ~COverrideCursorGuard();
    COverrideCursorGuard(const COverrideCursorGuard&) = delete;
    COverrideCursorGuard& operator=(const COverrideCursorGuard&) = delete;
};

} // namespace KSUI
