#pragma once

#include <cstdint>
#include <string>

namespace zendrel {

// The browser's attribute column: "-VDNRHSAC", a letter for each set bit,
// nothing for a clear one (a plain directory reads "VD").
std::string AttributeLetters(std::uint32_t attributes);

}  // namespace zendrel
