// Random chains (files added, replaced, deleted, names that differ in case
// only) extracted over random trees: the dry run plans exactly what the run
// does, the run gives the chain's result, which is what a mount shows and
// diff finds equal, -k leaves every file that stood there before as it was,
// and a second run finds everything in place.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <optional>
#include <random>
#include <set>

#include "TestSupport.h"
#include "builder/R3PakDirEntry.h"
#include "builder/VersionDiff.h"
#include "extract/Extraction.h"
#include "extract/FolderView.h"

namespace zendrel {
namespace {

namespace fs = std::filesystem;
using test::VolumeFile;

constexpr std::uint32_t kDeleted = AttrVirtual | AttrArchive | AttrDeleted;
#ifdef _WIN32
// Windows names ignore letter case: one spelling of each there.
const char* const kPaths[] = {"a.txt", "b.txt", "d/b.txt", "d/c.txt", "d/e/c.txt", "e/b.txt"};
#else
const char* const kPaths[] = {"a.txt", "A.txt", "d/b.txt", "d/B.txt", "d/e/c.txt", "D/b.txt"};
#endif

// Content by path; none for a path a chain deletes or a tree lacks.
using Contents = std::map<std::string, std::optional<std::string>>;

struct Trial {
    std::vector<std::vector<VolumeFile>> Volumes;
    std::map<std::string, std::string> Before;  // the tree the run meets
};

class TrialMaker {
public:
    explicit TrialMaker(std::uint32_t seed) : random_(seed) {}

    Trial Make() {
        Trial trial;
        const int volumes = Pick(1, 4);
        for (int v = 0; v < volumes; ++v) {
            // A volume alone is extracted as it is, a path it gives twice
            // written twice: there, a path at most once, as a build makes them.
            std::vector<VolumeFile> files;
            std::set<std::string> given;
            const int count = Pick(0, 5);
            for (int i = 0; i < count; ++i) {
                const std::string path = kPaths[Pick(0, std::size(kPaths) - 1)];
                if (volumes == 1 && !given.insert(path).second) continue;
                if (Pick(0, 3) == 0) {
                    files.push_back({path, "", kDeleted});
                } else {
                    files.push_back({path, Content()});
                }
            }
            trial.Volumes.push_back(std::move(files));
        }
        for (const char* path : kPaths) {
            if (Pick(0, 1) == 0) trial.Before[path] = Content();
        }
        return trial;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // Few contents, so that trees and volumes often agree; empty ones among them.
    std::string Content() {
        const char* const contents[] = {"", "one", "two", "three"};
        return contents[Pick(0, 3)];
    }

    std::mt19937 random_;
};

// The chain's result over Before: each path as its last entry gives it.
Contents ChainResult(const Trial& trial, bool keepExisting) {
    Contents result;
    for (const auto& [path, content] : trial.Before) result[path] = content;
    for (const auto& volume : trial.Volumes) {
        for (const VolumeFile& file : volume) {
            if (keepExisting && trial.Before.count(file.Name) != 0) continue;
            result[file.Name] =
                (file.Attributes & AttrDeleted) != 0 ? std::nullopt : std::optional<std::string>(file.Content);
        }
    }
    return result;
}

Contents ContentsBelow(const fs::path& root) {
    Contents contents;
    for (const auto& [path, file] : test::FilesBelow(root)) contents[path] = file.first;
    return contents;
}

Contents Present(const Contents& contents) {
    Contents present;
    for (const auto& [path, content] : contents) {
        if (content) present[path] = content;
    }
    return present;
}

struct Identity {
    test::FileIdentity File;
    test::FileTimes Times;
    bool operator==(const Identity& other) const {
        return File.Inode == other.File.Inode && Times.Write == other.Times.Write &&
               Times.WriteNanoseconds == other.Times.WriteNanoseconds;
    }
};

Identity IdentityOf(const fs::path& path) { return {test::FileIdentityOf(path), test::FileTimesOf(path)}; }

struct Outcome {
    std::vector<std::string> Actions;  // "Create a.txt"
    std::vector<std::string> Warnings;
};

class ExtractionProperty : public ::testing::Test {
protected:
    VolumeChain& Open(const Trial& trial, const fs::path& folder) {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < trial.Volumes.size(); ++i) {
            const fs::path path = folder / (i == 0 ? std::string("t.pak") : fmt::format("t.p{:02}", i - 1));
            test::WriteFile(path, test::VolumeOfFiles(trial.Volumes[i]));
            paths.push_back(path.string());
        }
        chain_.Open(paths);
        EXPECT_EQ(chain_.Count(), paths.size());
        return chain_;
    }

