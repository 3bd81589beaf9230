/*
 * Reads a command line into the options and positional arguments declared by AddOption and
 * AddPositional, and writes the help text that lists them. AddOption keeps options_, set_ and
 * values_ in step, so one OptionId indexes all three. Parse first clears what an earlier call
 * found. It then sends each argument to the positional list, through Register and TakeValue for a
 * long option, or through ParseShortOptions for a group of one-letter ones. Unknown names gather
 * in unknown_ and value errors in error_, for ErrorText; HelpText sizes one names column and lays
 * out each entry with WrapText.
 */
#include "argument_parser.h"

#include <algorithm>
#include <cstdint>

#include "argument_text.h"

namespace qm::tool {

namespace {

// The help text's columns: two spaces, the names, one space, the description
// up to column 79; names wider than this wrap onto lines of their own.
constexpr std::size_t HelpIndent = 2;
// Caps the names column, so the description keeps at least 79 - (2 + 50 + 1) = 26 columns.
constexpr std::size_t MaxNameWidth = 50;
constexpr std::size_t HelpWidth = 79;

// Space and tab through carriage return; line feed counts, so an embedded newline is also a place
// to break.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// "  NAMES  description", the description broken at blanks (or anywhere, for
// a word longer than its column), the names cut into pieces of width. The
// texts are the tool's own and plain ASCII.
std::string WrapText(std::string_view names, std::size_t width, std::string_view description) {
    // How far into names the written pieces reach; once names is used up, each further line gets
    // an empty piece padded to width.
    std::size_t nameAt = 0;
    const auto nextNames = [&] {
        const std::string_view piece = names.substr(std::min(nameAt, names.size()), width);
        nameAt += piece.size();
        return piece;
    };
    std::string text;
    // Room for the description on each line: width 23 gives 79 - (2 + 23 + 1) = 53.
    const std::ptrdiff_t max = static_cast<std::ptrdiff_t>(HelpWidth - (HelpIndent + width + 1));
    const auto length = static_cast<std::ptrdiff_t>(description.size());
    std::ptrdiff_t lineStart = 0;
    std::ptrdiff_t lastBreakable = -1;
    std::ptrdiff_t column = 0;
    for (std::ptrdiff_t i = 0; i < length; ++i) {
        ++column;
        const char c = description[static_cast<std::size_t>(i)];
        if (IsBlank(c)) {
            lastBreakable = i;
        }
        std::ptrdiff_t breakAt = -1;
        std::ptrdiff_t nextLineStart = -1;
        // Past max, a line breaks at its last blank, which is dropped; with no blank it is cut
        // where it stands, splitting a long word. The last character and an embedded newline also
        // end a line.
        if (column > max && lastBreakable != -1) {
            breakAt = lastBreakable;
            nextLineStart = lastBreakable + 1;
        } else if ((column > max - 1 && lastBreakable == -1) || i == length - 1) {
            breakAt = i + 1; // no blank to break at, or the end
            nextLineStart = breakAt;
        } else if (c == '\n') {
            breakAt = i;
            nextLineStart = i + 1;
        }
        if (breakAt == -1) {
            continue;
        }
        std::string piece(nextNames());
        piece.resize(std::max(piece.size(), width), ' ');
        text.append(HelpIndent, ' ');
        text += piece;
        text += ' ';
        text += description.substr(static_cast<std::size_t>(lineStart),
                                   static_cast<std::size_t>(breakAt - lineStart));
        text += '\n';
        column = 0;
        lastBreakable = -1;
        lineStart = nextLineStart;
        if (lineStart < length && IsBlank(description[static_cast<std::size_t>(lineStart)])) {
            ++lineStart; // no line starts with a blank
        }
        // The character at lineStart is taken as read: the loop goes on after it.
        i = lineStart;
    }
    // Names longer than the description's lines continue below it, one unpadded piece per line; an
    // empty description skips the loop, so all its names come out here.
    while (nameAt < names.size()) {
        text.append(HelpIndent, ' ');
        text += nextNames();
        text += '\n';
    }
    return text;
}

// "-o, --output <NEW.dat>".
std::string NamesText(const OptionDefinition& option) {
    std::string text;
    for (const std::string& name : option.Names) {
        if (!text.empty()) {
            text += ", ";
        }
        // A name of one byte gets one dash, a longer one two.
        text += name.size() == 1 ? "-" : "--";
        text += name;
    }
    if (!option.ValueName.empty()) {
        text += " <" + option.ValueName + ">";
    }
    return text;
}

} // namespace

// The id is the option's index in all three parallel vectors, and it stays valid because options
// are only appended.
ArgumentParser::OptionId ArgumentParser::AddOption(OptionDefinition option) {
    options_.push_back(std::move(option));
    set_.push_back(false);
    values_.emplace_back();
    return options_.size() - 1;
}

void ArgumentParser::AddPositional(ArgumentDefinition positional) {
    positionals_.push_back(std::move(positional));
}

// The first option whose Names holds name wins; options_.size() is the not-found mark that
// Register, TakeValue and IsSet test for.
ArgumentParser::OptionId ArgumentParser::Find(std::string_view name) const {
    for (OptionId id = 0; id < options_.size(); ++id) {
        const std::vector<std::string>& names = options_[id].Names;
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            return id;
        }
    }
    return options_.size();
}

