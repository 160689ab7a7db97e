// QuivClient: one command sent to the desktop application and its answer awaited, the
// whole exchange that quivctl makes. send() validates the command, refuses a request over
// 64 KiB, writes it owner-only and atomically into the requests directory, starts the
// application when needed (the bundle around the running program, a Quiv.app beside it,
// else the application registered as DesktopBundleIdentifier), wakes it, waits up to 12 s
// for the response file, reads it (a regular file of at most 256 MiB) and checks that it
// answers this command. Without an answer it takes its request back.
//
//   quiv::QuivCommand command(quiv::UUID::random(), quiv::PointInTime::now(), quiv::QuivCommandAction::list);
//   auto answer = quiv::QuivClient::send(command);  // throws QuivError
//   answer.status.ok;                                // false: refused or not saved
//   answer.bytes;                                    // the response file as the application wrote it
//   answer.response().tasks();                       // the whole response, decoded on demand
//
// QuivClientError says what went wrong in the exchange itself; the command's own faults are
// QuivCommandError or TodoTextError, the file system's FileSystemError.
#pragma once

#include "quiv/Config.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "quiv/Error.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/QuivCommandResponse.hpp"
#include "quiv/UUID.hpp"

namespace quiv {

class QUIV_EXPORT QuivClientError : public QuivError {
 public:
  enum class Kind {
    noResponse,              // nothing answered within the wait; the request was taken back
    mismatchedResponse,      // the response file answers another command
    responseNotRegularFile,  // a link, FIFO, socket or directory lies at the response's name
    responseTooLarge,        // the response file is over the limit
  };

  static QuivClientError noResponse(const UUID& commandID) { return {Kind::noResponse, commandID.uuidString(), 0}; }
  static QuivClientError mismatchedResponse() { return {Kind::mismatchedResponse, {}, 0}; }
  static QuivClientError responseNotRegularFile() { return {Kind::responseNotRegularFile, {}, 0}; }
  static QuivClientError responseTooLarge(std::int64_t limitMiB) { return {Kind::responseTooLarge, {}, limitMiB}; }

  [[nodiscard]] Kind kind() const { return kind_; }

  // Computed afresh at each call from the current string tables, e.g.
  // "朴屿没有响应。请先打开 Quiv.app，再重试。请求 ID：<UUID>".
  [[nodiscard]] std::string errorDescription() const override;
  [[nodiscard]] const char* family() const noexcept override { return "QuivClientError"; }

 private:
  QuivClientError(Kind kind, std::string commandID, std::int64_t limitMiB)
      : kind_(kind), commandID_(std::move(commandID)), limitMiB_(limitMiB) {}

  Kind kind_;
  std::string commandID_;  // for noResponse
  std::int64_t limitMiB_;  // for responseTooLarge
};

namespace QuivClient {

// The largest response read: far above any real list (100,000 tasks of everyday length
// are about 28 MB) and small enough to hold in memory at once.
inline constexpr std::size_t maximumResponseBytes = std::size_t{256} << 20;
// How long send() waits for the response, in seconds.
inline constexpr double responseTimeout = 12.0;

// The response is checked whole (QuivCommand::checkResponse) but decoded only on demand:
// a caller that passes the file on, as quivctl does, never builds its tasks.
struct Answer {
  QuivResponseStatus status;
  std::string bytes;  // the response file's bytes, unchanged

  // QuivCommand::decodeResponse(bytes).
  [[nodiscard]] QuivCommandResponse response() const { return QuivCommand::decodeResponse(bytes); }
};

QUIV_EXPORT Answer send(const QuivCommand& command);

}  // namespace QuivClient
}  // namespace quiv
