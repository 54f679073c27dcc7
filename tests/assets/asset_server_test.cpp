// The local-origin server's answers, over the real generated table.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "assets/asset_server.hpp"
#include "generated/app_assets.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using shell::assets::serve;

// Opened in binary mode so that Windows does not translate line ends and spoil the byte
// comparison. A file that cannot be opened gives an empty vector, which then fails against a
// non-empty body.
Bytes splash_file(std::string_view name) {
  std::ifstream in(std::string(VORNAK_SPLASH_DIR) + "/" + std::string(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AssetServer, AnswersThePageAndTheLogoUnchanged) {
  const auto assets = shell::make_embedded_assets(app_assets::table());
  struct Case {
    std::string_view path;
    std::string_view type;
    std::string_view file;
  };
  // "/" stands for the index page, and %2D decodes to a hyphen, so the last row must reach the
  // same asset as the one before it.
  const Case cases[] = {
      {"/", "text/html", "index.html"},
      {"/index.html", "text/html", "index.html"},
      {"/logo-white.png", "image/png", "logo-white.png"},
      {"/logo%2Dwhite.png", "image/png", "logo-white.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    const auto response = serve(*assets, c.path);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.content_type, c.type);
    // Byte for byte the file: no policy, nonce or hash is put into the page.
    EXPECT_EQ(response.body, splash_file(c.file));
  }
}

TEST(AssetServer, PathsThatNameNoAssetAreNotFound) {
  const auto assets = shell::make_embedded_assets(app_assets::table());
  // The rows fail for different reasons: "/Index.html" because keys are case-sensitive,
  // "index.html" and "" because they lack the leading slash, "/%zz" because its escape is not
  // hexadecimal. The encoded NUL in the last row must not cut the path short to "/index.html".
  for (std::string_view path :
       {"/missing.html", "/Index.html", "/index.htm", "/logo-white.png/", "/splash/index.html",
        "index.html", "", "/%", "/index%2", "/%zz", "/../splash/index.html", "/index.html%00"}) {
    // The quotes keep the empty path visible in a failure trace.
    SCOPED_TRACE('"' + std::string(path) + '"');
    const auto response = serve(*assets, path);
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.reason, "Not Found");
    EXPECT_EQ(response.content_type, "text/plain");
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "404 Not Found\n");
  }
}

TEST(AssetServer, AnAssetWhoseStreamDoesNotDecodeIsNotFound) {
  const auto table = app_assets::table();
  // Relies on the first table entry being the logo: with another key the request below would get
  // its 404 for a missing asset, without any decoding.
  const auto& logo = table.entries[0];
  // Without its last byte the Brotli stream is incomplete, while the key still matches the
  // request.
  const Bytes cut(logo.brotli.begin(), logo.brotli.end() - 1);
  const shell::EmbeddedAsset entry{logo.key, cut};
  // The span only views `entry`, which therefore has to stay alive while the table is in use.
  const auto assets = shell::make_embedded_assets({std::span(&entry, 1), {}, {}});
  EXPECT_EQ(serve(*assets, "/logo-white.png").status, 404);
}

TEST(AssetServer, ContentTypeFollowsTheExtension) {
  // The type depends on what follows the last dot of the last segment, in either case: "page.HTM"
  // is HTML, "archive.tar.gz" counts as gz and gets the fallback, and the dot in
  // "/folder.png/file" belongs to a folder and does not count.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", "text/html"},
      {"/a/b/page.HTM", "text/html"},
      {"/logo-white.png", "image/png"},
      {"/style.css", "text/css"},
      {"/app.js", "text/javascript"},
      {"/data.json", "application/json"},
      {"/icon.svg", "image/svg+xml"},
      {"/font.woff2", "font/woff2"},
      {"/archive.tar.gz", "application/octet-stream"},
      {"/README", "application/octet-stream"},
      {"/folder.png/file", "application/octet-stream"},
  };
  for (const auto& [key, type] : cases) {
    EXPECT_EQ(shell::assets::content_type_for(key), type) << key;
  }
}

TEST(AssetServer, KeysForPaths) {
  // A trailing slash gains "index.html", and escapes decode byte by byte, so %C3%B1 becomes the
  // two UTF-8 bytes of one letter. A path without a leading slash, or with a cut or
  // non-hexadecimal escape, has no key.
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"/", "/index.html"},       {"/docs/", "/docs/index.html"},
      {"/a%20b.png", "/a b.png"}, {"/%C3%B1.html", "/\xC3\xB1.html"},
      {"", std::nullopt},         {"relative.html", std::nullopt},
      {"/bad%4", std::nullopt},   {"/bad%g0", std::nullopt},
  };
  for (const auto& [path, key] : cases) {
    EXPECT_EQ(shell::assets::key_for_path(path), key) << '"' << path << '"';
  }
}

}  // namespace
