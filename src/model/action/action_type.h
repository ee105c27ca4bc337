#pragma once

namespace KS {

// Kinds of server actions, exchanged as the decimal text of `Type`.
enum KsActionType : int
{
    LaunchCampaign = 0,
    IntCamp = 1,
    XLFrlSimple = 2,
    Relance = 3,
    CloseCamp = 4,
    ExecSQL = 5,
    RestitutionQst = 6,
    LaunchRestitution = 7,
    Combined = 8,
    CreateMassUser = 9,
    RemoveAnswerRights = 10,
    OpenCloseQst = 11
};

} // namespace KS
