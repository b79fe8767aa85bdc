#pragma once
// The definition of the gallery window Form1: its own record and its 159 controls in stored
// order, as the toolkit builds them.
#include "toolkit/definition.h"

namespace gallery {

const tk::Definition& form1Definition();

}  // namespace gallery
