// The desktop's damage finder is the one both backends share.
#pragma once
#include "backends/shared/frame_damage.h"
