#include "web/download.h"

#include <emscripten/emscripten.h>

namespace {

// A blob's address on a link that downloads it, clicked; the address is let
// go once the browser has surely taken the bytes.
// clang-format off
EM_JS(void, qm_offer_download, (const char* name, const std::uint8_t* bytes, int size,
                                const char* type), {
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type : UTF8ToString(type)});
    const address = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = address;
    link.download = UTF8ToString(name);
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(address); }, 60000);
});
// clang-format on

} // namespace

namespace qm::web {

void OfferDownload(const std::string& name, ByteSpan bytes, const std::string& type) {
    qm_offer_download(name.c_str(), bytes.data(), static_cast<int>(bytes.size()), type.c_str());
}

} // namespace qm::web
