// A per-frame callback: a comparable delegate taking the frame's delta time in seconds.
//
//     auto cb = UpdateCallback::Bind<&Timer::Tick>(timer);   // void Timer::Tick(float)
//     auto fn = UpdateCallback::Of(&FreeTick);                // void FreeTick(float)
#pragma once

#include "core/base/Delegate.h"

using UpdateCallback = Delegate<float>;
