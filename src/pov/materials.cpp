#include "pov/materials.h"

#include "driver/run_state.h"
#include "pov/identifiers.h"

namespace {

bool isRubber(int32_t color)
{
    return color == 256 || color == 375;
}

bool isMetal(int32_t color)
{
    return color == 383 || color == 494 || color == 503;
}

// Returns the text that goes before the closing "} #end" of the material form.
const char* writePlainBody(FILE* out, int32_t color, const char* rgb, bool transparent)
{
    if (isRubber(color)) {
        std::fprintf(out,
                     "\tpigment { rgb %s }\n"
                     "\tfinish { ambient AMB diffuse DIF }\n"
                     "\t#if (QUAL > 1)\n"
                     "\t\tfinish { phong 0.1 phong_size 10 reflection 0 }\n"
                     "\t\t#if (BUMPS) normal { BUMPNORMAL } #end\n"
                     "\t#end\n",
                     rgb);
    } else if (isMetal(color)) {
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
    } else if (transparent) {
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

void writeLgeoBody(const LgeoTables& tables, FILE* out, int32_t color, const char* rgb, bool transparent,
                   bool slope)
{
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
                std::printf("Color %ld not defined in lg_color.inc\n", long(color));
        }
        writeLgeoFallbackBody(out, rgb, transparent);
    }
    if (slope)
        std::fputs("\t#if (QUAL > 1) normal { bumps 0.3 scale 25*0.02 } #end\n", out);
}

}  // namespace

void writeMaterial(Run& run, FILE* out, int32_t color)
{
    Vec3 rgbValue;
    int16_t transparent = 0;
    colorToRgb(color, &rgbValue, &transparent);
    ShortText rgb = vectorText(rgbValue);
    ShortText identifier = colorIdentifier(color);

    std::fprintf(out, "#ifndef (%s)\n", identifier.text);
    int variants = run.options.useLgeo ? 2 : 1;
    for (int v = 0; v < variants; ++v) {
        bool slope = v == 1;
        std::fprintf(out, "#declare %s%s = #if (version >= 3.1) material { #end texture {\n", identifier.text,
                     slope ? "_slope" : "");
        if (run.options.useLgeo) {
            writeLgeoBody(run.lgeo, out, color, rgb.text, transparent, slope);
            std::fputs("} #if (version >= 3.1) } #end\n", out);
        } else {
            const char* interior = writePlainBody(out, color, rgb.text, transparent);
            std::fprintf(out, "} #if (version >= 3.1) %s} #end\n", interior);
        }
    }
    std::fputs("#end\n\n", out);
}

void declarePendingMaterials(Run& run, FILE* out)
{
    for (UsedColor& used : run.usedColors.records) {
        if (used.declared)
            continue;
        writeMaterial(run, out, used.color);
        used.declared = true;
    }
}
