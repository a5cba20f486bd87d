/*
 * Asks the X server for the XKB names kept on the root window, cuts out the first layout with its
 * variant, and classifies such a pair as AZERTY or not. A build without XCB, a platform other than
 * X11 or a failed request leaves both strings empty, which the AZERTY test answers with false.
 */
#include "host/qt_keyboard_layout.h"

#include <QGuiApplication>

#if MORVIX_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace morvix {

KeyboardLayout hostKeyboardLayout() {
    KeyboardLayout k;
#if MORVIX_HAVE_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return k;
    const char name[] = "_XKB_RULES_NAMES";
    // The 1 asks for an existing atom only, so the query does not create the name on the server.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom) return k;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_STRING, 0, 1024), nullptr);
    std::free(atom);
    if (!property) return k;
    // Rules, model, layouts, variants and options, each ended by a zero byte;
    // several layouts are separated by commas.
    const char* data = static_cast<const char*>(xcb_get_property_value(property));
    int length = xcb_get_property_value_length(property);
    std::string fields[4];
    for (int i = 0, f = 0; i < length && f < 4; ++i) {
        if (data[i] == 0)
            ++f;
        else
            fields[f] += data[i];
    }
    std::free(property);
    // Without a comma, find gives npos and substr keeps the whole field. "fr,us" with variants
    // "oss," gives "fr" and "oss".
    k.layout = fields[2].substr(0, fields[2].find(','));
    k.variant = fields[3].substr(0, fields[3].find(','));
#endif
    return k;
}

bool isAzertyLayout(const KeyboardLayout& k) {
    if (k.layout != "fr" && k.layout != "be") return false;
    return k.variant.find("bepo") == std::string::npos && k.variant.find("dvorak") == std::string::npos;
}

}  // namespace morvix
