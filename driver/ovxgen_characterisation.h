// The fax printer's device description in the form the universal driver reads it.
#pragma once

#include "platform/gdi/minidriver_data.h"

const MinidriverData& OvxgenCharacterisation();
