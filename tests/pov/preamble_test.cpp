/*
 * Compares the text that writePreamble, writeDate and writeHeader put into a scene with expected
 * strings. The options are set on a bench first, because the writers read them while they write.
 * The preamble's expected text is joined from a part that follows the options, built by switches,
 * and a fixed part that the plain and the LGEO test share. The header's date is not known
 * beforehand, so its line is checked for form and cut out before the rest is compared.
 */
#include "pov/preamble.h"

#include <gtest/gtest.h>

#include <string>

#include "base/program_info.h"
#include "support/scene_bench.h"

namespace {

// The part that no option here changes. Its numbers depend on each other: the torus about
// <-40,0,39> meets the sphere at <-35.95,0,57> and the cylinder at <-44.05,0,21>, both 4.05 and 18
// away from its centre along x and z, and the root of 4.05 squared plus 18 squared is its radius,
// 18.45. Moving one of them alone would open a gap in the logo.
const char* const declarationTail =
    "\n\n#declare BUMPNORMAL = normal { bumps 0.01 scale 20 }\n"
    "#declare AMB = 0.4;\n"
    "#declare DIF = 0.4;\n"
    "\n\n#declare O7071 = sqrt(0.5);\n"
    "\n#declare QnLogo = union {\n"
    "\tsphere {<-59,0,-96>,6}\n"
    "\tcylinder {<-59,0,-96>,<59,0,-122>,6 open}\n"
    "\tsphere {<59,0,-122>,6}\n"
    "\tcylinder {<59,0,-122>,<59,0,-84>,6 open}\n"
    "\tsphere {<59,0,-84>,6}\n"
    "\n\tsphere {<-59,0,-36>,6}\n"
    "\tcylinder {<-59,0,-36>,<-59,0,1>,6 open}\n"
    "\tsphere {<-59,0,1>,6}\n"
    "\tcylinder {<0,0,-49>,<0,0,-25>,6 open}\n"
    "\tsphere {<0,0,-25>,6}\n"
    "\tsphere {<59,0,-62>,6}\n"
    "\tcylinder {<59,0,-62>,<59,0,-24>,6 open}\n"
    "\tsphere {<59,0,-24>,6}\n"
    "\tcylinder {<-59,0,-36>,<59,0,-62>,6 open}\n"
    "\n\tsphere {<-35.95,0,57>,6}\n"
    "\ttorus {18.45,6 clipped_by{plane{<40,0,-9>,0}} translate<-40,0,39>}\n"
    "\tcylinder {<-44.05,0,21>,<35.95,0,3>,6 open}\n"
    "\ttorus {18.45,6 clipped_by{plane{<-40,0,9>,0}} translate<40,0,21>}\n"
    "\tcylinder {<44.05,0,39>,<0,0,49>,6 open}\n"
    "\tsphere {<0,0,49>,6}\n"
    "\tcylinder {<0,0,49>,<0,0,34>,6 open}\n"
    "\tsphere {<0,0,34>,6}\n"
    "\n\ttorus {18.45,6 clipped_by{plane{<40,0,-9>,0}} translate<-40,0,99>}\n"
    "\tcylinder {<-44.05,0,81>,<35.95,0,63>,6 open}\n"
    "\ttorus {18.45,6 clipped_by{plane{<-40,0,9>,0}} translate<40,0,81>}\n"
    "\tcylinder {<44.05,0,99>,<-35.95,0,117>,6 open}\n"
    "\n\tscale 4.5/128\n"
    "}\n"
    "\n\n";

// Takes the values as text, so that each case states the very digits it expects instead of
// formatting them here.
std::string switches(const char* quality, const char* seam, const char* bumps)
{
    return std::string("\n#declare QUAL = ") + quality +
           ";  // Quality level, 0=BBox, 1=no refr, 2=normal, 3=studlogo\n"
           "\n#declare SW = " + seam + ";  // Width of seam between two bricks\n"
           "\n#declare STUDS = 1;  // 1=on 0=off\n"
           "\n#declare BUMPS = " + bumps + ";  // 1=on 0=off\n";
}

std::string preambleOf(test::SceneBench& bench)
{
    writePreamble(bench.writer);
    return bench.scene.take();
}

TEST(WritePreamble, DeclaresTheSwitchesFromTheOptions)
{
    const struct {
        int16_t quality;
        float seam;
        bool bumps;
        std::string switchText;
    } cases[] = {
        {2, 0.5f, false, switches("2", "0.5", "0")},
        {0, 0.25f, true, switches("0", "0.25", "1")},
        {-7, 0, false, switches("-7", "0", "0")},
        {3, 1.0f / 3, false, switches("3", "0.333333", "0")},
    };
    // A new bench for each case keeps settings and text from carrying over. The cases also pin the
    // number format: a seam of 1.0f / 3 prints as 0.333333, and a quality of -7 is written as it
    // is, not clamped.
    for (const auto& c : cases) {
        test::SceneBench bench;
        bench.settings.qualityLevel = c.quality;
        bench.settings.seamWidth = c.seam;
        bench.settings.bumps = c.bumps;
        EXPECT_EQ(preambleOf(bench), "\n" + c.switchText + declarationTail) << c.quality;
    }
}

TEST(WritePreamble, RecordsWhereTheSceneTextStarts)
{
    test::SceneBench bench;
    bench.scene.output().put("// header\n");
    writePreamble(bench.writer);
    // The header line is 10 characters long and the preamble first puts a newline of its own, so
    // the recorded start is 11, the offset of the newline that opens the switches.
    EXPECT_EQ(bench.writer.sceneTextStart, 11);
    EXPECT_EQ(bench.scene.text().substr(0, 12), "// header\n\n\n");
}

TEST(WritePreamble, WithLgeoIncludesTheLibraryAndPutsTheLogoOnItsStuds)
{
    test::SceneBench bench;
    bench.useLgeo();
    // This text has to follow the fixed part, since it uses QUAL and QnLogo. Each knob is first
    // wrapped under a temporary name, because its new declaration contains the old one. The matrix
    // turns the logo's x to -y, y to -z and z to -x, so 20 units along x become one
    // LG_BRICK_WIDTH.
    const std::string lgeoText =
        "#if (version >= 3.1) #local Qn_Temp_Vers = version; #version 3.0; #end // Avoid most warnings from LGEO\n"
        "#include \"lg_defs.inc\"\n"
        "#include \"lg_color.inc\"\n"
        "#ifdef (Qn_Temp_Vers) #version Qn_Temp_Vers; #undef Qn_Temp_Vers #end\n"
        "\n"
        "#if (QUAL > 2)\n"
        "\t#declare lg_knob_qntemp = union {\n"
        "\t\tobject { lg_knob }\n"
        "\t\tobject {\n"
        "\t\t\tQnLogo\n"
        "\t\t\tmatrix <0,-LG_BRICK_WIDTH/20,0, 0,0,-LG_BRICK_HEIGHT/24, -LG_BRICK_WIDTH/20,0,0, "
        "0,0,4*LG_BRICK_HEIGHT/24>\n"
        "\t\t}\n"
        "\t}\n"
        "\t#declare lg_knob = object { lg_knob_qntemp }\n"
        "\t#declare lg_knob_qntemp = merge {\n"
        "\t\tobject { lg_knob_clear }\n"
        "\t\tobject {\n"
        "\t\t\tQnLogo\n"
        "\t\t\tmatrix <0,-LG_BRICK_WIDTH/20,0, 0,0,-LG_BRICK_HEIGHT/24, -LG_BRICK_WIDTH/20,0,0, "
        "0,0,4*LG_BRICK_HEIGHT/24>\n"
        "\t\t}\n"
        "\t}\n"
        "\t#declare lg_knob_clear = object { lg_knob_qntemp }\n"
        "#end\n\n\n";
    EXPECT_EQ(preambleOf(bench), "\n" + switches("2", "0.5", "0") + declarationTail + lgeoText);
}

// A std::tm counts years from 1900 and months from 0. The weekday is stored as given, not worked
// out: the second date below is a Tuesday, yet passes 6 and expects Sat, which shows that
// writeDate prints the field.
std::tm timeOf(int year, int month, int day, int weekday, int hour, int minute, int second)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_wday = weekday;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

TEST(WriteDate, FixedFormWithEnglishNames)
{
    test::MemoryScene out;
    writeDate(out.output(), timeOf(2001, 1, 7, 0, 8, 3, 9));
    writeDate(out.output(), timeOf(2024, 12, 31, 6, 23, 59, 60));
    EXPECT_EQ(out.text(), "Sun Jan 07 08:03:09 2001\nSat Dec 31 23:59:60 2024\n");
}

std::string headerOf(test::SceneBench& bench, const SceneOrigin& origin)
{
    writeHeader(bench.writer, origin);
    return bench.scene.take();
}

// "Www Mmm dd hh:mm:ss yyyy\n" with English names.
bool isDateForm(const std::string& date)
{
    const std::string shape = "Aaa Aaa 00 00:00:00 0000\n";
    if (date.size() != shape.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        bool digit = date[i] >= '0' && date[i] <= '9';
        // A '0' in the shape demands a digit and a letter accepts any character for now; spaces,
        // colons and the newline must match exactly.
        if (shape[i] == '0' ? !digit : shape[i] != 'A' && shape[i] != 'a' && date[i] != shape[i])
            return false;
    }
    const std::string days = "SunMonTueWedThuFriSat", months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    size_t day = days.find(date.substr(0, 3)), month = months.find(date.substr(4, 3));
    // A name counts only at a multiple of 3: "unM" is found in days at 1, across two names, and is
    // refused.
    return day != std::string::npos && day % 3 == 0 && month != std::string::npos && month % 3 == 0;
}

// The header with its date line taken out, and whether that line had the fixed form.
std::string withoutDate(const std::string& header, bool& dateInForm)
{
    const std::string mark = "// Date: ";
    size_t start = header.find(mark);
    // The date with its newline is 25 characters. A shorter rest fails the size check in
    // isDateForm, and the header is then returned whole, so a failed comparison shows it.
    dateInForm = start != std::string::npos && isDateForm(header.substr(start + mark.size(), 25));
    return dateInForm ? header.substr(0, start) + header.substr(start + mark.size() + 25) : header;
}

TEST(WriteHeader, RecordsHowTheSceneWasMade)
{
    test::SceneBench bench;
    char program[] = "quarn", model[] = "-o", option[] = "car dat";
    char* argv[] = {program, model, option};
    // The LGEO directory is given from the start, but its line is expected only once LGEO is in
    // use.
    SceneOrigin origin{"/models/car.dat", "/models/", "/lib/ldraw", "/lib/lgeo", 3, argv};
    bool dateInForm = false;
    EXPECT_EQ(withoutDate(headerOf(bench, origin), dateInForm),
              "#version version;\n"
              "#declare QnPovVersion = version; // What renders the scene, for what only newer versions have\n"
              "#if (version >= 3.7) #version 3.6; global_settings { assumed_gamma srgb } #end\n"
              "// Generated by QUARN16 v1.3 20010120  (C) The QUARN authors\n"
              "// WWW: https://quarn.example.org/\n"
              "// WWW: https://downloads.quarn.example.org/\n"
              "// Input file: /models/car.dat\n"
              "// ModelDir: /models/\n"
              "// LDRAWDIR: /lib/ldraw\n"
              "// Commandline: quarn -o car dat\n");
    EXPECT_TRUE(dateInForm);

    bench.useLgeo();
    origin.inputPath.clear();
    origin.modelDirectory.clear();
    origin.argc = 0;
    std::string withLgeo = withoutDate(headerOf(bench, origin), dateInForm);
    EXPECT_TRUE(dateInForm);
    EXPECT_NE(withLgeo.find("// Input file: \n// ModelDir: \n// LDRAWDIR: /lib/ldraw\n// LGEODIR: /lib/lgeo\n"
                            "// Commandline:\n"),
              std::string::npos)
        << withLgeo;
}

}  // namespace
