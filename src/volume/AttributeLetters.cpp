/*
 * Walks a fixed table and appends the letter of each set bit, so the table's order, not the bits'
 * values, sets the order of the letters; zero gives an empty string.
 */
#include "volume/AttributeLetters.h"

#include <utility>

#include "volume/R3PakDef.h"

namespace zendrel {

std::string AttributeLetters(std::uint32_t attributes) {
    static constexpr std::pair<std::uint32_t, char> kLetters[] = {
        {AttrDeleted, '-'}, {AttrVirtual, 'V'}, {AttrDirectory, 'D'}, {AttrNoCompression, 'N'}, {AttrReadOnly, 'R'},
        {AttrHidden, 'H'},  {AttrSystem, 'S'},  {AttrArchive, 'A'},   {AttrCompressed, 'C'},
    };
    std::string letters;
    for (const auto& [bit, letter] : kLetters) {
        if ((attributes & bit) != 0) letters += letter;
    }
    return letters;
}

}  // namespace zendrel
