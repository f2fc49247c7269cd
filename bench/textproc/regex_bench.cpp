// Searches over generated text: plain, case-insensitive whole-word and regular-expression
// searches that count matching lines, the wide engine, compiling, replacing and folding.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "corpus.h"
#include "platform/utf8.h"
#include "textproc/folding.h"
#include "textproc/regex.h"
#include "textproc/regex_utils.h"
#include "textproc/search.h"

namespace {

const std::string& Corpus() {
  static const std::string text = orv::bench::MakeSearchCorpus(8u << 20);
  return text;
}

std::size_t NextLine(std::string_view text, std::size_t at) {
  const void* nl = std::memchr(text.data() + at, '\n', text.size() - at);
  return nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1 : text.size();
}

void SetBytes(benchmark::State& state, std::size_t n) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n));
}

void BM_FindTextLiteral(benchmark::State& state) {
  const std::string& text = Corpus();
  for (auto _ : state) {
    long lines = 0;
    for (std::size_t from = 0; from < text.size();) {
      std::int32_t pos = 0, len = 0;
      if (!orv::FindTextFirst(text, "needle", true, false, false, false, false, pos, len,
                              static_cast<std::int32_t>(from + 1)))
        break;
      ++lines;
      from = NextLine(text, static_cast<std::size_t>(pos - 1));
    }
    benchmark::DoNotOptimize(lines);
  }
  SetBytes(state, text.size());
}
BENCHMARK(BM_FindTextLiteral)->Unit(benchmark::kMillisecond);

void BM_FindTextWordIgnoreCase(benchmark::State& state) {
  const std::string& text = Corpus();
  for (auto _ : state) {
    long lines = 0;
    for (std::size_t from = 0; from < text.size();) {
      const std::size_t next = NextLine(text, from);
      std::int32_t pos = 0, len = 0;
      if (orv::FindTextFirst(std::string_view(text).substr(from, next - from), "word", false, false, true, true,
                             false, pos, len))
        ++lines;
      from = next;
    }
    benchmark::DoNotOptimize(lines);
  }
  SetBytes(state, text.size());
}
BENCHMARK(BM_FindTextWordIgnoreCase)->Unit(benchmark::kMillisecond);

template <class Engine, class Text>
long CountLines(Engine& engine, const Text& text) {
  long lines = 0;
  engine.SetInput(text);
  for (std::size_t from = 0; from < text.size() && engine.ExecPos(static_cast<std::int32_t>(from + 1));) {
    ++lines;
    std::size_t at = static_cast<std::size_t>(engine.GetMatchPos(0) - 1);
    while (at < text.size() && text[at] != '\n') ++at;
    from = at + 1;
  }
  return lines;
}

void BM_RegexAlternation8Bit(benchmark::State& state) {
  const std::string& text = Corpus();
  for (auto _ : state) {
    orv::TRegexEngineA engine;
    engine.SetExpression("foo|baz|needle");
    benchmark::DoNotOptimize(CountLines(engine, text));
  }
  SetBytes(state, text.size());
}
BENCHMARK(BM_RegexAlternation8Bit)->Unit(benchmark::kMillisecond);

void BM_RegexAlternationWide(benchmark::State& state) {
  const std::u16string text = orv::utf8::ToUtf16(Corpus());
  for (auto _ : state) {
    orv::TRegexEngineW engine;
    engine.SetExpression(u"foo|baz|needle");
    benchmark::DoNotOptimize(CountLines(engine, text));
  }
  SetBytes(state, Corpus().size());
}
BENCHMARK(BM_RegexAlternationWide)->Unit(benchmark::kMillisecond);

void BM_RegexClassesWide(benchmark::State& state) {
  const std::u16string text = orv::utf8::ToUtf16(Corpus());
  for (auto _ : state) {
    orv::TRegexEngineW engine;
    engine.SetExpression(u"\\d{4}\\s+\\w+");
    benchmark::DoNotOptimize(CountLines(engine, text));
  }
  SetBytes(state, Corpus().size());
}
BENCHMARK(BM_RegexClassesWide)->Unit(benchmark::kMillisecond);

void BM_RegexDiacriticsWide(benchmark::State& state) {
  const std::u16string text = orv::utf8::ToUtf16(Corpus());
  for (auto _ : state) {
    orv::TRegexEngineW engine;
    engine.SetExpression(u"(?id)ete");
    benchmark::DoNotOptimize(CountLines(engine, text));
  }
  SetBytes(state, Corpus().size());
}
BENCHMARK(BM_RegexDiacriticsWide)->Unit(benchmark::kMillisecond);

void BM_RegexCompile(benchmark::State& state) {
  for (auto _ : state) {
    orv::TRegexEngineW engine;
    engine.SetExpression(u"^(\\w+)\\s*=\\s*(\"[^\"]*\"|[^;#]+?)\\s*$");
    engine.Compile();
    benchmark::DoNotOptimize(engine.NoErrors());
  }
}
BENCHMARK(BM_RegexCompile);

void BM_RegexReplaceAll(benchmark::State& state) {
  const std::string text = Corpus().substr(0, 1u << 20);
  for (auto _ : state) benchmark::DoNotOptimize(orv::RegexReplaceAll(text, "wor(d|ds)", "W$1"));
  SetBytes(state, text.size());
}
BENCHMARK(BM_RegexReplaceAll)->Unit(benchmark::kMillisecond);

void BM_RemoveDiacritics(benchmark::State& state) {
  const std::string& text = Corpus();
  for (auto _ : state) benchmark::DoNotOptimize(orv::RemoveDiacritics(text));
  SetBytes(state, text.size());
}
BENCHMARK(BM_RemoveDiacritics)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
