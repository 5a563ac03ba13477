// Sign-in with a games service and linking accounts to the storage document. Only its registry
// entry exists so far; sign-in comes with the social work.
#pragma once

#include "core/base/ASingleton.h"

class SocialAuth : public ASingleton<SocialAuth> {};
