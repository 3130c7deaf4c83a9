#include "hwif/DDSInterfaceCommon.h"