bool ArgumentParser::Register(std::string_view name) {
    const OptionId id = Find(name);
    if (id == options_.size()) {
        unknown_.emplace_back(name);
        return false;
    }
    set_[id] = true;
    return true;
}

bool ArgumentParser::TakeValue(std::string_view name, const std::string& argument,
                               const std::vector<std::string>& arguments, std::size_t& at) {
    const OptionId id = Find(name);
    // ParseShortOptions calls this with unknown names too, or with an empty one after a surrogate;
    // Register has already noted those.
    if (id == options_.size()) {
        return true;
    }
    const std::size_t assign = argument.find('=');
    if (options_[id].ValueName.empty()) {
        if (assign != std::string::npos) {
            // A switch given "--json=1" is refused naming the text before the '=', "--json"; a
            // later error replaces an earlier one.
            error_ = "Unexpected value after '" + argument.substr(0, assign) + "'.";
            return false;
        }
        return true;
    }
    if (assign != std::string::npos) {
        values_[id].push_back(argument.substr(assign + 1));
        return true;
    }
    // at is Parse's loop index, so stepping it consumes the next argument as the value, whatever
    // it looks like ("--output -x" gives "-x").
    if (++at == arguments.size()) {
        error_ = "Missing value after '" + argument + "'.";
        return false;
    }
    values_[id].push_back(arguments[at]);
    return true;
}

// Each character after the dash is an option of one letter, until one that
// takes a value, which takes the rest (after an '=', if one follows) or else
// the next argument. Characters are UTF-16 units: one beyond U+FFFF is two
// unknown options, each shown as '?'.
bool ArgumentParser::ParseShortOptions(const std::string& given,
                                       const std::vector<std::string>& arguments, std::size_t& at) {
    bool ok = true;
    std::string name;
    const std::string argument = ValidUtf8(given); // so that units and bytes agree
    const std::u16string units = Utf16Of(argument);
    std::size_t byte = 1; // where units[pos] starts in argument
    for (std::size_t pos = 1; pos < units.size(); ++pos) {
        const char16_t unit = units[pos];
        // A character past U+FFFF arrives as two surrogate units, each noted as '?'. Its four
        // bytes are counted once, at the low half: U+1F600 gives D83D DE00, and byte goes from 1
        // to 5.
        if (unit >= 0xD800 && unit < 0xE000) {
            unknown_.emplace_back("?");
            ok = false;
            name.clear(); // no option's name
            byte += unit >= 0xDC00 ? 4 : 0;
            continue;
        }
        // argument is valid UTF-8, so each non-surrogate unit took one, two or three bytes, U+FFFD
        // three.
        const std::size_t bytes = unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        name = argument.substr(byte, bytes);
        byte += bytes;
        if (!Register(name)) {
            ok = false;
            continue;
        }
        const OptionId id = Find(name);
        const bool equalsNext = pos + 1 < units.size() && units[pos + 1] == u'=';
        if (!options_[id].ValueName.empty()) {
            // The letters after a value-taking one are its value and the group ends without
            // TakeValue: "-oFILE" takes FILE from byte 2, "-o=FILE" from byte 3.
            if (pos + 1 < units.size()) {
                // A byte offset into argument, not the argument index of the same name.
                const std::size_t at = equalsNext ? byte + 1 : byte;
                // The value as given, its bytes unchanged (a path), where the
                // letters before it were valid UTF-8 and so stand at the same place.
                const bool samePlace = given.compare(0, at, argument, 0, at) == 0;
                values_[id].push_back(samePlace ? given.substr(at) : argument.substr(at));
                return ok;
            }
            break;
        }
        // A switch followed by '=' stops here, and TakeValue reports "Unexpected value after '-v'"
        // for "-v=1".
        if (equalsNext) {
            break;
        }
    }
    // name is the last letter handled; a switch without '=', or an unknown or empty name, gets
    // true from TakeValue.
    return TakeValue(name, argument, arguments, at) && ok;
}

