#include "cli/FuseSession.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/IoError.h"

namespace zendrel::cli {

namespace {

// The parent leaves once the child is ready, with the status of what was
// reported until then (a table cut short: 2, though the rest is mounted);
// the child goes on serving, away from the terminal.
void DetachOnceReady(const std::string& mountPoint, CliContext& context) {
    int ready[2];
    if (::pipe(ready) != 0) throw IoError(mountPoint, "cannot mount", errno);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw IoError(mountPoint, "cannot mount", errno);
    if (child > 0) {
        ::close(ready[1]);
        // A child that died before it was ready says nothing.
        unsigned char status = kExitError;
        if (::read(ready[0], &status, 1) != 1) status = kExitError;
        ::_exit(status);
    }
    ::close(ready[0]);
    ::setsid();
    // Not to hold the folder it was started in.
    if (::chdir("/") != 0) throw IoError("/", "cannot change to the folder", errno);
    const int nothing = ::open("/dev/null", O_RDWR);
    if (nothing >= 0) {
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nothing, stream);
        if (nothing > STDERR_FILENO) ::close(nothing);
    }
    const auto status = static_cast<unsigned char>(context.Status());
    // A parent that is gone no longer waits for it.
    [[maybe_unused]] const ssize_t told = ::write(ready[1], &status, 1);
    ::close(ready[1]);
}

struct FuseArgs {
    fuse_args Args = FUSE_ARGS_INIT(0, nullptr);
    ~FuseArgs() { fuse_opt_free_args(&Args); }
};

}  // namespace

void ServeSession(const fuse_lowlevel_ops& operations, void* data, const std::string& mountPoint,
                  const std::string& source, const std::string& options, bool background, CliContext& context,
                  const std::function<void(fuse_session*)>& started, const std::function<void()>& unmounted) {
    // Commas would end the option; the name is for the system's table only.
    std::string name = source;
    for (char& c : name) {
        if (c == ',' || c == '\\') c = '_';
    }
    FuseArgs args;
    for (const std::string& arg :
         {std::string("r3pak"), std::string("-o"), options + ",subtype=r3pak,fsname=" + name}) {
        fuse_opt_add_arg(&args.Args, arg.c_str());
    }
    std::unique_ptr<fuse_session, void (*)(fuse_session*)> session(
        fuse_session_new(&args.Args, &operations, sizeof operations, data), fuse_session_destroy);
    if (!session) throw IoError(mountPoint, "cannot mount", "FUSE refused the options");
    if (fuse_session_mount(session.get(), mountPoint.c_str()) != 0) {
        throw IoError(mountPoint, "cannot mount",
                      "FUSE could not mount it (is /dev/fuse usable and fusermount3 installed?)");
    }
    if (fuse_set_signal_handlers(session.get()) != 0) {
        fuse_session_unmount(session.get());
        throw IoError(mountPoint, "cannot mount", "cannot catch signals");
    }
    if (background) {
        try {
            DetachOnceReady(mountPoint, context);
        } catch (const IoError&) {
            fuse_remove_signal_handlers(session.get());
            fuse_session_unmount(session.get());
            throw;
        }
    }
    started(session.get());
    // One thread: a reader waits on each answer, and on two cores more threads
    // only answered slower.
    fuse_session_loop(session.get());
    fuse_remove_signal_handlers(session.get());
    fuse_session_unmount(session.get());
    unmounted();
}

}  // namespace zendrel::cli
