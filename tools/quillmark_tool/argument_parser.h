#pragma once
// quillmark-tool's command-line parser: options with and without a value,
// positional arguments, the error text of a command line it refuses and the
// help text that lists them all. Arguments are UTF-8 (argument_text.h makes
// them so). Used by tool_command.h's CommandLine, which every command builds,
// and by export's choice of form.
//
// How a command line is read: any option anywhere; "--name value" and
// "--name=value"; one-letter options compacted ("-ab"), the first with a
// value taking the rest ("-oFILE", "-o=FILE") or the next argument; "--"
// ends the options; a lone "-" is an argument. An option given twice keeps
// both values; unknown options are all named in the error.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm::tool {

struct OptionDefinition {
    std::vector<std::string> Names; // one letter: "-x"; longer: "--name"
    std::string Description;
    std::string ValueName; // empty: the option takes no value
    std::string Default;   // the value when not given; empty: none
};

struct ArgumentDefinition {
    std::string Name;
    std::string Description;
    std::string Syntax; // how the usage line shows it; empty: not shown
};

class ArgumentParser {
public:
    using OptionId = std::size_t;

    void SetDescription(std::string text) { description_ = std::move(text); }
    OptionId AddOption(OptionDefinition option);
    void AddPositional(ArgumentDefinition positional);
    const std::vector<OptionDefinition>& Options() const { return options_; }
    bool Knows(std::string_view name) const { return Find(name) < options_.size(); }

    // arguments[0] is the program and is skipped. False when the line holds
    // an unknown option, an option without its value or a switch with one;
    // what was understood is kept all the same.
    bool Parse(const std::vector<std::string>& arguments);
    std::string ErrorText() const;

    bool IsSet(OptionId option) const { return set_[option]; }
    bool IsSet(std::string_view name) const;
    // The last value given, else the default.
    std::string Value(OptionId option) const;
    std::vector<std::string> Values(OptionId option) const;
    const std::vector<std::string>& Positional() const { return positional_; }

    // "Usage: USAGE [options] SYNTAX...", the description, the options and
    // the arguments, each with its description wrapped to the terminal's
    // 79 columns.
    std::string HelpText(std::string_view usage) const;

private:
    // The option named name, or options_.size().
    OptionId Find(std::string_view name) const;
    // Notes name as found; false (and noted as unknown) when no option has it.
    bool Register(std::string_view name);
    // The value of the option name, from after the '=' in argument or from
    // the next argument; false with the error text set when it is missing,
    // or given to an option that takes none.
    bool TakeValue(std::string_view name, const std::string& argument,
                   const std::vector<std::string>& arguments, std::size_t& at);
    bool ParseShortOptions(const std::string& argument, const std::vector<std::string>& arguments,
                           std::size_t& at);

    std::string description_;
    std::vector<OptionDefinition> options_;
    std::vector<ArgumentDefinition> positionals_;

    std::string error_;
    std::vector<std::string> unknown_;
    std::vector<bool> set_;
    std::vector<std::vector<std::string>> values_;
    std::vector<std::string> positional_;
};

} // namespace qm::tool