bool ArgumentParser::Parse(const std::vector<std::string>& arguments) {
    // Only what earlier calls found is cleared; the declared options stay.
    error_.clear();
    unknown_.clear();
    positional_.clear();
    std::fill(set_.begin(), set_.end(), false);
    for (std::vector<std::string>& values : values_) {
        values.clear();
    }
    bool ok = true;
    bool onlyPositional = false;
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (onlyPositional) {
            positional_.push_back(argument);
        } else if (argument == "--") {
            onlyPositional = true;
        } else if (argument.starts_with("--")) {
            // The name runs from after "--" to the first '=': "--level=info" gives "level".
            // Without '=', npos - 2 is huge and substr stops at the end.
            const std::string name = argument.substr(2, argument.find('=', 2) - 2);
            if (!Register(name) || !TakeValue(name, argument, arguments, at)) {
                ok = false;
            }
        } else if (argument.starts_with("-") && argument.size() > 1) {
            if (!ParseShortOptions(argument, arguments, at)) {
                ok = false;
            }
        } else {
            positional_.push_back(argument);
        }
    }
    return ok;
}

std::string ArgumentParser::ErrorText() const {
    // A value error hides the unknown names.
    if (!error_.empty()) {
        return error_;
    }
    if (unknown_.size() == 1) {
        return "Unknown option '" + unknown_.front() + "'.";
    }
    if (unknown_.size() > 1) {
        std::string text = "Unknown options: ";
        for (std::size_t i = 0; i < unknown_.size(); ++i) {
            text += (i ? ", " : "") + unknown_[i];
        }
        return text + ".";
    }
    return {};
}

bool ArgumentParser::IsSet(std::string_view name) const {
    const OptionId id = Find(name);
    return id < options_.size() && set_[id];
}

std::string ArgumentParser::Value(OptionId option) const {
    // Values already falls back to the default, giving the last given value, else the default,
    // else an empty string.
    const std::vector<std::string> values = Values(option);
    return values.empty() ? std::string() : values.back();
}

std::vector<std::string> ArgumentParser::Values(OptionId option) const {
    if (!values_[option].empty()) {
        return values_[option];
    }
    if (!options_[option].Default.empty()) {
        return {options_[option].Default};
    }
    return {};
}

std::string ArgumentParser::HelpText(std::string_view usage) const {
    std::string text = "Usage: " + std::string(usage);
    if (!options_.empty()) {
        text += " [options]";
    }
    // An empty Syntax keeps a positional off the usage line, but it is still listed below.
    for (const ArgumentDefinition& positional : positionals_) {
        if (!positional.Syntax.empty()) {
            text += " " + positional.Syntax;
        }
    }
    text += '\n';
    if (!description_.empty()) {
        text += description_ + '\n';
    }
    text += '\n';
    // One column of names for the options and the arguments alike.
    std::vector<std::string> names;
    std::size_t width = 0;
    for (const OptionDefinition& option : options_) {
        names.push_back(NamesText(option));
        width = std::max(width, names.back().size());
    }
    for (const ArgumentDefinition& positional : positionals_) {
        width = std::max(width, positional.Name.size());
    }
    // One space of gap after the widest name, capped at MaxNameWidth: a widest "-o, --output
    // <NEW.dat>" (22) gives 23.
    width = std::min(width + 1, MaxNameWidth);
    if (!options_.empty()) {
        text += "Options:\n";
        for (std::size_t i = 0; i < options_.size(); ++i) {
            text += WrapText(names[i], width, options_[i].Description);
        }
    }
    if (!positionals_.empty()) {
        if (!options_.empty()) {
            text += '\n';
        }
        text += "Arguments:\n";
        for (const ArgumentDefinition& positional : positionals_) {
            text += WrapText(positional.Name, width, positional.Description);
        }
    }
    return text;
}

} // namespace qm::tool
