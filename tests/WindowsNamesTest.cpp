/*
 * Checks the rules that decide whether Windows could hold an entry's name. A single part is judged
 * first, then a path, whose parts are judged in turn until one has a fault, and last the words
 * shown for a fault. Only strings are compared; no file is made.
 */
#include <gtest/gtest.h>

#include <string>

#include "volume/WindowsNames.h"

namespace zendrel {
namespace {

TEST(WindowsNamesTest, EachPartIsJudgedAsWindowsWouldOpenIt) {
    using Fault = WindowsNameFault;
    struct Case {
        std::string part;
        Fault fault;
    };
    // A device name counts in any letter case and with anything after its first dot, even after a
    // space, as in "PRN .log". COM and LPT need one digit from 1 to 9 or a superscript one, so
    // COM0 and COM10 pass. Where two faults meet, as in "CON.", the trailing dot is the one
    // reported.
    const Case cases[] = {
        {"a.txt", Fault::None},
        {"CONSOLE", Fault::None},
        {"CON", Fault::DeviceName},
        {"con", Fault::DeviceName},
        {"Nul.txt", Fault::DeviceName},
        {"aux.tar.gz", Fault::DeviceName},
        {"PRN .log", Fault::DeviceName},
        {"COM1", Fault::DeviceName},
        {"lpt9.dat", Fault::DeviceName},
        {"COM\xC2\xB9", Fault::DeviceName},
        {"CONOUT$", Fault::DeviceName},
        {"COM0", Fault::None},
        {"COM10", Fault::None},
        {"LPT", Fault::None},
        {"xCON", Fault::None},
        {".CON", Fault::None},
        {"a.txt:s", Fault::Stream},
        {"a:", Fault::Stream},
        {"a.", Fault::TrailingDotOrSpace},
        {"a ", Fault::TrailingDotOrSpace},
        {"CON.", Fault::TrailingDotOrSpace},
        {"...", Fault::TrailingDotOrSpace},
        {"..a", Fault::None},
        {" a", Fault::None},
        {"a<b", Fault::ForbiddenCharacter},
        {"a>b", Fault::ForbiddenCharacter},
        {"a\"b", Fault::ForbiddenCharacter},
        {"a|b", Fault::ForbiddenCharacter},
        {"a?b", Fault::ForbiddenCharacter},
        {"a*b", Fault::ForbiddenCharacter},
        {"a\x01" "b", Fault::ForbiddenCharacter},
        {"a\x1F", Fault::ForbiddenCharacter},
        {"a\x7F", Fault::None},
        {std::string(255, 'x'), Fault::None},
        {std::string(256, 'x'), Fault::TooLong},
        // Two bytes but one unit each: 255 of them fit, in 510 bytes.
        {[] {
             std::string name;
             for (int i = 0; i < 255; ++i) name += "\xD0\x96";
             return name;
         }(),
         Fault::None},
        // Beyond the basic plane, one character is two units.
        {[] {
             // 254 units and a surrogate pair make 256, one over the limit, although the name has
             // only 255 characters.
             std::string name(254, 'x');
             return name + "\xF0\x9F\x98\x80";
         }(),
         Fault::TooLong},
    };
    for (const Case& c : cases) {
        // Cut short so that a failure does not print names of hundreds of bytes.
        SCOPED_TRACE(c.part.substr(0, 40));
        EXPECT_EQ(WindowsNameFaultOf(c.part), c.fault);
    }
}

TEST(WindowsNamesTest, APathHasTheFirstFaultOfItsParts) {
    struct Case {
        const char* path;
        WindowsNameFault fault;
    };
    // Both slashes separate parts, and "." and empty parts are passed over instead of being judged
    // as names. In "Data./a?b" both parts have a fault, and the first one's is given.
    const Case cases[] = {
        {"Data/a.tga", WindowsNameFault::None},
        {"Data\\./a.tga", WindowsNameFault::None},
        {"Data//a.tga", WindowsNameFault::None},
        {"Data/nul/a.tga", WindowsNameFault::DeviceName},
        {"Data\\a.tga:x", WindowsNameFault::Stream},
        {"Data./a?b", WindowsNameFault::TrailingDotOrSpace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WindowsPathFault(c.path), c.fault);
    }
}

TEST(WindowsNamesTest, EachFaultHasItsOwnWords) {
    // No fault gives empty words, so the text alone can tell whether there is one.
    EXPECT_EQ(WindowsNameFaultWords(WindowsNameFault::None), "");
    EXPECT_EQ(WindowsNameFaultWords(WindowsNameFault::DeviceName),
              "Entry name has a part that Windows reserves for a device");
    EXPECT_EQ(WindowsNameFaultWords(WindowsNameFault::TooLong), "Entry name has a part longer than 255 UTF-16 units");
}

}  // namespace
}  // namespace zendrel
