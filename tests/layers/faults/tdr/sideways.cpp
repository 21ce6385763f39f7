#include "bridge/bridge_module.h"
#include "cable/cable.h"
