// The entry tree of a read volume and the reader that builds it.
#pragma once

#include "volume/R3PakEntry.h"
#include "volume/R3PakVolume.h"
