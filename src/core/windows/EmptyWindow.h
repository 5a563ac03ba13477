// A window with no behaviour of its own: a panel that only opens and closes.
#pragma once

#include "core/windows/AWindow.h"

class EmptyWindow : public AWindow {};
