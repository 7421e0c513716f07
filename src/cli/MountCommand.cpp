/*
 * Shows a volume or a merged chain as a folder through FUSE and serves it until it is unmounted.
 * Run opens the chain first; a read-only mount then serves a FolderView over it. A writable mount
 * first settles where the patch and the overlay go, then serves a MergedFolder that joins the view
 * with the overlay, and after the unmount builds a patch from the changes. The overlay is emptied
 * only after that build succeeds, so a failed one can be tried again with the next mount.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "builder/OverlayPatch.h"
#include "cli/ChainOperands.h"
#include "cli/CheckReport.h"
#include "cli/CliSink.h"
#include "cli/Command.h"
#include "cli/DashOperand.h"
#include "cli/FuseFolder.h"
#include "extract/ShownAttributes.h"
#include "cli/WritableFuseFolder.h"
#include "extract/FolderView.h"
#include "extract/MergedFolder.h"
#include "extract/Overlay.h"
#include "platform/ControlEscape.h"
#include "platform/IoError.h"
#include "volume/ChainOrder.h"
#include "volume/PatchNames.h"
#include "volume/VolumeChain.h"

namespace zendrel::cli {

namespace {

// In MiB, as the option is; Run and RunWritable shift it left by 20 for bytes, so 256 becomes
// 268435456.
constexpr std::uint64_t kDefaultCacheMiB = 256;

// Does not return, so callers may use their results after it without a further check.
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
    // stat follows symbolic links, so a link to an empty folder is accepted as a mount point.
    if (::stat(path.c_str(), &info) != 0) CannotMountOn(path, errno);
    if (!S_ISDIR(info.st_mode)) CannotMountOn(path, ENOTDIR);
    std::error_code error;
    const bool empty = std::filesystem::is_empty(path, error);
    // Looked at before the answer: is_empty gives false when it fails, which would otherwise be
    // reported as a folder that is not empty.
    if (error) CannotMountOn(path, error.value());
    if (!empty) CannotMountOn(path, ENOTEMPTY);
}

class MountCommand : public Command {
public:
    // Volumes and mount point share one list of at least two words, which Run splits at the last:
    // "a.pak a.p00 dir" gives two volumes and the mount point dir. The two options that concern
    // changes need --writable, so CLI11 refuses them without it.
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
        // The upper limit is 1048576 MiB, that is 1 TiB; shifted to bytes it is 2^40, well within
        // the 64-bit field.
        subcommand
            .add_option(
                "--cache-size", cacheMiB_,
                fmt::format("MiB of memory for inflated files, shared by readers; {} unless given", kDefaultCacheMiB))
            ->type_name("MIB")
            ->check(CLI::Range(1, 1 << 20));
        auto* writable = subcommand.add_flag(
            "--writable", writable_,
            "Accept changes, kept in an overlay folder; at the unmount they are written as the next patch");
        subcommand.add_option("--overlay", overlay_, "With --writable: the folder that keeps the changes")
            ->type_name("DIR")
            ->needs(writable);
        subcommand.add_option("--patch-out", patchOut_, "With --writable: the patch to write at the unmount")
            ->type_name("FILE")
            ->needs(writable);
        // Put before the footer the subcommand already has, which is read here and so must be set
        // earlier.
        subcommand.footer(
            "Shows the files, read-only without --writable, as extraction would write them:\n"
            "each path once, as the last volume gives it, without the files a patch deletes,\n"
            "with the entries' sizes, times and read-only bit (as the owner's write permission).\n"
            "A name the code page cannot decode or that is no valid path is left out with a\n"
            "warning. Compressed files are inflated once into the cache; larger ones are read as\n"
            "they are asked for. Files up to 128 KiB of a folder being listed are read ahead into\n"
            "the system's cache (not with --writable). A damaged block fails the read (EIO) and is\n"
            "named once on stderr.\n"
            "Runs until unmounted: Ctrl+C, SIGTERM or `fusermount3 -u MOUNTPOINT`. The exit\n"
            "status is then 0, 1 after warnings, 2 after an error (also a damaged block read).\n"
            "With --background it is that of the messages before the mount was ready: 2 for\n"
            "a table cut short, whose entries read are still shown.\n"
            "Only the user who mounted sees the files, unless /etc/fuse.conf allows others.\n"
            "With --writable the files and folders may be written, made, removed, renamed,\n"
            "truncated, given times and the read-only bit (chmod a-w, u+w). The changes go to the\n"
            "overlay (by default $XDG_CACHE_HOME, else ~/.cache, then zendrel/overlays/NAME-HASH\n"
            "after the base's path), never into a volume; a mount killed keeps them, and the\n"
            "next writable mount of the chain with that overlay goes on from them. A file where\n"
            "the chain has a folder, or a folder where it has a file, is refused (EPERM) and\n"
            "named on stderr, since no patch can say it. At the unmount the changes are written\n"
            "as the next patch of the base (--patch-out names another file), as create would\n"
            "write a patch of the mount point's last state against the chain, and the overlay\n"
            "is emptied; an unchanged mount writes none. Without --patch-out the chain must be\n"
            "the base with every patch beside it (--with-patches).\n\n" +
            subcommand.get_footer());
    }

    int Run(CliContext& context) override {
        // Every volume is checked before the mount point; errors then read as for list.
        const std::vector<std::string> volumes =
            ChainOperands::ChainVolumes({arguments_.begin(), arguments_.end() - 1}, withPatches_);
        // The parser has made sure of at least two words, so both this one and the list of volumes
        // before it exist.
        const std::string& mountPoint = arguments_.back();
        // Absolute, since a mount in the background leaves the current folder.
        ChainOpening opening;
        // Has to be set before the chain is opened, since the paths are stored with it then.
        opening.Absolute = true;
        const std::unique_ptr<VolumeChain> chain = OpenChain(volumes, context, opening);
        if (!chain) return context.Status();
        // Leaves before the check of the mount point, which RunWritable makes itself once the
        // patch and the overlay are settled.
        if (writable_) return RunWritable(volumes, mountPoint, *chain, context);
        RequireEmptyFolder(mountPoint);
        // The callback refers to the context and the view to the chain, so both must outlive the
        // serving. Messages go to stderr.
        FolderView view(
            *chain, context.Codes(), cacheMiB_ << 20,
            [&context](TR3PakMessageKind kind, const std::string& text) { context.Report(kind, text, stderr); });
        ServeFolder(view, mountPoint, volumes.front(), background_, context);
        // Read after the serving, so that errors reported while the folder was mounted count in
        // the exit status.
        return context.Status();
    }

private:
    // The steps before the mount are ordered so that a refusal comes before the overlay is opened
    // and before a user has made changes that could not be written. The objects below are built in
    // order of need and destroyed in reverse, so the folder goes before the view and overlay it
    // uses.
    int RunWritable(const std::vector<std::string>& volumes, const std::string& mountPoint, const VolumeChain& chain,
                    CliContext& context) {
        const std::optional<std::string> patch = PatchTarget(volumes, context);
        if (!patch) return context.Status();
        // Made absolute while the current folder is still the user's. The default place is derived
        // from the first volume, the base.
        const std::string overlayFolder =
            std::filesystem::absolute(overlay_.empty() ? Overlay::DefaultFolder(volumes.front()) : overlay_).string();
        // Reported here rather than thrown, so the run ends with the status that the context draws
        // from the error.
        if (const std::optional<std::string> fault = PlaceFault(*patch, overlayFolder, mountPoint, volumes)) {
            context.ReportUtf8(TR3PakMessageKind::mkError, *fault, stderr);
            return context.Status();
        }
        RequireEmptyFolder(mountPoint);
        Overlay overlay(overlayFolder);
        FolderView view(
            chain, context.Codes(), cacheMiB_ << 20,
            [&context](TR3PakMessageKind kind, const std::string& text) { context.Report(kind, text, stderr); });
        // Taken once before serving and copied into the callback below, so all chain items are
        // described with the same identity.
        const MountIdentity identity = CurrentIdentity();
        // A damaged block is EIO to its reader and one error naming the entry.
        MergedFolder::Telling telling;
        // The refused path is put under the mount point, so that the user sees it as the program
        // that was refused named it. Being a warning, it does not make the run an error.
        telling.Refused = [&context, &mountPoint](const std::string& refusal) {
            context.ReportUtf8(TR3PakMessageKind::mkWarning, EscapeControls(mountPoint + "/" + refusal), stderr);
        };
        telling.Unreadable = [&context, &view](FolderView::Node file, const std::exception& error) {
            // A reader may try the same damaged file many times; FirstFault lets one message
            // through for it.
            if (view.FirstFault(file)) {
                context.Report(TR3PakMessageKind::mkError, FailedReadMessage(error, view.At(file).Entry->Name), stderr);
            }
        };
        MergedFolder folder(
            view, overlay, [identity](const FolderView::Item& item) { return DescribeChainItem(item, identity); },
            telling);
        // Nothing has been served yet, so changes found here must come from an earlier mount.
        if (!overlay.Empty() && !context.Quiet()) {
            fmt::print(stderr, "{}: the changes of an earlier mount are shown\n", EscapeControls(overlay.Folder()));
        }
        // Returns when the serving has ended. The patch is built after this, from the final state
        // and with no more writes coming in.
        ServeWritableFolder(folder, mountPoint, volumes.front(), background_, context);
        // The chain's own paths are absolute, for a mount in the background.
        std::vector<std::string> opened;
        // The volumes as typed may be relative and would no longer be found once the current
        // folder has changed, so the patch is built from the paths the chain itself keeps.
        for (std::size_t volume = 0; volume < chain.Count(); ++volume) opened.push_back(chain.PathOf(volume));
        WritePatch(folder, overlay, opened, mountPoint, *patch, context);
        return context.Status();
    }

    // --patch-out, or the next patch of the base when the chain is the base
    // with every patch beside it; absolute, since a mount in the background
    // leaves the current folder. None after an error reported.
    std::optional<std::string> PatchTarget(const std::vector<std::string>& volumes, CliContext& context) const {
        // Everything below is worked out from the base, the first volume.
        const std::string& base = volumes.front();
        // A patch named by the user skips the checks below, so a chain that leaves out some
        // patches can be mounted writable this way.
        if (!patchOut_.empty()) return std::filesystem::absolute(patchOut_).string();
        const std::optional<std::string> fault = PatchBaseFault(base);
        const std::optional<std::string> next = NextPatchPath(base);
        // The first fault that applies is the one reported; while this stays empty, a next patch
        // path is known to exist.
        std::string wrong;
        if (fault) {
            wrong = *fault;
        } else if (!next) {
            // The chain compared must be exactly the base and the patches found beside it, in that
            // order. With a.p00 and a.p01 on disk, a mount of a.pak+a.p00 is refused: the new
            // patch would be numbered after a.p01 although its changes were made without seeing
            // it.
            wrong = EscapeControls(base) + ": no patch number is left after .p99";
        } else if (volumes != ChainOperands::ChainVolumes({base}, true)) {
            wrong = EscapeControls(base) +
                    ": a writable mount writes the next patch of the whole chain: the base with every patch "
                    "beside it (--with-patches), or --patch-out names the patch";
        }
        if (wrong.empty()) return std::filesystem::absolute(*next).string();
        context.ReportUtf8(TR3PakMessageKind::mkError, wrong, stderr);
        return std::nullopt;
    }

    // Said before the mount rather than after the changes: an overlay the
    // mount would hide from itself, a patch that would replace a volume.
    static std::optional<std::string> PlaceFault(const std::string& patch, const std::string& overlay,
                                                 const std::string& mountPoint,
                                                 const std::vector<std::string>& volumes) {
        std::error_code error;
        // Resolves links and dots, and also takes paths whose last parts do not exist yet, as a
        // new overlay folder may not.
        const std::filesystem::path shown = std::filesystem::weakly_canonical(mountPoint, error);
        const std::filesystem::path kept = std::filesystem::weakly_canonical(overlay, error);
        // Compares whole path components, not characters. If the mount point is used up first, the
        // overlay is that folder or lies below it: for /mnt/a the overlay /mnt/a/keep is refused,
        // while /mnt/ab differs in its second name and passes.
        const auto [end, inside] = std::mismatch(shown.begin(), shown.end(), kept.begin(), kept.end());
        if (!error && end == shown.end()) {
            return IoError(overlay, "cannot keep the changes", "it lies in the mount point, which the mount hides")
                .what();
        }
        for (const std::string& volume : volumes) {
            // Compares the files themselves, so a volume reached by another spelling or a link is
            // recognised. A patch that does not exist yet gives false and passes.
            if (std::filesystem::equivalent(patch, volume, error)) {
                return IoError(patch, "cannot be written", "it is a volume of the chain the patch is built against")
                    .what();
            }
        }
        return std::nullopt;
    }

    // A patch that cannot be written leaves the overlay as it is, for the next mount.
    static void WritePatch(const MergedFolder& folder, Overlay& overlay, const std::vector<std::string>& volumes,
                           const std::string& mountPoint, const std::string& patch, CliContext& context) {
        // Messages of the build go to stderr like those of the mount.
        CliSink sink(context, stderr);
        PatchSummary summary;
        // Declared outside the block, the summary is still there for the closing message. An
        // exception other than IoError passes through, and the overlay is then not cleared either.
        try {
            summary = BuildPatchFromOverlay(overlay.UpperPath(""), folder.ChainFilesShown(), mountPoint, volumes, patch,
                                            PatchOptions{}, context.Codes(), sink, context.Threads());
        } catch (const IoError& error) {
            context.ReportUtf8(TR3PakMessageKind::mkError,
                               std::string(error.what()) + " (the changes stay in " + overlay.Folder() + ")", stderr);
            // Leaves before Clear, which is what keeps the changes.
            return;
        }
        // Reached when the build has returned, also when it found no difference: the overlay then
        // holds nothing worth keeping.
        overlay.Clear();
        // Quiet drops the closing message, not the clearing above.
        if (context.Quiet()) return;
        if (summary.Empty()) {
            fmt::print(stderr, "{}: the folder matches the volumes; no patch is written\n", EscapeControls(patch));
        } else {
            fmt::print(stderr, "{}: {} added or changed, {} deleted\n", EscapeControls(patch), summary.Written,
                       summary.Deleted);
        }
    }

    // The volumes in chain order, then the mount point as the last word.
    std::vector<std::string> arguments_;
    bool writable_ = false;
    // Empty means the default folder for the base.
    std::string overlay_;
    // Empty means the next patch number of the base, and with it the check that the chain is
    // complete.
    std::string patchOut_;
    bool background_ = false;
    bool withPatches_ = false;
    std::uint64_t cacheMiB_ = kDefaultCacheMiB;
};

}  // namespace

std::unique_ptr<Command> MakeMountCommand() { return std::make_unique<MountCommand>(); }

// Says read-only because that is the mode without --writable.
const char* MountDescription() { return "Show a volume, or a base and its patches, as a read-only folder (FUSE)"; }

}  // namespace zendrel::cli
