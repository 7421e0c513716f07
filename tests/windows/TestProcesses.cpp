/*
 * Starts child processes for the tests and collects their exit status and output, along with
 * temporary folders, file locks and environment changes. Run and RunAndSignal both go through
 * RunWithBreak, which quotes the arguments into one command line, sends output to files in a
 * TempDir, waits for the child to end and then reads the files back.
 */
#include <windows.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "TestSupport.h"

namespace zendrel::test {

namespace {

// UTF-8 never needs more UTF-16 units than it has bytes, so the byte count is a large enough
// buffer; "é" takes two bytes and shrinks to one unit. Empty or failed input gives an empty
// string.
std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                             static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return wide;
}

// One argument as the C runtime's parser reads it back.
std::wstring Quoted(const std::wstring& argument) {
    // An empty argument still needs quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote: one before a quote becomes three, which
        // read back as a backslash and a literal quote. Before other characters they stay as they
        // are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows these, so they are doubled to keep it from being read as a literal
    // one.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

HANDLE InheritedFile(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A negative delayMs means no break is sent, only a wait for the end. Output goes to files rather
// than pipes, so a child that writes much cannot block while nobody reads.
RunResult RunWithBreak(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir,
                       int delayMs) {
    TempDir capture;
    const std::string outPath = (capture / "out").string();
    const std::string errPath = (capture / "err").string();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = InheritedFile("NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = InheritedFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = InheritedFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);

    std::string program = arguments.at(0);
    // CreateProcessW adds no extension to an explicit program name, so "tool" must become
    // "tool.exe" here.
    if (program.size() < 4 || program.substr(program.size() - 4) != ".exe") program += ".exe";
    std::wstring line = Quoted(Wide(program));
    for (std::size_t i = 1; i < arguments.size(); ++i) line += L" " + Quoted(Wide(arguments[i]));
    const std::wstring folder = workingDir.empty() ? std::wstring() : workingDir.wstring();
    PROCESS_INFORMATION process{};
    // The new process group lets the break reach the child by its process id without also hitting
    // the tests.
    const BOOL started = ::CreateProcessW(Wide(program).c_str(), line.data(), nullptr, nullptr, TRUE,
                                          CREATE_NEW_PROCESS_GROUP, nullptr,
                                          folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    // Saved at once, since the CloseHandle calls below may overwrite it.
    const DWORD error = ::GetLastError();
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) ::CloseHandle(handle);
    if (!started) throw std::runtime_error("cannot run " + program + ": error " + std::to_string(error));

    // A child that ends within the delay gets no break.
    if (delayMs >= 0 && ::WaitForSingleObject(process.hProcess, static_cast<DWORD>(delayMs)) == WAIT_TIMEOUT) {
        ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId);
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    RunResult result;
    // Large codes turn negative: 0xFFFFFFFF becomes -1.
    result.Status = static_cast<int>(status);
    result.Out = ReadFile(outPath);
    result.Err = ReadFile(errPath);
    return result;
}

}  // namespace

TempDir::TempDir() {
    static std::atomic<unsigned> count{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("zendrel-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++count));
        // False means the folder already exists, so the next number is tried; other errors throw.
        if (std::filesystem::create_directory(path_)) return;
    }
}

// Another program's write lock: an open that shares nothing would fail
// while any reader holds the file; a byte range locked exclusively is what
// Windows programs that write take.
bool LockForWriting(NativeFile file) {
    OVERLAPPED at{};
    // The range starts at offset 0 and has the greatest length, so it covers the whole file. A
    // conflicting lock gives false at once instead of a wait.
    return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at) != 0;
}

RunResult Run(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir) {
    return RunWithBreak(arguments, workingDir, -1);
}

// The signal number is ignored; what the child gets is a Ctrl+Break.
RunResult RunAndSignal(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir, int,
                       int delayMs) {
    return RunWithBreak(arguments, workingDir, delayMs);
}

ProcessId EndedProcessId() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Held in a writable string because CreateProcessW may modify the command line.
    std::wstring line = L"cmd.exe /c exit";
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &process)) {
        throw std::runtime_error("cannot start cmd.exe");
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    const ProcessId id = process.dwProcessId;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return id;
}

// An empty value makes _putenv_s remove the variable, so null and "" both unset it.
void SetEnvironment(const char* name, const char* value) { ::_putenv_s(name, value != nullptr ? value : ""); }

bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function and that of Windows does not.
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace zendrel::test
