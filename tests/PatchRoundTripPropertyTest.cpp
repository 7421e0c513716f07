// Generated folders, edited at random and patched round after round: the
// base and its patches, extracted as a chain or one after another, give
// exactly the edited folder's files, content and read-only bit.
#include <gtest/gtest.h>


#include <map>
#include <random>

#include <fmt/format.h>

#include "TestSupport.h"
#include "builder/FileComparison.h"
#include "builder/PatchBuild.h"
#include "extract/ChainExtractor.h"
#include "volume/EntryWalk.h"

namespace zendrel {
namespace {

namespace fs = std::filesystem;

// Any message, of whatever kind, fails the test. ADD_FAILURE does not stop the run, so later
// messages and comparisons still show, under the seed's trace. Building and extracting with this
// sink therefore has to be silent as well as right.
class FailingSink : public OperationSink {
public:
    void Message(TR3PakMessageKind, const std::string& text) override { ADD_FAILURE() << "message: " << text; }
};

// A folder of game-like files under edit. Every write gets a time of its
// own, whole seconds long ago, so an edit never keeps the time it replaces.
class EditedFolder {
public:
    // New names count from FirstNumber.
    EditedFolder(fs::path root, std::uint32_t seed, int firstNumber)
        : root_(std::move(root)), random_(seed), next_(firstNumber) {}

    const fs::path& Root() const { return root_; }

    // The parent of each new folder is drawn from the folders made so far, the root included, so
    // nesting grows by chance. At least two folders are made, and creating the first also creates
    // the root. Some folders may end up with no file.
    void Generate() {
        std::vector<fs::path> folders{root_};
        for (int i = 0, count = Pick(2, 6); i < count; ++i) {
            folders.push_back(folders[Below(folders.size())] / NewFolderName());
            fs::create_directories(folders.back());
        }
        for (int i = 0, count = Pick(15, 35); i < count; ++i) AddFile(folders[Below(folders.size())]);
    }

