// URL parsing speed over a generated corpus of the URLs a business dashboard sees: its own
// pages with long filter queries, card-payment and sign-in redirects with long signed
// queries, internationalised hosts, IPv4 and IPv6 hosts, and relative references resolved
// against a page. Reports nanoseconds per URL and input bytes per second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "url/url.hpp"

namespace {

// Builds synthetic URL lists from a seeded random generator and times url::parse over them. A
// maker function fills a vector of Input, drawing its random parts from the Generator passed in,
// and parse_corpus then runs whichever maker its registration names. Inputs marked relative are
// resolved against one fixed base page, the rest are parsed on their own. Two smaller benchmarks
// measure one short URL and the copying of an already parsed one.
struct Input {
  std::string text;
  bool relative = false;
};

// Every random part comes from one engine whose state advances with each draw, so adding, removing
// or reordering draws changes the text generated after them.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  // Returns a value from 0 to below - 1. below must be at least 1, because 0 - 1 wraps to the
  // largest size_t and the result could then index far outside an array.
  std::size_t number(std::size_t below) {
    return std::uniform_int_distribution<std::size_t>(0, below - 1)(rng_);
  }
  // N is deduced from the array itself, so a table can gain or lose entries without a count to
  // update here.
  template <std::size_t N>
  const char* pick(const char* const (&options)[N]) {
    return options[number(N)];
  }
  // Draws one character at a time, with repeats allowed. The alphabet must not be empty unless
  // length is 0.
  std::string token(std::size_t length, std::string_view alphabet) {
    std::string s;
    s.reserve(length);
    for (std::size_t i = 0; i < length; ++i) s += alphabet[number(alphabet.size())];
    return s;
  }
  std::string base64(std::size_t length) {
    return token(length, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
  }
  std::string hex(std::size_t length) { return token(length, "0123456789abcdef"); }
  // Days stop at 28 so that the date exists in every month. Numbers are not zero-padded: draws of
  // 2 and 6 give "2025-3-7".
  std::string date() {
    return "2025-" + std::to_string(1 + number(12)) + "-" + std::to_string(1 + number(28));
  }

 private:
  std::mt19937 rng_;
};

constexpr const char* kSections[] = {"invoices", "customers", "products",  "reports",
                                     "expenses", "payroll",   "inventory", "settings"};
// UTF-8 bytes written as escapes. Some literals are split because a hex escape takes in every hex
// digit that follows: without the break, "\xBC" followed by "cher" would be read as "\xBCc".
constexpr const char* kIdnHosts[] = {
    "panader\xC3\xAD"
    "a-l\xC3\xB3pez.example",  // panadería-lópez
    "b\xC3\xBC"
    "cher.example",                                              // bücher
    "caf\xC3\xA9.ejemplo.example",                               // café
    "\xE4\xBE\x8B\xE3\x81\x88.example",                          // 例え
    "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.example",  // пример
    "Stra\xC3\x9F"
    "e.example",  // Straße
};
// Covers different ways of resolving against the base in parse_corpus. For example,
// "../reports/2025" becomes /dashboard/invoices/reports/2025, "#top" keeps the base's path and
// query, and "//cdn.vornak.example/app.js" keeps only its scheme.
constexpr const char* kRelative[] = {
    "../reports/2025", "/dashboard/invoices/",       "?page=2", "#top", "details?tab=lines",
    "./edit",          "//cdn.vornak.example/app.js"};

std::vector<Input> dashboard(Generator& g) {
  std::vector<Input> out;
  for (int i = 0; i < 200; ++i) {
    out.push_back({"https://panel.vornak.example/dashboard/" + std::string(g.pick(kSections)) +
                   "/" + std::to_string(g.number(100000)) + "?from=" + g.date() +
                   "&to=" + g.date() + "&sort=-amount&page=" + std::to_string(g.number(40)) +
                   "&filter%5Bstatus%5D=paid&q=" + g.token(8, "abcdefghij+") + "#row-" +
                   std::to_string(g.number(50))});
  }
  return out;
}

// The long parameter has 400 to 799 random characters plus "%3D", an escaped "=", so the query
// dominates the cost of these URLs.
std::vector<Input> payment(Generator& g) {
  std::vector<Input> out;
  for (int i = 0; i < 200; ++i) {
    out.push_back(
        {"https://pay.gateway.example/sis/realizarPago?Ds_SignatureVersion="
         "HMAC_SHA256_V1&Ds_MerchantParameters=" +
         g.base64(400 + g.number(400)) + "%3D&Ds_Signature=" + g.base64(44)});
  }
  return out;
}

std::vector<Input> sign_in(Generator& g) {
  std::vector<Input> out;
  for (int i = 0; i < 200; ++i) {
    out.push_back({"https://accounts.signin.example/o/oauth2/v2/auth?client_id=" + g.hex(24) +
                   ".apps.example&redirect_uri=https%3A%2F%2Fpanel.vornak.example%2Fauth%"
                   "2Fcallback&response_type=code&scope=openid%20email%20profile&state=" +
                   g.hex(32) + "&nonce=" + g.hex(16) + "&prompt=select_account"});
  }
  return out;
}

std::vector<Input> idn(Generator& g) {
  std::vector<Input> out;
  for (int i = 0; i < 200; ++i) {
    out.push_back({"https://" + std::string(g.pick(kIdnHosts)) + "/carta/" +
                   std::to_string(g.number(1000)) + "?idioma=es"});
  }
  return out;
}

// Adds two URLs per round, so 100 rounds give 200 inputs, as many as the other single-kind makers.
std::vector<Input> ip_hosts(Generator& g) {
  std::vector<Input> out;
  for (int i = 0; i < 100; ++i) {
    out.push_back({"http://192.168." + std::to_string(g.number(256)) + "." +
                   std::to_string(g.number(256)) + ":8080/api/v1/status?verbose=1"});
    out.push_back(
        {"https://[2001:db8:" + g.hex(4) + "::" + g.hex(3) + "]:8443/metrics/cpu?window=5m"});
  }
  return out;
}

std::vector<Input> relative(Generator& g) {
  std::vector<Input> out;
  for (int i = 0; i < 200; ++i) out.push_back({g.pick(kRelative), true});
  return out;
}

// One generator runs through the makers in turn. Only the dashboard part, which comes first,
// matches what its own benchmark gets from the same seed; the later parts start from an already
// advanced state.
std::vector<Input> all(Generator& g) {
  std::vector<Input> out;
  for (auto* make : {dashboard, payment, sign_in, idn, ip_hosts, relative}) {
    auto part = make(g);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

void parse_corpus(benchmark::State& state, std::vector<Input> (*make)(Generator&)) {
  // The fixed seed gives repeated runs of the same build the same corpus, so their times can be
  // compared.
  Generator g(20251215);
  const std::vector<Input> corpus = make(g);
  const auto base = url::parse("https://panel.vornak.example/dashboard/invoices/2025/list?page=1");
  std::size_t bytes = 0;
  // An untimed pass that adds up the input bytes and stops the benchmark at the first URL that
  // fails to parse, so the timed loop never measures early rejections.
  for (const auto& input : corpus) {
    bytes += input.text.size();
    const auto parsed = input.relative ? url::parse(input.text, *base) : url::parse(input.text);
    if (!parsed) {
      state.SkipWithError(("corpus URL does not parse: " + input.text).c_str());
      return;
    }
  }
  // One iteration parses the whole corpus, which is why the totals below multiply iterations by
  // the corpus size or its bytes.
  for (auto _ : state) {
    for (const auto& input : corpus) {
      auto parsed = input.relative ? url::parse(input.text, *base) : url::parse(input.text);
      benchmark::DoNotOptimize(parsed);
    }
  }
  // The rate counter divides this count by the elapsed time and kInvert flips the result: 200000
  // URLs in 0.05 s is 4 million per second, shown as 250n.
  const auto urls = static_cast<double>(state.iterations() * corpus.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(urls));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  // Seconds per URL (shown with an SI prefix: "250n" is 250 ns).
  state.counters["time_per_url"] =
      benchmark::Counter(urls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["avg_url_bytes"] = static_cast<double>(bytes) / static_cast<double>(corpus.size());
}

void BM_TypicalHttpsUrl(benchmark::State& state) {
  // Built before the loop so that constructing the string is not timed.
  const std::string input =
      "https://panel.vornak.example/dashboard/invoices?page=2&sort=-date#list";
  for (auto _ : state) {
    auto parsed = url::parse(input);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}

// The URL is parsed once outside the loop; an iteration covers constructing the copy and
// destroying it.
void BM_CopyParsedUrl(benchmark::State& state) {
  const auto parsed = url::parse("https://panel.vornak.example/dashboard/invoices?page=2");
  for (auto _ : state) {
    url::Url copy = *parsed;
    benchmark::DoNotOptimize(copy);
  }
}

}  // namespace

BENCHMARK(BM_TypicalHttpsUrl);
BENCHMARK(BM_CopyParsedUrl);
// The second argument is only the label after "parse_corpus/" in the benchmark's name; the third
// is the maker passed to the function. The two can differ, as with idn_hosts and idn.
BENCHMARK_CAPTURE(parse_corpus, dashboard, dashboard);
BENCHMARK_CAPTURE(parse_corpus, payment, payment);
BENCHMARK_CAPTURE(parse_corpus, sign_in, sign_in);
BENCHMARK_CAPTURE(parse_corpus, idn_hosts, idn);
BENCHMARK_CAPTURE(parse_corpus, ip_hosts, ip_hosts);
BENCHMARK_CAPTURE(parse_corpus, relative_with_base, relative);
BENCHMARK_CAPTURE(parse_corpus, mixed, all);

BENCHMARK_MAIN();
