// Another X client for the hot-key test: maps a window, gives it the keyboard focus and writes
// "press <keysym in hex>" for every key press it receives. With --grab <keysym in hex> it first
// grabs that key (no modifiers) on the root window, and reports "grabbed" or "grab refused".
// Writes "ready" once it can receive keys.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::puts("no display");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);

    if (argc == 3 && std::strcmp(argv[1], "--grab") == 0) {
        const xcb_keysym_t keysym = xcb_keysym_t(std::strtoul(argv[2], nullptr, 16));
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        bool refused = !codes || *codes == XCB_NO_SYMBOL;
        for (xcb_keycode_t* k = codes; k && *k != XCB_NO_SYMBOL; ++k) {
            const auto cookie = xcb_grab_key_checked(
                c, 0, screen->root, 0, *k, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
                refused = true;
                std::free(error);
            }
        }
        std::free(codes);
        std::puts(refused ? "grab refused" : "grabbed");
    }

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, window);
    xcb_flush(c);

    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        switch (event->response_type & ~0x80) {
        case XCB_MAP_NOTIFY:
            // No window manager gives focus on a bare server: take it.
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            std::puts("ready");
            break;
        case XCB_KEY_PRESS: {
            const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            std::printf("press 0x%x\n", unsigned(xcb_key_symbols_get_keysym(symbols, key->detail, 0)));
            break;
        }
        default:
            break;
        }
        std::fflush(stdout);
        std::free(event);
    }
    xcb_key_symbols_free(symbols);
    xcb_disconnect(c);
    return 0;
}
