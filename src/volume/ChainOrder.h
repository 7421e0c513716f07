// How a chain is named by the one who runs a command, and the mistakes in
// doing so that are caught before anything is read, written or shown: the
// same words in every command and in the window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "volume/VolumeChain.h"

namespace zendrel {

// The volumes one operand names: "a.pak+a.p00+a.p01" -> "a.pak", "a.p00",
// "a.p01". A path that exists as given is one volume, "+" and all.
std::vector<std::string> SplitChainOperand(const std::string& operand);

// The fault of volumes given as a chain, in words that say what to do; none
// when they can be applied in the order given. A chain is a base, then its
// patches (.p00 to .p99) in number order, each once.
//   "a.pak", "a.p00", "a.pak"  -> "a.pak is given twice ..."
//   "a.p00", "a.pak"           -> "a.pak is a base volume after the patch a.p00 ..."
//   "a.pak", "a.p01", "a.p00"  -> "a.p00 comes after a.p01 ..."
std::optional<std::string> ChainFault(const std::vector<std::string>& volumes);

// Warnings for a chain without fault: patches of another base's name.
//   "a.pak", "b.p00" -> "b.p00 is not named as a patch of a.pak ..."
std::vector<std::string> ChainWarnings(const std::vector<std::string>& volumes);

// The fault of an opened chain of several volumes one of which could not be
// read whole: the patches after it would apply over a tree it gives only in
// part. A volume alone is shown as far as it reads. Names are the volumes as
// they were named, in the chain's order.
std::optional<std::string> DamagedChainFault(const VolumeChain& chain, const std::vector<std::string>& names);

// The fault of a volume given as the base of a new patch: a patch, which
// has a base of its own.  "a.p01" -> "a.p01 is a patch, not a base ... a.pak"
std::optional<std::string> PatchBaseFault(const std::string& base);

}  // namespace zendrel
