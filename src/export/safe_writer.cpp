/*
 * Holds the system-independent half of the safe writer: joining and splitting paths, the test hook
 * that counts write steps, and the SafeWriter entry points that build a PendingFile, write bytes
 * into it and commit it. A path the user gives is either sent to the standard output or split into
 * a folder and a name, and that folder is opened as an OutputFolder owned by the PendingFile. The
 * write-step counter is process-wide state that the system halves advance through ReportWriteStep.
 */
#include "export/safe_writer.h"

#include <filesystem>

#include "data/game_data.h"
#include "data/path_text.h"

namespace qm {

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

} // namespace

// --- EOutputError ----------------------------------------------------------

EOutputError::EOutputError(std::string path, std::string reason, int systemError)
    : EQuillError(path + ": " + reason), path_(std::move(path)), reason_(std::move(reason)),
      systemError_(systemError) {}

// --- OutputFolder ----------------------------------------------------------

std::string OutputFolder::PathOf(std::string_view name) const {
    // An empty folder path stands for the current folder, so the bare name is what messages show.
    if (path_.empty()) {
        return std::string(name);
    }
    std::string path = path_;
    // A folder path that already ends in a separator gets no second one, so "out/" and "a.bin"
    // give "out/a.bin".
    if (!IsSeparator(path.back())) {
#ifdef _WIN32
        path += '\\';
#else
        path += '/';
#endif
    }
    return path.append(name);
}

// --- Write steps -----------------------------------------------------------

namespace {

// These are shared by every writer in the process, not kept per SafeWriter.
WriteStepHook writeStepHook = nullptr;
int writeStep = 0;

} // namespace

void SetWriteStepHookForTests(WriteStepHook hook) {
    writeStepHook = hook;
    writeStep = 0;
}

void ReportWriteStep() {
    if (writeStepHook) {
        // Steps are numbered from 1, across all files written since the hook was last set.
        writeStepHook(++writeStep);
    }
}

// --- SafeWriter ------------------------------------------------------------

std::string SafeWriter::NextTemporaryName() const {
    return namer_ ? namer_() : RandomTemporaryName();
}

bool SafeWriter::IsInput(const FileIdentity& file) const {
    for (const FileIdentity& input : inputs_) {
        if (input == file) {
            return true;
        }
    }
    return false;
}

PendingFile SafeWriter::Create(const OutputFolder& folder, std::string_view name) const {
    return PendingFile(folder, std::string(name), *this);
}

void SafeWriter::WriteFile(const OutputFolder& folder, std::string_view name,
                           std::string_view bytes) const {
    // If Write throws, the file is destroyed uncommitted and the target stays as it was.
    PendingFile file = Create(folder, name);
    file.Write(bytes);
    file.Commit();
}

void SafeWriter::WriteFile(const OutputFolder& folder, std::string_view name,
                           ByteSpan bytes) const {
    WriteFile(folder, name,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

PendingFile SafeWriter::Create(const std::string& path) const {
    // This is checked before splitting, so "-" or a link to the standard output is never split
    // into a folder and a name.
    if (NamesStandardOutput(path)) {
        return PendingFile(*this);
    }
    std::string folderPath;
    std::string name;
    if (!SplitOutputPath(path, folderPath, name)) {
        throw EOutputError(path, "names a folder, not a file");
    }
    // The PendingFile owns this folder, so the folder stays open as long as the file does.
    return PendingFile(std::make_unique<OutputFolder>(folderPath), name, *this);
}

void SafeWriter::WriteFile(const std::string& path, std::string_view bytes) const {
    PendingFile file = Create(path);
    file.Write(bytes);
    file.Commit();
}

void SafeWriter::WriteFile(const std::string& path, ByteSpan bytes) const {
    WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void ProtectGameFiles(SafeWriter& writer, const GameData& data) {
    for (const char* name : {UnitNamesFileName, CountryNamesFileName, EquipFileName}) {
        writer.ProtectInput(data.PathOf(name));
    }
    writer.ProtectInput(data.ArchiveFilePath());
}

bool IsTemporaryName(std::string_view name) {
    constexpr std::string_view Prefix = ".quillmark-";
    constexpr std::string_view Suffix = ".tmp";
    constexpr std::size_t HexDigits = 16;
    // This accepts only the shape RandomTemporaryName makes: 11 prefix characters, 16 lowercase
    // hex digits and 4 suffix characters, 31 in all.
    if (name.size() != Prefix.size() + HexDigits + Suffix.size() ||
        name.substr(0, Prefix.size()) != Prefix ||
        name.substr(name.size() - Suffix.size()) != Suffix) {
        return false;
    }
    for (const char c : name.substr(Prefix.size(), HexDigits)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

bool SplitOutputPath(const std::string& path, std::string& folder, std::string& name) {
    if (path.empty() || IsSeparator(path.back())) {
        return false;
    }
    const std::filesystem::path p = FsPath(path);
    name = Utf8OfPath(p.filename());
    // This refuses names such as "x/..", whose last part names a folder rather than a file.
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // A bare "a.bin" gives an empty folder, which OutputFolder opens as the current folder.
    folder = Utf8OfPath(p.parent_path());
    // If the parent comes out empty but the path began with a separator, the folder becomes that
    // separator, so the file goes to the root and not the current folder.
    if (folder.empty() && IsSeparator(path.front())) {
        folder.assign(1, path.front());
    }
    return true;
}

} // namespace qm
