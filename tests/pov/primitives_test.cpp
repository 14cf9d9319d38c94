#include "pov/primitives.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

struct RowCase {
    const char* lookedUp;
    const char* row;  // the row found: an alias gives the row it stands for
    int objects;
    BoundingBox box;
};

void expectBox(const BoundingBox& actual, const BoundingBox& expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.min.x, expected.min.x) << what;
    EXPECT_FLOAT_EQ(actual.min.y, expected.min.y) << what;
    EXPECT_FLOAT_EQ(actual.min.z, expected.min.z) << what;
    EXPECT_FLOAT_EQ(actual.max.x, expected.max.x) << what;
    EXPECT_FLOAT_EQ(actual.max.y, expected.max.y) << what;
    EXPECT_FLOAT_EQ(actual.max.z, expected.max.z) << what;
}

TEST(FindPrimitive, FindsEveryRowWithItsCountAndBox)
{
    const RowCase cases[] = {
        {"stud.dat", "stud.dat", 27, {{-6, -4, -6}, {6, 0, 6}}},
        {"stud2.dat", "stud2.dat", 1, {{-6, -4, -6}, {6, 0, 6}}},
        {"stud3.dat", "stud3.dat", 1, {{-4, -4, -4}, {4, 0, 4}}},
        {"stud4.dat", "stud4.dat", 1, {{-8, -4, -8}, {8, 0, 8}}},
        {"stud6.dat", "stud6.dat", 1, {{-6, -4, -6}, {6, 0, 6}}},
        {"4-4cyli.dat", "4-4cyli.dat", 1, {{-1, 0, -1}, {1, 1, 1}}},
        {"2-4cyli.dat", "2-4cyli.dat", 1, {{-1, 0, 0}, {1, 1, 1}}},
        {"1-4cyli.dat", "1-4cyli.dat", 1, {{0, 0, 0}, {1, 1, 1}}},
        {"4-4disc.dat", "4-4disc.dat", 1, {{-1, 0, -1}, {1, 0, 1}}},
        {"peghole.dat", "peghole.dat", 2, {{-8, 0, -8}, {8, 2, 8}}},
        {"1-4disc.dat", "1-4disc.dat", 1, {{0, 0, 0}, {1, 0, 1}}},
        {"4-4ndis.dat", "4-4ndis.dat", 1, {{-1, 0, -1}, {1, 0, 1}}},
        {"2-4disc.dat", "2-4disc.dat", 1, {{-1, 0, 0}, {1, 0, 1}}},
        {"2-4ndis.dat", "2-4ndis.dat", 1, {{-1, 0, 0}, {1, 0, 1}}},
        {"1-4ndis.dat", "1-4ndis.dat", 1, {{0, 0, 0}, {1, 0, 1}}},
        {"1-4cyls.dat", "1-4cyls.dat", 1, {{0, 0, 0}, {1, 1, 1}}},
        {"1-4cyls2.dat", "1-4cyls2.dat", 1, {{-1, 0, 0}, {0, 1, 1}}},
        {"2-4cyls.dat", "2-4cyls.dat", 1, {{-1, 0, 0}, {1, 2, 1}}},
        {"3-8cyls.dat", "3-8cyls.dat", 1, {{-0.7071f, 0, 0}, {1, 1.7071f, 1}}},
        {"stud4a.dat", "stud4.dat", 1, {{-8, -4, -8}, {8, 0, 8}}},
        {"1-8cyli.dat", "1-8cyli.dat", 1, {{0.7071f, 0, 0}, {1, 1, 0.7071f}}},
        {"stud2a.dat", "stud2.dat", 1, {{-6, -4, -6}, {6, 0, 6}}},
        {"box.dat", "box.dat", 1, {{-1, -1, -1}, {1, 1, 1}}},
        {"4-8sphe.dat", "4-8sphe.dat", 1, {{-1, 0, -1}, {1, 1, 1}}},
        {"3-4cyli.dat", "3-4cyli.dat", 1, {{-1, 0, -1}, {1, 1, 1}}},
        {"stud3a.dat", "stud3.dat", 1, {{-4, -4, -4}, {4, 0, 4}}},
        {"2-8sphe.dat", "2-8sphe.dat", 1, {{-1, 0, 0}, {1, 1, 1}}},
        {"8-8sphe.dat", "8-8sphe.dat", 1, {{-1, -1, -1}, {1, 1, 1}}},
        {"axle.dat", "axle.dat", 1, {{-6, 0, -6}, {6, 1, 6}}},
        {"1-8disc.dat", "1-8disc.dat", 1, {{0, 0, 0}, {1, 0, 0.7071f}}},
        {"1-8sphe.dat", "1-8sphe.dat", 1, {{0, 0, 0}, {1, 1, 1}}},
        {"4-4con1.dat", "4-4con1.dat", 1, {{-2, 0, -2}, {2, 1, 2}}},
        {"4-4con12.dat", "4-4con1.dat", 1, {{-2, 0, -2}, {2, 1, 2}}},
    };
    for (const RowCase& c : cases) {
        auto found = findPrimitive(c.lookedUp);
        ASSERT_TRUE(found) << c.lookedUp;
        EXPECT_EQ(found->name, c.row) << c.lookedUp;
        EXPECT_EQ(found->povObjectCount, c.objects) << c.lookedUp;
        expectBox(found->box, c.box, c.lookedUp);
        EXPECT_FALSE(found->povText.empty()) << c.lookedUp;
    }
}

