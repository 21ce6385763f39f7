#include "menu/firmware.h"
