#include "pov/materials.h"

#include <cstdio>
#include <string>

#include "ldraw/colors.h"
#include "lgeo/lgeo_tables.h"
#include "pov/identifiers.h"
#include "pov/scene_writer.h"

namespace {

const char* const transparentInterior = "#if (QUAL > 1) interior { ior 1.25 } #end ";

// The finish of the plain and rubber bodies; reflection, phong and its size
// at the higher qualities.
void writeShinyFinish(SceneOutput& out, const char* highQualityFinish)
{
    out.format("\tfinish { ambient AMB diffuse DIF }\n"
                 "\t#if (QUAL > 1)\n"
                 "\t\tfinish { %s }\n"
                 "\t\t#if (BUMPS) normal { BUMPNORMAL } #end\n"
                 "\t#end\n",
                 highQualityFinish);
}

struct MetalFinish {
    const char* brilliance;
    const char* specular;
    const char* roughness;
    const char* reflection;
};

// What a look makes of the surfaces whose light differs between looks.
struct LookFinishes {
    const char* plastic;  // opaque plain colours at the higher qualities
    // The metals' light: less of their own colour, more of the lights'.
    const char* metalAmbient;
    const char* metalDiffuse;
    MetalFinish chrome;
    MetalFinish metal;
    MetalFinish matteMetallic;
};

constexpr LookFinishes classicFinishes{
    "phong 0.5 phong_size 40 reflection 0.08",
    "0.25",
    "0.6",
    {"5", "0.80", "1/100", "0.65"},
    {"3", "0.60", "1/40", "0.35"},
    {"2", "0.30", "1/10", "0.08"},
};

// Plastic shows its own colour and the lamps' highlights: the surroundings
// it mirrored would pale it. Metals mirror them in their own colour and
// take little light of their own, unless the quality leaves out reflection.
constexpr LookFinishes photographicFinishes{
    "phong 0.5 phong_size 40",
    "0.02",
    "#if (QUAL > 1) 0.1 #else 0.7 #end",
    {"5", "0.80", "1/100", "{ 0.85 metallic }"},
    {"3", "0.60", "1/40", "{ 0.6 metallic }"},
    {"2", "0.30", "1/10", "{ 0.25 metallic }"},
};

const LookFinishes& finishesOf(const SceneWriter& writer)
{
    return writer.settings.photographic ? photographicFinishes : classicFinishes;
}

void writeMetalFinish(const SceneWriter& writer, const MetalFinish& metal)
{
    const LookFinishes& finishes = finishesOf(writer);
    writer.out.format("\tfinish {\n"
                      "\t\tambient %s\n"
                      "\t\tdiffuse %s\n"
                      "\t\t#if (QUAL > 1)\n"
                      "\t\t\tbrilliance %s\n"
                      "\t\t\tmetallic\n"
                      "\t\t\tspecular %s\n"
                      "\t\t\troughness %s\n"
                      "\t\t\treflection %s\n"
                      "\t\t#end\n"
                      "\t}\n"
                      "\t#if (BUMPS & (QUAL>1)) normal { BUMPNORMAL } #end\n",
                      finishes.metalAmbient, finishes.metalDiffuse, metal.brilliance, metal.specular,
                      metal.roughness, metal.reflection);
}

// "rgb <r,g,b>", or "rgbf <r,g,b,filter>" for a transparent colour (srgb and
// srgbf in the photographic look).
void writeColor(const SceneWriter& writer, const Vec3& rgb, const ColorLook& look)
{
    SceneOutput& out = writer.out;
    const char* keyword = colorKeyword(writer.settings);
    if (!look.transparent) {
        out.format("%s ", keyword);
        out.vector(rgb);
        return;
    }
    out.format("%sf <", keyword);
    out.components(rgb);
    out.put(',');
    out.number(look.filter);
    out.put('>');
}

// The pigment of a transparent colour filters only at the higher qualities.
void writePigment(const SceneWriter& writer, const ColorLook& look)
{
    SceneOutput& out = writer.out;
    out.format("\tpigment { %s ", colorKeyword(writer.settings));
    out.vector(look.rgb);
    if (look.transparent) {
        out.put(" #if (QUAL > 1) filter ");
        out.number(look.filter);
        out.put(" #end");
    }
    out.put(" }\n");
}

// Grains of the second colour, in the fraction of the surface the colour
// gives them, at the higher qualities.
void writeGrainPigment(const SceneWriter& writer, const ColorLook& look)
{
    SceneOutput& out = writer.out;
    const double edge = 1.0 - double(look.grainFraction);
    out.put("\tpigment {\n"
            "\t\t#if (QUAL > 1)\n"
            "\t\t\tcrackle solid\n"
            "\t\t\tcolor_map { [0 ");
    writeColor(writer, look.rgb, look);
    out.put("] [");
    out.number(edge);
    out.put(' ');
    writeColor(writer, look.rgb, look);
    out.put("] [");
    out.number(edge);
    out.put(' ');
    writeColor(writer, look.grainRgb, look);
    out.put("] [1 ");
    writeColor(writer, look.grainRgb, look);
    out.put("] }\n\t\t\tscale ");
    out.number(look.grainSize);
    out.put("\n\t\t#else\n\t\t\t");
    writeColor(writer, look.rgb, look);
    out.put("\n\t\t#end\n\t}\n");
}

void writeLookPigment(const SceneWriter& writer, const ColorLook& look)
{
    SceneOutput& out = writer.out;
    switch (look.finish) {
    case Finish::BuiltinMetal:
        out.format("\tpigment { %s <0.9,0.9,0.9> }\n", colorKeyword(writer.settings));
        break;
    case Finish::Glitter:
    case Finish::Speckle:
        writeGrainPigment(writer, look);
        break;
    default:
        writePigment(writer, look);
        break;
    }
}

bool isMetal(const ColorLook& look)
{
    return look.finish == Finish::BuiltinMetal || look.finish == Finish::Chrome || look.finish == Finish::Metal ||
           look.finish == Finish::MatteMetallic;
}

void writeLuminance(SceneOutput& out, const ColorLook& look)
{
    if (look.luminance > 0) {
        out.put("\t#if (QnPovVersion >= 3.7) finish { emission ");
        out.number(look.luminance);
        out.put(" } #end\n");
    }
}

// The pigment, finish and bumps of one look; returns the text that goes
// before the closing "} #end" of the material form.
const char* writeSurface(const SceneWriter& writer, const ColorLook& look)
{
    SceneOutput& out = writer.out;
    writeLookPigment(writer, look);
    switch (look.finish) {
    case Finish::Rubber:
        writeShinyFinish(out, "phong 0.1 phong_size 10 reflection 0");
        break;
    case Finish::BuiltinMetal:
    case Finish::Chrome:
        writeMetalFinish(writer, finishesOf(writer).chrome);
        break;
    case Finish::Metal:
        writeMetalFinish(writer, finishesOf(writer).metal);
        break;
    case Finish::MatteMetallic:
        writeMetalFinish(writer, finishesOf(writer).matteMetallic);
        break;
    case Finish::Pearlescent:
        writeShinyFinish(out, "phong 0.6 phong_size 20 reflection 0.12 metallic 0.4 brilliance 2");
        break;
    case Finish::Glitter:
    case Finish::Speckle:
        writeShinyFinish(out, "phong 0.8 phong_size 60 reflection 0.1");
        break;
    case Finish::Plain:
        if (look.transparent) {
            out.put("\tfinish { ambient AMB diffuse DIF }\n"
                       "\t#if (QUAL > 1)\n"
                       "\t\tfinish { phong 0.5 phong_size 40 reflection 0.2 }\n"
                       "\t\t#if (version >= 3.1) #else finish { refraction 1 ior 1.25 } #end\n"
                       "\t\t#if (BUMPS) normal { BUMPNORMAL } #end\n"
                       "\t#end\n");
        } else {
            writeShinyFinish(out, finishesOf(writer).plastic);
        }
        break;
    }
    writeLuminance(out, look);
    return look.transparent ? transparentInterior : "";
}

// A look of its own beyond plain or transparent: one that the colour's
// definition asks for.
bool hasOwnSurface(const ColorLook& look)
{
    return look.finish != Finish::Plain || look.luminance > 0;
}

// A colour that lg_color.inc lacks still gets a look of its RGB value in
// the manner of LGEO's textures; returns the interior text as writeSurface.
const char* writeLgeoFallbackBody(const SceneWriter& writer, const Vec3& rgb, bool transparent)
{
    SceneOutput& out = writer.out;
    out.format("\tpigment { %s ", colorKeyword(writer.settings));
    out.vector(rgb);
    if (transparent) {
        out.put(" #if (QUAL > 1) filter 0.9 #end }\n"
                "\tfinish {\n"
                "\t\tambient AMB\n"
                "\t\tdiffuse DIF\n"
                "\t\t#if (QUAL > 1)\n"
                "\t\t\treflection 0.25\n"
                "\t\t\t#if (version >= 3.1) #else refraction 1 ior 1.5 #end\n"
                "\t\t\tphong 0.3\n"
                "\t\t\tphong_size 60\n"
                "\t\t#end\n"
                "\t}\n");
        return "#if (QUAL > 1) interior { ior 1.5 } #end ";
    }
    out.put(" }\n"
            "\tfinish {\n"
            "\t\tambient AMB\n"
            "\t\tdiffuse DIF\n"
            "\t\t#if (QUAL > 1)\n"
            "\t\t\tphong 0.3\n"
            "\t\t\tphong_size 20\n"
            "\t\t#end\n"
            "\t}\n");
    return "";
}

// LGEO's texture with LGEO's finish, in the run's colour and as much light
// as the colour's own look takes: LGEO's finishes were made for dimmer
// lights than the scene's, and its colour values are older than the
// library's.
void writeLgeoTexture(const SceneWriter& writer, const char* texture, const char* opaque, const ColorLook& look)
{
    SceneOutput& out = writer.out;
    // Below quality 2 a transparent colour shows as the opaque one of its hue.
    if (opaque)
        out.format("\t#if (QUAL > 1) %s #else %s #end\n", texture, opaque);
    else
        out.format("\t%s\n", texture);
    writeLookPigment(writer, look);
    if (isMetal(look))
        out.format("\tfinish { ambient %s diffuse %s }\n", finishesOf(writer).metalAmbient,
                   finishesOf(writer).metalDiffuse);
    else
        out.put("\tfinish { ambient AMB diffuse DIF }\n");
    writeLuminance(out, look);
}

// LGEO's texture of the colour, else the look of the colour's definition,
// else a look of its RGB in the manner of LGEO's textures.
const char* writeLgeoBody(const SceneWriter& writer, int32_t color, const ColorLook& look, bool slope)
{
    SceneOutput& out = writer.out;
    const char* interior = "";
    const LgeoTables& tables = *writer.lgeo;
    const char* texture = findLgeoColor(tables, color);
    if (texture) {
        const char* opaque = color >= 32 && color <= 63 ? findLgeoColor(tables, color - 32) : nullptr;
        writeLgeoTexture(writer, texture, opaque, look);
    } else {
        if (color < 512) {
            out.put("\t// Color not in lg_color.inc; however use same texture\n");
            if (!slope)
                std::fprintf(writer.console, "Color %ld not defined in lg_color.inc\n", long(color));
        }
        if (writer.palette.defines(color) && hasOwnSurface(look))
            interior = writeSurface(writer, look);
        else
            interior = writeLgeoFallbackBody(writer, look.rgb, look.transparent);
    }
    if (slope)
        out.put("\t#if (QUAL > 1) normal { bumps 0.3 scale 25*0.02 } #end\n");
    return interior;
}

}  // namespace

void writeMaterial(SceneWriter& writer, int32_t color)
{
    SceneOutput& out = writer.out;
    // A colour that denotes none still gets a material of middle grey.
    ColorLook look = writer.palette.look(color).value_or(ColorLook());
    ShortText identifier = colorIdentifier(color);

    out.format("#ifndef (%s)\n", identifier.text);
    int variants = writer.lgeo ? 2 : 1;
    for (int v = 0; v < variants; ++v) {
        bool slope = v == 1;
        out.format("#declare %s%s = #if (version >= 3.1) material { #end texture {\n", identifier.text,
                     slope ? "_slope" : "");
        const char* interior =
            writer.lgeo ? writeLgeoBody(writer, color, look, slope) : writeSurface(writer, look);
        out.format("} #if (version >= 3.1) %s} #end\n", interior);
    }
    out.put("#end\n\n");
}

void declarePendingMaterials(SceneWriter& writer)
{
    for (UsedColor& used : writer.usedColors.records) {
        if (used.declared)
            continue;
        writeMaterial(writer, used.color);
        used.declared = true;
    }
}
