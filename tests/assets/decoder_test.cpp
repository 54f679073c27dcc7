// The asset interface's decoding: whole streams or nothing, a fresh buffer for every get.
#include <brotli/decode.h>
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "shell/assets.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes compress(std::string_view text) {
  Bytes out(BrotliEncoderMaxCompressedSize(text.size()));
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

// A page of text that compresses into several hundred bytes over more than one buffer growth.
std::string sample_text() {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i * 7919 % 10007) + "\r\n";
  return text;
}

Bytes as_bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Reference answer: the library's one-shot decoder, which reports failure for anything but a
// complete stream.
std::optional<Bytes> reference_decode(const Bytes& stream, std::size_t max_size) {
  Bytes out(max_size);
  std::size_t size = out.size();
  if (BrotliDecoderDecompress(stream.size(), stream.data(), &size, out.data()) !=
      BROTLI_DECODER_RESULT_SUCCESS) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

std::optional<Bytes> get_one(const Bytes& stream, std::string_view key = "/a") {
  const shell::EmbeddedAsset entry{"/a", stream};
  return shell::make_embedded_assets({std::span(&entry, 1), {}, {}})->get(key);
}

TEST(AssetDecoding, DecodesWholeStreamsAndEmptyFiles) {
  const std::string text = sample_text();
  EXPECT_EQ(get_one(compress(text)), as_bytes(text));
  EXPECT_EQ(get_one(compress("")), Bytes{});
}

TEST(AssetDecoding, LookupIsExactAndCaseSensitive) {
  const Bytes stream = compress("x");
  for (std::string_view key : {"/A", "a", "/a/", "", "/a ", "/b"}) {
    EXPECT_FALSE(get_one(stream, key)) << '"' << key << '"';
  }
}

TEST(AssetDecoding, EveryTruncationIsAbsent) {
  const Bytes stream = compress(sample_text());
  for (std::size_t length = 0; length < stream.size(); ++length) {
    EXPECT_FALSE(get_one(Bytes(stream.begin(), stream.begin() + length))) << length;
  }
}

TEST(AssetDecoding, MalformedStreamsAreAbsent) {
  const Bytes good = compress(sample_text());
  Bytes bad_window = good;  // the reserved window code 0010001 (RFC 7932, section 9.1)
  bad_window[0] = static_cast<std::uint8_t>((bad_window[0] & 0x80) | 0x11);
  Bytes trailing = good;
  trailing.push_back(0x00);
  Bytes two_streams = good;
  const Bytes second = compress("more");
  two_streams.insert(two_streams.end(), second.begin(), second.end());

  const std::array<std::pair<const char*, Bytes>, 4> cases{{
      {"reserved window code", bad_window},
      {"stray byte after the stream", trailing},
      {"a second stream after the first", two_streams},
      {"not Brotli at all", as_bytes("<!doctype html><p>plain text</p>")},
  }};
  for (const auto& [name, stream] : cases) EXPECT_FALSE(get_one(stream)) << name;
}

TEST(AssetDecoding, AgreesWithTheReferenceDecoderOnEveryCorruptedByte) {
  // Brotli carries no checksum, so some corruptions still decode; what they may never do is
  // come back partial. Whatever the one-shot decoder rejects must be absent, and whatever the
  // asset comes back as must be what the one-shot decoder makes of it. The one-shot decoder
  // ignores bytes after the end of the stream; those the assets refuse.
  const std::string text = sample_text();
  const Bytes good = compress(text);
  const std::size_t limit = 4 * text.size();
  int rejected = 0;
  for (std::size_t i = 0; i < good.size(); ++i) {
    SCOPED_TRACE("byte " + std::to_string(i));
    Bytes stream = good;
    stream[i] ^= 0x5a;
    const auto expected = reference_decode(stream, limit);
    const auto actual = get_one(stream);
    if (actual || !expected) {
      EXPECT_EQ(actual, expected);
    } else {
      const Bytes shorter(stream.begin(), stream.end() - 1);
      EXPECT_EQ(reference_decode(shorter, limit), expected) << "refused a whole stream";
    }
    rejected += actual ? 0 : 1;
  }
  EXPECT_GT(rejected, static_cast<int>(good.size() / 2));
}

TEST(AssetDecoding, ConcurrentGetsEachDecodeIntoTheirOwnBuffers) {
  const std::string text = sample_text();
  const Bytes stream = compress(text);
  const shell::EmbeddedAsset entry{"/a", stream};
  const auto assets = shell::make_embedded_assets({std::span(&entry, 1), {}, {}});
  std::array<bool, 4> all_equal{};
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < all_equal.size(); ++t) {
      threads.emplace_back([&, t] {
        bool ok = true;
        for (int i = 0; i < 25; ++i) {
          auto bytes = assets->get("/a");
          ok = ok && bytes == as_bytes(text);
          if (bytes) bytes->assign(bytes->size(), 0);  // scribbling on one copy spoils no other
        }
        all_equal[t] = ok;
      });
    }
  }
  for (bool ok : all_equal) EXPECT_TRUE(ok);
}

TEST(AssetDecoding, CspHashesJoinTheGlobalOnesWithThoseOfThePage) {
  const Bytes stream = compress("x");
  const shell::EmbeddedAsset entry{"/index.html", stream};
  const std::array<std::string_view, 1> global{"'sha256-g'"};
  const std::array<std::string_view, 2> page{"'sha256-p1'", "'sha256-p2'"};
  const std::array<shell::PageCspHashes, 1> pages{{{"/index.html", page}}};
  const auto assets = shell::make_embedded_assets({std::span(&entry, 1), global, pages});
  EXPECT_EQ(assets->csp_hashes("/index.html"),
            (std::vector<std::string>{"'sha256-g'", "'sha256-p1'", "'sha256-p2'"}));
  EXPECT_EQ(assets->csp_hashes("/other.html"), std::vector<std::string>{"'sha256-g'"});
}

}  // namespace
