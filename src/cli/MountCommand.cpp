#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cli/ChainOperands.h"
#include "cli/Command.h"
#include "cli/DashOperand.h"
#include "cli/FuseFolder.h"
#include "extract/FolderView.h"
#include "platform/IoError.h"
#include "volume/VolumeChain.h"

namespace zendrel::cli {

namespace {

constexpr std::uint64_t kDefaultCacheMiB = 256;

[[noreturn]] void CannotMountOn(const std::string& path, int error) {
    // What a mount whose process was killed leaves behind.
    if (error == ENOTCONN) {
        throw IoError(path, "cannot mount on it", error,
                      std::string(std::strerror(error)) + " (a mount left by a process that is gone; " +
                          "fusermount3 -u " + path + " ends it)");
    }
    throw IoError(path, "cannot mount on it", error);
}

// An empty folder, so that nothing there is hidden by the mount.
void RequireEmptyFolder(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) CannotMountOn(path, errno);
    if (!S_ISDIR(info.st_mode)) CannotMountOn(path, ENOTDIR);
    std::error_code error;
    const bool empty = std::filesystem::is_empty(path, error);
    if (error) CannotMountOn(path, error.value());
    if (!empty) CannotMountOn(path, ENOTEMPTY);
}

class MountCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        // One list, since the volumes before it take every word: the last is the mount point.
        subcommand
            .add_option("VOLUME... MOUNTPOINT", arguments_,
                        "A volume, several or a chain (a.pak+a.p00): a base and its patches, merged; then an "
                        "empty folder to show them in")
            ->required()
            ->expected(2, -1)
            ->check(RefusesDash("a volume or a mount point", "file or folder", true));
        subcommand.add_flag("--with-patches", withPatches_,
                            "Also the patches beside the volume (NAME.p00 to NAME.p99), in number order");
        subcommand.add_flag("--background", background_, "Detach from the terminal once the mount is ready");
        subcommand
            .add_option(
                "--cache-size", cacheMiB_,
                fmt::format("MiB of memory for inflated files, shared by readers; {} unless given", kDefaultCacheMiB))
            ->type_name("MIB")
            ->check(CLI::Range(1, 1 << 20));
        subcommand.footer(
            "Shows the files read-only, as extraction would write them: each path once, as the\n"
            "last volume gives it, without the files a patch deletes, with the entries' sizes,\n"
            "times and read-only bit (as the owner's write permission). A name the code page\n"
            "cannot decode or that is no valid path is left out with a warning. Compressed files\n"
            "are inflated once into the cache; larger ones are read as they are asked for. Files\n"
            "up to 128 KiB of a folder being listed are read ahead into the system's cache. A\n"
            "damaged block fails the read (EIO) and is named once on stderr.\n"
            "Runs until unmounted: Ctrl+C, SIGTERM or `fusermount3 -u MOUNTPOINT`. The exit\n"
            "status is then 0, 1 after warnings, 2 after an error (also a damaged block read).\n"
            "With --background it is that of the messages before the mount was ready: 2 for\n"
            "a table cut short, whose entries read are still shown.\n"
            "Only the user who mounted sees the files, unless /etc/fuse.conf allows others.\n\n" +
            subcommand.get_footer());
    }

    int Run(CliContext& context) override {
        // Every volume is checked before the mount point; errors then read as for list.
        const std::vector<std::string> volumes =
            ChainOperands::ChainVolumes({arguments_.begin(), arguments_.end() - 1}, withPatches_);
        const std::string& mountPoint = arguments_.back();
        // Absolute, since a mount in the background leaves the current folder.
        ChainOpening opening;
        opening.Absolute = true;
        const std::unique_ptr<VolumeChain> chain = OpenChain(volumes, context, opening);
        if (!chain) return context.Status();
        RequireEmptyFolder(mountPoint);
        FolderView view(*chain, context.Codes(), cacheMiB_ << 20,
                        [&context](TR3PakMessageKind kind, const std::string& text) {
                            context.Report(kind, text, stderr);
                        });
        ServeFolder(view, mountPoint, volumes.front(), background_, context);
        return context.Status();
    }

private:
    std::vector<std::string> arguments_;
    bool background_ = false;
    bool withPatches_ = false;
    std::uint64_t cacheMiB_ = kDefaultCacheMiB;
};

}  // namespace

std::unique_ptr<Command> MakeMountCommand() { return std::make_unique<MountCommand>(); }

}  // namespace zendrel::cli
