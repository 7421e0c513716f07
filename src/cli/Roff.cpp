/*
 * Escapes plain text for roff, wraps it in requests and fills templates with named parts.
 * RoffFromHelp and RoffExample pass each piece of text through Roff first and then add their own
 * requests around it, which must stay unescaped. FillTemplate stands apart: it inserts its parts
 * as they are, so they must already be in the form the template needs.
 */
#include "cli/Roff.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace zendrel::cli {

namespace {

// The cast is needed because isalnum is undefined for negative char values.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_'; }

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

std::string Roff(std::string_view text) {
    std::string out;
    bool inOption = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const bool wordStart = at == 0 || !IsWordCharacter(text[at - 1]);
        // A dash that follows no word character opens an option, and its dashes are escaped until
        // the word ends: "--dry-run" becomes "\-\-dry\-run", while "read-only" keeps its plain
        // dash.
        if (c == '-' && wordStart) inOption = true;
        if (!IsWordCharacter(c)) inOption = false;
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && inOption) {
            out += "\\-";
        } else if ((c == '.' || c == '\'') && (at == 0 || text[at - 1] == '\n')) {
            // A dot or quote that starts a line would be read as a request; the zero-width "\&"
            // before it prevents that.
            out += "\\&";
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

std::string RoffFromHelp(std::string_view text) {
    std::string out;
    bool inProse = false;
    for (const std::string& line : Lines(text)) {
        if (Trimmed(line).empty()) {
            inProse = false;
            continue;
        }
        // The search starts after the indentation: in "  -q  Quiet" it finds the gap at 4, which
        // leaves "-q" as the term and "Quiet" as its text.
        const std::size_t gap = line.find("  ", 2);
        if (line.starts_with("  ") && gap != std::string::npos) {
            out += ".TP\n.B " + Roff(Trimmed(line.substr(0, gap))) + "\n" + Roff(Trimmed(line.substr(gap))) + "\n";
            inProse = false;
        } else {
            if (!inProse) out += ".PP\n";
            out += Roff(Trimmed(line)) + "\n";
            inProse = true;
        }
    }
    return out;
}

std::string RoffExample(std::string_view what, std::string_view commandLine) {
    std::string sentence(what);
    // The first letter is written in place, so the text must not be empty.
    sentence.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence.front())));
    return ".PP\n" + Roff(sentence) + ":\n.PP\n.RS\n.EX\n" + Roff(commandLine) + "\n.EE\n.RE\n";
}

void FillTemplate(const std::filesystem::path& templatePath, const std::filesystem::path& output,
                  const std::map<std::string, std::string>& parts) {
    std::ifstream in(templatePath);
    std::stringstream text;
    text << in.rdbuf();
    // Tests the input stream, not the buffer: copying an empty template fails only the buffer, so
    // an empty file is accepted.
    if (!in) throw std::runtime_error("cannot read " + templatePath.string());

    // Each "@NAME@" (capitals and "_") is replaced by its part.
    const std::string source = text.str();
    std::string filled;
    std::size_t last = 0;
    for (std::size_t at = source.find('@'); at != std::string::npos; at = source.find('@', at + 1)) {
        const std::size_t close = source.find('@', at + 1);
        if (close == std::string::npos) break;
        const std::string name = source.substr(at + 1, close - at - 1);
        const bool placeholder = !name.empty() && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string::npos;
        // An "@" that opens no placeholder stays in the text, and the next "@" is tried as an
        // opening one: in "a@b @NAME@" the second one opens NAME.
        if (!placeholder) continue;
        const auto part = parts.find(name);
        if (part == parts.end()) throw std::runtime_error(templatePath.string() + ": no part @" + name + "@");
        filled.append(source, last, at - last).append(part->second);
        last = close + 1;
        at = close;
    }
    filled.append(source, last, std::string::npos);

    // Opened only after every place has found its part, so a missing part leaves an existing
    // output file untouched.
    std::ofstream out(output);
    out << filled;
    // Flushed before the test, so that a failed write is noticed here and not lost when the stream
    // closes.
    if (!out.flush()) throw std::runtime_error("cannot write " + output.string());
}

}  // namespace zendrel::cli
