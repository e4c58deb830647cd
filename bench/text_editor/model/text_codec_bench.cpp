// Detect + decode and encode throughput of the strict codecs, beside memcpy
// of the same number of bytes (the machine's ceiling).
//
// Freed memory is kept for reuse (mallopt below), so the figures show the
// codecs' own speed; on this virtual machine a first touch of fresh pages
// costs more than the conversion. bench_text_editor_open measures a real
// open, page faults and reading included.
#include "support/bench_support.h"
#include "text_editor/model/text_codec.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <cstring>
#include <malloc.h>

namespace qm {

namespace {

constexpr qsizetype kSize = 16 << 20;

// Prose-like text: words of ASCII letters, line breaks, and every
// `accentEvery`-th word holding one of `accents` (0 for none).
QString sampleText(qsizetype units, int accentEvery, QStringView accents)
{
    QRandomGenerator random(42);
    QString text;
    text.reserve(units + 32);
    int word = 0;
    while (text.size() < units) {
        const int length = 2 + int(random.bounded(8));
        for (int i = 0; i < length; ++i)
            text.append(QChar(u'a' + random.bounded(26)));
        if (accentEvery > 0 && ++word % accentEvery == 0)
            text.append(accents.at(random.bounded(int(accents.size()))));
        text.append(random.bounded(12) == 0 ? QStringLiteral("\r\n") : QStringLiteral(" "));
    }
    text.truncate(units);
    return text;
}

const QStringView kLatinAccents = u"\u00E9\u00E8\u00E0\u00FC\u00F6\u00E7";
const QStringView kWindowsAccents = u"\u00E9\u2019\u201C\u201D\u2013\u20AC";
const QStringView kWideAccents = u"\u00E9\u4E2D\u0416\u20AC";

struct Input {
    TextFileEncoding encoding;
    QString text;
};

Input input(int which)
{
    switch (which) {
    case 0: return {TextFileEncoding::utf8, sampleText(kSize, 0, {})};
    case 1: return {TextFileEncoding::utf8, sampleText(kSize, 4, kWideAccents)};
    case 2: return {TextFileEncoding::isoLatin1, sampleText(kSize, 4, kLatinAccents)};
    case 3: return {TextFileEncoding::windowsCP1252, sampleText(kSize, 4, kWindowsAccents)};
    case 4: return {TextFileEncoding::macOSRoman, sampleText(kSize, 4, kLatinAccents)};
    default: return {TextFileEncoding::utf16LittleEndian, sampleText(kSize / 2, 4, kWideAccents)};
    }
}

const char* kNames[] = {"utf8_ascii", "utf8_mixed", "latin1", "windows1252", "macroman", "utf16le"};

void BM_Memcpy(benchmark::State& state)
{
    QByteArray source(kSize, 'x');
    QByteArray target(kSize, Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), size_t(kSize));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// What an open does: detect, then decode with the detected encoding.
// Mac OS Roman is never detected, so its row decodes only.
void BM_DetectAndDecode(benchmark::State& state)
{
    const Input in = input(int(state.range(0)));
    const QByteArray bytes = *TextCodec::encode(in.text, in.encoding);
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state) {
        if (in.encoding == TextFileEncoding::macOSRoman) {
            std::optional<QString> text = TextCodec::decode(bytes, in.encoding);
            benchmark::DoNotOptimize(text);
            continue;
        }
        TextCodec::Decoded decoded = TextCodec::detectAndDecode(bytes);
        if (decoded.encoding != in.encoding || !decoded.text)
            state.SkipWithError("detected another encoding");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DetectAndDecode)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Bytes written per second (the size of the encoded result).
void BM_Encode(benchmark::State& state)
{
    const Input in = input(int(state.range(0)));
    const qsizetype size = TextCodec::encode(in.text, in.encoding)->size();
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state) {
        std::optional<QByteArray> bytes = TextCodec::encode(in.text, in.encoding);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_Encode)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}

}

using namespace qm;

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return runBenchmarks(argc, argv);
}