TEST(FindPrimitive, AliasTakesTheTextOfItsRow)
{
    EXPECT_EQ(findPrimitive("stud2a.dat")->povText, findPrimitive("stud2.dat")->povText);
    EXPECT_EQ(findPrimitive("4-4con12.dat")->povText, "cone { <0,0,0>, 2, <0,1,0>, 1 open }");
}

TEST(FindPrimitive, StudShowsTheLogoOnlyAboveQualityTwo)
{
    EXPECT_EQ(findPrimitive("stud.dat")->povText,
              "\n#if (QUAL <= 2)\ncylinder { <0,0,0>, <0,-4,0>, 6 }\n#else\nunion {\n"
              "\tcylinder { <0,0,0>, <0,-4,0>, 6 }\n\tobject { QnLogo translate <0,-4,0> }\n}\n#end");
}

struct GeneratedCase {
    const char* name;
    BoundingBox box;
    const char* text;
};

TEST(FindPrimitive, GeneratesRingsAndConesFromTheNumberInTheName)
{
    const GeneratedCase cases[] = {
        {"ring7.dat", {{-8, 0, -8}, {8, 0, 8}},
         "#if (version >= 3.1)\n\tdisc { <0,0,0>, <0,1,0>, 8, 7 }\n#else\n\tdifference {\n"
         "\t\tcylinder { <0,-0.001,0>, <0,0.001,0>, 8 }\n\t\tcylinder { <0,-0.002,0>, <0,0.002,0>, 7 }\n"
         "\t}\n#end"},
        {"1-4ring3.dat", {{0, 0, 0}, {4, 0, 4}},
         "#if (version >= 3.1)\n\tdisc {\n\t\t<0,0,0>, <0,1,0>, 4, 3\n\t\tclipped_by { box { <0,-1,0>, <5,1,5> } }\n"
         "\t}\n#else\n\tdifference {\n\t\tcylinder { <0,-0.001,0>, <0,0.001,0>, 4 }\n"
         "\t\tcylinder { <0,-0.002,0>, <0,0.002,0>, 3 }\n\t\tclipped_by { box { <0,-0.01,0>, <5,0.01,5> } }\n"
         "\t}\n#end"},
        {"2-4rin12.dat", {{-13, 0, 0}, {13, 0, 13}},
         "#if (version >= 3.1)\n\tdisc {\n\t\t<0,0,0>, <0,1,0>, 13, 12\n"
         "\t\tclipped_by { box { <-14,-1,0>, <14,1,14> } }\n\t}\n#else\n\tdifference {\n"
         "\t\tcylinder { <0,-0.001,0>, <0,0.001,0>, 13 }\n\t\tcylinder { <0,-0.002,0>, <0,0.002,0>, 12 }\n"
         "\t\tclipped_by { box { <-14,-0.01,0>, <14,0.01,14> } }\n\t}\n#end"},
        {"1-4con3.dat", {{0, 0, 0}, {4, 1, 4}},
         "cone { <0,0,0>, 4, <0,1,0>, 3 open clipped_by { box { <0,-1,0>,<5,2,5> } } }"},
    };
    for (const GeneratedCase& c : cases) {
        auto found = findPrimitive(c.name);
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->name, c.name);
        EXPECT_EQ(found->povObjectCount, 1) << c.name;
        expectBox(found->box, c.box, c.name);
        EXPECT_EQ(found->povText, c.text) << c.name;
    }
}

