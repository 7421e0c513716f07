// A Windows program's start: its wide command line as the UTF-8 words the
// rest of the program takes, and a console that shows UTF-8 as it is written.
#pragma once

#include <string>
#include <vector>

namespace zendrel {

class ProgramArguments {
public:
    ProgramArguments(int argc, wchar_t** argv);
    int Count() const { return static_cast<int>(pointers_.size()) - 1; }
    char** Values() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;  // into words_, and a null one as argv has
};

// What the program writes is UTF-8 with the terminal's escapes for the
// progress line: the console is told so; files and pipes take the bytes as
// they are, with no "\r" added.
void PrepareConsole();

}  // namespace zendrel
