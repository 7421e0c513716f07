/*
 * Gets bracketed words through CLI11 unchanged: MarkBracketedWords runs before parsing, and
 * UnmarkBracketedWords must have been applied to the app by then.
 */
#include "cli/LiteralWords.h"

#include <algorithm>

namespace zendrel::cli {

namespace {

// A control character no one types: the word it begins no longer begins with "[".
constexpr char kMark = '\x1f';

// "[]" counts, a lone "[" does not.
bool Bracketed(const std::string& word) { return word.size() >= 2 && word.front() == '[' && word.back() == ']'; }

}  // namespace

std::vector<std::string> MarkBracketedWords(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = argc - 1; i > 0; --i) {
        std::string word = argv[i];
        if (Bracketed(word)) word.insert(word.begin(), kMark);
        words.push_back(std::move(word));
    }
    return words;
}

void UnmarkBracketedWords(CLI::App& app) {
    const CLI::Validator unmark(
        [](std::string& word) {
            // The rest must be bracketed too, so another word that was typed with this character
            // in front keeps it.
            if (word.size() > 1 && word.front() == kMark && Bracketed(word.substr(1))) word.erase(0, 1);
            return std::string();
        },
        "");
    for (CLI::Option* option : app.get_options()) {
        // Options that take no value, such as flags, have no word to restore.
        if (option->get_expected_max() != 0) option->transform(unmark);
    }
    for (CLI::App* subcommand : app.get_subcommands({})) UnmarkBracketedWords(*subcommand);
}

}  // namespace zendrel::cli
