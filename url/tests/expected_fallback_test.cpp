// The replacement for std::expected used by toolchains whose standard library cannot provide
// it. Built in its own executable: the library itself is compiled with std::expected here.
#define URL_FORCE_EXPECTED_FALLBACK
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "url/expected.hpp"

namespace {

static_assert(!std::is_same_v<url::expected<int, int>, std::variant<int, int>>);

url::expected<int, std::string> half(int n) {
  if (n % 2 != 0) return url::unexpected(std::string("odd"));
  return n / 2;
}

TEST(ExpectedFallback, HoldsValueOrError) {
  const auto ok = half(4);
  ASSERT_TRUE(ok.has_value());
  EXPECT_TRUE(static_cast<bool>(ok));
  EXPECT_EQ(*ok, 2);
  EXPECT_EQ(ok.value(), 2);
  EXPECT_EQ(ok, 2);

  const auto bad = half(3);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), "odd");
  EXPECT_EQ(bad.value_or(-1), -1);
  EXPECT_EQ(bad, url::unexpected(std::string("odd")));
  EXPECT_THROW((void)bad.value(), url::bad_expected_access<std::string>);
}

TEST(ExpectedFallback, MovesAndArrows) {
  url::expected<std::unique_ptr<std::string>, int> p = std::make_unique<std::string>("abc");
  ASSERT_TRUE(p);
  EXPECT_EQ((*p)->size(), 3u);
  auto taken = std::move(p).value();
  EXPECT_EQ(*taken, "abc");

  url::expected<std::string, int> s(url::unexpect, 7);
  EXPECT_EQ(s.error(), 7);
  s = std::string("now a value");
  EXPECT_EQ(s->size(), 11u);
}

TEST(ExpectedFallback, Void) {
  url::expected<void, int> fine;
  EXPECT_TRUE(fine.has_value());
  url::expected<void, int> failed = url::unexpected(5);
  EXPECT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), 5);
  EXPECT_THROW(failed.value(), url::bad_expected_access<int>);
}

}  // namespace
