// Finding the library roots from the environment and ldraw.ini.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "driver/library_dirs.h"
#include "support/test_support.h"

namespace {

// Sets or unsets the variables that decide where the roots come from, and
// puts them back afterwards.
class LibraryEnvironment : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : variables) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, which may invalidate getenv's pointer. nullopt
            // keeps a variable that was unset apart from one that was empty, so that TearDown can
            // restore either state.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        // Comes after the loop, which saves and unsets HOME as well; a ldraw.ini in the real home
        // folder thus cannot affect a test.
        setenv("HOME", home.path().c_str(), 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }

    // A variable that a test sets must be listed here, or its value would leak into later tests of
    // the same process.
    static constexpr const char* variables[] = {"LDRAWDIR", "LGEODIR", "windir", "XDG_CONFIG_HOME", "HOME"};
    test::TempDir home;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct Found {
    bool found;
    std::string dir;
};

// Starts from fresh objects on each call, so a test can change the environment and ask again
// without seeing an earlier result.
Found ldrawRoot()
{
    LibraryDirs dirs;
    platform::PathLookup lookup;
    bool found = findLdrawRoot(dirs, lookup);
    return {found, dirs.ldrawDir};
}

TEST_F(LibraryEnvironment, VariableLosesTrailingSeparators)
{
    // The last value ends in a backslash, a slash and a backslash: a mixed run of separators is
    // removed as a whole.
    for (const char* value : {"/lib/ldraw", "/lib/ldraw/", "/lib/ldraw//", "/lib/ldraw\\", "/lib/ldraw\\/\\"}) {
        setenv("LDRAWDIR", value, 1);
        Found root = ldrawRoot();
        EXPECT_TRUE(root.found) << value;
        EXPECT_EQ(root.dir, "/lib/ldraw") << value;
    }
    // Only the end is trimmed; the backslash after "c:" stays.
    setenv("LDRAWDIR", "c:\\ldraw\\\\", 1);
    EXPECT_EQ(ldrawRoot().dir, "c:\\ldraw");
}

TEST_F(LibraryEnvironment, VariableWinsOverLdrawIni)
{
    // This place is found through HOME, since SetUp has unset windir and XDG_CONFIG_HOME.
    home.write(".config/ldraw.ini", "[LDraw]\nBaseDirectory=/from/ini\n");
    setenv("LDRAWDIR", "/from/variable", 1);
    EXPECT_EQ(ldrawRoot().dir, "/from/variable");
    unsetenv("LDRAWDIR");
    EXPECT_EQ(ldrawRoot().dir, "/from/ini");
    setenv("LDRAWDIR", "", 1);  // an empty variable names no directory
    EXPECT_EQ(ldrawRoot().dir, "/from/ini");
}

// One text of ldraw.ini and the result it must give; dir is compared only where found is true.
struct IniCase {
    const char* name;
    const char* text;
    bool found;
    const char* dir;
};

// Takes WithParamInterface rather than TestWithParam, because the fixture already derives from
// testing::Test and a second such base would be ambiguous.
class LdrawIniSections : public LibraryEnvironment, public testing::WithParamInterface<IniCase> {};

TEST_P(LdrawIniSections, OnlyTheFirstLdrawSectionCounts)
{
    home.write("win/ldraw.ini", GetParam().text);
    // The value ends in a backslash, so the file written under win/ is found only if that
    // separator is dropped from windir too.
    setenv("windir", (home.path() + "/win\\").c_str(), 1);
    Found root = ldrawRoot();
    EXPECT_EQ(root.found, GetParam().found);
    if (GetParam().found) {
        EXPECT_EQ(root.dir, GetParam().dir);
    }
}

