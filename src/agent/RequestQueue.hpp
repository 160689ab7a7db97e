// RequestQueue: finding, reading and settling the request files in the requests
// directory. A request is a regular file named "<UUID>.json" with the UUID in canonical
// form (either case); anything else there (temporary ".quiv-command-…" files of a write
// in progress, other names, links, directories, FIFOs) is left alone.
//
//   agent::RequestQueue queue(QuivPaths::requestsDirectory(), QuivPaths::responsesDirectory());
//   for (const auto& request : queue.pending()) {
//     auto contents = queue.read(request);
//     if (contents.kind != RequestContents::Kind::bytes) ...;
//     queue.answer(request, responseBytes);   // the response file, then the request is removed
//   }
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiv/PointInTime.hpp"
#include "quiv/UUID.hpp"

namespace quiv::agent {

// The UUID that a request or response file's name carries, if it is "<UUID>.json".
std::optional<UUID> requestID(std::string_view fileName);

struct PendingRequest {
  std::string fileName;
  UUID nameID;  // the UUID in the name, for answering a file that does not decode
};

struct RequestContents {
  enum class Kind {
    bytes,       // the whole file, at most maximumBytes long
    oversized,   // longer than maximumBytes: not read
    notRegular,  // a symbolic link, directory, FIFO or other non-file under a request's name
    gone,        // removed since it was listed (answered by another agent, given up by quivctl)
    unreadable,  // could not be opened or read; `error` says why
  };
  Kind kind;
  std::string bytes;
  int error = 0;  // the errno of an unreadable file
};

class RequestQueue {
 public:
  // The largest request anyone may send, as quivctl enforces before writing.
  static constexpr std::size_t maximumBytes = 65536;
  // Responses nobody collected are removed once they are this old (quivctl gives up
  // waiting after 12 seconds), and so are temporary files that a writer killed in the
  // middle of its atomic write left behind (such a write takes milliseconds).
  static constexpr double responseLifetime = 60.0;
  static constexpr double temporaryLifetime = 60.0;

  RequestQueue(std::filesystem::path requests, std::filesystem::path responses)
      : requests_(std::move(requests)), responses_(std::move(responses)) {}

  // The requests waiting now, oldest first (by modification time, then name). Entries
  // that are not regular files are listed too, so that read() can say so; a directory
  // that cannot be listed gives none.
  [[nodiscard]] std::vector<PendingRequest> pending() const;

  // Opens the file without following a link and without blocking (a FIFO), checks that
  // it is a regular file and reads it whole unless it is too large.
  [[nodiscard]] RequestContents read(const PendingRequest& request) const;

  // Writes the response under the request's name with PrivateAtomicFile, then removes the
  // request file (one already gone is no failure). Throws FileSystemError when the
  // response cannot be written; the request then stays for a later attempt.
  void answer(const PendingRequest& request, std::string_view response) const;

  // Removes response files last changed more than responseLifetime seconds before `now`,
  // and temporary files of interrupted writes in either directory more than
  // temporaryLifetime seconds old. Requests stay, however old. Never fails.
  void removeStaleFiles(PointInTime now) const;

  [[nodiscard]] const std::filesystem::path& requestsDirectory() const { return requests_; }
  [[nodiscard]] const std::filesystem::path& responsesDirectory() const { return responses_; }

 private:
  std::filesystem::path requests_;
  std::filesystem::path responses_;
};

}  // namespace quiv::agent
