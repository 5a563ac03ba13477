// Placeholder art: every picture is a few simple shapes coloured from its own file name, so the
// same list always gives the same bytes (and the packer keeps bundle versions stable). This is
// the one place that draws it: the packer draws what content/art.txt lists, encore-artgen writes
// the same files to disk, and a front end that wants larger pictures asks for a scale.
#pragma once

#include <optional>
#include <string>

namespace ArtGen {

// The file bytes (PNG, or WAV for "tone") of the placeholder of `kind` for the file at `path`,
// drawn `scale` times the base size; none when `kind` is not one of the kinds below.
// Kinds: figure (a body per race), face (an expression per emotion), hair (light grey, so that a
// tint colours it), dress, premium-dress, addon, pose (a whole character), tattoo (the layers of a
// figure share one canvas, each part drawn where it goes), tattoo-preview, background (portrait,
// half the screen's size), portrait, poster, item, illustration, icon, and tone (a short sound).
std::optional<std::string> DrawPlaceholder(const std::string& kind, const std::string& path,
                                           int scale = 1);

}  // namespace ArtGen
