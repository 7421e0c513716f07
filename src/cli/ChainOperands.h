// How every command that reads volumes is given a chain: several VOLUME
// operands where it has no other operands, "a.pak+a.p00+a.p01" in one
// operand, or a base with --with-patches, which adds the patches beside it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"
#include "volume/VolumeChain.h"

namespace zendrel::cli {

struct ChainOperands {
    std::vector<std::string> Operands;
    bool WithPatches = false;

    // The VOLUME operand, taking several words when Several; and --with-patches.
    CLI::Option* Register(CLI::App& subcommand, const std::string& help, bool several);
    // The volumes in the order they apply. --with-patches adds to a base
    // named alone the patches beside it, in number order.
    //   "a.pak" --with-patches, with a.p00 and a.p02 beside it -> a.pak a.p00 a.p02
    // Throws UsageError for --with-patches with a patch, or with a chain
    // named already.
    std::vector<std::string> Volumes() const { return ChainVolumes(Operands, WithPatches); }

    static std::vector<std::string> ChainVolumes(const std::vector<std::string>& operands, bool withPatches);
};

struct ChainOpening {
    // The reader's messages; by default on stderr, as Report gives them.
    TR3PakMessageEvent Messages;
    // Told each volume's number before its messages.
    std::function<void(std::size_t volume)> Opening;
    // The chain holds absolute paths, for one that must outlive a change of
    // the current folder; messages still name the volumes as given.
    bool Absolute = false;
    // A volume that cannot be opened is told in the reader's own words, as
    // the window tells it; otherwise in one line, "FILE: REASON". A chain
    // with a damaged volume is then also given, as far as it reads.
    bool ReaderTellsOpenFailures = false;
};

// Checks how the chain is named and opens every volume. A misnamed chain or
// a volume that cannot be opened is reported and gives none: nothing of the
// chain is then read, written or shown.
std::unique_ptr<VolumeChain> OpenChain(const std::vector<std::string>& volumes, CliContext& context,
                                       ChainOpening how = {});

}  // namespace zendrel::cli
