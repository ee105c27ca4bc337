#pragma once

namespace KS {

// An object that refreshes its texts when the interface language changes.
class ILocalizable
{
public:
    virtual ~ILocalizable() = default;
    virtual void languageChanged() = 0;
};

} // namespace KS
