#pragma once
// Bytes handed to the user as a file download: the page's one way to save
// what it makes (a sheet, a picture, the packed archive). The browser asks
// or saves into its downloads folder, under name or the name the user picks.
// Used by the modder's loop (web/modder.h) and the enlarge view's saves.

#include <string>

#include "data/bytes.h"

namespace qm::web {

// name: UTF-8; type: the MIME type ("image/png").
void OfferDownload(const std::string& name, ByteSpan bytes, const std::string& type);

} // namespace qm::web
