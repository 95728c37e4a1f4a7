#include "app/RunningMark.h"

// No installer asks.
void markRunning() {}
