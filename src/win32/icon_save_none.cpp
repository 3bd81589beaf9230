// A build without the export library saves no pictures.
#include "win32/icon_save.h"

namespace qm::win32 {

bool CanSaveIconPictures() {
    return false;
}

std::wstring SaveIconPicture(const GameData&, ByteSpan, int, IconPictureKind, const std::string&,
                             const std::wstring&) {
    return L"This build cannot save pictures.";
}

} // namespace qm::win32
