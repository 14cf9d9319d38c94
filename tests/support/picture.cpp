/*
 * Loads a PNG through libpng's simplified interface into packed RGB bytes, and offers two measures
 * on pictures: a count of pixels off the green background, and a colour distance taken in CIELAB.
 */
#include "support/picture.h"

#include <png.h>

#include <cmath>
#include <cstring>

namespace test {

bool readPicture(const std::string& path, Picture& picture)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from it: three bytes a
    // pixel.
    image.format = PNG_FORMAT_RGB;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

long modelPixels(const Picture& picture)
{
    long count = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        if (!(picture.rgb[i] == 0 && picture.rgb[i + 1] == 255 && picture.rgb[i + 2] == 0))
            ++count;
    return count;
}

Lab labOf(const double rgb[3])
{
    double linear[3];
    for (int i = 0; i < 3; ++i) {
        double c = rgb[i] / 255;
        linear[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    const double x = (0.4124 * linear[0] + 0.3576 * linear[1] + 0.1805 * linear[2]) / 0.95047;
    const double y = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
    const double z = (0.0193 * linear[0] + 0.1192 * linear[1] + 0.9505 * linear[2]) / 1.08883;
    // Both branches give 6/29 at the threshold 216/24389, so the curve has no jump. White has y =
    // 1, hence f(y) = 1 and a lightness of 116 - 16 = 100.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : t * 24389 / 3132 + 4.0 / 29; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double deltaE(const Lab& a, const Lab& b)
{
    return std::hypot(a.l - b.l, a.a - b.a, a.b - b.b);
}

}  // namespace test