    // Between 3 and 12 edits of every kind the modder makes.
    void Edit() {
        for (int i = 0, count = Pick(3, 12); i < count; ++i) {
            // Both lists are taken afresh for each edit, since the edit before may have moved or
            // removed what they named.
            const std::vector<fs::path> files = Listed(fs::file_type::regular);
            const std::vector<fs::path> folders = Listed(fs::file_type::directory);
            // Below() needs at least one item to pick from, so a folder emptied by earlier edits
            // gets a file instead. The list of folders cannot be empty, because Listed() puts the
            // root in it.
            if (files.empty()) {
                AddFile(root_);
                continue;
            }
            const fs::path file = files[Below(files.size())];
            const fs::path folder = folders[Below(folders.size())];
            switch (Pick(0, 8)) {
                case 0: ChangeContent(file); break;
                // One time in four the file goes into a new subfolder, which Write() creates.
                case 1: AddFile(Pick(0, 3) == 0 ? folder / NewFolderName() : folder); break;
                case 2: Remove(file); break;
                case 3: MoveTo(file, file.parent_path() / NewFileName()); break;
                // Where the file system ignores case, the flipped name already exists and MoveTo()
                // leaves the file alone. Elsewhere the old name vanishes and a new one appears.
                case 4: MoveTo(file, file.parent_path() / FlipCase(file.filename().string())); break;
                case 5: MoveTo(file, folder / file.filename()); break;
                case 6: SetReadOnly(file, !IsReadOnly(file)); break;
                case 7:
                    // Only files directly in the folder go. The folder itself and its subfolders
                    // stay, and a folder without files of its own makes this edit do nothing.
                    for (const fs::path& each : files) {
                        if (each.parent_path() == folder) Remove(each);
                    }
                    break;
                default:
                    // The root is left out because root_ would then name a folder that is gone.
                    // Renaming any other folder changes the path of everything below it without a
                    // Write(), so the files keep their times.
                    if (folder != root_) MoveTo(folder, folder.parent_path() / FlipCase(folder.filename().string()));
            }
        }
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // The count must be at least 1. A count of 5 gives an index from 0 to 4.
    std::size_t Below(std::size_t count) { return static_cast<std::size_t>(Pick(0, static_cast<int>(count) - 1)); }

    // Files and folders share one counter, so no generated name comes up twice within one
    // EditedFolder, whatever was removed or renamed before.
    std::string NewFolderName() { return fmt::format("d{}", next_++); }
    std::string NewFileName() {
        static const char* const kExtensions[] = {".txt", ".lua", ".bin", ".dds"};
        return fmt::format("f{}{}", next_++, kExtensions[Below(std::size(kExtensions))]);
    }
    static std::string FlipCase(std::string name) {
        // Flipping bit 0x20 switches the case of an ASCII letter: 'f' (0x66) becomes 'F' (0x46),
        // and a second flip brings it back. The generated names start with 'd' or 'f', so the
        // first character is always a letter here.
        name[0] = static_cast<char>(name[0] ^ 0x20);
        return name;
    }

    // Empty, short, compressible or random content.
    std::string Content() {
        // Out of ten draws, one gives an empty file, three a run of a single letter, three
        // repetitive text and three random bytes.
        switch (Pick(0, 9)) {
            case 0: return "";
            case 1:
            case 2:
            case 3: return std::string(static_cast<std::size_t>(Pick(1, 1000)), static_cast<char>('a' + Pick(0, 25)));
            case 4:
            case 5:
            case 6: {
                // Whole lines are added until this size is reached, so the text can run up to 15
                // bytes over it: the longest line has 16.
                const auto size = static_cast<std::size_t>(Pick(1024, 20000));
                std::string text;
                while (text.size() < size) text += fmt::format("guard patrol {}\n", Pick(0, 99));
                return text;
            }
            default: {
                std::string bytes(static_cast<std::size_t>(Pick(1024, 5000)), '\0');
                for (char& c : bytes) c = static_cast<char>(Pick(0, 255));
                return bytes;
            }
        }
    }

    std::vector<fs::path> Listed(fs::file_type type) const {
        std::vector<fs::path> found;
        if (type == fs::file_type::directory) found.push_back(root_);
        for (const auto& item : fs::recursive_directory_iterator(root_)) {
            if (item.symlink_status().type() == type) found.push_back(item.path());
        }
        // Directory iteration has no fixed order. Sorting makes the picks depend on the seed
        // alone, so a failing seed can be run again.
        std::sort(found.begin(), found.end());
        return found;
    }

    void Write(const fs::path& file, const std::string& content) {
        fs::create_directories(file.parent_path());
        // A read-only file could not be opened for writing, so the bit is cleared first. Write()
        // does not put it back; callers set it afterwards.
        if (fs::exists(file)) fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        test::WriteFile(file, content);
        // The clock steps before use: the first write is stamped 1000000001, the second
        // 1000000002.
        const FILETIME time = test::FileTimeOfUnixSeconds(kLongAgo + ++clock_);
        test::SetFileTimes(file, time, time);
    }

    void AddFile(const fs::path& folder) {
        const fs::path file = folder / NewFileName();
        Write(file, Content());
        SetReadOnly(file, Pick(0, 9) == 0);
    }

    // The same size half the time, so that only the time tells the change.
    void ChangeContent(const fs::path& file) {
        std::string content = Content();
        const std::string old = test::ReadFile(file);
        if (!old.empty() && Pick(0, 1) == 0) {
            content = old;
            // Flipping the lowest bit of one byte makes the content differ for certain while its
            // length stays the same.
            content[Below(content.size())] ^= 0x01;
        }
        // Read before Write(), which clears the bit. If the new content is empty, SetReadOnly()
        // below does nothing and the file stays writable.
        const bool readOnly = IsReadOnly(file);
        Write(file, content);
        SetReadOnly(file, readOnly);
    }

    static bool IsReadOnly(const fs::path& file) {
        return (fs::status(file).permissions() & fs::perms::owner_write) == fs::perms::none;
    }

    // An empty file takes no attributes when extracted, so it stays writable.
    // Windows refuses to remove a read-only file, as a user would first make it writable.
    static void Remove(const fs::path& file) {
        SetReadOnly(file, false);
        fs::remove(file);
    }

    static void SetReadOnly(const fs::path& file, bool readOnly) {
        // The size matters only when setting the bit; clearing it works for an empty file too, as
        // Remove() needs.
        if (readOnly && fs::file_size(file) == 0) return;
        fs::permissions(file, fs::perms::owner_write, readOnly ? fs::perm_options::remove : fs::perm_options::add);
    }

    void MoveTo(const fs::path& from, const fs::path& to) {
        // A taken target drops the move, so no file is ever overwritten by one. Moving a file into
        // the folder it is already in ends here as well.
        if (fs::exists(to) || from == to) return;
        fs::create_directories(to.parent_path());
        fs::rename(from, to);
    }

    static constexpr time_t kLongAgo = 1000000000;
    fs::path root_;
    std::mt19937 random_;
    int next_;
    time_t clock_ = 0;
};

void ExtractChain(const std::vector<std::string>& volumes, const fs::path& root) {
    VolumeChain chain;
    chain.Open(volumes);
    // A failed ASSERT leaves only this function; the caller goes on and compares the folders
    // anyway.
    ASSERT_EQ(chain.Count(), volumes.size());
    CodePage codes;
    FailingSink sink;
    ChainExtractor(chain, root.string(), codes, sink).ExtractAll();
}

// Each volume is extracted on its own into the same folder, so a patch has to change and delete
// what the volumes before it left there. The volumes must come base first, then the patches in
// order.
void ExtractOneAfterAnother(const std::vector<std::string>& volumes, const fs::path& root) {
    CodePage codes;
    FailingSink sink;
    for (const std::string& path : volumes) {
        TR3PakVolume volume;
        volume.Open(path);
        EntryExtractor(path, root.string(), codes, sink).Extract(volume.Root());
    }
}

TEST(PatchRoundTripProperty, ExtractingTheChainGivesTheEditedFolder) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        test::TempDir dir;
        EditedFolder source(dir / "source", seed, 0);
        source.Generate();
        CodePage codes;
        std::vector<std::string> volumes{(dir / "g.pak").string()};
        FailingSink sink;
        BuildVolumeFromFolder(source.Root().string(), volumes[0], {}, codes, sink, 1);

