/*
 * Turns the wide arguments into UTF-8 strings with a null-terminated pointer array over them, and
 * apart from that sets the standard streams to binary and the console to UTF-8.
 */
#include "platform/windows/ProgramArguments.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace zendrel {

namespace {

std::string Utf8(const wchar_t* wide) {
    // The count includes the terminating null: "ab" gives 3, and pop_back leaves 2. A count of 1
    // is an empty string, 0 a failure.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.pop_back();
    return text;
}

}  // namespace

ProgramArguments::ProgramArguments(int argc, wchar_t** argv) {
    words_.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) words_.push_back(Utf8(argv[i]));
    // Taken once all the words are in place, since moving a short string can move its characters
    // too.
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
}

void PrepareConsole() {
    // Bytes as they are: cat writes files, and lines end in "\n" as on Linux.
    for (std::FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
    for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE console = ::GetStdHandle(stream);
        DWORD mode = 0;
        // This fails for a file or a pipe, which is then left alone.
        if (::GetConsoleMode(console, &mode) != 0) {
            ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
        }
    }
}

}  // namespace zendrel
