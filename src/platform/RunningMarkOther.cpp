#include "platform/RunningMark.h"

// No installer asks.
void markRunning() {}