// The rows fix how a line is matched: the key starts its line, is followed at once by the equals
// sign and keeps its letter case. Blanks, carriage returns and separators at the end of a value
// go, while a blank at its start stays, so "= /lib" gives " /lib".
INSTANTIATE_TEST_SUITE_P(
    Cases, LdrawIniSections,
    testing::Values(
        IniCase{"TrailingBlanksAndBackslashes", "[LDraw]\r\nBaseDirectory=d:\\lego\\ldraw\\  \t \r\n", true,
                "d:\\lego\\ldraw"},
        IniCase{"FirstMatchingKey", "[LDraw]\nOther=1\nBaseDirectory=/first\nBaseDirectory=/second\n", true, "/first"},
        IniCase{"HeaderWithMoreText", "[LDraw] settings\nBaseDirectory=/lib\n", true, "/lib"},
        IniCase{"LastLineWithoutNewline", "[LDraw]\nBaseDirectory=/lib/", true, "/lib"},
        IniCase{"KeyBeforeTheSection", "BaseDirectory=/early\n[LDraw]\nOther=1\n", false, ""},
        IniCase{"KeyInALaterSection", "[LDraw]\nOther=1\n[Paths]\nBaseDirectory=/late\n", false, ""},
        IniCase{"SecondLdrawSectionIsNotReached", "[LDraw]\n[Other]\n[LDraw]\nBaseDirectory=/second\n", false, ""},
        IniCase{"KeyOfAnotherSectionFirst", "[Other]\nBaseDirectory=/other\n[LDraw]\nBaseDirectory=/ldraw\n", true,
                "/ldraw"},
        IniCase{"BlankBeforeTheKey", "[LDraw]\n BaseDirectory=/lib\n", false, ""},
        IniCase{"BlankBeforeTheEqualsSign", "[LDraw]\nBaseDirectory =/lib\n", false, ""},
        IniCase{"KeyInOtherLetterCase", "[LDraw]\nbasedirectory=/lib\n", false, ""},
        IniCase{"SectionInOtherLetterCase", "[ldraw]\nBaseDirectory=/lib\n", false, ""},
        IniCase{"BlankAfterTheEqualsSignIsKept", "[LDraw]\nBaseDirectory= /lib\n", true, " /lib"}),
    [](const testing::TestParamInfo<IniCase>& param) { return std::string(param.param.name); });

// All three files exist from the start, and the variables are added from the weakest place to the
// strongest, so each new answer shows that one place wins over those before it.
TEST_F(LibraryEnvironment, LdrawIniLocations)
{
    home.write(".config/ldraw.ini", "[LDraw]\nBaseDirectory=/home-config\n");
    home.write("xdg/ldraw.ini", "[LDraw]\nBaseDirectory=/xdg-config\n");
    home.write("win/ldraw.ini", "[LDraw]\nBaseDirectory=/windows\n");
    EXPECT_EQ(ldrawRoot().dir, "/home-config");
    setenv("XDG_CONFIG_HOME", home.file("xdg").c_str(), 1);
    EXPECT_EQ(ldrawRoot().dir, "/xdg-config");
    setenv("windir", home.file("win").c_str(), 1);
    EXPECT_EQ(ldrawRoot().dir, "/windows");
    setenv("windir", home.file("nowhere").c_str(), 1);  // windir set: no other place is tried
    EXPECT_FALSE(ldrawRoot().found);
    // The files are still there, but with all three variables gone nothing leads to them.
    unsetenv("windir");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_FALSE(ldrawRoot().found);
}

TEST_F(LibraryEnvironment, LgeoRootHasItsOwnVariableAndKey)
{
    home.write(".config/ldraw.ini", "[LDraw]\nBaseDirectory=/ldraw\nLgeoDirectory=/lgeo/\n");
    // The same object serves both calls, so the second also shows that a root found earlier is
    // replaced.
    LibraryDirs dirs;
    EXPECT_TRUE(findLgeoRoot(dirs));
    EXPECT_EQ(dirs.lgeoDir, "/lgeo");
    setenv("LGEODIR", "/variable/lgeo/", 1);
    EXPECT_TRUE(findLgeoRoot(dirs));
    EXPECT_EQ(dirs.lgeoDir, "/variable/lgeo");
    // Still empty although the file has a BaseDirectory: the search for one root leaves the other
    // alone.
    EXPECT_EQ(dirs.ldrawDir, "");
}

}  // namespace
