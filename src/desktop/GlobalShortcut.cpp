/*
 * Grabs one key combination on the X server and turns its presses into a Qt signal.
 * createIfOffered() finds the key's code, grabs it on each root window with each lock state, and
 * returns an object only if all grabs succeed. The object then filters Qt's native events for
 * presses matching one of its grabs. Its destructor releases them.
 */
#include "desktop/GlobalShortcut.hpp"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>

namespace quiv::desktop {
namespace {

constexpr xcb_keysym_t keysymQ = 0x71;  // XK_q
constexpr std::uint16_t shortcutModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;  // Ctrl+Alt
// Caps Lock and Num Lock (Mod2 on every common layout) must not change the shortcut, so
// each combination with them is grabbed too and ignored when matching.
constexpr std::uint16_t lockModifiers = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;

}  // namespace

std::unique_ptr<GlobalShortcut> GlobalShortcut::createIfOffered() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return nullptr;
  xcb_connection_t* connection = x11->connection();
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
  if (!symbols) return nullptr;
  // The returned list ends with XCB_NO_SYMBOL, so a first entry of that value means no key
  // produces the symbol. Only the first code is used.
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysymQ);
  xcb_key_symbols_free(symbols);
  if (!codes) return nullptr;
  const xcb_keycode_t keycode = codes[0];
  std::free(codes);
  if (keycode == XCB_NO_SYMBOL) return nullptr;

  std::vector<Grab> grabs;
  bool refused = false;
  for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem; xcb_screen_next(&roots)) {
    for (std::uint16_t locks : {std::uint16_t{0}, std::uint16_t{XCB_MOD_MASK_LOCK}, std::uint16_t{XCB_MOD_MASK_2},
                                lockModifiers}) {
      const auto modifiers = static_cast<std::uint16_t>(shortcutModifiers | locks);
      // The checked form lets xcb_request_check() wait for the server's answer, so a refusal is
      // known here and does not arrive later as an event.
      auto cookie = xcb_grab_key_checked(connection, 1, roots.data->root, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                         XCB_GRAB_MODE_ASYNC);
      if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
        std::free(error);
        refused = true;
        continue;
      }
      grabs.push_back({roots.data->root, keycode, modifiers});
    }
  }
  // Built even after a refusal, so that the partial grabs have an owner to release them.
  std::unique_ptr<GlobalShortcut> shortcut(new GlobalShortcut(connection, std::move(grabs)));
  if (refused) return nullptr;  // the destructor lets go of what was grabbed
  return shortcut;
}

GlobalShortcut::GlobalShortcut(void* connection, std::vector<Grab> grabs)
    : connection_(connection), grabs_(std::move(grabs)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalShortcut::~GlobalShortcut() {
  // The application object may already be gone when this runs during shutdown.
  if (auto* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
  auto* connection = static_cast<xcb_connection_t*>(connection_);
  for (const auto& grab : grabs_) xcb_ungrab_key(connection, grab.keycode, grab.root, grab.modifiers);
  // Ungrab requests are only buffered until the flush sends them.
  if (!grabs_.empty()) xcb_flush(connection);
}

QString GlobalShortcut::keys() { return QStringLiteral("Ctrl+Alt+Q"); }

bool GlobalShortcut::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  // The top bit marks events sent by another client; masking it leaves the event's type.
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
  auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
  for (const auto& grab : grabs_) {
    if (press->detail != grab.keycode || press->root != grab.root) continue;
    // Ctrl+Alt is 0x04 | 0x08 = 0x0c. With Num Lock on, the state is 0x1c, and removing the lock
    // bits 0x12 gives 0x0c again. Shift makes it 0x0d, which does not match. The 0xff mask drops
    // the mouse button bits.
    if ((press->state & ~lockModifiers & 0xff) != shortcutModifiers) continue;
    emit activated();
    return true;
  }
  return false;
}

}  // namespace quiv::desktop
