// The shared test case's meta-object, compiled once for all the window tests.
#include "WindowTestSupport.h"
