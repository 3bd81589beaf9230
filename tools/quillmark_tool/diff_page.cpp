/*
 * Writes diff's HTML page into OUTDIR: the folder is created if needed, an index.html without
 * PageMarker is refused, and then each changed icon's old and new bytes are painted with one
 * StripPicture and saved as PNG files. A table row per icon names the entry, its view detail and
 * the two pictures, or "not drawn" for a side that cannot be painted. All files go through one
 * SafeWriter, pictures first and index.html last.
 */
#include "diff_page.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "data/archive.h"
#include "data/escaping.h"
#include "data/path_text.h"
#include "export/file_bytes.h"
#include "export/picture_file.h"
#include "export/safe_writer.h"
#include "html_text.h"

namespace qm::tool {

namespace {

// Marks a page as diff's, so that a later diff may replace it.
constexpr const char* PageMarker = "<meta name=\"generator\" content=\"quillmark-tool diff\">";
// An existing index.html larger than 64 MiB, or one that cannot be read, is treated as foreign.
constexpr std::uint64_t MaxPageSize = 64u << 20;

// An index.html that is not an earlier diff's page is the user's: kept.
void RefuseForeignPage(const OutputFolder& folder) {
    // With no index.html in the folder there is nothing to protect.
    if (!folder.Holds("index.html")) {
        return;
    }
    std::string page;
    if (!folder.ReadSmallFile("index.html", MaxPageSize, page) ||
        page.find(PageMarker) == std::string::npos) {
        throw EOutputError(folder.PathOf("index.html"),
                           "is no page of an earlier diff; not replaced (remove it or name "
                           "another folder)");
    }
}

} // namespace

void WriteDiffPage(const std::string& outDir, const std::string& oldShown,
                   const std::string& newShown, const std::vector<ChangedIcon>& icons) {
    std::error_code error;
    // The result is not checked here; a folder that already exists is fine.
    std::filesystem::create_directory(FsPath(outDir), error);
    const OutputFolder folder(outDir);
    RefuseForeignPage(folder);
    SafeWriter writer;
    PictureOptions options;
    // One picture object is reused for every image, and its Encoded bytes are written right after
    // each Encode.
    auto picture = std::make_unique<StripPicture>(options);
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta "
                       "charset=\"utf-8\">\n" +
                       std::string(PageMarker) +
                       "\n<title>Changed icons</title>\n"
                       "<style>img{image-rendering:pixelated}</style>\n</head>\n"
                       "<body>\n<h1>Changed icons</h1>\n<p>Old: " +
                       HtmlEscaped(Escaped(oldShown)) +
                       "<br>New: " + HtmlEscaped(Escaped(newShown)) +
                       "</p>\n<table>\n<tr><th>Entry</th><th>Views</th>"
                       "<th>Old</th><th>New</th></tr>\n";
    for (std::size_t i = 0; i < icons.size(); ++i) {
        std::string cells[2];
        const std::vector<std::uint8_t>* images[2] = {&icons[i].Old, &icons[i].New};
        for (int side = 0; side < 2; ++side) {
            const std::string name =
                "icon-" + std::to_string(i + 1) + (side == 0 ? "-old.png" : "-new.png");
            const std::vector<std::uint8_t>& bytes = *images[side];
            std::string reason;
            // Only the bytes a fetch reads are drawn.
            if (picture->Paint(ByteSpan(bytes.data(), std::min(bytes.size(), IconBufferSize))) &&
                picture->Encode(reason)) {
                writer.WriteFile(folder, name, ByteSpan(picture->Encoded()));
                cells[side] =
                    "<img src=\"" + name + "\" alt=\"" + HtmlEscaped(icons[i].Name) + "\">";
            } else {
                cells[side] = "not drawn";
            }
        }
        html += "<tr><td>" + HtmlEscaped(icons[i].Name) + "</td><td>" +
                HtmlEscaped(icons[i].Detail) + "</td><td>" + cells[0] + "</td><td>" + cells[1] +
                "</td></tr>\n";
    }
    html += "</table>\n</body>\n</html>\n";
    // The page is written after every picture it names.
    writer.WriteFile(folder, "index.html", html);
}

} // namespace qm::tool
