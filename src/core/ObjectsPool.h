// Reusable display objects. An empty shell so that the utility registry can hand it out; the pool
// comes with its own work.
#pragma once

#include "core/ASingleton.h"

class ObjectsPool : public ASingleton<ObjectsPool> {};
