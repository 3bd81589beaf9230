// A build without the export library saves no pictures.
#include "win32/icon_save.h"

namespace qm::win32 {

bool CanSaveIconPictures() {
    return false;
}

IconSaveResult SaveIconPicture(const GameData&, ByteSpan, int, IconPictureKind, const std::string&,
                               const std::wstring&) {
    return {false, L"This build cannot save pictures."};
}

} // namespace qm::win32