        // The folder under edit is itself an extraction of the base. Numbering from 1000 keeps its
        // new names apart from those of the source, which uses at most 41 numbers (6 folders and
        // 35 files).
        EditedFolder work(dir / "work", seed * 7919, 1000);
        ExtractChain(volumes, work.Root());
        ASSERT_EQ(test::FilesBelow(work.Root()), test::FilesBelow(source.Root()));
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            work.Edit();
            PatchOptions options;
            // On for seeds 3, 6, 9 and 12, off for the other eight.
            options.Checksum = seed % 3 == 0;
            volumes.push_back((dir / ("g.p0" + std::to_string(round))).string());
            // The last volume is the patch about to be written, so the chain it is built against
            // leaves it out. In round 1 that chain is g.pak and g.p00, and g.p01 is written.
            BuildPatchFromFolder(work.Root().string(), {volumes.begin(), volumes.end() - 1}, volumes.back(), options,
                                 codes, sink);

            const fs::path chain = dir / ("chain" + std::to_string(round));
            const fs::path steps = dir / ("steps" + std::to_string(round));
            ExtractChain(volumes, chain);
            ExtractOneAfterAnother(volumes, steps);
            ASSERT_EQ(test::FilesBelow(chain), test::FilesBelow(work.Root()));
            ASSERT_EQ(test::FilesBelow(steps), test::FilesBelow(work.Root()));
        }
        // The chain now matches the folder, so one more patch against all three volumes must find
        // nothing to hold.
        const fs::path again = dir / "again.p00";
        EXPECT_TRUE(BuildPatchFromFolder(work.Root().string(), volumes, again.string(), {}, codes, sink).Empty());
    }
}

// What a patch of the folder against the chain holds, as diff prints it.
std::string PatchAsDiff(const std::vector<std::string>& chainVolumes, const std::string& patch) {
    VolumeChain chain;
    chain.Open(chainVolumes);
    const CodePage codes;
    SilentSink silent;
    const auto given = ChainFiles(chain, codes, silent);
    TR3PakVolume volume;
    volume.Open(patch);
    // Keyed by path, so the lines come out sorted by path whatever order the patch stores its
    // entries in.
    std::map<std::string, std::string> lines;
    WalkPreOrder(volume.Root(), [&](const TR3PakEntry& entry) {
        if (entry.IsDirectory()) return;
        const std::string path = *ChainPath(entry.Name);
        const auto found = given.find(path);
        if (entry.IsDeleted()) {
            lines[path] = "removed " + path;
        } else if (found == given.end()) {
            lines[path] = "added " + path;
        } else {
            // The old size comes from the chain and the new one from the patch. An edit that flips
            // one bit of a 40-byte file reads "size 40 -> 40".
            lines[path] = fmt::format("changed {} (size {} -> {})", path, found->second.Size, entry.Size);
        }
    });
    std::string out;
    for (const auto& [path, line] : lines) out += line + "\n";
    return out;
}

TEST(PatchRoundTripProperty, DiffOfTheFolderAgainstTheChainNamesWhatThePatchHolds) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        test::TempDir dir;
        EditedFolder work(dir / "work", seed, 0);
        work.Generate();
        CodePage codes;
        FailingSink sink;
        const std::vector<std::string> base{(dir / "g.pak").string()};
        BuildVolumeFromFolder(work.Root().string(), base[0], {}, codes, sink, 1);
        work.Edit();
        PatchOptions options;
        options.Checksum = true;
        BuildPatchFromFolder(work.Root().string(), base, (dir / "g.p00").string(), options, codes, sink);

        // The program itself is run, so its output and exit status are checked against a patch
        // built through the library.
        const test::RunResult diff = test::Run({R3PAK_BINARY, "diff", base[0], work.Root().string()});
        const std::string expected = PatchAsDiff(base, (dir / "g.p00").string());
        EXPECT_EQ(diff.Out, expected);
        // As with the usual diff, 0 means no differences and 1 means some. Random edits may cancel
        // out, so an empty result is allowed for.
        EXPECT_EQ(diff.Status, expected.empty() ? 0 : 1) << diff.Err;
    }
}

}  // namespace
}  // namespace zendrel
