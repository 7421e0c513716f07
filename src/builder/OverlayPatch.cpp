#include "builder/OverlayPatch.h"

#include "platform/IoError.h"

namespace zendrel {

PatchSummary BuildPatchFromOverlay(const std::string& upper, const std::vector<const TR3PakEntry*>& chainFiles,
                                   const std::string& shownRoot, const std::vector<std::string>& volumes,
                                   const std::string& target, const PatchOptions& options, const CodePage& codes,
                                   OperationSink& sink, unsigned threads) {
    const auto fill = [&](TR3PakDirEntry& root, const ScanContext& context) {
        // Checked before the scan, so a root the code page cannot hold is one error rather than an
        // empty comment on every file.
        if (!options.Build.NoComments && !codes.FromUtf8(shownRoot)) {
            throw IoError(shownRoot, "cannot be packed",
                          "its path has characters that " + codes.Name() + " cannot hold");
        }
        root.Scan(upper, "", context);
        WalkFoldersPostOrder(root, [&](TR3PakDirEntry& folder) {
            for (auto* list : {&folder.Directories, &folder.Files}) {
                for (auto& entry : *list) entry->CreationTime = entry->LastWriteTime;
            }
            for (auto& file : folder.Files) {
                if (!options.Build.NoComments) {
                    // Swaps the overlay's prefix for the mount's: with upper "/up" and shownRoot
                    // "/mnt", "/up/a/b.txt" becomes "/mnt/a/b.txt".
                    file->Comment = codes.FromUtf8(shownRoot + file->FileName.substr(upper.size())).value_or("");
                }
            }
        });
        // Equal to what the chain gives, so the plan leaves them out; they
        // only keep the chain's files from being taken as deleted.
        for (const TR3PakEntry* given : chainFiles) {
            // These hang directly below the root whatever folders their names contain, since the
            // plan compares files by Name and not by their place in the tree.
            auto file = std::make_unique<TR3PakDirEntry>(&root);
            file->Name = given->Name;
            file->Size = given->Size;
            file->CreationTime = given->CreationTime;
            file->LastAccessTime = given->LastAccessTime;
            file->LastWriteTime = given->LastWriteTime;
            file->Attributes = given->Attributes & AttrFileMask;
            root.Files.push_back(std::move(file));
        }
    };
    return BuildPatch(fill, volumes, target, options, codes, sink, threads);
}

}  // namespace zendrel
