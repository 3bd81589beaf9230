// quillmark-tool list: its command line and messages; the rows are
// list_rows.h's.

#include <memory>
#include <string>

#include "commands.h"
#include "data/errors.h"
#include "data/escaping.h"
#include "data/text.h"
#include "list_rows.h"
#include "listing/listing_order.h"
#include "tool_output.h"

namespace qm::tool {

// Loads only the unit names, country names and equipment records, then writes one row per listed
// record to standard output in the chosen order and format.
int RunList(const Arguments& arguments, const ToolStreams& streams) {
    CommandLine line("list", "the listing as text",
                     "Prints the listing that \"GO\" builds, one row per line: number, "
                     "class, country, unit name and icon name, separated by tabs. Needs the "
                     "equipment file and the name tables, not the archive.",
                     streams);
    const auto sort = line.AddOption({{"sort"},
                                      "The order: class (\"Class, Country, Name\", the "
                                      "default) or icon (\"Icon, Country, Name\").",
                                      "class|icon",
                                      "class"});
    const auto json =
        line.AddOption({{"json"}, "One JSON object per row instead of tabs.", {}, {}});
    line.AddArgument("FOLDER", "The game folder (default: the working folder).", "[FOLDER]");
    // The folder argument is optional, so zero or one positional argument is accepted.
    if (const int code = line.Parse(arguments, 0, 1); code >= 0) {
        return code;
    }
    ListingOrder order;
    // An unknown --sort value is a usage error, and ParseListingOrder supplies the message.
    if (std::string sortError; !ParseListingOrder(line.Value(sort), order, sortError)) {
        return line.UsageError(sortError);
    }
    const RowFormat format = line.IsSet(json) ? RowFormat::Json : RowFormat::Tsv;

    auto data = std::make_unique<GameData>(); // large: keep it off the stack
    UseGameFiles(*data, FolderArgument(line.Argument(0)));
    // What "GO" needs: the names and the records; the archive only paints.
    const std::string equipPath = data->PathOf(EquipFileName);
    // The tables load in this order: unit names, country names, then equipment. The first that
    // fails ends the command with its LoadStep code.
    if (const int code =
            LoadStep(line, data->PathOf(UnitNamesFileName), [&] { data->LoadUnitNames(); });
        code >= 0) {
        return code;
    }
    if (const int code =
            LoadStep(line, data->PathOf(CountryNamesFileName), [&] { data->LoadCountryNames(); });
        code >= 0) {
        return code;
    }
    if (const int code = LoadStep(line, equipPath, [&] { data->LoadEquipFile(); }); code >= 0) {
        return code;
    }
    // The first record is never listed, so 0 or 1 records leave nothing to print. With 1, for
    // example, the message reads "1 record".
    if (data->EquipCount < 2) {
        line.Message(Escaped(equipPath) + ": " + std::to_string(data->EquipCount) +
                     (data->EquipCount == 1 ? " record" : " records") +
                     "; nothing to list, since the first record is never listed.");
        return ExitProblems;
    }

    CheckedOutput out(streams.Out, "standard output");
    try {
        WriteListRows(*data, order, format, out);
    } catch (const EOutputError&) {
        throw;
    } catch (const EQuillError& e) {
        // Rows already written are flushed before the message, so they appear ahead of the error.
        out.Flush();
        // The error text is in the game's encoding, so it is converted to UTF-8 and then escaped
        // before it is printed.
        line.Message(Escaped(Utf8OfGameText(WithClosingPeriod(e.what()))));
        return ExitProblems;
    }
    out.Flush();
    return ExitFine;
}

} // namespace qm::tool