TEST(FindPrimitive, MatchesNamePatternsTheWayScanfDoes)
{
    struct {
        const char* name;
        bool found;
        float outerRadius;  // box maximum x of the equivalent found
    } cases[] = {
        {"rin12.dat", true, 13},
        {"1-4rin5.dat", true, 6},
        {"2-4ring3.dat", true, 4},
        {"ring+7.dat", true, 8},      // "%d" takes a sign
        {"ring 7.dat", true, 8},      // and skips blanks before the number
        {"ring7.datxyz", true, 8},    // anything after the t is ignored
        {"ring7.dattt", true, 8},
        {"ring3.da", false, 0},       // no t after ".da"
        {"ring3.dax", false, 0},
        {"ring.dat", false, 0},       // no number
        {"3-4ring3.dat", false, 0},   // only the quarter and the half
        {"1-3ring3.dat", false, 0},
        {"2-4con3.dat", false, 0},    // only the quarter cone
        {"1-4con3", false, 0},
        {"3001.dat", false, 0},
        {"stud.da", false, 0},
        {"STUD.DAT", false, 0},       // names arrive in lower case
        {"", false, 0},
    };
    for (const auto& c : cases) {
        auto found = findPrimitive(c.name);
        EXPECT_EQ(bool(found), c.found) << c.name;
        if (found && c.found) {
            EXPECT_FLOAT_EQ(found->box.max.x, c.outerRadius) << c.name;
        }
    }
}

TEST(FindPrimitive, NegativeAndHugeNumbersStayWellDefined)
{
    auto negative = findPrimitive("ring-3.dat");
    ASSERT_TRUE(negative);
    EXPECT_NE(negative->povText.find("disc { <0,0,0>, <0,1,0>, -2, -3 }"), std::string::npos);

    auto largest = findPrimitive("1-4ring2147483647.dat");
    ASSERT_TRUE(largest);
    EXPECT_NE(largest->povText.find("<0,0,0>, <0,1,0>, 2147483648, 2147483647\n"), std::string::npos);
    EXPECT_NE(largest->povText.find("<2147483649,1,2147483649>"), std::string::npos);
}

TEST(FindPrimitive, LooksAgainBehindANumberedFolder)
{
    EXPECT_EQ(findPrimitive("48\\4-4cyli.dat")->name, "4-4cyli.dat");
    EXPECT_EQ(findPrimitive("48\\ring7.dat")->povText, findPrimitive("ring7.dat")->povText);
    EXPECT_EQ(findPrimitive("8\\48\\stud.dat")->name, "stud.dat");
    EXPECT_EQ(findPrimitive("\\stud.dat")->name, "stud.dat");  // no digits at all
    EXPECT_FALSE(findPrimitive("s\\3001s01.dat"));
    EXPECT_FALSE(findPrimitive("48\\3001.dat"));
    EXPECT_FALSE(findPrimitive("48x\\stud.dat"));
    EXPECT_FALSE(findPrimitive("48\\"));
}

TEST(LgeoStudText, KnowsTheThreeStudsByExactName)
{
    EXPECT_STREQ(lgeoStudText("stud.dat"), "lg_knob");
    EXPECT_STREQ(lgeoStudText("stud2.dat"), "lg_tech_knob");
    EXPECT_STREQ(lgeoStudText("stud4.dat"),
                 "lg_plate_cylinder scale <1,1,-1> translate <0,0,LG_PLATE_INNER_HEIGHT>");
    EXPECT_STREQ(lgeoStudText(findPrimitive("stud2a.dat")->name.c_str()), "lg_tech_knob");
    EXPECT_EQ(lgeoStudText("stud3.dat"), nullptr);
    EXPECT_EQ(lgeoStudText("stud2a.dat"), nullptr);
    EXPECT_EQ(lgeoStudText("48\\stud.dat"), nullptr);
}

TEST(PrintPrimitiveList, ListsEveryRowThenTheFamilies)
{
    test::MemoryFile out;
    printPrimitiveList(out.file());
    EXPECT_EQ(out.text(),
              "stud.dat\nstud2.dat\nstud3.dat\nstud4.dat\nstud6.dat\n4-4cyli.dat\n2-4cyli.dat\n1-4cyli.dat\n"
              "4-4disc.dat\npeghole.dat\n1-4disc.dat\n4-4ndis.dat\n2-4disc.dat\n2-4ndis.dat\n1-4ndis.dat\n"
              "1-4cyls.dat\n1-4cyls2.dat\n2-4cyls.dat\n3-8cyls.dat\nstud4a.dat\n1-8cyli.dat\nstud2a.dat\n"
              "box.dat\n4-8sphe.dat\n3-4cyli.dat\nstud3a.dat\n2-8sphe.dat\n8-8sphe.dat\naxle.dat\n1-8disc.dat\n"
              "1-8sphe.dat\n4-4con1.dat\n4-4con12.dat\n"
              "ringN.dat\nrinN.dat\n1-4ringN.dat\n1-4rinN.dat\n2-4ringN.dat\n2-4rinN.dat\n1-4conN.dat\n");
}

}  // namespace
