#include "cli/ResponseFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "cli/CLIError.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv::QuivCLI {
namespace {

// Closes the descriptor on every way out.
class OpenFile {
 public:
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
  ~OpenFile() { ::close(descriptor_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  [[nodiscard]] int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

CLIError notARegularFile() { return CLIError(QuivStrings::text(texts::responseNotRegularFile)); }

}  // namespace

std::optional<std::string> readResponseFile(const std::filesystem::path& path, std::size_t maximumBytes) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    // ELOOP: a symbolic link, refused by O_NOFOLLOW; ENXIO: a socket.
    if (errno == ELOOP || errno == ENXIO) throw notARegularFile();
    return std::nullopt;
  }
  OpenFile file(descriptor);
  struct stat status {};
  if (::fstat(file.descriptor(), &status) != 0) return std::nullopt;
  if (!S_ISREG(status.st_mode)) throw notARegularFile();
  auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > maximumBytes) {
    throw CLIError(QuivStrings::format(texts::responseTooLarge, {static_cast<std::int64_t>(maximumBytes >> 20)}));
  }

  // The room after the bytes lets the response check read them in place; the buffer is
  // filled by the read alone, not cleared first.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size) + QuivCommand::responseReadPadding);
  bool failed = false;
  bytes.resize_and_overwrite(static_cast<std::size_t>(size), [&](char* data, std::size_t wanted) {
    std::size_t filled = 0;
    while (filled < wanted) {
      ssize_t count = ::read(file.descriptor(), data + filled, wanted - filled);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) failed = true;
      if (count <= 0) break;  // shorter than it was: what is there
      filled += static_cast<std::size_t>(count);
    }
    return filled;
  });
  if (failed) return std::nullopt;
  return bytes;
}

}  // namespace quiv::QuivCLI
