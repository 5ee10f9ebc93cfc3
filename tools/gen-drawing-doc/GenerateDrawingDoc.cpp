// Generates the drawing document "code.json" (gzip-compressed, resources/drawing/code.json.gz)
// from the product's layout tables and our variable text font:
//
//     lrk_gen_drawing_doc <resources folder> [--json <file>]
//
// The font is read from <resources>/textfont/LrkTextVariable.ttf (tools/gen-fonts makes it);
// --json also writes the uncompressed document for inspection. The output is the same bytes on
// every run: object members are sorted, numbers rounded to 1/100, the gzip header has no time.

#include "tools/gen-drawing-doc/DrawingDocument.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <resources folder> [--json <file>]\n", argv[0]);
        return 2;
    }
    try
    {
        const std::string resources = argv[1];
        lrk::drawing::TextShaper shaper(resources + "/textfont/LrkTextVariable.ttf");
        const nlohmann::json document = lrk::drawing::buildDocument(shaper);
        const std::string text = document.dump();
        const std::vector<unsigned char> gz = lrk::drawing::gzipNamed(text, "code.json");
        std::ofstream out(resources + "/drawing/code.json.gz", std::ios::binary);
        out.write(reinterpret_cast<const char*>(gz.data()), static_cast<std::streamsize>(gz.size()));
        if (!out)
            throw std::runtime_error("cannot write " + resources + "/drawing/code.json.gz");
        if (argc >= 4 && std::string(argv[2]) == "--json")
            std::ofstream(argv[3], std::ios::binary) << document.dump(1) << '\n';
        std::printf("code.json: %zu bytes, %zu compressed\n", text.size(), gz.size());
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
