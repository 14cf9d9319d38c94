#include "pov/materials.h"

#include <cstdio>

#include "ldraw/colors.h"
#include "lgeo/lgeo_tables.h"
#include "pov/identifiers.h"
#include "pov/scene_writer.h"

namespace {

// Returns the text that goes before the closing "} #end" of the material form.
const char* writePlainBody(FILE* out, const ColorLook& look, const char* rgb)
{
    if (look.finish == Finish::Rubber) {
        std::fprintf(out,
                     "\tpigment { rgb %s }\n"
                     "\tfinish { ambient AMB diffuse DIF }\n"
                     "\t#if (QUAL > 1)\n"
                     "\t\tfinish { phong 0.1 phong_size 10 reflection 0 }\n"
                     "\t\t#if (BUMPS) normal { BUMPNORMAL } #end\n"
                     "\t#end\n",
                     rgb);
    } else if (look.finish == Finish::Metal) {
        std::fputs("\tpigment { rgb <0.9,0.9,0.9> }\n"
                   "\tfinish {\n"
                   "\t\tambient 0.25\n"
                   "\t\tdiffuse 0.6\n"
                   "\t\t#if (QUAL > 1)\n"
                   "\t\t\tbrilliance 5\n"
                   "\t\t\tmetallic\n"
                   "\t\t\tspecular 0.80\n"
                   "\t\t\troughness 1/100\n"
                   "\t\t\treflection 0.65\n"
                   "\t\t#end\n"
                   "\t}\n"
                   "\t#if (BUMPS & (QUAL>1)) normal { BUMPNORMAL } #end\n",
                   out);
    } else if (look.transparent) {
        std::fprintf(out,
                     "\tpigment { rgb %s #if (QUAL > 1) filter 0.85 #end }\n"
                     "\tfinish { ambient AMB diffuse DIF }\n"
                     "\t#if (QUAL > 1)\n"
                     "\t\tfinish { phong 0.5 phong_size 40 reflection 0.2 }\n"
                     "\t\t#if (version >= 3.1) #else finish { refraction 1 ior 1.25 } #end\n"
                     "\t\t#if (BUMPS) normal { BUMPNORMAL } #end\n"
                     "\t#end\n",
                     rgb);
        return "#if (QUAL > 1) interior { ior 1.25 } #end ";
    } else {
        std::fprintf(out,
                     "\tpigment { rgb %s }\n"
                     "\tfinish { ambient AMB diffuse DIF }\n"
                     "\t#if (QUAL > 1)\n"
                     "\t\tfinish { phong 0.5 phong_size 40 reflection 0.08 }\n"
                     "\t\t#if (BUMPS) normal { BUMPNORMAL } #end\n"
                     "\t#end\n",
                     rgb);
    }
    return "";
}

// A colour that lg_color.inc lacks still gets a look of its RGB value.
void writeLgeoFallbackBody(FILE* out, const char* rgb, bool transparent)
{
    if (transparent) {
        std::fprintf(out,
                     "\tpigment { rgb %s #if (QUAL > 1) filter 0.9 #end }\n"
                     "\tfinish {\n"
                     "\t\tambient 0.3\n"
                     "\t\tdiffuse 0.6\n"
                     "\t\t#if (QUAL > 1)\n"
                     "\t\t\treflection 0.25\n"
                     "\t\t\trefraction 1\n"
                     "\t\t\tior 1.5\n"
                     "\t\t\tphong 0.3\n"
                     "\t\t\tphong_size 60\n"
                     "\t\t#end\n"
                     "\t}\n",
                     rgb);
    } else {
        std::fprintf(out,
                     "\tpigment { rgb %s }\n"
                     "\tfinish {\n"
                     "\t\tambient 0.1\n"
                     "\t\t#if (QUAL > 1)\n"
                     "\t\t\tphong 0.3\n"
                     "\t\t\tphong_size 20\n"
                     "\t\t#end\n"
                     "\t}\n",
                     rgb);
    }
}

void writeLgeoBody(const SceneWriter& writer, int32_t color, const char* rgb, bool transparent, bool slope)
{
    FILE* out = writer.out;
    const LgeoTables& tables = *writer.lgeo;
    const char* texture = findLgeoColor(tables, color);
    if (texture) {
        // Below quality 2 a transparent colour shows as the opaque one of its hue.
        const char* opaque = color >= 32 && color <= 63 ? findLgeoColor(tables, color - 32) : nullptr;
        if (opaque)
            std::fprintf(out, "\t#if (QUAL > 1) %s #else %s #end\n", texture, opaque);
        else
            std::fprintf(out, "\t%s\n", texture);
    } else {
        if (color < 512) {
            std::fputs("\t// Color not in lg_color.inc; however use same texture\n", out);
            if (!slope)
                std::fprintf(writer.console, "Color %ld not defined in lg_color.inc\n", long(color));
        }
        writeLgeoFallbackBody(out, rgb, transparent);
    }
    if (slope)
        std::fputs("\t#if (QUAL > 1) normal { bumps 0.3 scale 25*0.02 } #end\n", out);
}

}  // namespace

void writeMaterial(SceneWriter& writer, int32_t color)
{
    FILE* out = writer.out;
    // A colour that denotes none still gets a material of middle grey.
    ColorLook look = writer.palette.look(color).value_or(ColorLook());
    ShortText rgb = vectorText(look.rgb);
    ShortText identifier = colorIdentifier(color);

    std::fprintf(out, "#ifndef (%s)\n", identifier.text);
    int variants = writer.lgeo ? 2 : 1;
    for (int v = 0; v < variants; ++v) {
        bool slope = v == 1;
        std::fprintf(out, "#declare %s%s = #if (version >= 3.1) material { #end texture {\n", identifier.text,
                     slope ? "_slope" : "");
        if (writer.lgeo) {
            writeLgeoBody(writer, color, rgb.text, look.transparent, slope);
            std::fputs("} #if (version >= 3.1) } #end\n", out);
        } else {
            const char* interior = writePlainBody(out, look, rgb.text);
            std::fprintf(out, "} #if (version >= 3.1) %s} #end\n", interior);
        }
    }
    std::fputs("#end\n\n", out);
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
