/*
 * Breaks help text between words, measuring characters rather than bytes. WrapLines gathers lines
 * that begin with a word into a paragraph for WrapWords; an indented or empty line ends that
 * paragraph and goes through WrapLine, which uses WrapWords for its pieces.
 */
#include "cli/TextWrap.h"

#include <algorithm>

namespace zendrel::cli {

namespace {

// Text narrower than this is no longer read as lines but as words.
constexpr std::size_t kNarrowestText = 20;

}  // namespace

// Counts the bytes that begin a character and passes over UTF-8 continuation bytes (10xxxxxx).
// Each code point is taken as one column.
std::size_t Columns(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::vector<std::string> WrapWords(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        // The 1 is the space between. At width 10, "hello" and "word" take 5 + 1 + 4 and share a
        // line, while "world" would make 11 and starts a new one.
        if (!line.empty() && Columns(line) + 1 + Columns(word) > width) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        at = end;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string WrapLine(std::string_view line, std::size_t width) {
    if (Columns(line) <= width) return std::string(line);
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos) return {};
    // A term and its text, set apart by two spaces or more: the text goes on
    // under itself while that leaves it room, and under the term otherwise.
    const std::size_t gap = indent > 0 ? line.find("  ", indent) : std::string_view::npos;
    // In "  term   what" the indent is 2, the gap begins at 6 and what is 9. At width 80 later
    // lines hang at 9; at 28, less than 9 + 20, they hang at 6, four past the term.
    const std::size_t what = gap != std::string_view::npos ? line.find_first_not_of(' ', gap) : gap;
    const bool besideTerm = what != std::string_view::npos && width >= what + kNarrowestText;
    const std::size_t start = besideTerm ? what : indent;
    const std::size_t hang = besideTerm || what == std::string_view::npos ? start : indent + 4;
    std::string text(line.substr(0, start));
    // The inner min keeps the unsigned subtraction from going below zero when the hang exceeds the
    // width. With the floor of 20, lines may be wider than a very small width.
    const std::vector<std::string> words =
        WrapWords(line.substr(start), std::max(width - std::min(width, hang), kNarrowestText));
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text.append("\n").append(hang, ' ');
        text += words[i];
    }
    return text;
}

std::string WrapLines(std::string_view text, std::size_t width) {
    std::string wrapped;
    std::string paragraph;
    const auto endParagraph = [&] {
        for (const std::string& line : WrapWords(paragraph, width)) wrapped += line + "\n";
        paragraph.clear();
    };
    // With <= the empty piece after a final newline is visited too; it ends the paragraph but adds
    // no line.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.front() != ' ') {
            if (!paragraph.empty()) paragraph += ' ';
            paragraph.append(line);
        } else {
            // What has been gathered goes out first, to keep the order of the text.
            endParagraph();
            if (end < text.size() || !line.empty()) wrapped += WrapLine(line, width) + "\n";
        }
        at = end + 1;
    }
    endParagraph();
    // Each line was given a newline, so the last one is taken back when the text had none.
    if (!text.ends_with('\n') && wrapped.ends_with('\n')) wrapped.pop_back();
    return wrapped;
}

}  // namespace zendrel::cli
