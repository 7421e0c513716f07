/*
 * Turns volume names given by a user into an ordered chain and words what is wrong with it. An
 * operand is first split into names, the list is then tested for faults, and a list without fault
 * can be tested for warnings; the test for damage needs the chain already opened. These steps
 * share no state: each works from its arguments and returns text, or nothing when there is no
 * complaint. The naming rules rest on SplitVolumeName, where a negative Patch means a base volume
 * and any other value is the patch number.
 */
#include "volume/ChainOrder.h"

#include <filesystem>

#include <fmt/format.h>

#include "platform/ControlEscape.h"
#include "platform/FileSystem.h"
#include "platform/Utf8Path.h"
#include "volume/PatchNames.h"

namespace zendrel {

namespace {

// The same file by its identity where it exists, else by its path.
struct VolumeIdentity {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::string Path;

    explicit VolumeIdentity(const std::string& path) {
        const FileStatus status = StatusOfPath(path);
        Exists = status.Kind != FileKind::Missing;
        Device = status.Device;
        Inode = status.Inode;
        Path = Utf8OfPath(PathOfUtf8(path).lexically_normal());
    }
    // Device and inode count only when both files exist, so two spellings or hard links of one
    // file are equal. Two missing files compare by normalized path, "x/../a.pak" equal to "a.pak";
    // a missing one never equals an existing one.
    bool operator==(const VolumeIdentity& other) const {
        if (Exists && other.Exists) return Device == other.Device && Inode == other.Inode;
        return Exists == other.Exists && Path == other.Path;
    }
};

std::string Shown(const std::string& path) { return EscapeControls(path); }

// Drops the folder, so ChainFault compares patch numbers even between volumes of one name in
// different folders.
std::string FileStem(const std::string& volumePath) {
    return Utf8OfPath(PathOfUtf8(SplitVolumeName(volumePath).Stem).filename());
}

// The stem with its folder: a patch belongs beside its base.
std::string FullStem(const std::string& volumePath) {
    std::error_code ignored;
    // Made absolute first, so that "a.pak" and "./a.p00" yield the same stem.
    const std::filesystem::path path = std::filesystem::absolute(PathOfUtf8(volumePath), ignored).lexically_normal();
    return SplitVolumeName(Utf8OfPath(path)).Stem;
}

}  // namespace

std::vector<std::string> SplitChainOperand(const std::string& operand) {
    std::error_code ignored;
    if (operand.find('+') == std::string::npos || std::filesystem::exists(PathOfUtf8(operand), ignored)) {
        return {operand};
    }
    std::vector<std::string> volumes;
    std::size_t start = 0;
    // For "a.pak+a.p00" the plus at 5 gives "a.pak" and start becomes 6; the rest is added after
    // the loop. A doubled or trailing plus yields an empty name, which ChainFault reports.
    for (std::size_t plus = operand.find('+'); plus != std::string::npos; plus = operand.find('+', start)) {
        volumes.push_back(operand.substr(start, plus - start));
        start = plus + 1;
    }
    volumes.push_back(operand.substr(start));
    return volumes;
}

std::optional<std::string> ChainFault(const std::vector<std::string>& volumes) {
    std::vector<VolumeIdentity> seen;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const std::string& volume = volumes[i];
        if (volume.empty()) return std::string("an empty volume name in the chain: name each volume, as a.pak+a.p00");
        VolumeIdentity identity(volume);
        // Repeats are looked for before order, so "a.pak", "a.p00", "a.pak" is reported as given
        // twice and not as a base after a patch.
        for (std::size_t earlier = 0; earlier < seen.size(); ++earlier) {
            if (!(seen[earlier] == identity)) continue;
            std::string fault = fmt::format("{} is given twice: name each volume of a chain once", Shown(volume));
            // "a.pak a.p*" lists the base again after its patches.
            if (SplitVolumeName(volume).Patch < 0 && i > 0 && SplitVolumeName(volumes[i - 1]).Patch >= 0) {
                fault += " (a pattern such as a.p* matches the base too; a.p[0-9][0-9] matches only its patches)";
            }
            return fault;
        }
        seen.push_back(std::move(identity));
        const VolumeName name = SplitVolumeName(volume);
        // Runs from i - 1 down to 0, so the message names the nearest offending patch; for i = 0
        // the body is skipped.
        for (std::size_t earlier = i; earlier-- > 0;) {
            const VolumeName before = SplitVolumeName(volumes[earlier]);
            if (before.Patch < 0) continue;
            if (name.Patch < 0) {
                return fmt::format("{} is a base volume after the patch {}: give the base first, then its patches "
                                   "in number order",
                                   Shown(volume), Shown(volumes[earlier]));
            }
            // Numbers are compared only within one stem: "a.p05" then "b.p01" passes here and is
            // left to ChainWarnings.
            if (FileStem(volumes[earlier]) == FileStem(volume) && before.Patch > name.Patch) {
                return fmt::format("{} comes after {}: give the patches in number order, .p00 before .p01",
                                   Shown(volume), Shown(volumes[earlier]));
            }
        }
    }
    return std::nullopt;
}

std::vector<std::string> ChainWarnings(const std::vector<std::string>& volumes) {
    std::vector<std::string> warnings;
    if (volumes.empty()) return warnings;
    const std::string base = FullStem(volumes.front());
    for (std::size_t i = 1; i < volumes.size(); ++i) {
        if (SplitVolumeName(volumes[i]).Patch < 0) {
            warnings.push_back(fmt::format("{} is a base volume too: it is applied over {} as a patch would be",
                                           Shown(volumes[i]), Shown(volumes.front())));
        } else if (FullStem(volumes[i]) != base) {
            // The folder counts here, unlike in ChainFault: "x/a.pak" with "y/a.p00" gets this
            // warning.
            warnings.push_back(fmt::format("{} is not named as a patch of {}: it is applied over it all the same",
                                           Shown(volumes[i]), Shown(volumes.front())));
        }
    }
    return warnings;
}

// Names needs an element for each volume of the chain, as at() throws otherwise. The first damaged
// volume is the one reported.
std::optional<std::string> DamagedChainFault(const VolumeChain& chain, const std::vector<std::string>& names) {
    if (chain.Count() < 2) return std::nullopt;
    for (std::size_t volume = 0; volume < chain.Count(); ++volume) {
        if (chain.ReadWhole(volume)) continue;
        return fmt::format("{}: its file table is damaged, and a chain is applied only whole: check it with "
                           "r3pak check, or leave it out of the chain",
                           Shown(names.at(volume)));
    }
    return std::nullopt;
}

std::optional<std::string> PatchBaseFault(const std::string& base) {
    const VolumeName name = SplitVolumeName(base);
    if (name.Patch < 0) return std::nullopt;
    // The stem keeps its folder, so "x/a.p01" leads to "x/a.pak".
    return fmt::format("{} is a patch, not a base: give the base it belongs to, {}.pak", Shown(base),
                       Shown(name.Stem));
}

}  // namespace zendrel
