#include "core/ResponseFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "platform/File.hpp"
#include "quiv/QuivClient.hpp"
#include "quiv/QuivCommand.hpp"

namespace quiv::QuivClient {

std::optional<std::string> readResponseFile(const std::filesystem::path& path, std::size_t maximumBytes) {
  auto file = platform::File::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (!file) {
    // ELOOP: a symbolic link, refused by O_NOFOLLOW; ENXIO: a socket.
    if (file.error() == ELOOP || file.error() == ENXIO) throw QuivClientError::responseNotRegularFile();
    return std::nullopt;
  }
  auto status = file.status();
  if (!status) return std::nullopt;
  if (!S_ISREG(status->st_mode)) throw QuivClientError::responseNotRegularFile();
  // The room after the bytes lets the response check read them in place.
  auto contents = file.readAll(maximumBytes, QuivCommand::responseReadPadding);
  switch (contents.status) {
    case platform::FileContents::Status::read:
      return std::move(contents.bytes);
    case platform::FileContents::Status::tooLarge:
      throw QuivClientError::responseTooLarge(static_cast<std::int64_t>(maximumBytes >> 20));
    case platform::FileContents::Status::failed:
      break;
  }
  return std::nullopt;
}

}  // namespace quiv::QuivClient
