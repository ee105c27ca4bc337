#pragma once

namespace KS {

// What a pull of the cache reads; a failed pull names it, so that the views
// waiting on that list stop waiting.
enum class PulledList
{
    Projects,
    Notifications,
    Messages,
    Models,       // of a project
    Publications, // of a model
    Actions,      // of a model
    Triggers,     // of a model
    ModelDetails, // the view of one model
    Other
};

} // namespace KS
