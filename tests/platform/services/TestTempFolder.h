// The temporary folder helper lives with the other helpers every test program shares.
#pragma once

#include "support/TestTempFolder.h"
