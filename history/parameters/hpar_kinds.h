// The kind table of the parameter factory: each built kind fills the slot of
// its type id. Called once, before the first read.
#pragma once

void hparRegisterBuiltKinds();
