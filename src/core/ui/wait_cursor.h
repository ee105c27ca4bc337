#pragma once

namespace KSUI {

// Shows the wait cursor for the guard's lifetime. Every show() pushes one
// application override cursor; restore() and the destructor pop exactly those.
class CWaitCursor
{
public:
    CWaitCursor() = default;
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    void show();
    void restore();

private:
    int m_count = 0;
};

} // namespace KSUI
