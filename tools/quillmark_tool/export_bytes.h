#pragma once
// The tool's calls into src/export whose types are still Qt's: a picture's
// PNG bytes, an icon's editable sheet as PNG bytes and a sheet read from PNG
// bytes, all in plain bytes here so that no other file of the tool sees a
// Qt type. Used by export, export-all, import, pack and diff.

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/bytes.h"
#include "export/picture_file.h"
#include "export/sheet.h"

namespace qm::tool {

// What picture.Encode made; valid until the picture is encoded again.
std::string_view PngOf(const StripPicture& picture);

// The editable sheet of image as PNG; raises ESheetError as MakeSheet does.
std::vector<std::uint8_t> SheetPngOf(ByteSpan image);

// The sheet in png; raises ESheetError as ReadSheet does.
ImportedSheet ReadSheetPng(const std::vector<std::uint8_t>& png, const ImportOptions& options);

} // namespace qm::tool
