/*
 * Finds the process that owns an X11 selection by asking the X server a chain of blocking
 * questions. x11SelectionOwnerPID() resolves the selection's owner window, then tries sources for
 * its PID in turn until one answers. The helpers turn a failed or empty reply into an empty
 * optional or XCB_ATOM_NONE, so a failed step simply leads to the next source.
 */
#include "desktop/X11SelectionOwner.hpp"

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace quiv::desktop {
namespace {

template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb replies are allocated with malloc and belong to the caller, hence free as the deleter; a
// null reply is held without calling it.
template <class Reply>
ReplyPointer<Reply> owned(Reply* reply) {
  return ReplyPointer<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
  // The 1 asks for existing atoms only: a name nobody has interned gives XCB_ATOM_NONE instead of
  // being created on the server.
  auto reply = owned(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The first 32-bit value of a window's property, if it has one of that type.
std::optional<std::uint32_t> cardinal(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type) {
  if (property == XCB_ATOM_NONE) return std::nullopt;
  auto reply = owned(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr));
  // A property of another type comes back with no value bytes, so the length check must pass
  // before the value is read.
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
  return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

std::optional<pid_t> localClientPID(xcb_connection_t* connection, xcb_window_t window) {
  xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
  auto reply = owned(xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &spec),
                                                    nullptr));
  if (!reply) return std::nullopt;
  for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem; xcb_res_client_id_value_next(&ids)) {
    // length counts bytes, and a PID takes four.
    if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) == 0 || ids.data->length < 4) continue;
    return static_cast<pid_t>(*xcb_res_client_id_value_value(ids.data));
  }
  return std::nullopt;
}

}  // namespace

std::optional<pid_t> x11SelectionOwnerPID(QClipboard::Mode mode) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t selection =
      mode == QClipboard::Selection ? xcb_atom_t{XCB_ATOM_PRIMARY} : atom(connection, "CLIPBOARD");
  if (selection == XCB_ATOM_NONE) return std::nullopt;
  auto owner = owned(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
  if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;
  const xcb_window_t window = owner->owner;

  if (auto pid = localClientPID(connection, window)) return pid;
  const xcb_atom_t wmPID = atom(connection, "_NET_WM_PID");
  if (auto pid = cardinal(connection, window, wmPID, XCB_ATOM_CARDINAL)) return static_cast<pid_t>(*pid);
  // The owner may be a helper window without a PID of its own; its client leader is then asked for
  // the same property.
  if (auto leader = cardinal(connection, window, atom(connection, "WM_CLIENT_LEADER"), XCB_ATOM_WINDOW))
    if (auto pid = cardinal(connection, *leader, wmPID, XCB_ATOM_CARDINAL)) return static_cast<pid_t>(*pid);
  return std::nullopt;
}

}  // namespace quiv::desktop
