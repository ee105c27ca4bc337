#pragma once

namespace KSUI {

// Restores the override cursor only when this owner set it (one level at most).
class OwnCursor
{
public:
    void restore();
    void setPointingHand();
    ~OwnCursor() { restore(); }

private:
    bool m_set = false;
};

} // namespace KSUI
