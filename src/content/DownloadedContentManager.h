// The record of downloaded content bundles. Only its registry entry exists so far; the record
// comes with the content work.
#pragma once

#include "core/ASingleton.h"

class DownloadedContentManager : public ASingleton<DownloadedContentManager> {};
