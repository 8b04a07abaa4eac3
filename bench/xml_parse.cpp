// Reading and writing a generated document the size of the largest file of the game (the
// interface file, a few hundred KB): windows holding objects with attributes, texts and comments.
#include <benchmark/benchmark.h>

#include <string>

#include "data/KovParser.h"

namespace {

// Appends one window at a time until the text reaches size, so the result can overshoot by up to
// one window before the closing root tag is added. Each window is a comment plus a form holding 12
// buttons, and each button has a caption with an escaped ampersand, a handler and an empty
// self-closing tag.
std::string MakeDocument(size_t size) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KovInterface>\r\n";
    int window = 0;
    while (text.size() < size) {
        std::string w = "W" + std::to_string(window++);
        text += "\t<!-- window " + w + " -->\r\n";
        text += "\t<o c=\"TKovForm\" n=\"" + w + "\" Left=\"100\" Top=\"80\" Width=\"600\">\r\n";
        for (int i = 0; i < 12; ++i) {
            std::string n = w + "_B" + std::to_string(i);
            text += "\t\t<o c=\"TKovButton\" n=\"" + n + "\" Left=\"" +
                    std::to_string(10 + i * 40) +
                    "\" Top=\"20\" Width=\"120\" Height=\"32\" Font=\"Artistik\">\r\n";
            text += "\t\t\t<Caption>Button &amp; caption " + std::to_string(i) + "</Caption>\r\n";
            text += "\t\t\t<OnMouseUp>ExecMethod(" + n + "_MouseUp)</OnMouseUp>\r\n";
            text += "\t\t\t<Hint/>\r\n\t\t</o>\r\n";
        }
        text += "\t</o>\r\n";
    }
    text += "</KovInterface>\r\n";
    return text;
}

const std::string& Document() {
    // Function-local static, so the text is built once on first use and its generation stays out
    // of both timed loops.
    static const std::string text = MakeDocument(500 * 1024);
    return text;
}

void BM_XmlParse500KB(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        // A fresh parser each iteration, so every pass parses from an empty state instead of
        // adding to earlier tags.
        TKovParser parser;
        parser.LoadFromText(text);
        benchmark::DoNotOptimize(parser.Tags.data());
    }
    // Throughput counts the input text's size per iteration, which lets the read and write results
    // be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_XmlParse500KB)->Unit(benchmark::kMillisecond);

void BM_XmlWrite500KB(benchmark::State& state) {
    const std::string& text = Document();
    // Parsed once before the loop, so only MakeText is timed, rerun on the same tags each
    // iteration.
    TKovParser parser;
    parser.LoadFromText(text);
    for (auto _ : state) {
        parser.MakeText();
        benchmark::DoNotOptimize(parser.Lines.data());
    }
    // Reports the input text's size, not the length of what MakeText produced.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_XmlWrite500KB)->Unit(benchmark::kMillisecond);

}  // namespace
