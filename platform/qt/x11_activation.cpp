/*
 * Brings a window to the front on X11 in the name of a program launch. ActivateForLaunch marks the
 * window with the launch id, asks the window manager to activate it with the time taken from that
 * id, then broadcasts that the launch is over. In a build without XCB it only returns false.
 */
#include "platform/qt/x11_activation.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef QORVEL_HAVE_XCB
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

namespace platform::qt {

#ifdef QORVEL_HAVE_XCB
namespace {

// Waits for the server's answer. The 0 has an unknown name created, so XCB_ATOM_NONE comes back
// only on failure. The reply belongs to the caller and is freed here.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// The launch's time, as the desktop wrote it into the id: "..._TIME<n>".
std::uint32_t LaunchTime(const std::string& id) {
  // The last "_TIME" counts, as the text before it may contain one too: "app_TIME345" gives 345.
  // An id without it gives XCB_CURRENT_TIME.
  const std::size_t at = id.rfind("_TIME");
  if (at == std::string::npos) return XCB_CURRENT_TIME;
  return static_cast<std::uint32_t>(std::strtoul(id.c_str() + at + 5, nullptr, 10));
}

// A startup-notification message: its text in pieces of 20 bytes, the
// first of one type, the rest of another, the ending zero included.
void SendStartupMessage(xcb_connection_t* c, xcb_window_t root, xcb_window_t from, const std::string& text) {
  const xcb_atom_t begin = Atom(c, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(c, "_NET_STARTUP_INFO");
  // A text of 45 characters makes 46 bytes, sent as 20, 20 and 6; the rest of the last event stays
  // zero.
  const std::string bytes = text + '\0';
  for (std::size_t at = 0; at < bytes.size(); at += 20) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    // The receiver joins the pieces by this window, so all must carry the same one.
    event.window = from;
    event.type = at == 0 ? begin : more;
    std::memcpy(event.data.data8, bytes.data() + at, std::min<std::size_t>(20, bytes.size() - at));
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
  }
}

}  // namespace

bool ActivateForLaunch(QWidget* window, const std::string& startupId) {
  if (window == nullptr || startupId.empty()) return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return false;
  xcb_connection_t* c = x11->connection();
  const auto id = static_cast<xcb_window_t>(window->winId());
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen == nullptr) return false;

  const xcb_atom_t property = Atom(c, "_NET_STARTUP_ID");
  const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, property, utf8, 8, static_cast<std::uint32_t>(startupId.size()),
                      startupId.data());

  xcb_client_message_event_t activate{};
  activate.response_type = XCB_CLIENT_MESSAGE;
  activate.format = 32;
  activate.window = id;
  activate.type = Atom(c, "_NET_ACTIVE_WINDOW");
  activate.data.data32[0] = 1;  // asked by the application
  activate.data.data32[1] = LaunchTime(startupId);
  // Sent to the root window with these masks, the request reaches the window manager.
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&activate));

  std::string quoted;
  // Quotes and backslashes are escaped so that the id cannot end the quoted value early.
  for (char ch : startupId) {
    if (ch == '"' || ch == '\\') quoted.push_back('\\');
    quoted.push_back(ch);
  }
  SendStartupMessage(c, screen->root, id, "remove: ID=\"" + quoted + "\"");
  // XCB buffers requests; without the flush they could wait. True means sent, not that the window
  // was activated.
  xcb_flush(c);
  return true;
}

#else

bool ActivateForLaunch(QWidget*, const std::string&) { return false; }

#endif

}  // namespace platform::qt
