// r3pak's help as a person writes it: what the command does, how it is
// called, what each operand and option takes in words, and its notes, fitted
// to the width of the terminal it goes to. CLI11's own help shows the
// parser's view instead: value types, REQUIRED, ranges, exclusions.
#pragma once

#include <cstddef>
#include <string>

#include <CLI/CLI.hpp>

namespace zendrel::cli {

class HelpFormatter : public CLI::Formatter {
public:
    // Width 0: that of standard output when the help is made.
    explicit HelpFormatter(std::size_t width = 0) : width_(width) {}

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;

private:
    std::size_t width_;
};

}  // namespace zendrel::cli
