#pragma once

// The sitemap writers replace their files through the one safe file replacement of the texts library.

#include "base/AtomicFile.h"
