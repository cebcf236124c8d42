#include "Core/ShellTourShots.h"

namespace KidGameTavlo::Core
{
void RegisterShellTourShots() {}
} // namespace KidGameTavlo::Core
