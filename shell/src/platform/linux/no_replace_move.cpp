/*
 * Places a finished file in a folder under the first name still free. core::place_under_free_name
 * proposes candidate names to a callback, which tries each through place and turns its errno into
 * an outcome. place starts with a rename and falls back to a hard link, then to a copy, as the
 * file system refuses. The way reached is kept from one candidate to the next.
 */
#include "platform/linux/no_replace_move.hpp"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "core/download_name.hpp"

namespace shell::platform::gtk {

namespace {

class Fd {
 public:
  explicit Fd(int fd) noexcept : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  [[nodiscard]] int get() const noexcept { return fd_; }

 private:
  int fd_;
};

// 0, or the errno of the failed step. EEXIST means the name is taken.
int copy_into_new_file(const char* from, const char* to) {
  Fd source(::open(from, O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) return errno;
  struct stat info {};
  if (::fstat(source.get(), &info) != 0) return errno;
  // O_EXCL checks and takes the name in one step: a file already there gives EEXIST and is left
  // untouched.
  Fd target(::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (target.get() < 0) return errno;
  off_t offset = 0;
  // sendfile may send less than asked and advances offset itself: of 10 bytes with 4 sent, the
  // next call asks for 6.
  while (offset < info.st_size) {
    const ssize_t sent = ::sendfile(target.get(), source.get(), &offset,
                                    static_cast<std::size_t>(info.st_size - offset));
    if (sent <= 0) {
      // Zero sent means the source ended before the size fstat gave, which sets no errno, hence
      // EIO. A real errno is saved before unlink can overwrite it.
      const int error = sent < 0 ? errno : EIO;
      ::unlink(to);  // ours: made with O_EXCL above
      return error;
    }
  }
  // The source is removed only after the copy is flushed, so a failure up to here leaves it whole.
  if (::fsync(target.get()) != 0) {
    const int error = errno;
    ::unlink(to);
    return error;
  }
  ::unlink(from);
  return 0;
}

int link_then_unlink(const char* from, const char* to) {
  // link also fails with EEXIST on a taken name, so nothing is replaced here either.
  if (::link(from, to) != 0) return errno;
  ::unlink(from);
  return 0;
}

enum class Way { Rename, Link, Copy };

// 0, or the errno of placing `from` at `to` the given way; a way the file system cannot do
// moves `way` on to the next one and is tried again.
int place(const char* from, const char* to, Way& way) {
  for (;;) {
    int error = 0;
    switch (way) {
      case Way::Rename:
        error = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
          way = Way::Link;
          continue;
        }
        break;
      case Way::Link:
        error = link_then_unlink(from, to);
        if (error == EPERM || error == EOPNOTSUPP) {
          way = Way::Copy;
          continue;
        }
        break;
      case Way::Copy:
        return copy_into_new_file(from, to);
    }
    // Rename and link both stop at a file system boundary, so this skips Link. `way` only moves
    // forward and Copy returns, so the loop ends.
    if (error == EXDEV) {
      way = Way::Copy;
      continue;
    }
    return error;
  }
}

}  // namespace

Result<std::filesystem::path> move_without_replacing(const std::filesystem::path& file,
                                                     const std::filesystem::path& folder,
                                                     const std::string& name) {
  // Shared by all candidates: if the first name gives EXDEV and its copy EEXIST, the second name
  // goes straight to copying.
  Way way = Way::Rename;
  auto placed = core::place_under_free_name(
      name, core::file_name_limit(::pathconf(folder.c_str(), _PC_NAME_MAX)),
      [&](const std::string& candidate, std::string& why) {
        const auto target = folder / candidate;
        const int error = place(file.c_str(), target.c_str(), way);
        if (error == 0) return core::PlaceOutcome::Placed;
        if (error == EEXIST) return core::PlaceOutcome::NameTaken;
        why = std::error_code(error, std::generic_category()).message();
        return error == ENAMETOOLONG ? core::PlaceOutcome::NameTooLong : core::PlaceOutcome::Failed;
      });
  if (!placed) return std::unexpected(placed.error());
  return folder / *placed;
}

}  // namespace shell::platform::gtk
