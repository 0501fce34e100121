// The process-wide option switches; both are off until a scope enables them.
#include "kernel/base/kernel_options.h"

int GKFitCvByPolylOption::m_enableSharpPtsCvOnSrf = 0;
int GKDiscontJntsOption::m_enableOnDomain = 0;