    Outcome Extract(const fs::path& root, bool keepExisting, bool dryRun) {
        Outcome run;
        test::RecordingSink sink;
        ExtractionOptions options;
        options.KeepExisting = keepExisting;
        options.DryRun = dryRun;
        options.Threads = 2;
        options.OnAction = [&run](ExtractAction action, const std::string& name) {
            run.Actions.push_back(test::ActionName(action) + " " + name);
        };
        ExtractFromChain(chain_, std::nullopt, root.string(), codes_, sink, options);
        run.Warnings = sink.Warnings;
        EXPECT_EQ(sink.Errors, std::vector<std::string>{});
        EXPECT_EQ(sink.Totals.Items, static_cast<std::uint64_t>(sink.Advances));
        return run;
    }

    // The files a mount of the chain shows, by path.
    Contents Mounted() {
        Contents files;
        FolderView view(chain_, codes_, 1 << 20, nullptr);
        for (FolderView::Node node = 0; node < view.Count(); ++node) {
            const FolderView::Item& item = view.At(node);
            if (item.Directory) continue;
            std::string content(item.Entry->Size, '\0');
            FolderView::Reader reader(view, node);
            content.resize(reader.Read(0, reinterpret_cast<unsigned char*>(content.data()), content.size()));
            files[view.PathOf(node)] = content;
        }
        return files;
    }

    // What diff finds between the chain and Folder.
    std::vector<FileChange> Differences(const fs::path& folder) {
        test::RecordingSink sink;
        TR3PakDirEntry scanned(nullptr);
        const BuildOptions options;
        scanned.Scan(folder.string(), "", ScanContext{options, codes_, sink, BuildTarget{}});
        return DiffFiles(ChainFiles(chain_, codes_, sink), FolderFiles(std::move(scanned), codes_, sink), false, 2, sink);
    }

    static void Lay(const fs::path& root, const Trial& trial) {
        fs::create_directories(root);
        for (const auto& [path, content] : trial.Before) {
            fs::create_directories((root / path).parent_path());
            test::WriteFile(root / path, content);
        }
    }

    test::TempDir dir_;
    CodePage codes_;
    VolumeChain chain_;
};

TEST_F(ExtractionProperty, TheDryRunIsTheRunAndKeepingKeepsWhatStoodBefore) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Trial trial = TrialMaker(seed).Make();
        const fs::path trialDir = dir_ / std::to_string(seed);
        fs::create_directories(trialDir);
        Open(trial, trialDir);
        // Into an empty folder: what a mount shows, and nothing for diff.
        const fs::path fresh = trialDir / "fresh";
        fs::create_directories(fresh);
        Extract(fresh, false, false);
        EXPECT_EQ(ContentsBelow(fresh), Mounted());
        EXPECT_TRUE(Differences(fresh).empty());
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(keep ? "-k" : "replacing");
            const fs::path root = trialDir / (keep ? "kept" : "replaced");
            Lay(root, trial);
            std::map<std::string, Identity> before;
            for (const auto& [path, content] : trial.Before) before[path] = IdentityOf(root / path);

            const Outcome plan = Extract(root, keep, true);
            EXPECT_EQ(ContentsBelow(root), Present(ChainResult({{}, trial.Before}, false)));
            const Outcome done = Extract(root, keep, false);
            EXPECT_EQ(done.Actions, plan.Actions);
            EXPECT_EQ(done.Warnings, plan.Warnings);
            EXPECT_EQ(ContentsBelow(root), Present(ChainResult(trial, keep)));
            if (keep) {
                for (const auto& [path, identity] : before) EXPECT_EQ(IdentityOf(root / path), identity) << path;
            }

            // Over the result everything is in place already.
            const Outcome replan = Extract(root, false, true);
            const Outcome again = Extract(root, false, false);
            EXPECT_EQ(again.Actions, replan.Actions);
            EXPECT_EQ(again.Warnings, replan.Warnings);
            if (!keep) {
                for (const std::string& action : again.Actions) {
                    EXPECT_TRUE(action.rfind("unchanged ", 0) == 0 || action.rfind("missing ", 0) == 0) << action;
                }
            }
        }
    }
}

}  // namespace
}  // namespace zendrel
