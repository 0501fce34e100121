#include "history/parameters/hpar_kinds.h"

#include "history/parameters/hpar_dim.h"
#include "history/parameters/hpar_hi.h"

// Kinds are added here as they are built; the ids of kinds not built yet read
// as 5006. HParOption (73) is never created by the factory.
void hparRegisterBuiltKinds()
{
    HParRegisterKind(HParIdHi, &hparConstruct<HParHi>);
    HParRegisterKind(HParIdHiLocal, &hparConstruct<HParHiLocal>);
    HParRegisterKind(HParIdDim, &hparConstruct<HParDim>);
    HParRegisterKind(HParDimHi::kTypeId, &hparConstruct<HParDimHi>);
    HParRegisterKind(HParDimVarInd::kTypeId, &hparConstruct<HParDimVarInd>);
    HParRegisterKind(HParDimAM::kTypeId, &hparConstruct<HParDimAM>);
    HParRegisterKind(HParDimAMDist::kTypeId, &hparConstruct<HParDimAMDist>);
    HParRegisterKind(HParDimAMAngle::kTypeId, &hparConstruct<HParDimAMAngle>);
}
