#pragma once

namespace accessibilitybus
{

// Where screen readers speak AT-SPI, a new accessibility bus (its launcher or its bus
// daemon restarted under the running window) finds the window again, as the first one
// did: Qt 6.4's bridge stays on the bus it met first, dead or left alone, for good.
// Nothing runs while the bus stays as it is: only the session bus's word that the bus
// has a new owner wakes it.
void followRestarts();

} // namespace accessibilitybus
